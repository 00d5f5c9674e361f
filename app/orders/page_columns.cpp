// The orders list's columns: the number with its delivery badge, the customer's link, the status
// and offline-price pills and the payment's legs, each drawn in its own cell.
#include "orders/page.h"

#include "orders/data/lines.h"
#include "selling/customer_link.h"

#include "pages/list_page.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/table_cells.h"
#include "kit/table_texts.h"
#include "shell/delivery_channels.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::orders {

namespace {

using Column = pages::ListColumn<ListedOrder>;

// The widest a name column grows to fit its longest name; a longer name is cut.
constexpr double kNameRoom = 220;

// Every column starts here: key, label and plain text come from the order, while row.order()
// reaches the api::Order inside the list answer that the row shares. Columns that draw themselves
// add paint, paintedWidth, hint or press functions to the result afterwards.
Column textColumn(const QString &key, const QString &label,
                  std::function<QString(const api::Order &)> text)
{
    Column c;
    c.key = key;
    c.label = label;
    c.text = [text = std::move(text)](const ListedOrder &row) { return text(row.order()); };
    return c;
}

// The cells are painted: a page of orders makes no widget per row, and a row that scrolls into
// view is drawn, not built.
struct CellText
{
    QString text;
    QFont font;
    QColor color;
    // The text's own direction; none reads in the page's.
    std::optional<Qt::LayoutDirection> direction;
};

// Draws the text from `x` (its start edge in the page's direction) in the cell's height, cut to
// `room`; returns the width it took.
// A text's advance in one of the cells' fonts, kept: a row painted again measures nothing anew.
double advanceOf(const QFont &font, const QString &text)
{
    // Each font gets a slot in order of first use, and its table of widths sits at the same index.
    // The statics carry no lock, so calls must stay on one thread.
    constexpr std::size_t kFonts = 4;
    static QHash<QString, double> kept[kFonts];
    static QFont fonts[kFonts];
    static std::size_t used = 0;
    std::size_t slot = 0;
    while (slot < used && fonts[slot] != font)
        ++slot;
    // With every slot taken by another font, the text is measured directly and nothing is kept.
    // The test must come before the next one, which would otherwise write past the end of the
    // array.
    if (slot == kFonts)
        return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
    if (slot == used)
        fonts[used++] = font;
    QHash<QString, double> &widths = kept[slot];
    if (const auto found = widths.constFind(text); found != widths.constEnd())
        return *found;
    // Bounded: a long session of pages forgets them all at once.
    if (widths.size() > 4096)
        widths.clear();
    // Widths are rounded up, so 41.2 is kept as 42 and a box made from the result is never a
    // fraction too narrow for its text. The value is returned by copy, so a later clear cannot
    // invalidate it.
    return *widths.insert(text, std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The returned width is what callers build on: the customer's underline spans it and the payment
// legs step forward by it. Zero means nothing was drawn.
double paintText(QPainter &painter, const QRectF &cell, double x, double room, const CellText &line,
                 bool rtl)
{
    const double whole = advanceOf(line.font, line.text);
    // Only a text short of room is measured again, cut.
    const bool fits = whole <= room;
    const QFontMetricsF metrics(line.font);
    // Room can be negative when an earlier piece in the same cell has used up the width, so it is
    // held at zero for the elision. The cut is made at the text's end.
    const QString shown
        = fits ? line.text : metrics.elidedText(line.text, Qt::ElideRight, std::max(0.0, room));
    // Rounding a cut text up can pass the room: with 50.5 of room and a cut text of 50.2, the
    // ceiling is 51 and the minimum brings it back to 50.5. Negative room ends in the early return
    // below, before the painter is touched.
    const double width = std::min(room, fits ? whole : std::ceil(metrics.horizontalAdvance(shown)));
    if (shown.isEmpty() || width <= 0)
        return 0;
    // This direction only orders the characters inside the box. Which side of x the box lies on
    // follows rtl alone, so a left-to-right figure still starts at the right edge of a
    // right-to-left page.
    const Qt::LayoutDirection direction
        = line.direction.value_or(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    painter.save();
    painter.setFont(line.font);
    painter.setPen(line.color);
    painter.setLayoutDirection(direction);
    // The box is one unit wider than the text on both sides. With x at 100 and a width of 40 it
    // spans 99 to 141 left to right, and 59 to 101 right to left. The extra is not part of the
    // returned width.
    const QRectF box(rtl ? x - width - 1 : x - 1, cell.top(), width + 2, cell.height());
    if (fits) {
        // Centred in its box as the cut text below is.
        const kit::DashShapedLine &shaped = kit::dashKeptLine(line.font, shown, direction);
        const double height = shaped.text.size().height();
        painter.drawStaticText(QPointF(box.left() + (box.width() - shaped.advance) / 2.0,
                                       box.top() + (box.height() - height) / 2.0),
                               shaped.text);
    } else {
        // Wrapping is off because the cell has room for one line; a cut text that came out
        // slightly wider than its box would otherwise break onto a second one.
        QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(box, shown, option);
    }
    painter.restore();
    return width;
}

// Held as a static so that the returned reference stays valid and every measurement compares
// against the same font, which lets advanceOf find its slot again.
const QFont &refFont()
{
    static const QFont font = design::DashType::monoMedium().font();
    return font;
}

const QFont &smallFont()
{
    static const QFont font = design::DashType::small().font();
    return font;
}

// The delivery chip after the number, as the order sheet's badge draws it: whole, the icon and the
// label; squeezed, the icon alone, then nothing.
constexpr double kChipPadding = 8;
constexpr double kChipIcon = 12;
constexpr double kChipSpacing = 4;
constexpr double kRefGap = 6;

// The full chip: padding on both ends, the icon, the spacing and the label. A label 40 wide gives
// 16 + 12 + 4 + 40 = 72.
double chipWidth(const QString &label)
{
    return 2 * kChipPadding + kChipIcon + kChipSpacing + advanceOf(smallFont(), label);
}

// The label's line height plus two units above and two below, worked out on the first call and
// kept for the life of the process.
double chipHeight()
{
    static const double height = std::ceil(QFontMetricsF(smallFont()).height()) + 4;
    return height;
}

} // namespace

// Any channel other than "in_mall" gets the bike, including the empty string that callers pass
// when the order carries no channel.
QString deliveryChipIcon(const QString &channel)
{
    return channel == QStringLiteral("in_mall") ? QStringLiteral("store") : QStringLiteral("bike");
}

// The empty result is what tells orderRefCell to leave the chip out, so a delivery must always
// yield a label. A delivery without a channel counts as outside the mall.
QString deliveryChipLabel(const state::Translator &t, const api::Order &order)
{
    if (order.orderType != QStringLiteral("delivery"))
        return {};
    return t(order.deliveryChannel.value_or(QString()) == QStringLiteral("in_mall")
                 ? QStringLiteral("delivery.channelInMall")
                 : QStringLiteral("orders.deliveryOutside"));
}

// Painting and the hold hint both take their rectangles from here, so what is pressed matches what
// is drawn. In a cell 164 wide with a number of 70, the chip has 164 - 70 - 6 = 88: a chip of 72
// shows whole, one of 92 falls back to its icon at 28. With a number of 140 only 18 is left and
// there is no chip.
OrderRefCell orderRefCell(const QRectF &cell, const QString &ref, const QString &chip, bool rtl)
{
    OrderRefCell out;
    // The number takes its width first and is limited only by the cell itself; the chip is fitted
    // into what remains.
    const double text = std::min(cell.width(), advanceOf(refFont(), ref));
    out.text = QRectF(rtl ? cell.right() - text : cell.left(), cell.top(), text, cell.height());
    if (chip.isEmpty())
        return out;
    const double room = cell.width() - text - kRefGap;
    const double whole = chipWidth(chip);
    const double iconOnly = 2 * kChipPadding + kChipIcon;
    const double width = room >= whole ? whole : room >= iconOnly ? iconOnly : 0;
    if (width <= 0)
        return out;
    // The width is either the whole chip, the icon alone or zero, so reaching the whole width is
    // the same as having room for the label.
    out.labelShown = width >= whole;
    // The chip follows the number in reading direction: to its right on a left-to-right page, to
    // its left on a right-to-left one.
    const double x = rtl ? out.text.left() - kRefGap - width : out.text.right() + kRefGap;
    out.chip = QRectF(x, cell.center().y() - chipHeight() / 2, width, chipHeight());
    return out;
}

namespace {

// The functions set here hold the container by reference, so it must outlive the column. They read
// the translator at each call, which lets the chip's wording follow the current language without
// rebuilding the column.
Column refColumn(platform::ProviderContainer &container)
{
    const auto column = textColumn;
    auto ref = column(QStringLiteral("ref"), QStringLiteral("#"), [](const api::Order &order) {
        return orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef);
    });
    ref.numeric = true;
    ref.align = kit::DashAlign::Start;
    ref.minWidth = 164;
    ref.phoneRole = kit::DashPhoneRole::Title;
    ref.paint = [&container](QPainter &painter, const QRectF &cell, const ListedOrder &row,
                             const kit::DashCellContext &context) {
        const api::Order &order = row.order();
        // The figure is formed the same way here, in paintedWidth and in the hint. A change to one
        // must be made in all three, or the measured width and the chip's pressable area drift
        // from what is drawn.
        const QString ref = kit::dashFigure(
            orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef));
        const QString chip = deliveryChipLabel(container.read(state::tProvider), order);
        const bool rtl = context.rightToLeft;
        const OrderRefCell parts = orderRefCell(cell, ref, chip, rtl);
        // The number stays whole; the chip gives way to it.
        paintText(painter, cell, rtl ? parts.text.right() : parts.text.left(), parts.text.width(),
                  {ref, refFont(), context.colors->text, Qt::LeftToRight}, rtl);
        if (parts.chip.isEmpty())
            return;
        const design::VeltoColors &c = *context.colors;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surfaceMuted);
        // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole
        // border inside the chip's rectangle. Half the height as corner radius gives fully round
        // ends.
        const QRectF box = parts.chip.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.restore();
        const double start
            = rtl ? parts.chip.right() - kChipPadding : parts.chip.left() + kChipPadding;
        const QRectF icon(rtl ? start - kChipIcon : start, parts.chip.center().y() - kChipIcon / 2,
                          kChipIcon, kChipIcon);
        design::paintVeltoIcon(painter, icon,
                               deliveryChipIcon(order.deliveryChannel.value_or(QString())), c.text,
                               c.surfaceMuted, rtl);
        // The room passed is the label's own measured advance, the same value chipWidth counted,
        // so the label fits exactly and is not cut.
        if (parts.labelShown) {
            const double x = rtl ? icon.left() - kChipSpacing : icon.right() + kChipSpacing;
            paintText(painter, parts.chip, x, advanceOf(smallFont(), chip),
                      {chip, smallFont(), c.text, std::nullopt}, rtl);
        }
    };
    // Asks for the number with the whole chip, label included: a number of 70 and a chip of 72
    // want 70 + 6 + 72 = 148. Falling back to the icon is left to orderRefCell once the real cell
    // is known.
    ref.paintedWidth = [&container](const ListedOrder &row) {
        const api::Order &order = row.order();
        const QString chip = deliveryChipLabel(container.read(state::tProvider), order);
        const double number
            = advanceOf(refFont(), kit::dashFigure(orderDisplayRef(
                                       order.displayNumber, order.orderNumber, order.orderRef)));
        return chip.isEmpty() ? number : number + kRefGap + chipWidth(chip);
    };
    // The chip's label is its hold hint, as when only its icon shows.
    ref.hint
        = [&container](const ListedOrder &row, const QRectF &cell, const QPointF &point, bool rtl) {
              const api::Order &order = row.order();
              const QString chip = deliveryChipLabel(container.read(state::tProvider), order);
              const QString ref = kit::dashFigure(
                  orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef));
              // Without a chip the rectangle is null and contains no point, so an order that is
              // not a delivery answers with an empty string, meaning no hint.
              return orderRefCell(cell, ref, chip, rtl).chip.contains(point) ? chip : QString();
          };
    return ref;
}

