// The queue's actions: approving and rejecting one row, and a batch approved one row at a time;
// each marks the staff reads stale once the service took it.
#include "team/approvals_page.h"

#include "team/approvals_dialogs.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/payroll_dialogs.h"

#include "pages/confirm.h"

#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

#include <QPointer>

#include <stdexcept>

namespace velto::team {

namespace {

// Throws std::bad_variant_access when the row holds another type, so a row's type and mode have to
// agree with its item. The reference points into the row and lives no longer than it.
template<typename T> const T &approvalItem(const Pending &row)
{
    return std::get<T>(row.item);
}

// Runs one action and settles the page afterwards, calling finish on success, on cancel and on
// failure alike, so the page does not stay busy. The page may be destroyed during the wait and is
// held by QPointer; the container is a bare pointer and has to outlive the call.
QCoro::Task<ApprovalAnswer> runApproval(QPointer<ApprovalsQueue> page,
                                        platform::ProviderContainer *container,
                                        std::function<QCoro::Task<ApprovalAnswer>()> action,
                                        std::function<void(bool done)> finish)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    ApprovalAnswer answer;
    bool done = false;
    // Kept for after the handler, so that success, cancel and failure share the code below. Empty
    // together with done being false means the person cancelled.
    std::exception_ptr failure;
    try {
        auto running = action();
        answer = co_await std::move(running);
        done = !answer.cancelled;
    } catch (...) {
        failure = std::current_exception();
    }
    if (done) {
        // The row is recorded as done before the staff reads are marked stale, so the page already
        // knows of the decision when fresh lists come in.
        finish(true);
        staffStale();
        // With the page gone just the toasts are skipped; the stale mark above still reaches other
        // users of the same reads.
        if (page) {
            kit::DashToast::success(page, t(QStringLiteral("staff.decisionSaved")));
            for (const api::LabourWarning &warning : answer.warnings) {
                // The kind is part of the text key, and the raw kind stands in when no such text
                // exists.
                const QString kindKey = QStringLiteral("sulvane.warn_") + warning.kind;
                kit::DashToast::warning(
                    page,
                    t(QStringLiteral("sulvane.limitWarning"),
                      textArgs({{"limit", state::textOr(t, kindKey, warning.kind)},
                                {"minutes", fmtHours(t.language(), int(warning.minutes))},
                                {"cap", fmtHours(t.language(), int(warning.limitMinutes))}})));
            }
        }
    } else {
        // Frees the page without marking the row as done. A cancel ends here in silence; a failure
        // goes on to a toast.
        finish(false);
        if (failure) {
            if (page)
                kit::DashToast::error(page, approvalsErrorText(failure, t, format));
            // Someone else decided it first: the fresh lists drop the row.
            if (state::isStaleRefusal(failure))
                staffStale();
        }
    }
    co_return answer;
}

// Approves the rows in turn and reports once at the end. The rows are taken by value, so the list
// being walked stays the same across the waits even if the page's own list changes.
QCoro::Task<> runApprovalBatch(QPointer<ApprovalsQueue> page,
                               platform::ProviderContainer *container, QList<Pending> rows,
                               std::function<void(const QSet<QString> &approved)> finish)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    const auto api = container->read(state::apiProvider);
    QSet<QString> approved;
    QStringList failures;
    QList<api::LabourWarning> warnings;
    // The next call starts after the one before has ended. If the second of three rows fails,
    // approved holds the first and third keys, failures has one line, and nothing already approved
    // is undone.
    for (const Pending &row : rows) {
        // Declared inside the loop so that a row's failure is not carried over to the next row.
        std::exception_ptr failure;
        try {
            auto call = approveCall(api, row);
            const ApprovalAnswer answer = co_await std::move(call);
            approved.insert(row.key);
            warnings.append(answer.warnings);
        } catch (...) {
            failure = std::current_exception();
        }
        // One failure never stops the rows after it.
        if (failure)
            failures.append(row.who + QStringLiteral(": ")
                            + approvalsErrorText(failure, t, format));
    }
    // Done once after the last row, not per row, and also when no row went through.
    staffStale();
    finish(approved);
    // Everything below is toasts on the page, so there is nothing left to do without it.
    if (!page)
        co_return;
    for (const api::LabourWarning &warning : warnings) {
        const QString kindKey = QStringLiteral("sulvane.warn_") + warning.kind;
        kit::DashToast::warning(
            page, t(QStringLiteral("sulvane.limitWarning"),
                    textArgs({{"limit", state::textOr(t, kindKey, warning.kind)},
                              {"minutes", fmtHours(t.language(), int(warning.minutes))},
                              {"cap", fmtHours(t.language(), int(warning.limitMinutes))}})));
    }
    if (!approved.isEmpty()) {
        state::TranslateOptions done;
        // The count lets the text choose its plural form.
        done.count = double(approved.size());
        kit::DashToast::success(page, t(QStringLiteral("sulvaneOps.bulkDone"), done));
    }
    if (!failures.isEmpty()) {
        state::TranslateOptions failed = textArgs({{"first", failures.front()}});
        failed.count = double(failures.size());
        const QString title = t(QStringLiteral("sulvaneOps.bulkFailed"), failed);
        // The title already carries the first failure. With three failures it gives the count and
        // the first, and the description lists the second and third on their own lines; with one,
        // the description would be empty, so a plain toast is enough.
        if (failures.size() == 1) {
            kit::DashToast::error(page, title);
        } else {
            kit::DashToastOptions options;
            options.kind = kit::DashToastKind::Error;
            options.description = failures.mid(1).join(u'\n');
            // Ten seconds, in milliseconds.
            options.durationMs = 10000;
            kit::DashToast::show(page, title, std::move(options));
        }
    }
}

} // namespace

