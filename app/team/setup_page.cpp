/*
 * Shows the four set-up steps as one page: a stepper, a card with the current step's body, and
 * back and next buttons. Provider changes run apply(), which stores the data, works out the
 * progress and calls present(); that picks a loading, error or ready body, and for a ready one
 * showStep() fills the card through fillSteps(). Taps on a cell, back or next go through choose(),
 * which sets m_current and runs showStep() again without reading new data. The first frame and a
 * short rest timer hold back the heavy building, so a step may be on screen before the others have
 * their rows. SetupStep values double as array indexes throughout, so the step tables must stay in
 * the same order.
 */
#include "team/setup_page.h"

#include "team/add_employee_dialog.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/import_people_dialog.h"
#include "team/page_gate.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/rules_cards.h"
#include "team/setup_branches.h"
#include "team/setup_steps.h"
#include "team/shift_dialog.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "kit/page.h"
#include "pages/first_frame.h"
#include "pages/paced_timer.h"
#include "pages/read_mark.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "platform/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::team {

namespace {

using state::SetupStep;

// The order the steps are drawn in and searched for the first one not done. Back and next do not
// use this array: they add or subtract 1 on the enum value, so both orders have to agree.
constexpr std::array<SetupStep, 4> kSetupSteps{SetupStep::Branches, SetupStep::Employees,
                                               SetupStep::Shifts, SetupStep::Rules};

// The texts of one step. The name goes into object names such as "setup-step-branches" and is not
// shown; the other three are translation keys, looked up when the widgets are filled.
struct SetupStepTexts
{
    const char *name;
    const char *shortLabel;
    const char *title;
    const char *hint;
};

// Rows are found by enum value, so a row moved or added here needs the same change in SetupStep,
// kSetupSteps and m_stepBodies.
constexpr SetupStepTexts kSetupStepTexts[4] = {
    {"branches", "setup.stepBranches", "setup.branchesTitle", "setup.branchesHint"},
    {"employees", "setup.stepEmployees", "setup.employeesTitle", "setup.employeesHint"},
    {"shifts", "setup.stepShifts", "setup.shiftsTitle", "setup.shiftsHint"},
    {"rules", "setup.stepRules", "setup.rulesTitle", "setup.rulesHint"},
};

// The value is the index and is not range-checked; callers that compute a neighbouring step must
// rule out the ends first, as showStep() does for its back and next labels.
const SetupStepTexts &setupStepTexts(SetupStep step)
{
    return kSetupStepTexts[std::size_t(step)];
}

} // namespace

// One cell of the stepper: a circle with the number or a check, the short label and done or to
// do; the current one on a strong border.
class SetupStepCell : public kit::DashPressable
{
public:
    // A cell has no setters for its content: when the step, the progress or the width class
    // changes, SetupStepper throws the cells away and makes new ones.
    SetupStepCell(int number, QString label, QString state, bool done, bool current, bool wide)
        : m_number(number)
        , m_label(std::move(label))
        , m_state(std::move(state))
        , m_done(done)
        , m_current(current)
        , m_wide(wide)
    {
        setMinimumHeight(m_wide ? 56 : 76);
        // Ignoring the width hint lets the equal stretch in the row decide the width, so a long
        // translated label is elided rather than widening its cell.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setSelected(current);
        // The face is painted, with no child labels to read out, so number, label and state are
        // joined here: step 2 with label L and state S reads "2. L, S".
        setSemanticLabel(QString::number(number) + QStringLiteral(". ") + m_label
                         + QStringLiteral(", ") + m_state);
    }

