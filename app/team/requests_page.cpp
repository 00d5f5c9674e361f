/*
 * Shows the inbox of staff requests: filters by status and kind, the list itself, and the actions
 * to approve, reject or cancel a row. Control meets in apply(), which watches the reads for the
 * chosen filters, finds the employees that belong to the signed-in user, and calls rebuild() only
 * when the signature it makes differs from the last one. Filter changes, remembered filters, a
 * resize past the phone's breakpoint and a row turning busy lead back to it. Approvals and
 * rejections are sent by free coroutines that do not need the page to finish: they mark the staff
 * reads stale through the container and touch the page only while it exists.
 */
#include "team/requests_page.h"

#include "pages/read_mark.h"

#include "team/approvals_dialogs.h"
#include "team/data/approvals_data.h"
#include "team/data/employees_queries.h"
#include "team/data/requests_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/payroll_dialogs.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/requests_dialogs.h"
#include "team/row_widgets.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/more_row.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "platform/clock.h"
#include "platform/future.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// A value of the filter, not a status: key() turns it into no status at all. It must not be empty,
// because an empty remembered status is read as pending.
const QString kAllStatuses = QStringLiteral("__all__");

kit::DashTone requestStatusTone(const QString &status)
{
    if (status == u"pending")
        return kit::DashTone::Warning;
    if (status == u"approved")
        return kit::DashTone::Success;
    if (status == u"rejected")
        return kit::DashTone::Danger;
    // Cancelled ends up here, as does any status not named above.
    return kit::DashTone::Neutral;
}

// The kinds offered by the filter, in this order after the entry for all kinds.
const char *const kRequestKinds[]
    = {"leave", "late_arrival", "early_departure", "excuse", "mission", "correction"};

// Sends the approval and reports the outcome on the page. The page may go away during the
// co_await, so it is tested before each toast; the container is a plain pointer and has to outlive
// the task.
QCoro::Task<> approveInInbox(QPointer<QWidget> page, platform::ProviderContainer *container,
                             api::StaffRequest request, std::function<void()> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    std::exception_ptr failure;
    try {
        api::RequestDecision body;
        body.status = QStringLiteral("approved");
        auto call = container->read(state::apiProvider)
                        ->staff()
                        .decideRequest(std::move(body), request.id);
        (void)co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        staffStale();
        if (page)
            kit::DashToast::success(page, t(QStringLiteral("staff.decisionSaved")));
    } else {
        if (page)
            kit::DashToast::error(page, approvalsErrorText(failure, t, format));
        // A stale refusal means the list on screen is out of date, so the reads are marked
        // although the approval failed. Other failures leave them as they are.
        if (state::isStaleRefusal(failure))
            staffStale();
    }
    // Reached after success and after a refused call alike, so the row's busy mark comes off in
    // both cases.
    done();
}

// Asks about the mission first, then calls start(), then sends the approval. done() is passed on
// only once start() has agreed, so a declined question, a closed page or a row already busy ends
// the task with nothing sent and nothing to undo.
QCoro::Task<> missionThenApprove(QPointer<RequestsInbox> page,
                                 platform::ProviderContainer *container, api::StaffRequest request,
                                 std::function<bool()> start, std::function<void()> done)
{
    auto asking = confirmMissionOverPunches(QPointer<QWidget>(page.data()), *container, request);
    const bool go = co_await std::move(asking);
    // start() is tested last because it has an effect: it marks the row busy. The page is tested
    // before it, as it may have closed while the question was open.
    if (!go || !page || !start())
        co_return;
    co_await approveInInbox(QPointer<QWidget>(page.data()), container, std::move(request),
                            std::move(done));
}

