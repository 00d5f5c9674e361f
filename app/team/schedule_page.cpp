#include "team/schedule_page.h"

#include "team/data/attendance_errors.h"
#include "team/data/staff_query.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/page_gate.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/rules_banner.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/pinned_scroller.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/memory/list_memory.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

constexpr int kNameWidth = 192;
constexpr int kNameWidthPhone = 168;
constexpr int kDayMin = 100;
constexpr int kDayMinPhone = 108;
const char *const kDayKeys[7]
    = {"staff.sun", "staff.mon", "staff.tue", "staff.wed", "staff.thu", "staff.fri", "staff.sat"};

// A grid cell: today's column is tinted, and every cell but the header row has a line on top.
class ScheduleCell : public QWidget
{
public:
    ScheduleCell(bool today, bool topLine, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_today(today)
        , m_topLine(topLine)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        if (m_today) {
            QColor tint = c.accent;
            tint.setAlphaF(0.04);
            painter.fillRect(rect(), tint);
        }
        if (m_topLine) {
            painter.setPen(QPen(c.divider, 1));
            painter.drawLine(0, 0, width(), 0);
        }
    }

private:
    bool m_today;
    bool m_topLine;
};

// The name column hides the days that scroll under it.
class ScheduleNameCell : public ScheduleCell
{
public:
    using ScheduleCell::ScheduleCell;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
            painter.fillRect(rect(), c.surface);
            painter.setPen(QPen(c.divider, 1));
            const int edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
            painter.drawLine(edge, 0, edge, height());
        }
        ScheduleCell::paintEvent(event);
    }
};

// The week bar's rounded box.
class ScheduleBarFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.border, 1));
        painter.setBrush(c.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

design::VeltoClippedText *scText(QWidget *cell, const QString &text,
                                 const design::VeltoTextStyle &style, const QColor &colour,
                                 Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new design::VeltoClippedText(text, cell);
    label->setTextStyle(style);
    label->setColor(colour);
    label->setAlignment(alignment);
    cell->layout()->addWidget(label);
    return label;
}

// "07:00–15:00", left to right in both languages, and "+1" when it ends the next day.
QString scTimes(const QString &start, const QString &end, bool crossesMidnight)
{
    QString text = state::ltr(hhmm(start) + QChar(0x2013) + hhmm(end));
    if (crossesMidnight)
        text += QStringLiteral(" +1");
    return text;
}

QString scWarning(const state::Translator &t, const QString &kind)
{
    const QString key = QStringLiteral("sulvane.warn_") + kind;
    return t.exists(key) ? t(key) : kind;
}

QCoro::Task<> scRunAction(QPointer<ScheduleView> view, platform::ProviderContainer *container,
                          std::function<QCoro::Task<>()> action, QString successKey,
                          std::function<void()> done)
{
    const state::Translator t = container->read(state::tProvider);
    auto &revisions = container->notifier(staffRevisionsProvider);
    try {
        co_await action();
        revisions.invalidateStaff();
        if (view)
            kit::DashToast::success(view, t(successKey));
    } catch (...) {
        const auto error = std::current_exception();
        if (view)
            kit::DashToast::error(
                view, attendanceErrorText(error, t, container->read(state::formatProvider)));
    }
    done();
}

} // namespace

ScheduleView::ScheduleView(platform::ProviderContainer &container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("schedule-view"));
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_branchSelect = new kit::DashSelect({}, t(QStringLiteral("sulvane.branch")));
    m_branchSelect->setObjectName(QStringLiteral("schedule-branch"));
    m_branchSelect->setTriggerWidth(176);
    m_branchSelect->setOnChanged([this](const QVariant &value) { pickBranch(value.toString()); });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("schedule-body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new RulesFirstBanner(container, m_navigator, body));
    m_content = new QWidget(body);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    layout->addWidget(m_content);
    layout->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("sulvane.schedule"));
    header.subtitle = t(QStringLiteral("sulvane.scheduleSubtitle"));
    header.actions = {m_refresh, m_branchSelect};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("team.schedule"),
            [this] {
                return QVariantMap{
                    {QStringLiteral("week"), m_week},
                    {QStringLiteral("branch"), m_branch ? QVariant(*m_branch) : QVariant()},
                    {QStringLiteral("coverage"), m_coverage}};
            },
            [this](const state::DashMemo &memo) {
                const QString week = memo.get<QString>(QStringLiteral("week")).value_or(QString());
                m_week = week.isEmpty() ? weekStartOf(teamTodayIsoOf(m_container)) : week;
                const QString branch
                    = memo.get<QString>(QStringLiteral("branch")).value_or(QString());
                m_branch = branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
                m_coverage = memo.get<bool>(QStringLiteral("coverage")).value_or(false);
                m_signature.clear();
                if (m_refresh)
                    apply();
            }});

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    resumed();
            });
    apply();
}

