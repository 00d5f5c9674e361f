// The approvals queue at "/staff/approvals": every staff request, salary advance, pay line held
// for approval, swap, open-shift claim, cover and overtime the user may decide, newest first, by
// section; approved or rejected one at a time or approved in a batch.
#pragma once

#include "pages/resume_clock.h"
#include "team/data/approvals_data.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::kit {
class DashListCard;
} // namespace velto::kit

namespace velto::pages {
class ReadMarkLine;
class ShownRead;
} // namespace velto::pages

class QTimer;

namespace velto::team {

class SulvaneRefreshButton;

// What an approve or reject call answered: the user backed out, or the labour warnings of a
// claim the service gave.
struct ApprovalAnswer
{
    bool cancelled = false;
    QList<api::LabourWarning> warnings;
};

class ApprovalsQueue : public QWidget
{
public:
    explicit ApprovalsQueue(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~ApprovalsQueue() override;

    [[nodiscard]] ApprovalSection section() const { return m_section; }
    void setSection(ApprovalSection section);
    // The rows not yet decided on this page, and those of the section shown.
    [[nodiscard]] const QList<Pending> &visibleRows() const { return m_visible; }
    [[nodiscard]] QList<Pending> sectionRows() const;
    [[nodiscard]] QList<Pending> batchableRows() const;
    [[nodiscard]] const QSet<QString> &picked() const { return m_picked; }
    [[nodiscard]] const std::optional<QString> &busyKey() const { return m_busy; }
    [[nodiscard]] SulvaneRefreshButton *refreshButton() const { return m_refresh; }
    // Answers of the open held for their pause, or rows below the window's edge not yet built.
    [[nodiscard]] bool holding() const;

    void pick(const QString &key, bool picked);
    // Ticks every batchable row of the section shown, or none.
    void pickAll(bool all);
    void approve(const Pending &row);
    void reject(const Pending &row);
    // Asks, then approves the ticked batchable rows of the section shown one by one.
    void approvePicked();
    void resumed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void rebuild();
    void run(const QString &key, std::function<QCoro::Task<ApprovalAnswer>()> action);
    // The rows stack their actions under the text on a phone and wherever the page's own room
    // is short (a window just past the phone's width, beside the sidebar).
    [[nodiscard]] bool narrowRows() const;
    [[nodiscard]] QWidget *buildRow(const Pending &row, bool selectable, QWidget *parent);
    [[nodiscard]] QWidget *buildBatchBar(const QList<Pending> &batchable, QWidget *parent);
    // Builds the rows into the card; while the page opens, only those reaching the window's
    // lower edge, the others' height held for them.
    void buildRows(const QList<Pending> &rows, bool selectable, kit::DashListCard *card);
    void buildRest();

    // A labelled source that failed before its first answer.
    struct FailedSource
    {
        QString labelKey;
        std::exception_ptr error;
        bool retrying = false;
        std::function<void()> retry;
    };

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    ApprovalSection m_section = ApprovalSection::All;
    QSet<QString> m_picked;
    QSet<QString> m_done;
    std::optional<QString> m_busy;
    QList<Pending> m_visible;
    QString m_signature;
    std::function<void()> m_invalidateWatched;
    // The reads the queue was last drawn from, and the line that marks them.
    std::vector<pages::ShownRead> m_shownReads;
    pages::ReadMarkLine *m_readMark = nullptr;
    pages::ResumeClock m_resume{this, [this] { resumed(); }};
    QSet<QString> m_listened;
    QList<FailedSource> m_failed;
    bool m_waiting = false;
    SulvaneRefreshButton *m_refresh = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_shown = nullptr;
    // The open: the answers that come while it is built are built together after a pause, and
    // the rows past the window's edge a frame after those above it.
    bool m_opening = true;
    QTimer *m_hold = nullptr;
    QTimer *m_restTimer = nullptr;
    QList<Pending> m_rest;
    bool m_restSelectable = false;
    kit::DashListCard *m_card = nullptr;
    QWidget *m_reserve = nullptr;
    // Whether the rows were laid out narrow; none before the first build.
    std::optional<bool> m_builtNarrow;
};

// The approvals page: the gate (any capability that decides something) around the queue.
[[nodiscard]] QWidget *approvalsPage(platform::ProviderContainer &container, QWidget *parent);

// The approve and reject calls of one row (the advance is reviewed in its dialog, never here).
QCoro::Task<ApprovalAnswer> approveCall(std::shared_ptr<api::DashboardApi> api, Pending row);
QCoro::Task<> rejectCall(std::shared_ptr<api::DashboardApi> api, Pending row, QString reason);

} // namespace velto::team
