/*
 * Places title-over-value pairs by hand from the end of a header and tells the parent layout of a
 * new size only when it must. Adding a stat, showing or hiding one, and a label's layout request
 * all lead to relayout(), which places the labels and then compares their natural size with
 * m_told, the size the parent last read through sizeHint(). The requests arrive in event() because
 * the widget has no layout installed: m_column only does arithmetic on two spacers.
 */
#include "menu/recipe_stats.h"

#include <QEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

RecipeStats::RecipeStats(int spacing, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_column(std::make_unique<QVBoxLayout>())
{
    // The room after the size's pill is the stats', so a figure growing into it asks nothing.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_titleRoom = new QSpacerItem(0, 0);
    m_valueRoom = new QSpacerItem(0, 0);
    // The column owns the spacers from here on; the two raw pointers are good as long as m_column
    // lives.
    m_column->addItem(m_titleRoom);
    m_column->addItem(m_valueRoom);
}

// Defined here because destroying m_column needs the complete QVBoxLayout, which the header only
// declares.
RecipeStats::~RecipeStats() = default;

void RecipeStats::addStat(QLabel *title, QLabel *value)
{
    title->setParent(this);
    value->setParent(this);
    m_stats << Stat{title, value, true};
    relayout();
}

void RecipeStats::setStatShown(int index, bool shown)
{
    if (index < 0 || index >= m_stats.size() || m_stats[index].shown == shown)
        return;
    Stat &stat = m_stats[index];
    stat.shown = shown;
    stat.title->setVisible(shown);
    stat.value->setVisible(shown);
    relayout();
}

bool RecipeStats::statShown(int index) const
{
    return index >= 0 && index < m_stats.size() && m_stats[index].shown;
}

QSize RecipeStats::natural() const
{
    int width = 0;
    int height = 0;
    bool first = true;
    for (const Stat &stat : m_stats) {
        if (!stat.shown || !stat.title || !stat.value)
            continue;
        const QSize title = stat.title->sizeHint();
        const QSize value = stat.value->sizeHint();
        // With a spacing of 16, a stat of title 60 and value 40 and another of 50 and 70 need 60 +
        // 16 + 70 = 146.
        width += std::max(title.width(), value.width()) + (first ? 0 : m_spacing);
        height = std::max(height, title.height() + value.height());
        first = false;
    }
    return {width, height};
}

QSize RecipeStats::sizeHint() const
{
    // Reading the hint records it as told. Code in this class that only wants the size must call
    // natural(), or relayout() would find nothing to report.
    m_told = natural();
    return m_told;
}

QSize RecipeStats::minimumSizeHint() const
{
    return sizeHint();
}

void RecipeStats::place()
{
    // From the end of the line, the last stat first, each title and value at the stat's end;
    // mirrored in right-to-left text.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // `right` is counted as in left-to-right text. In a width of 300, a label 40 wide with right
    // at 300 starts at x 260, or at x 0 when mirrored.
    const auto put = [this, rtl](QLabel *label, int right, const QRect &room, int wide) {
        label->setGeometry(rtl ? width() - right : right - wide, room.top(), wide, room.height());
    };
    int end = width();
    bool first = true;
    for (auto stat = m_stats.crbegin(); stat != m_stats.crend(); ++stat) {
        if (!stat->shown || !stat->title || !stat->value)
            continue;
        if (!first)
            end -= m_spacing;
        first = false;
        const QSize title = stat->title->sizeHint();
        const QSize value = stat->value->sizeHint();
        const int wide = std::max(title.width(), value.width());
        m_titleRoom->changeSize(title.width(), title.height(), QSizePolicy::Preferred,
                                QSizePolicy::Preferred);
        m_valueRoom->changeSize(value.width(), value.height(), QSizePolicy::Preferred,
                                QSizePolicy::Preferred);
        // A spacer's changeSize() doesn't reach the layout's cached sizes; without this the column
        // would divide the height by the previous stat's. The spacers serve each stat in turn, so
        // their geometry is read before the next one.
        m_column->invalidate();
        m_column->setGeometry(QRect(0, 0, wide, height()));
        put(stat->title, end, m_titleRoom->geometry(), title.width());
        put(stat->value, end, m_valueRoom->geometry(), value.width());
        end -= wide;
    }
}

void RecipeStats::relayout()
{
    place();
    const QSize need = natural();
    // Width counts only when it grows, height when it differs either way: told 146, a need of 140
    // stays silent and 150 is reported.
    if (need.width() > m_told.width() || need.height() != m_told.height())
        updateGeometry();
}

bool RecipeStats::event(QEvent *event)
{
    // A label's new text or font: the labels move, the header hears only of a larger need.
    if (event->type() == QEvent::LayoutRequest) {
        relayout();
        return true;
    }
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    return QWidget::event(event);
}

void RecipeStats::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only placed, with no request for room: a resize changes the space given, not the space
    // needed.
    place();
}

void RecipeStats::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Texts set while out of sight told nothing.
    relayout();
}

} // namespace velto::menu
