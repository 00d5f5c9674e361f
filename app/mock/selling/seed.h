// The selling area's starting data: one fixed floor layout of sections and tables for the four
// branches of the main demo organisation, and the live state at the seed instant on top of it
// (seated and dirty tables, six open tickets, four transfer requests, the bookings of the week
// around today and one booking-settings row per branch). Ids are mockUuid of readable keys and
// the few drawn values come from streams seeded by fixed texts, so every run sees the same rows.
#pragma once

#include "mock/db.h"
#include "mock/selling/rules.h"

#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock::selling {

namespace SellIds {
[[nodiscard]] QString section(QStringView branchKey, QStringView sectionKey);
[[nodiscard]] QString table(QStringView branchKey, QStringView label);
[[nodiscard]] QString ticket(QStringView branchKey, QStringView label);
[[nodiscard]] QString transfer(QStringView branchKey, int n);
[[nodiscard]] QString booking(QStringView branchKey, QStringView date, int n);
[[nodiscard]] QString seatedBooking();
[[nodiscard]] QString ticketLine(QStringView ticketId, int round, int position);
} // namespace SellIds

struct SellTable
{
    const char *label;
    int seats;
    const char *shape;
    bool active = true;
    double rotation = 0;
};

struct SellSection
{
    const char *key; // nullptr: the tables that stand in no section
    const char *name;
    std::vector<SellTable> tables;
};

struct SellLayoutEntry
{
    QString branchKey;
    const SellSection *section = nullptr;
    int sectionIndex = 0; // within the branch, keyed or not
    const SellTable *table = nullptr;
    int tableIndex = 0; // within the section
};

namespace SellSeed {
// Branch keys with a floor, in layout order.
[[nodiscard]] const std::vector<QString> &layoutBranches();
[[nodiscard]] const std::vector<SellSection> &sectionsOf(const QString &branchKey);
// One entry per table, branches, sections and tables in layout order.
[[nodiscard]] const std::vector<SellLayoutEntry> &layout();
// The Cairo date of the seed instant, "YYYY-MM-DD".
[[nodiscard]] QString today();
[[nodiscard]] QString dayOffset(const QString &date, int days);
// The instant of a Cairo wall time on a "YYYY-MM-DD" date.
[[nodiscard]] qint64 at(const QString &date, int hour, int minute);
[[nodiscard]] bool isActive(const QString &status);
// The branch's staff pair (first teller, counter teller) as seed person keys.
[[nodiscard]] std::pair<const char *, const char *> staffPair(const QString &branchKey);
[[nodiscard]] const char *branchManager(const QString &branchKey);
// The zamalek staff member who opens tickets and asks for transfers there.
inline constexpr const char *kZamalekFloorStaff = "yasmin";

[[nodiscard]] const std::vector<boost::json::object> &sections();
[[nodiscard]] const std::vector<boost::json::object> &tables();
// Guest phones as drawn; loadBookingsInto stores them canonical.
[[nodiscard]] const std::vector<boost::json::object> &bookings();
[[nodiscard]] const std::vector<boost::json::object> &bookingSettings();
[[nodiscard]] const std::vector<boost::json::object> &openTickets();
[[nodiscard]] const std::vector<boost::json::object> &transfers();

// Writes the floor's tables (sections, tables, open tickets, transfers) into db.
void loadFloorInto(MockDb &db);
// Writes the bookings and the booking settings into db.
void loadBookingsInto(MockDb &db, const SellingRules &rules);
} // namespace SellSeed

// The floor's seed unless db already has a "floor_tables" table (even an empty one).
void loadFloorSeed(MockDb &db);
// The bookings seed unless db already has a "bookings" table (even an empty one).
void loadBookingsSeed(MockDb &db, const SellingRules &rules);
// Both, for the orders and customers seeds asked on their own.
void loadSellSeed(MockDb &db, const SellingRules &rules);
// The first "booking_settings" row of the branch, the stored row itself; nullptr when none.
[[nodiscard]] MockRow bookingSettingsRow(MockDb &db, const QString &branchId);

} // namespace velto::mock::selling
