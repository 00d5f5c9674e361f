/*
 * Shows what waits for a decision as one list, gathered from several sources that each depend on a
 * right of the user. A change in a watched provider runs apply(), which reads the permitted
 * sources, merges them into m_visible and compares a signature of the result; only a changed
 * signature leads to rebuild(), which replaces the whole widget tree under m_content. User actions
 * such as picking a row or changing section alter a member and call rebuild() directly, so widgets
 * hold no state of their own that has to survive. While the page opens, two single-shot timers
 * spread the work: m_hold gathers answers that arrive close together, and m_restTimer builds the
 * rows below the window's edge later.
 */
#include "team/approvals_page.h"

#include "team/approvals_dialogs.h"
#include "team/data/approvals_queries.h"
#include "team/data/employees_queries.h"
#include "team/data/payroll_queries.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/page_gate.h"
#include "team/payroll_dialogs.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/row_widgets.h"

#include "pages/confirm.h"
#include "pages/paced_timer.h"
#include "pages/read_mark.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/memory/remembered_state.h"
#include "state/session/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace velto::team {

namespace {

// The batch bar's frame. Its hint stands between the choice and the button while the line
// holds all three at their width; short of room it goes under them, so neither button is cut.
class ApprovalsBar : public QWidget
{
public:
    explicit ApprovalsBar(QWidget *parent)
        : QWidget(parent)
        , m_grid(new QGridLayout(this))
    {
        // The four grid columns are box, choice, hint and button. Only the hint's column
        // stretches, so the button stays at the far end even when there is no hint.
        m_grid->setContentsMargins(12, 8, 12, 8);
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(4);
        m_grid->setColumnStretch(2, 1);
    }
    void setParts(QWidget *box, QWidget *choice, QLabel *hint, QWidget *approve)
    {
        // The two choices keep their width; the hint is what wraps.
        for (QWidget *button : {choice, approve})
            button->setSizePolicy(QSizePolicy::Fixed, button->sizePolicy().verticalPolicy());
        m_grid->addWidget(box, 0, 0);
        m_grid->addWidget(choice, 0, 1);
        m_grid->addWidget(approve, 0, 3);
        m_hint = hint;
        m_oneLine = {box, choice, approve};
        // The hint begins on the line whatever the width; resizeEvent() corrects that once the bar
        // has a real size. Without a hint this does nothing.
        placeHint(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path, so the rectangle is drawn half a pixel inside
        // the widget to fall on whole pixels and not be clipped at the edges.
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (!m_hint)
            return;
        // Adds up what one line needs, taking the hint's full text width because a wrapping
        // label's own size would not tell. With margins of 24, a hint of 200 and parts of 20, 120
        // and 140, each with a gap of 12, the line needs 540: at 540 the hint stays beside, at 539
        // it goes under.
        const QMargins margins = m_grid->contentsMargins();
        int line = margins.left() + margins.right()
                   + m_hint->fontMetrics().horizontalAdvance(m_hint->text());
        for (QWidget *part : m_oneLine)
            line += part->sizeHint().width() + m_grid->horizontalSpacing();
        placeHint(width() >= line);
    }

private:
    void placeHint(bool beside)
    {
        // Placing the hint again changes the layout and may bring another resize, so an unchanged
        // answer stops here. m_hintPlaced lets the first call through, since m_hintBeside already
        // starts as true.
        if (!m_hint || (m_hintPlaced && beside == m_hintBeside))
            return;
        m_hintPlaced = true;
        m_hintBeside = beside;
        m_grid->removeWidget(m_hint);
        // Beside, the hint takes the free room and reads against the button.
        m_hint->setAlignment((beside ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
        if (beside)
            m_grid->addWidget(m_hint, 0, 2);
        else
            m_grid->addWidget(m_hint, 1, 0, 1, 4);
    }

    QGridLayout *m_grid;
    QLabel *m_hint = nullptr;
    std::vector<QWidget *> m_oneLine;
    bool m_hintPlaced = false;
    bool m_hintBeside = true;
};

// The open's answers are built after a pause in which the loop takes what waits (input, the
// frame), rather than in the run the page was built and first drawn in; the page's first frame is
// under its entrance's veil, and the next, a frame later, shows the rows built in the pause.
constexpr std::chrono::milliseconds kPause = pages::kRestPause;
// The rows below the window's edge come a frame after those in view.
constexpr std::chrono::milliseconds kFrame{16};

using pages::pacedOn;

// Any tone other than Success is shown as a warning.
kit::DashTone approvalTone(PendingTone tone)
{
    return tone == PendingTone::Success ? kit::DashTone::Success : kit::DashTone::Warning;
}

} // namespace

ApprovalsQueue::ApprovalsQueue(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("approvals-queue"));
    // Started by apply() when an answer arrives during the opening. It is single-shot and not
    // restarted while it runs, so the first answer sets the moment of building and later ones join
    // it without pushing it back.
    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    m_hold->setInterval(kPause);
    m_hold->setTimerType(Qt::PreciseTimer);
    pacedOn(m_hold, this, [this] { rebuild(); });
    m_restTimer = new QTimer(this);
    m_restTimer->setSingleShot(true);
    m_restTimer->setInterval(kFrame);
    pacedOn(m_restTimer, this, [this] { buildRest(); });
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_content = new QWidget;
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Over the queue: rows kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(
        container, [this] { return m_shownReads; }, body);
    layout->addWidget(m_readMark);
    layout->addWidget(m_content);
    layout->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("sulvane.approvals"));
    header.subtitle = t(QStringLiteral("sulvane.approvalsSubtitle"));
    header.actions = {m_refresh};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // Built after the refresh button, the read mark and m_content, because restoring a section may
    // run apply() from inside this constructor, and apply() uses all three. A remembered name that
    // matches no section falls back to All.
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("team.approvals"),
            [this] {
                return QVariantMap{{QStringLiteral("section"), sectionName(m_section)}};
            },
            [this](const state::DashMemo &memo) {
                const QString name
                    = memo.get<QString>(QStringLiteral("section")).value_or(QString());
                m_section = ApprovalSection::All;
                for (ApprovalSection s :
                     {ApprovalSection::Requests, ApprovalSection::Money, ApprovalSection::Shifts}) {
                    if (sectionName(s) == name)
                        m_section = s;
                }
                // The signature does not include the section, so without clearing it apply() would
                // find nothing changed and keep the old section's rows on screen.
                m_signature.clear();
                if (m_refresh)
                    apply();
            }});
    // Restoring the remembered section has applied once already.
    if (m_signature.isEmpty())
        apply();
}

