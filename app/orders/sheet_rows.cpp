/*
 * Builds the widgets, labels and texts an order sheet is assembled from: wrapping labels,
 * caption-and-value rows, a channel badge, money summary lines, delivery steps and contact notes.
 * Labels made here work out their own sizes from one kept shaping of their text, and share the
 * sizes found through a hash they reach by walking up to the enclosing OrderSheet. Summary lines
 * and delivery steps are plain data computed from an order record, in the order they are to be
 * shown; sheetTimelineStep then turns one step into a widget. Widgets are returned without a
 * parent, so the caller must place them in a layout or delete them.
 */
#include "orders/sheet_rows.h"

#include "orders/sheet.h"

#include "selling/customer_link.h"
#include "selling/data/phone.h"

#include "orders/data/orders_queries.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace velto::orders {

// What a label's sizes depend on: the same text in the same font, margins and width has the same
// sizes in every label.
struct SheetTextLook
{
    QString text;
    QFont font;
    QMargins margins;
    QSize minimum;
    int maximumWidth = 0;
    int margin = 0;
    int indent = 0;
    int frameWidth = 0;
    int alignment = 0;
    bool wrap = false;
    int width = 0; // the width of a height; -1 for the hints

    bool operator==(const SheetTextLook &) const = default;
};

// Leaves out the minimum and maximum sizes, margin, indent and frame. Looks that differ only there
// share a hash and are told apart by operator==, while equal looks still hash alike. A new
// property that changes a label's size must be added to the struct; adding it here only spreads
// the entries better.
size_t qHash(const SheetTextLook &look, size_t seed = 0)
{
    return qHashMulti(seed, look.text, look.font, look.width, look.margins.left(),
                      look.margins.top(), look.margins.right(), look.margins.bottom(),
                      look.alignment, look.wrap);
}

// One hash holds two kinds of entry: those keyed with width -1 carry the two hints and a height of
// 0, those keyed with a real width carry the height and two invalid sizes. Read only the part that
// matches the key used.
struct SheetTextSizesFound
{
    QSize hint;
    QSize minimum;
    int height = 0;
};

namespace {

// QLabel's sizes of a plain, wrapping text without margin, indent or frame, found from one
// shaping of the text kept by the label: QLabel shapes it again for each of the five to eight
// widths a layout pass asks of it. Each size is the wrapped text's bounding box at that width,
// as QFontMetrics::boundingRect finds it; a text of any other kind is left to QLabel.
class SheetTextLaid
{
public:
    // Direction and alignment are fixed because only the size of the box is read, never where the
    // text stands in it.
    SheetTextLaid(const QString &text, const QFont &font)
        : m_layout(text, font)
        , m_leading(QFontMetricsF(font).leading())
    {
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        m_layout.setTextOption(option);
        // Without the cache, QTextLayout drops most of its shaping at endLayout(), and each
        // further width would shape the text again.
        m_layout.setCacheEnabled(true);
    }
    // With a natural width of 99.4 the limit is 100 + 1: a width of 101 or more gets the one-line
    // size, while 100 is laid out again. The spare pixel keeps rounding from claiming one line
    // where the text would in fact break. After a call the layout holds the lines of whichever
    // width was laid out last, so only the returned size may be relied on.
    [[nodiscard]] QSize boundingSize(int width)
    {
        // A width the whole text fits in breaks no line: the one line found first answers, and
        // the text is shaped again only for a width it wraps at.
        if (!m_oneLine) {
            m_oneLine = laidOut(QWIDGETSIZE_MAX, &m_natural);
        }
        if (width >= std::ceil(m_natural) + 1)
            return *m_oneLine;
        return laidOut(width, nullptr);
    }

private:
    // Breaks the text at `width` and returns the box around its lines; `natural`, when given,
    // receives the widest line before rounding.
    [[nodiscard]] QSize laidOut(int width, qreal *natural)
    {
        // Starts one leading below zero so the first line's leading cancels out and only the gaps
        // between lines count. With a leading of 1 and lines of 14.5, the first line stands at 0
        // and ends at 14.5, the second stands at 15.5 rounded up to 16 and ends at 30.5, and the
        // box comes out 31 high.
        qreal height = -m_leading;
        qreal widest = 0;
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            // Callers take side margins off first, so the width can arrive negative. At 0 the text
            // breaks at every chance it has, which makes the widest line its longest unbreakable
            // piece.
            line.setLineWidth(std::max<qreal>(0, width));
            height += m_leading;
            height = std::ceil(height);
            line.setPosition(QPointF(0, height));
            // The line's own extent, not QTextLine::height(), which rounds it up.
            height += line.ascent() + line.descent();
            widest = std::max(widest, line.naturalTextWidth());
        }
        m_layout.endLayout();
        if (natural)
            *natural = widest;
        return QRectF(0, 0, widest, std::max<qreal>(0, height)).toAlignedRect().size();
    }

