/*
 * Shows lateness and absence by department for the current scope, to those who may read
 * attendance. apply() runs once from the constructor and again whenever a watched provider
 * changes; it builds the frame, either the gate or the page with its header, and then lets
 * applyBody() read the report and fill the frame. Each of the two keeps a text describing what it
 * last built and replaces its widgets only when that text changes. The body lives inside the
 * frame, so a new frame always forces a new body. refresh() and resumed() build nothing: they mark
 * the data as out of date, and the watcher brings the new state back through apply().
 */
#include "reports/discipline_page.h"

#include "reports/lis_gate.h"

#include "pages/page_route.h"
#include "pages/read_mark.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/refresh_button.h"

#include "api/exception.h"
#include "platform/clock.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/period_range.h"
#include "state/i18n/providers.h"
#include "state/scope/period_picker.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

constexpr int kDisciplineGap = 16;
// Compared with the width of the whole window, not of the grid.
constexpr int kDisciplineTwoAbreast = 1024;

// One employee as a line: the rank, the name, and the figures stacked at the far end.
QWidget *disciplineRowTile(const state::Translator &t, const state::DashFormat &format,
                           const api::DisciplineRow &row)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("discipline-row"));
    auto *line = new QHBoxLayout(tile);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(8);
    line->addWidget(
        new kit::DashBadge(QStringLiteral("#") + format.fmtNumber(double(row.rankInDepartment)),
                           design::DashTone::Neutral));
    QLabel *name = kit::plainStyledLabel(row.employeeName, design::DashType::body());
    name->setObjectName(QStringLiteral("discipline-name"));
    // A Latin name on an Arabic page stands beside its rank, not at the figures' end.
    kit::dashKeepAtStart(name);
    name->setMinimumWidth(40);
    // With the width ignored, a long name asks for no room of its own. It shrinks down to the 40
    // pixels set above before it pushes the figures out, and the stretch of 1 gives it what is
    // left over.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(name, 1);

    auto *figures = new QVBoxLayout;
    figures->setSpacing(2);
    // The numbers go in as text already formatted, so their digits and separators follow the
    // page's format and not the translation's.
    state::TranslateOptions summary;
    summary.args["late"] = format.fmtNumber(double(row.lateDays)).toStdString();
    summary.args["absent"] = format.fmtNumber(double(row.absentDays)).toStdString();
    summary.args["minutes"] = format.fmtNumber(double(row.totalLateMinutes)).toStdString();
    QStringList texts{t(QStringLiteral("reports.staff.rowSummary"), summary)};
    // Adds a further line only for a count above 0. A missing count is read as 0 and returns
    // early, which also guards the dereferences below. The raw count picks the plural form, while
    // "n" is the text shown.
    const auto counted = [&](const std::optional<qint64> &count, const char *key) {
        if (count.value_or(0) <= 0)
            return;
        state::TranslateOptions plural;
        plural.count = double(*count);
        plural.args["n"] = format.fmtNumber(double(*count)).toStdString();
        texts << t(QString::fromLatin1(key), plural);
    };
    counted(row.coversGiven, "reports.staff.coversGiven");
    counted(row.coveredByOthers, "reports.staff.coveredByOthers");
    for (const QString &text : texts) {
        QLabel *label = kit::plainStyledLabel(text, design::DashType::small());
        label->setObjectName(QStringLiteral("discipline-figures"));
        // Trailing follows the layout direction, so the figures stand at the right on an English
        // page and at the left on an Arabic one.
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoColors::of(tile).textMuted);
        label->setPalette(palette);
        figures->addWidget(label);
    }
    line->addLayout(figures);
    return tile;
}

