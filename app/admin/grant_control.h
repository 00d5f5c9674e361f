// The control at the end of a capability's row on the roles page: the always-on badge for a
// capability core to the role's kind, else the grant's switch with, while the grant is held and
// the capability takes limits, its limits button before it. Updated in place on every reload.
#pragma once

#include "api/client/authz.h"
#include "state/authz/capability_catalogue.h"
#include "state/i18n/strings.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velto::kit {
class DashSwitch;
} // namespace velto::kit

namespace velto::admin {

class LimitsButton;

struct GrantState
{
    bool held = false;
    bool locked = true;
    std::optional<api::LimitsView> limits;
    [[nodiscard]] bool operator==(const GrantState &other) const;
};

class GrantControl : public QWidget
{
public:
    using ChangeFn
        = std::function<void(bool granted, const std::optional<api::LimitsView> &limits)>;

    GrantControl(const state::CapabilityMeta &meta, bool core, const state::Translator &t,
                 ChangeFn onChange, QWidget *parent = nullptr);

    void apply(const GrantState &state);
    [[nodiscard]] kit::DashSwitch *grantSwitch() const { return m_switch; }
    [[nodiscard]] LimitsButton *limitsButton() const { return m_limits; }

private:
    kit::DashSwitch *m_switch = nullptr;
    LimitsButton *m_limits = nullptr;
    // What was last applied: a reload that changes nothing touches no widget.
    std::optional<GrantState> m_applied;
};

} // namespace velto::admin
