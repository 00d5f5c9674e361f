#include "orders/export.h"

#include "orders/lines.h"
#include "orders/sheet.h"

#include "design/tokens/colors.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/press.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/format/time_zones.h"
#include "state/i18n/providers.h"
#include "state/providers/exporter.h"
#include "state/scope/state.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <map>

namespace velto::orders {

namespace {

using state::ExcelColumn;
using state::ExcelColumnType;
using state::ExportValue;

const QString kPlaceholder = state::kMissingText;
const QString kMapsBase = QStringLiteral("https://www.google.com");

struct LineItemRow
{
    const api::OrderExport *order;
    const api::OrderItemFull *line;
    QString name;
    QString addons;
    QString optionals;
};

struct PaymentRow
{
    QString orderRef;
    state::Instant createdAt;
    std::optional<qint64> orderTotal; // on the order's first payment row only
    QString method;
    qint64 amount = 0;
    std::optional<QString> reference;
};

struct DeductionRow
{
    QString orderRef;
    state::Instant createdAt;
    QString itemName;
    Deduction deduction;
};

struct DeductionTotal
{
    QString ingredient;
    QString unit;
    double quantity = 0;
    qint64 occurrences = 0;
};

QString textOr(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : kPlaceholder;
}

QString shortest(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

template<typename T>
ExcelColumn<T> col(const state::Translator &t, const char *key,
                   std::function<ExportValue(const T &)> value, ExcelColumnType type, double width,
                   bool sum = false)
{
    return ExcelColumn<T>{t(QString::fromLatin1(key)), std::move(value), type, width, sum};
}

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

QCoro::Task<> exportTask(QPointer<OrdersExportSheet> self, platform::ProviderContainer *container,
                         OrdersExportFilters merged, std::set<ExportGrain> grains, QString fileName,
                         QString branchName)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const auto api = state::apiWithHeaders(container->read(state::transportProvider));
        api::OrderFilters filters;
        filters.branchId = merged.branchId;
        filters.tillId = merged.tillId;
        filters.tellerName = merged.tellerName;
        filters.waiterName = merged.waiterName;
        filters.paymentMethod = merged.paymentMethod;
        filters.status = merged.status;
        filters.from = state::periodInstant(merged.from);
        filters.to = state::periodInstant(merged.to);
        const api::ExportResponse answer = co_await api->orders().exportOrders(filters);
        if (!self)
            co_return;
        if (answer.data.isEmpty()) {
            kit::DashToast::error(self, t(QStringLiteral("ordersExport.noOrders")));
            self->finish();
            co_return;
        }
        const state::DashFormat format = container->read(state::formatProvider);
        std::optional<api::PublicBrand> brand;
        try {
            brand = co_await platform::readFuture(*container, shell::publicBrandProvider);
        } catch (...) {
            // The workbook goes out without the logo.
        }
        if (!self)
            co_return;
        state::ExcelConfig config;
        config.logoUrl = state::exportLogoUrl(brand);
        config.filePrefix = fileName;
        config.meta = exportMeta(branchName, merged, format, t);
        config.sheets = buildExportSheets(container->read(ordersRulesProvider), format, grains,
                                          t.language(), answer.data, t);
        const bool empty
            = std::all_of(config.sheets.begin(), config.sheets.end(),
                          [](const state::ExcelSheet &sheet) { return sheet.rowCount() == 0; });
        if (empty) {
            kit::DashToast::error(self, t(QStringLiteral("excel.nothingToExport")));
        } else {
            auto toast = kit::DashToast::loading(self, t(QStringLiteral("excel.generating")));
            const auto exporter = container->read(state::exporterProvider);
            const state::ExportOutcome outcome = co_await exporter->exportToExcel(config);
            toast.update(outcome.succeeded() ? kit::DashToastKind::Success
                                             : kit::DashToastKind::Error,
                         outcome.message(t));
        }
        if (!self)
            co_return;
        self->finish();
        if (auto *route = self->route())
            route->pop();
    } catch (...) {
        const auto error = std::current_exception();
        if (self) {
            kit::DashToast::error(self, state::errorMessage(error, t));
            self->finish();
        }
    }
}

} // namespace