ScheduleView::~ScheduleView() = default;

std::optional<QString> ScheduleView::branch() const
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (scope.branchId)
        return scope.branchId;
    if (m_branch)
        return m_branch;
    const auto branches = m_container.read(state::branchesProvider);
    if (branches.value() && *branches.value() && !(*branches.value())->isEmpty())
        return (*branches.value())->front().id;
    return std::nullopt;
}

void ScheduleView::goToWeek(const QString &weekStart)
{
    m_memory->setState([&] { m_week = weekStartOf(weekStart); });
    apply();
}

void ScheduleView::pickBranch(const QString &branchId)
{
    if (m_branch == branchId)
        return;
    m_memory->setState([&] { m_branch = branchId; });
    apply();
}

void ScheduleView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    const QList<api::Branch> branchList
        = branches.value() && *branches.value() ? **branches.value() : QList<api::Branch>();

    // A remembered branch the list no longer holds goes at once.
    if (m_branch && branches.value()
        && std::none_of(branchList.begin(), branchList.end(),
                        [&](const api::Branch &b) { return b.id == *m_branch; })) {
        m_branch.reset();
        m_memory->rememberNow();
    }
    const bool canRead = authz.can(QStringLiteral("hr.schedule.read"));
    const std::optional<QString> resolved = canRead ? branch() : std::nullopt;

    // The branch select shows only when the scope has no branch and there is a choice.
    const bool choose = !scope.branchId && branchList.size() > 1;
    m_branchSelect->setVisible(choose);
    if (choose) {
        std::vector<kit::DashOption> options;
        for (const api::Branch &b : branchList)
            options.push_back(kit::dashOption(b.id, b.name));
        m_branchSelect->setOptions(std::move(options));
        m_branchSelect->setValue(resolved ? QVariant(*resolved) : QVariant());
    }

    const QString today = teamTodayIsoOf(m_container);
    QString signature = t.language() + QLatin1Char('|') + today + QLatin1Char('|') + m_week
                        + QLatin1Char('|') + resolved.value_or(QStringLiteral("-"))
                        + QLatin1Char('|') + QString::number(authz.loaded())
                        + QString::number(authz.can(QStringLiteral("hr.schedule.edit")))
                        + QString::number(authz.can(QStringLiteral("hr.schedule.publish")));
    bool loading = branches.isLoading();
    if (resolved) {
        const ScheduleRosterKey key = weekKey(*resolved, m_week);
        const auto roster = m_watcher.watch(scheduleRosterProvider(key));
        if (!m_refreshListened.contains(key)) {
            m_refreshListened.insert(key);
            listenStaffRefreshFailure(m_watcher, this, scheduleRosterProvider(key));
        }
        const auto now = m_container.read(platform::clockProvider)->now();
        if (roster.hasValue() && ((m_rosterLoading && !roster.isLoading()) || !m_loadedAt))
            m_loadedAt = now;
        m_rosterLoading = roster.isLoading();
        loading = loading || roster.isLoading();
        signature += QStringLiteral("|r") + QString::number(quintptr(roster.value()))
                     + QString::number(roster.hasError()) + QString::number(roster.isLoading());
    } else {
        signature += QStringLiteral("|b") + QString::number(branches.hasValue())
                     + QString::number(branches.hasError()) + QString::number(branchList.size());
    }
    QStringList flights = m_inFlight.values();
    flights.sort();
    signature += QLatin1Char('|') + flights.join(QLatin1Char(','));
    m_refresh->setBusy(loading);
    if (signature != m_signature)
        rebuild(signature);
}

