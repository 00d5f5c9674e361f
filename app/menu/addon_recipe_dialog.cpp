/*
 * Shows an add-on's recipe in a form dialog whose body is a spinner, an error with a retry, or the
 * recipe builder, depending on the ingredients read. The builder holds the lines; each change it
 * reports goes as one text into a hidden form field, which tells the form that something changed.
 * prepare() gates a save on the builder's quantities, and saving() hands over a write that takes
 * its rows from the builder and ignores the form's body. follow() picks the body and feeds the
 * builder, so both depend on it having run.
 */
#include "menu/addon_recipe_dialog.h"

#include "menu/data/addon_recipe.h"
#include "menu/recipe_builder.h"
#include "pages/declared_dialogs.h"

#include "pages/form_view.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"

#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/spinner_block.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

namespace velto::menu {

namespace {

namespace recipeKeys {
// Holds a fingerprint of the lines for change detection; the save takes its rows from the builder.
inline constexpr state::FormKey<QString> rows{"rows"};
} // namespace recipeKeys

// The texts and rows come by value because the coroutine's frame outlives the call. If the write
// throws, the co_return is not reached and no success text is given.
QCoro::Task<pages::FormSaved> runAddonRecipeSave(platform::ProviderContainer *container,
                                                 QString addonId, QString toast,
                                                 QList<CleanRow> rows)
{
    co_await saveAddonRecipe(*container, addonId, std::move(rows));
    co_return pages::FormSaved{std::nullopt, toast, {}};
}

// The builder's lines as the form's one value: each change of them is a change of the form.
state::FormSpec recipeForm()
{
    state::FormSpec spec;
    // Starts as the empty text, which is also what rowsText gives for no lines.
    spec.fields = {state::textField(recipeKeys::rows, QString()).notSent()};
    return spec;
}

QString rowsText(const QList<CleanRow> &rows)
{
    QStringList texts;
    for (const CleanRow &row : rows)
        texts << row.text();
    // The control character keeps row borders visible: rows "a" and "b" differ from one row "ab".
    return texts.join(QChar(1));
}

pages::FormHostSpec recipeHost(QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("addon-recipe-dialog");
    host.fieldPrefix = QStringLiteral("addon-recipe");
    host.toastFallback = std::move(opener);
    return host;
}

pages::FormDialogSpec recipeFrame(const state::Translator &t, const api::AddonItem &addon)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("menu.addonRecipe.title"));
    frame.description = state::translatedName(addon.name, addon.nameTranslations, t.language())
                        + QStringLiteral(" — ") + t(QStringLiteral("menu.addonRecipe.desc"));
    frame.saveKey = QStringLiteral("addon-recipe-save");
    return frame;
}

} // namespace

// The base class is initialised before the members, so the frame reads `addon` while it is still
// whole; only then is it moved into m_addon.
AddonRecipeDialog::AddonRecipeDialog(platform::ProviderContainer &container, QString orgId,
                                     api::AddonItem addon, kit::DashOverlayRoute *route,
                                     QPointer<QWidget> opener)
    : FormDialog(container, route, recipeForm(), recipeHost(std::move(opener)),
                 recipeFrame(container.read(state::tProvider), addon))
    , m_orgId(std::move(orgId))
    , m_addon(std::move(addon))
{
    // The field has no use on screen, as the builder is where its value comes from.
    form()->setFieldVisible(recipeKeys::rows, false);
    m_body = new QWidget;
    m_body->setLayout(new QVBoxLayout);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_body);
    // Comes last because follow() returns at once while m_body is null.
    AddonRecipeDialog::follow();
}

// Asks the builder, not the form. With the spinner or the error shown there is nothing to lose,
// and a running save counts as nothing to lose too.
bool AddonRecipeDialog::editsToLose() const
{
    return m_builder && m_builder->dirty() && !busy();
}

// Without a builder the answer is false. Otherwise a save during loading could replace the stored
// recipe with the empty list that saving() falls back to.
bool AddonRecipeDialog::prepare()
{
    // The builder's quantities say why under their lines; nothing goes while one is refused.
    return m_builder && m_builder->checkQuantities();
}

