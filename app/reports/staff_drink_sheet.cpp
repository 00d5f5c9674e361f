/*
 * Draws one order as a side-panel sheet and redraws it as its read moves on. The sheet watches the
 * translator, the formatter and the order's read, then builds one of three surfaces: the order, an
 * error with a retry, or a loading skeleton. The order's body is put together by free functions
 * that each return a parentless widget, which takes its parent when the caller lays it out. Staff
 * money and costs come from the catalog port, and an exception there costs the sheet some figures,
 * not the whole order. Opening and warming both prefer the shell's own order opener where one is
 * set, and fall back to this sheet and its provider.
 */
#include "reports/staff_drink_sheet.h"

#include "reports/data/foundations.h"
#include "reports/data/staff_pool.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"

#include "pages/read_mark.h"
#include "shell/order_sheet_opener.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/menu_text.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace velto::reports {

namespace {

constexpr int kStaffSheetWidth = 448;

// The sheet's words are the reports area's (reports.staffPool.sheet.*), not the orders and tills
// areas' orders.* and tills.*: an area reads only its own keys and the core's.
QString drinkSheetKey(const char *key)
{
    // The key must be plain Latin-1 and carry no leading dot: "cost" becomes
    // "reports.staffPool.sheet.cost".
    return QStringLiteral("reports.staffPool.sheet.") + QLatin1String(key);
}

// Callers fill these by position, so {true, false, true, false} means a small mono row. A field
// added or moved in the middle would change the look of those rows without a compile error.
struct DrinkRowLook
{
    bool small = false;
    bool strong = false;
    bool mono = false;
    bool struck = false;
};

// A label and a value at the end of one row; without `strong` the label is muted.
QWidget *labelledRow(const QString &label, QWidget *value, DrinkRowLook look)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // Small wins over strong for the font, while strong alone decides the muting: a small and
    // strong row gets a small label in the full text colour.
    const design::VeltoTextStyle &style = look.small    ? design::DashType::small()
                                          : look.strong ? design::DashType::bodyStrong()
                                                        : design::DashType::body();
    // The label takes the spare width and wraps, so a long label grows downwards and leaves the
    // value its own width.
    line->addWidget(staffPlain(label, style, !look.strong), 1, Qt::AlignTop);
    line->addWidget(value, 0, Qt::AlignTop | Qt::AlignTrailing);
    return row;
}

// Builds the value label for labelledRow. Mono is tested first, so a small mono value starts at
// the mono style's size and is brought down to the small size further on; only mono values go
// through dashFigure.
QWidget *labelledText(const QString &label, const QString &value, DrinkRowLook look)
{
    const design::VeltoTextStyle &style
        = look.mono     ? (look.strong ? design::DashType::monoStrong() : design::DashType::mono())
          : look.small  ? design::DashType::small()
          : look.strong ? design::DashType::bodyStrong()
                        : design::DashType::body();
    // A struck value is muted as well, because the struck flag is passed as the muting one; its
    // row label is not affected.
    QLabel *shown = staffPlain(look.mono ? kit::dashFigure(value) : value, style, look.struck);
    // Undoes the wrapping staffPlain turns on, so that an amount or a name at the row's end stays
    // on one line.
    shown->setWordWrap(false);
    // Keeps the mono family and weight and borrows only the pixel size of the small style.
    if (look.small && look.mono) {
        QFont font = shown->font();
        font.setPixelSize(design::DashType::small().font().pixelSize());
        shown->setFont(font);
    }
    if (look.struck) {
        // Starts from the label's current font, not the style's, so the size set just above
        // survives the strike-out.
        QFont font = shown->font();
        font.setStrikeOut(true);
        shown->setFont(font);
    }
    shown->setObjectName(QStringLiteral("sds-value"));
    return labelledRow(label, shown, look);
}

QWidget *namedCard(QWidget *inner, const QString &name)
{
    auto *card = new kit::DashCard(inner);
    card->setObjectName(name);
    return card;
}

