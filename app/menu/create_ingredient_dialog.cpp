/*
 * Puts together a form dialog that creates an ingredient and hands it to whoever opened the
 * dialog. The constructor gives the base class its fields, a host spec holding the save, and the
 * frame's texts; follow() then fits the category field to the categories as they load, fail or are
 * retried. On a save, the host spec's function receives the API and the form's body and starts
 * saveIngredient, whose result carries the call to the opener instead of making it. The holder for
 * the failure banner must exist before follow() first runs.
 */
#include "menu/create_ingredient_dialog.h"

#include "pages/declared_dialogs.h"
#include "state/format/dash_format.h"

#include "menu/data/menu_queries.h"
#include "menu/menu_controls.h"

#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

// The parameters are taken by value because the coroutine is suspended while the request runs, and
// references to a caller's locals could dangle by the time it resumes. If createIngredient throws,
// no FormSaved is made, so onCreated is not called.
QCoro::Task<pages::FormSaved> saveIngredient(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                             boost::json::object body,
                                             std::function<void(api::OrgIngredient)> onCreated)
{
    const api::OrgIngredient created
        = co_await createIngredient(std::move(api), std::move(orgId), std::move(body));
    // The ingredient exists: the dialog closes before the opener takes it, its route answering
    // the new ingredient's id, so nothing the opener does can lead to a second create.
    co_return pages::FormSaved{
        std::nullopt, {}, [onCreated, created] { onCreated(created); }, QVariant(created.id)};
}

pages::FormHostSpec ingredientHost(platform::ProviderContainer &container, QString orgId,
                                   std::function<void(api::OrgIngredient)> onCreated, QWidget *host)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("create-ingredient-dialog");
    spec.fieldPrefix = QStringLiteral("create-ingredient");
    spec.stale = stale::recipes();
    spec.successText = t(QStringLiteral("common.savedChanges"));
    spec.toastFallback = host;
    // The lambda keeps its own orgId and onCreated and passes copies to each saveIngredient call.
    // Moving them out instead would leave a second attempt, after a failed first one, with nothing
    // to pass.
    spec.save = [orgId, onCreated = std::move(onCreated)](std::shared_ptr<api::DashboardApi> api,
                                                          boost::json::object body) {
        return saveIngredient(std::move(api), orgId, std::move(body), onCreated);
    };
    return spec;
}

pages::FormDialogSpec ingredientFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("recipes.createIngredient"));
    frame.description = t(QStringLiteral("recipes.subtitle"));
    frame.saveKey = QStringLiteral("create-ingredient-save");
    frame.spacing = 12;
    return frame;
}

// Each option's value is the unit exactly as kIngredientUnits lists it, and the translation goes
// into the label alone, so the chosen value doesn't depend on the language.
std::vector<state::FieldOption> unitOptions(const state::Translator &t)
{
    std::vector<state::FieldOption> units;
    for (const QString &unit : kIngredientUnits)
        units.push_back({unit, QString(), state::unitLabel(t, unit)});
    return units;
}

} // namespace

// The base class is initialised before m_orgId, whatever the initialiser list looks like. That is
// why ingredientHost gets a copy of orgId and the move comes last: moving it earlier would leave
// m_orgId empty, and follow() keys the categories by it.
CreateIngredientDialog::CreateIngredientDialog(platform::ProviderContainer &container,
                                               QString orgId,
                                               std::function<void(api::OrgIngredient)> onCreated,
                                               QWidget *host, kit::DashOverlayRoute *route)
    : FormDialog(container, route, newIngredientForm(unitOptions(container.read(state::tProvider))),
                 ingredientHost(container, orgId, std::move(onCreated), host),
                 ingredientFrame(container.read(state::tProvider)))
    , m_orgId(std::move(orgId))
{
    m_categoriesFailed = new QWidget;
    m_categoriesFailed->setLayout(new QVBoxLayout);
    m_categoriesFailed->layout()->setContentsMargins(0, 0, 0, 0);
    // The categories' failure shows under the fields.
    column()->addWidget(m_categoriesFailed);
    // Called here because the base constructor can't reach this override: while it runs, the
    // object is not yet a CreateIngredientDialog. It stays last, since it uses m_orgId and the
    // layout of m_categoriesFailed.
    CreateIngredientDialog::follow();
}

