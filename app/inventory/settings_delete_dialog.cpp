#include "inventory/settings_delete_dialog.h"

#include "inventory/data/settings_data.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::inventory {

namespace {

class DeleteCategoryDialog : public QWidget
{
public:
    DeleteCategoryDialog(platform::ProviderContainer &container, QString orgId,
                         api::IngredientCategory category,
                         const QList<api::IngredientCategory> &categories,
                         kit::DashOverlayRoute *route);

    void remove();
    void failed(const std::exception_ptr &failure);

private:
    void refresh();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    api::IngredientCategory m_category;
    QPointer<kit::DashOverlayRoute> m_route;
    std::optional<QString> m_target;
    bool m_deleting = false;
    kit::DashButton *m_submit = nullptr;
};

QCoro::Task<> runCategoryDelete(QPointer<DeleteCategoryDialog> dialog,
                                QPointer<kit::DashOverlayRoute> route,
                                platform::ProviderContainer *container, QString orgId,
                                QString categoryId, std::optional<QString> target)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        auto removing = deleteCategory(*container, orgId, categoryId, target);
        co_await removing;
    } catch (...) {
        if (dialog)
            dialog->failed(std::current_exception());
        co_return;
    }
    pages::dialogSucceeded(dialog.data(), route,
                           t(QStringLiteral("inventory.settings.categoryDeleted")));
}

DeleteCategoryDialog::DeleteCategoryDialog(platform::ProviderContainer &container, QString orgId,
                                           api::IngredientCategory category,
                                           const QList<api::IngredientCategory> &categories,
                                           kit::DashOverlayRoute *route)
    : m_container(container)
    , m_orgId(std::move(orgId))
    , m_category(std::move(category))
    , m_route(route)
{
    setObjectName(QStringLiteral("inv-delete-category-dialog"));
    const state::Translator t = container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = m_category.name.toStdString();
    state::TranslateOptions counted;
    counted.count = double(m_category.ingredientCount);
    const QString reach
        = m_category.ingredientCount < 1
              ? t(QStringLiteral("inventory.settings.deleteCategoryEmpty"))
              : t(QStringLiteral("inventory.settings.deleteCategoryReassign"), counted);
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("inventory.settings.deleteCategory"), named);
    spec.description = reach + QLatin1Char(' ')
                       + t(QStringLiteral("inventory.settings.deleteCategoryConsequence"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.delete"));
    spec.submitKey = QStringLiteral("inv-delete-category-confirm");
    spec.submitVariant = kit::DashButtonVariant::Destructive;
    spec.onSubmit = [this] { remove(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    if (m_category.ingredientCount > 0) {
        std::vector<kit::DashOption> options;
        for (const api::IngredientCategory &other : categories) {
            if (other.id != m_category.id)
                options.push_back(kit::dashOption(other.id, other.name));
        }
        auto *target = new kit::DashSelect(std::move(options),
                                           t(QStringLiteral("inventory.settings.moveTo")));
        target->setObjectName(QStringLiteral("inv-delete-category-target"));
        target->setPlaceholder(t(QStringLiteral("inventory.settings.moveTo")));
        target->setOnChanged([this](const QVariant &value) {
            m_target = value.toString().isEmpty() ? std::nullopt
                                                  : std::optional<QString>(value.toString());
            refresh();
        });
        auto *label = new QLabel(t(QStringLiteral("inventory.settings.moveTo")));
        frame.column->addWidget(label);
        frame.column->addWidget(target);
    }
    refresh();
}

void DeleteCategoryDialog::refresh()
{
    m_submit->setEnabled(!m_deleting && (m_category.ingredientCount < 1 || m_target));
    m_submit->setLoading(m_deleting);
}

void DeleteCategoryDialog::remove()
{
    if (m_deleting || (m_category.ingredientCount > 0 && !m_target))
        return;
    m_deleting = true;
    refresh();
    runCategoryDelete(QPointer<DeleteCategoryDialog>(this), m_route, &m_container, m_orgId,
                      m_category.id, m_category.ingredientCount > 0 ? m_target : std::nullopt);
}

void DeleteCategoryDialog::failed(const std::exception_ptr &failure)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_deleting = false;
    pages::dialogFailed(this, state::requestErrorText(failure, t), [this] { refresh(); });
}

} // namespace

kit::DashOverlayRoute *showDeleteCategoryDialog(QWidget *context,
                                                platform::ProviderContainer &container,
                                                QString orgId, api::IngredientCategory category,
                                                QList<api::IngredientCategory> categories)
{
    return kit::showDashDialog(
        context, [&container, orgId, category, categories](kit::DashOverlayRoute *route) {
            return new DeleteCategoryDialog(container, orgId, category, categories, route);
        });
}

} // namespace velto::inventory