void ScheduleView::rebuild(const QString &signature)
{
    m_signature = signature;
    const state::Translator t = m_container.read(state::tProvider);
    const auto branches = m_container.read(state::branchesProvider);
    const std::optional<QString> resolved
        = m_container.read(state::authzProvider).can(QStringLiteral("hr.schedule.read"))
              ? branch()
              : std::nullopt;
    const QString today = teamTodayIsoOf(m_container);
    // The horizontal place in the week survives a rebuild.
    const int offset = m_grid ? m_grid->scrollArea()->horizontalScrollBar()->value() : 0;
    delete m_shown;
    m_shown = new QWidget(m_content);
    m_grid = nullptr;
    m_publish = nullptr;
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_content->layout()->addWidget(m_shown);

    if (!resolved) {
        if (branches.hasError() && !branches.hasValue()) {
            auto *error = new kit::DashErrorState(
                attendanceErrorText(branches.error(), t, m_container.read(state::formatProvider)),
                [this] { m_container.invalidate(state::branchesProvider); }, branches.isLoading(),
                true, m_shown, t(QStringLiteral("sulvane.branchesLoadError")),
                t(QStringLiteral("common.retry")));
            column->addWidget(error);
        } else if (branches.hasValue()) {
            auto *empty
                = new kit::DashEmptyState(t(QStringLiteral("sulvane.noBranchYet")), QString(),
                                          QStringLiteral("calendar-check"), nullptr, true, m_shown);
            empty->setObjectName(QStringLiteral("schedule-no-branch"));
            column->addWidget(empty);
        } else {
            column->addWidget(kit::dashSkeleton(std::nullopt, 288, 16, m_shown));
        }
        return;
    }
    const ScheduleRosterKey key = weekKey(*resolved, m_week);
    const auto roster = m_container.read(scheduleRosterProvider(key));
    const RosterIndex index(roster.value(), *resolved);
    column->addWidget(buildWeekBar(roster.value(), index, today));

    const bool failed = roster.hasError() && !roster.hasValue() && !roster.isRetrying();
    if (failed) {
        auto *error = new kit::DashErrorState(
            attendanceErrorText(roster.error(), t, m_container.read(state::formatProvider)),
            [this, key] { m_container.invalidate(scheduleRosterProvider(key)); },
            roster.isLoading(), true, m_shown, t(QStringLiteral("staff.rosterLoadError")),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("schedule-error"));
        column->addWidget(error);
        return;
    }
    if (!roster.value()) {
        auto *skeleton = kit::dashSkeleton(std::nullopt, 288, 16, m_shown);
        skeleton->setObjectName(QStringLiteral("schedule-skeleton"));
        column->addWidget(skeleton);
        return;
    }
    const api::RosterView &answer = *roster.value();
    if (answer.staff.isEmpty()) {
        auto *open = new kit::DashButton(t(QStringLiteral("sulvaneOps.openEmployees")));
        open->setButtonSize(kit::DashButtonSize::Compact);
        shell::prefetchOnIntent(open, QStringLiteral("/staff/employees"));
        open->setAction([this] { m_navigator->go(QStringLiteral("/staff/employees")); });
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("staff.noEmployeesYet")),
                                              t(QStringLiteral("sulvaneOps.noStaffHint")),
                                              QStringLiteral("users-round"), open, true, m_shown);
        empty->setObjectName(QStringLiteral("schedule-empty"));
        column->addWidget(empty);
        return;
    }
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    if (!answer.warnings.isEmpty()) {
        auto *note = new QWidget(m_shown);
        note->setObjectName(QStringLiteral("schedule-warnings-note"));
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), 16, note);
        row->addWidget(icon);
        scText(note,
               t(answer.limitsUnconfirmed ? QStringLiteral("sulvane.warningsUnconfirmed")
                                          : QStringLiteral("sulvane.warningsNote")),
               design::DashType::small(), c.warning, Qt::AlignLeading | Qt::AlignVCenter);
        row->addStretch(1);
        column->addWidget(note);
    }
    if (index.workShifts.isEmpty()) {
        auto *banner = new kit::DashEmptyState(t(QStringLiteral("sulvaneOps.noBlocksTitle")),
                                               t(QStringLiteral("sulvaneOps.noBlocksHint")),
                                               QStringLiteral("clock"), nullptr, true, m_shown);
        banner->setObjectName(QStringLiteral("schedule-no-blocks"));
        column->addWidget(banner);
    }
    column->addWidget(buildGrid(answer, index, today));
    if (m_grid)
        m_grid->scrollArea()->horizontalScrollBar()->setValue(offset);
}

