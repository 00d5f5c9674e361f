/*
 * Builds the form dialog that adds or edits one ingredient, with m_item choosing the mode: empty
 * for a new one, filled for a stored one. The constructor arranges the fields the base form made,
 * moves some into a folded section and a per-branch pars box, then runs changed() and follow()
 * once to bring everything into step. After that changed() answers edits to the draft, while
 * follow() renews the choices and the stored row from the watched providers. Saving goes from
 * saving() through saveOf(), which copies the draft, to runIngredientSave(). The draft is the one
 * source of field values, wherever a field's widget stands.
 */
#include "inventory/ingredient_dialog.h"

#include "inventory/data/ingredient_forms.h"
#include "inventory/data/inventory_queries.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/disclosure_line.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/catalog/ingredients.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/catalog.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::inventory {

namespace {

constexpr int kIngredientDialogWidth = 512;
// Shared by the min and max headings and by the inputs under them, so the two columns line up.
// Changing it in one place only would shift the headings off their inputs.
constexpr int kParInputWidth = 96;
// A little past the field's own moment of showing a refused keystroke's reason.

QCoro::Task<pages::FormSaved> runIngredientSave(platform::ProviderContainer *container,
                                                std::shared_ptr<api::DashboardApi> api,
                                                IngredientSave save,
                                                std::shared_ptr<IngredientSaveMemory> memory)
{
    // The arguments were taken by value and are moved on from this coroutine's own frame. Only
    // `container` is a bare pointer, and it is used again after the wait, so it has to outlive the
    // save.
    const api::OrgIngredient saved
        = co_await saveIngredient(container, std::move(api), std::move(save), std::move(memory));
    // Read after the answer, so the message comes in the language in use when the save ends, not
    // when it began. The name too is the one the service returned.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = saved.name.toStdString();
    co_return pages::FormSaved{
        saved.toJson(), t(QStringLiteral("inventory.catalog.saved"), options), {}};
}

// The base form is given these ids so that it can make the par fields, which buildPars() later
// takes out under keys built from the same ids.
QStringList branchIdsOf(const QList<api::Branch> &branches)
{
    QStringList ids;
    for (const api::Branch &branch : branches)
        ids.append(branch.id);
    return ids;
}

// A free function, like ingredientFrame(), because it runs while the base class is being
// constructed and the dialog's own members do not exist yet. It sets no save function on the host:
// saving() supplies the request.
pages::FormHostSpec ingredientHost(QWidget *opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("ingredient-dialog");
    host.fieldPrefix = QStringLiteral("ingredient");
    host.toastFallback = opener;
    return host;
}

pages::FormDialogSpec ingredientFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("inventory.catalog.editTitle")
                            : QStringLiteral("inventory.catalog.newItem"));
    frame.description = t(QStringLiteral("inventory.catalog.title"));
    frame.saveKey = QStringLiteral("ingredient-save");
    return frame;
}

// The colour is read from the parent's theme once, when the label is made, and set through the
// palette rather than a style sheet.
QLabel *mutedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(parent).colors().textMuted);
    label->setPalette(palette);
    return label;
}

} // namespace

