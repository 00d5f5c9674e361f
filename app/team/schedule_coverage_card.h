// How many people a branch needs on each weekday and hour: seven day columns, Saturday first, by
// hour rows, one head count a cell, saved as a whole. Needs of a department are not shown and go
// back unchanged; counts the service derives from the tills stand in the empty cells.
#pragma once

#include "team/data/schedule_panels.h"

#include "platform/async_value.h"
#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

namespace velto::kit {
class DashButton;
class DashTextInput;
} // namespace velto::kit

namespace velto::team {

class ScheduleCoverageCard : public QWidget
{
public:
    ScheduleCoverageCard(platform::ProviderContainer &container, QString branchId,
                         QWidget *parent = nullptr);

    // Another branch drops the edits and waits for that branch's answer.
    void setBranch(const QString &branchId);
    [[nodiscard]] const CoverageGrid &grid() const { return m_grid; }
    [[nodiscard]] bool dirty() const { return m_dirty; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] kit::DashTextInput *cell(int day, int hour) const;

    // One cell typed: a count, or nothing to clear it.
    void set(int day, int hour, const QString &text);
    void save();

private:
    void apply();
    void rebuild();

    platform::ProviderContainer &m_container;
    QString m_branchId;
    platform::widgets::ProviderWatcher m_watcher;
    platform::AsyncValue<api::CoverageView> m_answer
        = platform::AsyncValue<api::CoverageView>::loading();
    // The answer the grid was seeded from; kept so its address stays its own.
    platform::AsyncValue<api::CoverageView> m_loaded
        = platform::AsyncValue<api::CoverageView>::loading();
    CoverageGrid m_grid;
    bool m_dirty = false;
    bool m_saving = false;
    QString m_signature;
    QString m_listened;
    QWidget *m_shown = nullptr;
    kit::DashButton *m_save = nullptr;
};

} // namespace velto::team