ApprovalsQueue::~ApprovalsQueue() = default;

bool ApprovalsQueue::holding() const
{
    // True while a build is still due, either of the whole list or of its remaining rows, so what
    // is on screen is not final yet.
    return m_hold->isActive() || m_restTimer->isActive();
}

void ApprovalsQueue::setSection(ApprovalSection section)
{
    if (section == m_section)
        return;
    // The section is changed inside setState() so the remembered state learns of it. The rows need
    // no new reading: m_visible holds all sections, and sectionRows() filters it at each build.
    m_memory->setState([&] { m_section = section; });
    rebuild();
}

QList<Pending> ApprovalsQueue::sectionRows() const
{
    return inSection(m_visible, m_section);
}

QList<Pending> ApprovalsQueue::batchableRows() const
{
    // The rows that may be approved together in the section on show. Rows that can only be
    // rejected are left out even when marked batchable, and buildRow() uses the same test for its
    // checkbox, so the two have to change together.
    QList<Pending> rows;
    for (const Pending &row : sectionRows()) {
        if (row.batchable && !row.rejectOnly)
            rows.append(row);
    }
    return rows;
}

void ApprovalsQueue::pick(const QString &key, bool picked)
{
    if (picked)
        m_picked.insert(key);
    else
        m_picked.remove(key);
    rebuild();
}

void ApprovalsQueue::pickAll(bool all)
{
    // Clears all picks first, including those made in other sections and those whose rows have
    // left the list, so afterwards exactly the current section's batchable rows are picked, or
    // none.
    m_picked.clear();
    if (all) {
        for (const Pending &row : batchableRows())
            m_picked.insert(row.key);
    }
    rebuild();
}

