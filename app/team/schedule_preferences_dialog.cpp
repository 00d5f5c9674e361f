#include "team/schedule_preferences_dialog.h"

#include "team/data/attendance_errors.h"
#include "team/data/schedule_panels.h"
#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/wrapped_label.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <chrono>

namespace velto::team {

namespace {

QString pdPrefLabel(const state::Translator &t, const std::optional<QString> &value)
{
    if (value == QStringLiteral("morning"))
        return t(QStringLiteral("sulvane.prefers_morning"));
    if (value == QStringLiteral("evening"))
        return t(QStringLiteral("sulvane.prefers_evening"));
    return t(QStringLiteral("sulvane.noPreference"));
}

// The UTC calendar date of an instant, "YYYY-MM-DD".
std::string pdUtcDate(const api::ApiDateTime &instant)
{
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(instant)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    return text;
}

QCoro::Task<> pdSave(QPointer<SchedulePreferencesDialog> dialog,
                     platform::ProviderContainer *container, QString employeeId,
                     api::Preferences body, std::function<void(bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    const state::StaleMarker staffStale(*container, stale::staff());
    const auto api = container->read(state::apiProvider);
    try {
        co_await api->staff().putEmployeePreferences(body, employeeId);
    } catch (...) {
        const auto error = std::current_exception();
        if (dialog)
            kit::DashToast::error(dialog, attendanceErrorText(error, t, format));
        done(false);
        co_return;
    }
    staffStale();
    if (dialog)
        kit::DashToast::success(dialog, t(QStringLiteral("sulvane.prefsSaved")));
    done(true);
}

} // namespace

SchedulePreferencesDialog::SchedulePreferencesDialog(platform::ProviderContainer &container,
                                                     kit::DashOverlayRoute *route,
                                                     ScheduleRosterKey weekKey,
                                                     api::RosterPerson person, bool canEdit,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_weekKey(std::move(weekKey))
    , m_person(std::move(person))
    , m_canEdit(canEdit)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("prefs-dialog"));
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPointer<SchedulePreferencesDialog> self(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *timeBox = new QVBoxLayout;
    timeBox->setSpacing(6);
    timeBox->addWidget(wrappedLabel(t(QStringLiteral("sulvane.prefTime")),
                                    design::DashType::smallMedium(), c.text, body));
    m_time = new kit::DashSelect(
        {kit::dashOption(QStringLiteral("none"), t(QStringLiteral("sulvane.noPreference"))),
         kit::dashOption(QStringLiteral("morning"), t(QStringLiteral("sulvane.prefers_morning"))),
         kit::dashOption(QStringLiteral("evening"), t(QStringLiteral("sulvane.prefers_evening")))},
        t(QStringLiteral("sulvane.prefTime")), body);
    m_time->setObjectName(QStringLiteral("prefs-time"));
    m_time->setExpand(true);
    m_time->setSelectEnabled(m_canEdit);
    m_time->setOnChanged([self](const QVariant &value) {
        if (self)
            self->setPrefTime(value.toString());
    });
    timeBox->addWidget(m_time);
    column->addLayout(timeBox);

    column->addWidget(wrappedLabel(t(QStringLiteral("sulvane.cantWorkDays")),
                                   design::DashType::smallMedium(), c.text, body));
    m_chips = new QWidget(body);
    m_chips->setObjectName(QStringLiteral("prefs-days"));
    m_chips->setAccessibleName(t(QStringLiteral("sulvane.cantWorkDays")));
    auto *wrap = new kit::DashWrapLayout(m_chips, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const int day : kSaturdayFirst) {
        auto *chip = new kit::DashChoiceChip(t(QString::fromLatin1(kWeekdayTextKeys[day])), false,
                                             m_chips);
        chip->setObjectName(QStringLiteral("prefs-day-%1").arg(day));
        chip->setPressEnabled(m_canEdit);
        chip->setOnTap([self, day] {
            if (self)
                self->toggleDay(day);
        });
        wrap->addWidget(chip);
    }
    column->addWidget(m_chips);

    if (m_canEdit) {
        m_noteField = new kit::DashTextField(body);
        m_noteField->setObjectName(QStringLiteral("prefs-note"));
        m_noteField->setLabel(t(QStringLiteral("sulvane.prefsNote")));
        m_noteField->setMultiline(2, 4);
        m_noteField->setOnChanged([self](const QString &text) {
            if (self)
                self->setNote(text);
        });
        column->addWidget(m_noteField);
    }

    auto *logHeading = wrappedLabel(t(QStringLiteral("sulvane.prefsLog")),
                                    design::DashType::smallStrong(), c.textMuted, body);
    logHeading->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(logHeading);
    m_log = new QWidget(body);
    auto *logLayout = new QVBoxLayout(m_log);
    logLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_log);
    // Room the dialog has to spare goes below the log, not into the note.
    column->addStretch(1);

