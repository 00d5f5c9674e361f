#include "menu/category_dialog.h"

#include "menu/data/category_form.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_queries.h"
#include "pages/declared_dialogs.h"

#include "pages/form_view.h"

#include "kit/form_fields.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QCoroTask>

namespace velto::menu {

namespace {

QCoro::Task<pages::FormSaved>
saveCategory(std::shared_ptr<api::DashboardApi> api, std::shared_ptr<api::DashboardApi> second,
             QString orgId, std::optional<api::Category> stored, boost::json::object body,
             std::shared_ptr<std::optional<api::Category>> made, state::Translator t)
{
    // Made by an earlier try whose later call failed: this one edits it rather than a second.
    if (*made)
        stored = *made;
    // Named first: GCC 12 miscompiles a temporary built inside a co_await expression.
    std::function<void(const api::Category &)> keep = [made](const api::Category &c) { *made = c; };
    const api::Category saved = co_await saveMenuCategory(std::move(api), std::move(second), orgId,
                                                          stored, std::move(body), std::move(keep));
    // Names the category saved, as the menu's other saves do, rather than a bare "Changes saved".
    state::TranslateOptions named;
    named.args["name"] = saved.name.toStdString();
    const QString toast = t(QStringLiteral("menu.categorySaved"), named);
    co_return pages::FormSaved{saved.toJson(), toast, {}, QVariant(saved.id)};
}

pages::FormHostSpec categoryHost(platform::ProviderContainer &container, const QString &orgId,
                                 const std::optional<api::Category> &category)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("category-dialog");
    host.fieldPrefix = QStringLiteral("category");
    host.stale = stale::catalog();
    host.successText = container.read(state::tProvider)(QStringLiteral("common.savedChanges"));
    // The Arabic patch after a name's is a second write: it goes without the first one's key.
    host.save = [&container, orgId, category,
                 made = std::make_shared<std::optional<api::Category>>()](
                    std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveCategory(std::move(api), container.read(state::apiProvider), orgId, category,
                            std::move(body), made, container.read(state::tProvider));
    };
    return host;
}

pages::FormDialogSpec categoryFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(editing ? QStringLiteral("menu.editCategory") : QStringLiteral("menu.newCategory"));
    frame.description = t(QStringLiteral("menu.categoryDesc"));
    frame.saveKey = QStringLiteral("category-save");
    return frame;
}

} // namespace

CategoryDialog::CategoryDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<api::Category> category, kit::DashOverlayRoute *route,
                               QWidget *parent)
    : FormDialog(container, route, categoryForm(), categoryHost(container, orgId, category),
                 categoryFrame(container.read(state::tProvider), category.has_value()), parent)
    , m_orgId(std::move(orgId))
    , m_category(std::move(category))
{
    if (m_category)
        load(m_category->toJson());
    CategoryDialog::follow();
}

CategoryDialog::~CategoryDialog() = default;

kit::DashBilingualField *CategoryDialog::names() const
{
    return static_cast<kit::DashBilingualField *>(form()->fieldWidget(categoryKeys::name));
}

kit::DashSwitchField *CategoryDialog::activeField() const
{
    return form()->switchField(categoryKeys::is_active);
}

// A newer list refills the form while the user has not typed; typing stays.
void CategoryDialog::follow()
{
    if (!m_category)
        return;
    const auto categories = m_watcher.watch(menuCategoriesProvider(m_orgId));
    if (!categories.value())
        return;
    for (const api::Category &listed : *categories.value())
        if (listed.id == m_category->id)
            refill(listed.toJson());
}

kit::DashOverlayRoute *showCategoryDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Category> &category)
{
    return pages::showFormDialog(context,
                                 [&container, orgId, category](kit::DashOverlayRoute *route) {
                                     return new CategoryDialog(container, orgId, category, route);
                                 });
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kCategoryOpens("category-dialog", "/menu/items",
                                                  "menu-tab-categories", "",
                                                  "menu-grid-categories-add");

} // namespace
