// One person's scheduling preferences, a declared form on the form host: the time of day they
// prefer, the weekdays they cannot work and a note, with the log of earlier changes. Those who may
// edit staff change and save them; the others read them. Until the first change a newer roster
// refills the form.
#pragma once

#include "team/data/schedule_roster.h"

#include "pages/form_dialog.h"

#include "state/forms/form_spec.h"

#include <QPointer>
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

// The form: "time" ("none", "morning" or "evening", sent as "pref_time", null for none), "days"
// (the weekdays they cannot work, sent in order as "cant_work_days") and a "note" of at most
// kPreferenceNoteLimit characters, which starts empty and is sent trimmed, null when blank.
[[nodiscard]] state::FormSpec preferencesForm();

class SchedulePreferencesDialog : public pages::FormDialog
{
public:
    SchedulePreferencesDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                              ScheduleRosterKey weekKey, api::RosterPerson person, bool canEdit,
                              QPointer<QWidget> opener = {});

    [[nodiscard]] QString prefTime() const;
    [[nodiscard]] QSet<int> days() const;
    // The note's error as shown now, empty when none.
    [[nodiscard]] QString noteError() const;

    void setPrefTime(const QString &value);
    void toggleDay(int day);
    void setNote(const QString &note);

protected:
    void follow() override;
    void changed(const QString &key) override;

private:
    void rebuildLog();
    [[nodiscard]] api::RosterPerson current() const;

    ScheduleRosterKey m_weekKey;
    api::RosterPerson m_person;
    bool m_canEdit;
    QString m_logSignature;
    QWidget *m_chips = nullptr;
    QWidget *m_log = nullptr;
    QWidget *m_logShown = nullptr;
};

kit::DashOverlayRoute *showPreferencesDialog(QWidget *context,
                                             platform::ProviderContainer &container, bool canEdit,
                                             const ScheduleRosterKey &weekKey,
                                             const api::RosterPerson &person);

} // namespace velto::team