// A heading and the rows of one group in the order given, wrapped in a card. The object name ends
// in the department's id, or in "unassigned" without one.
QWidget *departmentCard(const state::Translator &t, const state::DashFormat &format,
                        const DisciplineGroup &group)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The missing id, not an empty name, marks the group of employees without a department; its
    // own name is then not used.
    QLabel *heading = kit::plainStyledLabel(
        group.id ? group.name : t(QStringLiteral("reports.staff.unassigned")),
        design::VeltoType::h3());
    heading->setObjectName(QStringLiteral("discipline-heading"));
    kit::dashKeepAtStart(heading);
    heading->setAccessibleName(heading->text());
    heading->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(heading);
    for (qsizetype i = 0; i < group.rows.size(); ++i) {
        // Lines stand only between rows: three rows get two, and a single row gets none.
        if (i > 0) {
            auto *rule = new QWidget;
            rule->setFixedHeight(1);
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window, design::VeltoColors::of(inner).border);
            rule->setPalette(palette);
            column->addWidget(rule);
        }
        column->addWidget(disciplineRowTile(t, format, group.rows.at(i)));
    }
    // Takes up the spare height when a taller card stands in the same grid row, so the rows stay
    // at the top.
    column->addStretch(1);
    auto *card = new kit::DashCard(inner);
    card->setObjectName(QStringLiteral("dept-") + group.id.value_or(QStringLiteral("unassigned")));
    return card;
}

} // namespace

shell::DashRoute staffDisciplineRoute()
{
    return pages::pageRoute<StaffDisciplinePage>(QStringLiteral("/reports/staff"));
}

// The cards are created once and kept in m_cards; from then on place() only moves them between
// cells.
DisciplineGrid::DisciplineGrid(const state::Translator &t, const state::DashFormat &format,
                               const QList<DisciplineGroup> &groups, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("discipline-grid"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kDisciplineGap);
    for (const DisciplineGroup &group : groups)
        m_cards << departmentCard(t, format, group);
    // The page creates the grid without a parent, so window() is still the grid itself here. The
    // column count is judged again when the grid is resized inside the page.
    place();
}

void DisciplineGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Not inside the resize: the grid is placing its cards as the widget is being resized.
    QMetaObject::invokeMethod(
        this, [this] { place(); }, Qt::QueuedConnection);
}

// Puts the cards into one or two columns. It does nothing while the count is unchanged, so the
// first call relies on m_columns starting as neither 1 nor 2; otherwise no card would enter the
// layout.
void DisciplineGrid::place()
{
    const QWidget *top = window();
    const int columns = top && top->width() >= kDisciplineTwoAbreast ? 2 : 1;
    if (columns == m_columns)
        return;
    m_columns = columns;
    // This takes the card out of the layout without deleting it, so it can be added again in its
    // new cell below.
    for (QWidget *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // Both columns are set each time. After going from two columns to one, the second would
    // otherwise keep its stretch and hold half the width empty.
    for (int c = 0; c < 2; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with two columns, card 3 goes to row 1, column 1.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), int(i / columns), int(i % columns));
}

StaffDisciplinePage::StaffDisciplinePage(platform::ProviderContainer &container,
                                         std::shared_ptr<platform::widgets::PageNavigator>,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("discipline-page"));
    // The layout has to exist before apply() runs, because apply() adds the content to it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

StaffDisciplinePage::~StaffDisciplinePage() = default;

QWidget *StaffDisciplinePage::body() const
{
    return m_body;
}

kit::DashRefreshButton *StaffDisciplinePage::refreshButton() const
{
    return m_refresh;
}

