#include "inventory/po_dialog.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/po_number_input.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/catalog/ingredients.h"
#include "state/data/header_transport.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

constexpr int kPurchaseOrderDialogWidth = 672;

QCoro::Task<> runCreate(QPointer<PurchaseOrderDialog> dialog,
                        platform::ProviderContainer *container, QString key, QString branchId,
                        boost::json::object body)
{
    std::exception_ptr failure;
    api::PurchaseOrderFull saved;
    try {
        auto creating = createPurchaseOrder(container, key, branchId, std::move(body));
        saved = co_await creating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (dialog)
        dialog->finish(failure, saved);
}

QWidget *labelled(const QString &label, QWidget *control)
{
    auto *cell = new QWidget;
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *text = new QLabel(label, cell);
    text->setFont(design::DashType::small().font());
    column->addWidget(text);
    column->addWidget(control);
    return cell;
}

// The catalogue as the lines read it: ids, names, units and costs.
bool sameCatalog(const QList<api::OrgIngredient> &a, const QList<api::OrgIngredient> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].unit != b[i].unit
            || a[i].costPerUnit != b[i].costPerUnit)
            return false;
    }
    return true;
}

} // namespace

PurchaseOrderDialog::PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                                         std::optional<PurchaseOrderPrefill> prefill,
                                         kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_route(route)
    , m_key(state::mintIdempotencyKey())
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("po-dialog"));
    const state::Translator t = container.read(state::tProvider);
    m_orgId = container.read(state::currentScopeProvider).orgId.value_or(QString());
    if (prefill)
        m_supplierId = prefill->supplierId;
    if (!m_orgId.isEmpty()) {
        const auto catalog = container.read(state::inventoryCatalogProvider(m_orgId));
        if (catalog.value())
            m_catalog = *catalog.value();
    }

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("inventory.purchasing.newOrder"));
    spec.description = t(QStringLiteral("inventory.purchasing.orders"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("inventory.purchasing.order"));
    spec.submitKey = QStringLiteral("po-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    m_supplier = new kit::DashSelect({}, t(QStringLiteral("inventory.purchasing.supplier")));
    m_supplier->setObjectName(QStringLiteral("po-supplier"));
    m_supplier->setPlaceholder(t(QStringLiteral("inventory.purchasing.pickSupplier")));
    m_supplier->setSearchable(true, t(QStringLiteral("common.search")));
    m_supplier->setEmptyText(t(QStringLiteral("common.noResults")));
    m_supplier->setExpand(true);
    m_supplier->setOnChanged([this](const QVariant &value) {
        m_supplierId = value.toString();
        refresh();
    });
    top->addWidget(labelled(t(QStringLiteral("inventory.purchasing.supplier")), m_supplier), 1);
    m_expectedField = new kit::DashDateField;
    m_expectedField->setObjectName(QStringLiteral("po-expected"));
    m_expectedField->setPlaceholder(t(QStringLiteral("inventory.purchasing.expectedAt")));
    m_expectedField->setLabel(t(QStringLiteral("inventory.purchasing.expectedAt")));
    const state::DashFormat format = container.read(state::formatProvider);
    // The wall clock of the scope's zone, read as UTC fields.
    const auto local = std::chrono::floor<std::chrono::days>(format.cairoNow());
    const std::chrono::year_month_day day{local};
    m_expectedField->setToday(
        QDate(int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))));
    m_expectedField->setWarnPast(true);
    m_expectedField->setOnChanged([this](const QDate &day) { m_expected = day; });
    top->addWidget(labelled(t(QStringLiteral("inventory.purchasing.expectedAt")), m_expectedField),
                   1);
    frame.column->addLayout(top);

    m_reference = new kit::DashTextInput;
    m_reference->setObjectName(QStringLiteral("po-reference"));
    m_reference->setLabel(t(QStringLiteral("inventory.purchasing.reference")));
    m_reference->setMaxLength(80);
    frame.column->addWidget(labelled(t(QStringLiteral("inventory.purchasing.reference"))
                                         + QStringLiteral(" (")
                                         + t(QStringLiteral("common.optional")) + QLatin1Char(')'),
                                     m_reference));

    auto *linesLabel = new QLabel(t(QStringLiteral("inventory.purchasing.lines")));
    linesLabel->setFont(design::DashType::bodyMedium().font());
    frame.column->addWidget(linesLabel);
    m_lineColumn = new QVBoxLayout;
    m_lineColumn->setSpacing(12);
    frame.column->addLayout(m_lineColumn);
    m_addLine = new kit::DashButton(t(QStringLiteral("inventory.purchasing.addLine")));
    m_addLine->setObjectName(QStringLiteral("po-add-line"));
    m_addLine->setIcon(QStringLiteral("plus"));
    m_addLine->setVariant(kit::DashButtonVariant::Outline);
    m_addLine->setButtonSize(kit::DashButtonSize::Compact);
    m_addLine->setAction([this] { addLine(); });
    frame.column->addWidget(m_addLine, 0, Qt::AlignLeading);

    auto *totalRow = new QHBoxLayout;
    auto *totalLabel = new QLabel(t(QStringLiteral("inventory.purchasing.grandTotal")));
    totalLabel->setFont(design::DashType::bodyMedium().font());
    totalRow->addWidget(totalLabel, 1);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("po-total"));
    m_total->setFont(design::DashType::mono().font());
    totalRow->addWidget(m_total);
    frame.column->addLayout(totalRow);

    if (prefill && !prefill->lines.isEmpty()) {
        for (const PurchaseOrderPrefillLine &line : prefill->lines)
            estimate(appendLine(line.orgIngredientId, state::numberFieldText(line.quantity)));
    } else {
        appendLine(std::nullopt, QString());
    }
    layOutLines();
    apply();
}

