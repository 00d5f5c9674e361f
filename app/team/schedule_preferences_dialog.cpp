/*
 * Shows one person's work preferences in a form dialog with the log of past changes under it. The
 * roster's record fills the draft through each field's reader, edits change the draft, and saving
 * sends the body that the writers build from it. The same dialog serves readers, with its inputs
 * disabled and the note and save button hidden. The roster copy is looked up by week and employee
 * each time it is needed, with the person given at opening as the fallback when the roster has
 * none. The constructor must finish its widgets before it first calls follow, which fills the form
 * and builds the log.
 */
#include "team/schedule_preferences_dialog.h"

#include "pages/declared_dialogs.h"
#include "team/data/schedule_panels.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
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

namespace preferenceKeys {
// Each key carries the type its draft value is read as. The days are a list of texts such as "0"
// and "6", not numbers, because the form's text list field holds them.
inline constexpr state::FormKey<QString> time{"time"};
inline constexpr state::FormKey<QVariantList> days{"days"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace preferenceKeys

// An empty optional equals neither text, so a missing preference and an unknown value both end at
// "no preference".
QString preferenceLabel(const state::Translator &t, const std::optional<QString> &value)
{
    if (value == QStringLiteral("morning"))
        return t(QStringLiteral("sulvane.prefers_morning"));
    if (value == QStringLiteral("evening"))
        return t(QStringLiteral("sulvane.prefers_evening"));
    return t(QStringLiteral("sulvane.noPreference"));
}

// The UTC calendar date of an instant, "YYYY-MM-DD".
std::string utcCalendarDate(const api::ApiDateTime &instant)
{
    // Rounds down to the start of the UTC day, whatever the viewer's time zone: 23:30 UTC on 5
    // March 2024 gives "2024-03-05", though it is already 6 March further east.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(instant)};
    // A date with a four-digit year takes ten characters and the closing null, so 16 bytes leave
    // room for a longer or negative year too.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    return text;
}

// A coroutine's parameters are taken by value so that they live in its frame. References could be
// gone by the time it resumes after the request. A failed request leaves as an exception through
// co_await, and FormSaved is not reached.
QCoro::Task<pages::FormSaved> savePreferenceChoices(std::shared_ptr<api::DashboardApi> api,
                                                    QString employeeId, boost::json::object body)
{
    co_await api->staff().putEmployeePreferences(state::requestOf<api::Preferences>(body),
                                                 employeeId);
    co_return pages::FormSaved{};
}

QString preferenceJsonText(const boost::json::value *value)
{
    // A missing member, a JSON null and a value of another kind all give an empty text, so callers
    // have one case to handle.
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The result points into the roster's own staff list, so it holds just as long as that roster
// does. Callers keep the roster in a local variable while they use it. Null means no roster is
// loaded or the person is not on it.
const api::RosterPerson *rosterPersonOf(const api::RosterView *roster, const QString &employeeId)
{
    if (!roster)
        return nullptr;
    for (const api::RosterPerson &p : roster->staff)
        if (p.employeeId == employeeId)
            return &p;
    return nullptr;
}

pages::FormHostSpec preferencesHost(platform::ProviderContainer &container, QString employeeId,
                                    QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("prefs-dialog");
    host.fieldPrefix = QStringLiteral("prefs");
    host.stale = stale::staff();
    host.successText = t(QStringLiteral("sulvane.prefsSaved"));
    // Captures copies of the translator and format, since the handler runs after this function has
    // returned. Its wording therefore stays in the language the dialog was opened in.
    host.errorText = [t, format](const std::exception_ptr &failure) {
        return teamErrorText(failure, t, format);
    };
    host.toastFallback = std::move(opener);
    // The employee id is copied, not moved, into each save, so a second attempt after a failure
    // still has it.
    host.save = [employeeId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return savePreferenceChoices(std::move(api), employeeId, std::move(body));
    };
    return host;
}

pages::FormDialogSpec preferencesFrame(const state::Translator &t, const api::RosterPerson &shown)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("sulvane.prefsTitle"), textArgs({{"name", shown.name}}));
    // Any value other than "manager", including none at all, is described as set by the employee.
    frame.description = t(shown.prefsSetBy == QStringLiteral("manager")
                              ? QStringLiteral("sulvane.prefsByManager")
                              : QStringLiteral("sulvane.prefsByEmployee"));
    frame.saveKey = QStringLiteral("prefs-save");
    // Close, not cancel: a reader has nothing to cancel, and an editor's edits are asked about.
    frame.cancelLabel = t(QStringLiteral("common.close"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    return frame;
}

} // namespace

// Declares the fields with how each is read from a roster record and written to the request body.
// The names "pref_time" and "cant_work_days" must match on both sides: a misspelt one would read
// as no preference or as no days.
state::FormSpec preferencesForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            preferenceKeys::time, QStringLiteral("sulvane.prefTime"),
            {state::fieldOption(QStringLiteral("none"), QStringLiteral("sulvane.noPreference")),
             state::fieldOption(QStringLiteral("morning"),
                                QStringLiteral("sulvane.prefers_morning")),
             state::fieldOption(QStringLiteral("evening"),
                                QStringLiteral("sulvane.prefers_evening"))})
            .startingAt(QStringLiteral("none"))
            .readWith([](const boost::json::object &record) {
                const QString time = preferenceJsonText(record.if_contains("pref_time"));
                return QVariant(
                    prefTimeChoice(time.isEmpty() ? std::nullopt : std::optional(time)));
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // "none" exists just in the form, as the choice needs a text to select. It is sent
                // as an explicit null, so that picking it states the absence of a preference
                // instead of leaving the field out.
                const QString time = value.toString();
                if (time == QStringLiteral("morning") || time == QStringLiteral("evening"))
                    body["pref_time"] = time.toStdString();
                else
                    body["pref_time"] = nullptr;
            }),
        state::textListField(preferenceKeys::days, QStringLiteral("sulvane.cantWorkDays"),
                             QStringLiteral("cant_work_days"))
            .readWith([](const boost::json::object &record) {
                QStringList days;
                // Days become texts for the draft, so [0, 6] is held as "0" and "6". A missing
                // list gives no days, and entries that are not integers are passed over.
                if (const auto *list = record.if_contains("cant_work_days");
                    list && list->is_array())
                    for (const boost::json::value &day : list->get_array())
                        if (day.is_int64())
                            days.append(QString::number(day.get_int64()));
                return state::textListValue(days);
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // The draft keeps days in the order they were pressed, so they are sorted before
                // sending: "6", "0", "3" goes out as [0, 3, 6]. With no days chosen an empty array
                // is sent, which states that every day is possible.
                QList<int> days;
                for (const QString &day : state::textsOf(value))
                    days.append(day.toInt()); // our own texts of 0 to 6, never typed
                std::sort(days.begin(), days.end());
                boost::json::array sent;
                for (const int day : days)
                    sent.push_back(day);
                body["cant_work_days"] = std::move(sent);
            }),
        state::textField(preferenceKeys::note, QStringLiteral("sulvane.prefsNote"))
            .emptyAs(state::EmptyAs::Null)
            .lines(2, 4)
            // The note is the change's own: a newer record never fills it.
            .readWith([](const boost::json::object &) { return QVariant(QString()); })
            .check([](const QVariant &value, const state::FormDraft &) {
                // A note of exactly the limit passes and one more fails. QString counts UTF-16
                // units, so most emoji count as two or more. The result is a text key, not the
                // finished words.
                return value.toString().size() > kPreferenceNoteLimit
                           ? std::optional(QStringLiteral("sulvane.errNoteLong"))
                           : std::nullopt;
            }),
    };
    return spec;
}