const QFont &linkFont()
{
    static const QFont font = design::DashType::bodyMedium().font();
    return font;
}

const QFont &bodyFont()
{
    static const QFont font = design::DashType::body().font();
    return font;
}

// The link must not be null, since it is dereferenced without a test. The functions share
// ownership of it and read its fields at each call, so a change to its enabled flag shows at the
// next paint without new columns.
Column customerColumn(platform::ProviderContainer &container,
                      std::shared_ptr<const selling::CustomerLinkControl> link,
                      const state::Translator &t)
{
    const auto column = textColumn;
    auto customer = column(QStringLiteral("customer"), t(QStringLiteral("orders.customer")),
                           [](const api::Order &order) {
                               return order.customerName && !order.customerName->isEmpty()
                                          ? *order.customerName
                                          : state::kMissingText;
                           });
    customer.flex = 2;
    customer.minWidth = 96;
    // A named customer with an id is a link while the user may open customers.
    const auto linked = [link](const api::Order &order) {
        // Both the id and the name must be present and not empty. This one test decides the font,
        // the underline, the press area and the press itself, so they cannot disagree about which
        // rows are links.
        return link->enabled && order.customerId && !order.customerId->isEmpty()
               && order.customerName && !order.customerName->isEmpty();
    };
    // The explicit return type matters: without it the lambda would return a copy of the font at
    // each call. Measuring and painting both go through here, because the link's font may give the
    // same name another width.
    const auto fontOf = [linked](const api::Order &order) -> const QFont & {
        return linked(order) ? linkFont() : bodyFont();
    };
    customer.paint = [linked, fontOf, text = customer.text](QPainter &painter, const QRectF &cell,
                                                            const ListedOrder &row,
                                                            const kit::DashCellContext &context) {
        const api::Order &order = row.order();
        const QString name = text(row);
        const bool rtl = context.rightToLeft;
        // The name reads in its own direction while its start edge follows the page, so an Arabic
        // name on a left-to-right page still begins at the left of the cell.
        const double used = paintText(
            painter, cell, rtl ? cell.right() : cell.left(), cell.width(),
            {name, fontOf(order), context.colors->text, kit::dashTextDirectionOf(name)}, rtl);
        if (!linked(order) || used <= 0)
            return;
        // Underlined as the kit's link buttons are.
        const QFontMetricsF metrics(linkFont());
        const double y = cell.center().y() + metrics.ascent() / 2 + 2;
        const double x = rtl ? cell.right() - used : cell.left();
        painter.save();
        painter.setPen(QPen(design::withAlpha(context.colors->text, 0.3), 1));
        painter.drawLine(QPointF(x, y), QPointF(x + used, y));
        painter.restore();
    };
    customer.paintedWidth = [fontOf, text = customer.text](const ListedOrder &row) {
        return advanceOf(fontOf(row.order()), text(row));
    };
    // The name itself is the press target, over the row's whole height.
    customer.pressArea = [linked, fontOf, text = customer.text](const ListedOrder &row,
                                                                const QRectF &cell, bool rtl) {
        // An empty rectangle means the cell has no press target of its own.
        if (!linked(row.order()))
            return QRectF();
        const double width = std::min(cell.width(), advanceOf(fontOf(row.order()), text(row)));
        // Only as wide as the drawn name, limited to the cell, but 8 taller on both sides: a cell
        // 24 high gives a target 40 high.
        return QRectF(rtl ? cell.right() - width : cell.left(), cell.top() - 8, width,
                      cell.height() + 16);
    };
    // The test is repeated because enabled is read at the moment of the press, and because the id
    // is dereferenced below. The warm call comes before the open call, and either one may be
    // unset.
    customer.onPress = [link, linked](const ListedOrder &row) {
        const api::Order &order = row.order();
        if (!linked(order))
            return;
        if (link->warm)
            link->warm(*order.customerId);
        if (link->open)
            link->open(*order.customerId);
    };
    (void)container;
    return customer;
}

