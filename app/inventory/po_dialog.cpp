#include "inventory/po_dialog.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/po_number_input.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/catalog/ingredients.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_draft.h"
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

QCoro::Task<pages::FormSaved> sendOrder(std::shared_ptr<api::DashboardApi> api,
                                        platform::ProviderContainer *container, QString branchId,
                                        boost::json::object body)
{
    const api::PurchaseOrderFull saved = co_await createPurchaseOrder(
        std::move(api), container, std::move(branchId), std::move(body));
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions options;
    options.args["ref"] = poReference(t, saved).toStdString();
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("inventory.purchasing.orderCreated"), options), {}};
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

state::FormSpec poForm(platform::ProviderContainer &container,
                       const std::shared_ptr<QList<api::OrgIngredient>> &catalog)
{
    const state::DashFormat format = container.read(state::formatProvider);
    return purchaseOrderForm(
        [catalog](const QString &id) {
            for (const api::OrgIngredient &item : *catalog)
                if (item.id == id)
                    return item.unit;
            return QString();
        },
        [format](const QString &isoDay) {
            const QDate day = QDate::fromString(isoDay, Qt::ISODate);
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

} // namespace

PurchaseOrderDialog::PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                                         std::optional<PurchaseOrderPrefill> prefill,
                                         kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : PurchaseOrderDialog(container, std::move(branchId), std::move(prefill), route,
                          std::move(opener), std::make_shared<QList<api::OrgIngredient>>())
{}

PurchaseOrderDialog::PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                                         std::optional<PurchaseOrderPrefill> prefill,
                                         kit::DashOverlayRoute *route, QPointer<QWidget> opener,
                                         std::shared_ptr<QList<api::OrgIngredient>> catalog)
    : FormDialog(container, route, poForm(container, catalog),
                 poHost(container, branchId, std::move(opener)),
                 poFrame(container.read(state::tProvider)))
    , m_branchId(std::move(branchId))
    , m_catalog(std::move(catalog))
{
    const state::Translator t = container.read(state::tProvider);
    m_orgId = container.read(state::currentScopeProvider).orgId.value_or(QString());
    if (!m_orgId.isEmpty()) {
        const auto read = container.read(state::inventoryCatalogProvider(m_orgId));
        if (read.value())
            *m_catalog = *read.value();
    }
    pages::FormView *view = form();
    if (kit::DashSelectField *supplier = view->selectField(purchaseKeys::supplier_id)) {
        supplier->select()->setSearchable(true, t(QStringLiteral("common.search")));
        supplier->select()->setEmptyText(t(QStringLiteral("common.noResults")));
    }
    if (auto *expected
        = qobject_cast<kit::DashDateFormField *>(view->fieldWidget(purchaseKeys::expected_at))) {
        const state::DashFormat format = container.read(state::formatProvider);
        // The wall clock of the scope's zone, read as UTC fields.
        const auto local = std::chrono::floor<std::chrono::days>(format.zoneNow());
        const std::chrono::year_month_day day{local};
        expected->field()->setToday(
            QDate(int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))));
        expected->field()->setWarnPast(true);
    }
    if (prefill && prefill->supplierId)
        fill(purchaseKeys::supplier_id, *prefill->supplierId);

    // The lines are the form's "lines" field, shown by the dialog's own rows.
    m_linesBox = new QWidget;
    auto *linesColumn = new QVBoxLayout(m_linesBox);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    linesColumn->setSpacing(8);
    auto *linesLabel = new QLabel(t(QStringLiteral("inventory.purchasing.lines")));
    linesLabel->setFont(design::DashType::bodyMedium().font());
    linesColumn->addWidget(linesLabel);
    m_lineColumn = new QVBoxLayout;
    m_lineColumn->setSpacing(12);
    linesColumn->addLayout(m_lineColumn);
    m_linesError = new QLabel;
    m_linesError->setObjectName(QStringLiteral("po-lines-error"));
    m_linesError->setWordWrap(true);
    m_linesError->setFont(design::DashType::small().font());
    QPalette palette = m_linesError->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
    m_linesError->setPalette(palette);
    m_linesError->hide();
    linesColumn->addWidget(m_linesError);
    m_addLine = new kit::DashButton(t(QStringLiteral("inventory.purchasing.addLine")));
    m_addLine->setObjectName(QStringLiteral("po-add-line"));
    m_addLine->setIcon(QStringLiteral("plus"));
    m_addLine->setVariant(kit::DashButtonVariant::Outline);
    m_addLine->setButtonSize(kit::DashButtonSize::Compact);
    m_addLine->setAction([this] { addLine(); });
    linesColumn->addWidget(m_addLine, 0, Qt::AlignLeading);
    QPointer<PurchaseOrderDialog> self(this);
    pages::FormEditor lines;
    lines.widget = m_linesBox;
    lines.showError = [self](const std::optional<QString> &) {
        if (self)
            self->refresh();
    };
    view->setEditor(purchaseKeys::lines, std::move(lines),
                    [self](int index, const QString &) -> QWidget * {
                        if (!self || index < 0 || index >= int(self->m_lines.size()))
                            return nullptr;
                        return self->m_lines[std::size_t(index)]->box;
                    });

    auto *totalRow = new QHBoxLayout;
    auto *totalLabel = new QLabel(t(QStringLiteral("inventory.purchasing.grandTotal")));
    totalLabel->setFont(design::DashType::bodyMedium().font());
    totalRow->addWidget(totalLabel, 1);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("po-total"));
    m_total->setFont(design::DashType::mono().font());
    totalRow->addWidget(m_total);
    column()->addLayout(totalRow);

    if (prefill && !prefill->lines.isEmpty()) {
        for (const PurchaseOrderPrefillLine &line : prefill->lines)
            estimate(appendLine(line.orgIngredientId, state::numberFieldText(line.quantity)));
    } else {
        appendLine(std::nullopt, QString());
    }
    // The lines the dialog opens with are not the user's: nothing typed yet to lose.
    QVariantList values;
    for (const auto &line : m_lines)
        values.append(poLineValue(line->text, line->totalEdited));
    fill(purchaseKeys::lines, values);
    layOutLines();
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