const std::vector<ExportPreset> &exportPresets()
{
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

OrdersExportFilters mergedFilters(const OrdersExportFilters &filters, const ExportPreset &preset)
{
    OrdersExportFilters merged = filters;
    if (preset.status)
        merged.status = preset.status;
    if (preset.paymentMethod)
        merged.paymentMethod = preset.paymentMethod;
    return merged;
}

QString slugify(const QString &text)
{
    static const QRegularExpression runs(QStringLiteral("[^a-z0-9]+"));
    QString slug = text.toLower().replace(runs, QStringLiteral("-"));
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug;
}

QString branchSlug(const QString &branchName)
{
    return branchName.isEmpty() ? QStringLiteral("branch") : slugify(branchName);
}

QString exportFilename(const QString &slug, const QString &from, const QString &presetId,
                       const QString &to)
{
    return slugify(presetId) + QLatin1Char('-') + slug + QLatin1Char('-') + from.left(10)
           + QStringLiteral("_to_") + to.left(10);
}

QString exportMeta(const QString &branchName, const OrdersExportFilters &filters,
                   const state::DashFormat &format, const state::Translator &t)
{
    QStringList parts{t(QStringLiteral("orders.branch")) + QStringLiteral(": ") + branchName,
                      format.fmtDate(state::DateValue{filters.from.toStdString()})
                          + QStringLiteral(" → ")
                          + format.fmtDate(state::DateValue{filters.to.toStdString()})};
    if (filters.paymentMethod)
        parts.append(orTranslated(t, QStringLiteral("payments.") + *filters.paymentMethod,
                                  *filters.paymentMethod));
    if (filters.status)
        parts.append(
            orTranslated(t, QStringLiteral("orderStatus.") + *filters.status, *filters.status));
    return parts.join(QStringLiteral(" · "));
}

QList<state::ExcelSheet>
buildExportSheets(std::shared_ptr<OrdersRulesPort> rules, const state::DashFormat &format,
                  const std::set<ExportGrain> &grains, const QString &language,
                  const QList<api::OrderExport> &orders, const state::Translator &t)
{
    using T = ExcelColumnType;
    QList<state::ExcelSheet> sheets;
    const auto ref
        = [](const api::Order &order) { return orderPlainRef(order.orderNumber, order.orderRef); };
    const auto pay = [&t, format](const api::Order &order) {
        return paymentText(t, format, order.paymentMethod, order.paymentLegs,
                           QStringLiteral(" + "));
    };
    const auto translated = [&t](const QString &prefix, const QString &code) {
        return orTranslated(t, prefix + code, code);
    };
    if (grains.count(ExportGrain::Order)) {
        using O = api::OrderExport;
        QList<ExcelColumn<O>> columns{
            col<O>(
                t, "orders.orderRef", [ref](const O &o) { return ExportValue(ref(o)); }, T::Text,
                16),
            col<O>(
                t, "orders.date",
                [](const O &o) { return ExportValue(state::Instant(o.createdAt)); }, T::DateTime,
                20),
            col<O>(
                t, "tills.teller", [](const O &o) { return ExportValue(o.tellerName); }, T::Text,
                18),
            col<O>(
                t, "tills.waiter", [](const O &o) { return ExportValue(textOr(o.waiterName)); },
                T::Text, 18),
            col<O>(
                t, "orders.customer",
                [](const O &o) { return ExportValue(textOr(o.customerName)); }, T::Text, 18),
            col<O>(
                t, "orders.paymentMethod", [pay](const O &o) { return ExportValue(pay(o)); },
                T::Text, 18),
            col<O>(
                t, "orders.exportStaffComp",
                [](const O &o) { return ExportValue(std::int64_t(orderStaffComp(o.items))); },
                T::Money, 20, true),
            col<O>(
                t, "common.subtotal",
                [](const O &o) { return ExportValue(std::int64_t(o.subtotal)); }, T::Money, 15,
                true),
            col<O>(
                t, "orders.discount",
                [](const O &o) { return ExportValue(std::int64_t(o.discountAmount)); }, T::Money,
                15, true),
            col<O>(
                t, "orders.tax", [](const O &o) { return ExportValue(std::int64_t(o.taxAmount)); },
                T::Money, 15, true),
            col<O>(
                t, "orders.tip",
                [](const O &o) { return ExportValue(std::int64_t(o.tipAmount.value_or(0))); },
                T::Money, 15, true),
            col<O>(
                t, "orders.deliveryFee",
                [](const O &o) { return ExportValue(std::int64_t(o.deliveryFee)); }, T::Money, 15,
                true),
            col<O>(
                t, "common.total",
                [](const O &o) { return ExportValue(std::int64_t(o.totalAmount)); }, T::Money, 15,
                true),
            col<O>(
                t, "orders.type",
                [&t](const O &o) {
                    return ExportValue(o.orderType == QStringLiteral("delivery")
                                           ? t(QStringLiteral("orders.delivery"))
                                           : t(QStringLiteral("orders.dineIn")));
                },
                T::Text, 14),
            col<O>(
                t, "orders.location",
                [](const O &o) {
                    if (!o.deliveryLat || !o.deliveryLng)
                        return ExportValue(kPlaceholder);
                    return ExportValue(kMapsBase + QStringLiteral("/maps/search/?api=1&query=")
                                       + shortest(*o.deliveryLat) + QLatin1Char(',')
                                       + shortest(*o.deliveryLng));
                },
                T::Text, 34),
            col<O>(
                t, "common.status",
                [translated](const O &o) {
                    return ExportValue(translated(QStringLiteral("orderStatus."), o.status));
                },
                T::Text, 15),
            col<O>(
                t, "orders.voidReason",
                [translated](const O &o) {
                    return ExportValue(o.voidReason ? translated(
                                           QStringLiteral("orders.voidReasons."), *o.voidReason)
                                                    : kPlaceholder);
                },
                T::Text, 20),
        };
        sheets.append(sheet<O>(t, "orders", std::move(columns), orders));
    }
    if (grains.count(ExportGrain::LineItem)) {
        using L = LineItemRow;
        QList<L> rows;
        for (const auto &order : orders) {
            for (const auto &line : order.items) {
                QStringList addons;
                for (const auto &addon : line.addons) {
                    QString text
                        = QStringLiteral("+ ")
                          + translatedName(addon.addonName, addon.nameTranslations, language);
                    if (addon.quantity >= 2)
                        text += QStringLiteral(" ×") + QString::number(addon.quantity);
                    addons.append(text);
                }
                QStringList optionals;
                for (const auto &optional : line.optionals)
                    optionals.append(
                        translatedName(optional.fieldName, optional.nameTranslations, language));
                rows.append(
                    L{&order, &line, translatedName(line.itemName, line.nameTranslations, language),
                      addons.isEmpty() ? kPlaceholder : addons.join(QStringLiteral(", ")),
                      optionals.isEmpty() ? kPlaceholder : optionals.join(QStringLiteral(", "))});
            }
        }
        QList<ExcelColumn<L>> columns{
            col<L>(
                t, "orders.orderRef", [ref](const L &r) { return ExportValue(ref(*r.order)); },
                T::Text, 16),
            col<L>(
                t, "orders.date",
                [](const L &r) { return ExportValue(state::Instant(r.order->createdAt)); },
                T::DateTime, 20),
            col<L>(
                t, "orders.paymentMethod", [pay](const L &r) { return ExportValue(pay(*r.order)); },
                T::Text, 18),
            col<L>(
                t, "tills.waiter",
                [](const L &r) { return ExportValue(textOr(r.order->waiterName)); }, T::Text, 18),
            col<L>(
                t, "menu.item", [](const L &r) { return ExportValue(r.name); }, T::Text, 22),
            col<L>(
                t, "menu.size", [](const L &r) { return ExportValue(textOr(r.line->sizeLabel)); },
                T::Text, 12),
            col<L>(
                t, "common.qty", [](const L &r) { return ExportValue(double(r.line->quantity)); },
                T::Number, 10, true),
            col<L>(
                t, "common.price",
                [](const L &r) { return ExportValue(std::int64_t(r.line->unitPrice)); }, T::Money,
                15),
            col<L>(
                t, "common.total",
                [](const L &r) { return ExportValue(std::int64_t(r.line->lineTotal)); }, T::Money,
                15, true),
            col<L>(
                t, "orders.exportStaffComp",
                [](const L &r) {
                    return ExportValue(
                        std::int64_t(std::max<qint64>(0, r.line->staffCompMinor.value_or(0))));
                },
                T::Money, 20, true),
            col<L>(
                t, "orders.exportStaffCharged",
                [rules](const L &r) {
                    const auto staff = staffDrinkLine(*rules, *r.line);
                    return staff ? ExportValue(std::int64_t(staff->charged)) : ExportValue();
                },
                T::Money, 24, true),
            col<L>(
                t, "orders.cogs",
                [](const L &r) {
                    return r.line->lineCost ? ExportValue(std::int64_t(*r.line->lineCost))
                                            : ExportValue();
                },
                T::Money, 15, true),
            col<L>(
                t, "menu.addons", [](const L &r) { return ExportValue(r.addons); }, T::Text, 25),
            col<L>(
                t, "menu.optionals", [](const L &r) { return ExportValue(r.optionals); }, T::Text,
                25),
            col<L>(
                t, "common.notes", [](const L &r) { return ExportValue(textOr(r.line->notes)); },
                T::Text, 20),
        };
        sheets.append(sheet<L>(t, "lineItems", std::move(columns), rows));
    }
    if (grains.count(ExportGrain::Payment)) {
        using P = PaymentRow;
        QList<P> rows;
        for (const auto &order : orders) {
            bool first = true;
            for (const auto &payment : order.payments) {
                // The order total goes on the first payment row only, so the summed column
                // counts each order once.
                rows.append(P{ref(order), state::Instant(order.createdAt),
                              first ? std::optional<qint64>(order.totalAmount) : std::nullopt,
                              payment.method, payment.amount, payment.reference});
                first = false;
            }
        }
        QList<ExcelColumn<P>> columns{
            col<P>(
                t, "orders.orderRef", [](const P &r) { return ExportValue(r.orderRef); }, T::Text,
                16),
            col<P>(
                t, "orders.date", [](const P &r) { return ExportValue(r.createdAt); }, T::DateTime,
                20),
            col<P>(
                t, "common.total",
                [](const P &r) {
                    return r.orderTotal ? ExportValue(std::int64_t(*r.orderTotal)) : ExportValue();
                },
                T::Money, 15, true),
            col<P>(
                t, "orders.paymentMethod",
                [translated](const P &r) {
                    return ExportValue(translated(QStringLiteral("payments."), r.method));
                },
                T::Text, 18),
            col<P>(
                t, "common.amount", [](const P &r) { return ExportValue(std::int64_t(r.amount)); },
                T::Money, 15, true),
            col<P>(
                t, "orders.reference", [](const P &r) { return ExportValue(textOr(r.reference)); },
                T::Text, 18),
        };
        sheets.append(sheet<P>(t, "payments", std::move(columns), rows));
    }
    if (grains.count(ExportGrain::Deduction)) {
        using D = DeductionRow;
        QList<D> rows;
        for (const auto &order : orders) {
            for (const auto &line : order.items) {
                for (auto &deduction : deductionsOf(line))
                    rows.append(D{ref(order), state::Instant(order.createdAt),
                                  translatedName(line.itemName, line.nameTranslations, language),
                                  std::move(deduction)});
            }
        }
        std::vector<DeductionTotal> totals;
        std::map<QString, std::size_t> index;
        for (const auto &row : rows) {
            const QString key
                = row.deduction.ingredientName + QLatin1Char('|') + row.deduction.unit;
            auto found = index.find(key);
            if (found == index.end()) {
                index.emplace(key, totals.size());
                totals.push_back(
                    {row.deduction.ingredientName, row.deduction.unit, row.deduction.quantity, 1});
            } else {
                totals[found->second].quantity += row.deduction.quantity;
                totals[found->second].occurrences += 1;
            }
        }
        std::stable_sort(totals.begin(), totals.end(),
                         [](const DeductionTotal &a, const DeductionTotal &b) {
                             return a.quantity > b.quantity;
                         });
        QList<ExcelColumn<D>> rawColumns{
            col<D>(
                t, "orders.orderRef", [](const D &r) { return ExportValue(r.orderRef); }, T::Text,
                16),
            col<D>(
                t, "orders.date", [](const D &r) { return ExportValue(r.createdAt); }, T::DateTime,
                20),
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
                [translated](const D &r) {
                    return ExportValue(
                        translated(QStringLiteral("inventoryUnits."), r.deduction.unit));
                },
                T::Text, 10),
            col<D>(
                t, "common.source",
                [](const D &r) {
                    return r.deduction.source ? ExportValue(*r.deduction.source) : ExportValue();
                },
                T::Text, 15),
            col<D>(
                t, "common.category",
                [](const D &r) {
                    return r.deduction.category ? ExportValue(*r.deduction.category)
                                                : ExportValue();
                },
                T::Text, 15),
        };
        sheets.append(sheet<D>(t, "deductionsRaw", std::move(rawColumns), rows));
        using A = DeductionTotal;
        QList<ExcelColumn<A>> aggColumns{
            col<A>(
                t, "inventory.ingredient", [](const A &r) { return ExportValue(r.ingredient); },
                T::Text, 25),
            col<A>(
                t, "orders.totalUsage", [](const A &r) { return ExportValue(r.quantity); },
                T::Number, 15, true),
            col<A>(
                t, "inventory.unit",
                [translated](const A &r) {
                    return ExportValue(translated(QStringLiteral("inventoryUnits."), r.unit));
                },
                T::Text, 12),
            col<A>(
                t, "orders.occurrences",
                [](const A &r) { return ExportValue(std::int64_t(r.occurrences)); }, T::Integer, 12,
                true),
        };
        sheets.append(sheet<A>(t, "deductionsAgg", std::move(aggColumns),
                               QList<A>(totals.begin(), totals.end())));
    }
    return sheets;
}