QVBoxLayout *bareColumn(QWidget *host, int spacing)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Escapes the text itself, so callers pass it raw; text escaped beforehand would show its
// entities, with "&" reading as "&amp;".
QString mutedHtml(const QString &text, const QColor &muted)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(muted.name(), text.toHtmlEscaped());
}

// A label aligns by its text's own direction, which put a Latin name on the left of a
// right-to-left sheet: it keeps to the sheet's start whatever it reads.
void keepToSheetStart(QLabel *label, const state::Translator &t)
{
    // Matches by prefix, so "ar" and "ar-EG" both count. AlignAbsolute is needed because Qt
    // otherwise mirrors left and right in a right-to-left layout, which would turn the right
    // alignment back to the left.
    const bool rightToLeft = t.language().startsWith(QStringLiteral("ar"));
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

// One add-on: "+ name ×2", then its money, with what the pool gave on it.
// The Arabic name where it is non-empty text, else the name as typed.
QString translatedAddonName(const QString &name, const api::NameTranslations &translations,
                            const state::Translator &t)
{
    const QString shown = state::translatedName(name, translations, t.language());
    return shown.isEmpty() ? name : shown;
}

// Builds the whole add-on as one rich-text label so that its muted money flows and wraps with the
// name. The money has three cases: a positive comp shows the normal total and the comp, otherwise
// a positive line total shows alone, otherwise no money is shown.
QLabel *addonLabel(const api::OrderItemAddon &addon, const state::Translator &t,
                   const state::DashFormat &format, const QColor &muted)
{
    // The name is escaped before any markup is added, and the parts appended later are escaped on
    // their own, so the spans stay the label's only markup.
    QString html
        = (QStringLiteral("+ ") + translatedAddonName(addon.addonName, addon.nameTranslations, t))
              .toHtmlEscaped();
    // A quantity of 1 is left unsaid; 2 adds " ×2".
    if (addon.quantity >= 2)
        html += (QStringLiteral(" ×") + format.fmtNumber(double(addon.quantity))).toHtmlEscaped();
    const state::Piastres comp = addon.staffCompMinor.value_or(state::Piastres());
    // In this case the brackets hold the add-on's normal total in place of its line total,
    // followed by the comp as a negative amount: a normal total of 1000 with a comp of 600 reads
    // as 1000 in brackets, then the sentence with -600.
    if (comp.isPositive()) {
        state::TranslateOptions amount;
        amount.args["amount"] = kit::dashFigure(format.fmtMoney(-comp)).toStdString();
        html += mutedHtml(QStringLiteral(" (")
                              + kit::dashFigure(format.fmtMoney(state::addonNormalTotal(addon)))
                              + QStringLiteral(") ") + t(drinkSheetKey("staffCompAddon"), amount),
                          muted);
    } else if (addon.lineTotal.isPositive()) {
        html += mutedHtml(QStringLiteral(" (") + kit::dashFigure(format.fmtMoney(addon.lineTotal))
                              + QStringLiteral(")"),
                          muted);
    }
    auto *label = new QLabel(html);
    // Escaped above: names are what the till typed, never markup.
    label->setTextFormat(Qt::RichText);
    label->setFont(design::DashType::small().font());
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("sds-addon"));
    keepToSheetStart(label, t);
    return label;
}

// The staff money box of a staff line the pool gave something on.
QWidget *drinkStaffBox(const state::StaffDrinkLine &staff, const state::Translator &t,
                       const state::DashFormat &format, const design::VeltoColors &colors)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("staff-line"));
    // A plain QWidget does not paint its palette's Window colour unless this is set; without it
    // the soft background would not appear.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colors.infoSoft);
    box->setPalette(palette);
    QVBoxLayout *rows = bareColumn(box, 4);
    // Replaces the zero margins bareColumn has just set, so the text does not touch the coloured
    // edge.
    rows->setContentsMargins(10, 8, 10, 8);
    const DrinkRowLook look{true, false, true, false};
    rows->addWidget(
        labelledText(t(drinkSheetKey("staffLineNormal")), format.fmtMoney(staff.normal), look));
    // The comp is negated for display, so the three rows read as a sum: normal 500, comp -300,
    // charged 200. The charged figure is taken from the staff line, not worked out here.
    rows->addWidget(
        labelledText(t(drinkSheetKey("staffLineComp")), format.fmtMoney(-staff.comp), look));
    rows->addWidget(labelledText(t(drinkSheetKey("staffLineCharged")),
                                 format.fmtMoney(staff.charged), {true, true, true, false}));
    return box;
}