// This and the three getters below look the field up on the form by its key at each call, so the
// dialog holds no field pointers that could go out of date.
kit::DashTextField *CreateIngredientDialog::nameField() const
{
    return form()->textField(newIngredientKeys::name);
}

kit::DashSelectField *CreateIngredientDialog::categoryField() const
{
    return form()->selectField(newIngredientKeys::category);
}

kit::DashSelectField *CreateIngredientDialog::unitField() const
{
    return form()->selectField(newIngredientKeys::unit);
}

kit::DashTextField *CreateIngredientDialog::costField() const
{
    return form()->textField(newIngredientKeys::cost);
}

// The categories' choices, and the default category until the user picks one.
void CreateIngredientDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto categories = m_watcher.watch(state::ingredientCategoriesProvider(m_orgId));
    const QList<api::IngredientCategory> loaded
        = categories.value() ? *categories.value() : QList<api::IngredientCategory>();
    std::vector<kit::DashOption> options;
    // A signature of what the category field shows: "…" while the first answer is awaited, then
    // each id and name, then one letter for the state. One category "c1" named "Dairy" gives
    // "c1Dairy-"; a failed first load gives "f", and its retry "r". The last letter means it is
    // never empty, so the first run always differs from the empty m_categoriesShown and fills the
    // field.
    QString shown = state::awaitingFirst(categories) ? QStringLiteral("…") : QString();
    for (const api::IngredientCategory &category : loaded) {
        options.push_back(kit::dashOption(category.id, category.name));
        shown += category.id + category.name;
    }
    const bool failed = state::failedFirst(categories);
    shown += failed ? (categories.isLoading() ? u'r' : u'f') : u'-';
    // An unchanged signature skips the rebuild, so a repeated run with the same categories leaves
    // the select's options and the banner alone. Anything new that this block shows must also go
    // into the signature, or its changes won't appear.
    if (shown != m_categoriesShown) {
        m_categoriesShown = shown;
        form()->setOptions(newIngredientKeys::category, std::move(options));
        kit::DashSelect *select = categoryField()->select();
        select->setPlaceholder(t(state::awaitingFirst(categories)
                                     ? QStringLiteral("common.loading")
                                     : QStringLiteral("inventory.catalog.category")));
        // With no categories there is nothing to pick, so the select stays disabled while loading,
        // after a failure and for an empty list.
        select->setSelectEnabled(!loaded.isEmpty());
        // takeAt hands over the layout item, and deleting the item does not delete its widget, so
        // both are deleted.
        while (QLayoutItem *item = m_categoriesFailed->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // During a retry the signature ends in "r" and no banner is added; if the retry fails as
        // well, "f" brings it back.
        if (failed && !categories.isLoading()) {
            auto *banner = new kit::DashErrorState(
                state::requestErrorText(categories.error(), t),
                [this] { m_container.invalidate(state::ingredientCategoriesProvider(m_orgId)); },
                categories.isLoading(), true, nullptr,
                t(QStringLiteral("inventory.settings.categoriesFailed")),
                t(QStringLiteral("common.retry")));
            banner->setObjectName(QStringLiteral("ingredient-categories-failed"));
            m_categoriesFailed->layout()->addWidget(banner);
        }
    }
    // This stands outside the signature check and runs every time. It fills an empty category that
    // the user has not set; once filled, the draft is no longer empty, so later runs keep the
    // value even if the default would now differ.
    if (!userSet(newIngredientKeys::category)
        && draft().value(newIngredientKeys::category).isEmpty())
        if (const auto category = defaultIngredientCategory(loaded))
            fill(newIngredientKeys::category, category->id);
}

kit::DashOverlayRoute *showCreateIngredientDialog(QWidget *context,
                                                  platform::ProviderContainer &container,
                                                  const QString &orgId,
                                                  std::function<void(api::OrgIngredient)> onCreated)
{
    // The builder holds the context through a QPointer, which turns null if that widget is
    // destroyed first. The container is held by reference and must outlive the builder.
    QPointer<QWidget> host(context);
    return pages::showFormDialog(
        context, [&container, orgId, onCreated, host](kit::DashOverlayRoute *route) {
            return new CreateIngredientDialog(container, orgId, onCreated, host, route);
        });
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog
    kCreateIngredientOpens("create-ingredient-dialog", "/menu/items", "menu-tab-addons", "",
                           "dashEditableCardMenu menu-addon-recipe recipe-new-ingredient");

} // namespace
