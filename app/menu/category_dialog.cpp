#include "menu/category_dialog.h"

#include "menu/data/items_writes.h"
#include "menu/data/menu_queries.h"
#include "menu/menu_controls.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

QCoro::Task<> runCategorySave(QPointer<CategoryDialog> dialog,
                              QPointer<kit::DashOverlayRoute> route,
                              platform::ProviderContainer *container, QString orgId,
                              std::optional<api::Category> stored, QString name, QString nameAr,
                              bool active, std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const api::Category saved
            = co_await saveMenuCategory(*container, orgId, stored, name, nameAr, active);
        if (!dialog)
            co_return;
        kit::DashToast::success(dialog, t(QStringLiteral("common.savedChanges")));
        if (route)
            route->pop(QVariant(saved.id));
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        pages::dialogFailed(dialog.data(), error, failed);
    }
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
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("category-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (m_category) {
        m_name = m_category->name;
        m_nameAr = state::arOf(m_category->nameTranslations);
        m_isActive = m_category->isActive;
    }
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
    m_names = menuNameField(
        t(QStringLiteral("common.name")),
        [this](const QString &text) {
            m_touched = true;
            m_name = text;
        },
        [this](const QString &text) {
            m_touched = true;
            m_nameAr = text;
        },
        [this] { save(); });
    frame.column->addWidget(m_names);
    m_active = new kit::DashSwitchField(t(QStringLiteral("common.active")));
    m_active->toggle()->setOnChanged([this](bool on) {
        m_touched = true;
        m_isActive = on;
        refresh();
    });
    frame.column->addWidget(m_active);
    follow();
}

void CategoryDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    if (m_category) {
        const auto categories = m_watcher.watch(menuCategoriesProvider(m_orgId));
        // Until the user edits, a fresh list shows the stored values.
        if (categories.value() && categories.value() != m_seen) {
            m_seen = categories.value();
            if (!m_touched) {
                for (const api::Category &category : *categories.value()) {
                    if (category.id != m_category->id)
                        continue;
                    m_category = category;
                    m_name = category.name;
                    m_nameAr = state::arOf(category.nameTranslations);
                    m_isActive = category.isActive;
                }
            }
        }
    }
    refresh();
}

void CategoryDialog::refresh()
{
    if (m_names->english()->value() != m_name)
        m_names->english()->setValue(m_name);
    if (m_names->arabic()->value() != m_nameAr)
        m_names->arabic()->setValue(m_nameAr);
    m_names->english()->setErrorText(m_error);
    m_active->toggle()->setValue(m_isActive);
    m_save->setLoading(m_saving);
}

void CategoryDialog::save()
{
    if (m_saving)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // A name of spaces is no name.
    if (m_name.trimmed().isEmpty()) {
        m_error = t(QStringLiteral("common.requiredField"));
        refresh();
        return;
    }
    m_error.reset();
    m_saving = true;
    refresh();
    QPointer<CategoryDialog> self(this);
    runCategorySave(self, m_route, &m_container, m_orgId, m_category, m_name, m_nameAr, m_isActive,
                    [self] {
                        if (!self)
                            return;
                        self->m_saving = false;
                        self->refresh();
                    });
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
