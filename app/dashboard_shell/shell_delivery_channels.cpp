/*
 * Builds the delivery channels block from child widgets and reflows its cards as the width
 * changes. DashDeliveryChannels turns a ready view into ledger items for the strip and into
 * placeholder or channel cards, all in its constructor, so new data needs a new widget. Both grids
 * work alike: the cards sit in order in a vector, a resize works out the column count, and the
 * grid is refilled when that count differs from the last one. The strip measures its window, while
 * the channel cards go by the block's own width. Qt parents own the cards; the vectors just point
 * at them.
 */
#include "dashboard_shell/shell_delivery_channels.h"

#include "dashboard_kit/display.h"
#include "dashboard_kit/foundation/styled_label.h"
#include "dashboard_kit/misc.h"
#include "design_system/icons.h"
#include "design_system/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::shell {

namespace d = velto::design;

// The result is at least 1, which relayout relies on when it divides by it. Five items give 2
// columns at width 600, 3 at 800 and 5 at 1200.
int ledgerColumns(double windowWidth, int items)
{
    if (items <= 0)
        return 1;
    int columns = 0;
    if (windowWidth < 640)
        columns = 2;
    else if (windowWidth >= 1024)
        columns = items == 5 ? 5 : items == 6 ? 6 : 4;
    else
        columns = (items == 3 || items == 5 || items == 6) ? 3 : 2;
    // Keeps a short list from leaving empty columns: three items at 1200 would ask for 4 and get
    // 3.
    return std::min(columns, items);
}

namespace {

class Card : public QWidget
{
public:
    explicit Card(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Looked up on each paint, so the card follows a colour change at its next repaint, unlike
        // the labels, which take their colour when they are built.
        const auto &colors = d::VeltoColors::of(this);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.surface);
        // The half-pixel inset keeps the 1 px border whole: on a card 100 wide the line is centred
        // on 0.5 and 99.5 and so covers 0 to 1 and 99 to 100. Without it half the stroke would
        // fall outside the widget and be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

QWidget *placeholderBar(QWidget *parent, int width, int height)
{
    auto *bar = new QWidget(parent);
    bar->setFixedSize(width, height);
    // A plain child widget does not fill its own background, so without this the palette colour
    // set below would not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, d::VeltoColors::of(parent).surfaceMuted);
    bar->setPalette(palette);
    return bar;
}

} // namespace

DashLedgerStrip::DashLedgerStrip(std::vector<LedgerItem> items, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DashLedgerStrip"));
    new QGridLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    static_cast<QGridLayout *>(layout())->setSpacing(12);
    const auto &colors = d::VeltoColors::of(this);
    for (const auto &item : items) {
        auto *card = new Card(this);
        card->setObjectName(QStringLiteral("ledger-") + item.key);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 14, 16, 14);
        auto *head = new QHBoxLayout;
        auto *icon = new d::VeltoIcon(item.glyph, 16, card);
        head->addWidget(icon);
        head->addWidget(kit::styledLabel(item.label, d::DashType::smallMedium(), colors.textMuted, card), 1);
        column->addLayout(head);
        if (item.loading)
            column->addWidget(placeholderBar(card, 96, 24));
        else
            column->addWidget(kit::styledLabel(item.value, d::DashType::statFigure(24), colors.text, card));
        card->setAccessibleName(item.label + QLatin1Char(' ') + item.value);
        m_cards.push_back(card);
    }
    relayout();
}

// Moves the cards to the grid cells for the current column count. m_columns starts at 0 and
// ledgerColumns never returns 0, so the call from the constructor always places them.
void DashLedgerStrip::relayout()
{
    const double width = window() != nullptr ? window()->width() : this->width();
    const int columns = ledgerColumns(width, int(m_cards.size()));
    if (columns == m_columns)
        return;
    m_columns = columns;
    auto *grid = static_cast<QGridLayout *>(layout());
    // Taking a card out of the grid neither deletes nor hides it; it stays a child of the strip
    // and is put back in the same order. With 3 columns, card 4 lands in row 1, column 1.
    for (auto *card : m_cards)
        grid->removeWidget(card);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards[i], int(i) / columns, int(i) % columns);
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
}

void DashLedgerStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DashLedgerStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor may have measured before the strip was inside its final window, so the width
    // is taken again now that it is shown.
    relayout();
    // Show events come again after a hide, and the entrance must not replay then.
    if (m_entered)
        return;
    m_entered = true;
    // One after another, 50 ms apart.
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        kit::DashEntrance::play(m_cards[i], std::chrono::milliseconds(50 * i));
}

DashProgressBar::DashProgressBar(double value, double max, const QString &label, QWidget *parent)
    : QWidget(parent), m_value(value), m_max(max)
{
    setAccessibleName(label);
    setFixedHeight(6);
}