    [[nodiscard]] QSize sizeHint() const override { return {120, m_wide ? 56 : 76}; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the 1 pixel outline on whole pixels and keeps it from
        // being cut off at the widget's edge.
        const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_current ? c.surface : Qt::transparent;
        // The hover tint is left off the current cell, which already has its own fill and would
        // otherwise lose it under the pointer.
        if (!m_current && state.highlighted())
            fill = design::withAlpha(c.ink, 0.05);
        painter.setPen(QPen(m_current ? c.ink : c.border, m_current ? 1.5 : 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 10, 10);
        // Painted coordinates are not mirrored by the layout, so right-to-left placement is worked
        // out by hand below.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double pad = 10;
        QRectF circle;
        QRectF texts;
        // Circle beside the texts. For a rect 200 wide, left to right: the box spans 0.5 to 199.5,
        // the circle 10.5 to 34.5, and the texts start at 42.5 and are 147 wide, ending 10 short
        // of the box.
        if (m_wide) {
            const double x = rtl ? box.right() - pad - 24 : box.left() + pad;
            circle = QRectF(x, box.center().y() - 12, 24, 24);
            texts = rtl ? QRectF(box.left() + pad, box.top(), circle.left() - 8 - box.left() - pad,
                                 box.height())
                        : QRectF(circle.right() + 8, box.top(),
                                 box.right() - pad - circle.right() - 8, box.height());
        } else {
            // Circle above the texts. At the fixed height of 76 the box spans 0.5 to 75.5, the
            // circle 8.5 to 32.5 and the texts 36.5 to 71.5, which leaves 35 for the two lines.
            circle = QRectF(box.center().x() - 12, box.top() + 8, 24, 24);
            texts = QRectF(box.left() + 4, circle.bottom() + 4, box.width() - 8,
                           box.bottom() - circle.bottom() - 8);
        }
        // Done wins over current: a finished step that is also open keeps the success disc and the
        // tick, and is told apart by its border and bold label.
        QColor disc = m_done ? c.success : (m_current ? c.ink : c.surfaceMuted);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(circle);
        const QColor onDisc = m_done || m_current ? c.onInk : c.textMuted;
        if (m_done) {
            QPainterPath tick;
            // Measured from the corner of the 24 by 24 circle, the tick runs from (7, 12) down to
            // (10.5, 15.5) and up to (17.5, 8.5). A change of circle size needs new offsets.
            tick.moveTo(circle.left() + 7, circle.center().y());
            tick.lineTo(circle.left() + 10.5, circle.center().y() + 3.5);
            tick.lineTo(circle.right() - 6.5, circle.top() + 8.5);
            painter.setPen(QPen(c.success == disc ? c.onInk : onDisc, 2, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setPen(onDisc);
            painter.setFont(design::DashType::smallStrong().font());
            painter.drawText(circle, Qt::AlignCenter, QString::number(m_number));
        }
        const Qt::Alignment along
            = m_wide ? (rtl ? Qt::AlignRight : Qt::AlignLeft) : Qt::AlignHCenter;
        QFont labelFont = design::DashType::body().font();
        labelFont.setBold(m_current);
        // Measured after the bold is set, as bold text is wider; metrics of the plain font would
        // elide the current label too late.
        const QFontMetricsF labelMetrics(labelFont);
        const QFont stateFont = design::DashType::small().font();
        const QFontMetricsF stateMetrics(stateFont);
        const double block = labelMetrics.height() + stateMetrics.height();
        // In a wide cell the two lines are centred as one block beside the circle; in a narrow one
        // they hang from the top of their area, just under it.
        const double top = m_wide ? texts.center().y() - block / 2 : texts.top();
        painter.setFont(labelFont);
        painter.setPen(c.text);
        painter.drawText(QRectF(texts.left(), top, texts.width(), labelMetrics.height()),
                         along | Qt::AlignVCenter,
                         labelMetrics.elidedText(m_label, Qt::ElideRight, texts.width()));
        painter.setFont(stateFont);
        painter.setPen(m_done ? c.success : c.textMuted);
        painter.drawText(
            QRectF(texts.left(), top + labelMetrics.height(), texts.width(), stateMetrics.height()),
            along | Qt::AlignVCenter,
            stateMetrics.elidedText(m_state, Qt::ElideRight, texts.width()));
    }

private:
    int m_number;
    QString m_label;
    QString m_state;
    bool m_done;
    bool m_current;
    bool m_wide;
};

// The completion panel's tint: the success tone, as the state it announces.
class SetupCompletePanel : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        // Colours are read on each paint, not kept, so a repaint after a theme change picks up the
        // new ones.
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = c.success;
        border.setAlphaF(0.35);
        painter.setPen(QPen(border, 1));
        painter.setBrush(c.successSoft);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// The four cells in a row of equal widths; wide from a 640 window.
class SetupStepper : public QWidget
{
public:
    // Builds no cells: the row stays empty until show() supplies the step and the progress.
    SetupStepper(state::Translator t, std::function<void(SetupStep)> choose)
        : m_t(std::move(t))
        , m_choose(std::move(choose))
        , m_row(new QHBoxLayout(this))
    {
        setObjectName(QStringLiteral("setup-stepper"));
        setAccessibleName(m_t(QStringLiteral("setup.steps")));
        m_row->setContentsMargins(0, 0, 0, 0);
    }

    // Takes the place of QWidget::show() for callers holding a SetupStepper, so it does not make
    // the widget visible; it stores the state and rebuilds the row.
    void show(SetupStep current, const state::SetupProgress &progress)
    {
        m_currentStep = current;
        m_progress = progress;
        rebuild();
    }

    [[nodiscard]] bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Resizing within one width class keeps the cells. From 700 to 630 they are rebuilt as
        // narrow, from 630 to 600 nothing happens.
        if (windowWide() != m_wide)
            rebuild();
    }

private:
    // Asks the window and not the stepper, whose own width is smaller by whatever surrounds it.
    // Exactly 640 counts as wide.
    [[nodiscard]] bool windowWide() const { return window()->width() >= 640; }

    void rebuild()
    {
        // takeAt() hands over the layout item, which must be deleted here, but the cell has to go
        // by deleteLater(): a tap on a cell runs choose(), showStep() and this method while that
        // cell's own handler is still on the stack.
        while (QLayoutItem *item = m_row->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            delete item;
        }
        // Stored before the cells are made, since they take it in their constructor and
        // resizeEvent() compares against it.
        m_wide = windowWide();
        m_row->setSpacing(m_wide ? 8 : 6);
        for (const SetupStep step : kSetupSteps) {
            const bool done = m_progress.step(step);
            // The number shown is the enum value plus 1, so Branches, with value 0, is step 1.
            auto *cell = new SetupStepCell(
                int(step) + 1, m_t(QString::fromLatin1(setupStepTexts(step).shortLabel)),
                m_t(done ? QStringLiteral("setup.done") : QStringLiteral("setup.toDo")), done,
                step == m_currentStep, m_wide);
            cell->setObjectName(QStringLiteral("setup-step-")
                                + QString::fromLatin1(setupStepTexts(step).name));
            // The step is captured by value, because the loop variable is gone by the time of a
            // tap.
            cell->setOnTap([this, step] { m_choose(step); });
            m_row->addWidget(cell, 1);
        }
    }

    state::Translator m_t;
    std::function<void(SetupStep)> m_choose;
    QHBoxLayout *m_row;
    SetupStep m_currentStep = SetupStep::Branches;
    state::SetupProgress m_progress;
    bool m_wide = true;
};

// The watcher gets apply() as its callback, and apply() uses the refresh button, the subtitle, the
// host layout and m_framed. The constructor therefore creates all of these first and calls apply()
// as its last act.
TeamSetupView::TeamSetupView(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_resume(this, [this] { resumed(); })
{
    setObjectName(QStringLiteral("setup-view"));
    const state::Translator t = container.read(state::tProvider);
    // The button is given the staff and branches paths, and its callback also invalidates the
    // branches provider, which this page shares with others through state.
    m_refresh = new SulvaneRefreshButton(
        container, {QStringLiteral("/staff"), QStringLiteral("/branches")},
        [this] { m_container.invalidate(state::branchesProvider); });
    m_refresh->setObjectName(QStringLiteral("setup-refresh"));
    m_subtitle = rulesText(t(QStringLiteral("setup.subtitle")), true, false);
    m_subtitle->setObjectName(QStringLiteral("setup-subtitle"));
    auto *body = new QWidget;
    m_host = new QVBoxLayout(body);
    m_host->setContentsMargins(0, 0, 0, 0);
    // Over the steps: the rows they count kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(
        container,
        [this]() -> std::vector<pages::ShownRead> {
            // The same right that lets apply() watch the staff data; without it no reads are
            // named, so the line has nothing to report on.
            if (!m_container.read(state::authzProvider).can(QStringLiteral("hr.rules.edit")))
                return {};
            return {staffActiveEmployeesProvider, staffWorkShiftsProvider,
                    staffAttendanceSettingsProvider};
        },
        body);
    m_host->addWidget(m_readMark);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("setup.title"));
    header.subtitleWidget = m_subtitle;
    header.actions = {m_refresh};
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // Rows on hand when the page opens are built as answers that come later are: after its first
    // frame, which shows the page waiting under its entrance.
    m_framed = new pages::FirstFrame(this, [this] { present(); });
    apply();
}

TeamSetupView::~TeamSetupView() = default;

// No id means the whole business. An id that is not among the branches, or any id while the
// branches are not loaded, gives an empty string.
QString TeamSetupView::branchName(const std::optional<QString> &id) const
{
    if (!id)
        return m_container.read(state::tProvider)(QStringLiteral("staff.wholeBusiness"));
    if (m_data.branches) {
        for (const api::Branch &branch : *m_data.branches) {
            if (branch.id == *id)
                return branch.name;
        }
    }
    return {};
}

// Runs once from the constructor and then whenever something watched changes. Without the right to
// edit the rules the staff data is not watched and the local data stays at its defaults.
void TeamSetupView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayEdit = authz.can(QStringLiteral("hr.rules.edit"));
    TeamSetupData data;
    bool fetching = false;
    if (mayEdit) {
        data = m_watcher.watch(teamSetupDataProvider);
        // Watching the four providers themselves drives the busy mark. They can change without any
        // new data, which is why an unchanged result is caught further down.
        fetching = anyFetching(m_watcher.watch(state::branchesProvider),
                               m_watcher.watch(setupActiveEmployeesProvider),
                               m_watcher.watch(setupWorkShiftsProvider),
                               m_watcher.watch(setupAttendanceSettingsProvider));
        // This method runs many times, and registering on each run would report one failure
        // several times over. The flag waits for the right, so a right gained later still gets its
        // listeners.
        if (!m_listening) {
            m_listening = true;
            listenStaffRefreshFailure(m_watcher, this, setupActiveEmployeesProvider);
            listenStaffRefreshFailure(m_watcher, this, setupWorkShiftsProvider);
            listenStaffRefreshFailure(m_watcher, this, setupAttendanceSettingsProvider);
        }
    }
    // Done ahead of the early return, otherwise the button would keep its old busy state when a
    // refetch ends with the same data.
    m_refresh->setBusy(fetching);
    // Its reads follow the right to edit the rules.
    if (m_readMark)
        m_readMark->refresh();
    const auto now = m_container.read(platform::clockProvider)->now();
    // A refetch that brought nothing new (only the fetching mark moved): nothing else changes.
    if (data == m_data && mayEdit == m_mayEdit && t.language() == m_language
        && !m_bodyState.isEmpty()) {
        // An unchanged answer still counts as seen at this time, so m_resume is told on this path
        // too.
        if (m_progress.loaded)
            m_resume.seen(true, false, now);
        return;
    }
    // The local data is empty after the move; everything below reads m_data. The early return also
    // requires a body state to be set, so the very first run reaches present() even with default
    // data.
    m_data = std::move(data);
    m_mayEdit = mayEdit;
    m_language = t.language();
    m_progress = m_data.progress();
    if (m_progress.loaded) {
        m_resume.seen(true, false, now);
        // Picked once, on the first loaded answer: with Branches and Employees done and Shifts
        // open, the page starts on Shifts; with all four done it starts on Rules. Later answers
        // change the ticks but do not pull the user to another step here.
        if (!m_current) {
            m_current = SetupStep::Rules;
            for (const SetupStep step : kSetupSteps) {
                if (!m_progress.step(step)) {
                    m_current = step;
                    break;
                }
            }
        }
        // The total is written out as 4 and has to match kSetupSteps. With two steps done, n is 2
        // of 4.
        m_subtitle->setText(
            t(QStringLiteral("setup.progress"),
              textArgs({{"n", QString::number(m_progress.done)}, {"total", QStringLiteral("4")}})));
    } else {
        m_subtitle->setText(t(QStringLiteral("setup.subtitle")));
    }
    present();
}

