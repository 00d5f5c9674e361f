// The staff discipline report at "/reports/staff": behind the report gate, each employee's late
// and absent days, late minutes and shift covers for the scope's period and branch, one card per
// department (two abreast from 1024 of window), with a refresh of the staff reads and a toast when
// a later refresh fails while the earlier answer stays. Back in front 30 seconds after its last
// answer, the page reads the report again.
#pragma once

#include "reports/data/discipline.h"

#include "shell/area.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include "kit/toast.h"

#include "pages/resume_clock.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace velto::kit {
class DashRefreshButton;
} // namespace velto::kit

class QGridLayout;

namespace velto::reports {

[[nodiscard]] shell::DashRoute staffDisciplineRoute();

// The cards of the groups, two to a row when the window is at least 1024 wide.
class DisciplineGrid : public QWidget
{
public:
    DisciplineGrid(const state::Translator &t, const state::DashFormat &format,
                   const QList<DisciplineGroup> &groups, QWidget *parent = nullptr);
    [[nodiscard]] int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};

class StaffDisciplinePage : public QWidget
{
public:
    StaffDisciplinePage(platform::ProviderContainer &container,
                        std::shared_ptr<platform::widgets::PageNavigator> navigator,
                        QWidget *parent = nullptr);
    ~StaffDisciplinePage() override;

    // The body under the header: skeleton, error, grid or empty state; null behind the gate.
    [[nodiscard]] QWidget *body() const;
    [[nodiscard]] kit::DashRefreshButton *refreshButton() const;
    void refresh();
    // The app is in front again: the report is read again once its answer is 30 seconds old.
    void resumed();

private:
    void apply();
    void applyBody();
    void refreshFailed(const std::exception_ptr &error);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_shape;
    QString m_bodyShape;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bodyHost;
    QPointer<kit::DashRefreshButton> m_refresh;
    // The failure last told, so the same one reported again toasts once.
    std::exception_ptr m_lastError;
    QHash<QString, kit::DashToastHandle> m_toasts;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
};

} // namespace velto::reports