// The base class is initialised first, so it reads `branches` and `ingredient` before the members
// below move them away. From there on the body uses m_branches and m_item, as the parameters are
// empty shells.
IngredientDialog::IngredientDialog(platform::ProviderContainer &container, QString orgId,
                                   QList<api::Branch> branches,
                                   std::optional<api::OrgIngredient> ingredient,
                                   kit::DashOverlayRoute *route, QWidget *opener)
    : FormDialog(container, route, ingredientForm(ingredient.has_value(), branchIdsOf(branches)),
                 ingredientHost(opener),
                 ingredientFrame(container.read(state::tProvider), ingredient.has_value()))
    , m_orgId(std::move(orgId))
    , m_branches(std::move(branches))
    , m_item(std::move(ingredient))
{
    const state::Translator t = container.read(state::tProvider);
    const bool editing = m_item.has_value();
    // The stored row goes into the draft before anything below reads it: buildPars(), changed()
    // and follow() all look at draft values. A new ingredient keeps the form's own starting
    // values.
    if (m_item)
        load(m_item->toJson());
    pages::FormView *view = form();
    QVBoxLayout *column = this->column();
    view->placeSideBySide({QStringLiteral("category_id"), QStringLiteral("unit")});
    view->placeSideBySide({QStringLiteral("cost_per_unit"), QStringLiteral("supplier_id")});
    view->setPlaceholder(ingredientKeys::category_id,
                         t(QStringLiteral("inventory.catalog.category")));
    view->setPlaceholder(ingredientKeys::supplier_id,
                         t(QStringLiteral("inventory.catalog.noSupplier")));
    view->setPlaceholder(ingredientKeys::cost_per_unit, state::kMissingText);
    view->setPlaceholder(ingredientKeys::new_category,
                         t(QStringLiteral("inventory.catalog.newCategoryName")));
    if (auto *supplier = view->selectField(ingredientKeys::supplier_id))
        supplier->select()->setSearchable(true, t(QStringLiteral("common.search")));
    // These four hold figures, so they are typed left to right even when the interface language
    // runs right to left.
    for (const char *key : {"cost_per_unit", "pack_size", "yield_pct", "density_g_per_ml"}) {
        if (auto *field = view->textField(QString::fromLatin1(key)))
            field->input()->setTextDirection(Qt::LeftToRight);
    }
    // The units a stored ingredient may move to stay within its measure.
    QStringList units = ingredientUnits();
    if (m_item)
        units = container.read(state::catalogPortProvider)->unitsOf(m_item->unit);
    std::vector<kit::DashOption> unitOptions;
    for (const QString &unit : units) {
        unitOptions.push_back(kit::dashOption(unit, state::unitLabel(t, unit)));
    }
    view->setOptions(ingredientKeys::unit, std::move(unitOptions));
    // With a single unit there is nothing to choose, so the field is locked. If the port returns
    // just one unit for the stored ingredient, 1 > 1 is false and the select is disabled; with two
    // it is open.
    view->setFieldEnabled(ingredientKeys::unit, units.size() > 1);

    // This pointer is also the mark changed() goes by: while it is null, changed() returns at
    // once. The label has no parent here and gets one when it is added to the column.
    m_notice = new QLabel(t(QStringLiteral("inventory.catalog.unitChangeNotice")));
    m_notice->setObjectName(QStringLiteral("ingredient-unit-notice"));
    m_notice->setWordWrap(true);
    m_notice->setFont(design::DashType::small().font());
    m_notice->setMargin(10);
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    m_notice->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; }")
            .arg(colours.warningSoft.name(), colours.warning.name()));
    column->addWidget(m_notice);

    m_toggle = new kit::DashDisclosureLine(t(QStringLiteral("inventory.catalog.advanced")));
    m_toggle->setObjectName(QStringLiteral("ingredient-advanced"));
    m_toggle->setOnTap([this] { setAdvancedOpen(!m_advancedOpen); });
    column->addWidget(m_toggle);
    // Creates m_advanced, so it has to run before the widget is added on the next line.
    buildAdvanced();
    column->addWidget(m_advanced);
    // Pars are offered just for a new ingredient and when there is a branch to set them for.
    // Otherwise m_pars stays null, which changed() tests before touching the box and branchPars()
    // hands to its caller.
    if (!editing && !m_branches.isEmpty()) {
        buildPars();
        column->addWidget(m_pars);
    }
    // The empty key stands for no field in particular: it refreshes every dependent part but
    // cannot move the focus, as that needs the category's own key.
    changed(QString());
    // Runs last, since it fills selects and may set the category. The qualified name makes plain
    // that this class's version runs, which is what a virtual call in a constructor does in any
    // case.
    IngredientDialog::follow();
    // Focused as the dialog shows: a focus given while it was still being built went nowhere,
    // and the overlay then focused its first control.
    if (auto *name = view->textField(ingredientKeys::name))
        name->input()->setAutofocus(true);
}

IngredientDialog::~IngredientDialog() = default;

QWidget *IngredientDialog::unitNotice() const
{
    return m_notice;
}