    std::vector<QWidget *> actions;
    auto *close = new kit::DashButton(t(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("prefs-close"));
    close->setVariant(kit::DashButtonVariant::Ghost);
    QPointer<kit::DashOverlayRoute> guard(route);
    close->setAction([guard] {
        if (guard)
            guard->pop();
    });
    actions.push_back(close);
    if (m_canEdit) {
        m_save = new kit::DashButton(t(QStringLiteral("common.save")));
        m_save->setObjectName(QStringLiteral("prefs-save"));
        m_save->setVariant(kit::DashButtonVariant::Primary);
        m_save->setAction([self] {
            if (self)
                self->save();
        });
        actions.push_back(m_save);
    }

    const auto roster = container.read(scheduleRosterProvider(m_weekKey));
    api::RosterPerson shown = m_person;
    if (roster.value()) {
        for (const api::RosterPerson &p : roster.value()->staff) {
            if (p.employeeId == m_person.employeeId)
                shown = p;
        }
    }
    kit::DashSurfaceSpec surface;
    surface.title = t(QStringLiteral("sulvane.prefsTitle"), textArgs({{"name", shown.name}}));
    surface.subtitle = t(shown.prefsSetBy == QStringLiteral("manager")
                             ? QStringLiteral("sulvane.prefsByManager")
                             : QStringLiteral("sulvane.prefsByEmployee"));
    surface.body = body;
    surface.actions = std::move(actions);
    auto *frame = new kit::DashSurface(std::move(surface), route, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    apply();
}

api::RosterPerson SchedulePreferencesDialog::current() const
{
    const auto roster = m_container.read(scheduleRosterProvider(m_weekKey));
    if (roster.value()) {
        for (const api::RosterPerson &p : roster.value()->staff) {
            if (p.employeeId == m_person.employeeId)
                return p;
        }
    }
    return m_person;
}

void SchedulePreferencesDialog::apply()
{
    (void)m_watcher.watch(state::tProvider);
    const auto roster = m_watcher.watch(scheduleRosterProvider(m_weekKey));
    (void)m_watcher.watch(schedulePreferenceLogProvider(m_person.employeeId));
    // The record shown: the roster's copy of the person, else the one the dialog opened with.
    const void *record = &m_person;
    if (roster.value()) {
        for (const api::RosterPerson &p : roster.value()->staff) {
            if (p.employeeId == m_person.employeeId)
                record = &p;
        }
    }
    if (record != m_seeded && !m_dirty) {
        m_seeded = record;
        seed(*static_cast<const api::RosterPerson *>(record));
    }
    refresh();
    rebuildLog();
}

void SchedulePreferencesDialog::seed(const api::RosterPerson &person)
{
    m_prefTime = prefTimeChoice(person.prefTime);
    m_days.clear();
    for (const qint64 day : person.cantWorkDays)
        m_days.insert(int(day));
    m_note.clear();
    if (m_noteField)
        m_noteField->setValue(QString());
}

QString SchedulePreferencesDialog::noteError() const
{
    if (!m_showNoteError || m_note.size() <= kPreferenceNoteLimit)
        return {};
    return m_container.read(state::tProvider)(QStringLiteral("sulvane.errNoteLong"));
}

void SchedulePreferencesDialog::refresh()
{
    m_time->setValue(m_prefTime);
    for (const int day : kSaturdayFirst) {
        if (auto *chip
            = m_chips->findChild<kit::DashChoiceChip *>(QStringLiteral("prefs-day-%1").arg(day)))
            chip->setChipSelected(m_days.contains(day));
    }
    if (m_noteField) {
        const QString error = noteError();
        m_noteField->setErrorText(error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    }
    if (m_save) {
        m_save->setLoading(m_saving);
        m_save->setPressEnabled(!m_saving);
    }
}

void SchedulePreferencesDialog::rebuildLog()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto log = m_container.read(schedulePreferenceLogProvider(m_person.employeeId));
    const QString signature
        = t.language() + QString::number(quintptr(log.value())) + QString::number(log.hasError());
    if (signature == m_logSignature)
        return;
    m_logSignature = signature;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    delete m_logShown;
    m_logShown = new QWidget(m_log);
    m_log->layout()->addWidget(m_logShown);
    auto *column = new QVBoxLayout(m_logShown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!log.value() && log.hasError()) {
        column->addWidget(wrappedLabel(attendanceErrorText(log.error(), t, format),
                                       design::DashType::body(), c.danger, m_logShown));
        return;
    }
    if (!log.value()) {
        column->addWidget(kit::dashSkeleton(std::nullopt, 48, 8, m_logShown));
        return;
    }
    if (log.value()->isEmpty()) {
        auto *none = wrappedLabel(t(QStringLiteral("sulvane.prefsLogEmpty")),
                                  design::DashType::body(), c.textMuted, m_logShown);
        none->setObjectName(QStringLiteral("prefs-log-empty"));
        column->addWidget(none);
        return;
    }
    m_logShown->setObjectName(QStringLiteral("prefs-log"));
    m_logShown->setAccessibleName(t(QStringLiteral("sulvane.prefsLog")));
    for (const api::PreferenceChange &change : *log.value()) {
        auto *entry = new kit::DashCard(nullptr, m_logShown, 10);
        auto *content = new QWidget;
        auto *lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto *who = new QHBoxLayout;
        who->setSpacing(8);
        const QString by = change.source == QStringLiteral("manager")
                               ? t(QStringLiteral("sulvane.prefsChangedBy"),
                                   textArgs({{"name", change.changedByName.value_or(QString())}}))
                               : t(QStringLiteral("sulvane.prefsChangedByEmployee"));
        auto *byLabel = wrappedLabel(by, design::DashType::bodyMedium(), c.text, content);
        byLabel->setObjectName(QStringLiteral("prefs-log-who"));
        who->addWidget(byLabel, 1);
        who->addWidget(wrappedLabel(format.fmtDate(pdUtcDate(change.createdAt)),
                                    design::DashType::small(), c.textMuted, content));
        lines->addLayout(who);
        QStringList what{pdPrefLabel(t, change.prefTime)};
        QStringList days;
        for (const qint64 day : change.cantWorkDays) {
            if (day >= 0 && day <= 6)
                days.append(t(QString::fromLatin1(kWeekdayTextKeys[day])));
        }
        if (!days.isEmpty())
            what.append(days.join(QLatin1Char(' ')));
        if (change.note && !change.note->isEmpty())
            what.append(*change.note);
        auto *whatLabel = wrappedLabel(what.join(QStringLiteral(" · ")), design::DashType::small(),
                                       c.textMuted, content);
        whatLabel->setObjectName(QStringLiteral("prefs-log-what"));
        lines->addWidget(whatLabel);
        entry->setChild(content);
        column->addWidget(entry);
    }
}

void SchedulePreferencesDialog::setPrefTime(const QString &value)
{
    m_dirty = true;
    m_prefTime = value;
    refresh();
}

void SchedulePreferencesDialog::toggleDay(int day)
{
    m_dirty = true;
    QSet<int> next = m_days;
    if (next.contains(day))
        next.remove(day);
    else
        next.insert(day);
    m_days = std::move(next);
    refresh();
}

void SchedulePreferencesDialog::setNote(const QString &note)
{
    m_dirty = true;
    m_note = note;
    if (m_noteField && m_noteField->value() != note)
        m_noteField->setValue(note);
    refresh();
}

void SchedulePreferencesDialog::save()
{
    if (m_saving)
        return;
    m_showNoteError = true;
    if (m_note.size() > kPreferenceNoteLimit) {
        refresh();
        return;
    }
    m_saving = true;
    refresh();
    QPointer<SchedulePreferencesDialog> self(this);
    QPointer<kit::DashOverlayRoute> route(m_route);
    (void)pdSave(self, &m_container, m_person.employeeId,
                 preferencesBody(m_days, m_note, m_prefTime), [self, route](bool ok) {
                     if (!self)
                         return;
                     self->m_saving = false;
                     self->refresh();
                     if (ok && route)
                         route->pop();
                 });
}

kit::DashOverlayRoute *showPreferencesDialog(QWidget *context,
                                             platform::ProviderContainer &container, bool canEdit,
                                             const ScheduleRosterKey &weekKey,
                                             const api::RosterPerson &person)
{
    return kit::showDashDialog(
        context, [&container, canEdit, weekKey, person](kit::DashOverlayRoute *route) {
            return new SchedulePreferencesDialog(container, route, weekKey, person, canEdit);
        });
}

} // namespace velto::team
