// One person's access, in a side panel: the roles they hold, and per capability what their roles
// give with an override (inherit, allow or deny, for the organisation or one branch), limits and
// the service's explanation. A locked banner says why when the administrator may not change it.
// Overrides of several capabilities may overlap; each stays locked until its own write and the
// reload after it end.
#pragma once

#include "api/client/authz.h"
#include "api/client/users.h"

#include "kit/overlays.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <map>
#include <optional>
#include <set>

class QBoxLayout;
class QLabel;

namespace velto::kit {
class DashSegmentedControl;
class DashSelect;
class DashTextField;
} // namespace velto::kit

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::admin {

class AssignmentsEditor;
class CapabilityGroupsList;
class LimitsButton;
class WhyButton;

class PersonAccessSheet : public QWidget
{
public:
    PersonAccessSheet(platform::ProviderContainer &container, api::UserPublic user,
                      kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~PersonAccessSheet() override;

    [[nodiscard]] kit::DashSegmentedControl *effectControl(const QString &capability) const;
    [[nodiscard]] LimitsButton *limitsButton(const QString &capability) const;
    [[nodiscard]] WhyButton *whyButton(const QString &capability) const;
    [[nodiscard]] AssignmentsEditor *assignments() const { return m_assignments; }
    [[nodiscard]] CapabilityGroupsList *capabilities() const { return m_caps; }
    [[nodiscard]] QWidget *lockedBanner() const { return m_locked; }
    [[nodiscard]] bool isWriting(const QString &capability) const
    {
        return m_writing.count(capability) > 0;
    }
    void setPlace(const std::optional<QString> &branchId);
    void setReason(const QString &reason);
    void writeOverride(const QString &capability, const QString &effect,
                       const std::optional<api::LimitsView> &limits);
    void endWriting(const QString &capability);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void applyControls();
    void applyControl(const QString &capability, kit::DashSegmentedControl *effect);
    QWidget *control(const QString &capability, QWidget *parent);

    platform::ProviderContainer &m_container;
    api::UserPublic m_user;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_place;
    QString m_reason;
    std::set<QString> m_writing;
    std::optional<api::UserAccess> m_access;
    QString m_shown;
    QString m_capsShown;
    QWidget *m_body = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QWidget *m_state = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_locked = nullptr;
    QLabel *m_lockedText = nullptr;
    AssignmentsEditor *m_assignments = nullptr;
    kit::DashSelect *m_where = nullptr;
    kit::DashTextField *m_reasonField = nullptr;
    QBoxLayout *m_whereRow = nullptr;
    bool m_wide = true;
    CapabilityGroupsList *m_caps = nullptr;
    std::map<QString, kit::DashSegmentedControl *> m_effects;
    std::map<QString, LimitsButton *> m_limits;
    std::map<QString, WhyButton *> m_whys;
};

kit::DashOverlayRoute *showPersonAccessSheet(QWidget *context,
                                             platform::ProviderContainer &container,
                                             api::UserPublic user);

} // namespace velto::admin