QString grainKey(ExportGrain grain)
{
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
    return {};
}

namespace {

QLabel *upperHeading(const QString &text, const QString &name)
{
    auto *label = new QLabel(text.toUpper());
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// A label over a value in the filter summary.
QWidget *snapshotItem(const QString &label, QLabel *value)
{
    auto *item = new QWidget;
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(label);
    caption->setEnabled(false);
    column->addWidget(caption);
    value->setWordWrap(true);
    column->addWidget(value);
    return item;
}

// A preset card: its icon in a small box, its label and its description.
kit::DashPressable *presetCard(const state::Translator &t, const ExportPreset &preset)
{
    auto *card = new kit::DashPressable;
    card->setObjectName(QStringLiteral("preset-") + preset.id);
    const QString stem = QStringLiteral("ordersExport.presets.") + preset.labelKey;
    card->setSemanticLabel(t(stem + QStringLiteral(".label")));
    card->setMinimumHeight(64);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto *icon = new kit::DashIcon(preset.icon, 16);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *label = new QLabel(t(stem + QStringLiteral(".label")));
    QFont strong = label->font();
    strong.setBold(true);
    label->setFont(strong);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *description = new QLabel(t(stem + QStringLiteral(".desc")));
    description->setWordWrap(true);
    description->setEnabled(false);
    description->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
    texts->addWidget(description);
    layout->addLayout(texts, 1);
    return card;
}

} // namespace

OrdersExportSheet::OrdersExportSheet(platform::ProviderContainer &container,
                                     OrdersExportFilters filters, OrdersListKey listKey,
                                     kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { refresh(); })
    , m_filters(std::move(filters))
    , m_listKey(std::move(listKey))
    , m_route(route)
{
    setObjectName(QStringLiteral("orders-export-sheet"));
    const state::Translator t = container.read(state::tProvider);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setSpacing(20);

    // Presets.
    auto *presets = new QWidget;
    auto *presetsColumn = new QVBoxLayout(presets);
    presetsColumn->setContentsMargins(0, 0, 0, 0);
    presetsColumn->addWidget(upperHeading(t(QStringLiteral("ordersExport.presets.title")),
                                          QStringLiteral("export-presets-title")));
    m_presetGrid = new QGridLayout;
    m_presetGrid->setSpacing(8);
    for (const ExportPreset &preset : exportPresets()) {
        auto *card = presetCard(t, preset);
        card->setOnTap([this, id = preset.id] { pick(id); });
        m_presetCards.push_back(card);
    }
    presetsColumn->addLayout(m_presetGrid);
    column->addWidget(presets);
    placeCards();

    // Customise: the sheets, free to choose only under the custom preset.
    m_customize = new kit::DashButton(t(QStringLiteral("ordersExport.customizeBtn")));
    m_customize->setObjectName(QStringLiteral("export-customize"));
    m_customize->setVariant(kit::DashButtonVariant::Link);
    m_customize->setAction([this] { setCustomizeOpen(!m_customizeOpen); });
    column->addWidget(m_customize, 0, Qt::AlignLeading);
    m_grainsBox = new QWidget;
    m_grainsBox->setObjectName(QStringLiteral("export-grains"));
    auto *grains = new QVBoxLayout(m_grainsBox);
    grains->setContentsMargins(12, 12, 12, 12);
    for (ExportGrain grain : {ExportGrain::Order, ExportGrain::LineItem, ExportGrain::Payment,
                              ExportGrain::Deduction}) {
        auto *box = new kit::DashCheckbox;
        box->setObjectName(QStringLiteral("grain-") + grainKey(grain));
        box->setLabel(t(QStringLiteral("ordersExport.grains.") + grainKey(grain)));
        box->setAlignStart(true);
        box->setOnChanged([this, grain](bool checked) {
            std::set<ExportGrain> next = m_grains;
            if (checked)
                next.insert(grain);
            else
                next.erase(grain);
            setGrains(std::move(next));
        });
        box->setGraphicsEffect(new QGraphicsOpacityEffect(box));
        m_grainBoxes.emplace_back(grain, box);
        grains->addWidget(box);
    }
    m_lockedHint = new QWidget;
    m_lockedHint->setObjectName(QStringLiteral("export-grains-locked"));
    auto *hint = new QHBoxLayout(m_lockedHint);
    hint->setContentsMargins(0, 4, 0, 0);
    hint->addWidget(new kit::DashIcon(QStringLiteral("alert-triangle"), 14));
    auto *hintText = new QLabel(t(QStringLiteral("ordersExport.lockedGrainsHint")));
    hintText->setWordWrap(true);
    hintText->setEnabled(false);
    hint->addWidget(hintText, 1);
    grains->addWidget(m_lockedHint);
    m_grainsBox->setVisible(false);
    column->addWidget(m_grainsBox);

    // What the export will be filtered by.
    auto *snapshot = new QWidget;
    snapshot->setObjectName(QStringLiteral("export-snapshot"));
    auto *snapshotColumn = new QVBoxLayout(snapshot);
    snapshotColumn->setContentsMargins(0, 0, 0, 0);
    snapshotColumn->addWidget(upperHeading(t(QStringLiteral("ordersExport.filtersSummary")),
                                           QStringLiteral("export-snapshot-title")));
    auto *snapshotGrid = new QGridLayout;
    m_snapshotBranch = new QLabel;
    m_snapshotBranch->setObjectName(QStringLiteral("snapshot-branch"));
    m_snapshotDate = new QLabel(
        state::ltr(m_filters.from.left(10) + QStringLiteral(" → ") + m_filters.to.left(10)));
    m_snapshotDate->setObjectName(QStringLiteral("snapshot-date"));
    m_snapshotPayment = new QLabel;
    m_snapshotPayment->setObjectName(QStringLiteral("snapshot-payment"));
    m_snapshotStatus = new QLabel;
    m_snapshotStatus->setObjectName(QStringLiteral("snapshot-status"));
    snapshotGrid->addWidget(snapshotItem(t(QStringLiteral("orders.branch")), m_snapshotBranch), 0,
                            0);
    snapshotGrid->addWidget(snapshotItem(t(QStringLiteral("common.date")), m_snapshotDate), 0, 1);
    snapshotGrid->addWidget(snapshotItem(t(QStringLiteral("orders.payment")), m_snapshotPayment), 1,
                            0);
    snapshotGrid->addWidget(snapshotItem(t(QStringLiteral("common.status")), m_snapshotStatus), 1,
                            1);
    snapshotColumn->addLayout(snapshotGrid);
    column->addWidget(snapshot);

    m_name = new kit::DashTextField;
    m_name->setObjectName(QStringLiteral("export-filename"));
    m_name->setLabel(t(QStringLiteral("ordersExport.filename")));
    m_name->setDescription(t(QStringLiteral("ordersExport.filenameHint")));
    m_name->setOnChanged([this](const QString &text) { setFileName(text); });
    column->addWidget(m_name);
    column->addStretch(1);

    m_estimate = new QLabel;
    m_estimate->setObjectName(QStringLiteral("export-estimate"));
    m_cancel = new kit::DashButton(t(QStringLiteral("common.cancel")));
    m_cancel->setObjectName(QStringLiteral("export-cancel"));
    m_cancel->setVariant(kit::DashButtonVariant::Outline);
    m_cancel->setAction([this] {
        if (!m_busy && m_route)
            m_route->pop();
    });
    m_run = new kit::DashButton(t(QStringLiteral("ordersExport.exportButton")));
    m_run->setObjectName(QStringLiteral("export-run"));
    m_run->setAction([this] { runExport(); });
    kit::DashSurfaceSpec spec;
    spec.title = t(QStringLiteral("ordersExport.title"));
    spec.subtitle = t(QStringLiteral("ordersExport.subtitle"));
    spec.body = body;
    spec.actions = {m_estimate, m_cancel, m_run};
    spec.onClose = [this] {
        if (!m_busy && m_route)
            m_route->pop();
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_surface = new kit::DashSurface(std::move(spec), route);
    layout->addWidget(m_surface);
    refresh();
}

void OrdersExportSheet::placeCards()
{
    // Two to a row on a window at least 640 wide, else one.
    const QWidget *host = window();
    const int perRow = host && host != this && host->width() >= 640 ? 2 : 1;
    for (auto *card : m_presetCards)
        m_presetGrid->removeWidget(card);
    for (std::size_t i = 0; i < m_presetCards.size(); ++i)
        m_presetGrid->addWidget(m_presetCards[i], int(i) / perRow, int(i) % perRow);
    for (int c = 0; c < 2; ++c)
        m_presetGrid->setColumnStretch(c, c < perRow ? 1 : 0);
}

void OrdersExportSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeCards();
}

qint64 OrdersExportSheet::rowEstimate() const
{
    return m_estimateCount;
}

QString OrdersExportSheet::defaultFileName() const
{
    return exportFilename(branchSlug(m_branchName), m_filters.from, m_preset, m_filters.to);
}

void OrdersExportSheet::pick(const QString &presetId)
{
    for (const auto &preset : exportPresets()) {
        if (preset.id == presetId) {
            m_preset = presetId;
            m_grains = std::set<ExportGrain>(preset.grains.begin(), preset.grains.end());
        }
    }
    refresh();
}

void OrdersExportSheet::setGrains(std::set<ExportGrain> grains)
{
    if (m_preset == QStringLiteral("custom"))
        m_grains = std::move(grains);
    refresh();
}

void OrdersExportSheet::setFileName(const QString &name)
{
    m_fileName = name;
}

void OrdersExportSheet::setCustomizeOpen(bool open)
{
    m_customizeOpen = open;
    refresh();
}

void OrdersExportSheet::refresh()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    // The estimate and the branch name follow their queries; a failed reload keeps the last value.
    const auto list = m_watcher.watch(ordersListProvider(m_listKey));
    if (const auto *value = list.value())
        m_estimateCount = value->total;
    if (m_filters.branchId) {
        const auto branch = m_watcher.watch(ordersExportBranchProvider(*m_filters.branchId));
        if (const auto *value = branch.value())
            m_branchName = value->name;
    }
    const ExportPreset *preset = &exportPresets().front();
    for (const auto &candidate : exportPresets()) {
        if (candidate.id == m_preset)
            preset = &candidate;
    }
    const OrdersExportFilters merged = mergedFilters(m_filters, *preset);
    const auto &colors = design::VeltoColors::of(this);
    for (auto *card : m_presetCards) {
        const bool selected = card->objectName() == QStringLiteral("preset-") + m_preset;
        card->setSelected(selected);
        card->setStyleSheet(
            selected ? QStringLiteral("#%1{border:2px solid %2;border-radius:10px;background:%3;}")
                           .arg(card->objectName(), colors.accent.name(), colors.infoSoft.name())
                     : QStringLiteral("#%1{border:1px solid %2;border-radius:10px;}")
                           .arg(card->objectName(), colors.border.name()));
        card->setAttribute(Qt::WA_StyledBackground, true);
    }
    const bool custom = m_preset == QStringLiteral("custom");
    m_customize->setTrailingIcon(m_customizeOpen ? QStringLiteral("chevron-up")
                                                 : QStringLiteral("chevron-down"));
    m_customize->setExpanded(m_customizeOpen);
    m_grainsBox->setVisible(m_customizeOpen);
    for (auto &[grain, box] : m_grainBoxes) {
        box->setValue(m_grains.count(grain) > 0);
        box->setControlEnabled(custom && !m_busy);
        static_cast<QGraphicsOpacityEffect *>(box->graphicsEffect())
            ->setOpacity(custom ? 1.0 : 0.7);
    }
    m_lockedHint->setVisible(!custom);

