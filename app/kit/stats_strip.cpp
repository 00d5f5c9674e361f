// The ledger strip: its stat cards in as many columns as fit, counted up once on entering.
#include "kit/stats.h"

#include "kit/entrance.h"

#include "design/tokens/spacing.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

int DashLedgerStrip::columns(double w, int n)
{
    if (w < VeltoSize::windowSm)
        return std::min(n, 2);
    const bool wide = w >= VeltoSize::windowLg;
    switch (n) {
    case 1:
    case 2:
    case 3:
        return n;
    case 5:
        return wide ? 5 : 3;
    case 6:
        return wide ? 6 : 3;
    default:
        return wide ? 4 : 2;
    }
}

int DashLedgerStrip::columnsFitting(double windowWidth, int room, int gap,
                                    const std::vector<int> &naturalWidths)
{
    const int count = int(naturalWidths.size());
    const int first = std::max(1, columns(windowWidth, count));
    if (count == 0 || room <= 0)
        return first;
    const int widest = *std::max_element(naturalWidths.begin(), naturalWidths.end());
    int tried = 0;
    for (const int step : {first, (count + 1) / 2, 2, 1}) {
        if (step > first || step == tried)
            continue;
        tried = step;
        if ((room - gap * (step - 1)) / step >= widest)
            return step;
    }
    return 1;
}

void DashLedgerStrip::setFitsCardsWhole(bool fits)
{
    if (std::exchange(m_fitsCardsWhole, fits) != fits && width() > 0)
        fitColumns();
}

int DashLedgerStrip::gap() const
{
    return window()->width() >= VeltoSize::windowSm ? VeltoSpace::xl : VeltoSpace::lg;
}

int DashLedgerStrip::wantedColumns(int width) const
{
    // Before its cards exist the strip takes the window's count; they are measured once made.
    if (!m_fitsCardsWhole || m_cards.size() != m_items.size())
        return std::max(1, columns(window()->width(), int(m_items.size())));
    std::vector<int> natural;
    natural.reserve(m_cards.size());
    for (const DashStatCard *card : m_cards)
        natural.push_back(card->sizeHint().width());
    return columnsFitting(window()->width(), width, gap(), natural);
}

DashLedgerStrip::DashLedgerStrip(std::vector<DashLedgerItem> items, std::optional<bool> compact,
                                 QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_compact(compact)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

bool DashLedgerStrip::compact() const
{
    return m_compact.value_or(m_items.size() >= 5);
}

DashStatCardSpec DashLedgerStrip::specFor(std::size_t i) const
{
    const DashLedgerItem &item = m_items[i];
    // A row reserves the footer line when any of its cards has one.
    const std::size_t rowStart = i / std::size_t(m_columns) * std::size_t(m_columns);
    bool footer = false;
    for (std::size_t j = rowStart; j < std::min(m_items.size(), rowStart + std::size_t(m_columns));
         ++j)
        footer |= m_items[j].delta.has_value() || m_items[j].caption.has_value();
    DashStatCardSpec spec;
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

void DashLedgerStrip::rebuild()
{
    for (DashStatCard *card : m_cards) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_columns = std::max(1, columns(window()->width(), int(m_items.size())));
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_cards.push_back(makeCard(i));
    // Measured, the cards may ask for fewer a row than the window gives.
    if (width() > 0)
        if (const int wanted = wantedColumns(width()); wanted != m_columns) {
            refit(wanted);
            return;
        }
    if (m_entered)
        recordCounted();
    place();
}

DashStatCard *DashLedgerStrip::makeCard(std::size_t index)
{
    auto *card = new DashStatCard(specFor(index), this);
    card->setObjectName(m_items[index].id);
    // Cards are made again for new items; a figure counts up once.
    if (card->figure() && m_counted.contains(itemKey(index)))
        card->figure()->number()->setCounted();
    card->show();
    return card;
}

void DashLedgerStrip::refit(int columns)
{
    // The cards stay: only one whose row now shares another footer line takes a new spec. Made
    // again, a strip built before its window was known had every card made twice.
    m_columns = columns;
    for (std::size_t i = 0; i < m_cards.size(); ++i) {
        DashStatCardSpec spec = specFor(i);
        if (spec.reserveFooter == m_cards[i]->spec().reserveFooter)
            continue;
        m_cards[i]->setSpec(std::move(spec));
        if (m_cards[i]->figure() && m_counted.contains(itemKey(i)))
            m_cards[i]->figure()->number()->setCounted();
    }
    if (m_entered)
        recordCounted();
    place();
}

QString DashLedgerStrip::itemKey(std::size_t index) const
{
    const QString &id = m_items[index].id;
    return id.isEmpty() ? QString::number(index) : id;
}

void DashLedgerStrip::recordCounted()
{
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i]->figure())
            m_counted.insert(itemKey(i));
}