PurchaseOrderDialog::~PurchaseOrderDialog() = default;

const api::OrgIngredient *PurchaseOrderDialog::ingredient(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    for (const api::OrgIngredient &item : m_catalog) {
        if (item.id == *id)
            return &item;
    }
    return nullptr;
}

PurchaseOrderDialog::LineBox *PurchaseOrderDialog::line(int id) const
{
    for (const auto &line : m_lines) {
        if (line->id == id)
            return line.get();
    }
    return nullptr;
}

PurchaseOrderDialog::LineBox &
PurchaseOrderDialog::appendLine(const std::optional<QString> &ingredientId, const QString &quantity)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto entry = std::make_unique<LineBox>();
    LineBox &line = *entry;
    line.id = ++m_nextLineId;
    line.text.ingredientId = ingredientId;
    line.text.quantity = quantity;
    if (const api::OrgIngredient *item = ingredient(ingredientId))
        line.text.unit = item->unit;
    line.box = new QWidget;
    line.box->setObjectName(QStringLiteral("po-line-") + QString::number(line.id));
    line.box->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(line.box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *first = new QHBoxLayout;
    line.ingredient = new kit::DashSelect(
        {}, t(QStringLiteral("inventory.purchasing.pickIngredient")), line.box);
    line.ingredient->setPlaceholder(t(QStringLiteral("inventory.purchasing.pickIngredient")));
    line.ingredient->setSearchable(true, t(QStringLiteral("common.search")));
    line.ingredient->setEmptyText(t(QStringLiteral("common.noResults")));
    line.ingredient->setExpand(true);
    const int id = line.id;
    line.ingredient->setOnChanged(
        [this, id](const QVariant &value) { chooseIngredient(id, value.toString()); });
    first->addWidget(line.ingredient, 1);
    line.remove = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.remove")),
                                          line.box);
    line.remove->setVariant(kit::DashButtonVariant::Ghost);
    line.remove->setAction([this, id] { removeLine(id); });
    first->addWidget(line.remove);
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(12);
    line.unit
        = new kit::DashSelect({}, t(QStringLiteral("inventory.purchasing.purchaseUnit")), line.box);
    line.unit->setPlaceholder(state::kMissingText);
    line.unit->setExpand(true);
    line.unit->setOnChanged(
        [this, id](const QVariant &value) { chooseUnit(id, value.toString()); });
    line.quantity = new PoNumberInput(quantity, line.box);
    line.quantity->setLabel(t(QStringLiteral("inventory.purchasing.qtyOrdered")));
    line.quantity->setOnChanged([this, id](const QString &text) { typeQuantity(id, text); });
    line.total = new PoNumberInput(QString(), line.box);
    line.total->setLabel(t(QStringLiteral("inventory.purchasing.lineTotal")));
    line.total->setOnChanged([this, id](const QString &text) { typeTotal(id, text); });
    second->addWidget(labelled(t(QStringLiteral("inventory.purchasing.purchaseUnit")), line.unit),
                      1);
    second->addWidget(labelled(t(QStringLiteral("inventory.purchasing.qtyOrdered")), line.quantity),
                      1);
    second->addWidget(labelled(t(QStringLiteral("inventory.purchasing.lineTotal")), line.total), 1);
    column->addLayout(second);
    line.unitCost = new QLabel(line.box);
    line.unitCost->setFont(design::DashType::small().font());
    line.unitCost->setToolTip(t(QStringLiteral("inventory.purchasing.unitCostLockedHint")));
    line.unitCost->setMargin(8);
    column->addWidget(line.unitCost);
    m_lines.push_back(std::move(entry));
    return line;
}