// A pill's size by its label, kept: the few statuses a list shows are measured once.
QSize pillSize(const QString &label)
{
    // Keyed by the translated label, so each language adds its own entries; the table is emptied
    // once it holds more than 256.
    static QHash<QString, QSize> kept;
    if (const auto found = kept.constFind(label); found != kept.constEnd())
        return *found;
    if (kept.size() > 256)
        kept.clear();
    return *kept.insert(label, kit::DashStatusPill::sizeFor(label, false));
}

// The status pill and, for an order whose price was flagged, the offline-price pill after it.
struct StatusPills
{
    QRectF status;
    QRectF flag;
};

constexpr double kPillGap = 4;

// The status pill is placed first and the flag pill gets the rest. In a cell 124 wide with a
// status of 70, the flag has 124 - 70 - 4 = 50, so a pill of 90 is narrowed to 50. When the status
// fills the cell, the flag's rectangle stays empty and it is neither drawn nor hinted.
StatusPills statusPills(const QRectF &cell, const QString &status, const QString &flag, bool rtl)
{
    StatusPills out;
    const QSize first = pillSize(status);
    const double width = std::min(cell.width(), double(first.width()));
    const double top = cell.center().y() - first.height() / 2.0;
    out.status = QRectF(rtl ? cell.right() - width : cell.left(), top, width, first.height());
    if (flag.isEmpty())
        return out;
    const QSize second = pillSize(flag);
    const double room = cell.width() - width - kPillGap;
    if (room <= 0)
        return out;
    const double flagWidth = std::min(room, double(second.width()));
    out.flag
        = QRectF(rtl ? out.status.left() - kPillGap - flagWidth : out.status.right() + kPillGap,
                 top, flagWidth, second.height());
    return out;
}

