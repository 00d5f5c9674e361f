/*
 * Lays stat cards out in a grid, with as many columns as the window allows while the widest card
 * still fits its column. Cards are built from the item list and keep its order, so card i shows
 * item i. New items refill the existing cards when the ids match and rebuild them otherwise. Both
 * paths end in the placing step, which also runs on resize and show, settles the column count and
 * sets the geometry. Height for width picks its columns the same way.
 */
#include "reports/summary_strip.h"

#include "kit/misc.h"

#include "design/tokens/spacing.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace velto::reports {

using design::VeltoSize;
using design::VeltoSpace;

// Tries ever narrower layouts until the widest card fits. With four cards, a first count of 4,
// room 600, gap 16 and a widest card of 180, four columns give (600 - 48) / 4 = 138, too narrow;
// two give 292, so the answer is 2.
int summaryColumns(int windowWidth, int room, int gap, const std::vector<int> &naturalWidths)
{
    const int count = int(naturalWidths.size());
    const int first = std::max(1, kit::DashLedgerStrip::columns(windowWidth, count));
    // Not laid out yet: the strip's own count until a width comes.
    if (count == 0 || room <= 0)
        return first;
    const int widest = *std::max_element(naturalWidths.begin(), naturalWidths.end());
    int tried = 0;
    for (const int columns : {first, (count + 1) / 2, 2, 1}) {
        // Never goes above the window's count, and skips a repeat: three cards starting at 3 give
        // 3, 2, 2, 1.
        if (columns > first || columns == tried)
            continue;
        tried = columns;
        if ((room - gap * (columns - 1)) / columns >= widest)
            return columns;
    }
    // One column is the floor, even when the widest card does not fit the room.
    return 1;
}

