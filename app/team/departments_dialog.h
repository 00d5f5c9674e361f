// The organisation's departments with their head counts and managers: a name typed and added
// (a one-field form on the form host, cleared once the service took it), a department deleted
// after a confirmation. Neither renames nor sets a manager.
#pragma once

#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

namespace velto::kit {
class DashIconButton;
class DashOverlayRoute;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormHost;
} // namespace velto::pages

namespace velto::api {
struct Department;
} // namespace velto::api

namespace velto::team {

class DepartmentsDialog : public QWidget
{
public:
    DepartmentsDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      QWidget *parent = nullptr);

    [[nodiscard]] kit::DashTextInput *nameInput() const;
    [[nodiscard]] kit::DashIconButton *addButton() const;
    [[nodiscard]] bool busy() const;
    // The user's typing of the new name.
    void setName(const QString &name);
    // Creates a department from the typed name.
    void add();
    // Asks, then deletes the department.
    void remove(const api::Department &department);

private:
    void apply();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_signature;
    class DepartmentAddLine *m_addLine = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_shown = nullptr;
};

kit::DashOverlayRoute *showDepartmentsDialog(QWidget *context,
                                             platform::ProviderContainer &container);

} // namespace velto::team