QCoro::Task<> rejectRequest(std::shared_ptr<api::DashboardApi> api,
                            platform::ProviderContainer *container, QString id, QString reason)
{
    api::RequestDecision body;
    body.status = QStringLiteral("rejected");
    // A blank reason is sent as an explicit null note, any other without its outer spaces: three
    // spaces give null, and " too late " gives "too late".
    if (reason.trimmed().isEmpty())
        body.explicitNulls.append(QStringLiteral("note"));
    else
        body.note = reason.trimmed();
    std::exception_ptr failure;
    try {
        auto call = api->staff().decideRequest(std::move(body), std::move(id));
        (void)co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Decided elsewhere meanwhile: the lists refetch while the dialog tells why.
        if (state::isStaleRefusal(failure))
            state::StaleMarker(*container, stale::staff())();
        // Thrown on, so the failure still reaches the dialog that runs this task.
        std::rethrow_exception(failure);
    }
}

} // namespace

// Builds the fixed frame around the changing content. m_refresh and m_content are made before
// m_memory, so that apply() finds them when the memory gives filters back. The closing apply()
// makes sure of a first build whether or not anything was remembered.
RequestsInbox::RequestsInbox(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("requests-inbox"));
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_content = new QWidget;
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    // Over the requests: kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(
        container,
        [this] {
            // Worked out when asked, so it names the read for the filters of that moment. These
            // are the two lists that apply() watches.
            return std::vector<pages::ShownRead>{requestsReadFor(key()),
                                                 employeesListProvider(EmployeesFilter{})};
        },
        body);
    layout->addWidget(m_readMark);
    layout->addWidget(m_content);
    layout->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("staff.requests"));
    header.subtitle = t(QStringLiteral("staff.requestsSubtitle"));
    header.actions = {m_refresh};
    if (container.read(state::authzProvider).can(QStringLiteral("hr.leave.create"))) {
        auto *file = new kit::DashButton(t(QStringLiteral("staff.newRequest")));
        file->setObjectName(QStringLiteral("requests-new"));
        file->setVariant(kit::DashButtonVariant::Primary);
        file->setIcon(QStringLiteral("plus"));
        file->setAction([this] { (void)showNewRequestDialog(this, m_container); });
        file->setOnIntent([this] {
            // Warms the list that the new-request dialog watches for its options. The filter has
            // to stay equal to the one there: the page's own employees read has no status filter
            // and is a different read.
            state::DashPrefetcher(m_container)
                .warm(
                    employeesListProvider(EmployeesFilter{std::nullopt, QStringLiteral("active")}));
        });
        header.actions.push_back(file);
    }
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // The first function saves the filters and the second restores them. A missing or empty status
    // becomes pending, and a missing or empty kind means all kinds.
    m_memory = std::make_unique<state::DashRememberedState>(
        container, state::DashRememberedState::Page{
                       QStringLiteral("team.requests"),
                       [this] {
                           return QVariantMap{
                               {QStringLiteral("status"), m_status},
                               {QStringLiteral("kind"), m_kind ? QVariant(*m_kind) : QVariant()}};
                       },
                       [this](const state::DashMemo &memo) {
                           const QString status
                               = memo.get<QString>(QStringLiteral("status")).value_or(QString());
                           m_status = status.isEmpty() ? QStringLiteral("pending") : status;
                           const QString kind
                               = memo.get<QString>(QStringLiteral("kind")).value_or(QString());
                           m_kind = kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
                           // A signature made by apply() is not empty, so clearing this one forces
                           // a rebuild even if the same filters come back.
                           m_signature.clear();
                           if (m_refresh)
                               apply();
                       }});
    apply();
}

// Defined where DashRememberedState is a complete type, which the unique_ptr in m_memory needs in
// order to delete it.
RequestsInbox::~RequestsInbox() = default;

// Names the read for the chosen filters. The page watches it, draws from it and invalidates it by
// this one key, so these steps meet on the same list. Status pending with no kind gives {none,
// pending}; the value for all statuses gives {none, none}.
RequestsKey RequestsInbox::key() const
{
    return RequestsKey{m_kind,
                       m_status == kAllStatuses ? std::nullopt : std::optional<QString>(m_status)};
}

