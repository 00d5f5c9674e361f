/*
 * Builds the cost cells from small parts: a cell makes one row per price through costRow, and a
 * row joins an optional name, the money text and either a food-cost chip or a fix control. The
 * rules port decides the band, and this code only maps the answer to a tone and an icon. Texts and
 * rows are worked out in the constructors and have no setters, so a changed cost or price needs a
 * new cell.
 */
#include "kit/cost_cells.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/rules_port.h"

#include "design/icons.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

// An empty optional is unequal to each of the strings, so a missing band falls through to none
// without a check of its own. The match is exact, including case.
std::optional<DashCostBand> dashCostBand(const std::optional<QString> &band)
{
    if (band == QLatin1String("good"))
        return DashCostBand{design::DashTone::Success, QStringLiteral("check-circle-2")};
    if (band == QLatin1String("fair"))
        return DashCostBand{design::DashTone::Warning, QStringLiteral("alert-triangle")};
    if (band == QLatin1String("poor"))
        return DashCostBand{design::DashTone::Danger, QStringLiteral("alert-circle")};
    return std::nullopt;
}

DashFoodCostChip::DashFoodCostChip(DashRulesPort &rules, qint64 cost, qint64 price, QWidget *parent)
    : QWidget(parent)
    , m_band(dashCostBand(rules.foodCostBand(cost, price)))
{
    // The guard keeps a zero price out of the division; the text then stays empty even if there is
    // a band. The casts come before the division because whole numbers would lose the share: cost
    // 300 at price 1200 must give 0.25, not 0.
    if (m_band && price != 0)
        m_text = dashFigure(dashFormat(parent).fmtPercent(double(cost) / double(price)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DashFoodCostChip::sizeHint() const
{
    // With no band the chip asks for no room, in step with paintEvent, which then draws nothing.
    if (!m_band)
        return QSize(0, 0);
    // The font and the gaps here must match those in paintEvent, or the text will no longer fit
    // the space left for it. Rounding up keeps a fraction of a pixel from being cut off.
    const QFontMetricsF metrics(design::DashType::smallStrong().font());
    return QSize(int(std::ceil(VeltoSpace::sm + VeltoSize::iconXs + VeltoSpace::xs
                               + metrics.horizontalAdvance(m_text) + VeltoSpace::sm)),
                 int(std::ceil(metrics.height())) + 2 * VeltoSpace::xxs);
}

void DashFoodCostChip::paintEvent(QPaintEvent *)
{
    if (!m_band)
        return;
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QColor fg = design::DashToneColors::foreground(m_band->tone, c);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(design::DashToneColors::soft(m_band->tone, c));
    // A corner radius of half the height turns the rectangle into a pill.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double icon = VeltoSize::iconXs;
    // Right to left, the icon is measured from the right edge. With a width of 80, a gap of 8 and
    // an icon of 12, it starts at 60 instead of 8.
    const double iconX = rtl ? width() - VeltoSpace::sm - icon : VeltoSpace::sm;
    design::paintVeltoIcon(painter, QRectF(iconX, (height() - icon) / 2.0, icon, icon),
                           m_band->icon, fg, c.surface, rtl);
    painter.setFont(design::DashType::smallStrong().font());
    painter.setPen(fg);
    const double lead = VeltoSpace::sm + icon + VeltoSpace::xs;
    const double textWidth = width() - lead - VeltoSpace::sm;
    // The text area has the same width in both directions; only its start moves to the side the
    // icon leaves free.
    const QRectF text = rtl ? QRectF(VeltoSpace::sm, 0, textWidth, height())
                            : QRectF(lead, 0, textWidth, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

DashCostMissingLink::DashCostMissingLink(std::function<void()> onFix, QWidget *parent)
    : DashPressable(parent)
{
    setFixedSize(VeltoSize::inlineTarget, VeltoSize::inlineTarget);
    setPressScale(true);
    setOnTap(std::move(onFix));
    // The face is an icon without words, so this one text serves as both the label and the hint.
    const QString text = dashStrings(parent).costMissingFix();
    setSemanticLabel(text);
    setHint(text);
}

void DashCostMissingLink::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &)
{
    const design::VeltoColors &c = colors();
    const double icon = VeltoSize::iconSm;
    design::paintVeltoIcon(
        painter, QRectF(rect.center().x() - icon / 2, rect.center().y() - icon / 2, icon, icon),
        "alert-triangle", design::DashToneColors::foreground(design::DashTone::Warning, c),
        c.surface, layoutDirection() == Qt::RightToLeft);
}

namespace {

// The label is returned without a parent; the layout it is added to gives it one. With figures
// set, the text goes through dashFigure and the font becomes monospaced.
QLabel *smallText(const QString &text, const QColor &color, bool figures)
{
    auto *label = new QLabel(figures ? dashFigure(text) : text);
    design::VeltoTextStyle style = design::DashType::small();
    style.mono = figures;
    label->setFont(style.font());
    // Works on a copy of the label's palette, so that only the text colour differs from what it
    // had.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget *costRow(DashRulesPort &rules, const QString &name, std::optional<qint64> cost,
                 qint64 price, bool missing, const std::function<void()> &onFix,
                 const QWidget *context)
{
    // The row has no parent yet, so colours and formats are read from the context widget instead.
    const design::VeltoColors &c = design::VeltoColors::of(context);
    const state::DashFormat format = dashFormat(context);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(VeltoSpace::sm);
    if (!name.isEmpty())
        layout->addWidget(smallText(name, c.textMuted, false));
    layout->addWidget(
        smallText(format.fmtMoney(cost ? std::optional(state::Piastres(*cost)) : std::nullopt),
                  c.text, true));
    // The chip and the fix control exclude each other. A cost of 450 flagged as missing shows the
    // amount and the fix control but no share; no cost and no flag leaves only the money text for
    // none.
    if (cost && !missing)
        layout->addWidget(new DashFoodCostChip(rules, *cost, price, row));
    if (missing)
        layout->addWidget(new DashCostMissingLink(onFix, row));
    // The stretch takes up the spare width, so the parts stay together at the leading edge.
    layout->addStretch(1);
    return row;
}

} // namespace

DashItemCostCell::DashItemCostCell(DashRulesPort &rules, std::vector<DashSkuCost> skus,
                                   std::function<void()> onFix, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::xxs);
    if (skus.empty()) {
        column->addWidget(
            smallText(QStringLiteral("—"), design::VeltoColors::of(this).textMuted, false));
        return;
    }
    // A single size needs no name to tell it apart, so names appear from two sizes on.
    const bool named = skus.size() > 1;
    // Each row's fix control gets a copy of the same callback, which takes no argument and so
    // can't tell which size was pressed.
    for (const DashSkuCost &sku : skus)
        column->addWidget(costRow(rules, named ? sku.name : QString(), sku.cost, sku.price,
                                  sku.costMissing, onFix, this));
}

DashAddonCostCell::DashAddonCostCell(DashRulesPort &rules, std::optional<qint64> cost, qint64 price,
                                     bool costMissing, std::function<void()> onFix, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The dash stands only for neither a cost nor a missing flag. With the flag set and no cost,
    // the row is still built so that the fix control shows.
    if (!cost && !costMissing) {
        column->addWidget(
            smallText(QStringLiteral("—"), design::VeltoColors::of(this).textMuted, false));
        return;
    }
    column->addWidget(costRow(rules, QString(), cost, price, costMissing, onFix, this));
}

} // namespace velto::kit