// Two flags because a line can be known as a staff line while its money is not: with `line` set
// and `priced` unset, `money` holds only its defaults and must not be shown.
struct LineStaff
{
    bool line = false;
    bool priced = false;
    state::StaffDrinkLine money;
};

// No result from staffDrinkLine means an ordinary line and leaves both flags off. An exception is
// taken as a staff line without amounts, so the caller can still mark it.
LineStaff staffOfLine(state::CatalogPort &rules, const api::OrderItemFull &line)
{
    LineStaff staff;
    try {
        if (const auto money = staffDrinkLine(rules, line)) {
            staff.line = true;
            staff.priced = true;
            staff.money = *money;
        }
    } catch (const std::exception &) {
        // A staff line whose amounts add up beyond 64 bits: it shows without its staff money.
        staff.line = true;
    }
    return staff;
}

// Lays the names, quantity, add-ons and notes on the left and the line's total and cost on the
// right, with the staff money box below them across the full width.
QWidget *drinkItemLine(const api::OrderItemFull &line, state::CatalogPort &rules,
                       const state::Translator &t, const state::DashFormat &format,
                       const design::VeltoColors &colors)
{
    const LineStaff staff = staffOfLine(rules, line);
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("sds-line"));
    QVBoxLayout *column = bareColumn(host, 4);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);

    auto *head = new QWidget;
    auto *wrap = new kit::DashWrapLayout(head, 6, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(staffPlain(translatedAddonName(line.itemName, line.nameTranslations, t),
                               design::DashType::bodyStrong()));
    // The "one_size" label is skipped because it tells the reader nothing about the drink; a line
    // without a size label skips this too.
    if (line.sizeLabel && *line.sizeLabel != u"one_size")
        wrap->addWidget(staffPlain(QStringLiteral("(") + state::sizeName(t, *line.sizeLabel)
                                       + QStringLiteral(")"),
                                   design::DashType::body(), true));
    // Tests `line`, not `priced`, so a staff line whose amounts could not be added up keeps its
    // pill.
    if (staff.line) {
        auto *pill = new kit::DashStatusPill(t(drinkSheetKey("staffDrink")), kit::DashTone::Info);
        pill->setIcon(QStringLiteral("cup-soda"));
        pill->setObjectName(QStringLiteral("sds-staff-pill"));
        wrap->addWidget(pill);
    }
    texts->addWidget(head);
    texts->addWidget(
        staffPlain(kit::dashFigure(QStringLiteral("× ") + format.fmtNumber(double(line.quantity))
                                   + QStringLiteral(" · ") + format.fmtMoney(line.unitPrice)),
                   design::DashType::small(), true));
    for (const api::OrderItemAddon &addon : line.addons)
        texts->addWidget(addonLabel(addon, t, format, colors.textMuted));
    if (line.notes && !line.notes->isEmpty()) {
        QLabel *notes = staffPlain(*line.notes, design::DashType::small(), true);
        QFont italic = notes->font();
        italic.setItalic(true);
        notes->setFont(italic);
        keepToSheetStart(notes, t);
        texts->addWidget(notes);
    }
    top->addLayout(texts, 1);

    auto *end = new QVBoxLayout;
    end->setSpacing(2);
    QLabel *total = staffPlain(kit::dashFigure(format.fmtMoney(line.lineTotal)),
                               design::DashType::monoStrong());
    total->setWordWrap(false);
    end->addWidget(total, 0, Qt::AlignTrailing);
    QString cost = t(drinkSheetKey("cost")) + QStringLiteral(": ")
                   + kit::dashFigure(format.fmtMoney(line.lineCost));
    // The cost is still printed when it is marked missing, with the remark after it, so the figure
    // is not read as complete.
    if (line.costMissing)
        cost += QStringLiteral(" · ") + t(drinkSheetKey("costMissing"));
    QLabel *costLabel = staffPlain(cost, design::DashType::small(), true);
    costLabel->setWordWrap(false);
    costLabel->setObjectName(QStringLiteral("sds-line-cost"));
    end->addWidget(costLabel, 0, Qt::AlignTrailing);
    // Holds the two amounts at the top when the text column beside them is taller.
    end->addStretch(1);
    top->addLayout(end);
    column->addLayout(top);
    // A staff line on which the pool gave nothing keeps its pill but gets no box, as the three
    // rows would have no reduction to explain.
    if (staff.priced && staff.money.comp.isPositive())
        column->addWidget(drinkStaffBox(staff.money, t, format, colors));
    return host;
}