void DashLedgerStrip::setItems(std::vector<DashLedgerItem> items)
{
    // A page applying its answer again keeps the cards it has: made anew, they cost a frame.
    if (items == m_items && m_cards.size() == m_items.size())
        return;
    // The same cards in the same places take the new items in place (the answer replacing the
    // loading state); a figure under an id not shown before comes in a new card, to count up.
    // Items past the old end (a figure the answer adds) get cards of their own and cards past the
    // new end go: the cards before them stay.
    const std::size_t kept = std::min(items.size(), m_cards.size());
    bool inPlace = m_cards.size() == m_items.size();
    for (std::size_t i = 0; inPlace && i < kept; ++i)
        inPlace = items[i].id == m_items[i].id;
    const bool wasCompact = compact();
    std::vector<DashLedgerItem> old = std::exchange(m_items, std::move(items));
    // A count that makes the cards compact or not (unless told) changes every card.
    if (!inPlace || compact() != wasCompact) {
        rebuild();
        updateGeometry();
        return;
    }
    while (m_cards.size() > m_items.size()) {
        m_cards.back()->hide();
        m_cards.back()->deleteLater();
        m_cards.pop_back();
    }
    for (std::size_t i = 0; i < kept; ++i) {
        DashStatCard *card = m_cards[i];
        const DashStatValue *before = card->figure();
        DashStatCardSpec spec = specFor(i);
        // A card filled while it enters shows as it is at once, as a card made for the new items
        // did: its entrance's one picture would hold the old state (figures would not count up).
        if (!(old[i] == m_items[i]) || spec.reserveFooter != card->spec().reserveFooter)
            if (DashEntrance *entering = DashEntrance::covering(card))
                entering->animation()->setCurrentTime(entering->animation()->totalDuration());
        card->setSpec(std::move(spec));
        // A figure made for a card that showed one before under this id does not count again.
        if (card->figure() && card->figure() != before && m_counted.contains(itemKey(i)))
            card->figure()->number()->setCounted();
    }
    for (std::size_t i = kept; i < m_items.size(); ++i)
        m_cards.push_back(makeCard(i));
    if (m_entered)
        recordCounted();
    // New texts may ask for another count of cards a row.
    fitColumns();
}

int DashLedgerStrip::heightForWidth(int width) const
{
    if (m_cards.empty())
        return 0;
    const int gap = this->gap();
    int height = 0;
    const int rows = (int(m_cards.size()) + m_columns - 1) / m_columns;
    const int cardWidth = (width - gap * (m_columns - 1)) / m_columns;
    for (int r = 0; r < rows; ++r) {
        int rowHeight = 0;
        for (int c = 0; c < m_columns && r * m_columns + c < int(m_cards.size()); ++c) {
            const QWidget *card = m_cards[std::size_t(r * m_columns + c)];
            rowHeight
                = std::max(rowHeight, card->hasHeightForWidth() ? card->heightForWidth(cardWidth)
                                                                : card->sizeHint().height());
        }
        height += rowHeight + (r > 0 ? gap : 0);
    }
    return height;
}

QSize DashLedgerStrip::sizeHint() const
{
    return QSize(VeltoSize::ledgerStrip, heightForWidth(VeltoSize::ledgerStrip));
}

void DashLedgerStrip::place()
{
    if (m_cards.empty())
        return;
    const int gap = this->gap();
    const int cardWidth = (width() - gap * (m_columns - 1)) / m_columns;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    const int rows = (int(m_cards.size()) + m_columns - 1) / m_columns;
    for (int r = 0; r < rows; ++r) {
        int rowHeight = 0;
        for (int c = 0; c < m_columns && r * m_columns + c < int(m_cards.size()); ++c)
            rowHeight
                = std::max(rowHeight, m_cards[std::size_t(r * m_columns + c)]->sizeHint().height());
        for (int c = 0; c < m_columns && r * m_columns + c < int(m_cards.size()); ++c) {
            // Short last rows keep the card width: the empty cells are simply left blank.
            const int logical = c * (cardWidth + gap);
            const int x = rtl ? width() - logical - cardWidth : logical;
            DashStatCard *card = m_cards[std::size_t(r * m_columns + c)];
            card->setGeometry(x, y, cardWidth, rowHeight);
        }
        y += rowHeight + gap;
    }
    updateGeometry();
}

void DashLedgerStrip::fitColumns()
{
    const int wanted = wantedColumns(width());
    if (wanted == m_columns) {
        place();
        return;
    }
    // Qt sends a hidden widget's pending resize with its updates off while it renders it (an
    // entrance effect drawing the page, a grab); parts made then for a card's new spec would keep
    // their updates off and never paint. The cards as they stand serve that one drawing.
    if (!updatesEnabled()) {
        place();
        if (!m_rebuildQueued) {
            m_rebuildQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_rebuildQueued = false;
                    if (const int wanted = wantedColumns(width()); wanted != m_columns)
                        refit(wanted);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    refit(wanted);
}

void DashLedgerStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void DashLedgerStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (window()->width() > 0)
        fitColumns();
    if (m_entered)
        return;
    m_entered = true;
    recordCounted();
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        DashEntrance::play(m_cards[i], std::chrono::milliseconds(50 * i), VeltoSpace::sm);
}

} // namespace velto::kit