// The base class is built before the members, so its arguments use the parameters and not
// m_weekKey or m_person, which do not exist yet. The parameters are moved into the members after
// that, and must not be read in the body.
SchedulePreferencesDialog::SchedulePreferencesDialog(platform::ProviderContainer &container,
                                                     kit::DashOverlayRoute *route,
                                                     ScheduleRosterKey weekKey,
                                                     api::RosterPerson person, bool canEdit,
                                                     QPointer<QWidget> opener)
    : FormDialog(container, route, preferencesForm(),
                 preferencesHost(container, person.employeeId, std::move(opener)),
                 preferencesFrame(container.read(state::tProvider),
                                  [&] {
                                      // The roster is held in a named variable because copy points
                                      // into it. The lambda returns the person by value, so the
                                      // result outlives both.
                                      const auto roster
                                          = container.read(scheduleRosterProvider(weekKey));
                                      const api::RosterPerson *copy
                                          = rosterPersonOf(roster.value(), person.employeeId);
                                      return copy ? *copy : person;
                                  }()))
    , m_weekKey(std::move(weekKey))
    , m_person(std::move(person))
    , m_canEdit(canEdit)
{
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // Handlers kept by widgets and the form check this guarded pointer, so one that runs after the
    // dialog is gone does nothing.
    QPointer<SchedulePreferencesDialog> self(this);
    // The weekdays are chips under their heading, Saturday first.
    auto *days = new QWidget;
    auto *daysColumn = new QVBoxLayout(days);
    daysColumn->setContentsMargins(0, 0, 0, 0);
    daysColumn->setSpacing(6);
    daysColumn->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("sulvane.cantWorkDays")),
                                                  design::DashType::smallMedium(), c.text, days));
    m_chips = new QWidget(days);
    m_chips->setObjectName(QStringLiteral("prefs-days"));
    m_chips->setAccessibleName(t(QStringLiteral("sulvane.cantWorkDays")));
    auto *wrap = new kit::DashWrapLayout(m_chips, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The order comes from kSaturdayFirst, while the day number itself picks the label and names
    // the chip. The editor below finds a chip again by that name, so the two must be changed
    // together.
    for (const int day : kSaturdayFirst) {
        auto *chip = new kit::DashChoiceChip(t(QString::fromLatin1(kWeekdayTextKeys[day])), false,
                                             m_chips);
        chip->setObjectName(QStringLiteral("prefs-day-%1").arg(day));
        chip->setPressEnabled(m_canEdit);
        // The press goes to the draft through toggleDay. How the chip looks is left to the
        // editor's show function, so the draft stays the one place that knows the chosen days.
        chip->setOnTap([self, day] {
            if (self)
                self->toggleDay(day);
        });
        wrap->addWidget(chip);
    }
    daysColumn->addWidget(m_chips);
    pages::FormEditor editor;
    editor.widget = days;
    editor.show = [self](const QVariant &value) {
        if (!self)
            return;
        const QStringList chosen = state::textsOf(value);
        // Goes through the whole week, not just the chosen days, so chips whose day was taken out
        // are cleared too. For "0" and "6" it selects two chips and clears five.
        for (const int day : kSaturdayFirst)
            if (auto *chip = self->m_chips->findChild<kit::DashChoiceChip *>(
                    QStringLiteral("prefs-day-%1").arg(day)))
                chip->setChipSelected(chosen.contains(QString::number(day)));
    };
    // The days field declares no check of its own, so there is no message to place here.
    editor.showError = [](const std::optional<QString> &) {};
    form()->setEditor(preferenceKeys::days, std::move(editor));
    form()->setFieldEnabled(preferenceKeys::time, m_canEdit);
    // Readers see the preferences and the log; nothing to note or save.
    form()->setFieldVisible(preferenceKeys::note, m_canEdit);
    saveButton()->setVisible(m_canEdit);

    auto *logHeading = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.prefsLog")),
                                               design::DashType::smallStrong(), c.textMuted);
    kit::dashHeading(logHeading);
    column()->addWidget(logHeading);
    // This holder stays in the dialog's column for good, and rebuildLog replaces the widget inside
    // it. That keeps the log above the stretch however often it is rebuilt.
    m_log = new QWidget;
    auto *logLayout = new QVBoxLayout(m_log);
    logLayout->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_log);
    // Room the dialog has to spare goes below the log, not into the note.
    column()->addStretch(1);
    // Named with its class because a virtual call in a constructor goes no further than this class
    // anyway. It comes last since it needs the days editor and m_log in place.
    SchedulePreferencesDialog::follow();
}