    m_snapshotBranch->setText(m_branchName.isEmpty() ? state::kMissingText : m_branchName);
    m_snapshotPayment->setText(
        merged.paymentMethod ? orTranslated(t, QStringLiteral("payments.") + *merged.paymentMethod,
                                            *merged.paymentMethod)
                             : t(QStringLiteral("orders.allPayments")));
    m_snapshotStatus->setText(
        merged.status
            ? orTranslated(t, QStringLiteral("orderStatus.") + *merged.status, *merged.status)
            : t(QStringLiteral("orders.allStatuses")));

    m_name->setPlaceholder(defaultFileName());
    m_name->input()->setInputEnabled(!m_busy);
    state::TranslateOptions options;
    options.args["count"] = m_estimateCount;
    m_estimate->setText(t(QStringLiteral("ordersExport.rowEstimate"), options));
    m_run->setEnabled(!m_grains.empty() && m_filters.branchId.has_value());
    m_run->setLoading(m_busy);
    m_cancel->setEnabled(!m_busy);
    if (auto *close = m_surface ? m_surface->closeButton() : nullptr)
        close->setEnabled(!m_busy);
    guardDismissal(m_busy);
}

void OrdersExportSheet::guardDismissal(bool busy)
{
    if (busy == m_guarding)
        return;
    m_guarding = busy;
    kit::DashOverlayEntry *entry = m_route ? m_route->entry() : nullptr;
    if (busy) {
        qApp->installEventFilter(this);
        if (entry)
            entry->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        if (entry)
            entry->removeEventFilter(this);
    }
}

