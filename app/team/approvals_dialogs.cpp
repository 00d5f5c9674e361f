/*
 * Asks what must be settled before a staff request is approved, and sends one of the two answers
 * itself. showApproveWithPayDialog() opens a form with a pay switch and a note; the dialog keeps
 * re-reading its request from the source list, and on save hands the request id and the pay choice
 * to sendApproveWithPay(). confirmMissionOverPunches() sends nothing: it works out the days with a
 * check-in, loading them if the request does not carry them, and resolves to whether the caller
 * may go on. Both treat missing data as a case of its own, so "not known" is kept apart from
 * "none".
 */
#include "team/approvals_dialogs.h"

#include "pages/declared_dialogs.h"
#include "team/data/approvals_data.h"
#include "team/data/approvals_queries.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"

#include "pages/form_dialog.h"
#include "pages/form_view.h"

#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "state/format/dash_format.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

namespace {

namespace approveKeys {
// The form's fields, the draft and userSet() all look the switch up by this key, and the type
// parameter is what draft().value() yields for it.
inline constexpr state::FormKey<bool> paid{"paid"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace approveKeys

// Counted by QString::size(), so in UTF-16 units: 500 pass and 501 fail, and a character outside
// the basic plane, such as most emoji, takes two.
constexpr int kApproveNoteLimit = 500;
constexpr int kApproveDialogWidth = 448;

// The kind of a request does not change while it waits: its wording is fixed when it opens.
state::FormSpec approveWithPayForm(bool leave)
{
    state::FormSpec spec;
    // The switch is marked notSent because the form cannot tell a default from a choice: saving()
    // decides whether the value travels and sendApproveWithPay() writes it. Taking that mark off
    // would put the switch under its own key into each body. The note does travel with the body,
    // and an empty one goes as null.
    spec.fields = {
        state::switchField(approveKeys::paid, leave ? QStringLiteral("staff.paidLeaveSwitch")
                                                    : QStringLiteral("staff.paidTime"))
            .notSent()
            .inCard()
            .hint(leave ? QStringLiteral("staff.paidLeaveHint")
                        : QStringLiteral("staff.paidTimeHint")),
        state::textField(approveKeys::note, QStringLiteral("staff.note"))
            .emptyAs(state::EmptyAs::Null)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // The limit counts what was typed, spaces included.
                if (value.toString().size() > kApproveNoteLimit)
                    return QStringLiteral("staff.noteTooLong");
                return std::nullopt;
            }),
    };
    return spec;
}

// The parameters are taken by value because a coroutine keeps its own copies in its frame: the
// client, the id and the body must last through the wait, when the caller's may be gone. A failure
// of the request leaves through the co_await as an exception, so FormSaved is returned only after
// the request succeeded.
QCoro::Task<pages::FormSaved> sendApproveWithPay(std::shared_ptr<api::DashboardApi> api,
                                                 boost::json::object body, QString id,
                                                 std::optional<bool> paid)
{
    body[QStringLiteral("status").toStdString()] = "approved";
    // Without a choice the key is left out altogether rather than sent as false, so "the user did
    // not say" stays distinct from "unpaid".
    if (paid)
        body["is_paid"] = *paid;
    auto request
        = api->staff().decideRequest(state::requestOf<api::RequestDecision>(body), std::move(id));
    (void)co_await std::move(request);
    co_return pages::FormSaved{};
}

// Holds the request twice: m_request as it was when the dialog opened, and m_current as the source
// list last gave it. What is shown and what is saved come from m_current; m_request supplies the
// id to search for and the fallback.
class ApproveWithPayDialog final : public pages::FormDialog
{
public:
    // The order of initialisation matters here. The base is built first and reads request.kind,
    // only then is the request moved into m_request, and m_current copies m_request, which works
    // because m_request is declared before it.
    ApproveWithPayDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                         api::StaffRequest request,
                         platform::FutureProvider<QList<api::StaffRequest>> source)
        : FormDialog(container, route, approveWithPayForm(request.kind == u"leave"),
                     awpHost(container), awpFrame(container))
        , m_request(std::move(request))
        , m_current(m_request)
        , m_source(std::move(source))
    {
        setObjectName(QStringLiteral("approve-with-pay"));
        m_notes = new QLabel(this);
        m_notes->setObjectName(QStringLiteral("approve-with-pay-notes"));
        m_notes->setWordWrap(true);
        m_notes->setTextFormat(Qt::PlainText);
        // In the pay switch's box, under its hint: what the person's punches and the rules say
        // about the choice.
        form()->findChild<kit::DashSwitchField *>()->addNote(m_notes);
        // A virtual call made while the base was being built could not have reached this override,
        // so the first pass is made here. It has to come after m_notes exists, since follow()
        // writes to that label.
        ApproveWithPayDialog::follow();
    }

