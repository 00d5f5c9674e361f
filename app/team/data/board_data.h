// The live team board's reads and rules: today's presence and the open attendance flags of a
// branch (or of everyone), when a punch is offered for a person, what a flag kind looks like, and
// whether a deduction made from a flag now waits for a manager.
#pragma once

#include "api/client/staff_attendance.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/format/piastres.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::team {

// The board's scope: a branch, or none for the whole organisation.
struct BoardKey
{
    std::optional<QString> branchId;
    bool operator==(const BoardKey &) const = default;
};

// GET /staff/team/presence and GET /staff/flags, each run again when its path is marked stale.
extern const platform::Family<platform::FutureProvider<api::TeamPresence>, BoardKey>
    teamPresenceProvider;
extern const platform::Family<platform::FutureProvider<QList<api::AttendanceFlag>>, BoardKey>
    teamFlagsProvider;

// Someone is on today's roster: a row counts unless it is "off" with no scheduled time and no
// check-in.
[[nodiscard]] bool anyoneRostered(const QList<api::PresenceRow> &rows);
// A person whose shift has not started yet may be punched in from the instant the service opens
// check-in for it.
[[nodiscard]] bool punchWindowOpen(const api::PresenceRow &row, api::ApiDateTime now);
// In, late and absent people always; "off" only inside the window; never on leave or done.
[[nodiscard]] bool punchOffered(const api::PresenceRow &row, api::ApiDateTime now);

struct FlagLook
{
    QString icon;
    QString labelKey;
};

// A kind the app does not know looks like a suspicious one.
[[nodiscard]] FlagLook flagMeta(const QString &kind);
// A kind the app does not know gets the neutral hint.
[[nodiscard]] QString flagHintKey(const QString &kind);

// Whether a resolution leaves a pay line waiting for approval: the answer's deduction status when
// it has one, else a deduction asked for by someone who may not deduct, or one above the user's
// limit.
[[nodiscard]] bool deductionWaits(const QString &action,
                                  std::optional<state::Piastres> amountPiastres,
                                  const api::AttendanceFlag &answer, bool mayDeduct,
                                  std::optional<state::Piastres> maxAmount);

// The suggested deduction as typed pounds: "50" for 5000, "12.5" for 1250, "0.05" for 5.
[[nodiscard]] QString flagPounds(state::Piastres piastres);

} // namespace velto::team

template<> struct std::hash<velto::team::BoardKey>
{
    std::size_t operator()(const velto::team::BoardKey &key) const noexcept;
};
