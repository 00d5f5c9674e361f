// When a branch takes bookings and which tables a booking gets: the branch's booking settings
// with their defaults, the slot starts of a day, the time claims that active bookings hold on
// tables, the clash test and the choice of the best table or pair of tables for a party.
#pragma once

#include "api/client/bookings.h"
#include "mock/db.h"
#include "mock/request.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace velto::mock::selling {

// An active floor table as the rules see it.
struct BookTable
{
    QString id;
    QString label;
    qint64 seats = 0;
    std::optional<QString> section;
};

// A table held by an active booking from starts (included) to ends (excluded), in ms.
struct BookClaim
{
    QString table;
    qint64 starts = 0;
    qint64 ends = 0;
    [[nodiscard]] bool overlaps(qint64 from, qint64 to) const { return starts < to && ends > from; }
};

// (hour, minute) of "H:MM" or "HH:MM", white space around allowed; nullopt otherwise.
[[nodiscard]] std::optional<std::pair<int, int>> bookingHhmm(const std::optional<QString> &text);
// The start instants (ms) of a "YYYY-MM-DD" day's bookable slots, in time order.
[[nodiscard]] std::vector<qint64> mockSlotStarts(const api::BookingSettings &settings,
                                                 const QString &day);
// One table's id, or the ids of a pair of one section; nullopt when nothing seats the party.
[[nodiscard]] std::optional<QStringList> mockBestFit(const std::vector<BookTable> &tables,
                                                     qint64 partySize,
                                                     const std::optional<QString> &sectionId);
[[nodiscard]] api::BookingSettings mockDefaultBookingSettings(const QString &branchId);

// The rules over one mock database.
class BookingRules
{
public:
    explicit BookingRules(MockDb &db)
        : m_db(&db)
    {}

    [[nodiscard]] api::BookingSettings settings(const QString &branchId) const;
    [[nodiscard]] std::vector<BookTable> activeTables(const QString &branchId) const;
    // The seats of the listed tables (a repeat counts twice); 400 when one is not an active table
    // of the branch.
    [[nodiscard]] qint64 validateTables(const MockRequest &request, const QString &branchId,
                                        const QStringList &tableIds) const;
    [[nodiscard]] std::vector<BookClaim> claims(const QString &branchId,
                                                const std::optional<QString> &excludeId) const;
    // 409 when one of the tables is claimed during [starts, ends).
    void clash(const MockRequest &request, const QString &branchId, const QStringList &tableIds,
               qint64 starts, qint64 ends, const std::optional<QString> &excludeId) const;
    [[nodiscard]] std::optional<QStringList>
    pick(const QString &branchId, const api::BookingSettings &settings, qint64 nowMs, qint64 starts,
         qint64 ends, qint64 partySize, const std::optional<QString> &sectionId,
         const std::optional<QString> &excludeId) const;

private:
    MockDb *m_db;
};

// The "YYYY-MM-DD" text's date, a day past the month's end rolled over; 400 "Query deserialize
// error: input contains invalid characters" when the text is not of that form.
[[nodiscard]] CivilDate bookingYmd(const MockRequest &request, const QString &text);
// The ms of an API instant.
[[nodiscard]] qint64 msOf(const api::ApiDateTime &time);

} // namespace velto::mock::selling
