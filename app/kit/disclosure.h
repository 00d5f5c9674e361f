// A bordered box whose header, a chevron and a title, opens and closes what it holds.
#pragma once

#include <QWidget>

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
