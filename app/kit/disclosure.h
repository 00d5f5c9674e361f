// A bordered box whose header, a chevron and a title, opens and closes what it holds.
#pragma once

#include <QWidget>

#include <functional>

namespace velto::kit {

class DashDisclosureLine;

// Starts closed; its header is the kit's disclosure line (the chevron turning while open), and
// open, the body stands under a rule.
class DashDisclosure : public QWidget
{
    Q_OBJECT
public:
    DashDisclosure(const QString &title, QWidget *body, QWidget *parent = nullptr);

    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // A second, smaller line under the title (what the section holds now).
    void setSubtitle(const QString &subtitle);
    // A press runs this instead of opening or closing: the owner keeps the flag and calls setOpen.
    void setOnToggle(std::function<void()> onToggle);
    [[nodiscard]] DashDisclosureLine *header() const { return m_header; }
    [[nodiscard]] QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DashDisclosureLine *m_header;
    QWidget *m_body;
    bool m_open = false;
};

} // namespace velto::kit