// Decides between the gate and the page and rebuilds the frame only when needed. The body is
// brought up to date on every call with access, even when the frame stays.
void StaffDisciplinePage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    // One rule serves both the gate and the check for the body, so the two cannot disagree about
    // who may see the report.
    const auto allowed
        = [](const state::Authz &a) { return a.can(QStringLiteral("hr.attendance.read")); };
    const bool open = authz.loaded() && allowed(authz);
    // Holds what the frame is made from: the language, the state of the permissions and the preset
    // named in the subtitle. Leaving something out here would let the frame go on showing its old
    // value.
    const QString shape = t.language() + u'|' + QString::number(authz.loaded())
                          + QString::number(authz.failed()) + QString::number(open) + u'|'
                          + state::presetLabelKey(scope.preset);
    if (shape != m_shape) {
        m_shape = shape;
        delete m_content;
        m_content = nullptr;
        // The old body goes with the old frame. Without this, an unchanged report would match the
        // old text and the new frame would stay empty.
        m_bodyShape.clear();
        const QString title = t(QStringLiteral("reports.staff.title"));
        // A widget from the gate is shown in place of the page; null means the page itself may be
        // built.
        m_content
            = lisGate(m_container, authz, allowed, title, t, QStringLiteral("discipline"), this);
        if (!m_content) {
            auto *host = new QWidget;
            auto *hostLayout = new QVBoxLayout(host);
            hostLayout->setContentsMargins(0, 0, 0, 0);
            // Over the body the figures come and go under.
            hostLayout->addWidget(
                new pages::ReadMarkLine(m_container, [this]() -> std::vector<pages::ShownRead> {
                    // Runs after this call has ended, so it asks for the scope of that moment and
                    // not the one from when the frame was built. It uses the container, not the
                    // watcher, and so adds no dependency to the page.
                    const state::Scope now = m_container.read(state::currentScopeProvider);
                    try {
                        const DisciplineKey key
                            = disciplineKeyOf(now, m_container.read(state::formatProvider));
                        // The same conditions as in applyBody(), so the line above the body speaks
                        // of a read only when the body would make one.
                        if (key.from.isEmpty() || !now.orgId)
                            return {};
                        return {disciplineProvider(key)};
                    } catch (const std::invalid_argument &) {
                        return {};
                    }
                }));
            m_bodyHost = host;
            m_refresh = new kit::DashRefreshButton;
            m_refresh->setObjectName(QStringLiteral("discipline-refresh"));
            m_refresh->setTexts(t(QStringLiteral("common.refresh")),
                                t(QStringLiteral("common.refreshing")));
            m_refresh->setOnRefresh([this] { refresh(); });
            kit::DashPageHeaderSpec header;
            header.title = title;
            header.subtitle = state::presetLabel(t, scope.preset);
            header.actions = {m_refresh};
            m_content = new kit::DashPageScaffold(std::move(header), host, kit::DashPageWidth::Full,
                                                  false, this);
        }
        layout()->addWidget(m_content);
    }
    if (open)
        applyBody();
}

