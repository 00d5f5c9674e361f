// Creating or editing a menu category: its names in both languages and whether it is active.
// Until the user edits, a fresh answer of the categories shows the stored values.
#pragma once

#include "api/client/menu_groups.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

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

    [[nodiscard]] kit::DashBilingualField *names() const { return m_names; }
    [[nodiscard]] kit::DashSwitchField *activeField() const { return m_active; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] bool saving() const { return m_saving; }
    void save();

private:
    void refresh();
    void follow();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<api::Category> m_category;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_name;
    QString m_nameAr;
    bool m_isActive = true;
    std::optional<QString> m_error;
    bool m_saving = false;
    bool m_touched = false;
    const void *m_seen = nullptr;
    kit::DashBilingualField *m_names = nullptr;
    kit::DashSwitchField *m_active = nullptr;
    kit::DashButton *m_save = nullptr;
};

// The route finishes with the saved category's id, or with none when closed otherwise.
kit::DashOverlayRoute *showCategoryDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Category> &category);

} // namespace velto::menu