void ApprovalsQueue::apply()
{
    // Reads each source through the watcher, so that a change in it brings control back here. The
    // fields are all updated before the signature is compared; a pass that rebuilds nothing still
    // leaves the rows, the failures and the refresh callbacks current.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const std::optional<QString> userId = m_watcher.watch(state::sessionUserIdProvider);

    QString signature = t.language() + QString::number(authz.loaded());
    bool fetching = false;
    bool waiting = false;
    QList<std::function<void()>> invalidators;
    QList<FailedSource> failed;
    std::vector<pages::ShownRead> shownReads;
    // Reads one source and records its state in the locals around it. A source the user has no
    // right to is not watched at all and yields null. A null labelKey marks a helper source: it
    // counts for the signature and the busy mark, but its absence neither shows the skeleton nor
    // an error.
    const auto read = [&](bool enabled, const char *labelKey, const auto &provider) {
        using Value = typename std::decay_t<decltype(provider)>::ValueType;
        if (!enabled)
            return static_cast<const Value *>(nullptr);
        shownReads.emplace_back(provider);
        const auto value = m_watcher.watch(provider);
        const QString listenKey = QString::fromLatin1(labelKey ? labelKey : "employees");
        // apply() runs many times, but the failure listener must be added once per source, or one
        // failed refresh would be reported several times.
        if (!m_listened.contains(listenKey)) {
            m_listened.insert(listenKey);
            listenStaffRefreshFailure(m_watcher, this, provider);
        }
        invalidators.append([this, provider] { m_container.invalidate(provider); });
        // An answer is represented by its address, not its contents, which keeps the comparison
        // cheap however long the list is. The three flags are there because a failure or a retry
        // can change what is shown while the value stays the same.
        signature += QLatin1Char('|') + QString::number(quintptr(value.value()))
                     + QString::number(value.hasError()) + QString::number(value.isLoading())
                     + QString::number(value.isRetrying());
        fetching = fetching || value.isLoading();
        if (labelKey) {
            // A source without a value is either waited for or failed, never both. A first load,
            // or a failure being retried by itself, counts as waiting; a settled failure is
            // listed, and stays listed while a new load runs, with its button shown as retrying. A
            // source that failed but still has an earlier value is in neither group, so its rows
            // stay.
            if (!value.hasValue() && value.isLoading() && (!value.hasError() || value.isRetrying()))
                waiting = true;
            if (value.hasError() && !value.hasValue() && !value.isRetrying())
                failed.append(FailedSource{QString::fromLatin1(labelKey), value.error(),
                                           value.isLoading(),
                                           [this, provider] { m_container.invalidate(provider); }});
        }
        return value.value();
    };

    const bool canRequests
        = authz.canAny({QStringLiteral("hr.leave.edit"), QStringLiteral("hr.attendance.edit")});
    const bool canSchedule = authz.can(QStringLiteral("hr.schedule.edit"));
    PendingSources sources;
    sources.requests = read(canRequests, "staff.requests", approvalsRequestsProvider());
    // Needed only to find which employee records belong to the signed-in user; the ids go to
    // buildPending() as mine. With no user id there is nothing to match, so the list is not read.
    const auto *employees = read(canRequests && userId.has_value(), nullptr,
                                 employeesListProvider(EmployeesFilter{}));
    sources.advances = read(authz.can(QStringLiteral("hr.advances.decide")),
                            "sulvane.salaryAdvances", payrollAdvancesProvider);
    sources.swaps = read(canSchedule, "sulvane.swap", approvalsSwapsProvider);
    sources.claims = read(canSchedule, "sulvane.openShiftClaim",
                          approvalsClaimsProvider(OpenShiftsKey{teamTodayIsoOf(m_container, -366),
                                                                teamTodayIsoOf(m_container, 366)}));
    // Cover and overtime come from the same provider with different keys, so each is its own read,
    // with its own right, label and failure.
    sources.cover = read(authz.can(QStringLiteral("hr.shift_cover.confirm")), "sulvane.cover",
                         approvalsAttendanceProvider(PendingRecordsKey{true, false}));
    sources.overtime = read(authz.can(QStringLiteral("hr.overtime.approve")), "sulvane.overtime",
                            approvalsAttendanceProvider(PendingRecordsKey{false, true}));
    sources.payLines = read(authz.can(QStringLiteral("hr.payroll.run")), "sulvane.payLines",
                            approvalsPayLinesProvider);
    // The line's reads follow the rights read here.
    m_shownReads = std::move(shownReads);
    if (m_readMark)
        m_readMark->refresh();
    // Replaced on each pass, so a later refresh reaches exactly the sources permitted now. Each
    // invalidator carries its own copy of the provider and does not refer to the locals of this
    // call.
    m_invalidateWatched = [invalidators] {
        for (const auto &invalidate : invalidators)
            invalidate();
    };
    const bool anyValue = sources.requests || sources.advances || sources.swaps || sources.claims
                          || sources.cover || sources.overtime || sources.payLines;
    // Told of every pass, whether or not anything is rebuilt: resumed() asks the same object
    // whether the data is old enough to read again.
    m_resume.seen(anyValue, fetching, m_container.read(platform::clockProvider)->now());
    m_refresh->setBusy(fetching);

    QSet<QString> mine;
    if (employees && userId) {
        for (const api::Employee &employee : *employees) {
            if (employee.userId == *userId)
                mine.insert(employee.id);
        }
    }
    QList<Pending> rows = buildPending(
        sources, mine, authz.canEverywhere(QStringLiteral("hr.payroll.run")), format, t);
    // Rows whose keys are in m_done are left out even if a source still lists them, so a row
    // handled here does not come back with an answer that is behind.
    m_visible.clear();
    for (const Pending &row : rows) {
        if (!m_done.contains(row.key))
            m_visible.append(row);
    }

    signature += QStringLiteral("|w") + QString::number(waiting);
    // The failures and the waiting flag decide which blocks rebuild() shows above the rows, so
    // they belong in the signature as well.
    for (const FailedSource &f : failed)
        signature += QLatin1Char('|') + f.labelKey + QString::number(f.retrying);
    m_failed = failed;
    m_waiting = waiting;
    if (signature == m_signature)
        return;
    m_signature = signature;
    // The answers that come while the page opens are built together after a pause: built in the
    // turn each came, each built the list anew, and the first stood right behind the page's
    // first frame, one long run with it.
    if (m_opening && m_shown) {
        if (!m_hold->isActive())
            m_hold->start();
        return;
    }
    rebuild();
}