// Reads the report, updates the refresh button, reports a failed refresh, and swaps the body when
// what it shows has changed.
void StaffDisciplinePage::applyBody()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    DisciplineKey key;
    try {
        key = disciplineKeyOf(scope, format);
    } catch (const std::invalid_argument &) {
        // No period to ask for: nothing is read.
        key = {};
    }
    const bool readable = !key.from.isEmpty() && scope.orgId;
    // The provider is watched only with a period and an organisation. Otherwise nothing is
    // requested, and since loading and awaiting both require readable, the page does not sit on a
    // skeleton.
    const auto value = readable ? m_watcher.watch(disciplineProvider(key))
                                : platform::AsyncValue<api::DisciplineReport>();
    const bool loading = readable && value.isLoading();
    // Records how the read stands and when, which resumed() later uses to decide whether a new
    // read is due.
    if (readable)
        m_resume.seen(value.hasValue(), loading, m_container.read(platform::clockProvider)->now());
    if (m_refresh) {
        m_refresh->setTexts(t(QStringLiteral("common.refresh")),
                            t(QStringLiteral("common.refreshing")));
        // refresh() looks at this state, so a second press during a read does nothing.
        m_refresh->setBusy(loading);
    }
    // A refresh that failed with an answer on screen keeps the answer and says why, once.
    if (value.hasValue() && value.hasError() && !loading && !value.isRetrying()) {
        // apply() can run many times with the same failure. Comparing the exception pointers shows
        // a toast for a new one only.
        if (value.error() != m_lastError)
            refreshFailed(value.error());
        m_lastError = value.error();
    } else if (!value.hasError()) {
        // Forgotten once the value carries no error, so the next failure is told again.
        m_lastError = nullptr;
    }
    enum class Shown { Skeleton, Error, Grid, Empty };
    const bool awaiting = readable && state::awaitingFirst(value);
    // Only a failure with nothing to show takes over the body. With an earlier answer at hand the
    // grid stays and the toast above tells of the error.
    const bool failed = !value.hasValue() && value.hasError() && !value.isRetrying();
    const QList<DisciplineGroup> groups
        = value.value() ? groupByDepartment(value.value()->rows) : QList<DisciplineGroup>();
    // The order matters: an error wins over waiting, and the empty state is left for an answer
    // without groups or for no read at all.
    const Shown shown = failed              ? Shown::Error
                        : awaiting          ? Shown::Skeleton
                        : !groups.isEmpty() ? Shown::Grid
                                            : Shown::Empty;
    // The address of the report stands for its content, so a new answer rebuilds the body without
    // comparing rows. Loading is included because the error state is built with it.
    const QString shape = t.language() + u'|' + QString::number(int(shown)) + u'|'
                          + QString::number(quintptr(value.value()), 16) + u'|'
                          + QString::number(loading);
    // There is also nothing to do while no host for the body has been built.
    if (shape == m_bodyShape || !m_bodyHost)
        return;
    m_bodyShape = shape;
    delete m_body;
    QWidget *body = nullptr;
    switch (shown) {
    case Shown::Skeleton: {
        body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new kit::DashSkeleton(std::nullopt, 160));
        column->addWidget(new kit::DashSkeleton(std::nullopt, 160));
        break;
    }
    case Shown::Error: {
        // The retry function is kept by the widget, so it captures the container's address and a
        // copy of the key; a reference to the local key would be dead by the time of the press.
        platform::ProviderContainer *container = &m_container;
        body = new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, key] { container->invalidate(disciplineProvider(key)); }, loading);
        break;
    }
    case Shown::Grid:
        body = new DisciplineGrid(t, format, groups);
        break;
    case Shown::Empty:
        body = new kit::DashEmptyState(t(QStringLiteral("reports.staff.empty")));
        break;
    }
    // The grid has already named itself, and that name is kept; a body without a name gets the
    // common one.
    body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("discipline-body")
                                                     : body->objectName());
    m_body = body;
    // The layout makes the host its parent, so the body is deleted with the frame if it is not
    // replaced first.
    m_bodyHost->layout()->addWidget(body);
}

// Marks everything under "/staff/" as out of date, which is wider than the single report resumed()
// invalidates.
void StaffDisciplinePage::refresh()
{
    if (m_refresh && m_refresh->busy())
        return;
    state::markStale(m_container, {QStringLiteral("/staff/")});
}

// Reads again only when the permission, an organisation and a period are there and enough time has
// passed. It reads the providers without watching them, so the call leaves no subscription behind.
void StaffDisciplinePage::resumed()
{
    const state::Authz authz = m_container.read(state::authzProvider);
    if (!authz.loaded() || !authz.can(QStringLiteral("hr.attendance.read")))
        return;
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (!scope.orgId)
        return;
    DisciplineKey key;
    try {
        key = disciplineKeyOf(scope, m_container.read(state::formatProvider));
    } catch (const std::invalid_argument &) {
        return;
    }
    // The clock is asked last, after every reason not to read has been ruled out.
    if (key.from.isEmpty() || !m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_container.invalidate(disciplineProvider(key));
}

// Shows the failure as a toast, with one place for status 429, too many requests, and another for
// every other failure, including those that are no ApiException.
void StaffDisciplinePage::refreshFailed(const std::exception_ptr &error)
{
    bool throttled = false;
    if (const api::ApiException *failure = api::apiExceptionOf(error)) {
        throttled = failure->status() == 429;
    }
    const QString id = throttled ? QStringLiteral("sulvane-refresh-429")
                                 : QStringLiteral("sulvane-refresh-failed");
    // The earlier toast of the same kind is closed first, so repeated failures replace each other.
    // One of each kind can still stand side by side.
    if (auto open = m_toasts.find(id); open != m_toasts.end())
        open->dismiss();
    const state::Translator t = m_container.read(state::tProvider);
    m_toasts.insert(id, kit::DashToast::error(this, state::requestErrorText(error, t)));
}

} // namespace velto::reports