const api::OrgIngredient *PurchaseOrderDialog::ingredient(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    for (const api::OrgIngredient &item : *m_catalog) {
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
    // The line's reasons stand in the one line under it; a refused keystroke's under its field.
    line.quantity = new PoNumberField(state::NumberKind::Quantity, t, quantity, line.box, false);
    line.quantity->input()->setLabel(t(QStringLiteral("inventory.purchasing.qtyOrdered")));
    line.quantity->setOnTyped([this, id](const QString &text) { typeQuantity(id, text); });
    line.total = new PoNumberField(state::NumberKind::Money, t, QString(), line.box, false);
    line.total->input()->setLabel(t(QStringLiteral("inventory.purchasing.lineTotal")));
    line.total->setOnTyped([this, id](const QString &text) { typeTotal(id, text); });
    // Lined up at the top: a refusal under one field grows only its own cell.
    second->addWidget(labelled(t(QStringLiteral("inventory.purchasing.purchaseUnit")), line.unit),
                      1, Qt::AlignTop);
    second->addWidget(labelled(t(QStringLiteral("inventory.purchasing.qtyOrdered")), line.quantity),
                      1, Qt::AlignTop);
    second->addWidget(labelled(t(QStringLiteral("inventory.purchasing.lineTotal")), line.total), 1,
                      Qt::AlignTop);
    column->addLayout(second);
    line.error = new QLabel(line.box);
    line.error->setWordWrap(true);
    line.error->setFont(design::DashType::small().font());
    QPalette palette = line.error->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
    line.error->setPalette(palette);
    line.error->hide();
    column->addWidget(line.error);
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
        line.quantity->input()->setObjectName(QStringLiteral("po-line-qty-") + at);
        line.total->input()->setObjectName(QStringLiteral("po-line-total-") + at);
        line.unitCost->setObjectName(QStringLiteral("po-line-unit-cost-") + at);
        line.error->setObjectName(QStringLiteral("po-line-error-") + at);
        line.remove->setObjectName(QStringLiteral("po-line-remove-") + at);
        m_lineColumn->addWidget(line.box);
        showLine(line);
    }
    refresh();
}

void PurchaseOrderDialog::keepLines()
{
    QVariantList values;
    for (const auto &line : m_lines)
        values.append(poLineValue(line->text, line->totalEdited));
    (void)draft().setValue(purchaseKeys::lines, values);
}

void PurchaseOrderDialog::follow()
{
    apply();
}

void PurchaseOrderDialog::changed(const QString &key)
{
    (void)key;
    if (m_total)
        refresh();
}

