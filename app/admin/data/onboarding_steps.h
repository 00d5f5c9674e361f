// The onboarding wizard's vocabulary and arithmetic: the ten set-up steps in the wizard's order
// with their stages, the service's status read per step, the readiness figure, the step a page
// opens on, the organisation read the wizard shares and the identity form. The service alone says
// what is done: nothing here marks a step.
#pragma once

#include "api/client/orgs.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>

#include <boost/json/object.hpp>

#include <array>
#include <map>
#include <optional>

namespace velto::admin {

namespace onboardingKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> currency_code{"currency_code"};
inline constexpr state::FormKey<QString> logo{"logo"};
} // namespace onboardingKeys

enum class OnbStage { cafe, branch, pay, menu, team, live };

// In the wizard's order: the navigator's, Back and Continue's, and the first-incomplete search's.
enum class OnbStep {
    orgProfile,
    branch,
    paymentMethods,
    ingredients,
    categories,
    menuItems,
    addons,
    recipes,
    team,
    goLive
};

inline constexpr int kOnbStepCount = 10;
inline constexpr std::array<OnbStage, 6> kOnbStages{OnbStage::cafe, OnbStage::branch,
                                                    OnbStage::pay,  OnbStage::menu,
                                                    OnbStage::team, OnbStage::live};

struct OnbStepInfo
{
    const char *key; // the service's step key (every step but going live) and the text keys' part
    OnbStage stage;
    const char *icon;
};

[[nodiscard]] const OnbStepInfo &onbStepInfo(OnbStep step);
[[nodiscard]] QString onbStepKey(OnbStep step);
[[nodiscard]] QString onbTitleKey(OnbStep step);
[[nodiscard]] QString onbDescKey(OnbStep step);
[[nodiscard]] QString onbStageKey(OnbStage stage);
[[nodiscard]] int onbPosition(OnbStep step);
// The step at the position, clamped to the ten.
[[nodiscard]] OnbStep onbStepAt(int position);

// Every step the service reports, keys that are no wizard step included ("first_order"); the
// later of two entries of one key wins. A step it leaves out is absent.
using OnbStepMap = std::map<QString, api::OnboardingStep>;
[[nodiscard]] OnbStepMap stepsByKey(const api::OnboardingStatus *status);

// Required steps done out of required steps, in percent rounded half away from zero; 0 without a
// status or a required step.
[[nodiscard]] int readyPercent(const api::OnboardingStatus *status);

// The first step before going live that is absent or not done, optional ones included; going
// live once all of them are done.
[[nodiscard]] OnbStep firstIncomplete(const OnbStepMap &steps);

// The entry's count, 0 without one.
[[nodiscard]] qint64 onbCount(const OnbStepMap &steps, const QString &key);
[[nodiscard]] bool onbDone(const OnbStepMap &steps, const QString &key);

// The realtime prefix the status read watches: "/orgs/" + id + "/onboarding", the id as it is.
[[nodiscard]] QString onbStatusPath(const QString &orgId);

// The cheer under the readiness: go, start, half, most, done.
[[nodiscard]] QString onbCheerKey(int readiness);

// The recipe coverage as drawn: not a number is 0, else clamped to 0..1; and its percent.
[[nodiscard]] double onbCoverage(double coverage);
[[nodiscard]] int onbCoveragePercent(double coverage);

// GET "/orgs/{id}", keyed by organisation; the organisation refresher reads it again.
extern const platform::Family<platform::FutureProvider<api::Org>, QString> onbOrgProvider;

// The identity form: the logo, uploaded apart from the save, the name and the currency, one of
// the six the wizard offers.
inline constexpr std::array<const char *, 6> kOnbCurrencies{"EGP", "USD", "SAR",
                                                            "AED", "GBP", "EUR"};
[[nodiscard]] const state::FormSpec &onbIdentityForm();
// The record the form starts from: the organisation's name, currency ("EGP" without one) and logo.
[[nodiscard]] boost::json::object onbIdentityRecord(const api::Org *org);
// The PATCH: "currency_code" always, "name" trimmed unless blank, nothing else.
[[nodiscard]] api::UpdateOrgRequest onbIdentityUpdate(const QString &name, const QString &currency);

// One confetti piece at an elapsed time of its 3240 ms: its start edge as a fraction of the
// width from the start side, its top in px, its turn in degrees, its opacity and its colour's
// place in the four-colour palette.
struct OnbConfettiPiece
{
    double startFraction = 0;
    double top = 0;
    double rotation = 0;
    double opacity = 1;
    int colour = 0;
    double progress = 0;
};
inline constexpr int kOnbConfettiPieces = 28;
inline constexpr int kOnbConfettiMs = 140 * 6 + 2400;
[[nodiscard]] OnbConfettiPiece onbConfettiPiece(int index, double elapsedMs, double height);

} // namespace velto::admin