// Called by apply() and again when the first frame has passed. Loaded data shows as "loading"
// until then, and it outranks an error, so a failed refetch does not take the steps off the
// screen.
void TeamSetupView::present()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString state = m_progress.loaded ? (m_framed->passed() ? QStringLiteral("ready")
                                                                  : QStringLiteral("loading"))
                          : m_data.error    ? QStringLiteral("error")
                                            : QStringLiteral("loading");
    // The body is replaced when the state changes, or when ready content is gone. Keeping it
    // across refetches keeps the step widgets and whatever has been typed into them.
    if (state != m_bodyState || (state == u"ready" && !m_content)) {
        m_bodyState = state;
        if (state == u"ready") {
            showBody(buildContent());
            // The steps off screen are filled after a pause, so the first one appears sooner. Once
            // the flag is set it stays set, and a ready body built later gets all its steps at
            // once.
            if (!m_othersDue) {
                auto *rest = new QTimer(this);
                rest->setSingleShot(true);
                rest->setInterval(pages::kRestPause);
                pages::pacedOn(rest, this, [this, rest] {
                    rest->deleteLater();
                    m_othersDue = true;
                    // The body may have been replaced while the timer ran. The step is read now
                    // rather than captured, as the user may have moved on.
                    if (m_content && m_current)
                        fillSteps(*m_current);
                });
                rest->start();
            }
        } else if (state == u"error") {
            auto *error = new kit::DashErrorState(
                state::requestErrorText(m_data.error, t), [this] { retryTeamSetup(m_container); },
                false, true, nullptr, t(QStringLiteral("setup.loadError")));
            error->setObjectName(QStringLiteral("setup-error"));
            showBody(error);
        } else {
            auto *loading = new QWidget;
            loading->setObjectName(QStringLiteral("setup-loading"));
            auto *bars = new QVBoxLayout(loading);
            bars->setContentsMargins(0, 0, 0, 0);
            bars->setSpacing(12);
            bars->addWidget(new kit::DashSkeleton(std::nullopt, 76, 10));
            bars->addWidget(new kit::DashSkeleton(std::nullopt, 240, 12));
            showBody(loading);
        }
    }
    // Outside the state test on purpose: new data in an unchanged ready state reaches the step
    // bodies through this call.
    if (state == u"ready")
        showStep();
}

