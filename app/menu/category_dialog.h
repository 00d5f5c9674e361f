// Creating or editing a menu category: its names in both languages and whether it is active.
// Until the user edits, a fresh answer of the categories shows the stored values.
#pragma once

#include "api/client/menu_groups.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashOverlayRoute;
class DashSwitchField;
} // namespace velto::kit

namespace velto::menu {

class CategoryDialog : public QWidget
{
public:
    CategoryDialog(platform::ProviderContainer &container, QString orgId,
                   std::optional<api::Category> category, kit::DashOverlayRoute *route,
                   QWidget *parent = nullptr);
    ~CategoryDialog() override;

    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] bool saving() const;
    void save();
    // The save's end: a failure is told under its field or in a toast.
    void finish(const std::exception_ptr &failure);

private:
    void follow();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<api::Category> m_category;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_save = nullptr;
};

// The route finishes with the saved category's id, or with none when closed otherwise.
kit::DashOverlayRoute *showCategoryDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Category> &category);

} // namespace velto::menu