// The rows are copied when the save is made, so later edits in the builder do not change what this
// write sends.
std::optional<pages::FormSave> AddonRecipeDialog::saving()
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"]
        = state::translatedName(m_addon.name, m_addon.nameTranslations, t.language()).toStdString();
    // The host's success names the add-on, rather than the bare "recipes.builder.saved".
    return [container = &m_container, id = m_addon.id,
            toast = t(QStringLiteral("menu.addonRecipe.saved"), named),
            rows = m_builder ? cleanRecipeRows(m_builder->rows()) : QList<CleanRow>()](
               std::shared_ptr<api::DashboardApi>, boost::json::object) {
        return runAddonRecipeSave(container, id, toast, rows);
    };
}

void AddonRecipeDialog::follow()
{
    if (!m_body)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto recipe = m_watcher.watch(addonIngredientsProvider(m_addon.id));
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    // The builder is the default: a catalogue that is still loading or has failed does not hold it
    // back, it just gets an empty ingredient list.
    QString state = QStringLiteral("builder");
    if (state::awaitingFirst(recipe))
        state = QStringLiteral("loading");
    else if (state::failedFirst(recipe))
        state = QStringLiteral("failed");
    // Tells a retry under way ("r") from a rest after failure ("f"). The state stays "failed" when
    // a retry starts, but "f" becomes "r", so the error is built again with its loading flag set.
    const QString failure = state == QStringLiteral("failed")
                                ? (recipe.isLoading() ? QStringLiteral("r") : QStringLiteral("f"))
                                : QString();
    if (state != m_state || failure != m_failure) {
        m_state = state;
        m_failure = failure;
        // Deletion waits for the event loop, since the change may come from the retry button
        // inside this very widget.
        if (m_shown)
            m_shown->deleteLater();
        // The builder was the widget just given up, so the pointer is dropped at once; prepare()
        // and editsToLose() test it.
        m_builder = nullptr;
        if (state == QStringLiteral("loading")) {
            m_shown = new kit::DashSpinnerBlock;
        } else if (state == QStringLiteral("failed")) {
            auto *error = new kit::DashErrorState(
                state::requestErrorText(recipe.error(), t),
                [this] { m_container.invalidate(addonIngredientsProvider(m_addon.id)); },
                recipe.isLoading(), false, nullptr, t(QStringLiteral("common.loadFailed")),
                t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("addon-recipe-failed"));
            m_shown = error;
        } else {
            m_builder = new RecipeBuilder(m_container);
            m_shown = m_builder;
        }
        m_body->layout()->addWidget(m_shown);
    }
    if (!m_builder)
        return;
    // Sent on each run, even when the body stays, so a newer recipe or catalogue reaches the
    // builder already on screen.
    RecipeBuilderSpec spec;
    spec.orgId = m_orgId;
    spec.sizes = {QStringLiteral("one_size")};
    spec.initial
        = addonRecipeRows(recipe.value() ? *recipe.value() : QList<api::AddonIngredient>());
    spec.ingredients = catalog.value() ? *catalog.value() : QList<api::OrgIngredient>();
    spec.priceForSize = [price = m_addon.defaultPrice](const QString &) {
        return std::optional<qint64>(price.value());
    };
    spec.canCreateIngredient = true;
    // The dialog's save is the one save: the builder reports its lines as they change.
    spec.live = true;
    // The builder keeps this callback, so it holds a guarded pointer and does nothing once the
    // dialog is gone.
    QPointer<AddonRecipeDialog> self(this);
    spec.onChanged = [self](QList<CleanRow> rows) {
        if (!self)
            return;
        (void)self->draft().setValue(recipeKeys::rows, rowsText(rows));
    };
    m_builder->setSpec(std::move(spec));
}

kit::DashOverlayRoute *showAddonRecipeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             const QString &orgId, const api::AddonItem &addon)
{
    // Guarded, because the opening widget may be destroyed while the dialog is up.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, orgId, addon, opener](kit::DashOverlayRoute *route) {
            return new AddonRecipeDialog(container, orgId, addon, route, opener);
        },
        672);
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kAddonRecipeOpens("addon-recipe-dialog", "/menu/items",
                                                     "menu-tab-addons", "",
                                                     "dashEditableCardMenu menu-addon-recipe");

} // namespace