void TeamSetupView::showBody(QWidget *body)
{
    // Deferred deletion lets a handler that began inside the old body, such as its retry action,
    // finish before the widgets go. The new body is added below the read mark, which stays in
    // place.
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    m_host->addWidget(body);
}

// Builds the frame of the page once per ready body. Texts that depend on the step are left empty,
// and showStep() must follow to fill them and to settle what is visible.
QWidget *TeamSetupView::buildContent()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("setup-ready"));
    m_content = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_stepper = new SetupStepper(t, [this](SetupStep step) { choose(step); });
    column->addWidget(m_stepper);

    m_complete = new SetupCompletePanel;
    m_complete->setObjectName(QStringLiteral("setup-complete"));
    m_complete->setAccessibleName(t(QStringLiteral("setup.complete")));
    m_complete->setAccessibleDescription(QStringLiteral("live"));
    auto *completeLine = new QHBoxLayout(m_complete);
    completeLine->setContentsMargins(14, 10, 10, 10);
    completeLine->setSpacing(12);
    auto *popper = new kit::DashIcon(QStringLiteral("party-popper"), 18);
    popper->setColor(design::DashToneColors::foreground(design::DashTone::Success,
                                                        design::VeltoTheme::of(this).colors()));
    completeLine->addWidget(popper);
    QLabel *note = rulesText(t(QStringLiteral("setup.complete")), false, false);
    note->setObjectName(QStringLiteral("setup-complete-note"));
    completeLine->addWidget(note, 1);
    auto *schedule = new kit::DashButton(t(QStringLiteral("setup.goSchedule")));
    schedule->setObjectName(QStringLiteral("setup-go-schedule"));
    schedule->setVariant(kit::DashButtonVariant::Primary);
    schedule->setButtonSize(kit::DashButtonSize::Compact);
    schedule->setAction([this] { m_navigator->go(QStringLiteral("/staff/schedule")); });
    schedule->setOnIntent(
        [this] { shell::prefetchRoute(m_container, QStringLiteral("/staff/schedule")); });
    auto *team = new kit::DashButton(t(QStringLiteral("setup.goTeam")));
    team->setObjectName(QStringLiteral("setup-go-team"));
    team->setButtonSize(kit::DashButtonSize::Compact);
    team->setAction([this] { m_navigator->go(QStringLiteral("/staff/team")); });
    team->setOnIntent([this] { shell::prefetchRoute(m_container, QStringLiteral("/staff/team")); });
    completeLine->addWidget(schedule);
    completeLine->addWidget(team);
    column->addWidget(m_complete);

    auto *card = new kit::DashCard;
    m_card = card;
    m_card->setObjectName(QStringLiteral("setup-step-card"));
    auto *inside = new QWidget;
    auto *cardColumn = new QVBoxLayout(inside);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    // Starts empty because the position is known only when showStep() runs.
    m_stepOf = rulesText({}, true, true);
    m_stepOf->setObjectName(QStringLiteral("setup-step-of"));
    cardColumn->addWidget(m_stepOf);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("setup-step-title"));
    m_title->setFont(design::DashType::sectionTitle().font());
    m_title->setWordWrap(true);
    cardColumn->addWidget(m_title);
    m_hint = rulesText({}, true, false);
    m_hint->setMaximumWidth(640);
    cardColumn->addWidget(m_hint);
    cardColumn->addSpacing(8);

    m_branches = new SetupBranchesStep(m_container, m_navigator);
    SetupPeopleActions people;
    people.add = [this] { showAddEmployeeDialog(this, m_container); };
    people.import = [this] { showImportPeopleDialog(this, m_container); };
    people.warm = [this] { warmAddEmployee(m_container); };
    m_people = new SetupPeopleStep(m_container, std::move(people));
    m_shifts = new SetupShiftsStep(m_container, m_navigator, [this] {
        // Rights and branches are read when the dialog is asked for, not when the button is built,
        // as this content outlives many answers. Branches not yet loaded are passed as an empty
        // list.
        const state::Authz authz = m_container.read(state::authzProvider);
        const QList<api::Branch> branches
            = m_data.branches ? *m_data.branches : QList<api::Branch>();
        showShiftDialog(this, m_container, branches,
                        authz.canEverywhere(QStringLiteral("hr.schedule.create")), std::nullopt);
    });
    m_rules = new SetupRulesStep(m_container, m_navigator);
    // Indexed by SetupStep value in showStep(); two entries swapped here would show one step's
    // body under another's title.
    m_stepBodies = {m_branches, m_people, m_shifts, m_rules};
    for (const SetupStep step : kSetupSteps) {
        QWidget *stepBody = m_stepBodies[std::size_t(step)];
        stepBody->setObjectName(QStringLiteral("setup-body-")
                                + QString::fromLatin1(setupStepTexts(step).name));
        // Hidden explicitly before joining the layout, so the four bodies do not all appear when
        // the card is shown. showStep() reveals the current one.
        stepBody->hide();
        cardColumn->addWidget(stepBody);
    }

    QWidget *divider = setupDivider();
    cardColumn->addSpacing(8);
    cardColumn->addWidget(divider);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    m_back = new kit::DashButton;
    m_back->setObjectName(QStringLiteral("setup-back"));
    m_back->setVariant(kit::DashButtonVariant::Ghost);
    m_back->setDirectionalIcon({QStringLiteral("arrow-left"), QStringLiteral("arrow-right")});
    m_back->setAction([this] {
        // The button is hidden on the first step, but the check also keeps the subtraction from
        // producing a step of -1.
        if (m_current && *m_current != SetupStep::Branches)
            choose(SetupStep(int(*m_current) - 1));
    });
    footer->addWidget(m_back);
    footer->addStretch(1);
    m_comeBack = rulesText(t(QStringLiteral("setup.comeBack")), true, true);
    m_comeBack->setObjectName(QStringLiteral("setup-come-back"));
    m_comeBack->setWordWrap(false);
    footer->addWidget(m_comeBack);
    m_next = new kit::DashButton;
    m_next->setObjectName(QStringLiteral("setup-next"));
    m_next->setDirectionalTrailingIcon(
        {QStringLiteral("arrow-right"), QStringLiteral("arrow-left")});
    m_next->setAction([this] {
        // The same at the other end: Rules has value 3, and 4 would index past the tables.
        if (m_current && *m_current != SetupStep::Rules)
            choose(SetupStep(int(*m_current) + 1));
    });
    footer->addWidget(m_next);
    cardColumn->addLayout(footer);
    card->setChild(inside);
    column->addWidget(m_card);
    column->addStretch(1);
    return content;
}

