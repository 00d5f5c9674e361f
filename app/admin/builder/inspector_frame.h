// The builder's side panel. It shows what the canvas's selection calls for: the branch's summary
// with its checks when nothing is selected, the piece's own panel for one piece, and a short
// panel that removes them all for several. It never keeps a plan of its own: every edit goes back
// through the builder as one undoable step of the draft.
#pragma once

#include "api/client/branch_plan.h"
#include "state/branch_plan/checks.h"
#include "state/branch_plan/draft.h"
#include "state/branch_plan/model.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QVBoxLayout;

namespace velto::platform {
class ProviderContainer;
}

namespace velto::admin {

class InspectorScope;

// A plan edit: the plan in, the plan out (the same pointer when nothing changed).
using PlanEdit = state::PlanEdit;

// What the builder hands the inspector on every build.
struct InspectorProps
{
    QString branchId;
    state::PlanPtr plan = state::emptyPlan();
    QSet<QString> selected;
    bool editing = false;
    std::function<void(PlanEdit)> change;
    std::function<void(std::optional<state::PieceRef>)> select;
    std::function<void(QSet<QString>)> remove;
    QList<state::Problem> problems;
    QList<api::PlanCategory> categories;
    QList<api::PlanRegisteredDevice> registeredDevices;
    QSet<QString> savedDeviceIds;
    std::map<QString, qint64> openItems;
    std::map<QString, qint64> itemOverrides;
    api::ApiDateTime now{};
    std::function<void()> toItemRouting;
};

// One panel of the inspector; a single piece's panel lives as long as that piece is selected, so
// its fields keep what is being typed across the plan's changes.
class InspectorPanel : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void update(const InspectorProps &props) = 0;
    // After an update: what the panel keeps but did not lay out this time is hidden.
    virtual void placed() {}
};

class BuilderInspector : public QWidget
{
    Q_OBJECT
public:
    explicit BuilderInspector(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~BuilderInspector() override;

    void setProps(InspectorProps props);
    [[nodiscard]] const InspectorProps &props() const { return m_props; }
    [[nodiscard]] InspectorPanel *panel() const { return m_panel; }
    // The kind of panel shown, and for a single piece its key: "summary", "many", a piece key,
    // or empty for nothing (a selected piece that was just removed).
    [[nodiscard]] const QString &panelKey() const { return m_panelKey; }

private:
    platform::ProviderContainer &m_container;
    InspectorProps m_props;
    InspectorScope *m_scope;
    QVBoxLayout *m_column;
    QPointer<InspectorPanel> m_panel;
    QString m_panelKey;
    QString m_language;
};

} // namespace velto::admin
