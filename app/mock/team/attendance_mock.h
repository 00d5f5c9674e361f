// The demo service's attendance log: listing and summing records, manual records and
// corrections, with minutes and status derived from the scheduled shift, closed months and
// covered shifts refused.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace velto::state {
class TimePort;
} // namespace velto::state

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::team {

// The instant a zone's clock shows time ("HH:MM…") on date; an unknown zone is read as Cairo.
[[nodiscard]] std::optional<qint64> teamWallClock(state::TimePort &zones, const QString &zone,
                                                  const QString &date, const QString &time);
// A shift's scheduled end: a shift that ends at or before its start ends on the next calendar
// day at its end time, which is not always 24 hours after that time today when the clocks change.
[[nodiscard]] std::optional<qint64> teamShiftEnd(state::TimePort &zones, const QString &zone,
                                                 const QString &date, const QString &start,
                                                 const QString &end);

// zones answers the wall-clock questions of the scheduled times.
void registerAttendanceMocks(MockServer &server, MockDb &db,
                             std::shared_ptr<state::TimePort> zones);

} // namespace velto::mock::team
