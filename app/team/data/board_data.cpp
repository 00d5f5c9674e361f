/*
 * Loads a branch's presence and its attendance flags through two provider families keyed by
 * BoardKey, and answers the board's questions about those rows with plain functions. The punch
 * rules take the current time as an argument, so their answer can change without a new read. Flag
 * icons and text keys come from one table, with a fallback for a kind it lacks.
 */
#include "team/data/board_data.h"

#include "state/format/menu_text.h"
#include "state/i18n/strings.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/staff.h"

namespace velto::team {

namespace {

QCoro::Task<api::TeamPresence> loadPresence(platform::Ref ref, BoardKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/team/presence"));
    co_return co_await api->staff().teamPresence(key.branchId);
}

QCoro::Task<QList<api::AttendanceFlag>> loadBoardFlags(platform::Ref ref, BoardKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff/flags"));
    co_return co_await api->staff().listAttendanceFlags(key.branchId);
}

struct FlagKindLook
{
    const char *kind;
    const char *icon;
};

// The kind is also the ending of two translation keys: "cover" gives "board.flag_cover" and
// "board.flagHint_cover". A new row therefore needs both texts.
constexpr FlagKindLook kFlagKinds[] = {
    {"left_mid_shift", "map-pin-off"}, {"suspicious", "shield-alert"},
    {"tracking_off", "timer-off"},     {"time_unverified", "clock-3"},
    {"new_phone", "smartphone"},       {"cover", "user-round-check"},
    {"phone_died", "battery-low"},
};

// The result points into the static table, so it stays valid; null means an unknown kind and has
// to be tested for.
const FlagKindLook *knownFlagKind(const QString &kind)
{
    for (const FlagKindLook &known : kFlagKinds) {
        if (kind == QLatin1String(known.kind))
            return &known;
    }
    return nullptr;
}

} // namespace

const platform::Family<platform::FutureProvider<api::TeamPresence>, BoardKey> teamPresenceProvider{
    "teamPresenceProvider", loadPresence, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::AttendanceFlag>>, BoardKey>
    teamFlagsProvider{"teamFlagsProvider", loadBoardFlags, platform::kAutoDispose};

bool anyoneRostered(const QList<api::PresenceRow> &rows)
{
    for (const api::PresenceRow &row : rows) {
        if (row.state != u"off" || row.scheduledMinutes >= 1 || row.checkInAt)
            return true;
    }
    return false;
}

bool punchWindowOpen(const api::PresenceRow &row, api::ApiDateTime now)
{
    // The opening instant is tested before it is dereferenced, and the bound is inclusive: a
    // window opening at 08:45 is open at 08:45 exactly.
    return row.state == u"off" && row.scheduledMinutes > 0 && !row.checkInAt && row.punchOpensAt
           && *row.punchOpensAt <= now;
}

bool punchOffered(const api::PresenceRow &row, api::ApiDateTime now)
{
    if (row.state == u"in" || row.state == u"late" || row.state == u"absent")
        return true;
    return punchWindowOpen(row, now);
}

FlagLook flagMeta(const QString &kind)
{
    const FlagKindLook *known = knownFlagKind(kind);
    // Name and icon fall back together, so an unknown kind gets a matching pair.
    const QString name = QString::fromLatin1(known ? known->kind : "suspicious");
    return FlagLook{QString::fromLatin1(known ? known->icon : "shield-alert"),
                    QStringLiteral("board.flag_") + name};
}

QString flagHintKey(const QString &kind)
{
    return knownFlagKind(kind) ? QStringLiteral("board.flagHint_") + kind
                               : QStringLiteral("board.flagHint_cover");
}

bool deductionWaits(const QString &action, std::optional<state::Piastres> amountPiastres,
                    const api::AttendanceFlag &answer, bool mayDeduct,
                    std::optional<state::Piastres> maxAmount)
{
    // The service's answer outranks the local guess: any status other than "pending" means nothing
    // waits, even for an amount above the limit.
    if (answer.deductionStatus)
        return *answer.deductionStatus == u"pending";
    if (action != u"deduct" || !amountPiastres)
        return false;
    if (!mayDeduct)
        return true;
    // The limit itself is allowed: with a maximum of 5000 piastres, 5000 does not wait and 5001
    // does. Without a maximum no amount waits.
    return maxAmount && *amountPiastres > *maxAmount;
}

QString flagPounds(state::Piastres piastres)
{
    return state::egpText(piastres.value());
}

} // namespace velto::team

std::size_t
std::hash<velto::team::BoardKey>::operator()(const velto::team::BoardKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId);
}