QWidget *ScheduleView::buildWeekBar(const api::RosterView *roster, const RosterIndex &index,
                                    const QString &today)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const state::Authz authz = m_container.read(state::authzProvider);
    const bool published = roster && roster->publishedWeeks.contains(m_week);
    const bool canPublish = authz.can(QStringLiteral("hr.schedule.publish"));
    const int n = weeksFromNow(m_week, today);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();

    auto *bar = new ScheduleBarFrame;
    bar->setObjectName(QStringLiteral("schedule-week-bar"));
    bar->setAccessibleName(t(QStringLiteral("sulvane.week")));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);

    // The kit mirrors chevrons in right-to-left text, so previous points to the start there too.
    const auto navButton = [&](const QString &icon, const QString &labelKey, int days) {
        auto *button = new kit::DashIconButton(icon, t(labelKey), bar);
        button->setIconSizePx(16);
        button->setShowTooltip(true);
        const QString target = addDays(m_week, days);
        button->setAction([this, target] { goToWeek(target); });
        return button;
    };
    auto *previous
        = navButton(QStringLiteral("chevron-left"), QStringLiteral("sulvane.prevWeek"), -7);
    previous->setObjectName(QStringLiteral("schedule-prev-week"));
    row->addWidget(previous);
    auto *dates = new QWidget(bar);
    dates->setObjectName(QStringLiteral("schedule-week-group"));
    dates->setMinimumWidth(168);
    auto *dateColumn = new QVBoxLayout(dates);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(0);
    auto *range = new QLabel(format.fmtDate(m_week.toStdString()) + QStringLiteral(" – ")
                                 + format.fmtDate(addDays(m_week, 6).toStdString()),
                             dates);
    range->setObjectName(QStringLiteral("schedule-week-range"));
    range->setFont(design::DashType::bodyStrong().font());
    dateColumn->addWidget(range);
    QString relative;
    if (n == 0)
        relative = t(QStringLiteral("sulvaneOps.thisWeek"));
    else if (n == 1)
        relative = t(QStringLiteral("sulvaneOps.nextWeek"));
    else if (n == -1)
        relative = t(QStringLiteral("sulvaneOps.lastWeek"));
    else {
        state::TranslateOptions options;
        options.count = std::abs(n);
        options.args["count"] = std::abs(n);
        relative = t(n < 0 ? QStringLiteral("sulvaneOps.weeksAgo")
                           : QStringLiteral("sulvaneOps.inWeeks"),
                     options);
    }
    auto *relativeLabel = new QLabel(relative, dates);
    relativeLabel->setObjectName(QStringLiteral("schedule-week-relative"));
    relativeLabel->setFont(design::DashType::small().font());
    dateColumn->addWidget(relativeLabel);
    row->addWidget(dates);
    auto *next = navButton(QStringLiteral("chevron-right"), QStringLiteral("sulvane.nextWeek"), 7);
    next->setObjectName(QStringLiteral("schedule-next-week"));
    row->addWidget(next);
    if (n != 0) {
        auto *back = new kit::DashButton(t(QStringLiteral("sulvaneOps.backToThisWeek")), bar);
        back->setObjectName(QStringLiteral("schedule-this-week"));
        back->setVariant(kit::DashButtonVariant::Ghost);
        back->setButtonSize(kit::DashButtonSize::Compact);
        back->setAction([this, today] { goToWeek(weekStartOf(today)); });
        row->addWidget(back);
    }
    row->addStretch(1);
    auto *pill = new kit::DashStatusPill(
        t(published ? QStringLiteral("sulvane.isPublished") : QStringLiteral("sulvane.draft")),
        published ? design::DashTone::Success : design::DashTone::Warning, bar);
    pill->setObjectName(QStringLiteral("schedule-status"));
    pill->setIcon(published ? QStringLiteral("calendar-check") : QStringLiteral("calendar-clock"));
    row->addWidget(pill);
    if (!published && canPublish) {
        m_publish = new kit::DashButton(t(QStringLiteral("sulvaneOps.publishWeek")), bar);
        m_publish->setObjectName(QStringLiteral("schedule-publish"));
        m_publish->setVariant(kit::DashButtonVariant::Primary);
        m_publish->setButtonSize(kit::DashButtonSize::Compact);
        m_publish->setIcon(QStringLiteral("send"));
        m_publish->setLoading(m_inFlight.contains(QStringLiteral("publish")));
        m_publish->setPressEnabled(roster != nullptr
                                   && !m_inFlight.contains(QStringLiteral("publish")));
        m_publish->setAction([this] { publish(); });
        row->addWidget(m_publish);
    }
    column->addLayout(row);

    QString hint;
    if (published && index.changedDays < 1) {
        hint = t(QStringLiteral("sulvaneOps.publishedHint"));
    } else if (published) {
        state::TranslateOptions options;
        options.count = index.changedDays;
        options.args["count"] = index.changedDays;
        hint = t(QStringLiteral("sulvaneOps.publishedChanged"), options);
    } else {
        hint = t(canPublish ? QStringLiteral("sulvaneOps.draftHint")
                            : QStringLiteral("sulvaneOps.draftHintNoRight"));
    }
    auto *hintLabel = new QLabel(hint, bar);
    hintLabel->setObjectName(QStringLiteral("schedule-week-hint"));
    hintLabel->setWordWrap(true);
    hintLabel->setFont(design::DashType::small().font());
    QPalette palette = hintLabel->palette();
    palette.setColor(QPalette::WindowText, c.textMuted);
    hintLabel->setPalette(palette);
    column->addWidget(hintLabel);
    return bar;
}