bool ApprovalsQueue::narrowRows() const
{
    // A wide row (box, icon, a name that does not wrap, Approve and Reject side by side) asks
    // for more than the page has at 760 beside the sidebar: it scrolled sideways, cutting both.
    constexpr int kWideRowsFrom = 600;
    // While the queue is hidden its width says nothing yet, so rows count as wide unless the
    // device is a phone. Once it is visible the nearest scroll area decides: a queue 900 wide in a
    // viewport of 580 has room for 580 and gets narrow rows, while at exactly 600 they are wide.
    if (kit::DashBreakpoints::isPhone(this))
        return true;
    if (!isVisible())
        return false;
    // The room is what the page's scroll area shows, not the queue's own width, which a row
    // wider than the room widens.
    int room = width();
    for (const QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(up)) {
            room = std::min(room, area->viewport()->width());
            break;
        }
    return room < kWideRowsFrom;
}

void ApprovalsQueue::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rows are laid out for the width they were built at: past the width where they change
    // they are built again, or a widened window kept the narrow rows until something else did.
    if (m_builtNarrow && *m_builtNarrow != narrowRows() && !m_opening)
        rebuild();
}

void ApprovalsQueue::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Stored for resizeEvent(), which compares against it later.
    m_builtNarrow = narrowRows();
    // This build takes the place of whatever was still due. The rows left over and the two
    // pointers belong to the tree about to go, so they are dropped first; otherwise buildRest()
    // could add old rows to a card that has been deleted.
    m_hold->stop();
    m_restTimer->stop();
    m_rest.clear();
    m_card = nullptr;
    m_reserve = nullptr;
    // Keeps the old value for this call and lets the opening last only while sources are awaited.
    // The first build with nothing awaited therefore still counts as opening and may fold its
    // rows, and the ones after it build the list whole.
    const bool opening = std::exchange(m_opening, m_opening && m_waiting);
    // The old rows may hold the button whose press got here: they go once it has returned.
    if (m_shown) {
        m_shown->hide();
        m_shown->setParent(nullptr);
        m_shown->deleteLater();
    }
    m_shown = new QWidget(m_content);
    m_shown->setObjectName(QStringLiteral("approvals-shown"));
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_content->layout()->addWidget(m_shown);

    // The sections with the rows each holds.
    std::vector<kit::DashOption> options;
    const std::pair<ApprovalSection, const char *> sections[]
        = {{ApprovalSection::All, "sulvane.all"},
           {ApprovalSection::Requests, "staff.requests"},
           {ApprovalSection::Money, "sulvane.money"},
           {ApprovalSection::Shifts, "sulvane.shifts"}};
    for (const auto &[section, key] : sections) {
        // Counted from m_visible and not from the section on show, so each label tells how much
        // waits in its own section.
        const qsizetype count = inSection(m_visible, section).size();
        options.push_back(
            kit::dashOption(sectionName(section), t(QString::fromLatin1(key)) + QStringLiteral(" (")
                                                      + QString::number(count) + u')'));
    }
    auto *toolbar = new QHBoxLayout;
    auto *segments = new kit::DashSegmentedControl(std::move(options), m_shown);
    segments->setObjectName(QStringLiteral("approvals-sections"));
    segments->setValue(sectionName(m_section));
    segments->setOnChanged([this](const QVariant &value) {
        for (ApprovalSection s : {ApprovalSection::All, ApprovalSection::Requests,
                                  ApprovalSection::Money, ApprovalSection::Shifts}) {
            if (sectionName(s) == value.toString())
                setSection(s);
        }
    });
    toolbar->addWidget(segments);
    toolbar->addStretch(1);
    column->addLayout(toolbar);

    // Failures stand above the list and do not replace it: rows from the sources that did answer
    // are still shown below them.
    for (const FailedSource &f : m_failed) {
        auto *error = new kit::DashErrorState(
            approvalsErrorText(f.error, t, format), f.retry, f.retrying, true, m_shown,
            t(QStringLiteral("sulvane.sectionLoadError"), textArgs({{"section", t(f.labelKey)}})),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("approvals-error"));
        column->addWidget(error);
    }
    if (m_waiting) {
        auto *skeleton = kit::dashSkeleton(std::nullopt, 240, 16, m_shown);
        skeleton->setObjectName(QStringLiteral("approvals-skeleton"));
        column->addWidget(skeleton);
        // No rows are shown until every awaited source has answered or failed, so the list does
        // not grow under the user's hand. The opening flag stays set in this case.
        return;
    }

    const QList<Pending> rows = sectionRows();
    if (rows.isEmpty()) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("sulvane.nothingWaiting")),
                                              t(QStringLiteral("sulvane.nothingWaitingHint")),
                                              QStringLiteral("inbox"), nullptr, true, m_shown);
        empty->setObjectName(QStringLiteral("approvals-empty"));
        column->addWidget(empty);
        return;
    }
    const QList<Pending> batchable = batchableRows();
    // One row gains nothing from a batch, so the bar and the checkboxes appear from two on.
    const bool selectable = batchable.size() >= 2;
    if (selectable)
        column->addWidget(buildBatchBar(batchable, m_shown));
    auto *card = new kit::DashListCard(m_shown);
    card->setObjectName(QStringLiteral("approvals-list"));
    column->addWidget(card);
    if (opening) {
        buildRows(rows, selectable, card);
        return;
    }
    for (const Pending &row : rows)
        card->addRow(buildRow(row, selectable, card));
}

