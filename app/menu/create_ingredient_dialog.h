// Adding an ingredient the catalogue lacks while writing a recipe: its name, category, unit and
// cost per unit. Once the service has made it the opener receives it and the dialog closes; a
// failure after that is reported on its own and never leads to a second create.
#pragma once

#include "menu/data/ingredient_writes.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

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

class CreateIngredientDialog : public QWidget
{
public:
    CreateIngredientDialog(platform::ProviderContainer &container, QString orgId,
                           std::function<void(api::OrgIngredient)> onCreated, QWidget *host,
                           kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] kit::DashTextField *nameField() const { return m_nameField; }
    [[nodiscard]] kit::DashSelectField *categoryField() const { return m_categoryField; }
    [[nodiscard]] kit::DashSelectField *unitField() const { return m_unitField; }
    [[nodiscard]] kit::DashTextField *costField() const { return m_costField; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] const NewIngredient &draft() const { return m_draft; }
    [[nodiscard]] bool saving() const { return m_saving; }
    void submit();

private:
    void apply();
    void refresh();

    platform::ProviderContainer &m_container;
    std::function<void(api::OrgIngredient)> m_onCreated;
    QPointer<QWidget> m_host;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    NewIngredient m_draft;
    bool m_categoryChosen = false;
    bool m_saving = false;
    QString m_categoriesShown;
    kit::DashTextField *m_nameField = nullptr;
    kit::DashSelectField *m_categoryField = nullptr;
    kit::DashSelectField *m_unitField = nullptr;
    kit::DashTextField *m_costField = nullptr;
    QWidget *m_categoriesFailed = nullptr;
    kit::DashButton *m_save = nullptr;
};

// Opens the dialog over `context`; `onCreated` receives the created ingredient.
kit::DashOverlayRoute *
showCreateIngredientDialog(QWidget *context, platform::ProviderContainer &container,
                           const QString &orgId, std::function<void(api::OrgIngredient)> onCreated);

} // namespace velto::menu