// Brings stepper, card and footer in line with m_current and m_progress. Does nothing without
// content or a current step, so choose() may be called at any time.
void TeamSetupView::showStep()
{
    if (!m_content || !m_current)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const SetupStep current = *m_current;
    const int position = int(current) + 1;
    m_stepper->show(current, m_progress);
    // A live region: told as the last step done brings it up.
    if (m_progress.complete && m_complete->isHidden() && m_completeSeen)
        kit::dashAnnounce(m_complete);
    // Set after the test above, so the first call never announces: a set-up already complete when
    // the page opens stays quiet, although its new panel still counts as hidden. The visibility
    // changes below for the same reason, since the test needs the old state.
    m_completeSeen = true;
    m_complete->setVisible(m_progress.complete);
    m_card->setAccessibleName(t(QString::fromLatin1(setupStepTexts(current).title)));
    m_stepOf->setText(
        t(QStringLiteral("setup.stepOf"),
          textArgs({{"n", QString::number(position)}, {"total", QStringLiteral("4")}})));
    m_title->setText(t(QString::fromLatin1(setupStepTexts(current).title)));
    m_hint->setText(t(QString::fromLatin1(setupStepTexts(current).hint)));

    // Filled before it is made visible, so a step chosen ahead of the rest timer does not appear
    // without its rows.
    fillSteps(current);
    for (const SetupStep step : kSetupSteps)
        m_stepBodies[std::size_t(step)]->setVisible(step == current);

    m_back->setVisible(current != SetupStep::Branches);
    // The label names the step before this one, which exists only past Branches; the guard keeps
    // the table index at 0 or more.
    if (current != SetupStep::Branches)
        m_back->setLabel(
            t(QString::fromLatin1(setupStepTexts(SetupStep(int(current) - 1)).shortLabel)));
    const bool last = current == SetupStep::Rules;
    const bool done = m_progress.step(current);
    // An unfinished step can be passed over: next stays usable but is outlined, with the note
    // beside it. On Employees not done, back names Branches, the note shows and next names Shifts;
    // once done, the note goes and next turns primary.
    m_comeBack->setVisible(!last && !done);
    m_next->setVisible(!last);
    if (!last) {
        m_next->setLabel(
            t(QStringLiteral("setup.next"),
              textArgs({{"step", t(QString::fromLatin1(
                                     setupStepTexts(SetupStep(int(current) + 1)).shortLabel))}})));
        m_next->setVariant(done ? kit::DashButtonVariant::Primary
                                : kit::DashButtonVariant::Outline);
    }
}

