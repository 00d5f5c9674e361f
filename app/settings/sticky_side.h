// The side column of a row that stands beside a long page: its one child stands at the column's
// top and, while it follows, moves down with the scroll of the nearest enclosing scroll area so it
// stays 16 below the top of what shows, never above its own place nor past the column's bottom.
#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace velto::settings {

class StickySide : public QWidget
{
public:
    static constexpr int kTopGap = 16;

    explicit StickySide(QWidget *child, QWidget *parent = nullptr);

    // Off: the child stands at the column's top whatever the scroll.
    void setFollows(bool follows);
    [[nodiscard]] int offset() const { return m_offset; }
    // The offset for a column whose top stands `top` below the top of what shows, of `room`
    // more than the child's height.
    [[nodiscard]] static int offsetFor(int top, int room);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] int childHeight(int width) const;
    // Listens to the nearest enclosing scroll area (another one: the old one is let go).
    void findScroller();
    void place();

    QPointer<QWidget> m_child;
    QPointer<QAbstractScrollArea> m_scroller;
    QMetaObject::Connection m_listening;
    bool m_follows = true;
    int m_offset = 0;
};

} // namespace velto::settings
