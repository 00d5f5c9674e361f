// An add-on's recipe in the recipe builder, one size, on the form host: saved by replacing the
// stored recipe, asking before a close drops the builder's edits.
#pragma once

#include "menu/data/recipe_model.h"

#include "pages/form_dialog.h"

#include "api/client/menu_addons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::menu {

class RecipeBuilder;

class AddonRecipeDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    AddonRecipeDialog(platform::ProviderContainer &container, QString orgId, api::AddonItem addon,
                      kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});

    [[nodiscard]] RecipeBuilder *builder() const { return m_builder; }
    // "loading", "failed" or "builder".
    [[nodiscard]] const QString &state() const { return m_state; }

private:
    void follow() override;
    [[nodiscard]] bool editsToLose() const override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

    QString m_orgId;
    api::AddonItem m_addon;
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