// Sends the approval that fits the row's type. As a coroutine it owns its copy of the row, so
// references into the row stay valid while a call is suspended. Failures leave as exceptions,
// which both runners above catch.
QCoro::Task<ApprovalAnswer> approveCall(std::shared_ptr<api::DashboardApi> api, Pending row)
{
    // Swaps and claims take this body, covers and overtime the plain one below; requests and pay
    // lines build their own.
    api::DecideRoster roster;
    roster.approve = true;
    api::Decide decide;
    decide.approve = true;
    ApprovalAnswer answer;
    // There is no default case. A new type without a case of its own would fall through to the
    // empty answer at the end, which runApproval() takes as success, so add its call here.
    switch (row.type) {
    case PendingType::Request: {
        api::RequestDecision body;
        body.status = QStringLiteral("approved");
        auto call
            = api->staff().decideRequest(std::move(body), approvalItem<api::StaffRequest>(row).id);
        (void)co_await std::move(call);
        break;
    }
    // Approving an advance goes through the review dialog opened by approve(). If such a row got
    // here in a batch, the exception would be counted as that row's failure.
    case PendingType::Advance:
        throw std::logic_error("an advance is reviewed");
    case PendingType::PayLine: {
        const auto &line = approvalItem<api::Adjustment>(row);
        api::DecidePay body;
        body.approve = true;
        auto call = api->staff().decideAdjustment(std::move(body), line.id, line.kind);
        (void)co_await std::move(call);
        break;
    }
    case PendingType::Swap: {
        auto call = api->staff().decideSwap(roster, approvalItem<api::Swap>(row).id);
        co_await std::move(call);
        break;
    }
    case PendingType::Claim: {
        auto call = api->staff().decideClaim(roster, approvalItem<api::OpenShift>(row).id);
        const api::ClaimDecision decision = co_await std::move(call);
        // A claim is the one approval here whose answer carries warnings on to the toasts.
        answer.warnings = decision.warnings;
        break;
    }
    case PendingType::Cover: {
        auto call = api->staff().decideCover(decide, approvalItem<api::AttendanceRecord>(row).id);
        (void)co_await std::move(call);
        break;
    }
    case PendingType::Overtime: {
        auto call
            = api->staff().decideOvertime(decide, approvalItem<api::AttendanceRecord>(row).id);
        (void)co_await std::move(call);
        break;
    }
    }
    co_return answer;
}