// Takes the optional fields out of the form and lays them in a box of their own. Only their place
// changes, so load(), refill() and the save still reach them through the form and its draft.
void IngredientDialog::buildAdvanced()
{
    pages::FormView *view = form();
    m_advanced = new QWidget;
    m_advanced->setObjectName(QStringLiteral("ingredient-advanced-fields"));
    auto *column = new QVBoxLayout(m_advanced);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const state::Translator t = m_container.read(state::tProvider);
    if (auto *description = view->textField(ingredientKeys::description))
        description->setMultiline(2, 4);
    view->setPlaceholder(ingredientKeys::pack_unit,
                         t(QStringLiteral("inventory.catalog.packUnitPlaceholder")));
    view->setPlaceholder(ingredientKeys::pack_size, state::kMissingText);
    view->setPlaceholder(ingredientKeys::yield_pct, QStringLiteral("100"));
    view->setPlaceholder(ingredientKeys::density_g_per_ml, state::kMissingText);
    column->addWidget(view->takeField(ingredientKeys::description));
    for (const auto &[first, second] :
         {std::pair{"pack_unit", "pack_size"}, std::pair{"yield_pct", "density_g_per_ml"}}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // Both fields of a pair get stretch 1, so they share the row's width in equal measure.
        row->addWidget(view->takeField(QString::fromLatin1(first)), 1);
        row->addWidget(view->takeField(QString::fromLatin1(second)), 1);
        column->addLayout(row);
    }
    // Matches m_advancedOpen, which starts false. From here on setAdvancedOpen() is what changes
    // either.
    m_advanced->setVisible(false);
}

// Lays out one row for each branch: its name, the min input and the max input, with a hidden line
// for reasons beneath. The field keys come from parFieldKey(), so m_branches must hold the same
// branches whose ids went to ingredientForm() in the constructor.
void IngredientDialog::buildPars()
{
    pages::FormView *view = form();
    const state::Translator t = m_container.read(state::tProvider);
    m_pars = new QWidget;
    m_pars->setObjectName(QStringLiteral("ingredient-pars"));
    auto *column = new QVBoxLayout(m_pars);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *heading = new QLabel(t(QStringLiteral("inventory.catalog.perBranchPar")), m_pars);
    heading->setFont(design::DashType::bodyMedium().font());
    column->addWidget(heading);
    column->addWidget(mutedLabel(t(QStringLiteral("inventory.catalog.perBranchParHint")), m_pars));
    // One header line names the two columns; the inputs under it carry no label of their own.
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    // The stretch takes the place of the branch name, which pushes the two headings over the
    // inputs. That works because header and rows use the same spacing and widths.
    header->addStretch(1);
    for (const char *key : {"inventory.catalog.parMin", "inventory.catalog.parMax"}) {
        auto *label = mutedLabel(t(QString::fromLatin1(key)), m_pars);
        label->setFixedWidth(kParInputWidth);
        header->addWidget(label);
    }
    column->addLayout(header);
    for (const api::Branch &branch : m_branches) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // One line, cut with an ellipsis: a long branch name leaves the inputs their room.
        auto *name = new design::VeltoClippedText(branch.name, m_pars);
        name->setTextStyle(design::DashType::body());
        name->setMaxLines(1);
        name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        name->setMinimumWidth(0);
        // Ignored makes the layout disregard the name's own width, and stretch 1 then gives it
        // what is left. The inputs and gaps need 96 + 96 + 8 + 8 = 208, so in a 512 wide dialog,
        // less the box's 24 of margins, a name has at most 280.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(name, 1);
        // False comes first, so min stands before max, in the order of the headings above and of
        // the lines in showParReasons().
        for (const bool max : {false, true}) {
            const QString key = parFieldKey(branch.id, max);
            QWidget *field = view->takeField(key);
            field->setObjectName(QStringLiteral("ingredient-par-")
                                 + (max ? QStringLiteral("max-") : QStringLiteral("min-"))
                                 + branch.id);
            field->setFixedWidth(kParInputWidth);
            if (auto *input = qobject_cast<kit::DashTextField *>(field)) {
                input->setBare(true);
                input->input()->setTextDirection(Qt::LeftToRight);
                // A bare input has no label beside it, so it is named by branch and column: for a
                // branch called North, "North · " followed by the text for min or max.
                input->input()->setLabel(branch.name + QStringLiteral(" · ")
                                         + t(max ? QStringLiteral("inventory.catalog.parMax")
                                                 : QStringLiteral("inventory.catalog.parMin")));
            }
            view->setPlaceholder(key, state::kMissingText);
            row->addWidget(field, 0, Qt::AlignTop);
        }
        column->addLayout(row);
        // The bare inputs show no message of their own: the row's reasons stand under it, each
        // named by its column.
        auto *reason = new QLabel(m_pars);
        // showParReasons() finds the label by this name, so the prefix and the branch id have to
        // stay the same in both places.
        reason->setObjectName(QStringLiteral("ingredient-par-error-") + branch.id);
        reason->setWordWrap(true);
        reason->setFont(design::DashType::body().font());
        QPalette palette = reason->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
        reason->setPalette(palette);
        reason->setVisible(false);
        column->addWidget(reason);
    }
    state::TranslateOptions options;
    options.args["unit"] = state::fmtUnit(draft().value(ingredientKeys::unit)).toStdString();
    auto *unit = mutedLabel(t(QStringLiteral("inventory.catalog.parsIn"), options), m_pars);
    // changed() looks this label up by name to rewrite it when another unit is picked. The text
    // set here is for the unit the draft holds at build time.
    unit->setObjectName(QStringLiteral("ingredient-pars-unit"));
    column->addWidget(unit);
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    m_pars->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box by its object name, so the border is drawn round the box and not
    // round each widget inside it.
    m_pars->setStyleSheet(
        QStringLiteral("#ingredient-pars { border: 1px solid %1; border-radius: 10px; }")
            .arg(colours.border.name()));
}