// Returns a copy, because the roster read here is a local that ends with the call and a reference
// into it could be left dangling.
api::RosterPerson SchedulePreferencesDialog::current() const
{
    const auto roster = m_container.read(scheduleRosterProvider(m_weekKey));
    const api::RosterPerson *copy = rosterPersonOf(roster.value(), m_person.employeeId);
    return copy ? *copy : m_person;
}

// The roster's copy of the person fills the form until the first change, else the one the
// dialog opened with.
void SchedulePreferencesDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    // The roster and the log are watched here, while current and rebuildLog merely read them. A
    // provider that should bring the dialog up to date has to be watched in this method.
    const auto roster = m_watcher.watch(scheduleRosterProvider(m_weekKey));
    (void)m_watcher.watch(schedulePreferenceLogProvider(m_person.employeeId));
    const api::RosterPerson *copy = rosterPersonOf(roster.value(), m_person.employeeId);
    const api::RosterPerson &shown = copy ? *copy : m_person;
    // Refilling replaces the draft's values with the record's, so doing it after the first edit
    // would discard what the user has entered.
    if (!touched())
        refill(shown.toJson());
    // The title and whose preferences these are follow the newest copy, typing or not.
    const pages::FormDialogSpec frame = preferencesFrame(m_container.read(state::tProvider), shown);
    setTitles(frame.title, frame.description);
    rebuildLog();
}

