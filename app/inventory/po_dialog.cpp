/*
 * Assembles the purchase order form on the shared form dialog: free functions make the form spec,
 * the host, the frame and the line hooks, and the dialog class joins them to the organisation's
 * suppliers and ingredients. One catalogue list, held by shared pointer, runs through all of it,
 * so new contents written by follow() reach the hooks without rebuilding them. An edited line
 * passes through poDerive for its unit and estimated total, while the unit cost and the footer are
 * worked out from the line values as they stand. On save the body goes to sendOrder, and a failure
 * is worded by the host.
 */
#include "inventory/po_dialog.h"

#include "inventory/data/ingredients_data.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"

#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "pages/declared_dialogs.h"
#include "state/catalog/ingredients.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/typed_number.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QDate>

namespace velto::inventory {

namespace {

constexpr int kPurchaseOrderDialogWidth = 672;

using Catalog = std::shared_ptr<QList<api::OrgIngredient>>;
using Rules = std::shared_ptr<state::CatalogPort>;

// Says what the service saved: a new order is usually a draft, to be placed from the list.
QCoro::Task<pages::FormSaved> sendOrder(std::shared_ptr<api::DashboardApi> api,
                                        platform::ProviderContainer *container, QString branchId,
                                        boost::json::object body)
{
    // The container is read again after this wait, so it has to outlive the request. A failure
    // thrown here leaves the task before any success message is built.
    const api::PurchaseOrderFull saved = co_await createPurchaseOrder(
        std::move(api), container, std::move(branchId), std::move(body));
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions options;
    options.args["ref"] = poReference(t, saved).toStdString();
    // Only the exact status "draft" is announced as drafted; every other status counts as created.
    const QString key = saved.status == u"draft"
                            ? QStringLiteral("inventory.purchasing.orderDrafted")
                            : QStringLiteral("inventory.purchasing.orderCreated");
    co_return pages::FormSaved{std::nullopt, t(key, options), {}};
}

// Returns the first match, or null when the id is not in the list, which callers treat as a line
// with no known ingredient. The pointer goes into the list itself, so it must not be kept past a
// replacement of the list's contents in follow().
const api::OrgIngredient *poIngredient(const QList<api::OrgIngredient> &catalog, const QString &id)
{
    for (const api::OrgIngredient &item : catalog)
        if (item.id == id)
            return &item;
    return nullptr;
}

// The catalogue as the lines read it: ids, names, units and costs.
bool sameCatalog(const QList<api::OrgIngredient> &a, const QList<api::OrgIngredient> &b)
{
    // Items are compared by position, so the same items in another order count as a change. A
    // difference only in a field not compared below leaves the dialog's copy as it is. Checking
    // the sizes first keeps b[i] in range.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].unit != b[i].unit
            || a[i].costPerUnit != b[i].costPerUnit)
            return false;
    }
    return true;
}

state::FormSpec poForm(platform::ProviderContainer &container, const Catalog &catalog)
{
    const state::DashFormat format = container.read(state::formatProvider);
    // The callbacks outlive this function, so they hold the shared list and a copy of the format.
    // The unit is looked up at the time of the call and so follows the latest catalogue; an
    // unknown ingredient gives an empty unit.
    return purchaseOrderForm(
        [catalog](const QString &id) {
            const api::OrgIngredient *item = poIngredient(*catalog, id);
            return item ? item->unit : QString();
        },
        [format](const QString &isoDay) {
            const QDate day = QDate::fromString(isoDay, Qt::ISODate);
            // QDate counts months from 1 and the format call from 0, hence the subtraction:
            // "2025-03-15" is passed on as 2025, 2, 15. An empty or unreadable day gives an empty
            // string.
            return day.isValid()
                       ? format.dayBoundaryISOMonth0(day.year(), day.month() - 1, day.day(), true)
                       : QString();
        });
}

