/*
 * Asks for confirmation before an ingredient category is deleted and, if the category still holds
 * ingredients, for another category to move them to. showDeleteCategoryDialog() opens the dialog,
 * deleteFrame() words it, and deleteHost() supplies the save step, which hands over to
 * runCategoryDelete(). The ingredient count given at opening decides the form, the wording and
 * whether a target is sent, so the tests on it have to agree.
 */
#include "inventory/settings_delete_dialog.h"

#include "inventory/data/settings_data.h"
#include "pages/declared_dialogs.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "kit/select.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"

#include <QPointer>

#include <QCoroTask>

namespace velto::inventory {

namespace {

// The strings are taken by value because the coroutine outlives its caller's variables once it
// suspends; the container is a pointer and has to outlive the deletion. If the deletion throws,
// the toast is never returned.
QCoro::Task<pages::FormSaved> runCategoryDelete(platform::ProviderContainer *container,
                                                QString orgId, QString categoryId,
                                                std::optional<QString> target, QString toast)
{
    co_await deleteCategory(*container, orgId, categoryId, target);
    co_return pages::FormSaved{std::nullopt, toast, {}};
}

pages::FormHostSpec deleteHost(platform::ProviderContainer &container, const QString &orgId,
                               const api::IngredientCategory &category, QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("inv-delete-category-dialog");
    host.fieldPrefix = QStringLiteral("inv-delete-category");
    host.toastFallback = std::move(opener);
    // An ordinary lambda that passes its captures on as arguments, so the coroutine has its own
    // copies and does not depend on this object.
    host.save = [container = &container, orgId, id = category.id,
                 reassign = category.ingredientCount > 0, toast = t(QStringLiteral("common.done"))](
                    std::shared_ptr<api::DashboardApi>, boost::json::object body) {
        std::optional<QString> target;
        // With 3 ingredients and a target "c2" in the body, "c2" is passed on. With 0 ingredients
        // the target stays unset, whatever the body holds.
        if (const auto *value = body.if_contains("target"); reassign && value && value->is_string())
            target = QString::fromUtf8(value->as_string().data(),
                                       qsizetype(value->as_string().size()));
        return runCategoryDelete(container, orgId, id, target, toast);
    };
    return host;
}

pages::FormDialogSpec deleteFrame(const state::Translator &t,
                                  const api::IngredientCategory &category)
{
    state::TranslateOptions named;
    named.args["name"] = category.name.toStdString();
    state::TranslateOptions counted;
    counted.count = double(category.ingredientCount);
    // A count below 1 gets the wording for an empty category; from 1 up the text names the count.
    const QString reach
        = category.ingredientCount < 1
              ? t(QStringLiteral("inventory.settings.deleteCategoryEmpty"))
              : t(QStringLiteral("inventory.settings.deleteCategoryReassign"), counted);
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.settings.deleteCategory"), named);
    frame.description = reach + QLatin1Char(' ')
                        + t(QStringLiteral("inventory.settings.deleteCategoryConsequence"));
    frame.saveLabel = t(QStringLiteral("common.delete"));
    frame.saveKey = QStringLiteral("inv-delete-category-confirm");
    frame.destructive = true;
    return frame;
}

class DeleteCategoryDialog : public pages::FormDialog
{
public:
    DeleteCategoryDialog(platform::ProviderContainer &container, const QString &orgId,
                         const api::IngredientCategory &category,
                         const QList<api::IngredientCategory> &categories,
                         kit::DashOverlayRoute *route, QPointer<QWidget> opener)
        : FormDialog(container, route, deleteCategoryForm(category.ingredientCount > 0),
                     deleteHost(container, orgId, category, std::move(opener)),
                     deleteFrame(container.read(state::tProvider), category))
    {
        // An empty category has nothing to move, so no targets are offered.
        if (category.ingredientCount < 1)
            return;
        std::vector<kit::DashOption> options;
        for (const api::IngredientCategory &other : categories) {
            // The category being deleted cannot take its own ingredients: of A, B and C, deleting
            // B offers A and C.
            if (other.id != category.id)
                options.push_back(kit::dashOption(other.id, other.name));
        }
        form()->setOptions(stockSettingsKeys::target, std::move(options));
    }
};

} // namespace

kit::DashOverlayRoute *showDeleteCategoryDialog(QWidget *context,
                                                platform::ProviderContainer &container,
                                                QString orgId, api::IngredientCategory category,
                                                QList<api::IngredientCategory> categories)
{
    // Guarded, because the opening widget may be gone by the time a toast needs it; the pointer is
    // then null instead of dangling.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, orgId, category, categories, opener](kit::DashOverlayRoute *route) {
            return new DeleteCategoryDialog(container, orgId, category, categories, route, opener);
        });
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kDeleteCategoryOpens("inv-delete-category-dialog",
                                                        "/inventory/settings",
                                                        "inv-category-delete-*");

} // namespace
