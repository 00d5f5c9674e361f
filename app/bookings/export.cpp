/*
 * Turns one branch's bookings for one day into a one-sheet Excel workbook. exportBookingDay()
 * fetches the day, narrows it to the given filter, takes its columns from bookingExportColumns()
 * and hands the finished config to the shared workbook export. It is a coroutine, so the page may
 * be gone when it resumes.
 */
#include "bookings/export.h"

#include "bookings/data/bookings_queries.h"
#include "selling/phone_rule.h"

#include "pages/list_export.h"
#include "state/errors/request_error.h"

#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"

namespace velto::bookings {

// Each column is a heading, a getter for a row's value, a cell type and a width. The getters
// capture the translator and the phone rule by value, because the columns are returned and may
// outlive the references given here.
QList<state::ExcelColumn<api::BookingView>>
bookingExportColumns(const state::Translator &t, const selling::PhoneRule &phoneRule)
{
    using T = state::ExcelColumnType;
    using state::ExportValue;
    using Row = api::BookingView;
    return {
        {t(QStringLiteral("bookings.time")),
         [](const Row &b) { return ExportValue(state::Instant(b.startsAt)); }, T::DateTime, 22},
        {t(QStringLiteral("bookings.endsAt")),
         [](const Row &b) { return ExportValue(state::Instant(b.endsAt)); }, T::DateTime, 22},
        {t(QStringLiteral("bookings.guest")), [](const Row &b) { return ExportValue(b.guestName); },
         T::Text, 24},
        {t(QStringLiteral("bookings.phone")),
         [phoneRule](const Row &b) {
             return ExportValue(selling::formatPhoneDisplay(phoneRule, b.guestPhone));
         },
         T::Text, 18},
        {t(QStringLiteral("bookings.party")),
         [](const Row &b) { return ExportValue(std::int64_t(b.partySize)); }, T::Integer, 10},
        {t(QStringLiteral("bookings.tables")),
         [t](const Row &b) { return ExportValue(bookingTablesText(t, b)); }, T::Text, 20},
        // The raw status keeps its underscore when there is no text for it.
        {t(QStringLiteral("common.status")),
         [t](const Row &b) {
             // The status is the last part of the text key: "seated" looks up
             // "bookings.status.seated".
             const QString key = QStringLiteral("bookings.status.") + b.status;
             return ExportValue(state::textOr(t, key, b.status));
         },
         T::Text, 16},
        {t(QStringLiteral("bookings.source")),
         [t](const Row &b) {
             // Only "public" counts as online; every other source, an unknown one included, is
             // written as by phone.
             return ExportValue(t(b.source == QLatin1String("public")
                                      ? QStringLiteral("bookings.online")
                                      : QStringLiteral("bookings.byPhone")));
         },
         T::Text, 14},
        {t(QStringLiteral("bookings.notes")),
         [](const Row &b) { return ExportValue(b.notes.value_or(QString())); }, T::Text, 36},
    };
}

// The page pointer and the strings are taken by value, so they live in the coroutine's own frame
// across its waits. The container is a bare pointer and must outlast the export.
QCoro::Task<> exportBookingDay(QPointer<QWidget> page, platform::ProviderContainer *container,
                               QString branchId, QString date, QString filter)
{
    // Read before the try block, since the catch needs it to word the error.
    const state::Translator t = container->read(state::tProvider);
    try {
        const auto api = state::apiWithHeaders(container->read(state::transportProvider));
        // The page can be destroyed during this wait, which empties the QPointer; the test that
        // follows then ends the export without a toast.
        const QList<api::BookingView> day = co_await api->bookings().listBookings(branchId, date);
        if (!page)
            co_return;
        state::ExcelSheetData<api::BookingView> sheet{t(QStringLiteral("bookings.title")),
                                                      t(QStringLiteral("bookings.title"))};
        sheet.subtitle = bookingFilterLabel(t, filter);
        sheet.columns = bookingExportColumns(t, selling::phoneRuleOf(*container));
        sheet.rows = filterBookings(day, filter);
        state::ExcelConfig config;
        // Named, as every export is, by its branch and day (the cover), where a stem of
        // "Velto-Bookings-" and the day alone was asked.
        config.filePrefix = QStringLiteral("Velto-Bookings");
        config.cover = state::branchCover(*container, branchId, state::ExportDays{date, date});
        config.sheets = {state::ExcelSheet(std::move(sheet))};
        co_await pages::exportWorkbook(page, container, std::move(config));
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
    }
}

} // namespace velto::bookings
