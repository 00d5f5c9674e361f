/*
 * Builds either a fixed badge or a switch with an optional limits editor for one capability, and
 * reports edits through a single callback. The switch passes its new value with no limits, the
 * limits editor passes granted as true with the saved ones. State comes back in through apply,
 * which touches the widgets only when it differs from what was last applied.
 */
#include "admin/grant_control.h"

#include "admin/capability_list.h"
#include "admin/data/capability_groups.h"
#include "admin/data/grant_limits.h"
#include "admin/limits_button.h"

#include "kit/controls.h"

#include "design/tokens/spacing.h"

#include <QHBoxLayout>

namespace velto::admin {

GrantControl::GrantControl(const state::CapabilityMeta &meta, bool core, const state::Translator &t,
                           ChangeFn onChange, QWidget *parent)
    : QWidget(parent)
{
    const QString key = QString::fromStdString(meta.key);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(design::VeltoSpace::md);
    if (core) {
        layout->addWidget(new AlwaysOnBadge(t(QStringLiteral("access.alwaysOn")), this));
        // Leaves m_switch null, which makes apply do nothing for a core capability.
        return;
    }
    if (!meta.limitKinds.empty()) {
        m_limits = new LimitsButton(
            meta, t, [onChange](const api::LimitsView &limits) { onChange(true, limits); }, this);
        m_limits->setVisible(false);
        layout->addWidget(m_limits);
    }
    m_switch = new kit::DashSwitch(this);
    m_switch->setObjectName(QStringLiteral("grant-") + key);
    m_switch->setLabel(capabilityLabel(meta, t.language()));
    m_switch->setOnChanged([onChange](bool granted) { onChange(granted, std::nullopt); });
    layout->addWidget(m_switch);
}

bool GrantState::operator==(const GrantState &other) const
{
    return held == other.held && locked == other.locked && sameLimits(limits, other.limits);
}

void GrantControl::apply(const GrantState &state)
{
    // An empty m_applied equals no state, so the first apply reaches the widgets even with a
    // default GrantState.
    if (!m_switch || m_applied == state)
        return;
    m_applied = state;
    m_switch->setValue(state.held);
    m_switch->setControlEnabled(!state.locked);
    if (m_limits) {
        m_limits->setVisible(state.held);
        m_limits->setLimits(state.limits);
        m_limits->setLocked(state.locked);
    }
}

} // namespace velto::admin
