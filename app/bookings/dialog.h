// The booking dialog: a new booking for the branch's day, or an edit of one. The user picks a
// date, a party and a start (an offered slot or a typed time), the guest, a section, a duration
// and notes, how tables are found, whether to force the booking and, when new, whether the guest
// hears of it, its declared form (bookingForm) on the page layer's form dialog. An edit the user
// has not touched follows the booking's live changes.
#pragma once

#include "bookings/data/form.h"

#include "api/client/bookings.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormChoices;
class FormView;
} // namespace velto::pages

namespace velto::state {
class DashFormat;
class FormDraft;
class Translator;
} // namespace velto::state

namespace velto::bookings {

class BookingDialog : public pages::FormDialog
{
public:
    BookingDialog(platform::ProviderContainer &container, QString branchId, QString date,
                  std::optional<api::BookingView> booking, kit::DashOverlayRoute *route,
                  QWidget *parent = nullptr);
    ~BookingDialog() override;

    [[nodiscard]] BookingFormValues values() const;
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] bool confirmGuest() const;
    // The form's edits, as its fields make them.
    void setDay(const QString &day);
    void setParty(const QString &party);
    void pick(const api::ApiDateTime &startsAt);
    void useCustomTime(const QString &text);
    void setName(const QString &name);
    void setPhone(const QString &phone);
    void submit() { save(); }

protected:
    void follow() override { apply(); }
    void changed(const QString &key) override { edited(key); }
    [[nodiscard]] bool editsToLose() const override;
    // The start and the party, which the dialog's line tells, once the guest's fields read.
    [[nodiscard]] bool prepare() override;
    void failureTold(const QString &text) override;

private:
    void buildFields(const state::Translator &t, const state::DashFormat &format, bool edit);
    QWidget *buildTimeSection(const state::Translator &t);
    QWidget *buildTablesCard(const state::Translator &t, bool edit);
    QWidget *switchIn(const state::FormKey<bool> &key, const QString &name);
    void edited(const QString &key);
    void apply();
    void applyNow();
    void applySlots(const platform::AsyncValue<api::AvailabilityResponse> &answer);
    void applyTables();
    [[nodiscard]] std::optional<api::SlotAvailability> matchingSlot() const;

    QString m_branchId;
    QString m_date;
    std::optional<api::BookingView> m_entry;
    std::string m_zone;
    std::optional<QString> m_error;
    QList<api::SlotAvailability> m_slots;
    QList<api::FloorTable> m_offered;
    QString m_slotsShown;
    QStringList m_sectionsShown;
    bool m_applying = false;

    QWidget *m_slotsBusy = nullptr;
    QVBoxLayout *m_slotsBox = nullptr;
    kit::DashTextInput *m_customTime = nullptr;
    QHBoxLayout *m_customRow = nullptr;
    QLabel *m_chosen = nullptr;
    QWidget *m_fullWarning = nullptr;
    QLabel *m_startError = nullptr;
    pages::FormChoices *m_tables = nullptr;
    QLabel *m_errorLine = nullptr;
};

kit::DashOverlayRoute *showBookingDialog(QWidget *context, platform::ProviderContainer &container,
                                         const std::optional<api::BookingView> &booking,
                                         const QString &branchId, const QString &date);
// Warms what the dialog reads first, so that it opens on cached answers.
void warmBookingDialog(platform::ProviderContainer &container,
                       const std::optional<api::BookingView> &booking, const QString &branchId,
                       const QString &date);

} // namespace velto::bookings