// The counterpart of approveCall(), except that it handles advances too and returns nothing.
// Callers that need an ApprovalAnswer make one themselves.
QCoro::Task<> rejectCall(std::shared_ptr<api::DashboardApi> api, Pending row, QString reason)
{
    reason = reason.trimmed();
    // Neither this body nor the next one has approve set here, so the rejection rests on the value
    // these types start with. A change to that default would change what is sent.
    api::DecideRoster roster;
    api::Decide decide;
    switch (row.type) {
    case PendingType::Request: {
        api::RequestDecision body;
        body.status = QStringLiteral("rejected");
        // The reason was trimmed above, so one made of spaces counts as empty. For a request the
        // note is then listed as an explicit null instead of being set to empty text.
        if (reason.isEmpty())
            body.explicitNulls.append(QStringLiteral("note"));
        else
            body.note = reason;
        auto call
            = api->staff().decideRequest(std::move(body), approvalItem<api::StaffRequest>(row).id);
        (void)co_await std::move(call);
        break;
    }
    case PendingType::Advance: {
        api::ReviewAdvance body;
        body.approve = false;
        // Passed on as it is, even when empty; the explicit null is used for requests only.
        body.reason = reason;
        auto call
            = api->staff().reviewAdvance(std::move(body), approvalItem<api::SalaryAdvance>(row).id);
        (void)co_await std::move(call);
        break;
    }
    case PendingType::PayLine: {
        const auto &line = approvalItem<api::Adjustment>(row);
        api::DecidePay body;
        body.approve = false;
        body.reason = reason;
        auto call = api->staff().decideAdjustment(std::move(body), line.id, line.kind);
        (void)co_await std::move(call);
        break;
    }
    // Swaps, claims, covers and overtime are rejected without a reason, as the bodies used here
    // carry none.
    case PendingType::Swap: {
        auto call = api->staff().decideSwap(roster, approvalItem<api::Swap>(row).id);
        co_await std::move(call);
        break;
    }
    case PendingType::Claim: {
        auto call = api->staff().decideClaim(roster, approvalItem<api::OpenShift>(row).id);
        (void)co_await std::move(call);
        break;
    }
    case PendingType::Cover: {
        auto call = api->staff().decideCover(decide, approvalItem<api::AttendanceRecord>(row).id);
        (void)co_await std::move(call);
        break;
    }
    case PendingType::Overtime: {
        auto call
            = api->staff().decideOvertime(decide, approvalItem<api::AttendanceRecord>(row).id);
        (void)co_await std::move(call);
        break;
    }
    }
}

// Takes a callable, not a running task, so nothing is sent when the page is already busy. The key
// marks the busy row and is also what ends up in m_done.
void ApprovalsQueue::run(const QString &key, std::function<QCoro::Task<ApprovalAnswer>()> action)
{
    // One action at a time on the page.
    if (m_busy)
        return;
    // Set before rebuild(), so the page is redrawn with the action already under way.
    m_busy = key;
    rebuild();
    QPointer<ApprovalsQueue> self(this);
    // The coroutine runs on its own and can outlast the page, which is why the callback tests the
    // pointer before touching a member.
    platform::runDetached(runApproval(self, &m_container, std::move(action),
                                      [self, key](bool done) {
                                          if (!self)
                                              return;
                                          if (done)
                                              self->m_done.insert(key);
                                          // The busy mark and the signature are cleared before
                                          // apply(), so that it works from the settled state.
                                          self->m_busy.reset();
                                          self->m_signature.clear();
                                          self->apply();
                                      }),
                          "answer the approval");
}

// The row's mode picks the way, not its type. The two dialog modes open their dialog without going
// through run(), so they leave m_busy alone here.
void ApprovalsQueue::approve(const Pending &row)
{
    auto *container = &m_container;
    switch (row.mode) {
    case ApproveMode::OneClick:
        // The row is copied into the callable, since the caller's reference may be gone by the
        // time the action runs.
        run(row.key,
            [container, row]() { return approveCall(container->read(state::apiProvider), row); });
        break;
    case ApproveMode::WithPay:
        (void)showApproveWithPayDialog(this, m_container, approvalItem<api::StaffRequest>(row));
        break;
    case ApproveMode::Review:
        (void)showReviewAdvanceDialog(this, m_container, approvalItem<api::SalaryAdvance>(row));
        break;
    case ApproveMode::Mission: {
        QPointer<QWidget> self(this);
        // The question is asked inside the action, so the page already counts as busy while the
        // person decides.
        run(row.key, [self, container, row]() -> QCoro::Task<ApprovalAnswer> {
            // The coroutine lambda captures nothing and gets its values as parameters. Parameters
            // are copied into the coroutine frame, while captures live in the lambda object, which
            // is gone once this expression ends.
            return [](QPointer<QWidget> page, platform::ProviderContainer *c,
                      Pending pending) -> QCoro::Task<ApprovalAnswer> {
                auto asking
                    = confirmMissionOverPunches(page, *c, approvalItem<api::StaffRequest>(pending));
                const bool go = co_await std::move(asking);
                // This answer is marked as cancelled, so runApproval() frees the page without a
                // toast and without recording the row.
                if (!go)
                    co_return ApprovalAnswer{true, {}};
                auto call = approveCall(c->read(state::apiProvider), pending);
                co_return co_await std::move(call);
            }(self, container, row);
        });
        break;
    }
    }
}

