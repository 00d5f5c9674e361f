// The capability groups the access pages draw: a card per group of standard capabilities, the
// advanced toggle with its count, and, once expanded, a card per group of advanced ones. Each row
// shows the label, the hint and the control the page makes for the capability; rows are built once
// and the page updates the controls it made in place.
#pragma once

#include "state/authz/capability_catalogue.h"

#include <QWidget>

#include <functional>

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::admin {

struct CatalogGroup;

// The lock pill shown in place of a switch for a capability always on for the role.
class AlwaysOnBadge : public QWidget
{
public:
    AlwaysOnBadge(const QString &text, QWidget *parent = nullptr);
};

class CapabilityGroupsList : public QWidget
{
public:
    using ControlMaker = std::function<QWidget *(const state::CapabilityMeta &, QWidget *parent)>;

    // stacked: the control sits under the label, at the end; else beside it.
    CapabilityGroupsList(ControlMaker control, bool stacked, const QString &locale,
                         const QString &advancedText, QWidget *parent = nullptr);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    [[nodiscard]] kit::DashButton *advancedToggle() const { return m_toggle; }

private:
    QWidget *groupCard(const CatalogGroup &group,
                       const std::vector<const state::CapabilityMeta *> &entries);
    QWidget *row(const state::CapabilityMeta &meta, QWidget *parent);

    ControlMaker m_control;
    bool m_stacked;
    QString m_locale;
    bool m_expanded = false;
    kit::DashButton *m_toggle = nullptr;
    QWidget *m_advanced = nullptr;
};

} // namespace velto::admin
