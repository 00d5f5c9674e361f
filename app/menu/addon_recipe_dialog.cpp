#include "menu/addon_recipe_dialog.h"

#include "menu/data/addon_recipe.h"
#include "menu/recipe_builder.h"

#include "state/errors/request_error.h"

#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

namespace velto::menu {

namespace {

QCoro::Task<void> runAddonRecipeSave(QPointer<QWidget> dialog,
                                     QPointer<kit::DashOverlayRoute> route,
                                     platform::ProviderContainer *container, QString addonId,
                                     QList<CleanRow> rows)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await saveAddonRecipe(*container, addonId, std::move(rows));
    } catch (...) {
        if (dialog)
            kit::DashToast::error(dialog, state::requestErrorText(std::current_exception(), t));
        // The builder keeps its rows unsaved.
        throw;
    }
    if (!dialog)
        co_return;
    kit::DashToast::success(dialog, t(QStringLiteral("recipes.builder.saved")));
    if (route)
        route->pop();
}

} // namespace

AddonRecipeDialog::AddonRecipeDialog(platform::ProviderContainer &container, QString orgId,
                                     api::AddonItem addon, kit::DashOverlayRoute *route,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_addon(std::move(addon))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("addon-recipe-dialog"));
    const state::Translator t = container.read(state::tProvider);
    // The builder brings its own save: the surface has no actions (a dialog frame always has a
    // submit, which stood empty under the builder).
    m_body = new QWidget;
    m_body->setLayout(new QVBoxLayout);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    kit::DashSurfaceSpec surface;
    surface.title = t(QStringLiteral("menu.addonRecipe.title"));
    surface.subtitle = state::translatedName(m_addon.name, m_addon.nameTranslations, t.language())
                       + QStringLiteral(" — ") + t(QStringLiteral("menu.addonRecipe.desc"));
    surface.body = m_body;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new kit::DashSurface(std::move(surface), route, this));
    apply();
}

void AddonRecipeDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto recipe = m_watcher.watch(addonIngredientsProvider(m_addon.id));
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    QString state = QStringLiteral("builder");
    if (state::awaitingFirst(recipe))
        state = QStringLiteral("loading");
    else if (state::failedFirst(recipe))
        state = QStringLiteral("failed");
    const QString failure = state == QStringLiteral("failed")
                                ? (recipe.isLoading() ? QStringLiteral("r") : QStringLiteral("f"))
                                : QString();
    if (state != m_state || failure != m_failure) {
        m_state = state;
        m_failure = failure;
        if (m_shown)
            m_shown->deleteLater();
        m_builder = nullptr;
        if (state == QStringLiteral("loading")) {
            m_shown = new kit::DashListLoadingRow;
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
    RecipeBuilderSpec spec;
    spec.orgId = m_orgId;
    spec.sizes = {QStringLiteral("one_size")};
    spec.initial
        = addonRecipeRows(recipe.value() ? *recipe.value() : QList<api::AddonIngredient>());
    spec.ingredients = catalog.value() ? *catalog.value() : QList<api::OrgIngredient>();
    spec.priceForSize
        = [price = m_addon.defaultPrice](const QString &) { return std::optional<qint64>(price); };
    spec.canCreateIngredient = true;
    QPointer<QWidget> self(this);
    spec.onSave = [self, route = m_route, container = &m_container,
                   id = m_addon.id](QList<CleanRow> rows, QList<RemovedLine>) {
        return runAddonRecipeSave(self, route, container, id, std::move(rows));
    };
    m_builder->setSpec(std::move(spec));
}

kit::DashOverlayRoute *showAddonRecipeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             const QString &orgId, const api::AddonItem &addon)
{
    return kit::showDashDialog(
        context,
        [&container, orgId, addon](kit::DashOverlayRoute *route) {
            return new AddonRecipeDialog(container, orgId, addon, route);
        },
        true, 672);
}

} // namespace velto::menu
