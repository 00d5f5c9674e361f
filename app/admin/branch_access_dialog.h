// The branch access dialog, on the form host with its lines: one switch per branch of the user's
// organisation, each change its own write of the host's sent at once (`FormHost::writeField`), a
// switch taking no press while its change is on its way. A switch shows what the service reports:
// a refused change goes back with the reason under it, and pressing it again retries under the
// same key. The switches stay disabled until both lists have
// loaded; a failed load of the user's branches shows its error with a retry rather than every
// switch off. Done closes.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/branches.h"
#include "api/client/users.h"
#include "state/forms/form_key.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <set>

namespace velto::kit {
class DashOverlayRoute;
class DashSwitch;
} // namespace velto::kit

namespace velto::pages {
class FormLines;
} // namespace velto::pages

namespace velto::admin {

namespace branchAccessKeys {
inline constexpr state::FormKey<QVariantList> branches{"branches"};
} // namespace branchAccessKeys

// One branch of the organisation, whether the user works in it.
namespace branchAccessLineKeys {
inline constexpr state::FormKey<QString> branch{"branch"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> address{"address"};
inline constexpr state::FormKey<bool> assigned{"assigned"};
} // namespace branchAccessLineKeys

class BranchAccessDialog : public pages::FormDialog
{
public:
    BranchAccessDialog(platform::ProviderContainer &container, api::UserPublic user,
                       kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~BranchAccessDialog() override;

    [[nodiscard]] kit::DashSwitch *branchSwitch(const QString &branchId) const;
    // The branch's change is being sent, or waits for the one that is.
    [[nodiscard]] bool isBusy(const QString &branchId) const;
    // As the user flips the switch that showed `wasOn`.
    void toggle(const QString &branchId, bool wasOn);

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    // Each change is saved as it is made: leaving loses nothing.
    [[nodiscard]] bool editsToLose() const override { return false; }

private:
    // The lines as shown: what the service holds, but for the changes on their way.
    [[nodiscard]] QVariantList shownLines() const;
    // The host's write of one branch's switch.
    [[nodiscard]] static QString writeId(const QString &branchId);

    api::UserPublic m_user;
    QList<api::Branch> m_branches;
    std::set<QString> m_assigned; // what the service reports
    bool m_assignedLoaded = false;
    bool m_listed = false; // both lists are at hand
    QString m_shown;
    QWidget *m_state = nullptr;
    pages::FormLines *m_lines = nullptr;
};

kit::DashOverlayRoute *showBranchAccessDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              api::UserPublic user);

} // namespace velto::admin