    QTextLayout m_layout;
    qreal m_leading;
    std::optional<QSize> m_oneLine;
    qreal m_natural = 0;
};

// A label that answers the layout's size questions from the sheet's shared hash first, then from
// its own shaping, and from QLabel for texts it does not size itself. Only sizes are overridden;
// painting stays QLabel's.
class SheetText : public QLabel
{
public:
    using QLabel::QLabel;

    [[nodiscard]] QSize sizeHint() const override { return hints().hint; }
    [[nodiscard]] QSize minimumSizeHint() const override { return hints().minimum; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // Looked up on each call rather than stored, since a label is built without a parent and
        // may join a sheet later.
        QHash<SheetTextLook, SheetTextSizesFound> *kept = cache();
        if (!kept)
            return heightFound(width);
        const SheetTextLook key = look(width);
        if (const auto found = kept->constFind(key); found != kept->constEnd())
            return found->height;
        const int height = heightFound(width);
        kept->insert(key, SheetTextSizesFound{{}, {}, height});
        return height;
    }

private:
    // The sizes kept by the sheet the label is in; none outside a sheet, and none once the sheet
    // is going.
    [[nodiscard]] QHash<SheetTextLook, SheetTextSizesFound> *cache() const;
    [[nodiscard]] SheetTextLook look(int width) const
    {
        return {text(),   font(),       contentsMargins(), minimumSize(), maximumWidth(), margin(),
                indent(), frameWidth(), int(alignment()),  wordWrap(),    width};
    }
    [[nodiscard]] SheetTextSizesFound hints() const
    {
        // Polishing can change the font, and the font is part of the key, so it must come before
        // look().
        ensurePolished();
        QHash<SheetTextLook, SheetTextSizesFound> *kept = cache();
        if (!kept)
            return hintsFound();
        const SheetTextLook key = look(-1);
        if (const auto found = kept->constFind(key); found != kept->constEnd())
            return *found;
        const SheetTextSizesFound sizes = hintsFound();
        kept->insert(key, sizes);
        return sizes;
    }
    // Finds both hints together, as both come from the same shaping and are kept in one entry.
    [[nodiscard]] SheetTextSizesFound hintsFound() const
    {
        // Whether sizeForWidth answers does not depend on the width, so once this call has a value
        // the two dereferenced below have one too. A test on the width added there would break
        // that.
        const std::optional<QSize> hint = sizeForWidth(-1);
        if (!hint)
            return {QLabel::sizeHint(), QLabel::minimumSizeHint(), 0};
        // As QLabel::minimumSizeHint: one line's height, the narrowest wrap's width.
        return {*hint,
                QSize(sizeForWidth(0)->width(),
                      std::min(sizeForWidth(QWIDGETSIZE_MAX)->height(), hint->height())),
                0};
    }
    [[nodiscard]] int heightFound(int width) const
    {
        const std::optional<QSize> laid = sizeForWidth(width);
        return laid ? laid->height() : QLabel::heightForWidth(width);
    }
    // QLabel's size at a width (-1: the width it asks for) from the kept shaping; none for a
    // text QLabel sizes another way.
    [[nodiscard]] std::optional<QSize> sizeForWidth(int width) const
    {
        // Each test here rules out something QLabel sizes in its own way, such as rich text, a
        // buddy or selectable text. An indent of -1, QLabel's default, passes, because without a
        // frame it adds nothing.
        const QString shown = text();
        if (!wordWrap() || margin() != 0 || indent() > 0 || frameWidth() != 0 || shown.isEmpty()
            || textFormat() == Qt::RichText
            || (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))
            || shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\t'))
            || shown.contains(QLatin1Char('&')) || buddy()
            || (textInteractionFlags()
                & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
            return std::nullopt;
        // Margins and minimum size are applied after the shaping, so only a new text or font makes
        // a new one necessary.
        if (!m_laid || m_laidText != shown || m_laidFont != font()) {
            m_laid = std::make_unique<SheetTextLaid>(shown, font());
            m_laidText = shown;
            m_laidFont = font();
        }
        const QMargins margins = contentsMargins();
        const int sides = margins.left() + margins.right();
        QSize box;
        if (width < 0) {
            // QLabel's first guess for a wrapping text, narrowed while the text stays short.
            const QFontMetrics metrics = fontMetrics();
            // With an average character of 7 pixels and no margins, the first try is 560 wide. A
            // text 200 wide fits on one line there, is not wider than 280, but is wider than 140
            // and under two lines high, so it is laid out again at 140 and the hint is that of the
            // wrapped text.
            int tried = std::min(metrics.averageCharWidth() * 80, maximumSize().width()) - sides;
            box = m_laid->boundingSize(tried);
            if (box.height() < 4 * metrics.lineSpacing() && box.width() > tried / 2)
                box = m_laid->boundingSize(tried / 2);
            if (box.height() < 2 * metrics.lineSpacing() && box.width() > tried / 4)
                box = m_laid->boundingSize(tried / 4);
        } else {
            box = m_laid->boundingSize(width - sides);
        }
        // The margins taken off the width above are put back here, and the minimum size wins over
        // a smaller box.
        return (box + QSize(sides, margins.top() + margins.bottom())).expandedTo(minimumSize());
    }

    mutable std::unique_ptr<SheetTextLaid> m_laid;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
};

} // namespace

