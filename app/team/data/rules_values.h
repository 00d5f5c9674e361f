// The attendance rules as the rules page edits them: the late ladder, the pay basis, the
// excused-time policy and the module rules; read from the settings the service answers,
// checked with the text key of each problem, and written as the organisation's body or a
// branch's body of changed keys. Values the form does not know (a tier kind, a mode) are kept
// as their wire text and written back unchanged.
#pragma once

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace velto::state {
class SulvanePort;
}

namespace velto::team {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class TierKind { Minutes, Piastres, DayFraction, Unknown };

struct RuleTier
{
    double from = kNaN;
    std::optional<double> to;
    TierKind kind = TierKind::Minutes;
    QString unknownKind; // the wire text of an Unknown kind
    double value = kNaN;

    [[nodiscard]] QString kindWire() const;
    [[nodiscard]] boost::json::object toWire(bool nullOpenEnd = false) const;
    [[nodiscard]] static RuleTier fromJson(const boost::json::object &tier);
    bool operator==(const RuleTier &) const;
};

[[nodiscard]] TierKind tierKindFromWire(const QString &text);
[[nodiscard]] QString tierKindWire(TierKind kind);

// The module rules. Modes hold their wire text; an unknown one is sent back as it came.
struct SulvaneRules
{
    QString overtimeMode = QStringLiteral("off");
    std::optional<double> otDay = 1.35;
    std::optional<double> otNight = 1.7;
    std::optional<double> holidayMult = 2.0;
    std::optional<double> advanceCap = 50;
    std::optional<double> periodStartDay = 1;
    QString halfDay = QStringLiteral("half_shift");
    QString nightStart = QStringLiteral("22:00");
    QString nightEnd = QStringLiteral("06:00");
    QString genderMode = QStringLiteral("off");
    std::optional<double> limitDay = 8;
    std::optional<double> limitWeek = 48;
    std::optional<double> limitPresence = 10;
    std::optional<double> limitRest = 12;
    std::optional<double> limitOtDay = 2;
    std::optional<double> ordersPerStaff = 12;
    QString coverPayMode = QStringLiteral("minute_rate");

    [[nodiscard]] static SulvaneRules from(const boost::json::object &settings);
    bool operator==(const SulvaneRules &) const;
};

struct RulesValues
{
    std::vector<RuleTier> tiers;
    std::optional<double> absenceDays = 1.0;
    std::optional<double> workingDays = 30;
    std::optional<double> autoBuffer = 120;
    bool excusedPaid = true;
    SulvaneRules sulvane;

    // The ladder is the settings' suggested one when `suggest` is set, the rules were never
    // saved and none is stored.
    [[nodiscard]] static RulesValues from(const boost::json::object &settings,
                                          bool suggest = false);
    bool operator==(const RulesValues &) const = default;
};

// The fields problems are shown under, in the order they are shown and reported.
enum class RulesField { Tiers, WorkingDays, AbsenceDays, AutoBuffer, Sulvane };

struct RulesProblem
{
    QString key;
    std::optional<double> n;
    // The ladder's rung at fault, by its place in the list as typed; none for another field's.
    std::optional<std::size_t> rung = std::nullopt;
    bool operator==(const RulesProblem &) const = default;
};

// The sample employee of the preview.
struct PayExample
{
    std::int64_t salary = 1200000;
    double workingDays = 30;
    std::int64_t shiftMinutes = 480;
};

[[nodiscard]] std::vector<RuleTier> storedTiers(const boost::json::object &settings);
[[nodiscard]] bool rulesEverSaved(const boost::json::object &settings);

[[nodiscard]] std::map<RulesField, RulesProblem> rulesProblems(const RulesValues &values);
[[nodiscard]] std::optional<RulesProblem> tierProblem(const std::vector<RuleTier> &tiers);

// How a body is written. The rules page checks the module rules and leaves an open upper end
// out; the set-up's rules step writes without checks and sends "to_minutes": null.
struct BodyOptions
{
    bool withGender = false;
    bool checked = true;
    bool nullOpenEnd = false;
};

struct RulesBody
{
    std::optional<QString> error; // the module rules' problem key; `body` is empty then
    boost::json::object body;
};

[[nodiscard]] RulesBody rulesRequest(const SulvaneRules &rules, const BodyOptions &options);
[[nodiscard]] RulesBody fullBody(const RulesValues &values, const BodyOptions &options);
// The keys a branch changes or pins, then "branch_id" and "inherit"; none when there is nothing
// to send. `stored` is written unchecked: stored rules the form would refuse still compare.
[[nodiscard]] std::optional<boost::json::object>
branchBody(const QString &branchId, const RulesValues &values, const RulesValues &stored,
           const QStringList &inherit, const QStringList &pinned);

// Keys only the organisation sends.
[[nodiscard]] bool organisationOnlyKey(const QString &key);
// Deep equality of wire values, numbers by value (30 equals 30.0).
[[nodiscard]] bool sameWire(const boost::json::value &a, const boost::json::value &b);
[[nodiscard]] boost::json::value wireNum(double x);
// "" for none, else the number with integral values written without a fraction.
[[nodiscard]] QString jsNum(std::optional<double> x);

// The tier that `minutes` late falls in, as its position in `tiers`: bounds rounded inward,
// a negative lower bound counted 0, tiers with a bound that is not a number or past 32 bits
// skipped, the minutes rounded down and kept within 0 to the largest 64-bit integer.
[[nodiscard]] std::optional<std::size_t>
selectTier(state::SulvanePort &pay, const std::vector<RuleTier> &tiers, double minutes);
// What one late arrival in a rung of that kind docks the sample employee; not a number when
// the rule gives none.
[[nodiscard]] double rungPiastres(state::SulvanePort &pay, const QString &kind,
                                  const PayExample &sample, double value);
[[nodiscard]] double tierPiastres(state::SulvanePort &pay, const RuleTier &tier,
                                  const PayExample &sample);
// What one absence of `days` days docks the sample employee; not a number without a result.
[[nodiscard]] double dayPiastres(state::SulvanePort &pay, const PayExample &sample, double days);

// The rung proposed by the add button: after the last rung's upper end, 15 minutes wide.
[[nodiscard]] RuleTier nextTier(const std::vector<RuleTier> &tiers);

} // namespace velto::team