void RequestsInbox::setFilter(const QString &status, const std::optional<QString> &kind)
{
    // The filters are changed inside setState, so the memory takes part in the change.
    m_memory->setState([&] {
        m_status = status;
        // The argument may be m_kind itself, passed by the status segments. The right side is
        // worked out into a temporary first, so the assignment holds then too. An empty kind is
        // stored as none.
        m_kind = kind && !kind->isEmpty() ? kind : std::nullopt;
    });
    m_signature.clear();
    apply();
}

// Depends on m_mine, which apply() fills with the employee ids of the signed-in user; it is empty
// until the employees have been read.
bool RequestsInbox::own(const api::StaffRequest &request) const
{
    return isMine(request, m_mine);
}

void RequestsInbox::apply()
{
    // These reads go through the watcher, whose callback is apply(), so a change in one of them
    // brings control back here.
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const std::optional<QString> userId = m_watcher.watch(state::sessionUserIdProvider);
    const RequestsKey key = this->key();
    const auto list = m_watcher.watch(requestsReadFor(key));
    // Its read follows the filters chosen here.
    if (m_readMark)
        m_readMark->refresh();
    // The insert succeeds only the first time a key is seen. Without this test, going back to an
    // earlier filter would add a second listener and report each failure twice.
    if (m_listened.insert(key).second)
        listenStaffRefreshFailure(m_watcher, this, requestsReadFor(key));
    const auto employees = m_watcher.watch(employeesListProvider(EmployeesFilter{}));
    // The employees read shares the set under a made-up key; the # keeps it apart from the kinds
    // the filter offers.
    if (m_listened.insert(RequestsKey{QStringLiteral("#employees"), std::nullopt}).second)
        listenStaffRefreshFailure(m_watcher, this, employeesListProvider(EmployeesFilter{}));
    // Tells m_resume how the list stands and at what time; resumed() later asks it whether a new
    // read is due.
    m_resume.seen(list.hasValue(), list.isLoading(),
                  m_container.read(platform::clockProvider)->now());
    m_refresh->setBusy(list.isLoading() || employees.isLoading());

    // Both are filled anew from the current list. m_mine holds employee ids and serves own();
    // m_names maps a user id to a name for cancelWords(). An employee without a userId can be in
    // neither.
    m_mine.clear();
    m_names.clear();
    if (employees.value()) {
        for (const api::Employee &employee : *employees.value()) {
            if (!employee.userId)
                continue;
            m_names.insert(*employee.userId, employee.name);
            if (userId && *employee.userId == *userId)
                m_mine.insert(employee.id);
        }
    }
    // A hash set gives its values in no fixed order. Sorting them makes the same busy rows give
    // the same signature.
    QStringList busy = m_busy.values();
    busy.sort();
    // The two lists go in by address, not by content. A value that rebuild() starts to show has to
    // be added here, or a change in it alone would leave the old rows standing.
    const QString signature = t.language() + m_status + m_kind.value_or(QString()) + busy.join(u',')
                              + QString::number(quintptr(list.value()))
                              + QString::number(list.hasError()) + QString::number(list.isLoading())
                              + QString::number(list.isRetrying())
                              + QString::number(quintptr(employees.value()))
                              + QString::number(kit::DashBreakpoints::isPhone(this));
    // With nothing new to draw the widgets stay, as a rebuild would replace them and drop their
    // focus.
    if (signature == m_signature)
        return;
    m_signature = signature;
    rebuild();
}

void RequestsInbox::resizeEvent(QResizeEvent *event)
{
    // m_builtNarrow has no value before the first rebuild(), so earlier resizes are left alone.
    // Calling apply() is enough afterwards, because the phone test is part of the signature.
    QWidget::resizeEvent(event);
    // The rows are laid out for the width they were built at: past the phone's breakpoint they
    // are built again, their actions under the texts or beside them.
    if (m_builtNarrow && *m_builtNarrow != kit::DashBreakpoints::isPhone(this))
        apply();
}