void PurchaseOrderDialog::layOutLines()
{
    for (int position = 0; position < int(m_lines.size()); ++position) {
        LineBox &line = *m_lines[std::size_t(position)];
        const QString at = QString::number(position);
        line.ingredient->setObjectName(QStringLiteral("po-line-ingredient-") + at);
        line.unit->setObjectName(QStringLiteral("po-line-unit-") + at);
        line.quantity->setObjectName(QStringLiteral("po-line-qty-") + at);
        line.total->setObjectName(QStringLiteral("po-line-total-") + at);
        line.unitCost->setObjectName(QStringLiteral("po-line-unit-cost-") + at);
        line.remove->setObjectName(QStringLiteral("po-line-remove-") + at);
        m_lineColumn->addWidget(line.box);
        showLine(line);
    }
    refresh();
}

void PurchaseOrderDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    if (m_orgId.isEmpty()) {
        refresh();
        return;
    }
    const auto suppliers = m_watcher.watch(inventorySuppliersProvider(m_orgId));
    std::vector<kit::DashOption> options;
    if (suppliers.value()) {
        for (const api::Supplier &supplier : activeSuppliers(*suppliers.value()))
            options.push_back(kit::dashOption(supplier.id, supplier.name));
    }
    m_supplier->setOptions(std::move(options));
    m_supplier->setValue(m_supplierId ? QVariant(*m_supplierId) : QVariant());
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    if (catalog.value() && !sameCatalog(*catalog.value(), m_catalog)) {
        m_catalog = *catalog.value();
        // Lines made before the catalogue came take their ingredient's unit and estimate now.
        for (const auto &line : m_lines) {
            if (line->text.unit.isEmpty()) {
                if (const api::OrgIngredient *item = ingredient(line->text.ingredientId))
                    line->text.unit = item->unit;
            }
            estimate(*line);
        }
    }
    for (const auto &line : m_lines)
        showLine(*line);
    refresh();
}

void PurchaseOrderDialog::estimate(LineBox &line)
{
    if (line.totalEdited)
        return;
    const api::OrgIngredient *item = ingredient(line.text.ingredientId);
    const state::TypedValue<double> quantity = state::readQuantity(line.text.quantity);
    const auto rules = m_container.read(state::catalogPortProvider);
    std::optional<std::int64_t> piastres;
    if (item && quantity.ok() && rules)
        piastres = rules->estimateLineTotal(item->costPerUnit, *quantity.value, line.text.unit,
                                            item->unit);
    line.text.total = piastres ? piastresToEgpFixed(*piastres) : QString();
    line.total->setValue(line.text.total);
}

void PurchaseOrderDialog::showLine(LineBox &line)
{
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<kit::DashOption> ingredients;
    for (const api::OrgIngredient &item : m_catalog)
        ingredients.push_back(kit::dashOption(item.id, item.name));
    line.ingredient->setOptions(std::move(ingredients));
    line.ingredient->setValue(line.text.ingredientId ? QVariant(*line.text.ingredientId)
                                                     : QVariant());
    const api::OrgIngredient *item = ingredient(line.text.ingredientId);
    std::vector<kit::DashOption> units;
    const auto rules = m_container.read(state::catalogPortProvider);
    if (item && rules) {
        for (const QString &unit : rules->unitsOf(item->unit))
            units.push_back(kit::dashOption(unit, state::unitLabel(t, unit)));
    }
    line.unit->setOptions(std::move(units));
    line.unit->setValue(line.text.unit.isEmpty() ? QVariant() : QVariant(line.text.unit));
    line.unit->setSelectEnabled(item != nullptr);
}

void PurchaseOrderDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto rules = m_container.read(state::catalogPortProvider);
    QList<PoLineText> texts;
    for (const auto &line : m_lines) {
        texts.append(line->text);
        const PoLineCheck check = checkPoLine(line->text);
        const bool marked = check.state == PoLineState::Invalid;
        line->ingredient->setInvalid(marked && check.ingredientMissing);
        line->quantity->setInvalid(marked && check.quantityInvalid);
        line->total->setInvalid(marked && check.totalInvalid);
        const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
        line->box->setStyleSheet(
            QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; }")
                .arg(line->box->objectName(), (marked ? colours.danger : colours.border).name()));
        std::optional<double> unitCost;
        const state::TypedValue<double> quantity = state::readQuantity(line->text.quantity);
        if (rules && check.totalPiastres && quantity.ok())
            unitCost = rules->unitCostFromTotal(*check.totalPiastres, *quantity.value);
        state::TranslateOptions options;
        options.args["unit"]
            = (line->text.unit.isEmpty() ? t(QStringLiteral("inventory.purchasing.unitCostUnit"))
                                         : state::unitLabel(t, line->text.unit))
                  .toStdString();
        line->unitCost->setText(
            t(QStringLiteral("inventory.purchasing.unitCostLocked"), options) + QStringLiteral(": ")
            + state::ltr(unitCost ? format.fmtMoney(*unitCost) : state::kMissingText));
    }
    m_total->setText(state::ltr(format.fmtMoney(double(purchaseOrderTotal(texts)))));
    PurchaseOrderDraft draft;
    draft.lines = texts;
    const bool ready = purchaseOrderBody(draft, {}).has_value();
    m_submit->setEnabled(ready && !m_busy);
    m_submit->setLoading(m_busy);
}

void PurchaseOrderDialog::addLine()
{
    appendLine(std::nullopt, QString());
    layOutLines();
}

void PurchaseOrderDialog::removeLine(int id)
{
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->box->deleteLater();
            (*it)->box->hide();
            m_lines.erase(it);
            break;
        }
    }
    layOutLines();
}

void PurchaseOrderDialog::chooseIngredient(int id, const QString &ingredientId)
{
    LineBox *target = line(id);
    if (!target)
        return;
    target->text.ingredientId = ingredientId;
    const api::OrgIngredient *item = ingredient(target->text.ingredientId);
    target->text.unit = item ? item->unit : QString();
    estimate(*target);
    showLine(*target);
    refresh();
}

void PurchaseOrderDialog::chooseUnit(int id, const QString &unit)
{
    if (LineBox *target = line(id)) {
        target->text.unit = unit;
        estimate(*target);
        // The select is controlled: it shows the unit only once the line holds it.
        showLine(*target);
        refresh();
    }
}

void PurchaseOrderDialog::typeQuantity(int id, const QString &text)
{
    if (LineBox *target = line(id)) {
        target->text.quantity = text;
        estimate(*target);
        refresh();
    }
}

void PurchaseOrderDialog::typeTotal(int id, const QString &text)
{
    if (LineBox *target = line(id)) {
        target->text.total = text;
        target->totalEdited = true;
        refresh();
    }
}

void PurchaseOrderDialog::submit()
{
    if (m_busy)
        return;
    PurchaseOrderDraft draft;
    draft.supplierId = m_supplierId;
    draft.reference = m_reference->text();
    for (const auto &line : m_lines)
        draft.lines.append(line->text);
    if (m_expected) {
        const state::DashFormat format = m_container.read(state::formatProvider);
        draft.expectedAtIso = format.cairoDateISO(m_expected->year(), m_expected->month() - 1,
                                                  m_expected->day(), true);
    }
    auto body = purchaseOrderBody(draft, [this](const QString &id) {
        const api::OrgIngredient *item = ingredient(id);
        return item ? item->unit : QString();
    });
    if (!body)
        return;
    m_busy = true;
    refresh();
    (void)runCreate(QPointer<PurchaseOrderDialog>(this), &m_container, m_key, m_branchId,
                    std::move(*body));
}

void PurchaseOrderDialog::finish(std::exception_ptr failure, const api::PurchaseOrder &saved)
{
    const state::Translator t = m_container.read(state::tProvider);
    if (!failure) {
        state::TranslateOptions options;
        options.args["ref"] = poReference(saved.id, saved.reference).toStdString();
        pages::dialogSucceeded(this, m_route,
                               t(QStringLiteral("inventory.purchasing.orderCreated"), options));
        return;
    }
    QString text = state::requestErrorText(failure, t);
    if (answerLost(failure))
        text = t(QStringLiteral("inventory.purchasing.mayExist"));
    pages::dialogFailed(this, text, [this] {
        m_busy = false;
        refresh();
    });
}

kit::DashOverlayRoute *showPurchaseOrderDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               QString branchId,
                                               std::optional<PurchaseOrderPrefill> prefill)
{
    return kit::showDashDialog(
        context,
        [&container, branchId, prefill](kit::DashOverlayRoute *route) {
            return new PurchaseOrderDialog(container, branchId, prefill, route);
        },
        true, kPurchaseOrderDialogWidth);
}

} // namespace velto::inventory