Column statusColumn(platform::ProviderContainer &container, const state::Translator &t)
{
    const auto column = textColumn;
    auto status
        = column(QStringLiteral("status"), t(QStringLiteral("common.status")),
                 [&container](const api::Order &order) {
                     return orderStatusLabel(container.read(state::tProvider), order.status);
                 });
    status.minWidth = 124;
    // A missing flag counts as not flagged. The empty string stands for "no second pill" in
    // painting, measuring and the hint alike.
    const auto flagOf = [&container](const api::Order &order) {
        return order.priceFlagged.value_or(false)
                   ? container.read(state::tProvider)(QStringLiteral("orders.offlinePrice"))
                   : QString();
    };
    status.paint = [flagOf, text = status.text](QPainter &painter, const QRectF &cell,
                                                const ListedOrder &row,
                                                const kit::DashCellContext &context) {
        const api::Order &order = row.order();
        const QString label = text(row);
        const QString flag = flagOf(order);
        const bool rtl = context.rightToLeft;
        const StatusPills pills = statusPills(cell, label, flag, rtl);
        const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        kit::DashStatusPill::paintFace(painter, pills.status, label, orderStatusTone(order.status),
                                       {}, false, direction, *context.colors);
        if (!pills.flag.isEmpty())
            kit::DashStatusPill::paintFace(painter, pills.flag, flag, design::DashTone::Warning,
                                           QStringLiteral("triangle-alert"), false, direction,
                                           *context.colors);
    };
    status.paintedWidth = [flagOf, text = status.text](const ListedOrder &row) {
        const QString flag = flagOf(row.order());
        const double width = pillSize(text(row)).width();
        return flag.isEmpty() ? width : width + kPillGap + pillSize(flag).width();
    };
    // The offline-price pill tells why the order was held.
    status.hint = [&container, flagOf, text = status.text](
                      const ListedOrder &row, const QRectF &cell, const QPointF &point, bool rtl) {
        const api::Order &order = row.order();
        const QString flag = flagOf(order);
        // The pills are laid out again from the same cell, label and flag as in painting, so only
        // a point on the flag pill as drawn gives the hint.
        if (flag.isEmpty() || !statusPills(cell, text(row), flag, rtl).flag.contains(point))
            return QString();
        return priceFlagHint(container.read(state::tProvider),
                             container.read(state::formatProvider), order);
    };
    return status;
}

} // namespace

