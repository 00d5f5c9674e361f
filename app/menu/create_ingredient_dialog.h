// Adding an ingredient the catalogue lacks while writing a recipe: its declared form (name,
// category, unit and cost per unit) on the form host. Once the service has made it the dialog
// closes, then the opener receives it: nothing the opener does can lead to a second create.
#pragma once

#include "menu/data/ingredient_writes.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelectField;
class DashTextField;
} // namespace velto::kit

namespace velto::menu {

class CreateIngredientDialog : public pages::FormDialog
{
public:
    CreateIngredientDialog(platform::ProviderContainer &container, QString orgId,
                           std::function<void(api::OrgIngredient)> onCreated, QWidget *host,
                           kit::DashOverlayRoute *route);

    [[nodiscard]] kit::DashTextField *nameField() const;
    [[nodiscard]] kit::DashSelectField *categoryField() const;
    [[nodiscard]] kit::DashSelectField *unitField() const;
    [[nodiscard]] kit::DashTextField *costField() const;

protected:
    void follow() override;

private:
    QString m_orgId;
    QString m_categoriesShown;
    QWidget *m_categoriesFailed = nullptr;
};

// Opens the dialog over `context`; `onCreated` receives the created ingredient.
kit::DashOverlayRoute *
showCreateIngredientDialog(QWidget *context, platform::ProviderContainer &container,
                           const QString &orgId, std::function<void(api::OrgIngredient)> onCreated);

} // namespace velto::menu