// The filled share, kept within 0 to 1: 30 of 120 gives 0.25 and 150 of 120 gives 1. A maximum of
// zero or less gives 0, which also avoids the division.
double DashProgressBar::fraction() const
{
    return m_max <= 0 ? 0 : std::clamp(m_value / m_max, 0.0, 1.0);
}

void DashProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = d::VeltoColors::of(this);
    const QRectF track(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.surfaceMuted);
    painter.drawRoundedRect(track, 3, 3);
    const double width = track.width() * fraction();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    painter.setBrush(colors.accent);
    // The fill grows from the reading edge. On a track 200 wide at 0.25 it covers 0 to 50 left to
    // right, and 150 to 200 right to left; QRectF::right() is the true edge, with no one-pixel
    // offset as in QRect.
    painter.drawRoundedRect(QRectF(rtl ? track.right() - width : track.left(), track.top(), width, track.height()), 3, 3);
}

DashDeliveryChannels::DashDeliveryChannels(const core::DeliveryChannelsView &view, const core::DashFormat &format,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeliveryChannels"));
    std::vector<LedgerItem> items;
    for (const auto &figure : view.figures) {
        // The strip shows plain text, so the figure's format is settled here.
        const QString value = figure.format == core::DeliveryFigureFormat::Money
                                  ? format.fmtMoney(double(figure.value))
                                  : format.fmtNumber(double(figure.value));
        items.push_back({figure.id, figure.label, value, figure.icon, figure.loading});
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_strip = new DashLedgerStrip(std::move(items), this);
    column->addWidget(m_strip);
    m_cardsBox = new QWidget(this);
    new QGridLayout(m_cardsBox);
    m_cardsBox->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_cardsBox);
    const auto &colors = d::VeltoColors::of(this);
    // Placeholders go into m_cards ahead of the channel cards and are placed by the same grid
    // code.
    for (int i = 0; i < view.placeholderCards; ++i) {
        auto *card = new Card(m_cardsBox);
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->addWidget(placeholderBar(card, 120, 16));
        inner->addWidget(placeholderBar(card, 160, 28));
        inner->addWidget(placeholderBar(card, 200, 6));
        m_cards.push_back(card);
    }
    for (const auto &channel : view.cards) {
        auto *card = new Card(m_cardsBox);
        card->setObjectName(channel.key);
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(16, 16, 16, 16);
        auto *head = new QHBoxLayout;
        head->addWidget(new d::VeltoIcon(channel.icon, 16, card));
        auto *label = kit::styledLabel(channel.label, d::DashType::bodyMedium(), colors.text, card);
        // With its size hint ignored, a long channel name cannot widen the card; the label takes
        // what the icon and the share leave over.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        head->addWidget(label, 1);
        head->addWidget(kit::styledLabel(channel.share, d::DashType::smallMedium(), colors.textMuted, card));
        inner->addLayout(head);
        auto *figure = kit::styledLabel(channel.revenue, d::DashType::statFigure(22), colors.text, card);
        figure->setToolTip(channel.revenueCompact);
        inner->addWidget(figure);
        auto *bar = new DashProgressBar(double(channel.barValue), double(channel.barMaximum), channel.barLabel, card);
        bar->setObjectName(QStringLiteral("share-bar"));
        inner->addWidget(bar);
        auto *foot = new QHBoxLayout;
        foot->addWidget(kit::styledLabel(channel.ordersText, d::DashType::small(), colors.textMuted, card));
        foot->addWidget(kit::styledLabel(channel.feesText, d::DashType::small(), colors.textMuted, card));
        if (channel.cancelledPill)
            foot->addWidget(new kit::DashStatusPill(*channel.cancelledPill, d::DashTone::Warning, card));
        foot->addStretch(1);
        inner->addLayout(foot);
        m_cards.push_back(card);
    }
    placeCards();
}

// Like the strip's relayout, but driven by this widget's width. The division needs
// deliveryCardsPerRow to return at least 1, and the stretch loop expects no more than 2.
void DashDeliveryChannels::placeCards()
{
    const int perRow = core::deliveryCardsPerRow(width() > 0 ? width() : 1024);
    if (perRow == m_perRow)
        return;
    m_perRow = perRow;
    auto *grid = static_cast<QGridLayout *>(m_cardsBox->layout());
    for (auto *card : m_cards)
        grid->removeWidget(card);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards[i], int(i) / perRow, int(i) % perRow);
    // Both columns are set, because a grid keeps the stretch of a column that has been emptied.
    // Going from 2 per row to 1 resets column 1 to 0, so the remaining cards get the full width.
    for (int c = 0; c < 2; ++c)
        grid->setColumnStretch(c, c < perRow ? 1 : 0);
}

void DashDeliveryChannels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

} // namespace velto::shell
