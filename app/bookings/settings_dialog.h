// The booking rules of one branch: whether it takes bookings and asks for a one-time code, the
// weekly hours, the slot length, the default duration, the party limits, the lead time, the
// horizon, the hold, the automatic no-show, the reminder, the covers cap and the blackout dates.
// The user edits a working copy that the first answer seeds (and later answers, until the first
// edit); one save sends it back whole.
#pragma once

#include "api/client/bookings.h"

#include "pages/form_dialog.h"

#include "platform/async_value.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::pages {
class FormLines;
class FormView;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::bookings {

class BookingSettingsDialog : public pages::FormDialog
{
public:
    BookingSettingsDialog(platform::ProviderContainer &container, QString branchId,
                          kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~BookingSettingsDialog() override;

    // The settings as the form holds them; none until the first answer.
    [[nodiscard]] std::optional<api::BookingSettings> working() const;
    [[nodiscard]] bool dirty() const;
    void setHours(qint64 dow, const std::optional<api::HoursEntry> &entry);
    // The week's hours, a line a weekday from Sunday.
    [[nodiscard]] pages::FormLines *hours() const { return m_hours; }
    // The blackout dates, a line a day in date order.
    [[nodiscard]] pages::FormLines *blackouts() const { return m_blackouts; }

protected:
    void follow() override { apply(); }
    void changed(const QString &) override { refresh(); }
    // Nothing goes before the first answer seeded the copy.
    [[nodiscard]] bool prepare() override { return m_seededFrom.value() != nullptr; }

private:
    void apply();
    [[nodiscard]] api::BookingSettings workingFrom(const boost::json::object &body) const;
    void buildForm();
    void buildFigures();
    void refresh();

    QString m_branchId;
    // The answer the form was last filled from; the members no field holds go back as it has them.
    platform::AsyncValue<api::BookingSettings> m_seededFrom;
    // What the last save sent: a refused hour is named by its day.
    api::BookingSettings m_sent;
    QString m_stateShown;

    QWidget *m_status = nullptr; // loading, or the first answer's failure
    QVBoxLayout *m_statusBox = nullptr;
    QWidget *m_form = nullptr;
    pages::FormView *m_fields = nullptr;
    pages::FormLines *m_hours = nullptr;
    pages::FormLines *m_blackouts = nullptr;
};

kit::DashOverlayRoute *showBookingSettingsDialog(QWidget *context,
                                                 platform::ProviderContainer &container,
                                                 const QString &branchId);

} // namespace velto::bookings