// QLabel lays its text out again for every size it is asked, several per label and layout pass,
// and an order's lines repeat their texts (prices, add-ons, options): the sizes found are kept for
// the labels of one sheet of the same look while the sheet lives, on its thread.
class SheetTextSizes
{
public:
    QHash<SheetTextLook, SheetTextSizesFound> found;
};

// Stands in this file because SheetTextSizes is complete only here; code that holds a handle
// elsewhere sees no more than the class's name and could not delete it properly.
void SheetTextSizesDeleter::operator()(SheetTextSizes *sizes) const
{
    delete sizes;
}

SheetTextSizesHandle makeSheetTextSizes()
{
    return SheetTextSizesHandle(new SheetTextSizes);
}

namespace {

// Takes the nearest OrderSheet above the label. While a sheet's children are deleted by the
// QWidget destructor, the sheet is no longer an OrderSheet to qobject_cast, so the walk finds
// nothing and the label does without the hash.
QHash<SheetTextLook, SheetTextSizesFound> *SheetText::cache() const
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (const auto *sheet = qobject_cast<const OrderSheet *>(up)) {
            // The hash is cleared only here, before the caller searches it, so an iterator into it
            // must not be kept across another call. The 4097th entry is still kept; the next
            // lookup then empties the hash.
            QHash<SheetTextLook, SheetTextSizesFound> &found = sheet->textSizes().found;
            // Bounded: a sheet reloaded many times starts again.
            if (found.size() > 4096)
                found.clear();
            return &found;
        }
    }
    return nullptr;
}

} // namespace

// A muted label is a disabled one, which gives it the palette's disabled colour and also stops it
// from taking input. An empty name leaves the object name unset.
QLabel *sheetLabel(const QString &text, const QString &name, bool muted)
{
    auto *label = new SheetText(text);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    if (muted)
        label->setEnabled(false);
    return label;
}

// The caption has all the stretch, so it takes the spare width and the value keeps to its own hint
// at the trailing edge. The row takes ownership of `value` through the layout.
QWidget *sheetRow(const QString &label, QWidget *value, const QString &name)
{
    auto *widget = new QWidget;
    if (!name.isEmpty())
        widget->setObjectName(name);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = sheetLabel(label, {}, true);
    layout->addWidget(caption, 1);
    layout->addWidget(value, 0, Qt::AlignTrailing);
    return widget;
}