void ApprovalsQueue::buildRows(const QList<Pending> &rows, bool selectable, kit::DashListCard *card)
{
    // Before the page is laid out in its window neither the width nor the room is known.
    const QMargins frame = card->layout()->contentsMargins();
    const int width = m_content->width() - frame.left() - frame.right();
    const int room = window()->height() - m_content->mapTo(window(), QPoint()).y();
    // Folding needs real measures; without them all rows are built at once, which is slower but
    // complete.
    const bool fold = m_content->isVisible() && width > 0 && room > 0;
    int filled = 0;
    qsizetype built = 0;
    // Builds until the rows reach the bottom of the window. With a room of 600 and rows of 71 plus
    // the hairline, eight make 576 and the ninth 648, so nine are built. As room is above zero
    // when folding, at least one row is always built, which also keeps the division by built below
    // from being by zero.
    for (; built < rows.size() && !(fold && filled >= room); ++built) {
        QWidget *row = buildRow(rows[built], selectable, card);
        card->addRow(row);
        if (fold) {
            row->ensurePolished();
            const int height = row->heightForWidth(width);
            // A hairline parts the rows.
            filled += (height >= 0 ? height : row->sizeHint().height()) + 1;
        }
    }
    if (built == rows.size())
        return;
    m_card = card;
    m_rest = rows.mid(built);
    m_restSelectable = selectable;
    // Their room is held at the built rows' mean height, so the scroll range stays near what
    // the whole list takes.
    m_reserve = new QWidget(card);
    m_reserve->setObjectName(QStringLiteral("approvals-reserve"));
    // Multiplied before dividing so that the whole-number division loses little. Nine rows filling
    // 648 with eleven left give 11 * 648 / 9 = 792.
    m_reserve->setFixedHeight(int(m_rest.size() * filled / built));
    card->layout()->addWidget(m_reserve);
    m_restTimer->start();
}

