// An add-on's recipe in the recipe builder, one size, saved by replacing the stored recipe.
#pragma once

#include "api/client/menu_addons.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::menu {

class RecipeBuilder;

class AddonRecipeDialog : public QWidget
{
    Q_OBJECT
public:
    AddonRecipeDialog(platform::ProviderContainer &container, QString orgId, api::AddonItem addon,
                      kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] RecipeBuilder *builder() const { return m_builder; }
    // "loading", "failed" or "builder".
    [[nodiscard]] const QString &state() const { return m_state; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    api::AddonItem m_addon;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    QWidget *m_body = nullptr;
    QWidget *m_shown = nullptr;
    QString m_state;
    QString m_failure;
    RecipeBuilder *m_builder = nullptr;
};

kit::DashOverlayRoute *showAddonRecipeDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             const QString &orgId, const api::AddonItem &addon);

} // namespace velto::menu