// Hands the stored data to the step bodies. Each step gets its own edit right, which can differ
// from the right that opens the page, so a user may see a step without being able to change it.
void TeamSetupView::fillSteps(SetupStep current)
{
    const state::Authz authz = m_container.read(state::authzProvider);
    // At first only the step on screen; the others come once the loop has rested after it.
    const bool all = m_othersDue;
    const auto due = [&](SetupStep step) { return all || step == current; };
    if (due(SetupStep::Branches))
        m_branches->setBranches(m_data.branches ? *m_data.branches : QList<api::Branch>(),
                                authz.can(QStringLiteral("branches.edit")));
    if (due(SetupStep::Employees))
        m_people->setEmployees(m_data.employees ? *m_data.employees : QList<api::Employee>(),
                               authz.can(QStringLiteral("hr.staff.create")));
    if (due(SetupStep::Shifts)) {
        // The shifts step gets branch names through a callback, which cannot show that a name has
        // changed. This string can: a with name North and b with name South become a, 0x1f, North,
        // 0x1e, b, 0x1f, South, 0x1e. The separators keep differently split ids and names from
        // joining into the same text.
        QString branchesSignature;
        if (m_data.branches)
            for (const api::Branch &branch : *m_data.branches)
                branchesSignature += branch.id + u'\x1f' + branch.name + u'\x1e';
        m_shifts->setShifts(
            m_data.workShifts ? *m_data.workShifts : QList<api::WorkShift>(),
            [this](const std::optional<QString> &id) { return branchName(id); },
            authz.can(QStringLiteral("hr.schedule.create")), branchesSignature);
    }
    if (due(SetupStep::Rules))
        m_rules->setSettings(m_data.settings, authz.can(QStringLiteral("hr.roster.settings")));
}

// Any step may be chosen in any order, done or not. The choice is kept even when there is no
// content to show it in yet.
void TeamSetupView::choose(SetupStep step)
{
    m_current = step;
    showStep();
}

void TeamSetupView::resumed()
{
    // A hidden page returns before asking m_resume, so it starts no reads on its own account.
    if (!isVisible())
        return;
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    // Staff reads are marked stale and the branches are invalidated separately, covering the same
    // two sources as the refresh button.
    state::markStale(m_container, stale::staff());
    m_container.invalidate(state::branchesProvider);
}

QWidget *teamSetupPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
{
    // The view is created whether or not the user has the right, and goes to the gate without a
    // parent of its own. The gate tests the same right as apply(), so a view held back by it is
    // not loading staff data either.
    auto *view = new TeamSetupView(container, std::move(navigator));
    return new TeamPageGate(
        [](const state::Authz &authz) { return authz.can(QStringLiteral("hr.rules.edit")); },
        QStringLiteral("setup.title"), QStringLiteral("setup.noAccess"), view, parent);
}

} // namespace velto::team