void ApprovalsQueue::buildRest()
{
    if (!m_card || m_rest.isEmpty())
        return;
    // The placeholder goes in the same turn as the real rows come, so the list does not hold both
    // heights at once. It is a plain widget with no handler running, so it can be deleted
    // directly. m_rest is emptied as it is read, and a second call finds nothing to do.
    delete std::exchange(m_reserve, nullptr);
    QList<QWidget *> rows;
    for (const Pending &row : std::exchange(m_rest, {}))
        rows.append(buildRow(row, m_restSelectable, m_card));
    m_card->addRows(rows);
}

QWidget *ApprovalsQueue::buildBatchBar(const QList<Pending> &batchable, QWidget *parent)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // Counts only picks among the rows of this section; m_picked may hold keys from other
    // sections, which would make the count and the "all" state wrong.
    qsizetype pickedCount = 0;
    for (const Pending &row : batchable)
        pickedCount += m_picked.contains(row.key) ? 1 : 0;
    const bool all = pickedCount == batchable.size();
    auto *bar = new ApprovalsBar(parent);
    bar->setObjectName(QStringLiteral("approvals-batch"));
    auto *box = new kit::DashCheckbox(bar);
    box->setObjectName(QStringLiteral("approvals-select-all"));
    state::TranslateOptions total;
    total.count = double(batchable.size());
    box->setLabel(t(QStringLiteral("sulvaneOps.selectAll"), total));
    // With three batchable rows, three picked check the box, none clears it, and one or two leave
    // it without a value, the mixed state.
    box->setValue(all                ? std::optional<bool>(true)
                  : pickedCount == 0 ? std::optional<bool>(false)
                                     : std::nullopt);
    // The value the box passes is ignored because of that mixed state: what a press does follows
    // from the picks alone. Unless all are picked, a press picks all, and the label button beside
    // it does the same.
    box->setOnChanged([this, all](bool) { pickAll(!all); });
    box->setControlEnabled(!m_busy);
    auto *label = new kit::DashButton(t(QStringLiteral("sulvaneOps.selectAll"), total), bar);
    label->setObjectName(QStringLiteral("approvals-select-all-label"));
    label->setVariant(kit::DashButtonVariant::Ghost);
    label->setButtonSize(kit::DashButtonSize::Compact);
    label->setAction([this, all] { pickAll(!all); });
    label->setPressEnabled(!m_busy);
    // The hint explains how to begin, so it goes away with the first pick; setParts() accepts a
    // null hint.
    QLabel *hint = pickedCount == 0
                       ? rowText(t(QStringLiteral("sulvaneOps.pickToBatch")), c.textMuted, -1, bar)
                       : nullptr;
    if (hint)
        hint->setObjectName(QStringLiteral("approvals-batch-hint"));
    state::TranslateOptions count;
    count.count = double(pickedCount);
    auto *approve
        = new kit::DashButton(pickedCount > 0 ? t(QStringLiteral("sulvaneOps.approveCount"), count)
                                              : t(QStringLiteral("sulvaneOps.approveSelected")),
                              bar);
    approve->setObjectName(QStringLiteral("approvals-approve-picked"));
    approve->setVariant(kit::DashButtonVariant::Primary);
    approve->setButtonSize(kit::DashButtonSize::Compact);
    approve->setIcon(QStringLiteral("check"));
    approve->setLoading(m_busy == QStringLiteral("bulk"));
    approve->setAction([this] { approvePicked(); });
    // The buttons take their state from m_busy as it is when they are built, so a change of m_busy
    // shows only after another rebuild().
    approve->setPressEnabled(pickedCount > 0 && !m_busy);
    bar->setParts(box, label, hint, approve);
    return bar;
}