void SchedulePreferencesDialog::changed(const QString &key)
{
    (void)key;
}

// Gives the draft's choice as the form holds it, so no preference comes back as "none" and not as
// an empty text.
QString SchedulePreferencesDialog::prefTime() const
{
    return draft().value(preferenceKeys::time);
}

// A set, so the order of presses is lost and comparing two choices does not depend on it.
QSet<int> SchedulePreferencesDialog::days() const
{
    QSet<int> days;
    for (const QString &day : state::textsOf(draft().value(preferenceKeys::days)))
        days.insert(day.toInt());
    return days;
}

// An empty text stands for a note without an error.
QString SchedulePreferencesDialog::noteError() const
{
    return draft().error(preferenceKeys::note).value_or(QString());
}

// Lays the log out again when what it shows has changed, ending in a failure, skeleton, empty or
// list state. It reads the current values itself, so it can be called at any time once m_log
// exists.
void SchedulePreferencesDialog::rebuildLog()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto log = m_container.read(schedulePreferenceLogProvider(m_person.employeeId));
    // The log is told apart by its address and not its contents, which spares comparing the
    // entries. Without a value the address part is 0: in Arabic, loading gives "ar00" and a
    // failure gives "ar01".
    const QString signature
        = t.language() + QString::number(quintptr(log.value())) + QString::number(log.hasError());
    if (signature == m_logSignature)
        return;
    // Stored before the early returns below, so the failure, skeleton and empty states are also
    // left alone when nothing has changed.
    m_logSignature = signature;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // Deleting the widget takes its entries with it and removes it from the layout of m_log, so
    // the new one does not end up under an old copy. On the first run there is nothing to delete.
    delete m_logShown;
    m_logShown = new QWidget(m_log);
    m_log->layout()->addWidget(m_logShown);
    auto *column = new QVBoxLayout(m_logShown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // With an earlier log at hand a failed refresh keeps showing it; the error text appears just
    // when there is nothing else to show.
    if (!log.value() && log.hasError()) {
        column->addWidget(kit::wrappedStyledLabel(teamErrorText(log.error(), t, format),
                                                  design::DashType::body(), c.errorText(),
                                                  m_logShown));
        return;
    }
    if (!log.value()) {
        column->addWidget(kit::dashSkeleton(std::nullopt, 48, 8, m_logShown));
        return;
    }
    if (log.value()->isEmpty()) {
        auto *none = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.prefsLogEmpty")),
                                             design::DashType::body(), c.textMuted, m_logShown);
        none->setObjectName(QStringLiteral("prefs-log-empty"));
        column->addWidget(none);
        return;
    }
    m_logShown->setObjectName(QStringLiteral("prefs-log"));
    m_logShown->setAccessibleName(t(QStringLiteral("sulvane.prefsLog")));
    const qsizetype shown = kit::dashRowsShown(log.value()->size());
    for (const api::PreferenceChange &change : log.value()->mid(0, shown)) {
        auto *entry = new kit::DashCard(nullptr, m_logShown, 10);
        auto *content = new QWidget;
        auto *lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto *who = new QHBoxLayout;
        who->setSpacing(8);
        // A manager's change names the person, with an empty name if none was sent. Every other
        // source reads as the employee's own change.
        const QString by = change.source == QStringLiteral("manager")
                               ? t(QStringLiteral("sulvane.prefsChangedBy"),
                                   textArgs({{"name", change.changedByName.value_or(QString())}}))
                               : t(QStringLiteral("sulvane.prefsChangedByEmployee"));
        auto *byLabel
            = kit::wrappedStyledLabel(by, design::DashType::bodyMedium(), c.text, content);
        byLabel->setObjectName(QStringLiteral("prefs-log-who"));
        who->addWidget(byLabel, 1);
        who->addWidget(
            kit::wrappedStyledLabel(format.fmtDate(state::readDateText(
                                        QString::fromStdString(utcCalendarDate(change.createdAt)))),
                                    design::DashType::small(), c.textMuted, content));
        lines->addLayout(who);
        // Joins preference, days and note into one line, such as "preference · day day · note".
        // The preference is there even when none is set, so the line is never empty for lack of
        // days or a note.
        QStringList what{preferenceLabel(t, change.prefTime)};
        QStringList days;
        for (const qint64 day : change.cantWorkDays) {
            // The number indexes the table of weekday names, so one outside 0 to 6 would read past
            // it. Such a day is left out and the rest of the entry still shows.
            if (day >= 0 && day <= 6)
                days.append(t(QString::fromLatin1(kWeekdayTextKeys[day])));
        }
        if (!days.isEmpty())
            what.append(days.join(QLatin1Char(' ')));
        if (change.note && !change.note->isEmpty())
            what.append(*change.note);
        auto *whatLabel = kit::wrappedStyledLabel(what.join(QStringLiteral(" · ")),
                                                  design::DashType::small(), c.textMuted, content);
        whatLabel->setObjectName(QStringLiteral("prefs-log-what"));
        lines->addWidget(whatLabel);
        entry->setChild(content);
        column->addWidget(entry);
    }
    if (shown < log.value()->size())
        column->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, log.value()->size() - shown)));
}

