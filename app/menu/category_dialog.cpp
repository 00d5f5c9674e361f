#include "menu/category_dialog.h"

#include "menu/data/category_form.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_queries.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

QCoro::Task<> runCategorySave(QPointer<CategoryDialog> dialog,
                              QPointer<kit::DashOverlayRoute> route,
                              platform::ProviderContainer *container, QString orgId,
                              std::optional<api::Category> stored, QString name, QString nameAr,
                              bool active)
{
    const state::Translator t = container->read(state::tProvider);
    std::exception_ptr failure;
    std::optional<api::Category> saved;
    try {
        saved = co_await saveMenuCategory(*container, orgId, stored, name, nameAr, active);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!dialog)
        co_return;
    dialog->finish(failure);
    if (failure)
        co_return;
    kit::DashToast::success(dialog, t(QStringLiteral("common.savedChanges")));
    if (route)
        route->pop(QVariant(saved->id));
}

} // namespace

CategoryDialog::CategoryDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<api::Category> category, kit::DashOverlayRoute *route,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_category(std::move(category))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(categoryForm(), container.read(state::tProvider)))
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("category-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (m_category)
        m_draft->load(m_category->toJson());
    pages::DialogFrameSpec spec;
    spec.title
        = t(m_category ? QStringLiteral("menu.editCategory") : QStringLiteral("menu.newCategory"));
    spec.description = t(QStringLiteral("menu.categoryDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("category-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;
    m_form = new pages::FormView(*m_draft, t, QStringLiteral("category"));
    for (kit::DashTextField *field : {names()->english(), names()->arabic()}) {
        field->input()->setMaxLength(kMenuNameLength);
        field->input()->setOnSubmitted([this](const QString &) { save(); });
    }
    m_form->setOnChanged([this](const QString &) { m_save->setLoading(saving()); });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
    follow();
}

CategoryDialog::~CategoryDialog() = default;

kit::DashBilingualField *CategoryDialog::names() const
{
    return static_cast<kit::DashBilingualField *>(m_form->fieldWidget(QStringLiteral("name")));
}

kit::DashSwitchField *CategoryDialog::activeField() const
{
    return m_form->switchField(QStringLiteral("is_active"));
}

bool CategoryDialog::saving() const
{
    return m_draft->submitting();
}

void CategoryDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    if (!m_category)
        return;
    // A newer list refills the form while the user has not typed; typing stays.
    const auto categories = m_watcher.watch(menuCategoriesProvider(m_orgId));
    if (!categories.value())
        return;
    for (const api::Category &category : *categories.value()) {
        if (category.id == m_category->id) {
            m_category = category;
            m_draft->load(category.toJson());
        }
    }
}

void CategoryDialog::save()
{
    if (!m_form->submit())
        return;
    m_save->setLoading(true);
    const QStringList names = m_draft->value(QStringLiteral("name")).toStringList();
    runCategorySave(QPointer<CategoryDialog>(this), m_route, &m_container, m_orgId, m_category,
                    names.value(0).trimmed(), names.value(1).trimmed(),
                    m_draft->flag(QStringLiteral("is_active")));
}

void CategoryDialog::finish(const std::exception_ptr &failure)
{
    if (failure)
        m_form->failed(failure);
    else
        m_draft->submitSucceeded();
    m_save->setLoading(saving());
}

kit::DashOverlayRoute *showCategoryDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Category> &category)
{
    return kit::showDashDialog(context,
                               [&container, orgId, category](kit::DashOverlayRoute *route) {
                                   return new CategoryDialog(container, orgId, category, route);
                               });
}

} // namespace velto::menu