QWidget *ApprovalsQueue::buildRow(const Pending &row, bool selectable, QWidget *parent)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const bool narrow = narrowRows();
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("approvals-row-") + row.key);
    auto *outer = new QVBoxLayout(widget);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    outer->addLayout(line);
    if (selectable) {
        if (row.batchable && !row.rejectOnly) {
            auto *box = new kit::DashCheckbox(widget);
            box->setObjectName(QStringLiteral("approvals-pick"));
            box->setFixedWidth(44);
            box->setValue(m_picked.contains(row.key));
            box->setAccessibleName(t(QStringLiteral("sulvaneOps.selectItem"),
                                     textArgs({{"name", row.who}, {"kind", row.kindLabel}})));
            box->setOnChanged([this, key = row.key](bool on) { pick(key, on); });
            line->addWidget(box, 0, Qt::AlignTop);
        } else {
            // An empty slot as wide as the checkbox keeps the icons in one column when some rows
            // of the list cannot be picked.
            auto *slot = new QWidget(widget);
            slot->setFixedWidth(44);
            line->addWidget(slot);
        }
    }
    line->addWidget(new RowIconTile(row.icon, widget), 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *head = new QWidget(widget);
    auto *wrap = new kit::DashWrapLayout(head, 6, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    auto *who = rowText(row.who, c.text, 0, head, true);
    // The name stays on one line, so the wrap layout moves a whole badge to the next line and does
    // not break the name beside it.
    who->setWordWrap(false);
    wrap->addWidget(who);
    wrap->addWidget(new kit::DashBadge(row.kindLabel, kit::DashTone::Neutral, head));
    // Notes that ask for a line of their own are gathered here and added after the heading, since
    // the heading's wrap layout would set them among the badges.
    QList<QLabel *> ownLines;
    for (const PendingBadge &badge : row.badges) {
        switch (badge.kind) {
        case PendingBadgeKind::Outline: {
            auto *b = new kit::DashBadge(badge.text, kit::DashTone::Neutral, head);
            b->setOutline(true);
            wrap->addWidget(b);
            break;
        }
        case PendingBadgeKind::Pill:
            wrap->addWidget(new kit::DashStatusPill(badge.text, approvalTone(badge.tone), head));
            break;
        case PendingBadgeKind::Note:
            if (badge.ownLine) {
                ownLines.append(rowText(badge.text, c.textMuted, -1, widget));
            } else {
                QLabel *note = rowText(badge.text, c.textMuted, -1, head);
                note->setWordWrap(false);
                wrap->addWidget(note);
            }
            break;
        }
    }
    text->addWidget(head);
    for (QLabel *note : ownLines)
        text->addWidget(note);
    auto *detail = rowText(row.detail, c.textMuted, 0, widget);
    detail->setObjectName(QStringLiteral("approvals-detail"));
    text->addWidget(detail);
    // What approving would lead to is left out where the row can only be rejected.
    if (!row.means.isEmpty() && !row.rejectOnly) {
        auto *means = rowText(row.means, c.textFaint, -1, widget);
        means->setObjectName(QStringLiteral("approvals-means"));
        text->addWidget(means);
    }
    line->addLayout(text, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    const bool busy = m_busy.has_value();
    if (!row.rejectOnly) {
        auto *approveButton = new kit::DashButton(t(QStringLiteral("common.approve")), widget);
        approveButton->setObjectName(QStringLiteral("approvals-approve"));
        approveButton->setButtonSize(kit::DashButtonSize::Compact);
        approveButton->setIcon(QStringLiteral("check"));
        approveButton->setAction([this, row] { approve(row); });
        // The type is tested before std::get, which throws when the item holds something else.
        // Only a mission whose worked dates are absent needs the attendance list, and the filter
        // is built just as confirmMissionOverPunches() builds it; if the two differed, the warmed
        // answer would be stored under another key and the question would load again.
        if (row.mode == ApproveMode::Mission && row.type == PendingType::Request
            && !std::get<api::StaffRequest>(row.item).workedDates) {
            const auto &request = std::get<api::StaffRequest>(row.item);
            AttendanceFilter filter;
            filter.employeeId = request.employeeId;
            filter.from = request.onDate;
            filter.to = request.endDate.value_or(request.onDate);
            approveButton->setOnIntent([this, filter] {
                state::DashPrefetcher(m_container).warm(attendanceListProvider(filter));
            });
        }
        approveButton->setPressEnabled(!busy);
        actions->addWidget(approveButton);
    }
    kit::DashButton *rejectButton = nullptr;
    if (narrow) {
        auto *icon = new kit::DashIconButton(QStringLiteral("x"),
                                             t(QStringLiteral("common.reject")), widget);
        icon->setShowTooltip(true);
        rejectButton = icon;
    } else {
        rejectButton = new kit::DashButton(t(QStringLiteral("common.reject")), widget);
        rejectButton->setButtonSize(kit::DashButtonSize::Compact);
        rejectButton->setIcon(QStringLiteral("x"));
    }
    rejectButton->setObjectName(QStringLiteral("approvals-reject"));
    rejectButton->setVariant(kit::DashButtonVariant::Ghost);
    // The row is captured by value, because m_visible is filled anew on each apply() and a
    // reference into it would not last.
    rejectButton->setAction([this, row] { reject(row); });
    rejectButton->setPressEnabled(!busy);
    actions->addWidget(rejectButton);
    // In narrow rows the buttons get a line of their own under the text, pushed to its far end by
    // the stretch; otherwise they share the text's line and are centred on it.
    if (narrow) {
        actions->insertStretch(0, 1);
        outer->addLayout(actions);
    } else {
        line->addLayout(actions);
        line->setAlignment(actions, Qt::AlignVCenter);
    }
    return widget;
}

void ApprovalsQueue::resumed()
{
    // Returning to the page reads again only when m_resume finds it due at this time; otherwise
    // the data on show is kept.
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    if (m_invalidateWatched)
        m_invalidateWatched();
}

QWidget *approvalsPage(platform::ProviderContainer &container, QWidget *parent)
{
    auto *queue = new ApprovalsQueue(container);
    // The gate lets in whoever holds at least one of the rights that apply() checks source by
    // source. The two lists have to match: a right missing here would shut out a user whose rows
    // exist, and one listed only here would open a page with nothing to read.
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) {
            return authz.canAny(
                {QStringLiteral("hr.leave.edit"), QStringLiteral("hr.attendance.edit"),
                 QStringLiteral("hr.advances.decide"), QStringLiteral("hr.schedule.edit"),
                 QStringLiteral("hr.shift_cover.confirm"), QStringLiteral("hr.overtime.approve"),
                 QStringLiteral("hr.payroll.run")});
        },
        QStringLiteral("sulvane.approvals"), QStringLiteral("sulvane.approvalsNoAccess"), queue,
        parent);
    gate->setObjectName(QStringLiteral("approvals-page"));
    return gate;
}

} // namespace velto::team