QWidget *paymentBox(const api::OrderFull &order, const state::Translator &t,
                    const state::DashFormat &format)
{
    auto *badges = new QWidget;
    badges->setObjectName(QStringLiteral("sds-payment"));
    auto *wrap = new kit::DashWrapLayout(badges, 6, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->setEndAligned(true);
    // With no leg or a single one, the order's own payment method is shown without an amount,
    // since the total says it already. From two legs on, each gets a badge with its share.
    if (order.paymentLegs.size() < 2) {
        wrap->addWidget(
            new kit::DashBadge(paymentMethodLabel(t, order.paymentMethod), kit::DashTone::Neutral));
        return badges;
    }
    for (const api::PaymentLeg &leg : order.paymentLegs)
        wrap->addWidget(new kit::DashBadge(paymentMethodLabel(t, leg.method) + QLatin1Char(' ')
                                               + format.fmtMoney(leg.amount),
                                           kit::DashTone::Neutral));
    return badges;
}

QWidget *orderInfo(const api::OrderFull &order, const state::Translator &t,
                   const state::DashFormat &format)
{
    auto *inner = new QWidget;
    QVBoxLayout *rows = bareColumn(inner, 8);
    rows->addWidget(labelledText(t(QStringLiteral("common.date")),
                                 format.fmtDateTimeFull(state::Instant(order.createdAt)), {}));
    rows->addWidget(labelledText(t(drinkSheetKey("teller")), order.tellerName, {}));
    // The row appears only when the starter differs from the teller: started by "a" and rung up by
    // "a" shows no row, started by "b" does. A starter's name without an id also counts as
    // different.
    if (order.startedByName && order.startedBy != std::optional<QString>(order.tellerId))
        rows->addWidget(labelledText(t(drinkSheetKey("startedBy")), *order.startedByName, {}));
    if (order.waiterName)
        rows->addWidget(labelledText(t(drinkSheetKey("waiter")), *order.waiterName, {}));
    if (order.customerName)
        rows->addWidget(labelledText(t(drinkSheetKey("customer")), *order.customerName, {}));
    rows->addWidget(labelledRow(t(drinkSheetKey("payment")), paymentBox(order, t, format), {}));
    return namedCard(inner, QStringLiteral("sds-info"));
}

QWidget *totalsBox(const api::OrderFull &order, const state::OrderCogs &cogs,
                   const state::Translator &t, const state::DashFormat &format)
{
    const auto money = [&](state::Piastres amount) { return format.fmtMoney(amount); };
    const state::Piastres comp = state::orderStaffComp(order.items);
    const DrinkRowLook mono{false, false, true, false};
    auto *inner = new QWidget;
    QVBoxLayout *rows = bareColumn(inner, 8);
    // The subtotal is treated as already reduced by the comp, so the comp is added back to get the
    // opening figure: a subtotal of 700 with a comp of 300 gives 1000, -300, then 700.
    if (comp.isPositive()) {
        rows->addWidget(labelledText(t(drinkSheetKey("beforeStaffDrinks")),
                                     money(order.subtotal + comp), mono));
        rows->addWidget(labelledText(t(drinkSheetKey("staffDrinksGiven")), money(-comp), mono));
    }
    rows->addWidget(
        labelledText(t(QStringLiteral("common.subtotal")), money(order.subtotal), mono));
    // Discount, tax and delivery fee are left out unless positive. The rows explain the total but
    // do not produce it: the total shown is the order's stored one.
    if (order.discountAmount.isPositive())
        rows->addWidget(
            labelledText(t(drinkSheetKey("discount")), money(-order.discountAmount), mono));
    if (order.taxAmount.isPositive())
        rows->addWidget(labelledText(t(drinkSheetKey("tax")), money(order.taxAmount), mono));
    // Unlike its neighbours this tests for zero, so a negative tip would still be shown.
    if (order.tipAmount && !order.tipAmount->isZero())
        rows->addWidget(labelledText(t(drinkSheetKey("tip")), money(*order.tipAmount), mono));
    if (order.deliveryFee.isPositive())
        rows->addWidget(
            labelledText(t(drinkSheetKey("deliveryFee")), money(order.deliveryFee), mono));
    rows->addWidget(new design::VeltoHairline);
    // On a voided order the total's figure is struck through and muted, while its label stays
    // strong.
    QWidget *total = labelledText(t(QStringLiteral("common.total")), money(order.totalAmount),
                                  {false, true, true, order.status == u"voided"});
    total->setObjectName(QStringLiteral("sds-total"));
    rows->addWidget(total);
    if (!order.items.isEmpty()) {
        rows->addWidget(new design::VeltoHairline(true));
        auto *foot = new QHBoxLayout;
        foot->setSpacing(12);
        // A partial cost is a lower bound, which makes the profit an upper bound: with 1000 of
        // sales and 300 of known cost, the cost reads "≥ 300" and the profit "≤ 700". The two
        // signs must change together.
        QLabel *cost = staffPlain(t(drinkSheetKey("cogs")) + QStringLiteral(": ")
                                      + (cogs.partial ? QStringLiteral("≥ ") : QString())
                                      + kit::dashFigure(money(cogs.cogs)),
                                  design::DashType::small(), true);
        cost->setObjectName(QStringLiteral("sds-cogs"));
        QString profitText = t(drinkSheetKey("grossProfit")) + QStringLiteral(": ")
                             + (cogs.partial ? QStringLiteral("≤ ") : QString())
                             + kit::dashFigure(money(cogs.grossProfit));
        // Without a ratio the brackets are dropped rather than showing a made-up percentage.
        if (cogs.marginRatio)
            profitText += QStringLiteral(" (")
                          + kit::dashFigure(format.fmtPercent(*cogs.marginRatio))
                          + QStringLiteral(")");
        QLabel *profit = staffPlain(profitText, design::DashType::small(), true);
        profit->setObjectName(QStringLiteral("sds-profit"));
        profit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        foot->addWidget(cost, 1);
        foot->addWidget(profit, 1);
        rows->addLayout(foot);
    }
    return namedCard(inner, QStringLiteral("sds-totals"));
}

QWidget *drinkSheetBody(const api::OrderFull &order, state::CatalogPort &rules,
                        const state::Translator &t, const state::DashFormat &format,
                        const design::VeltoColors &colors)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("sds-body"));
    // This has to stay a vertical box layout: apply casts the body's layout to one and puts the
    // read mark at its top.
    QVBoxLayout *column = bareColumn(body, 16);
    // The card needs a reason as well as the status; a voided order without one is still marked by
    // the header pill and the struck total.
    if (order.status == u"voided" && order.voidReason) {
        auto *inner = new QWidget;
        QVBoxLayout *rows = bareColumn(inner, 4);
        rows->addWidget(staffPlain(t(QStringLiteral("reports.orderStatus.voided")),
                                   design::DashType::bodyStrong()));
        rows->addWidget(
            staffPlain(state::textOr(t, QStringLiteral("orders.voidReasons.") + *order.voidReason,
                                     *order.voidReason),
                       design::DashType::small(), true));
        column->addWidget(namedCard(inner, QStringLiteral("sds-void")));
    }
    column->addWidget(orderInfo(order, t, format));
    if (!order.items.isEmpty()) {
        auto *inner = new QWidget;
        QVBoxLayout *lines = bareColumn(inner, 12);
        lines->addWidget(
            staffPlain(t(QStringLiteral("menu.items")), design::DashType::bodyStrong()));
        for (qsizetype i = 0; i < order.items.size(); ++i) {
            lines->addWidget(drinkItemLine(order.items[i], rules, t, format, colors));
            // Rules go between lines and not after the last: three items get two.
            if (i + 1 < order.items.size())
                lines->addWidget(new design::VeltoHairline(true));
        }
        column->addWidget(namedCard(inner, QStringLiteral("sds-items")));
    }
    state::OrderCogs cogs;
    // Caught here so that a failure in the cost sums does not keep the order's other cards from
    // being shown.
    try {
        cogs = state::orderCogs(rules, order);
    } catch (const std::exception &) {
        cogs.partial = true;
    }
    column->addWidget(totalsBox(order, cogs, t, format));
    column->addStretch(1);
    return body;
}

} // namespace