// Keeps the flag, the section and the disclosure line in step. The toggle's tap and outside
// callers both come through here; setting m_advanced visible directly would leave the next tap
// working from a stale flag.
void IngredientDialog::setAdvancedOpen(bool open)
{
    m_advancedOpen = open;
    m_advanced->setVisible(open);
    m_toggle->setOpen(open);
}

// `key` names the field that changed, or is empty for the constructor's call. Visibility is worked
// out afresh from the draft each time, so the order in which fields change does not matter.
void IngredientDialog::changed(const QString &key)
{
    // Called while the form is built, before the dialog's own widgets.
    if (!m_notice)
        return;
    pages::FormView *view = form();
    const bool making = draft().value(ingredientKeys::category_id) == QLatin1String(kNewCategory);
    view->setFieldVisible(ingredientKeys::new_category, making);
    // The focus moves only when the category itself was just changed. `making` stays true while
    // the user fills in other fields, so without the key test each edit would pull the focus back
    // to the new category's name.
    if (key == ingredientKeys::category_id && making)
        view->focusField(ingredientKeys::new_category);
    // Compared with the stored unit, not the previous choice: from kg to g shows the notice, and
    // back to kg hides it. A new ingredient has no stored unit, so the notice stays hidden.
    const bool unitChanged = m_item && draft().value(ingredientKeys::unit) != m_item->unit;
    m_notice->setVisible(unitChanged);
    if (m_pars)
        showParReasons();
    if (m_pars && (key.isEmpty() || key == ingredientKeys::unit)) {
        const state::Translator t = m_container.read(state::tProvider);
        state::TranslateOptions options;
        options.args["unit"] = state::fmtUnit(draft().value(ingredientKeys::unit)).toStdString();
        if (auto *unit = m_pars->findChild<QLabel *>(QStringLiteral("ingredient-pars-unit")))
            unit->setText(t(QStringLiteral("inventory.catalog.parsIn"), options));
    }
}

// Copies the draft's errors for the par fields to the line under each branch. It uses m_pars
// without a test, so the caller checks it first.
void IngredientDialog::showParReasons()
{
    const state::Translator t = m_container.read(state::tProvider);
    for (const api::Branch &branch : std::as_const(m_branches)) {
        auto *reason
            = m_pars->findChild<QLabel *>(QStringLiteral("ingredient-par-error-") + branch.id);
        if (!reason)
            continue;
        QStringList lines;
        for (const bool max : {false, true}) {
            const QString key = parFieldKey(branch.id, max);
            const std::optional<QString> error = draft().error(key);
            if (!error)
                continue;
            lines.append(t(max ? QStringLiteral("inventory.catalog.parMax")
                               : QStringLiteral("inventory.catalog.parMin"))
                         + QStringLiteral(": ") + *error);
        }
        // Min comes before max, one line each. If only max is refused there is a single line; if
        // neither is, the text is cleared and the label hidden, so it takes no room.
        reason->setText(lines.join(QLatin1Char('\n')));
        reason->setVisible(!lines.isEmpty());
    }
}

