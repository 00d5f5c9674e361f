// The count editor's painted pieces: the placeholder of its lines while the count loads, the
// tinted box of its hints and the footer's solid box.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace velto::design {
struct VeltoColors;
} // namespace velto::design

namespace velto::inventory {

// Six placeholder rows as high as the count's rows, in a bordered box. Each row holds a flexible
// bar, then bars of 80, 112 and 64 scaled down together once the row is narrower than 336.
class CountSkeleton : public QWidget
{
public:
    static constexpr int kRows = 6;

    explicit CountSkeleton(QWidget *parent = nullptr);
    // The scale of a row's fixed bars at that row width.
    [[nodiscard]] static double barScale(int rowWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded box filled with a colour of the theme, read when painted: a hint's soft tone.
class CountTintBox : public QWidget
{
public:
    using Fill = std::function<QColor(const design::VeltoColors &)>;
    explicit CountTintBox(Fill fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fill m_fill;
};

// The footer's box: a solid surface with a top border and rounded bottom corners, so lines
// passing under it never show through.
class CountFooterBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Holds the footer's place under the lines and keeps the footer itself at the bottom edge of the
// page's visible area while that place is below it: the footer is drawn over the lines, moved up
// by the lift, never above the anchor (the top of the lines' area), and back in its place once
// that is in view. The footer is a sibling drawn over the page, so moving it repaints nothing.
class CountStickyFooter : public QWidget
{
public:
    CountStickyFooter(QWidget *footer, QWidget *anchor, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *footer() const { return m_footer; }
    [[nodiscard]] int lift() const { return m_lift; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The lift for a footer at `top` of `height` under an anchor at `anchorTop`, with the visible
    // area ending at `viewportBottom`, all in one widget's coordinates.
    [[nodiscard]] static int liftFor(int top, int height, int anchorTop, int viewportBottom);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void schedule();
    void measure();
    void place();

    QPointer<QWidget> m_footer;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_viewport;
    int m_lift = 0;
    bool m_scheduled = false;
};

} // namespace velto::inventory