void PurchaseOrderDialog::failureTold(const QString &text)
{
    FormDialog::failureTold(text);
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
    form()->setOptions(purchaseKeys::supplier_id, std::move(options));
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    if (catalog.value() && !sameCatalog(*catalog.value(), *m_catalog)) {
        *m_catalog = *catalog.value();
        // Lines made before the catalogue came take their ingredient's unit and estimate now.
        for (const auto &line : m_lines) {
            if (line->text.unit.isEmpty()) {
                if (const api::OrgIngredient *item = ingredient(line->text.ingredientId))
                    line->text.unit = item->unit;
            }
            estimate(*line);
        }
        QVariantList values;
        for (const auto &line : m_lines)
            values.append(poLineValue(line->text, line->totalEdited));
        // Filled in, not typed: the estimates are the dialog's.
        if (!userSet(purchaseKeys::lines))
            fill(purchaseKeys::lines, values);
        else
            keepLines();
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
    line.total->setText(line.text.total);
}

void PurchaseOrderDialog::showLine(LineBox &line)
{
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<kit::DashOption> ingredients;
    for (const api::OrgIngredient &item : *m_catalog)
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
    // Asked by the form while the dialog is still being built.
    if (!m_total)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto rules = m_container.read(state::catalogPortProvider);
    QList<PoLineText> texts;
    const QString key = purchaseKeys::lines.name();
    for (int index = 0; index < int(m_lines.size()); ++index) {
        LineBox *line = m_lines[std::size_t(index)].get();
        texts.append(line->text);
        // Each part's reason once Order was pressed, the first of them under the line.
        const auto ingredientError = draft().entryError(key, index, QStringLiteral("ingredient"));
        const auto quantityError = draft().entryError(key, index, QStringLiteral("quantity"));
        const auto totalError = draft().entryError(key, index, QStringLiteral("total"));
        line->ingredient->setInvalid(ingredientError.has_value());
        line->quantity->setMarked(quantityError.has_value());
        line->total->setMarked(totalError.has_value());
        // Several parts share the one line under the box: each reason names its part.
        QStringList reasons;
        for (const auto &[part, reason] :
             {std::pair{"inventory.purchasing.ingredient", ingredientError},
              std::pair{"inventory.purchasing.qtyOrdered", quantityError},
              std::pair{"inventory.purchasing.lineTotal", totalError}})
            if (reason)
                reasons << t(QString::fromLatin1(part)) + QStringLiteral(": ") + *reason;
        line->error->setText(reasons.join(QStringLiteral(" · ")));
        line->error->setVisible(!reasons.isEmpty());
        const bool marked = !reasons.isEmpty();
        const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
        line->box->setStyleSheet(
            QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; }")
                .arg(line->box->objectName(), (marked ? colours.danger : colours.border).name()));
        std::optional<double> unitCost;
        const PoLineCheck check = checkPoLine(line->text);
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
            + state::ltr(unitCost ? format.fmtMoney(state::Piastres::nearest(*unitCost))
                                  : state::kMissingText));
    }
    // A list with no line to send says so under the lines.
    const std::optional<QString> listError = draft().error(key);
    const bool entryFirst = draft().firstEntryError(key).has_value();
    m_linesError->setText(listError.value_or(QString()));
    m_linesError->setVisible(listError.has_value() && !entryFirst);
    m_total->setText(state::ltr(format.fmtMoney(state::Piastres(purchaseOrderTotal(texts)))));
}

void PurchaseOrderDialog::addLine()
{
    appendLine(std::nullopt, QString());
    layOutLines();
    keepLines();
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
    keepLines();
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
    keepLines();
}

void PurchaseOrderDialog::chooseUnit(int id, const QString &unit)
{
    if (LineBox *target = line(id)) {
        target->text.unit = unit;
        estimate(*target);
        // The select is controlled: it shows the unit only once the line holds it.
        showLine(*target);
        keepLines();
    }
}

void PurchaseOrderDialog::typeQuantity(int id, const QString &text)
{
    if (LineBox *target = line(id)) {
        target->text.quantity = text;
        estimate(*target);
        keepLines();
    }
}

void PurchaseOrderDialog::typeTotal(int id, const QString &text)
{
    if (LineBox *target = line(id)) {
        target->text.total = text;
        target->totalEdited = true;
        keepLines();
    }
}

kit::DashOverlayRoute *showPurchaseOrderDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               QString branchId,
                                               std::optional<PurchaseOrderPrefill> prefill)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, branchId, prefill, opener](kit::DashOverlayRoute *route) {
            return new PurchaseOrderDialog(container, branchId, prefill, route, opener);
        },
        kPurchaseOrderDialogWidth);
}

} // namespace velto::inventory
