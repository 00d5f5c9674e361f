// The day's bookings, filtered as in the list, out to a one-sheet workbook.
#pragma once

#include "selling/data/phone.h"

#include "api/client/bookings.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace velto::bookings {

[[nodiscard]] QList<state::ExcelColumn<api::BookingView>>
bookingExportColumns(const state::Translator &t, const selling::PhoneRule &phoneRule);

// Reads the day afresh through the export client; never throws: a failure ends as a toast.
[[nodiscard]] QCoro::Task<> exportBookingDay(QPointer<QWidget> page,
                                             platform::ProviderContainer *container,
                                             QString branchId, QString date, QString filter);

} // namespace velto::bookings