// Reads through m_watcher, where the other methods use a plain read, so that a changed language,
// list or stored row leads back here. It must bear being run many times: the option lists are
// built anew and replaced whole.
void IngredientDialog::follow()
{
    pages::FormView *view = form();
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto categories = m_watcher.watch(state::ingredientCategoriesProvider(m_orgId));
    // Until the categories arrive the list is empty, and the select offers just the entry for a
    // new category added below.
    const QList<api::IngredientCategory> listed
        = categories.value() ? *categories.value() : QList<api::IngredientCategory>();
    std::vector<kit::DashOption> options;
    for (const api::IngredientCategory &category : listed)
        options.push_back(kit::dashOption(category.id, category.name));
    // Added last and whatever the list holds. Its id is the marker kNewCategory, not a real
    // category id; changed() and saveOf() compare the draft with that marker.
    kit::DashOption making = kit::dashOption(QString::fromLatin1(kNewCategory),
                                             t(QStringLiteral("inventory.catalog.newCategory")));
    making.icon = QStringLiteral("plus");
    options.push_back(std::move(making));
    view->setOptions(ingredientKeys::category_id, std::move(options));
    // A new ingredient files under the default category until the user picks one.
    if (!m_item && !draft().dirty(ingredientKeys::category_id)
        && draft().value(ingredientKeys::category_id).isEmpty()) {
        // With no default among the listed categories, as while they load, nothing is filled and
        // the next run tries again. Once filled the value is no longer empty, so later runs leave
        // it alone.
        if (const auto fallback = defaultCategory(false, listed))
            fill(ingredientKeys::category_id, *fallback);
    }
    const auto suppliers = m_watcher.watch(inventorySuppliersProvider(m_orgId));
    std::vector<kit::DashOption> supplierOptions;
    if (suppliers.value()) {
        for (const api::Supplier &supplier : activeSuppliers(*suppliers.value()))
            supplierOptions.push_back(kit::dashOption(supplier.id, supplier.name));
    }
    view->setOptions(ingredientKeys::supplier_id, std::move(supplierOptions));
    // A new ingredient has no stored row to follow, so it never watches the catalogue.
    if (!m_item)
        return;
    // A newer copy refills the form while the user has not typed.
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    if (!catalog.value())
        return;
    for (const api::OrgIngredient &row : *catalog.value()) {
        if (row.id == m_item->id) {
            // The stored copy is replaced even if the user has typed, so the unit notice and the
            // next save compare with the newest row. Whether the fields follow is left to
            // refill().
            m_item = row;
            refill(row.toJson());
        }
    }
}

// Gathers all that one save needs into a value of its own, so the request does not look back at
// the dialog.
IngredientSave IngredientDialog::saveOf() const
{
    IngredientSave save;
    save.orgId = m_orgId;
    save.item = m_item;
    save.body = draft().body();
    // The name is sent only while the new category entry is chosen. One typed earlier and then
    // dropped for a listed category stays in the draft but is not put in this field.
    if (draft().value(ingredientKeys::category_id) == QLatin1String(kNewCategory))
        save.newCategoryName = draft().value(ingredientKeys::new_category).trimmed();
    // Every branch gets an entry, even when both its inputs are blank. An edit sends none, as this
    // dialog shows pars only for a new ingredient.
    if (!m_item) {
        for (const api::Branch &branch : m_branches) {
            BranchPars pars;
            pars.branchId = branch.id;
            pars.min = state::readQuantity(draft().text(parFieldKey(branch.id, false))).value;
            pars.max = state::readQuantity(draft().text(parFieldKey(branch.id, true))).value;
            save.pars.append(pars);
        }
    }
    return save;
}

std::optional<pages::FormSave> IngredientDialog::saving()
{
    // saveOf() runs now, so typing after the press does not alter this save. m_memory is shared
    // rather than copied: each press hands on the same object, which lets a repeated save know
    // what an earlier one made. The body passed in goes unused because save.body already holds the
    // draft's.
    return [container = &m_container, save = saveOf(),
            memory = m_memory](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return runIngredientSave(container, std::move(api), save, memory);
    };
}

kit::DashOverlayRoute *showIngredientDialog(QWidget *context,
                                            platform::ProviderContainer &container, QString orgId,
                                            QList<api::Branch> branches,
                                            std::optional<api::OrgIngredient> ingredient)
{
    // The opener may be destroyed before the dialog is, so it is held by a pointer that turns
    // null. The container is captured by reference and has to outlive the call that builds the
    // dialog.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, orgId, branches, ingredient, opener](kit::DashOverlayRoute *route) {
            return new IngredientDialog(container, orgId, branches, ingredient, route, opener);
        },
        kIngredientDialogWidth);
}

// Names the same two providers, with the same organisation id, that follow() watches. A list added
// to one should be added to the other, or the dialog opens with that select still loading.
void warmIngredientDialog(platform::ProviderContainer &container, const QString &orgId)
{
    state::DashPrefetcher prefetch(container);
    prefetch.warm(state::ingredientCategoriesProvider(orgId));
    prefetch.warm(inventorySuppliersProvider(orgId));
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kIngredientDialogOpens("ingredient-dialog",
                                                          "/inventory/ingredients", "");

} // namespace