QWidget *ScheduleView::buildGrid(const api::RosterView &roster, const RosterIndex &index,
                                 const QString &today)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const bool canEdit
        = m_container.read(state::authzProvider).can(QStringLiteral("hr.schedule.edit"));
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QStringList days = weekDays(m_week);
    const bool phone = kit::DashBreakpoints::isPhone(this);
    const int nameWidth = phone ? kNameWidthPhone : kNameWidth;
    QHash<QString, QString> branchNames;
    const auto branches = m_container.read(state::branchesProvider);
    if (branches.value() && *branches.value()) {
        for (const api::Branch &b : **branches.value())
            branchNames.insert(b.id, b.name);
    }
    const QString resolved = branch().value_or(QString());

    auto *names = new QWidget;
    names->setObjectName(QStringLiteral("schedule-names"));
    names->setFixedWidth(nameWidth);
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("schedule-days"));
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int i = 0; i < 7; ++i)
        grid->setColumnStretch(i, 1);

    // Each row takes the height of its tallest cell, on both sides of the pin.
    const auto addRow
        = [&](QWidget *name, const std::vector<QWidget *> &cells, int rowIndex, int minHeight) {
              int height = std::max(minHeight, name->sizeHint().height());
              for (QWidget *cell : cells)
                  height = std::max(height, cell->sizeHint().height());
              name->setFixedHeight(height);
              nameColumn->addWidget(name);
              for (std::size_t i = 0; i < cells.size(); ++i) {
                  cells[i]->setFixedHeight(height);
                  grid->addWidget(cells[i], rowIndex, int(i));
              }
          };

    // Header.
    auto *corner = new ScheduleNameCell(false, false, names);
    scText(corner, t(QStringLiteral("staff.employee")), design::DashType::smallStrong(),
           c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
    std::vector<QWidget *> header;
    for (const QString &day : days) {
        const bool isToday = day == today;
        auto *cell = new ScheduleCell(isToday, false, body);
        cell->setObjectName(QStringLiteral("schedule-day-") + day);
        const int weekday = weekdayOf(day).value_or(0);
        scText(cell, t(QString::fromLatin1(kDayKeys[weekday])), design::DashType::smallStrong(),
               isToday ? c.text : c.textMuted);
        scText(cell, format.fmtDate(day.toStdString()), design::DashType::small(),
               isToday ? c.text : c.textMuted);
        if (isToday)
            scText(cell, t(QStringLiteral("sulvaneOps.today")), design::DashType::smallStrong(),
                   c.accent);
        header.push_back(cell);
    }
    addRow(corner, header, 0, 56);

    int rowIndex = 1;
    for (const api::RosterPerson &person : roster.staff) {
        auto *name = new ScheduleNameCell(false, true, names);
        name->setObjectName(QStringLiteral("schedule-name-") + person.employeeId);
        scText(name, person.name, design::DashType::bodyMedium(), c.text,
               Qt::AlignLeading | Qt::AlignVCenter);
        const bool prefs = person.prefTime.has_value() || !person.cantWorkDays.isEmpty();
        std::vector<QWidget *> cells;
        for (const QString &day : days) {
            auto *cell = new ScheduleCell(day == today, true, body);
            cell->setObjectName(QStringLiteral("schedule-cell-") + cellKey(person.employeeId, day));
            const QString key = cellKey(person.employeeId, day);
            const QList<api::RosterShift> shifts = index.shifts.value(key);
            const QList<api::ElsewhereShift> elsewhere = index.elsewhere.value(key);
            if (shifts.isEmpty()) {
                if (index.dateSets.value(key, false))
                    scText(cell, t(QStringLiteral("sulvane.dayOffSet")),
                           design::DashType::smallMedium(), c.text);
                else if (elsewhere.isEmpty())
                    scText(cell, t(QStringLiteral("sulvane.off")), design::DashType::small(),
                           c.textMuted);
            }
            for (const api::RosterShift &shift : shifts) {
                auto *title = scText(cell, shift.shiftName,
                                     shift.onLeave ? design::DashType::small()
                                                   : design::DashType::smallMedium(),
                                     shift.onLeave ? c.textMuted : c.text);
                if (shift.changed)
                    title->setToolTip(t(QStringLiteral("sulvane.changedAfterPublish")));
                if (shift.onLeave)
                    scText(cell, t(QStringLiteral("sulvaneOps.onLeave")), design::DashType::small(),
                           c.textMuted);
                if (shift.branchId != resolved)
                    scText(
                        cell,
                        t(QStringLiteral("sulvaneOps.atBranch"),
                          textArgs({{"branch", branchNames.value(
                                                   shift.branchId,
                                                   t(QStringLiteral("sulvaneOps.otherBranch")))}})),
                        design::DashType::small(), c.textMuted);
                auto *times
                    = scText(cell, scTimes(shift.startTime, shift.endTime, shift.crossesMidnight),
                             design::DashType::mono(), c.textMuted);
                times->setObjectName(QStringLiteral("schedule-times"));
                if (shift.timesEdited)
                    scText(cell, t(QStringLiteral("sulvane.edited")), design::DashType::small(),
                           c.accent);
            }
            for (const api::ElsewhereShift &shift : elsewhere) {
                scText(cell, shift.shiftName, design::DashType::small(), c.textMuted);
                const QString where
                    = !shift.branchName.isEmpty()
                          ? shift.branchName
                          : branchNames.value(shift.branchId,
                                              t(QStringLiteral("sulvaneOps.otherBranch")));
                scText(cell,
                       t(QStringLiteral("sulvaneOps.atBranch"), textArgs({{"branch", where}})),
                       design::DashType::small(), c.textMuted);
                scText(cell, scTimes(shift.startTime, shift.endTime, shift.crossesMidnight),
                       design::DashType::mono(), c.textMuted);
            }
            for (const api::LabourWarning &warning : index.warnings.value(key)) {
                auto *chip = new kit::DashStatusPill(scWarning(t, warning.kind),
                                                     design::DashTone::Warning, cell);
                chip->setIcon(QStringLiteral("triangle-alert"));
                chip->setDense(true);
                chip->setToolTip(scWarning(t, warning.kind) + QStringLiteral(": ")
                                 + fmtHours(t.language(), int(warning.minutes))
                                 + QStringLiteral(" / ")
                                 + fmtHours(t.language(), int(warning.limitMinutes)));
                cell->layout()->addWidget(chip);
            }
            cells.push_back(cell);
        }
        addRow(name, cells, rowIndex++, prefs ? 74 : 56);
    }

    // Open shifts.
    auto *openName = new ScheduleNameCell(false, true, names);
    scText(openName, t(QStringLiteral("sulvane.openShifts")), design::DashType::smallStrong(),
           c.textMuted, Qt::AlignLeading | Qt::AlignVCenter);
    std::vector<QWidget *> openCells;
    QPointer<ScheduleView> self(this);
    for (const QString &day : days) {
        auto *cell = new ScheduleCell(day == today, true, body);
        cell->setObjectName(QStringLiteral("schedule-open-") + day);
        for (const api::OpenShift &open : roster.openShifts) {
            if (open.onDate != day)
                continue;
            auto *box = new QWidget(cell);
            box->setObjectName(QStringLiteral("schedule-open-shift-") + open.id);
            auto *boxRow = new QHBoxLayout(box);
            boxRow->setContentsMargins(6, 2, 2, 2);
            boxRow->setSpacing(2);
            auto *label = new design::VeltoClippedText(
                open.shiftName
                    + (open.claimedByName ? QStringLiteral(" · ") + *open.claimedByName
                                          : QString()),
                box);
            label->setTextStyle(design::DashType::smallMedium());
            boxRow->addWidget(label, 1);
            if (canEdit) {
                auto *cancel = new kit::DashIconButton(
                    QStringLiteral("x"),
                    t(QStringLiteral("sulvane.cancelOpenOf"),
                      textArgs({{"shift", open.shiftName},
                                {"date", format.fmtDate(open.onDate.toStdString())}})),
                    box);
                cancel->setObjectName(QStringLiteral("schedule-cancel-open-") + open.id);
                cancel->setVariant(kit::DashButtonVariant::Ghost);
                cancel->setIconSizePx(14);
                cancel->setFixedSize(28, 28);
                cancel->setShowTooltip(true);
                cancel->setPressEnabled(!m_inFlight.contains(QStringLiteral("open|") + open.id));
                cancel->setAction([self, open] {
                    if (self)
                        self->cancelOpen(open);
                });
                boxRow->addWidget(cancel);
            }
            cell->layout()->addWidget(box);
        }
        if (canEdit) {
            const int weekday = weekdayOf(day).value_or(0);
            std::vector<kit::DashMenuItem> items;
            kit::DashMenuItem heading;
            heading.label = t(QStringLiteral("sulvane.postOpen"));
            heading.enabled = false;
            items.push_back(heading);
            bool any = false;
            for (const api::WorkShiftBrief &shift : index.workShifts) {
                if (!shift.validDays.contains(weekday))
                    continue;
                any = true;
                const auto [start, end] = blockTimesOn(shift, weekday);
                kit::DashMenuItem item;
                item.label = shift.name;
                item.trailing = state::ltr(start + QChar(0x2013) + end);
                item.onTap = [self, day, shift] {
                    if (self)
                        self->postOpen(day, shift);
                };
                items.push_back(item);
            }
            if (!any) {
                kit::DashMenuItem none;
                none.label = t(QStringLiteral("sulvane.noShiftThatDay"));
                none.enabled = false;
                items.insert(items.begin() + 1, none);
            }
            auto *post = new kit::DashIconButton(
                QStringLiteral("calendar-plus"),
                t(QStringLiteral("sulvane.postOpenOn"),
                  textArgs({{"date", format.fmtDate(day.toStdString())}})),
                cell);
            post->setObjectName(QStringLiteral("schedule-post-open-") + day);
            post->setVariant(kit::DashButtonVariant::Ghost);
            post->setIconSizePx(16);
            post->setFixedSize(32, 32);
            post->setShowTooltip(true);
            auto *menu = new kit::DashMenu(post, std::move(items));
            menu->setObjectName(QStringLiteral("schedule-post-menu-") + day);
            menu->setWidth(224);
            menu->setAlign(kit::DashPopoverAlign::Start);
            post->setAction([menu] { menu->controller()->toggle(); });
            cell->layout()->addWidget(post);
            cell->layout()->setAlignment(post, Qt::AlignHCenter);
        }
        openCells.push_back(cell);
    }
    addRow(openName, openCells, rowIndex, 56);
    nameColumn->addStretch(1);

    auto *table
        = new kit::DashPinnedScroller(names, body, 7 * (phone ? kDayMinPhone : kDayMin), m_shown);
    table->setObjectName(QStringLiteral("schedule-grid"));
    m_grid = table;
    return table;
}