pages::FormHostSpec poHost(platform::ProviderContainer &container, const QString &branchId,
                           QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("po-dialog");
    host.fieldPrefix = QStringLiteral("po");
    host.toastFallback = std::move(opener);
    host.errorText = [t = container.read(state::tProvider)](const std::exception_ptr &failure) {
        // The order may exist: the list has refetched, and a retry goes under the same key.
        return answerLost(failure) ? t(QStringLiteral("inventory.purchasing.mayExist"))
                                   : state::requestErrorText(failure, t);
    };
    // The init-capture takes the address of the container itself, not of this function's
    // parameter, so it stays good after poHost returns. The branch id is copied for the same
    // reason.
    host.save = [container = &container, branchId](std::shared_ptr<api::DashboardApi> api,
                                                   boost::json::object body) {
        return sendOrder(std::move(api), container, branchId, std::move(body));
    };
    return host;
}

pages::FormDialogSpec poFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.purchasing.newOrder"));
    frame.description = t(QStringLiteral("inventory.purchasing.orders"));
    frame.saveLabel = t(QStringLiteral("inventory.purchasing.order"));
    frame.saveKey = QStringLiteral("po-submit");
    return frame;
}

// The line's unit follows its ingredient (the base unit when it has none yet), and its total is
// estimated from the ingredient's cost until the user types one.
void poDerive(pages::FormLine &line, const QString &changed, const Catalog &catalog,
              const Rules &rules)
{
    // changed holds the key just edited, or is empty when no single key was. Picking an ingredient
    // always resets the unit to that ingredient's own, while a run with an empty key fills only a
    // missing unit: a line already set to "g" keeps it. The unit is settled before the total
    // because the estimate reads it.
    const api::OrgIngredient *item = poIngredient(*catalog, line.value(poLineKeys::ingredient));
    if (changed == poLineKeys::ingredient
        || (changed.isEmpty() && line.value(poLineKeys::unit).isEmpty()))
        line.set(poLineKeys::unit, item ? item->unit : QString());
    // Typing a total marks the line as edited, and the return below then protects that figure:
    // later changes of quantity, unit or ingredient leave it alone. Nothing in this function takes
    // the mark off again.
    if (changed == poLineKeys::total)
        line.set(poLineKeys::edited, true);
    if (line.value(poLineKeys::edited))
        return;
    const state::TypedValue<double> quantity
        = state::readQuantity(line.value(poLineKeys::quantity));
    // Stays empty when the ingredient, the quantity or the catalogue rules are missing, and the
    // total is then cleared, so an estimate made from earlier values does not linger.
    std::optional<std::int64_t> piastres;
    if (item && quantity.ok() && rules)
        piastres = rules->estimateLineTotal(item->costPerUnit, *quantity.value,
                                            line.value(poLineKeys::unit), item->unit);
    line.set(poLineKeys::total,
             piastres ? state::moneyFieldText(state::Piastres(*piastres)) : QString());
}

PoLineText poText(const pages::FormLine &line)
{
    // Wraps the one line in a list to read it with the same poLinesOf as the footer. value(0)
    // gives a default-made text instead of failing if the list comes back empty.
    return poLinesOf(QVariantList{line.values()}).value(0);
}

