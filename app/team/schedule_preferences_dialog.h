// One person's scheduling preferences: the time of day they prefer, the weekdays they cannot work
// and a note, with the log of earlier changes. Those who may edit staff change and save them; the
// others read them. Until the first change a newer roster refills the form.
#pragma once

#include "team/data/schedule_roster.h"

#include "platform/widgets/providers.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSelect;
class DashTextField;
} // namespace velto::kit

namespace velto::team {

class SchedulePreferencesDialog : public QWidget
{
public:
    SchedulePreferencesDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                              ScheduleRosterKey weekKey, api::RosterPerson person, bool canEdit,
                              QWidget *parent = nullptr);

    [[nodiscard]] const QString &prefTime() const { return m_prefTime; }
    [[nodiscard]] const QSet<int> &days() const { return m_days; }
    [[nodiscard]] bool dirty() const { return m_dirty; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    // The note's error as shown now, empty when none.
    [[nodiscard]] QString noteError() const;

    void setPrefTime(const QString &value);
    void toggleDay(int day);
    void setNote(const QString &note);
    void save();

private:
    void apply();
    void seed(const api::RosterPerson &person);
    void refresh();
    void rebuildLog();
    [[nodiscard]] api::RosterPerson current() const;

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    ScheduleRosterKey m_weekKey;
    api::RosterPerson m_person;
    bool m_canEdit;
    platform::widgets::ProviderWatcher m_watcher;

    // The roster record the form was last filled from.
    const void *m_seeded = nullptr;
    QString m_prefTime = QStringLiteral("none");
    QSet<int> m_days;
    QString m_note;
    bool m_dirty = false;
    bool m_showNoteError = false;
    bool m_saving = false;
    QString m_logSignature;

    kit::DashSelect *m_time = nullptr;
    QWidget *m_chips = nullptr;
    kit::DashTextField *m_noteField = nullptr;
    QWidget *m_log = nullptr;
    QWidget *m_logShown = nullptr;
    kit::DashButton *m_save = nullptr;
};

kit::DashOverlayRoute *showPreferencesDialog(QWidget *context,
                                             platform::ProviderContainer &container, bool canEdit,
                                             const ScheduleRosterKey &weekKey,
                                             const api::RosterPerson &person);

} // namespace velto::team
