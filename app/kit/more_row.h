// Lists made of one widget a row stop at what a window lays out within a frame: the first
// rows show and the rest are told in one line ("99,950 more"), so an answer of 100,000 rows
// never freezes the window. Longer lists are painted (the kit's table) instead.
#pragma once

#include <QString>
#include <QWidget>

namespace velto::kit {

// How many rows of widgets a list shows at most.
inline constexpr qsizetype kDashRowsShownAtMost = 50;

// The rows a list of `count` shows: all of them up to `atMost`.
[[nodiscard]] constexpr qsizetype dashRowsShown(qsizetype count,
                                                qsizetype atMost = kDashRowsShownAtMost)
{
    return count < atMost ? count : atMost;
}

// The line under a cut list; the page gives its words ("nav.showMoreCount" with the count).
class DashMoreRow : public QWidget
{
    Q_OBJECT
public:
    explicit DashMoreRow(const QString &text, QWidget *parent = nullptr);
    [[nodiscard]] QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    QString m_text;
};

} // namespace velto::kit
