// The roles block of a person's access sheet: the roles they hold and where, and, for an
// administrator who may change them, an editor of which roles in all branches or in chosen ones.
#pragma once

#include "admin/data/person_access.h"

#include "api/client/authz.h"
#include "api/client/branches.h"
#include "kit/buttons.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace velto::admin {

class AssignmentsEditor : public QWidget
{
public:
    // `saved` runs after a save the service took (the sheet reads the access again).
    AssignmentsEditor(platform::ProviderContainer &container, QString userId,
                      std::function<void()> saved, QWidget *parent = nullptr);

    void show(const api::UserAccess &access, const QList<api::Branch> &branches, bool readOnly);
    void edit();
    void cancel();
    void save();
    void saveEnded(const std::exception_ptr &failure);
    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] std::vector<RoleChoice> &workingCopy() { return m_roles; }
    void toggleRole(const QString &roleId, bool held);
    void toggleAll(const QString &roleId);
    void toggleBranch(const QString &roleId, const QString &branchId);

private:
    void rebuild();
    [[nodiscard]] RoleChoice *choice(const QString &roleId);

    platform::ProviderContainer &m_container;
    QString m_userId;
    std::function<void()> m_saved;
    platform::widgets::ProviderWatcher m_watcher;
    api::UserAccess m_access;
    QList<api::Branch> m_branches;
    bool m_readOnly = true;
    bool m_editing = false;
    bool m_saving = false;
    std::vector<RoleChoice> m_roles;
    QString m_shown;
    QWidget *m_body = nullptr;
};

} // namespace velto::admin
