// A bordered box whose header, a chevron and a title, opens and closes what it holds.
#pragma once

#include <QWidget>

namespace velto::kit {

class DashIcon;
class DashPressable;

// Starts closed. Closed, the chevron points forward in the reading direction; open, it points
// down and the body stands under a rule.
class DashDisclosure : public QWidget
{
    Q_OBJECT
public:
    DashDisclosure(const QString &title, QWidget *body, QWidget *parent = nullptr);

    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);
    [[nodiscard]] DashPressable *header() const { return m_header; }
    [[nodiscard]] QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DashPressable *m_header;
    DashIcon *m_chevron;
    QWidget *m_body;
    bool m_open = false;
};

} // namespace velto::kit