void ScheduleView::run(const QString &key, std::function<QCoro::Task<>()> action,
                       const QString &successKey)
{
    // A press whose action is still under way sends nothing more.
    if (m_inFlight.contains(key))
        return;
    m_inFlight.insert(key);
    apply();
    QPointer<ScheduleView> self(this);
    (void)scRunAction(self, &m_container, std::move(action), successKey, [self, key] {
        if (!self)
            return;
        self->m_inFlight.remove(key);
        self->apply();
    });
}

void ScheduleView::publish()
{
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    const QString week = m_week;
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *route = kit::showDashConfirm(this,
                                       t(QStringLiteral("sulvane.publishTitle"),
                                         textArgs({{"from", format.fmtDate(week.toStdString())}})),
                                       t(QStringLiteral("sulvane.publishHint")),
                                       t(QStringLiteral("sulvane.publish")),
                                       t(QStringLiteral("common.cancel")));
    QPointer<ScheduleView> self(this);
    route->onFinished([self, branchId = *resolved, week](const std::optional<QVariant> &result) {
        if (!self || !result || !result->toBool())
            return;
        auto *container = &self->m_container;
        self->run(
            QStringLiteral("publish"),
            [container, branchId, week]() -> QCoro::Task<> {
                api::PublishWeek body;
                body.branchId = branchId;
                body.weekStart = week;
                return container->read(state::apiProvider)->staff().publish(body);
            },
            QStringLiteral("sulvane.published"));
    });
}