// Wraps by default; callers that need one line, such as amounts, turn wrapping off on the label
// they get back.
QLabel *staffPlain(const QString &text, const design::VeltoTextStyle &style, bool muted)
{
    auto *label = new QLabel(text);
    // Notes, names and items are what the till and the service typed, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    label->setWordWrap(true);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoColors::of(label).textMuted);
        label->setPalette(palette);
    }
    return label;
}

StaffDrinkOrderSheet::StaffDrinkOrderSheet(platform::ProviderContainer &container, QString orderId,
                                           kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orderId(std::move(orderId))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("staff-drink-order-sheet"));
    // The layout must exist before the first apply, which adds the surface to it. That first call
    // also registers the watches through which the watcher calls apply again.
    bareColumn(this, 0);
    apply();
}

// The surface is deleted and replaced whenever apply redraws, so callers should ask again rather
// than keep the pointer.
kit::DashSurface *StaffDrinkOrderSheet::surface() const
{
    return m_surface;
}

void StaffDrinkOrderSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto read = m_watcher.watch(staffDrinkOrderProvider(m_orderId));
    // An order read again in vain stays under its mark, where the failure took it away.
    const api::OrderFull *order = read.value();
    const bool failed = !order && finFailed(read);
    // A read that failed, loads or holds an order; an order shown stays while it is read again.
    const QString shape = t.language() + u'|' + QString::number(quintptr(order), 16) + u'|'
                          + QString::number(failed) + QString::number(!order && read.isLoading());
    // The key joins language, the order's address and two flags, so "en|0|01" is a first read
    // still loading. A read that changes none of these leaves the surface alone, which keeps the
    // panel from being rebuilt under the reader. The loading flag counts only without an order, so
    // a refresh of a shown order does not redraw by itself.
    if (shape == m_shape && m_surface)
        return;
    m_shape = shape;
    // Deleting the old surface also takes it out of the layout, so the new one does not land below
    // it. On the first run there is nothing to delete.
    delete m_surface;

    kit::DashSurfaceSpec spec;
    if (order) {
        spec.title
            = state::orderDisplayRef(order->displayNumber, order->orderNumber, order->orderRef);
        spec.subtitle = format.fmtDateTimeFull(state::Instant(order->createdAt));
        // The raw status is handed over as the fallback text, and Success as the fallback tone.
        auto *pill = new kit::DashStatusPill(
            state::textOr(t, QStringLiteral("reports.orderStatus.") + order->status, order->status),
            kit::DashStatusPill::toneFor(order->status, kit::DashTone::Success));
        pill->setObjectName(QStringLiteral("sds-status"));
        spec.headerTrailing = pill;
        // The port is used only while the body is being built; none of the builders keeps the
        // reference.
        QWidget *body = drinkSheetBody(*order, *m_container.read(state::catalogPortProvider), t,
                                       format, design::VeltoColors::of(this));
        // The lambda owns a copy of the id and does not capture the sheet.
        const QString id = m_orderId;
        static_cast<QVBoxLayout *>(body->layout())
            ->insertWidget(0, new pages::ReadMarkLine(m_container, [id] {
                               return std::vector<pages::ShownRead>{staffDrinkOrderProvider(id)};
                           }));
        spec.body = body;
    } else if (failed) {
        spec.title = t(drinkSheetKey("order"));
        // The retry captures the container and the id instead of the sheet. Invalidating the
        // provider starts the read again, and the watch on it brings the outcome back to apply.
        platform::ProviderContainer *container = &m_container;
        const QString id = m_orderId;
        auto *error = new kit::DashErrorState(
            state::requestErrorText(read.error(), t),
            [container, id] { container->invalidate(staffDrinkOrderProvider(id)); },
            read.isLoading(), false, nullptr, {}, t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("sds-error"));
        spec.body = error;
    } else {
        spec.title = t(drinkSheetKey("order"));
        spec.subtitle = t(QStringLiteral("common.loading"));
        auto *loading = new QWidget;
        loading->setObjectName(QStringLiteral("sds-loading"));
        QVBoxLayout *blocks = bareColumn(loading, 12);
        for (int i = 0; i < 4; ++i)
            blocks->addWidget(kit::dashSkeleton(std::nullopt, 80, 8));
        spec.body = loading;
    }
    m_surface = new kit::DashSurface(std::move(spec), m_route);
    m_surface->setObjectName(QStringLiteral("sds-surface"));
    layout()->addWidget(m_surface);
}

