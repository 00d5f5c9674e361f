// The limits of one grant: which kinds a capability takes, the stored integers read back as typed
// units and typed entries read into stored integers. Money and percent kinds both keep hundredths
// (piastres, basis points) and read through the one typed-amount reader; minutes are whole.
#pragma once

#include "api/client/authz.h"
#include "state/authz/capability_catalogue.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velto::admin {

// The largest stored value a limit holds (the service keeps 32-bit integers).
inline constexpr qint64 kMaxStoredLimit = 2147483647;

// The stored value of a numeric kind, or none.
[[nodiscard]] std::optional<qint64> limitValue(const api::LimitsView &limits, const QString &kind);
[[nodiscard]] bool hasLimits(const std::optional<api::LimitsView> &limits);
[[nodiscard]] bool sameLimits(const std::optional<api::LimitsView> &a,
                              const std::optional<api::LimitsView> &b);
// Stored units per typed unit: 100 for money and percent, 1 for minutes.
[[nodiscard]] int limitUnits(const QString &kind);
// The numeric kinds a capability takes, in catalogue order, and whether it takes "own".
[[nodiscard]] QStringList numericLimitKinds(const state::CapabilityMeta &meta);
[[nodiscard]] bool takesOwnOnly(const state::CapabilityMeta &meta);
// What the field starts with: the stored value in typed units ("12.5", "500"), empty for none.
[[nodiscard]] QString limitEntryText(const api::LimitsView &limits, const QString &kind);

struct LimitEntry
{
    std::optional<qint64> stored; // none: no limit
    // Text that is not a number, or a number past what a limit keeps.
    bool invalid = false;
};

// An empty entry is no limit; one that does not read, is negative or stores past
// kMaxStoredLimit is invalid rather than no limit, so a mistyped limit never saves as none at
// all. Amounts and percentages are read by the amount grammar of state/format, as every typed
// figure is, not by a floating-point product.
[[nodiscard]] LimitEntry limitFromDraft(const QString &kind, const QString &text);

// The limits an editor saves, or none while an entry is invalid. Kinds the capability does not
// take are left out; "own" is written whenever the capability takes it.
[[nodiscard]] std::optional<api::LimitsView>
limitsFromEntries(const state::CapabilityMeta &meta, const std::map<QString, QString> &entries,
                  bool ownOnly);

// The text key of the sentence on what happens above the limit.
[[nodiscard]] QString overLimitHintKey(const state::CapabilityMeta &meta);
// The caption key of a numeric kind; an unknown kind is its own word.
[[nodiscard]] QString limitCaptionKey(const QString &kind);

} // namespace velto::admin
