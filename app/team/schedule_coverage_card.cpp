/*
 * Shows and edits a branch's staffing needs by weekday and hour. apply() runs on watched changes:
 * it takes the provider's newest answer, seeds m_grid from it unless there are unsaved edits, and
 * calls rebuild() only when a signature of what is on screen has changed. Typing goes through
 * set() into m_grid alone, and save() sends that grid in a detached coroutine that reports back
 * through a callback. m_loaded is the answer on display and m_answer the newest one, so a refetch
 * can run or fail without disturbing the cells.
 */
#include "team/schedule_coverage_card.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/refresh_toast.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/heading_role.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

constexpr int kHourColumnWidth = 64;
constexpr int kCoverageDayMin = 82;

// Sends the request and calls done() with the outcome on either path, which is what ends the
// saving state of the card. The request is taken by value, so it lives in the coroutine frame for
// the whole wait. A destroyed card loses its toast, but the result is still handled.
QCoro::Task<> saveCoverage(QPointer<ScheduleCoverageCard> card,
                           platform::ProviderContainer *container, api::PutCoverage request,
                           std::function<void(bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    const auto api = container->read(state::apiProvider);
    try {
        co_await api->staff().putCoverage(request);
    } catch (...) {
        const auto error = std::current_exception();
        if (card)
            kit::DashToast::error(card, teamErrorText(error, t, format));
        done(false);
        co_return;
    }
    // Reached only after a successful save, since the catch block returns. Marking the reads stale
    // does not depend on the card still being there.
    staffStale();
    if (card)
        kit::DashToast::success(card, t(QStringLiteral("sulvane.coverageSaved")));
    done(true);
}

// Pads the hour to two digits: 9 gives "09:00" and 14 gives "14:00".
QString coverageHour(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

ScheduleCoverageCard::ScheduleCoverageCard(platform::ProviderContainer &container, QString branchId,
                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("coverage-card"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Comes last because rebuild() adds its card through layout(), which has to exist by then.
    apply();
}

// Setting the branch already shown returns early and so keeps unsaved edits. A different branch
// drops them along with the loaded answer.
void ScheduleCoverageCard::setBranch(const QString &branchId)
{
    if (branchId == m_branchId)
        return;
    m_branchId = branchId;
    m_loaded = platform::AsyncValue<api::CoverageView>::loading();
    // Has to be cleared before apply(): a flag left over from the previous branch would keep the
    // new branch's answer from seeding the grid.
    m_dirty = false;
    m_grid.clear();
    m_signature.clear();
    apply();
}

// Looks the input up by the object name rebuild() gives it, so both name patterns must stay the
// same. Gives null for an hour that has no row, or while the skeleton or error is shown.
kit::DashTextInput *ScheduleCoverageCard::cell(int day, int hour) const
{
    return findChild<kit::DashTextInput *>(QStringLiteral("coverage-%1-%2").arg(day).arg(hour));
}

void ScheduleCoverageCard::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_answer = m_watcher.watch(scheduleCoverageProvider(m_branchId));
    // apply() runs many times for one branch, so the failure listener is added only when the
    // branch differs from the last one listened to.
    if (m_listened != m_branchId) {
        m_listened = m_branchId;
        listenStaffRefreshFailure(m_watcher, this, scheduleCoverageProvider(m_branchId));
    }
    // A newer answer seeds the grid only while nothing is being edited.
    if (m_answer.value() && m_answer.value() != m_loaded.value() && !m_dirty) {
        m_loaded = m_answer;
        m_grid = toGrid(m_answer.value()->needs);
    }
    // Holds what makes the present widgets out of date: the language, the branch and the address
    // of the loaded answer. The numbers in the cells are left out, so an apply() during editing
    // does not by itself replace the inputs.
    QString signature = t.language() + QLatin1Char('|') + m_branchId + QLatin1Char('|')
                        + QString::number(quintptr(m_loaded.value()));
    // Once shown, a refetch under way or failed leaves the cells (and their focus) alone.
    if (!m_loaded.value()) {
        // With nothing loaded, these two flags tell the skeleton, the error and the error with a
        // retry under way apart, so a move between them rebuilds the card.
        signature += QLatin1Char('|') + QString::number(m_answer.hasError())
                     + QString::number(m_answer.isLoading());
    } else {
        QList<QString> keys = m_grid.keys();
        if (m_loaded.value()->source == QStringLiteral("pos"))
            keys.append(toGrid(m_loaded.value()->derived).keys());
        // A change of the first hour shifts the rows, so it forces a rebuild. The keys must be
        // gathered as in rebuild(), and front() relies on coverageHours() giving at least one hour
        // even for an empty list.
        signature += QLatin1Char('|') + QString::number(coverageHours(keys).front());
    }
    if (signature != m_signature) {
        m_signature = signature;
        rebuild();
    }
    // Done after a possible rebuild(), so that a newly made button also gets the current saving
    // state. The pointer is null while the skeleton or error is shown.
    if (m_save) {
        m_save->setLoading(m_saving);
        m_save->setPressEnabled(!m_saving);
    }
}

// Replaces the whole card from m_loaded, m_grid and m_answer. Typed values survive because set()
// has already put them in m_grid, but focus is lost, which is why apply() calls this only on a
// changed signature.
void ScheduleCoverageCard::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    delete m_shown;
    // The old button belonged to the content just replaced. Clearing the pointer here covers the
    // early returns below, which make no new button.
    m_save = nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_shown = new kit::DashCard(content, this);
    layout()->addWidget(m_shown);

    if (!m_loaded.value()) {
        if (m_answer.hasError()) {
            // Reached only when no answer has been loaded. Retrying invalidates the provider for
            // the current branch, and isLoading() lets the error stay up while the new request
            // runs.
            auto *error = new kit::DashErrorState(
                teamErrorText(m_answer.error(), t, m_container.read(state::formatProvider)),
                [this] { m_container.invalidate(scheduleCoverageProvider(m_branchId)); },
                m_answer.isLoading(), false, content,
                t(QStringLiteral("sulvane.coverageLoadError")), t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("coverage-error"));
            column->addWidget(error);
            return;
        }
        auto *skeleton = kit::dashSkeleton(std::nullopt, 240, 12, content);
        skeleton->setObjectName(QStringLiteral("coverage-skeleton"));
        column->addWidget(skeleton);
        return;
    }
    const api::CoverageView &answer = *m_loaded.value();
    const CoverageGrid derived
        = answer.source == QStringLiteral("pos") ? toGrid(answer.derived) : CoverageGrid();
    // Rows come from the saved and the derived keys together, so an hour that has only a derived
    // number still gets a row.
    QList<QString> keys = m_grid.keys();
    keys.append(derived.keys());
    const QList<int> hours = coverageHours(keys);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new design::VeltoClippedText(t(QStringLiteral("sulvane.coverageTitle")), content);
    title->setTextStyle(design::DashType::sectionTitle());
    kit::dashHeading(title);
    titles->addWidget(title);
    QString line;
    if (answer.source == QStringLiteral("pos"))
        line = t(QStringLiteral("sulvane.coveragePos"),
                 textArgs({{"n", QString::number(answer.ordersPerStaff)}}));
    else if (answer.source == QStringLiteral("pattern"))
        line = t(QStringLiteral("sulvane.coveragePattern"));
    else
        line = t(QStringLiteral("sulvane.coverageGrid"));
    auto *source = new QLabel(line, content);
    source->setObjectName(QStringLiteral("coverage-source"));
    source->setWordWrap(true);
    source->setFont(design::DashType::small().font());
    QPalette palette = source->palette();
    palette.setColor(QPalette::WindowText, c.textMuted);
    source->setPalette(palette);
    titles->addWidget(source);
    head->addLayout(titles, 1);
    m_save = new kit::DashButton(t(QStringLiteral("common.save")), content);
    m_save->setObjectName(QStringLiteral("coverage-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setIcon(QStringLiteral("save"));
    QPointer<ScheduleCoverageCard> self(this);
    m_save->setAction([self] {
        if (self)
            self->save();
    });
    head->addWidget(m_save, 0, Qt::AlignTop);
    column->addLayout(head);

    // The grid scrolls sideways when the card is narrower than seven usable columns.
    auto *table = new QWidget;
    table->setObjectName(QStringLiteral("coverage-grid"));
    // The minimum is 64 + 7 * 82 = 638 pixels.
    table->setMinimumWidth(kHourColumnWidth + 7 * kCoverageDayMin);
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, kHourColumnWidth);
    for (int i = 0; i < 7; ++i) {
        // i is the position on screen and day the weekday index. Position 0 goes to grid column 1,
        // since column 0 holds the hours, while keys and object names use day and so do not depend
        // on the display order.
        const int day = kSaturdayFirst[i];
        grid->setColumnStretch(i + 1, 1);
        grid->setColumnMinimumWidth(i + 1, kCoverageDayMin);
        auto *label
            = new design::VeltoClippedText(t(QString::fromLatin1(kWeekdayTextKeys[day])), table);
        label->setTextStyle(design::DashType::smallStrong());
        label->setColor(c.textMuted);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, i + 1);
    }
    int row = 1;
    for (const int hour : hours) {
        // The two characters are the Unicode left-to-right isolate and its end mark, which keep
        // the time in its own order inside right-to-left text.
        auto *label = new design::VeltoClippedText(
            QChar(0x2066) + coverageHour(hour) + QChar(0x2069), table);
        label->setTextStyle(design::DashType::mono());
        label->setColor(c.textMuted);
        grid->addWidget(label, row, 0);
        for (int i = 0; i < 7; ++i) {
            const int day = kSaturdayFirst[i];
            const QString key = coverageKey(day, hour);
            // Testing contains() keeps a stored 0 apart from no entry: the first shows "0", the
            // second an empty cell. A derived number appears only as the placeholder, so with 2
            // derived and 3 stored the cell reads 3, and with nothing stored it is empty with a 2
            // behind it.
            auto *input = new kit::DashTextInput(
                m_grid.contains(key) ? QString::number(m_grid.value(key)) : QString(), table);
            input->setObjectName(QStringLiteral("coverage-%1-%2").arg(day).arg(hour));
            if (derived.contains(key))
                input->setPlaceholder(QString::number(derived.value(key)));
            input->setAccessibleName(t(QString::fromLatin1(kWeekdayTextKeys[day]))
                                     + QLatin1Char(' ') + coverageHour(hour));
            input->setTextDirection(Qt::LeftToRight);
            if (input->lineEdit())
                input->lineEdit()->setAlignment(Qt::AlignCenter);
            input->setOnChanged([self, day, hour](const QString &text) {
                if (self)
                    self->set(day, hour, text);
            });
            grid->addWidget(input, row, i + 1);
        }
        ++row;
    }
    auto *scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(table);
    // The vertical bar is off, so the area itself must be tall enough for every row: a table hint
    // of 400 gives a minimum of 416.
    scroll->setMinimumHeight(table->sizeHint().height() + 16);
    column->addWidget(scroll);
}

// Text that gives no number removes the key, so the cell counts as unset instead of zero. Any
// change marks the grid as edited, even one that restores the old value. apply() is not called,
// which leaves the input and its focus alone while typing.
void ScheduleCoverageCard::set(int day, int hour, const QString &text)
{
    const std::optional<int> value = readCoverageCell(text);
    m_dirty = true;
    CoverageGrid next = m_grid;
    if (value)
        next.insert(coverageKey(day, hour), *value);
    else
        next.remove(coverageKey(day, hour));
    m_grid = std::move(next);
}

void ScheduleCoverageCard::save()
{
    // Without a loaded answer there is nothing for coverageToSave() to work from, and a second
    // press during a save is ignored.
    if (m_saving || !m_loaded.value())
        return;
    api::PutCoverage request;
    request.branchId = m_branchId;
    request.needs = coverageToSave(*m_loaded.value(), m_grid);
    // Set before the task is made, because the task starts at once and its callback resets the
    // flag; apply() then shows the button as busy.
    m_saving = true;
    apply();
    QPointer<ScheduleCoverageCard> self(this);
    platform::runDetached(saveCoverage(self, &m_container, std::move(request),
                                       [self](bool ok) {
                                           if (!self)
                                               return;
                                           self->m_saving = false;
                                           // A failed save leaves m_dirty set, so a later answer
                                           // does not overwrite the typed numbers and they can be
                                           // sent again.
                                           if (ok)
                                               self->m_dirty = false;
                                           self->apply();
                                       }),
                          "save the coverage");
}

} // namespace velto::team