void showStaffDrinkOrderSheet(QWidget *context, const QString &orderId,
                              std::function<void()> closed)
{
    if (!context)
        return;
    platform::ProviderContainer &container = platform::widgets::containerOf(context);
    // Both the opener and its `open` function may be unset, so each is tested before the call.
    // When it is used, `closed` is handed over with it and this function adds no handler of its
    // own.
    if (const auto opener = container.read(shell::orderSheetOpenerProvider);
        opener && opener->open) {
        opener->open(context, orderId, {}, std::move(closed));
        return;
    }
    // Capturing the container by reference is sound after this function returns only because the
    // reference names the container found from the context, not a local object.
    kit::DashOverlayRoute *route = kit::showDashSidePanel(
        context,
        [&container, orderId](kit::DashOverlayRoute *panel) {
            return new StaffDrinkOrderSheet(container, orderId, panel);
        },
        kStaffSheetWidth);
    // Skipped when no panel was opened or no callback was given; calling an empty std::function
    // would throw.
    if (route && closed)
        route->onFinished([closed](const std::optional<QVariant> &) { closed(); });
}

void warmStaffDrinkOrder(QWidget *context, const QString &orderId)
{
    if (!context)
        return;
    platform::ProviderContainer &container = platform::widgets::containerOf(context);
    // Tests `warm` on its own, apart from `open`: an opener that has no `warm` falls through to
    // the prefetch below.
    if (const auto opener = container.read(shell::orderSheetOpenerProvider);
        opener && opener->warm) {
        opener->warm(context, orderId);
        return;
    }
    // Warms the same provider, with the same id, that the sheet watches, so a sheet opened
    // afterwards can use the read already begun.
    state::DashPrefetcher(container).warm(staffDrinkOrderProvider(orderId));
}

} // namespace velto::reports