    [[nodiscard]] const api::StaffRequest &current() const { return m_current; }

protected:
    std::optional<pages::FormSave> saving() override
    {
        // The kind and id are taken from m_current at the moment of saving. For an excuse whose
        // switch was never touched, paid stays empty and is_paid is not sent, even though the
        // switch shows a value; for a leave the shown value is sent, touched or not.
        const bool leave = m_current.kind == u"leave";
        std::optional<bool> paid;
        // A leave always says whether it is paid; another kind only once the user chose.
        if (leave || userSet(approveKeys::paid))
            paid = draft().value(approveKeys::paid);
        // The id and the choice are captured by value and the dialog itself is not, so the save
        // does not reach back into a dialog that may have closed.
        return pages::FormSave([id = m_current.id, paid](std::shared_ptr<api::DashboardApi> api,
                                                         boost::json::object body) {
            return sendApproveWithPay(std::move(api), std::move(body), id, paid);
        });
    }

private:
    // Static, as awpFrame() is, because both run as arguments to the base constructor, before any
    // member of this class exists.
    static pages::FormHostSpec awpHost(platform::ProviderContainer &container)
    {
        pages::FormHostSpec spec;
        spec.name = QStringLiteral("approve-with-pay");
        spec.stale = stale::staff();
        spec.successText = container.read(state::tProvider)(QStringLiteral("staff.decisionSaved"));
        // Held as a pointer so that the error text is put together with the language and format in
        // force when the save fails, not those at opening. The container has to outlive the
        // callback.
        platform::ProviderContainer *held = &container;
        spec.errorText = [held](const std::exception_ptr &failure) {
            return approvalsErrorText(failure, held->read(state::tProvider),
                                      held->read(state::formatProvider));
        };
        return spec;
    }

    static pages::FormDialogSpec awpFrame(platform::ProviderContainer &container)
    {
        const state::Translator t = container.read(state::tProvider);
        pages::FormDialogSpec spec;
        spec.title = t(QStringLiteral("staff.approveRequest"));
        spec.saveLabel = t(QStringLiteral("common.approve"));
        spec.cancelVariant = kit::DashButtonVariant::Ghost;
        spec.spacing = 12;
        return spec;
    }

    // The request as the source list now has it; the pay switch follows its rule until moved.
    void follow() override
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        const auto list = m_watcher.watch(m_source);
        // Starts again from the opening copy on each pass, so a list that is not loaded, or no
        // longer holds the id, falls back to the request as it was opened and not to the last
        // version seen.
        m_current = m_request;
        if (list.value()) {
            for (const api::StaffRequest &r : *list.value()) {
                if (r.id == m_request.id)
                    m_current = r;
            }
        }
        const bool leave = m_current.kind == u"leave";
        // A rule that says unpaid turns the switch off; no rule at all leaves it on. Once the user
        // has moved it, later changes in the list no longer touch it.
        if (!userSet(approveKeys::paid))
            fill(approveKeys::paid, m_current.paidDefault.value_or(true));
        setHint(state::isolate(m_current.employeeName.value_or(QString())) + QStringLiteral(" · ")
                + describeWindow(m_current, t, format));
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QString note;
        const QList<QString> worked = m_current.workedDates.value_or(QList<QString>());
        // At most one note shows: a leave over days with punches gets a warning naming the dates,
        // another kind gets what the pay rule says. A leave without punches, or another kind
        // without a rule, leaves the note empty.
        if (leave && !worked.isEmpty()) {
            QStringList dates;
            for (const QString &date : worked)
                dates.append(format.fmtDate(state::readDateText(date)));
            note = t(QStringLiteral("staff.leaveOverPunches"),
                     textArgs({{"name", m_current.employeeName.value_or(QString())},
                               {"dates", dates.join(t(QStringLiteral("common.listSeparator")))}}));
            kit::styleLabel(m_notes, design::DashType::body(), colors.warning);
        } else if (!leave && m_current.paidDefault) {
            note = t(*m_current.paidDefault ? QStringLiteral("staff.ruleSaysPaid")
                                            : QStringLiteral("staff.ruleSaysUnpaid"));
            kit::styleLabel(m_notes, design::DashType::small(), colors.textMuted);
        }
        // Set on each pass, even when empty, so that a note whose reason has gone from the list is
        // cleared and its line given back.
        m_notes->setText(note);
        m_notes->setVisible(!note.isEmpty());
    }

    api::StaffRequest m_request;
    api::StaffRequest m_current;
    platform::FutureProvider<QList<api::StaffRequest>> m_source;
    QLabel *m_notes = nullptr;
};

} // namespace