namespace {

// A wrapping label asks beside a neighbour for a fraction of its text's width, which broke dates
// and amounts mid-value ("09:57 / AM"): this one asks for its whole line and wraps only when the
// row has less.
class ValueLabel : public SheetText
{
public:
    using SheetText::SheetText;
    // Only the preferred width is raised: a value 57 wide without margins asks for at least 58,
    // the extra pixel covering the rounding of the advance. minimumSizeHint is still that of
    // SheetText, so a narrow row can squeeze the label until it wraps.
    [[nodiscard]] QSize sizeHint() const override
    {
        QSize hint = QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance(text())
                                                 + margins.left() + margins.right() + 2 * margin()
                                                 + 1));
        return hint;
    }
};

} // namespace

QLabel *sheetValueLabel(const QString &text, const QString &name)
{
    auto *label = new ValueLabel(text);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

QWidget *sheetTextRow(const QString &label, const QString &value, const QString &name)
{
    auto *end = sheetValueLabel(value);
    // A value with no letter that decides, such as "125.00", keeps the direction it inherits from
    // the row.
    if (auto direction = textDirectionOf(value))
        end->setLayoutDirection(*direction);
    return sheetRow(label, end, name);
}

// Fills the named arguments of a translation: {"name", x} becomes options.args["name"], with the
// text converted to UTF-8.
QString sheetArgs(const state::Translator &t, const QString &key,
                  std::initializer_list<std::pair<const char *, QString>> values)
{
    state::TranslateOptions options;
    for (const auto &[name, value] : values)
        options.args[name] = value.toStdString();
    return t(key, options);
}

// A status in neither group, an unknown one included, gets the success tone, so a new failing
// status has to be added to the list.
design::DashTone orderStatusTone(const QString &status)
{
    static const QStringList danger = {QStringLiteral("voided"), QStringLiteral("cancelled"),
                                       QStringLiteral("rejected"), QStringLiteral("refunded")};
    if (danger.contains(status))
        return design::DashTone::Danger;
    if (status == QStringLiteral("pending"))
        return design::DashTone::Warning;
    return design::DashTone::Success;
}

QString orderStatusLabel(const state::Translator &t, const QString &status)
{
    return state::textOr(t, QStringLiteral("orderStatus.") + status, status);
}

// Any channel but "in_mall" reads as an outside delivery. DeliveryChannelBadge picks its icon by
// the same test, so the two must change together.
QString channelLabel(const state::Translator &t, const QString &channel)
{
    return channel == QStringLiteral("in_mall") ? t(QStringLiteral("delivery.channelInMall"))
                                                : t(QStringLiteral("orders.deliveryOutside"));
}

DeliveryChannelBadge::DeliveryChannelBadge(const QString &channel, const QString &label,
                                           QWidget *parent)
    : QWidget(parent)
    , m_icon(channel == QStringLiteral("in_mall") ? QStringLiteral("store")
                                                  : QStringLiteral("bike"))
    , m_label(label)
{
    // The accessible name and the tooltip carry the label for when resizeEvent hides the text.
    setAccessibleName(label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(4);
    m_iconWidget = new kit::DashIcon(m_icon, kIconSize, this);
    layout->addWidget(m_iconWidget, 0, Qt::AlignVCenter);
    m_text = new QLabel(label, this);
    m_text->setFont(design::DashType::small().font());
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
    setToolTip(label);
    // Maximum lets the badge shrink below its hint but not grow past it; with a minimum width of 0
    // a tight row can squeeze it away entirely.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// resizeEvent compares the width with this hint to decide whether the text is shown. A hidden text
// 40 wide would take 44 off the hint with its spacing; left out, a badge just too narrow for the
// text would seem wide enough again at the next resize.
QSize DeliveryChannelBadge::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // A hidden label leaves the layout's hint; the whole badge still asks for it.
    if (m_text->isHidden())
        size.rwidth() += layout()->spacing() + m_text->sizeHint().width();
    return size;
}

QSize DeliveryChannelBadge::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

// Drops parts as the width shrinks: first the text, as soon as the whole hint no longer fits, then
// the icon, once it no longer fits between the margins.
void DeliveryChannelBadge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Too narrow for the icon too, the badge draws nothing rather than overlap the number.
    const QMargins margins = layout()->contentsMargins();
    m_iconWidget->setVisible(width() >= margins.left() + margins.right() + kIconSize);
    m_text->setVisible(width() >= sizeHint().width());
}

void DeliveryChannelBadge::paintEvent(QPaintEvent *)
{
    if (m_iconWidget->isHidden())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surfaceMuted);
    // Half a pixel in on each side puts the one-pixel border on whole pixels inside the widget; a
    // radius of half the height rounds the ends fully.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// The first letter that decides wins: in "12 kg" the digits and the space are passed over and the
// k gives left to right. Among Latin letters only the unaccented ones count; a text of digits and
// signs gives no direction.
std::optional<Qt::LayoutDirection> textDirectionOf(const QString &text)
{
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if ((code >= 0x0590 && code <= 0x08FF) || (code >= 0xFB1D && code <= 0xFEFF))
            return Qt::RightToLeft;
        if ((code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z'))
            return Qt::LeftToRight;
    }
    return std::nullopt;
}

// Works on its own copy of the text. The result holds no plain spaces any more, which matters to
// code that searches or compares it.
QString noBreak(QString text)
{
    return text.replace(QLatin1Char(' '), QChar(0x00A0));
}

// Returns the lines from top to bottom. Each has a key of its own for finding it, and those that
// would say nothing are left out; the subtotal and the total are there for every order.
std::vector<SummaryLine> orderSummaryLines(state::CatalogPort &rules, const state::Translator &t,
                                           const state::DashFormat &format,
                                           const api::OrderFull &order)
{
    std::vector<SummaryLine> lines;
    const auto add = [&](QString key, QString label, std::optional<state::Piastres> amount) {
        lines.push_back({std::move(key), std::move(label), format.fmtMoney(amount)});
    };
    const state::Piastres staffComp = orderStaffComp(order.items);
    const QList<api::OrderDeal> deals = order.deals.value_or(QList<api::OrderDeal>());
    const state::Piastres dealsTotal = orderDealsTotal(deals);
    if (staffComp.isPositive() || dealsTotal.isPositive()) {
        // Staff drinks and deals are added back on top so that the lines below lead down to the
        // subtotal: with a subtotal of 8000, staff drinks of 1000 and deals of 500, the list reads
        // 9500, -1000, -500, 8000.
        add(QStringLiteral("before-staff"), t(QStringLiteral("orders.beforeStaffDrinks")),
            staffComp + order.subtotal + dealsTotal);
        if (staffComp.isPositive())
            add(QStringLiteral("staff-given"), t(QStringLiteral("orders.staffDrinksGiven")),
                -staffComp);
        for (const auto &deal : deals)
            add(QStringLiteral("deal-") + deal.id,
                translatedName(deal.name, deal.nameTranslations, t.language()), -deal.discount);
    }
    add(QStringLiteral("subtotal"), t(QStringLiteral("common.subtotal")), order.subtotal);
    const OrderRewards rewards = orderRewards(order);
    // An order with a member but nothing covered still gets its line, with the missing-value text
    // in place of an amount of zero.
    if (rewards.covered.isPositive() || rewards.memberId) {
        const QString label = rewards.memberName
                                  ? sheetArgs(t, QStringLiteral("orders.loyaltyRewardsFor"),
                                              {{"name", *rewards.memberName}})
                                  : t(QStringLiteral("orders.loyaltyRewards"));
        lines.push_back(
            {QStringLiteral("rewards"), label,
             rewards.covered.isZero() ? state::kMissingText : format.fmtMoney(-rewards.covered)});
    }
    if (order.discountAmount.isPositive()) {
        add(QStringLiteral("discount"), t(QStringLiteral("orders.discount")),
            -order.discountAmount);
        if (auto attribution = discountAttribution(t, order))
            lines.push_back({QStringLiteral("discount-attribution"), *attribution, QString()});
    }
    if (order.taxAmount.isPositive())
        add(QStringLiteral("tax"), t(QStringLiteral("orders.tax")), order.taxAmount);
    // Tests for zero rather than for a positive amount, unlike tax and delivery fee, so a negative
    // tip would still be listed.
    if (order.tipAmount && !order.tipAmount->isZero())
        add(QStringLiteral("tip"), t(QStringLiteral("orders.tip")), order.tipAmount);
    if (order.deliveryFee.isPositive())
        add(QStringLiteral("delivery-fee"), t(QStringLiteral("orders.deliveryFee")),
            order.deliveryFee);
    lines.push_back({QStringLiteral("total"), t(QStringLiteral("common.total")),
                     format.fmtMoney(order.totalAmount), true,
                     order.status == QStringLiteral("voided")});
    // When the cost is partial it is a lower bound, which makes the profit an upper one: 30 of
    // known cost on 100 of sales reads "≥ 30" and "≤ 70". The cost goes into the label's place and
    // the profit into the amount's.
    if (!order.items.isEmpty()) {
        const OrderCogs cogs = orderCogs(rules, order);
        // Each amount stays on one line with its bound mark when the strip wraps.
        QString profit = t(QStringLiteral("orders.grossProfit")) + QStringLiteral(": ")
                         + noBreak((cogs.partial ? QStringLiteral("≤ ") : QString())
                                   + format.fmtMoney(cogs.grossProfit));
        // Added after noBreak, so the strip may still wrap between the profit and its percentage.
        if (cogs.marginRatio)
            profit += QStringLiteral(" (") + format.fmtPercent(*cogs.marginRatio)
                      + QStringLiteral(")");
        lines.push_back({QStringLiteral("cogs"),
                         t(QStringLiteral("orders.cogs")) + QStringLiteral(": ")
                             + noBreak((cogs.partial ? QStringLiteral("≥ ") : QString())
                                       + format.fmtMoney(cogs.cogs)),
                         profit});
    }
    return lines;
}

// A cancelled or rejected order gives an empty list, so callers must cope with no steps at all.
std::vector<DeliveryStep> deliverySteps(const api::DeliveryOrder &record)
{
    if (record.status == QStringLiteral("cancelled") || record.status == QStringLiteral("rejected"))
        return {};
    // The order of the rows is the order of progress: a step counts as done by its place in the
    // table, not by having a time. A new status must go in at its right place.
    const std::vector<std::tuple<const char *, const char *, std::optional<api::ApiDateTime>>> table
        = {
            {"received", "deliveryTimeline.received", record.createdAt},
            {"confirmed", "deliveryTimeline.confirmed", record.confirmedAt},
            {"preparing", "deliveryTimeline.preparing", record.preparingAt},
            {"ready", "deliveryTimeline.ready", record.readyAt},
            {"out_for_delivery", "deliveryTimeline.outForDelivery", record.outForDeliveryAt},
            {"delivered", "deliveryTimeline.delivered", record.deliveredAt},
        };
    // Stays -1 for a status the table does not hold, and then no step is done.
    int reached = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (record.status == QLatin1String(std::get<0>(table[i])))
            reached = int(i);
    }
    std::vector<DeliveryStep> steps;
    for (std::size_t i = 0; i < table.size(); ++i) {
        DeliveryStep step;
        step.name = QString::fromLatin1(std::get<0>(table[i]));
        step.labelKey = QString::fromLatin1(std::get<1>(table[i]));
        step.at = std::get<2>(table[i]);
        // For "preparing" `reached` is 2: steps 0 to 2 are done, and the connectors after 0 and 1
        // are, while the one after 2 leads to a step still to come. The last step never has a done
        // connector.
        step.done = reached >= 0 && int(i) <= reached;
        step.last = i + 1 == table.size();
        step.connectorDone = !step.last && int(i) < reached;
        steps.push_back(step);
    }
    return steps;
}

QUrl mapsSearchLink(double latitude, double longitude)
{
    QUrl url(QStringLiteral("https://www.google.com/maps/search/"));
    // Writes the shortest digits that give the same number back, with a point in every locale and
    // no exponent: 0.00001 stays as it is rather than becoming 1e-05, and the comma is left to
    // part latitude from longitude.
    const auto plain
        = [](double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); };
    url.setQuery(QStringLiteral("api=1&query=") + plain(latitude) + QLatin1Char(',')
                 + plain(longitude));
    return url;
}