// With fewer than two legs the order's own method is the single piece and its amount stays empty.
// That empty amount is how the payment cell tells a plain method from a leg.
std::vector<PaymentPiece> paymentPieces(const state::Translator &t, const state::DashFormat &format,
                                        const api::Order &order)
{
    std::vector<PaymentPiece> pieces;
    if (order.paymentLegs.size() < 2) {
        pieces.push_back({state::textOr(t, QStringLiteral("payments.") + order.paymentMethod,
                                        order.paymentMethod),
                          {}});
        return pieces;
    }
    for (const auto &leg : order.paymentLegs)
        pieces.push_back({state::textOr(t, QStringLiteral("payments.") + leg.method, leg.method),
                          kit::dashFigure(format.fmtMoney(leg.amount))});
    return pieces;
}

namespace {

const QFont &monoFont()
{
    static const QFont font = design::DashType::mono().font();
    return font;
}

constexpr double kLegGap = 4;

// A leg's width without any gap after it; whoever places legs side by side adds the gap between
// them.
double legWidth(const PaymentPiece &leg)
{
    return advanceOf(smallFont(), leg.method) + kLegGap + advanceOf(monoFont(), leg.amount);
}

Column paymentColumn(platform::ProviderContainer &container, const state::Translator &t)
{
    const auto column = textColumn;
    auto payment
        = column(QStringLiteral("payment"), t(QStringLiteral("orders.payment")),
                 [&container](const api::Order &order) {
                     return paymentText(container.read(state::tProvider),
                                        container.read(state::formatProvider), order.paymentMethod,
                                        order.paymentLegs, QStringLiteral(" "));
                 });
    payment.minWidth = 112;
    const auto piecesOf = [&container](const api::Order &order) {
        return paymentPieces(container.read(state::tProvider),
                             container.read(state::formatProvider), order);
    };
    // One method is a line of text; legs are each a method and its amount, in lines as they fit.
    payment.paint = [piecesOf](QPainter &painter, const QRectF &cell, const ListedOrder &row,
                               const kit::DashCellContext &context) {
        const std::vector<PaymentPiece> pieces = piecesOf(row.order());
        const bool rtl = context.rightToLeft;
        const design::VeltoColors &c = *context.colors;
        const double start = rtl ? cell.right() : cell.left();
        if (pieces.size() == 1 && pieces.front().amount.isEmpty()) {
            paintText(painter, cell, start, cell.width(),
                      {pieces.front().method, bodyFont(), c.text, std::nullopt}, rtl);
            return;
        }
        // Starts with one empty line so that back() is valid from the first leg. The lines point
        // into pieces, which must therefore stay unchanged until the drawing is done.
        std::vector<std::vector<const PaymentPiece *>> lines(1);
        double used = 0;
        for (const PaymentPiece &leg : pieces) {
            const double width = legWidth(leg);
            // In a cell 112 wide, legs of 60 and 50 need 60 + 4 + 50 = 114, so the second starts a
            // new line. A leg wider than the cell still goes on an empty line, where paintText
            // cuts it, instead of leaving that line blank.
            if (!lines.back().empty() && used + kLegGap + width > cell.width()) {
                lines.emplace_back();
                used = 0;
            }
            used += (lines.back().empty() ? 0 : kLegGap) + width;
            lines.back().push_back(&leg);
        }
        const double lineHeight = std::ceil(QFontMetricsF(monoFont()).height());
        // The block of lines is centred as a whole: two lines of 16 begin 16 above the cell's
        // centre.
        const double top = cell.center().y() - lineHeight * double(lines.size()) / 2;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QRectF band(cell.left(), top + lineHeight * double(i), cell.width(), lineHeight);
            double x = start;
            for (const PaymentPiece *leg : lines[i]) {
                const double room = rtl ? x - cell.left() : cell.right() - x;
                const double method
                    = paintText(painter, band, x, room,
                                {leg->method, smallFont(), c.textMuted, std::nullopt}, rtl);
                // x moves along the reading direction, to the left on a right-to-left page. The
                // gap is added even when nothing was drawn, which can turn the next room negative;
                // paintText then draws nothing and returns zero.
                x += (rtl ? -1 : 1) * (method + kLegGap);
                const double amountRoom = rtl ? x - cell.left() : cell.right() - x;
                const double amount
                    = paintText(painter, band, x, amountRoom,
                                {leg->amount, monoFont(), c.text, Qt::LeftToRight}, rtl);
                x += (rtl ? -1 : 1) * (amount + kLegGap);
            }
        }
    };
    // The width with every leg on one line, so a column given this much does not wrap: legs of 60
    // and 50 ask for 114. The test for a plain method must match the one in paint, since the two
    // cases use different fonts.
    payment.paintedWidth = [piecesOf](const ListedOrder &row) {
        const std::vector<PaymentPiece> pieces = piecesOf(row.order());
        if (pieces.size() == 1 && pieces.front().amount.isEmpty())
            return advanceOf(bodyFont(), pieces.front().method);
        double width = 0;
        for (const PaymentPiece &leg : pieces)
            width += (width > 0 ? kLegGap : 0) + legWidth(leg);
        return width;
    };
    return payment;
}

} // namespace