pages::FormLinesSpec poLines(platform::ProviderContainer &container, const Catalog &catalog)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const Rules rules = container.read(state::catalogPortProvider);
    pages::FormLinesSpec spec;
    spec.addLabel = t(QStringLiteral("inventory.purchasing.addLine"));
    spec.boxed = true;
    spec.rows = {{poLineKeys::ingredient.name()},
                 {poLineKeys::unit.name(), poLineKeys::quantity.name(), poLineKeys::total.name()}};
    spec.searchable = {poLineKeys::ingredient.name()};
    // The hooks are called long after this function has returned, so each captures its shared
    // pointers and formatters by value.
    spec.derive = [catalog, rules](pages::FormLine &line, const QString &changed) {
        poDerive(line, changed, catalog, rules);
    };
    spec.options
        = [catalog, rules, t](const pages::FormLine &line,
                              const QString &key) -> std::optional<std::vector<kit::DashOption>> {
        // No value means this hook has no say over the key; the ingredient options, for one, are
        // set in follow(). For the unit a list is always returned, an empty one while the
        // ingredient is unknown.
        if (key != poLineKeys::unit)
            return std::nullopt;
        std::vector<kit::DashOption> units;
        const api::OrgIngredient *item = poIngredient(*catalog, line.value(poLineKeys::ingredient));
        if (item && rules)
            for (const QString &unit : rules->unitsOf(item->unit))
                units.push_back(kit::dashOption(unit, state::unitLabel(t, unit)));
        return units;
    };
    // The unit cannot be picked until the line's ingredient is found in the catalogue, since its
    // choices come from that ingredient's base unit. The other fields stay enabled.
    spec.enabled = [catalog](const pages::FormLine &line, const QString &key) {
        return key != poLineKeys::unit
               || poIngredient(*catalog, line.value(poLineKeys::ingredient)) != nullptr;
    };
    // The cost per purchase unit, worked out from the line's total, is shown and never typed.
    spec.mark
        = [rules, t, format](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const PoLineText text = poText(line);
        const PoLineCheck check = checkPoLine(text);
        const state::TypedValue<double> quantity = state::readQuantity(text.quantity);
        // Left empty until both the total and the quantity read as numbers, in which case the
        // missing-value text is shown below. The cost is a fraction of piastres in general and is
        // rounded to a whole one only for display.
        std::optional<double> unitCost;
        if (rules && check.totalPiastres && quantity.ok())
            unitCost = rules->unitCostFromTotal(*check.totalPiastres, *quantity.value);
        state::TranslateOptions options;
        // A line with no unit yet uses a general wording in place of a unit name.
        options.args["unit"]
            = (text.unit.isEmpty() ? t(QStringLiteral("inventory.purchasing.unitCostUnit"))
                                   : state::unitLabel(t, text.unit))
                  .toStdString();
        pages::FormLineMark mark;
        mark.text = t(QStringLiteral("inventory.purchasing.unitCostLocked"), options)
                    + QStringLiteral(": ")
                    + state::ltr(unitCost ? format.fmtMoney(state::Piastres::nearest(*unitCost))
                                          : state::kMissingText);
        mark.tooltip = t(QStringLiteral("inventory.purchasing.unitCostLockedHint"));
        mark.locked = true;
        return mark;
    };
    spec.footerLabel = t(QStringLiteral("inventory.purchasing.grandTotal"));
    spec.footer = [format](const QVariantList &lines) {
        return state::ltr(format.fmtMoney(state::Piastres(purchaseOrderTotal(poLinesOf(lines)))));
    };
    return spec;
}

} // namespace

// The base class needs the shared catalogue among its constructor arguments, before any member of
// this class exists. So the empty list is made here and handed to the private constructor.
PurchaseOrderDialog::PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                                         std::optional<PurchaseOrderPrefill> prefill,
                                         kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : PurchaseOrderDialog(container, std::move(branchId), std::move(prefill), route,
                          std::move(opener), std::make_shared<QList<api::OrgIngredient>>())
{}

// The base is built first and takes its copy of the pointer from the parameter; only then is the
// parameter moved into m_catalog. Both point to one list from then on.
PurchaseOrderDialog::PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                                         std::optional<PurchaseOrderPrefill> prefill,
                                         kit::DashOverlayRoute *route, QPointer<QWidget> opener,
                                         Catalog catalog)
    : FormDialog(container, route, poForm(container, catalog),
                 poHost(container, branchId, std::move(opener)),
                 poFrame(container.read(state::tProvider)))
    , m_catalog(std::move(catalog))
{
    const state::Translator t = container.read(state::tProvider);
    // With no organisation chosen the id is empty, the catalogue stays empty and follow() stops
    // early.
    m_orgId = container.read(state::currentScopeProvider).orgId.value_or(QString());
    if (!m_orgId.isEmpty())
        if (const auto *read = container.read(state::inventoryCatalogProvider(m_orgId)).value())
            *m_catalog = *read;
    pages::FormView *view = form();
    if (kit::DashSelectField *supplier = view->selectField(purchaseKeys::supplier_id)) {
        supplier->select()->setSearchable(true, t(QStringLiteral("common.search")));
        supplier->select()->setEmptyText(t(QStringLiteral("common.noResults")));
    }
    // A day before the business's today, which the host gives the view, is warned of.
    if (auto *expected
        = qobject_cast<kit::DashDateFormField *>(view->fieldWidget(purchaseKeys::expected_at)))
        expected->field()->setWarnPast(true);
    if (prefill && prefill->supplierId)
        fill(purchaseKeys::supplier_id, *prefill->supplierId);
    // Made after the catalogue is filled and before the lines are, since derivedLines() below is
    // asked of it.
    m_lines = new pages::FormLines(*view, purchaseKeys::lines, t, poLines(container, m_catalog));

    // The lines the dialog opens with are not the user's: nothing typed yet to lose.
    QVariantList lines;
    // A prefilled line brings only an ingredient and a quantity; its unit and total are left blank
    // for derivedLines() to work out.
    if (prefill)
        for (const PurchaseOrderPrefillLine &line : prefill->lines)
            lines.append(poLineValue(
                {line.orgIngredientId, {}, state::numberFieldText(line.quantity), {}}, false));
    // With no prefilled lines the form opens on one blank line.
    if (lines.isEmpty())
        lines.append(poLineValue({}, false));
    // Filled twice on purpose: the first fill puts the raw lines in place, the second stores them
    // with units and estimates added. A line for 5 of a known ingredient gains its base unit and
    // an estimate for 5; with no catalogue yet, both stay blank.
    fill(purchaseKeys::lines, lines);
    fill(purchaseKeys::lines, m_lines->derivedLines());
    // Called last because it sets options on m_lines. The base constructor could not have reached
    // this override, as the object was not yet of this class.
    PurchaseOrderDialog::follow();
}

