// What every loyalty screen shares: the user's loyalty rights, the programme's mode, the
// programme settings read and how a refused loyalty request reads. The customers area (member
// sheet and dialogs), the settings area (the set-up page) and the reports read them from here.
#pragma once

#include "api/client/loyalty.h"
#include "state/authz/authz.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QString>

#include <exception>
#include <optional>

namespace velto::selling {

struct LoyaltyAccess
{
    bool canReadProgram = false;
    bool canEditProgram = false;
    bool canListMembers = false;
    bool canViewMember = false;
    bool canAdjust = false;
    bool canForget = false;
    bool canInspectWallet = false;
    bool canViewCustomers = false;

    [[nodiscard]] static LoyaltyAccess of(const state::Authz &authz);
    bool operator==(const LoyaltyAccess &) const = default;
};

extern const platform::Provider<LoyaltyAccess> loyaltyAccessProvider;

// "visits" when the programme counts visits, else "points".
[[nodiscard]] QString loyaltyModeOf(const api::LoyaltySettings &settings);

// The programme of a branch, or of the organisation for none (a branch without its own answers
// with the organisation's). Reloads when "/loyalty/settings" or a prefix of it goes stale.
extern const platform::Family<platform::FutureProvider<api::LoyaltySettings>,
                              std::optional<QString>>
    loyaltySettingsProvider;

enum class LoyaltyRefusal { NoteRequired, InactiveReward, Other };

// What a failed loyalty write means, read from the service's words (it sends no codes for these).
[[nodiscard]] LoyaltyRefusal loyaltyRefusalOf(const std::exception_ptr &failure);

// A write that may have reached the service: no answer came back.
[[nodiscard]] bool unanswered(const std::exception_ptr &failure);

} // namespace velto::selling