void ScheduleView::postOpen(const QString &date, const api::WorkShiftBrief &shift)
{
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    const auto roster = m_container.read(scheduleRosterProvider(weekKey(*resolved, m_week)));
    const bool published = roster.value() && roster.value()->publishedWeeks.contains(m_week);
    auto *container = &m_container;
    run(
        QStringLiteral("open|") + date,
        [container, branchId = *resolved, date, shiftId = shift.id]() -> QCoro::Task<> {
            api::PostOpenShift body;
            body.branchId = branchId;
            body.onDate = date;
            body.workShiftId = shiftId;
            return [](platform::ProviderContainer *c, api::PostOpenShift request) -> QCoro::Task<> {
                (void)co_await c->read(state::apiProvider)->staff().postOpenShift(request);
            }(container, body);
        },
        published ? QStringLiteral("sulvane.openPosted")
                  : QStringLiteral("sulvane.openPostedUnpublished"));
}

void ScheduleView::cancelOpen(const api::OpenShift &shift)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QString message = shift.claimedByName ? t(QStringLiteral("sulvane.cancelOpenClaimed"),
                                                    textArgs({{"name", *shift.claimedByName}}))
                                                : t(QStringLiteral("sulvane.cancelOpenHint"));
    auto *route = kit::showDashConfirm(
        this,
        t(QStringLiteral("sulvane.cancelOpenTitle"),
          textArgs(
              {{"shift", shift.shiftName}, {"date", format.fmtDate(shift.onDate.toStdString())}})),
        message, t(QStringLiteral("sulvane.cancelOpen")), t(QStringLiteral("common.cancel")), true);
    QPointer<ScheduleView> self(this);
    route->onFinished([self, id = shift.id](const std::optional<QVariant> &result) {
        if (!self || !result || !result->toBool())
            return;
        auto *container = &self->m_container;
        self->run(
            QStringLiteral("open|") + id,
            [container, id]() -> QCoro::Task<> {
                return container->read(state::apiProvider)->staff().cancelOpenShift(id);
            },
            QStringLiteral("sulvane.openCancelled"));
    });
}

void ScheduleView::resumed()
{
    if (!m_loadedAt)
        return;
    const auto now = m_container.read(platform::clockProvider)->now();
    if (now - *m_loadedAt < std::chrono::seconds(30))
        return;
    m_loadedAt = now;
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    m_container.invalidate(scheduleRosterProvider(weekKey(*resolved, m_week)));
}

QWidget *schedulePage(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
{
    auto *view = new ScheduleView(container, std::move(navigator));
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) { return authz.can(QStringLiteral("hr.schedule.read")); },
        QStringLiteral("sulvane.schedule"), QStringLiteral("sulvane.scheduleNoAccess"), view,
        parent);
    gate->setObjectName(QStringLiteral("schedule-page"));
    return gate;
}

} // namespace velto::team