kit::DashOverlayRoute *
showApproveWithPayDialog(QWidget *context, platform::ProviderContainer &container,
                         const api::StaffRequest &request,
                         std::optional<platform::FutureProvider<QList<api::StaffRequest>>> source)
{
    // Both this and the request are copied into the builder below, because the caller's reference
    // need not last until the builder runs; the container is held by reference and must.
    auto read = source ? *source : approvalsRequestsProvider();
    return pages::showFormDialog(
        context,
        [&container, request, read](kit::DashOverlayRoute *route) {
            return new ApproveWithPayDialog(container, route, request, read);
        },
        kApproveDialogWidth);
}

// The context comes as a QPointer because the widget may be destroyed while the punches load; a
// plain pointer would dangle after the wait.
QCoro::Task<bool> confirmMissionOverPunches(QPointer<QWidget> context,
                                            platform::ProviderContainer &container,
                                            api::StaffRequest request)
{
    if (request.kind != u"mission")
        co_return true;
    std::optional<QList<QString>> worked = request.workedDates;
    bool unchecked = false;
    // An empty list on the request already means no punches and skips the load; only an absent one
    // is looked up. A request without an end date covers the single day it starts on, so from and
    // to are then equal.
    if (!worked) {
        AttendanceFilter filter;
        filter.employeeId = request.employeeId;
        filter.from = request.onDate;
        filter.to = request.endDate.value_or(request.onDate);
        try {
            auto loading = platform::readFuture(container, attendanceListProvider(filter));
            const QList<api::AttendanceRecord> records = co_await std::move(loading);
            QList<QString> dates;
            for (const api::AttendanceRecord &record : records) {
                // A record alone is not a punch: a day counts only when it has a check-in.
                if (record.checkInAt)
                    dates.append(record.businessDate);
            }
            worked = dates;
        } catch (...) {
            // Punches that could not be read are not known to be absent: ask all the same.
            unchecked = true;
        }
    }
    // With the widget gone there is nobody to ask, so the approval does not go ahead.
    if (!context)
        co_return false;
    // The order of the two tests matters: after a failed load worked holds no value, and reading
    // it would be undefined.
    if (!unchecked && worked->isEmpty())
        co_return true;
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    QString message;
    if (unchecked) {
        message = t(QStringLiteral("staff.punchesUnchecked"));
    } else {
        QStringList dates;
        for (const QString &date : *worked)
            dates.append(format.fmtDate(state::readDateText(date)));
        message = t(QStringLiteral("staff.workedOn"),
                    textArgs({{"dates", dates.join(t(QStringLiteral("common.listSeparator")))}}));
    }
    message += u' ' + t(QStringLiteral("staff.missionOverPunchesHint"));
    kit::DashOverlayRoute *route
        = kit::showDashConfirm(context,
                               t(QStringLiteral("staff.missionOverPunchesTitle"),
                                 textArgs({{"name", request.employeeName.value_or(QString())}})),
                               message, t(QStringLiteral("common.approve")));
    kit::DashRouteAwaiter answer = kit::dashRouteResult(route);
    const std::optional<QVariant> result = co_await answer;
    // A confirmation closed without a result counts as a refusal, just as an explicit false does.
    co_return result && result->toBool();
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kApproveWithPayOpens("approve-with-pay", "/staff/requests",
                                                        "requests-approve");

} // namespace