// Gives the name alone when there is no phone, without the separator. noBreak keeps the number
// whole when the note wraps.
QString deliveryContact(state::TillPort &rules, const api::DeliveryOrder &record)
{
    QString contact = record.customerName;
    if (!record.customerPhone.isEmpty())
        contact += QStringLiteral(" · ")
                   + state::ltr(noBreak(selling::formatPhoneDisplay(
                       [&rules](const QString &raw) { return rules.phoneCanonical(raw); },
                       record.customerPhone)));
    return contact;
}

// With `rich` each piece passes through exactly one of the two helpers, so it is escaped once, the
// contact as a whole. A further piece must do the same: skipping both would let its characters be
// read as markup, and using both would escape it twice. An empty holder name counts as none.
QString sheetContactNote(state::TillPort &rules, const state::Translator &t,
                         const api::DeliveryOrder &record, const std::optional<QString> &holderName,
                         bool rich)
{
    const auto emphasised = [rich](const QString &text) {
        return rich ? QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>") : text;
    };
    const auto plain = [rich](const QString &text) { return rich ? text.toHtmlEscaped() : text; };
    const QString contact = emphasised(deliveryContact(rules, record));
    if (holderName && !holderName->isEmpty())
        return plain(t(QStringLiteral("customers.orderedBy"))) + QLatin1Char(' ')
               + emphasised(*holderName) + QLatin1Char(' ')
               + plain(t(QStringLiteral("customers.orderedFor"))) + QLatin1Char(' ') + contact;
    return plain(t(QStringLiteral("customers.orderedForSomeoneElse"))) + QLatin1Char(' ') + contact;
}

