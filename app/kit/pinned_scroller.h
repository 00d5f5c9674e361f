#pragma once
// A wide grid whose start column stays in place while the rest scrolls sideways: the pinned
// column at the start edge (the right in Arabic) and the body in a horizontal scroll area of its
// own, so a scroll step moves the body's cells and leaves the pinned ones alone. Rows line up
// when both parts give their rows the same heights.

#include <QWidget>

class QScrollArea;

namespace velto::kit {

class DashPinnedScroller : public QWidget
{
    Q_OBJECT
public:
    // Takes both widgets; the body is never narrower than bodyMinWidth and scrolls when the room
    // left beside the pinned column is less.
    DashPinnedScroller(QWidget *pinned, QWidget *body, int bodyMinWidth, QWidget *parent = nullptr);

    void setBodyMinWidth(int width);
    [[nodiscard]] QWidget *pinned() const { return m_pinned; }
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();
    void restartScroll();

    QWidget *m_pinned;
    QWidget *m_body;
    QScrollArea *m_scroll;
};

} // namespace velto::kit
