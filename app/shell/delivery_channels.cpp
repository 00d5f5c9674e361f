/*
 * Builds a block of headline figures above a grid of channel cards and rebuilds its contents
 * whenever a new view arrives. The constructor makes the lasting parts, the figure strip and the
 * box that holds the grid, then hands its view to setView, the same path later views take. setView
 * keeps the strip but replaces the cards and the closing line, leaving the new cards outside the
 * grid. placeCards then puts them in, and resizeEvent calls it again so the column count follows
 * the width. Both rely on m_perRow, the column count last laid out, to tell whether the grid needs
 * work.
 */
#include "shell/delivery_channels.h"

#include "design/icons.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/stats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::shell {

namespace d = velto::design;

namespace {

// The card frame of the channel cards and their placeholders.
class Card : public QWidget
{
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto &colors = d::VeltoColors::of(this);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.surface);
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole border
        // inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0
        // to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// The strip formats its figures with the kit's formats, which the app derives from the same
// formatter.
DashDeliveryChannels::DashDeliveryChannels(const state::DeliveryChannelsView &view,
                                           const state::DashFormat &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeliveryChannels"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_strip = new kit::DashLedgerStrip({}, std::nullopt, this);
    column->addWidget(m_strip);
    m_cardsBox = new QWidget(this);
    // Given its parent, the grid installs itself as the box's layout; placeCards casts that layout
    // back to QGridLayout, so the type must stay.
    new QGridLayout(m_cardsBox);
    m_cardsBox->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_cardsBox);
    // Comes last because setView uses the strip, the cards box and this widget's own layout.
    setView(view);
}

void DashDeliveryChannels::setView(const state::DeliveryChannelsView &view)
{
    std::vector<kit::DashLedgerItem> items;
    for (const auto &figure : view.figures) {
        kit::DashLedgerItem item;
        item.id = figure.id;
        item.label = figure.label;
        item.value = double(figure.value);
        // Every format other than Money falls back to a plain number.
        item.format = figure.format == state::DeliveryFigureFormat::Money
                          ? kit::DashStatFormat::Money
                          : kit::DashStatFormat::Number;
        item.icon = figure.icon;
        item.tone = d::DashTone::Neutral;
        item.loading = figure.loading;
        items.push_back(std::move(item));
    }
    // The same strip takes new figures, so they count up once and not at every refresh.
    m_strip->setItems(std::move(items));
    for (QWidget *card : m_cards) {
        // deleteLater waits for the event loop, so the old cards leave the grid and the screen now
        // rather than sharing them with the new ones.
        m_cardsBox->layout()->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // Zero matches no real column count. Without this reset, placeCards would return early at an
    // unchanged width and the new cards would never enter the grid.
    m_perRow = 0;
    const auto &colors = d::VeltoColors::of(this);
    for (int i = 0; i < view.placeholderCards; ++i) {
        auto *card = new Card(m_cardsBox);
        card->setObjectName(QStringLiteral("delivery-channel-placeholder"));
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(12);
        inner->addWidget(new kit::DashSkeleton(120, 16, 8, card));
        inner->addWidget(new kit::DashSkeleton(160, 28, 8, card));
        inner->addWidget(new kit::DashSkeleton(std::nullopt, 6, 3, card));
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
        // Ignoring the label's width hint keeps a long channel name from widening the card; with
        // stretch 1 it takes what the icon and share leave.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        head->addWidget(label, 1);
        head->addWidget(
            kit::styledLabel(channel.share, d::DashType::smallMedium(), colors.textMuted, card));
        inner->addLayout(head);
        // The short form shows where space is short; tapping it shows the full figure.
        auto *figure = new kit::DashConciseValue(channel.revenue, channel.revenueCompact,
                                                 d::DashType::statFigure(22), card);
        figure->setObjectName(QStringLiteral("channel-revenue"));
        // The alignment keeps the figure at its own width on the start edge, instead of stretching
        // across the card.
        inner->addWidget(figure, 0, Qt::AlignLeading);
        auto *bar = new kit::DashProgressBar(card);
        bar->setProgress(double(channel.barValue), double(channel.barMaximum));
        bar->setLabel(channel.barLabel);
        bar->setObjectName(QStringLiteral("share-bar"));
        inner->addWidget(bar);
        auto *foot = new QHBoxLayout;
        foot->addWidget(
            kit::styledLabel(channel.ordersText, d::DashType::small(), colors.textMuted, card));
        foot->addWidget(
            kit::styledLabel(channel.feesText, d::DashType::small(), colors.textMuted, card));
        if (channel.cancelledPill)
            foot->addWidget(
                new kit::DashStatusPill(*channel.cancelledPill, d::DashTone::Warning, card));
        foot->addStretch(1);
        inner->addLayout(foot);
        m_cards.push_back(card);
    }
    // Deleting the row also takes it out of the layout, and on the first call the pointer is null,
    // which delete accepts. A new row is appended, so it lands below the cards.
    delete m_more;
    m_more = nullptr;
    if (!view.moreText.isEmpty()) {
        m_more = new kit::DashMoreRow(view.moreText, this);
        layout()->addWidget(m_more);
    }
    placeCards();
}

void DashDeliveryChannels::placeCards()
{
    const int perRow = state::deliveryCardsPerRow(width() > 0 ? width() : 1024);
    // Most resizes keep the column count and stop here.
    if (perRow == m_perRow)
        return;
    m_perRow = perRow;
    auto *grid = static_cast<QGridLayout *>(m_cardsBox->layout());
    // All cards come out before any goes back, so none keeps a cell from the previous column
    // count.
    for (auto *card : m_cards)
        grid->removeWidget(card);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards[i], int(i) / perRow, int(i) % perRow);
    // A grid keeps a column's stretch after its cards leave. Going from two columns to one
    // therefore sets column 1 back to 0, or it would still claim half the width.
    for (int c = 0; c < 2; ++c)
        grid->setColumnStretch(c, c < perRow ? 1 : 0);
}

void DashDeliveryChannels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

} // namespace velto::shell