// Replaces the whole content: the filters first, then one of error, skeleton, empty state or list.
// The filters stand before the early returns, so they can be changed whatever state the list is
// in.
void RequestsInbox::rebuild()
{
    m_builtNarrow = kit::DashBreakpoints::isPhone(this);
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    if (m_shown) {
        // The old widgets may include the one whose handler led here, such as a status segment
        // that called setFilter(). They are hidden and taken out at once, but deleted only when
        // control is back in the event loop.
        m_shown->hide();
        m_shown->setParent(nullptr);
        m_shown->deleteLater();
    }
    m_shown = new QWidget(m_content);
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_content->layout()->addWidget(m_shown);

    // The filters: status by segments, kind by a select.
    auto *toolbar = new QWidget(m_shown);
    auto *wrap = new kit::DashWrapLayout(toolbar, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    std::vector<kit::DashOption> statuses;
    for (const char *status : {"pending", "approved", "rejected", "cancelled"})
        statuses.push_back(kit::dashOption(
            QString::fromLatin1(status), t(QStringLiteral("staff.req_") + QLatin1String(status))));
    statuses.push_back(kit::dashOption(kAllStatuses, t(QStringLiteral("sulvane.all"))));
    auto *segments = new kit::DashSegmentedControl(std::move(statuses), toolbar);
    segments->setObjectName(QStringLiteral("requests-status"));
    segments->setLabel(t(QStringLiteral("common.status")));
    segments->setValue(m_status);
    segments->setOnChanged([this](const QVariant &value) { setFilter(value.toString(), m_kind); });
    segments->setOnIntent([this](const QVariant &value) {
        // The key is put together as key() would do it after the choice, so the warmed read is the
        // one apply() then watches.
        state::DashPrefetcher(m_container)
            .warm(requestsReadFor(
                RequestsKey{m_kind, value.toString() == kAllStatuses
                                        ? std::nullopt
                                        : std::optional<QString>(value.toString())}));
    });
    wrap->addWidget(segments);
    // The empty value stands for all kinds; the handlers below turn it back into no kind.
    std::vector<kit::DashOption> kinds{
        kit::dashOption(QString(), t(QStringLiteral("staff.allKinds")))};
    for (const char *kind : kRequestKinds)
        kinds.push_back(kit::dashOption(QString::fromLatin1(kind),
                                        t(requestKindMeta(QString::fromLatin1(kind)).second)));
    auto *kindSelect
        = new kit::DashSelect(std::move(kinds), t(QStringLiteral("staff.kind")), toolbar);
    kindSelect->setObjectName(QStringLiteral("requests-kind"));
    kindSelect->setTriggerWidth(192);
    kindSelect->setValue(m_kind.value_or(QString()));
    kindSelect->setOnChanged([this](const QVariant &value) {
        setFilter(m_status, value.toString().isEmpty() ? std::nullopt
                                                       : std::optional<QString>(value.toString()));
    });
    kindSelect->setOnIntent([this](const QVariant &value) {
        const QString kind = value.toString();
        RequestsKey warmed = key();
        warmed.kind = kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
        state::DashPrefetcher(m_container).warm(requestsReadFor(warmed));
    });
    wrap->addWidget(kindSelect);
    column->addWidget(toolbar);

    const auto list = m_container.read(requestsReadFor(key()));
    // The error takes the list's place only when there is no value to show and no retry is
    // running. A failed refresh over a kept value goes on to the rows and is told by the toast
    // instead.
    if (list.hasError() && !list.hasValue() && !list.isRetrying()) {
        auto *error = new kit::DashErrorState(
            approvalsErrorText(list.error(), t, format),
            [this] { m_container.invalidate(requestsReadFor(key())); }, list.isLoading(), true,
            m_shown, t(QStringLiteral("staff.requestsLoadError")),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("requests-error"));
        column->addWidget(error);
        return;
    }
    // No value here means a load or a retry is still under way.
    if (!list.value()) {
        auto *skeleton = kit::dashSkeleton(std::nullopt, 224, 16, m_shown);
        skeleton->setObjectName(QStringLiteral("requests-skeleton"));
        column->addWidget(skeleton);
        return;
    }
    if (list.value()->isEmpty()) {
        // Pending with no kind is the default view, so an empty result there gets no button, and
        // show stays null. Under any other filter the empty state offers the way back to that
        // view.
        const bool defaults = m_status == u"pending" && !m_kind;
        kit::DashButton *show = nullptr;
        if (!defaults) {
            show = new kit::DashButton(t(QStringLiteral("sulvaneOps.showPending")));
            show->setObjectName(QStringLiteral("requests-show-pending"));
            show->setButtonSize(kit::DashButtonSize::Compact);
            show->setAction([this] { setFilter(QStringLiteral("pending"), std::nullopt); });
            show->setOnIntent(
                [this] { state::DashPrefetcher(m_container).warm(approvalsRequestsProvider()); });
        }
        auto *empty = new kit::DashEmptyState(
            t(defaults ? QStringLiteral("sulvaneOps.noPendingTitle")
                       : QStringLiteral("staff.noRequestsTitle")),
            t(defaults ? QStringLiteral("sulvaneOps.noPendingHint")
                       : QStringLiteral("staff.noRequestsHint")),
            defaults ? QStringLiteral("check") : QStringLiteral("calendar-off"), show, true,
            m_shown);
        empty->setObjectName(QStringLiteral("requests-empty"));
        column->addWidget(empty);
        return;
    }
    auto *card = new kit::DashListCard(m_shown);
    card->setObjectName(QStringLiteral("requests-list"));
    // dashRowsShown() limits how many rows are built. Were it to give 50 for 70 requests, 50 rows
    // would be made and the last line would speak of the other 20.
    const qsizetype shown = kit::dashRowsShown(list.value()->size());
    for (const api::StaffRequest &request : list.value()->mid(0, shown))
        card->addRow(buildRow(request, card));
    if (shown < list.value()->size())
        card->addRow(
            new kit::DashMoreRow(state::moreRowsText(format, t, list.value()->size() - shown)));
    column->addWidget(card);
}

// Builds one row: icon, name with badges, a line of details, and the status with the actions this
// request allows. The handlers copy the request, so they do not point into the list, which may be
// replaced while the row stands.
QWidget *RequestsInbox::buildRow(const api::StaffRequest &r, QWidget *parent)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const bool mine = own(r);
    // The request's own canDecide wins where it is given. Without it a pending request can be
    // decided by anyone but its owner, so the user's own pending request gets neither approve nor
    // reject.
    const bool canDecide = r.status == u"pending" && (r.canDecide ? *r.canDecide : !mine);
    // A closed month takes away approving but not rejecting: the approve button below tests
    // closed, the reject button does not.
    const bool closed = r.monthClosed.value_or(false);
    const bool busy = m_busy.contains(r.id);
    const bool narrow = kit::DashBreakpoints::isPhone(this);

    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("requests-row-") + r.id);
    auto *outer = new QVBoxLayout(row);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    outer->addLayout(line);
    line->addWidget(new RowIconTile(requestKindMeta(r.kind).first, row), 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *head = new QWidget(row);
    auto *wrap = new kit::DashWrapLayout(head, 6, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    auto *name = rowText(r.employeeName.value_or(QString()), c.text, 0, head);
    name->setWordWrap(false);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    wrap->addWidget(name);
    wrap->addWidget(
        new kit::DashBadge(t(requestKindMeta(r.kind).second), kit::DashTone::Neutral, head));
    const auto pill = [&](const QString &key) {
        auto *badge = new kit::DashBadge(t(key), kit::DashTone::Neutral, head);
        badge->setOutline(true);
        badge->setObjectName(QStringLiteral("requests-badge"));
        wrap->addWidget(badge);
    };
    if (r.isPaid == false)
        pill(QStringLiteral("staff.unpaidBadge"));
    // A half day that names neither the first nor the second half still gets a badge, with a text
    // that leaves the half open.
    if (r.kind == u"leave" && r.isHalfDay)
        pill(r.leaveHalf == u"second"  ? QStringLiteral("staff.halfSecond")
             : r.leaveHalf == u"first" ? QStringLiteral("staff.halfFirst")
                                       : QStringLiteral("staff.halfDayUnsaid"));
    if (mine)
        pill(QStringLiteral("staff.yourRequest"));
    if (r.toOwner == true)
        pill(QStringLiteral("staff.toOwner"));
    if (closed && r.status == u"pending")
        pill(QStringLiteral("staff.monthClosedRejectOnly"));
    text->addWidget(head);

    // An empty text is treated like a missing one, so it reaches joinSaid() as no part at all.
    const auto shown = [](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value || value->isEmpty())
            return std::nullopt;
        return state::isolate(*value);
    };
    std::optional<QString> decided;
    // The name is told only once the request has left pending, even if one is already set.
    if (r.decidedByName && r.status != u"pending")
        decided = t(QStringLiteral("staff.decidedBy"),
                    textArgs({{"name", state::isolate(*r.decidedByName)}}));
    const QString said = joinSaid({describeWindow(r, t, format), shown(r.title), shown(r.reason),
                                   decided, shown(r.decisionNote), cancelWords(r, m_names, t)},
                                  QStringLiteral(" · "));
    if (!said.isEmpty()) {
        auto *detail = rowText(said, c.textMuted, 0, row);
        detail->setObjectName(QStringLiteral("requests-detail"));
        text->addWidget(detail);
    }
    // The same condition as for the approve button, so the meaning of an approval is explained
    // only where one can be given.
    if (canDecide && !closed) {
        const QString means = approveMeans(r, t, format);
        if (!means.isEmpty())
            text->addWidget(rowText(means, c.textFaint, -1, row));
    }
    line->addLayout(text, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    const QString statusKey = QStringLiteral("staff.req_") + r.status;
    // The raw status is passed as the fallback, for a status that has no text under this key.
    auto *status = new kit::DashStatusPill(state::textOr(t, statusKey, r.status),
                                           requestStatusTone(r.status), row);
    status->setObjectName(QStringLiteral("requests-status-pill"));
    actions->addWidget(status);
    if (canDecide && !closed) {
        auto *approveButton = new kit::DashButton(t(QStringLiteral("common.approve")), row);
        approveButton->setObjectName(QStringLiteral("requests-approve"));
        approveButton->setButtonSize(kit::DashButtonSize::Compact);
        approveButton->setIcon(QStringLiteral("check"));
        approveButton->setAction([this, r] { approve(r); });
        // A busy row keeps its button, but it cannot be pressed again while the decision is being
        // sent.
        approveButton->setPressEnabled(!busy);
        // For a mission without workedDates the attendance of its days is warmed ahead of the
        // press. Without an endDate the range is the single day onDate.
        if (r.kind == u"mission" && !r.workedDates) {
            AttendanceFilter filter;
            filter.employeeId = r.employeeId;
            filter.from = r.onDate;
            filter.to = r.endDate.value_or(r.onDate);
            approveButton->setOnIntent([this, filter] {
                state::DashPrefetcher(m_container).warm(attendanceListProvider(filter));
            });
        }
        actions->addWidget(approveButton);
    }
    if (canDecide) {
        auto *rejectButton
            = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.reject")), row);
        rejectButton->setObjectName(QStringLiteral("requests-reject"));
        rejectButton->setVariant(kit::DashButtonVariant::Ghost);
        rejectButton->setIconColor(c.danger);
        rejectButton->setShowTooltip(true);
        rejectButton->setAction([this, r] { reject(r); });
        rejectButton->setPressEnabled(!busy);
        actions->addWidget(rejectButton);
    }
    // A pending request can be cancelled even in a closed month. An approved one can be only while
    // the month is open and it is not a correction, so an approved leave loses this button once
    // its month closes. Rejected and cancelled requests have none.
    if (r.status == u"pending" || (r.status == u"approved" && r.kind != u"correction" && !closed)) {
        auto *cancelButton = new kit::DashIconButton(QStringLiteral("ban"),
                                                     t(QStringLiteral("staff.cancelRequest")), row);
        cancelButton->setObjectName(QStringLiteral("requests-cancel"));
        cancelButton->setVariant(kit::DashButtonVariant::Ghost);
        cancelButton->setShowTooltip(true);
        cancelButton->setAction([this, r] { cancel(r); });
        actions->addWidget(cancelButton);
    }
    if (narrow) {
        // The stretch goes in front, so the actions sit at the far end of their own line.
        actions->insertStretch(0, 1);
        outer->addLayout(actions);
    } else {
        line->addLayout(actions);
        line->setAlignment(actions, Qt::AlignVCenter);
    }
    return row;
}

void RequestsInbox::approve(const api::StaffRequest &request)
{
    // These three kinds go to the pay dialog, together with the read behind the list. Late
    // arrivals, missions and corrections take the path below.
    if (request.kind == u"leave" || request.kind == u"excuse"
        || request.kind == u"early_departure") {
        (void)showApproveWithPayDialog(this, m_container, request, requestsReadFor(key()));
        return;
    }
    // The task is detached and may outlive the page, so its callbacks hold a QPointer and test it
    // first. The id is copied because the reference points into a button's handler, and that
    // button is replaced when apply() rebuilds the rows.
    QPointer<RequestsInbox> self(this);
    const QString id = request.id;
    // Busy is per row: another row's approval running does not hold this one back.
    platform::runDetached(missionThenApprove(
                              self, &m_container, request,
                              [self, id] {
                                  // Two presses may both get as far as the question. While the
                                  // first approval is being sent, the second finds its id here and
                                  // stops.
                                  if (!self || self->m_busy.contains(id))
                                      return false;
                                  self->m_busy.insert(id);
                                  // The new id changes the signature, so the rows are rebuilt with
                                  // this one's decision buttons disabled.
                                  self->apply();
                                  return true;
                              },
                              [self, id] {
                                  if (!self)
                                      return;
                                  // Also runs after a failure, so the row can be tried again.
                                  self->m_busy.remove(id);
                                  self->apply();
                              }),
                          "approve the request");
}

void RequestsInbox::reject(const api::StaffRequest &request)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The handler takes the container's address and the id, not the page, so a rejection under way
    // does not depend on the inbox still being there.
    platform::ProviderContainer *container = &m_container;
    (void)showRejectDialog(
        this, m_container,
        t(QStringLiteral("staff.rejectRequestTitle"),
          textArgs({{"name", request.employeeName.value_or(QString())}})),
        t(QStringLiteral("staff.rejectRequestHint")),
        [container, id = request.id](std::shared_ptr<api::DashboardApi> api, QString reason) {
            return rejectRequest(std::move(api), container, id, std::move(reason));
        },
        true);
}

// Whether the request is the user's own is settled when the dialog opens; the dialog passes it on
// to its note check.
void RequestsInbox::cancel(const api::StaffRequest &request)
{
    (void)showCancelRequestDialog(this, m_container, request, own(request));
}

// Reads both lists again if m_resume finds that due from what apply() last told it. Nothing is
// drawn here: the watched reads change, and the watcher calls apply().
void RequestsInbox::resumed()
{
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_container.invalidate(requestsReadFor(key()));
    m_container.invalidate(employeesListProvider(EmployeesFilter{}));
}

// Hands out the inbox as a plain widget. A given parent owns it; without one the caller does.
QWidget *requestsPage(platform::ProviderContainer &container, QWidget *parent)
{
    auto *inbox = new RequestsInbox(container, parent);
    return inbox;
}

} // namespace velto::team
