/*
 * Turns a list of exported orders into spreadsheet sheets, and supplies the presets, merged
 * filters, file name and caption that go with them. buildExportSheets is the way in: for each
 * grain asked for, a helper flattens the orders into rows, describes the columns with col() and
 * wraps both with sheet(). Orders and payments are split into kept and voided sheets, while line
 * items and deductions come from all the orders given, whatever their status. Column lambdas hold
 * references to the translator and line rows point into the order list, so both must outlive any
 * use of those columns and rows.
 */
#include "orders/data/workbook.h"

#include "orders/data/lines.h"

#include "state/format/time_zones.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace velto::orders {

namespace {

using state::ExcelColumn;
using state::ExcelColumnType;
using state::ExportValue;

const QString kPlaceholder = state::kMissingText;
const QString kMapsBase = QStringLiteral("https://www.google.com");

// Points into the caller's order list instead of copying, so a row is valid only while that list
// lives unchanged. The three texts are worked out beforehand because they depend on the export
// language, which the columns do not know.
struct LineItemRow
{
    const api::OrderExport *order;
    const api::OrderItemFull *line;
    QString name;
    QString addons;
    QString optionals;
};

// Holds copies, unlike LineItemRow, so it does not depend on the order list.
struct PaymentRow
{
    QString orderRef;
    state::Instant createdAt;
    std::optional<state::Piastres> orderTotal; // on the order's first payment row only
    QString method;
    state::Piastres amount;
    std::optional<QString> reference;
    QString status; // the order's
};

// Repeats the order's reference and date and the item name on each deduction, so a row can be read
// or filtered by itself.
struct DeductionRow
{
    QString orderRef;
    state::Instant createdAt;
    QString itemName;
    Deduction deduction;
};

// The sum for one ingredient in one unit; occurrences counts the deduction rows that went into
// quantity.
struct DeductionTotal
{
    QString ingredient;
    QString unit;
    double quantity = 0;
    qint64 occurrences = 0;
};

// Treats an absent text and an empty one alike, so neither leaves a blank cell. state::textOr is a
// different function that takes a translator, hence the qualified calls elsewhere.
QString textOr(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : kPlaceholder;
}

// Writes a double with the fewest digits that read back to the same value, with a point as the
// decimal mark in any locale. A whole number gets a decimal part: 30 becomes "30.0", 31.25 stays
// as it is, and 0.00001 comes out as "1e-05" and is left alone because of its exponent.
QString shortest(double value)
{
    // The shortest form of a double takes at most 24 characters, so 64 leaves ample room.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The heading is translated here and now, so it keeps the language t had when the column was
// built. Callers must spell out T, as in col<O>, because it cannot be deduced from a lambda. sum
// stays false unless a column is meant to be added up.
template<typename T>
ExcelColumn<T> col(const state::Translator &t, const char *key,
                   std::function<ExportValue(const T &)> value, ExcelColumnType type, double width,
                   bool sum = false)
{
    return ExcelColumn<T>{t(QString::fromLatin1(key)), std::move(value), type, width, sum};
}

// Looks the name up under ordersExport.sheets, so the key "orders" needs the entry
// ordersExport.sheets.orders, and uses it for the first two fields of the sheet data. Totals are
// switched on for each sheet; the sum flag of a column says whether it takes part.
template<typename T>
state::ExcelSheet sheet(const state::Translator &t, const char *key, QList<ExcelColumn<T>> columns,
                        QList<T> rows)
{
    const QString name = t(QStringLiteral("ordersExport.sheets.") + QString::fromLatin1(key));
    state::ExcelSheetData<T> data{name, name};
    data.columns = std::move(columns);
    data.rows = std::move(rows);
    data.totals = true;
    return state::ExcelSheet(std::move(data));
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep
// references to its entries.
const std::vector<ExportPreset> &exportPresets()
{
    // The values are positional and must follow the field order of ExportPreset. The last two are
    // the status and the payment methods; nullopt there means the preset leaves that filter as the
    // user set it. Several payment methods share one text, separated by a comma.
    static const std::vector<ExportPreset> presets = {
        {QStringLiteral("accountant_daily"),
         QStringLiteral("accountantDaily"),
         QStringLiteral("receipt"),
         {ExportGrain::Order},
         QStringLiteral("completed"),
         std::nullopt},
        {QStringLiteral("talabat_reconcile"),
         QStringLiteral("talabatReconcile"),
         QStringLiteral("bike"),
         {ExportGrain::Order},
         std::nullopt,
         QStringLiteral("talabat_online,talabat_cash")},
        {QStringLiteral("till_handoff"),
         QStringLiteral("tillHandoff"),
         QStringLiteral("clipboard-check"),
         {ExportGrain::Order, ExportGrain::Payment},
         std::nullopt,
         std::nullopt},
        {QStringLiteral("ingredient_consumption"),
         QStringLiteral("ingredientConsumption"),
         QStringLiteral("leaf"),
         {ExportGrain::Deduction},
         QStringLiteral("completed"),
         std::nullopt},
        {QStringLiteral("custom"),
         QStringLiteral("custom"),
         QStringLiteral("sliders-horizontal"),
         {ExportGrain::Order},
         std::nullopt,
         std::nullopt},
    };
    return presets;
}

// A preset's value wins over the user's. With status voided chosen, a preset that asks for
// completed gives completed, and one without a status leaves voided. Everything else is copied
// from filters.
OrdersExportFilters mergedFilters(const OrdersExportFilters &filters, const ExportPreset &preset)
{
    OrdersExportFilters merged = filters;
    if (preset.status)
        merged.status = preset.status;
    if (preset.paymentMethod)
        merged.paymentMethod = preset.paymentMethod;
    return merged;
}

// Lower-casing must come first, since the pattern treats capitals as separators. "Main St. 2"
// becomes "main st. 2" and then "main-st-2", the full stop and space together making one hyphen.
// Letters outside a to z are separators too, so a text with none of the kept characters gives an
// empty slug.
QString slugify(const QString &text)
{
    static const QRegularExpression runs(QStringLiteral("[^a-z0-9]+"));
    QString slug = text.toLower().replace(runs, QStringLiteral("-"));
    // A text that starts or ends with other characters has a hyphen left there; both loops also
    // stop on an empty slug.
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug;
}

// The default covers an empty name only; a name that slugify reduces to nothing stays empty.
QString branchSlug(const QString &branchName)
{
    return branchName.isEmpty() ? QStringLiteral("branch") : slugify(branchName);
}

// The preset id is slugified here but the branch slug is used as given, so pass it through
// branchSlug first. The first ten characters of an ISO time are its date, taken as written with no
// change of time zone. All four arguments are strings, so a swapped pair still compiles. No file
// extension is added.
QString exportFilename(const QString &slug, const QString &from, const QString &presetId,
                       const QString &to)
{
    return slugify(presetId) + QLatin1Char('-') + slug + QLatin1Char('-') + from.left(10)
           + QStringLiteral("_to_") + to.left(10);
}

// Builds a caption of two to four parts: the branch and the period are there in each case, the
// payment method and the status only when the filters set them.
QString exportMeta(const QString &branchName, const OrdersExportFilters &filters,
                   const state::DashFormat &format, const state::Translator &t)
{
    QStringList parts{t(QStringLiteral("orders.branch")) + QStringLiteral(": ") + branchName,
                      format.fmtDate(state::readDateText(filters.from)) + QStringLiteral(" → ")
                          + format.fmtDate(state::readDateText(filters.to))};
    if (filters.paymentMethod)
        parts.append(state::textOr(t, QStringLiteral("payments.") + *filters.paymentMethod,
                                   *filters.paymentMethod));
    if (filters.status)
        parts.append(
            state::textOr(t, QStringLiteral("orderStatus.") + *filters.status, *filters.status));
    return parts.join(QStringLiteral(" · "));
}

namespace {

// Used by the order, line, payment and deduction rows alike, so an order can be matched across
// sheets by its reference.
QString exportRef(const api::Order &order)
{
    return orderPlainRef(order.orderNumber, order.orderRef);
}

// Shared by the order and line sheets, so an order's payment reads the same on both.
QString exportPay(const state::Translator &t, const state::DashFormat &format,
                  const api::Order &order)
{
    return paymentText(t, format, order.paymentMethod, order.paymentLegs, QStringLiteral(" + "));
}

// Joins prefix and code into the translation key, so the prefix must end in a dot: "orderStatus."
// and "voided" give orderStatus.voided. The bare code is passed along as well.
QString exportTranslated(const state::Translator &t, const QString &prefix, const QString &code)
{
    return state::textOr(t, prefix + code, code);
}

// One row an order.
state::ExcelSheet orderExportSheet(const state::DashFormat &format,
                                   const QList<api::OrderExport> &orders,
                                   const state::Translator &t, const char *key)
{
    using T = ExcelColumnType;
    using O = api::OrderExport;
    // Lambdas that translate keep a reference to t, while format is copied into them. The money
    // columns are summed, and an absent tip counts as 0 so that it adds nothing.
    QList<ExcelColumn<O>> columns{
        col<O>(
            t, "orders.orderRef", [](const O &o) { return ExportValue(exportRef(o)); }, T::Text,
            16),
        col<O>(
            t, "orders.date", [](const O &o) { return ExportValue(state::Instant(o.createdAt)); },
            T::DateTime, 20),
        col<O>(
            t, "orders.teller", [](const O &o) { return ExportValue(o.tellerName); }, T::Text, 18),
        col<O>(
            t, "orders.waiter", [](const O &o) { return ExportValue(textOr(o.waiterName)); },
            T::Text, 18),
        col<O>(
            t, "orders.customer", [](const O &o) { return ExportValue(textOr(o.customerName)); },
            T::Text, 18),
        col<O>(
            t, "orders.paymentMethod",
            [&t, format](const O &o) { return ExportValue(exportPay(t, format, o)); }, T::Text, 18),
        col<O>(
            t, "orders.exportStaffComp",
            [](const O &o) { return ExportValue(orderStaffComp(o.items).value()); }, T::Money, 20,
            true),
        col<O>(
            t, "common.subtotal", [](const O &o) { return ExportValue(o.subtotal.value()); },
            T::Money, 15, true),
        col<O>(
            t, "orders.discount", [](const O &o) { return ExportValue(o.discountAmount.value()); },
            T::Money, 15, true),
        col<O>(
            t, "orders.tax", [](const O &o) { return ExportValue(o.taxAmount.value()); }, T::Money,
            15, true),
        col<O>(
            t, "orders.tip",
            [](const O &o) { return ExportValue(o.tipAmount.value_or(api::Piastres()).value()); },
            T::Money, 15, true),
        col<O>(
            t, "orders.deliveryFee", [](const O &o) { return ExportValue(o.deliveryFee.value()); },
            T::Money, 15, true),
        col<O>(
            t, "common.total", [](const O &o) { return ExportValue(o.totalAmount.value()); },
            T::Money, 15, true),
        col<O>(
            t, "orders.type",
            [&t](const O &o) {
                // Exactly "delivery" gets the delivery label; any other type gets the dine-in one.
                return ExportValue(o.orderType == QStringLiteral("delivery")
                                       ? t(QStringLiteral("channels.delivery"))
                                       : t(QStringLiteral("channels.dine_in")));
            },
            T::Text, 14),
        col<O>(
            t, "orders.location",
            [](const O &o) {
                // A map link needs both coordinates. The test is for presence, not value, so a
                // coordinate of 0 still counts. Latitude 30 and longitude 31.25 end the link in
                // "query=30.0,31.25".
                if (!o.deliveryLat || !o.deliveryLng)
                    return ExportValue(kPlaceholder);
                return ExportValue(kMapsBase + QStringLiteral("/maps/search/?api=1&query=")
                                   + shortest(*o.deliveryLat) + QLatin1Char(',')
                                   + shortest(*o.deliveryLng));
            },
            T::Text, 34),
        col<O>(
            t, "common.status",
            [&t](const O &o) {
                return ExportValue(exportTranslated(t, QStringLiteral("orderStatus."), o.status));
            },
            T::Text, 15),
        col<O>(
            t, "orders.voidReason",
            [&t](const O &o) {
                // Only an order with a void reason gets a translated text; the others show the
                // placeholder.
                return ExportValue(o.voidReason ? exportTranslated(
                                       t, QStringLiteral("orders.voidReasons."), *o.voidReason)
                                                : kPlaceholder);
            },
            T::Text, 20),
    };
    // Kept and voided orders both come through here with a different key, so their sheets have the
    // same columns.
    return sheet<O>(t, key, std::move(columns), orders);
}

// The orders kept, then the voided ones on a sheet of their own with their own total, so the
// orders' total is the takings, as the payments' is. (The voided ones are totalled on a sheet of
// their own rather than on a second totals row, which the workbook writer has not.)
void appendOrderSheets(QList<state::ExcelSheet> &sheets, const state::DashFormat &format,
                       const QList<api::OrderExport> &orders, const state::Translator &t)
{
    // Only the exact status "voided" moves an order to the second list, and both lists keep the
    // incoming order. Both sheets are added even when one has no rows, so the number of sheets
    // does not depend on the data.
    QList<api::OrderExport> kept;
    QList<api::OrderExport> voided;
    for (const auto &order : orders)
        (order.status == QLatin1String("voided") ? voided : kept).append(order);
    sheets.append(orderExportSheet(format, kept, t, "orders"));
    sheets.append(orderExportSheet(format, voided, t, "voidedOrders"));
}

// One row a line, with its add-ons and optionals in the language asked.
state::ExcelSheet lineItemExportSheet(const std::shared_ptr<state::CatalogPort> &rules,
                                      const state::DashFormat &format, const QString &language,
                                      const QList<api::OrderExport> &orders,
                                      const state::Translator &t)
{
    using T = ExcelColumnType;
    using L = LineItemRow;
    // orders is const, so the loops below walk the caller's own elements without making a copy,
    // and the addresses stored in the rows stay good after the loops end.
    QList<L> rows;
    for (const auto &order : orders) {
        for (const auto &line : order.items) {
            QStringList addons;
            for (const auto &addon : line.addons) {
                QString text = QStringLiteral("+ ")
                               + translatedName(addon.addonName, addon.nameTranslations, language);
                // The count is shown from two upwards: two shots read "+ Shot ×2", a single one
                // just "+ Shot".
                if (addon.quantity >= 2)
                    text += QStringLiteral(" ×") + QString::number(addon.quantity);
                addons.append(text);
            }
            QStringList optionals;
            for (const auto &optional : line.optionals)
                optionals.append(
                    translatedName(optional.fieldName, optional.nameTranslations, language));
            // The addresses of the order and the line go into the row, next to texts already
            // resolved for the language.
            rows.append(
                L{&order, &line, translatedName(line.itemName, line.nameTranslations, language),
                  addons.isEmpty() ? kPlaceholder : addons.join(QStringLiteral(", ")),
                  optionals.isEmpty() ? kPlaceholder : optionals.join(QStringLiteral(", "))});
        }
    }
    // Quantity, line total, staff amounts and cost are summed; the unit price is not, since adding
    // prices of different items has no meaning.
    QList<ExcelColumn<L>> columns{
        col<L>(
            t, "orders.orderRef", [](const L &r) { return ExportValue(exportRef(*r.order)); },
            T::Text, 16),
        col<L>(
            t, "orders.date",
            [](const L &r) { return ExportValue(state::Instant(r.order->createdAt)); }, T::DateTime,
            20),
        col<L>(
            t, "orders.paymentMethod",
            [&t, format](const L &r) { return ExportValue(exportPay(t, format, *r.order)); },
            T::Text, 18),
        col<L>(
            t, "orders.waiter", [](const L &r) { return ExportValue(textOr(r.order->waiterName)); },
            T::Text, 18),
        col<L>(
            t, "menu.item", [](const L &r) { return ExportValue(r.name); }, T::Text, 22),
        col<L>(
            t, "menu.size", [](const L &r) { return ExportValue(textOr(r.line->sizeLabel)); },
            T::Text, 12),
        col<L>(
            t, "common.qty", [](const L &r) { return ExportValue(double(r.line->quantity)); },
            T::Number, 10, true),
        col<L>(
            t, "common.price", [](const L &r) { return ExportValue(r.line->unitPrice.value()); },
            T::Money, 15),
        col<L>(
            t, "common.total", [](const L &r) { return ExportValue(r.line->lineTotal.value()); },
            T::Money, 15, true),
        col<L>(
            t, "orders.exportStaffComp",
            [](const L &r) {
                // A missing staff amount and a negative one both count as 0, so neither can lower
                // the column's total.
                return ExportValue(
                    std::max(state::Piastres(), r.line->staffCompMinor.value_or(state::Piastres()))
                        .value());
            },
            T::Money, 20, true),
        col<L>(
            t, "orders.exportStaffCharged",
            [rules](const L &r) {
                // The lambda holds its own share of rules, which keeps the port alive with the
                // column; rules must not be null, as it is dereferenced here. A line without a
                // staff result leaves the cell empty, so it is not mistaken for a staff drink
                // charged at 0.
                const auto staff = staffDrinkLine(*rules, *r.line);
                return staff ? ExportValue(staff->charged.value()) : ExportValue();
            },
            T::Money, 24, true),
        col<L>(
            t, "orders.cogs",
            [](const L &r) {
                // An unknown cost leaves the cell empty, which keeps it apart from a cost of 0.
                return r.line->lineCost ? ExportValue(r.line->lineCost->value()) : ExportValue();
            },
            T::Money, 15, true),
        col<L>(
            t, "menu.addons", [](const L &r) { return ExportValue(r.addons); }, T::Text, 25),
        col<L>(
            t, "menu.optionals", [](const L &r) { return ExportValue(r.optionals); }, T::Text, 25),
        col<L>(
            t, "common.notes", [](const L &r) { return ExportValue(textOr(r.line->notes)); },
            T::Text, 20),
    };
    return sheet<L>(t, "lineItems", std::move(columns), rows);
}

// Called once for each payment sheet, so the kept and voided sheets cannot drift apart in their
// columns.
QList<ExcelColumn<PaymentRow>> paymentExportColumns(const state::Translator &t)
{
    using T = ExcelColumnType;
    using P = PaymentRow;
    return {
        col<P>(
            t, "orders.orderRef", [](const P &r) { return ExportValue(r.orderRef); }, T::Text, 16),
        col<P>(
            t, "orders.date", [](const P &r) { return ExportValue(r.createdAt); }, T::DateTime, 20),
        col<P>(
            t, "common.total",
            [](const P &r) {
                // Empty on the second and later payments of an order, where the row carries no
                // order total.
                return r.orderTotal ? ExportValue(r.orderTotal->value()) : ExportValue();
            },
            T::Money, 15, true),
        col<P>(
            t, "orders.paymentMethod",
            [&t](const P &r) {
                return ExportValue(exportTranslated(t, QStringLiteral("payments."), r.method));
            },
            T::Text, 18),
        col<P>(
            t, "common.amount", [](const P &r) { return ExportValue(r.amount.value()); }, T::Money,
            15, true),
        col<P>(
            t, "orders.reference", [](const P &r) { return ExportValue(textOr(r.reference)); },
            T::Text, 18),
        col<P>(
            t, "common.status",
            [&t](const P &r) {
                return ExportValue(exportTranslated(t, QStringLiteral("orderStatus."), r.status));
            },
            T::Text, 15),
    };
}

// One row a payment, with its order's status. The payments of voided orders were never kept by
// the till: their own sheet lists them with their own total, so the payments' total is what the
// till took.
void appendPaymentSheets(QList<state::ExcelSheet> &sheets, const QList<api::OrderExport> &orders,
                         const state::Translator &t)
{
    QList<PaymentRow> kept;
    QList<PaymentRow> voided;
    for (const auto &order : orders) {
        // Chosen once per order, so all payments of one order land on the same sheet.
        QList<PaymentRow> &rows = order.status == QLatin1String("voided") ? voided : kept;
        // An order of 100 paid as 60 and 40 gives the rows (100, 60) and (empty, 40), so both
        // columns add up to 100. An order with no payments gives no row, and its total does not
        // appear on these sheets.
        bool first = true;
        for (const auto &payment : order.payments) {
            // The order total goes on the first payment row only, so the summed column
            // counts each order once.
            rows.append(PaymentRow{exportRef(order), state::Instant(order.createdAt),
                                   first ? std::optional(order.totalAmount) : std::nullopt,
                                   payment.method, payment.amount, payment.reference,
                                   order.status});
            first = false;
        }
    }
    sheets.append(sheet<PaymentRow>(t, "payments", paymentExportColumns(t), kept));
    sheets.append(sheet<PaymentRow>(t, "voidedPayments", paymentExportColumns(t), voided));
}

// The raw deductions, one row a deduction, and their totals by ingredient and unit.
void appendDeductionSheets(QList<state::ExcelSheet> &sheets, const QString &language,
                           const QList<api::OrderExport> &orders, const state::Translator &t)
{
    using T = ExcelColumnType;
    using D = DeductionRow;
    // The rows serve twice, first as the source of the totals and then as the raw sheet. A line
    // whose snapshot gives no deductions adds nothing.
    QList<D> rows;
    for (const auto &order : orders) {
        for (const auto &line : order.items) {
            for (auto &deduction : deductionsOf(line))
                rows.append(D{exportRef(order), state::Instant(order.createdAt),
                              translatedName(line.itemName, line.nameTranslations, language),
                              std::move(deduction)});
        }
    }
    // The totals stand in first-seen order while the map finds them by key. It stores positions,
    // not pointers, because push_back may move the vector's elements.
    std::vector<DeductionTotal> totals;
    std::map<QString, std::size_t> index;
    for (const auto &row : rows) {
        // The unit is part of the key and nothing is converted: 0.25 l and 0.5 l of milk make one
        // total of 0.75 l with two occurrences, while milk in ml gets a total of its own.
        const QString key = row.deduction.ingredientName + QLatin1Char('|') + row.deduction.unit;
        auto found = index.find(key);
        if (found == index.end()) {
            // The size must be read before the push, when it equals the position the new total is
            // about to take.
            index.emplace(key, totals.size());
            totals.push_back(
                {row.deduction.ingredientName, row.deduction.unit, row.deduction.quantity, 1});
        } else {
            totals[found->second].quantity += row.deduction.quantity;
            totals[found->second].occurrences += 1;
        }
    }
    // Largest quantity first, comparing the bare numbers whatever the unit; a stable sort leaves
    // equal quantities in first-seen order. The positions in index no longer hold after this, so
    // do not look totals up through it from here on.
    std::stable_sort(
        totals.begin(), totals.end(),
        [](const DeductionTotal &a, const DeductionTotal &b) { return a.quantity > b.quantity; });
    QList<ExcelColumn<D>> rawColumns{
        col<D>(
            t, "orders.orderRef", [](const D &r) { return ExportValue(r.orderRef); }, T::Text, 16),
        col<D>(
            t, "orders.date", [](const D &r) { return ExportValue(r.createdAt); }, T::DateTime, 20),
        col<D>(
            t, "menu.item", [](const D &r) { return ExportValue(r.itemName); }, T::Text, 22),
        col<D>(
            t, "inventory.ingredient",
            [](const D &r) { return ExportValue(r.deduction.ingredientName); }, T::Text, 22),
        col<D>(
            t, "common.qty", [](const D &r) { return ExportValue(r.deduction.quantity); },
            T::Number, 12, true),
        col<D>(
            t, "inventory.unit",
            [&t](const D &r) {
                return ExportValue(
                    exportTranslated(t, QStringLiteral("inventoryUnits."), r.deduction.unit));
            },
            T::Text, 10),
        col<D>(
            t, "common.source",
            [](const D &r) {
                // Source and category leave an empty cell when absent, not the placeholder text
                // used for other missing texts.
                return r.deduction.source ? ExportValue(*r.deduction.source) : ExportValue();
            },
            T::Text, 15),
        col<D>(
            t, "common.category",
            [](const D &r) {
                return r.deduction.category ? ExportValue(*r.deduction.category) : ExportValue();
            },
            T::Text, 15),
    };
    sheets.append(sheet<D>(t, "deductionsRaw", std::move(rawColumns), rows));
    using A = DeductionTotal;
    // The explicit cast on occurrences matters because qint64 and std::int64_t are distinct types
    // on some platforms, even at the same width.
    QList<ExcelColumn<A>> aggColumns{
        col<A>(
            t, "inventory.ingredient", [](const A &r) { return ExportValue(r.ingredient); },
            T::Text, 25),
        col<A>(
            t, "orders.totalUsage", [](const A &r) { return ExportValue(r.quantity); }, T::Number,
            15, true),
        col<A>(
            t, "inventory.unit",
            [&t](const A &r) {
                return ExportValue(exportTranslated(t, QStringLiteral("inventoryUnits."), r.unit));
            },
            T::Text, 12),
        col<A>(
            t, "orders.occurrences",
            [](const A &r) { return ExportValue(std::int64_t(r.occurrences)); }, T::Integer, 12,
            true),
    };
    // The sorting worked on a std::vector, so the totals are copied into the QList that sheet()
    // takes.
    sheets.append(sheet<A>(t, "deductionsAgg", std::move(aggColumns),
                           QList<A>(totals.begin(), totals.end())));
}

} // namespace

// The order of the tests below fixes the order of the sheets, whatever the set holds: orders, line
// items, payments, deductions. Orders, payments and deductions give two sheets each and line items
// one, so all four grains make seven and an empty set makes none. Keep orders and t alive while
// the result is in use.
QList<state::ExcelSheet>
buildExportSheets(std::shared_ptr<state::CatalogPort> rules, const state::DashFormat &format,
                  const std::set<ExportGrain> &grains, const QString &language,
                  const QList<api::OrderExport> &orders, const state::Translator &t)
{
    QList<state::ExcelSheet> sheets;
    if (grains.count(ExportGrain::Order))
        appendOrderSheets(sheets, format, orders, t);
    if (grains.count(ExportGrain::LineItem))
        sheets.append(lineItemExportSheet(rules, format, language, orders, t));
    if (grains.count(ExportGrain::Payment))
        appendPaymentSheets(sheets, orders, t);
    if (grains.count(ExportGrain::Deduction))
        appendDeductionSheets(sheets, language, orders, t);
    return sheets;
}

// Gives each grain a fixed text id that does not pass through the translator.
QString grainKey(ExportGrain grain)
{
    // There is no default case, so a compiler that checks enum switches can point out a grain
    // added later without a text.
    switch (grain) {
    case ExportGrain::Order:
        return QStringLiteral("order");
    case ExportGrain::LineItem:
        return QStringLiteral("line_item");
    case ExportGrain::Payment:
        return QStringLiteral("payment");
    case ExportGrain::Deduction:
        return QStringLiteral("deduction");
    }
    // Reached only by a value outside the four grains, which gets an empty text.
    return {};
}

} // namespace velto::orders
