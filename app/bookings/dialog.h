// The booking dialog: a new booking for the branch's day, or an edit of one. The user picks a
// date, a party and a start (an offered slot or a typed time), the guest, a section, a duration
// and notes, how tables are found, whether to force the booking and, when new, whether the guest
// hears of it. An edit the user has not touched follows the booking's live changes.
#pragma once

#include "bookings/data/form.h"

#include "api/client/bookings.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDateField;
class DashOverlayRoute;
class DashSelectField;
class DashSwitch;
class DashTextField;
class DashTextInput;
} // namespace velto::kit

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::kit {
class OpsEqualRow;
} // namespace velto::kit

namespace velto::bookings {

class BookingDialog : public QWidget
{
public:
    BookingDialog(platform::ProviderContainer &container, QString branchId, QString date,
                  std::optional<api::BookingView> booking, kit::DashOverlayRoute *route,
                  QWidget *parent = nullptr);

    [[nodiscard]] const BookingFormValues &values() const { return m_values; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool confirmGuest() const { return m_confirm; }
    // The form's edits, as its fields make them.
    void setDay(const QString &day);
    void setParty(const QString &party);
    void pick(const api::ApiDateTime &startsAt);
    void useCustomTime(const QString &text);
    void setSection(const std::optional<QString> &section);
    void setManualTables(bool manual);
    void tickTable(const QString &id, bool ticked);
    void setForce(bool force);
    void setName(const QString &name);
    void setPhone(const QString &phone);
    void submit();

private:
    QWidget *buildTimeSection(const state::Translator &t);
    QWidget *buildTablesCard(const state::Translator &t, bool edit);
    void seed(const std::optional<api::BookingView> &booking);
    void apply();
    void applyNow();
    void showValues();
    void applySlots(const platform::AsyncValue<api::AvailabilityResponse> &answer);
    void applyTables();
    [[nodiscard]] std::optional<api::SlotAvailability> matchingSlot() const;

    platform::ProviderContainer &m_container;
    QString m_branchId;
    QString m_date;
    std::optional<api::BookingView> m_entry;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    std::string m_zone;
    std::optional<api::BookingView> m_editing;
    BookingFormValues m_values;
    BookingFormValues m_seeded;
    bool m_confirm = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_tried = false;
    QList<api::SlotAvailability> m_slots;
    QList<api::FloorTable> m_offered;
    QString m_slotsShown;
    QString m_tablesShown;
    QStringList m_sectionsShown;
    bool m_applying = false;

    kit::DashDateField *m_dateField = nullptr;
    kit::DashTextField *m_party = nullptr;
    QWidget *m_slotsBusy = nullptr;
    QVBoxLayout *m_slotsBox = nullptr;
    kit::DashTextInput *m_customTime = nullptr;
    QLabel *m_chosen = nullptr;
    QWidget *m_fullWarning = nullptr;
    kit::DashTextField *m_name = nullptr;
    kit::DashTextField *m_phone = nullptr;
    kit::DashSelectField *m_section = nullptr;
    kit::DashTextField *m_duration = nullptr;
    kit::DashTextField *m_notes = nullptr;
    kit::DashSwitch *m_manual = nullptr;
    QLabel *m_autoHint = nullptr;
    QVBoxLayout *m_tablesBox = nullptr;
    kit::DashSwitch *m_force = nullptr;
    kit::DashSwitch *m_confirmSwitch = nullptr;
    QLabel *m_errorLine = nullptr;
    kit::DashButton *m_submit = nullptr;
};

kit::DashOverlayRoute *showBookingDialog(QWidget *context, platform::ProviderContainer &container,
                                         const std::optional<api::BookingView> &booking,
                                         const QString &branchId, const QString &date);
// Warms what the dialog reads first, so that it opens on cached answers.
void warmBookingDialog(platform::ProviderContainer &container,
                       const std::optional<api::BookingView> &booking, const QString &branchId,
                       const QString &date);

} // namespace velto::bookings