// Headings are translated once through t, so they change only when the columns are built again,
// while the cells read the translator and format from the container at each call. The container
// and the customer link must be set before this runs.
std::vector<Column> OrdersPage::buildColumns(const state::Translator &t)
{
    platform::ProviderContainer &container = m_container;
    const auto column = textColumn;
    std::vector<Column> columns;
    columns.push_back(refColumn(container));
    auto date = column(QStringLiteral("date"), t(QStringLiteral("common.date")),
                       [&container](const api::Order &order) {
                           return container.read(state::formatProvider)
                               .fmtDateTime(state::Instant(order.createdAt));
                       });
    // Settings go on before the push, because push_back copies the column and later changes to the
    // local would not reach the list.
    date.numeric = true;
    date.align = kit::DashAlign::Start;
    date.minWidth = 156;
    columns.push_back(date);
    columns.push_back(customerColumn(container, m_customerLink, t));
    auto teller = column(QStringLiteral("teller"), t(QStringLiteral("orders.teller")),
                         [](const api::Order &order) { return order.tellerName; });
    teller.flex = 2;
    teller.minWidth = 96;
    columns.push_back(teller);
    auto waiter = column(
        QStringLiteral("waiter"), t(QStringLiteral("orders.waiter")), [](const api::Order &order) {
            // A waiter that is absent and one that is empty both show the same placeholder as a
            // missing customer name.
            return order.waiterName && !order.waiterName->isEmpty() ? *order.waiterName
                                                                    : state::kMissingText;
        });
    waiter.minWidth = 72;
    columns.push_back(waiter);
    columns.push_back(statusColumn(container, t));
    columns.push_back(paymentColumn(container, t));
    auto tax = column(QStringLiteral("tax"), t(QStringLiteral("orders.tax")),
                      [&container](const api::Order &order) {
                          return container.read(state::formatProvider).fmtMoney(order.taxAmount);
                      });
    tax.numeric = true;
    tax.minWidth = 96;
    columns.push_back(tax);
    auto total
        = column(QStringLiteral("total"), t(QStringLiteral("common.total")),
                 [&container](const api::Order &order) {
                     return container.read(state::formatProvider).fmtMoney(order.totalAmount);
                 });
    total.numeric = true;
    total.minWidth = 116;
    columns.push_back(total);
    // Where the room is short the waiter, the tax, the payment, then the customer give way, so the
    // number, date, teller, status and total stay whole; the teller and customer ask for their
    // longest name on the page, so the columns that give way make room for names that fit.
    int rank = 0;
    // Ranks run in the order listed: waiter 0, tax 1, payment 2, customer 3. Columns are matched
    // by key after all are pushed, so a renamed key must be changed here too or its column
    // silently keeps the default and loses its rank.
    for (const QString &key : {QStringLiteral("waiter"), QStringLiteral("tax"),
                               QStringLiteral("payment"), QStringLiteral("customer")}) {
        for (auto &giving : columns)
            if (giving.key == key)
                giving.giveWay = rank;
        ++rank;
    }
    for (auto &named : columns)
        if (named.key == QStringLiteral("customer") || named.key == QStringLiteral("teller"))
            named.fitContentUpTo = kNameRoom;

    return columns;
}

} // namespace velto::orders