PurchaseOrderDialog::~PurchaseOrderDialog() = default;

kit::DashSelect *PurchaseOrderDialog::supplierSelect() const
{
    kit::DashSelectField *field = form()->selectField(purchaseKeys::supplier_id);
    return field ? field->select() : nullptr;
}

kit::DashTextInput *PurchaseOrderDialog::referenceInput() const
{
    kit::DashTextField *field = form()->textField(purchaseKeys::reference);
    return field ? field->input() : nullptr;
}

// Refreshes the choices from the watched providers, then derives the lines again if the catalogue
// changed. It needs m_lines to exist.
void PurchaseOrderDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    if (m_orgId.isEmpty())
        return;
    const auto suppliers = m_watcher.watch(inventorySuppliersProvider(m_orgId));
    std::vector<kit::DashOption> options;
    // Until the suppliers have loaded the list is set empty; afterwards it holds just the active
    // ones.
    if (suppliers.value())
        for (const api::Supplier &supplier : activeSuppliers(*suppliers.value()))
            options.push_back(kit::dashOption(supplier.id, supplier.name));
    form()->setOptions(purchaseKeys::supplier_id, std::move(options));
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    // Decided before the copy is overwritten, as the two would be equal afterwards. A catalogue
    // without a value does not count as newer, so the lines keep working from the last one held.
    const bool newer = catalog.value() && !sameCatalog(*catalog.value(), *m_catalog);
    // Replaces the contents and not the pointer, because the form and the line hooks hold the same
    // pointer.
    if (newer)
        *m_catalog = *catalog.value();
    std::vector<kit::DashOption> ingredients;
    for (const api::OrgIngredient &item : *m_catalog)
        ingredients.push_back(kit::dashOption(item.id, item.name));
    m_lines->setOptions(poLineKeys::ingredient, std::move(ingredients));
    // An unchanged catalogue gives the lines nothing new, so they are not written again. This is
    // also the way out on the constructor's call when the catalogue was already loaded.
    if (!newer)
        return;
    // Lines made before the catalogue came take their ingredient's unit and estimate now: filled
    // in, not typed, unless the user already edited the lines.
    if (!userSet(purchaseKeys::lines))
        fill(purchaseKeys::lines, m_lines->derivedLines());
    else
        (void)draft().setValue(purchaseKeys::lines, m_lines->derivedLines());
}

kit::DashOverlayRoute *showPurchaseOrderDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               QString branchId,
                                               std::optional<PurchaseOrderPrefill> prefill)
{
    // A guarded pointer, which turns null if the opening widget is destroyed while the dialog
    // still refers to it. The builder below copies the branch and the prefill but refers to the
    // container, which must therefore outlive it.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, branchId, prefill, opener](kit::DashOverlayRoute *route) {
            return new PurchaseOrderDialog(container, branchId, prefill, route, opener);
        },
        kPurchaseOrderDialogWidth);
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kPurchaseOrderOpens("po-dialog", "/inventory/purchasing",
                                                       "purchasing-new-order", "branch");

} // namespace