// Lays out a rail with the mark and its connector beside the texts. The colours are copied into
// the widgets here, so a change of theme needs the step built again.
QWidget *sheetTimelineStep(const state::Translator &t, const state::DashFormat &format,
                           const DeliveryStep &step, const design::VeltoColors &colors)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("delivery-step-") + step.name);
    view->setProperty("done", step.done);
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *rail = new QVBoxLayout;
    rail->setSpacing(0);
    auto *circle = new QLabel;
    circle->setObjectName(QStringLiteral("delivery-step-mark"));
    circle->setFixedSize(20, 20);
    circle->setAlignment(Qt::AlignCenter);
    const QColor done = colors.success;
    // The radius of 10 is half the fixed size of 20, which makes the box a circle; one must change
    // with the other.
    circle->setStyleSheet(
        step.done
            ? QStringLiteral("background:%1;color:%2;border-radius:10px;")
                  .arg(done.name(), colors.onInk.name())
            : QStringLiteral("border:2px solid %1;border-radius:10px;").arg(colors.border.name()));
    if (step.done)
        circle->setText(QStringLiteral("✓"));
    rail->addWidget(circle, 0, Qt::AlignHCenter);
    if (!step.last) {
        auto *connector = new QWidget;
        connector->setObjectName(QStringLiteral("delivery-step-connector"));
        connector->setProperty("done", step.connectorDone);
        connector->setFixedWidth(2);
        connector->setMinimumHeight(16);
        // A plain QWidget does not fill itself with its Window colour unless this is set, and the
        // connector would not be seen.
        connector->setAutoFillBackground(true);
        QPalette palette = connector->palette();
        palette.setColor(QPalette::Window, step.connectorDone ? done : colors.border);
        connector->setPalette(palette);
        // The stretch draws the connector down to the end of the step however high the texts grow,
        // so the rail does not break off beside a wrapped label.
        rail->addWidget(connector, 1, Qt::AlignHCenter);
    }
    layout->addLayout(rail);
    auto *texts = new QVBoxLayout;
    auto *label = sheetLabel(t(step.labelKey), QStringLiteral("delivery-step-label"), !step.done);
    QFont font = label->font();
    font.setWeight(step.done ? QFont::Medium : QFont::Normal);
    label->setFont(font);
    texts->addWidget(label);
    // The time is shown whenever the record has one, whether or not the step is done.
    if (step.at) {
        auto *stamp = sheetLabel(format.fmtDateTimeFull(state::Instant(*step.at)),
                                 QStringLiteral("delivery-step-at"), true);
        stamp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        texts->addWidget(stamp);
    }
    // Takes the spare height so the texts stay at the top, beside the mark.
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    return view;
}

// The plain form of the note: names come through unescaped, so it suits places that show text as
// it is, not as markup.
QString contactNoteText(state::TillPort &rules, const state::Translator &t,
                        const api::DeliveryOrder &record, const std::optional<QString> &holderName)
{
    return sheetContactNote(rules, t, record, holderName, false);
}

} // namespace velto::orders