void SchedulePreferencesDialog::setPrefTime(const QString &value)
{
    (void)draft().setValue(preferenceKeys::time, value);
}

// Works on the draft's list of texts: with "0" and "3" chosen, toggling 3 leaves "0", and toggling
// 5 then gives "0", "5". Order does not matter here, as the days are sorted when written.
void SchedulePreferencesDialog::toggleDay(int day)
{
    QStringList chosen = state::textsOf(draft().value(preferenceKeys::days));
    const QString text = QString::number(day);
    if (chosen.contains(text))
        chosen.removeAll(text);
    else
        chosen.append(text);
    (void)draft().setValue(preferenceKeys::days, state::textListValue(chosen).toList());
}

void SchedulePreferencesDialog::setNote(const QString &note)
{
    (void)draft().setValue(preferenceKeys::note, note);
}

kit::DashOverlayRoute *showPreferencesDialog(QWidget *context,
                                             platform::ProviderContainer &container, bool canEdit,
                                             const ScheduleRosterKey &weekKey,
                                             const api::RosterPerson &person)
{
    QPointer<QWidget> opener(context);
    // The week, person and opener are captured by value, so the dialog does not depend on the
    // caller's variables. The container is captured by reference and must outlive the dialog,
    // which keeps reading from it.
    return pages::showFormDialog(context, [&container, canEdit, weekKey, person,
                                           opener](kit::DashOverlayRoute *route) {
        return new SchedulePreferencesDialog(container, route, weekKey, person, canEdit, opener);
    });
}

} // namespace velto::team

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kPreferencesOpens("prefs-dialog", "/staff/schedule",
                                                     "schedule-prefs-*");

} // namespace