SummaryStrip::SummaryStrip(std::vector<kit::DashLedgerItem> items, std::optional<bool> compact,
                           QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_compact(compact)
{
    // Without this flag a parent layout would not ask for heightForWidth().
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

bool SummaryStrip::compact() const
{
    // An explicit choice wins; otherwise five or more items turn compact.
    return m_compact.value_or(m_items.size() >= 5);
}

int SummaryStrip::gap() const
{
    return window()->width() >= VeltoSize::windowSm ? VeltoSpace::xl : VeltoSpace::lg;
}

int SummaryStrip::columnsFor(int width) const
{
    std::vector<int> natural;
    natural.reserve(m_cards.size());
    for (const kit::DashStatCard *card : m_cards)
        natural.push_back(card->sizeHint().width());
    return summaryColumns(window()->width(), width, gap(), natural);
}

kit::DashStatCardSpec SummaryStrip::specFor(std::size_t index, int columns) const
{
    const kit::DashLedgerItem &item = m_items[index];
    // A row reserves the footer line when any of its cards has one.
    const std::size_t per = std::size_t(std::max(1, columns));
    // Integer division finds the row's first card: index 5 with 4 per row gives 5 / 4 * 4 = 4.
    const std::size_t rowStart = index / per * per;
    bool footer = false;
    for (std::size_t j = rowStart; j < std::min(m_items.size(), rowStart + per); ++j)
        footer |= m_items[j].delta.has_value() || m_items[j].caption.has_value();
    kit::DashStatCardSpec spec;
    spec.label = item.label;
    spec.value = item.value;
    spec.valueText = item.valueText;
    spec.format = item.format;
    spec.icon = item.icon;
    spec.tone = item.tone;
    spec.delta = item.delta;
    spec.caption = item.caption;
    spec.loading = item.loading;
    spec.trailing = item.trailing;
    spec.compact = compact();
    spec.reserveFooter = footer;
    return spec;
}

void SummaryStrip::rebuild()
{
    for (kit::DashStatCard *card : m_cards) {
        // Deletion waits for the event loop, so the old cards are hidden now to keep them from
        // showing beside the new ones.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // A provisional count from the window alone; place() corrects it once the cards can be
    // measured.
    m_columns = std::max(1, kit::DashLedgerStrip::columns(window()->width(), int(m_items.size())));
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto *card = new kit::DashStatCard(specFor(i, m_columns), this);
        card->setObjectName(m_items[i].id);
        card->show();
        m_cards.push_back(card);
    }
    place();
}

void SummaryStrip::setItems(std::vector<kit::DashLedgerItem> items)
{
    if (items == m_items && m_cards.size() == m_items.size())
        return;
    bool inPlace = items.size() == m_cards.size();
    // Ids are compared position by position, so a mere reorder also rebuilds.
    for (std::size_t i = 0; inPlace && i < items.size(); ++i)
        inPlace = items[i].id == m_items[i].id;
    // specFor() reads m_items, so the new list goes in first; the old one is kept to tell which
    // cards changed.
    const std::vector<kit::DashLedgerItem> old = std::exchange(m_items, std::move(items));
    if (!inPlace) {
        rebuild();
        updateGeometry();
        return;
    }
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        // A card filled while it enters shows as it is at once: its entrance's one picture would
        // hold the old state.
        if (!(old[i] == m_items[i]))
            if (kit::DashEntrance *entering = kit::DashEntrance::covering(m_cards[i]))
                entering->animation()->setCurrentTime(entering->animation()->totalDuration());
        // Unchanged items get a new spec too, since a neighbour's caption can change the row's
        // footer.
        m_cards[i]->setSpec(specFor(i, m_columns));
    }
    place();
}

int SummaryStrip::heightForWidth(int width) const
{
    if (m_cards.empty())
        return 0;
    const int columns = columnsFor(width);
    // Rounds up: 5 cards in 2 columns make 3 rows.
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    int height = 0;
    for (int r = 0; r < rows; ++r) {
        int rowHeight = 0;
        for (int c = 0; c < columns && r * columns + c < int(m_cards.size()); ++c)
            rowHeight
                = std::max(rowHeight, m_cards[std::size_t(r * columns + c)]->sizeHint().height());
        height += rowHeight + (r > 0 ? gap() : 0);
    }
    return height;
}

QSize SummaryStrip::sizeHint() const
{
    return QSize(VeltoSize::ledgerStrip, heightForWidth(VeltoSize::ledgerStrip));
}

void SummaryStrip::place()
{
    if (m_cards.empty())
        return;
    const int columns = columnsFor(width());
    if (columns != m_columns) {
        m_columns = columns;
        // Which cards share a row, and so a footer line, follows the count.
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            kit::DashStatCardSpec spec = specFor(i, columns);
            // Of the spec's fields only the footer depends on the column count, so other cards are
            // left alone.
            if (spec.reserveFooter != m_cards[i]->spec().reserveFooter)
                m_cards[i]->setSpec(std::move(spec));
        }
    }
    const int space = gap();
    // Division drops the remainder: width 1000, 3 columns and gap 16 give 322, leaving 2 pixels at
    // the trailing edge.
    const int cardWidth = (width() - space * (columns - 1)) / columns;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    int y = 0;
    for (int r = 0; r < rows; ++r) {
        int rowHeight = 0;
        for (int c = 0; c < columns && r * columns + c < int(m_cards.size()); ++c)
            rowHeight
                = std::max(rowHeight, m_cards[std::size_t(r * columns + c)]->sizeHint().height());
        for (int c = 0; c < columns && r * columns + c < int(m_cards.size()); ++c) {
            // Short last rows keep the card width, as the ledger strip's do.
            const int logical = c * (cardWidth + space);
            // Mirrored for right-to-left: in that example the first card starts at 1000 - 0 - 322
            // = 678.
            const int x = rtl ? width() - logical - cardWidth : logical;
            m_cards[std::size_t(r * columns + c)]->setGeometry(x, y, cardWidth, rowHeight);
        }
        y += rowHeight + space;
    }
    // The row heights may have changed, so the parent layout is told to ask again.
    updateGeometry();
}

void SummaryStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SummaryStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The strip may have joined another window since it was built, so columns and gap are worked
    // out afresh.
    place();
    // The entrance plays on the first show only; later shows just place the cards.
    if (std::exchange(m_entered, true))
        return;
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        kit::DashEntrance::play(m_cards[i], std::chrono::milliseconds(50 * i), VeltoSpace::sm);
}

} // namespace velto::reports