bool OrdersExportSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_busy)
        return false;
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        auto *target = qobject_cast<QWidget *>(watched);
        return target && target->window() == window();
    }
    // A press on the barrier around the panel; presses inside reach the panel's controls.
    if (event->type() == QEvent::MouseButtonPress && m_route && watched == m_route->entry()) {
        auto *entry = m_route->entry();
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        return !(entry->surface() && entry->surface()->geometry().contains(at));
    }
    return false;
}

void OrdersExportSheet::finish()
{
    m_busy = false;
    refresh();
}

void OrdersExportSheet::runExport()
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_busy)
        return;
    if (!m_filters.branchId) {
        kit::DashToast::error(this, t(QStringLiteral("ordersExport.selectBranchError")));
        return;
    }
    if (m_grains.empty()) {
        kit::DashToast::error(this, t(QStringLiteral("ordersExport.noGrainsSelected")));
        return;
    }
    m_busy = true;
    refresh();
    const ExportPreset *preset = &exportPresets().front();
    for (const auto &candidate : exportPresets()) {
        if (candidate.id == m_preset)
            preset = &candidate;
    }
    exportTask(QPointer<OrdersExportSheet>(this), &m_container, mergedFilters(m_filters, *preset),
               m_grains, m_fileName.isEmpty() ? defaultFileName() : m_fileName, m_branchName);
}

kit::DashOverlayRoute *showOrdersExport(QWidget *context, platform::ProviderContainer &container,
                                        const OrdersExportFilters &filters,
                                        const OrdersListKey &listKey)
{
    return kit::showDashSidePanel(
        context,
        [&container, filters, listKey](kit::DashOverlayRoute *route) {
            return new OrdersExportSheet(container, filters, listKey, route);
        },
        512);
}

} // namespace velto::orders