void ApprovalsQueue::reject(const Pending &row)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString title = t(QStringLiteral("sulvane.rejectTitle"),
                            textArgs({{"name", row.who}, {"kind", row.kindLabel}}));
    // A row that asks for neither a reason nor a note gets a plain confirmation. The others go to
    // the dialog below, which collects the text.
    if (!row.askReason && !row.askNote) {
        pages::confirmThen(this, title, t(QStringLiteral("sulvane.rejectHint")),
                           t(QStringLiteral("common.reject")), t(QStringLiteral("common.cancel")),
                           true, [this, row] {
                               // run() tests the busy mark again at this point, so a confirmation
                               // given while another action is running has no effect.
                               run(row.key, [container = &m_container, row]() {
                                   // Wraps the rejection, which returns nothing, in the answer
                                   // type that run() expects. The values come in as parameters for
                                   // the same reason as in approve().
                                   return [](std::shared_ptr<api::DashboardApi> api,
                                             Pending pending) -> QCoro::Task<ApprovalAnswer> {
                                       auto call = rejectCall(std::move(api), pending, QString());
                                       co_await std::move(call);
                                       co_return ApprovalAnswer{};
                                   }(container->read(state::apiProvider), row);
                               });
                           });
        return;
    }
    const QString hint = row.section == ApprovalSection::Requests
                             ? t(QStringLiteral("staff.rejectRequestHint"))
                             : t(QStringLiteral("sulvane.rejectWhyHint"));
    (void)showRejectDialog(
        this, m_container, title, hint,
        [row](std::shared_ptr<api::DashboardApi> api, QString reason) {
            // The dialog gets just the call to make; this path does not pass through run().
            return rejectCall(std::move(api), row, std::move(reason));
        },
        row.askNote);
}

void ApprovalsQueue::approvePicked()
{
    if (m_busy)
        return;
    QList<Pending> rows;
    // Walks the rows that can be batched rather than the picked keys, so a key whose row has left
    // the list drops out and the rows keep the list's order. With A, B and C on the list and C and
    // D picked, just C is sent.
    for (const Pending &row : batchableRows()) {
        if (m_picked.contains(row.key))
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions n;
    n.count = double(rows.size());
    QStringList names;
    for (const Pending &row : rows)
        names.append(row.who + QStringLiteral(" · ") + row.kindLabel);
    const QString message = names.join(t(QStringLiteral("common.listSeparator")))
                            + QStringLiteral(". ") + t(QStringLiteral("sulvaneOps.bulkHint"));
    // The rows are copied into the callback, so the batch approves what the message listed, even
    // if the picks change while the question is open.
    pages::confirmThen(this, t(QStringLiteral("sulvaneOps.bulkTitle"), n), message,
                       t(QStringLiteral("sulvaneOps.approveCount"), n),
                       t(QStringLiteral("common.cancel")), false, [this, rows] {
                           // Tested a second time, since another action may have started while the
                           // question was open.
                           if (m_busy)
                               return;
                           // Stands where run() puts a row's key, so that run() and
                           // approvePicked() both turn away further actions.
                           m_busy = QStringLiteral("bulk");
                           rebuild();
                           QPointer<ApprovalsQueue> self(this);
                           platform::runDetached(
                               runApprovalBatch(self, &m_container, rows,
                                                [self](const QSet<QString> &approved) {
                                                    if (!self)
                                                        return;
                                                    self->m_busy.reset();
                                                    self->m_picked.clear();
                                                    // Just the approved keys are added. The picks are
                                                    // cleared as a whole, so a row that failed is not
                                                    // marked done and has to be picked again.
                                                    self->m_done.unite(approved);
                                                    self->m_signature.clear();
                                                    self->apply();
                                                }),
                               "answer the approvals");
                       });
}

} // namespace velto::team
