/*
 * Turns the service's onboarding status into the figures, text keys and step choices the wizard
 * draws, and holds the identity form's spec, starting record and update. stepsByKey makes a map of
 * the status, and the count, done and first-incomplete lookups read that map, while readyPercent
 * walks the status itself. A step's enum value is also its position and its row in the step table,
 * so the enum and the table must keep one order.
 */
#include "admin/data/onboarding_steps.h"

#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace velto::admin {

namespace {

// Rows stand in OnbStep's order because onbStepInfo indexes by the enum value: paymentMethods is 2
// and must find "payment_methods" in the third row. A row too few would still compile and leave a
// null key at the end.
constexpr std::array<OnbStepInfo, kOnbStepCount> kOnbStepTable{{
    {"org_profile", OnbStage::cafe, "store"},
    {"branch", OnbStage::branch, "building-2"},
    {"payment_methods", OnbStage::pay, "credit-card"},
    {"ingredients", OnbStage::menu, "sprout"},
    {"categories", OnbStage::menu, "tags"},
    {"menu_items", OnbStage::menu, "coffee"},
    {"addons", OnbStage::menu, "plus-circle"},
    {"recipes", OnbStage::menu, "scroll-text"},
    {"team", OnbStage::team, "users"},
    {"go_live", OnbStage::live, "rocket"},
}};

QCoro::Task<api::Org> loadOnbOrg(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orgs/") + orgId);
    return api->orgs().getOrg(orgId);
}

} // namespace

const OnbStepInfo &onbStepInfo(OnbStep step)
{
    return kOnbStepTable[std::size_t(onbPosition(step))];
}

QString onbStepKey(OnbStep step)
{
    return QString::fromLatin1(onbStepInfo(step).key);
}

QString onbTitleKey(OnbStep step)
{
    return QStringLiteral("onboarding.steps.") + onbStepKey(step) + QStringLiteral(".title");
}

QString onbDescKey(OnbStep step)
{
    return QStringLiteral("onboarding.steps.") + onbStepKey(step) + QStringLiteral(".desc");
}

QString onbStageKey(OnbStage stage)
{
    // Indexed by the stage's enum value without a bounds check, so a new OnbStage needs its name
    // here at the same place.
    static const char *const names[] = {"cafe", "branch", "pay", "menu", "team", "live"};
    return QStringLiteral("onboarding.stages.") + QString::fromLatin1(names[int(stage)]);
}

int onbPosition(OnbStep step)
{
    return int(step);
}

OnbStep onbStepAt(int position)
{
    // Clamping before the cast keeps the result a real step: -1 gives orgProfile and 10 gives
    // goLive.
    return OnbStep(std::clamp(position, 0, kOnbStepCount - 1));
}

OnbStepMap stepsByKey(const api::OnboardingStatus *status)
{
    OnbStepMap map;
    if (!status)
        return map;
    for (const api::OnboardingStep &step : status->steps)
        map[step.key] = step;
    return map;
}

int readyPercent(const api::OnboardingStatus *status)
{
    if (!status)
        return 0;
    // Optional steps count on neither side of the ratio. With 3 required steps and 2 of them done,
    // 66.67 becomes 67.
    int required = 0;
    int done = 0;
    for (const api::OnboardingStep &step : status->steps) {
        if (!step.required)
            continue;
        ++required;
        done += step.done ? 1 : 0;
    }
    // Without this the division below would be 0 by 0, and the NaN has no int to become.
    if (required == 0)
        return 0;
    // std::round takes halves away from zero.
    return int(std::round(double(done) * 100.0 / double(required)));
}

OnbStep firstIncomplete(const OnbStepMap &steps)
{
    for (int position = 0; position < kOnbStepCount; ++position) {
        const OnbStep step = OnbStep(position);
        // Going live is not looked up: it is what the loop falls through to once each earlier step
        // is done.
        if (step == OnbStep::goLive)
            continue;
        if (!onbDone(steps, onbStepKey(step)))
            return step;
    }
    return OnbStep::goLive;
}

qint64 onbCount(const OnbStepMap &steps, const QString &key)
{
    const auto found = steps.find(key);
    return found == steps.end() ? 0 : found->second.count;
}

bool onbDone(const OnbStepMap &steps, const QString &key)
{
    const auto found = steps.find(key);
    // A step missing from the map reads as not done, which is what makes firstIncomplete stop at
    // it.
    return found != steps.end() && found->second.done;
}

QString onbStatusPath(const QString &orgId)
{
    return QStringLiteral("/orgs/") + orgId + QStringLiteral("/onboarding");
}

QString onbCheerKey(int readiness)
{
    // The first bound that holds wins, so each limit belongs to the band above it: 49 is "start",
    // 50 "half", 75 "most", and 100 or more "done".
    const char *key = readiness < 1     ? "go"
                      : readiness < 50  ? "start"
                      : readiness < 75  ? "half"
                      : readiness < 100 ? "most"
                                        : "done";
    return QStringLiteral("onboarding.cheer.") + QString::fromLatin1(key);
}

double onbCoverage(double coverage)
{
    // std::clamp would hand a NaN back unchanged, since its comparisons are all false, and
    // onbCoveragePercent would then cast it to int.
    if (std::isnan(coverage))
        return 0;
    return std::clamp(coverage, 0.0, 1.0);
}

int onbCoveragePercent(double coverage)
{
    return int(std::round(onbCoverage(coverage) * 100.0));
}

// The extern declaration in the header gives this const object external linkage; a namespace-scope
// const is otherwise private to its own source file.
const platform::Family<platform::FutureProvider<api::Org>, QString> onbOrgProvider{
    "onbOrgProvider", loadOnbOrg, platform::kAutoDispose};

const state::FormSpec &onbIdentityForm()
{
    static const state::FormSpec spec = [] {
        std::vector<state::FieldOption> currencies;
        for (const char *code : kOnbCurrencies)
            currencies.push_back(
                state::FieldOption{QString::fromLatin1(code), {}, QString::fromLatin1(code)});
        state::FormSpec form;
        // The name may stay blank because onbIdentityUpdate then leaves it out of the request.
        form.fields = {
            state::imageField(onboardingKeys::logo, QStringLiteral("orgs.editor.logo"))
                .wireName(QStringLiteral("logo_url"))
                .hint(QStringLiteral("onboarding.steps.org_profile.logoHint"))
                .notSent(),
            state::textField(onboardingKeys::name,
                             QStringLiteral("onboarding.steps.org_profile.name"))
                .optional()
                .maxLength(120)
                .placeholder(QStringLiteral("onboarding.steps.org_profile.namePh")),
            state::selectField(onboardingKeys::currency_code,
                               QStringLiteral("onboarding.steps.org_profile.currency"),
                               std::move(currencies))
                .required()
                .startingAt(QStringLiteral("EGP")),
        };
        form.sideBySide.push_back(
            state::FieldRow{{QStringLiteral("name"), QStringLiteral("currency_code")}, 640, true});
        return form;
    }();
    return spec;
}

boost::json::object onbIdentityRecord(const api::Org *org)
{
    boost::json::object record;
    record["name"] = org ? org->name.toStdString() : std::string();
    // An empty currency code counts as none, so the select starts on an option it offers.
    const QString currency
        = org && !org->currencyCode.isEmpty() ? org->currencyCode : QStringLiteral("EGP");
    record["currency_code"] = currency.toStdString();
    record["logo_url"] = org ? org->logoUrl.value_or(QString()).toStdString() : std::string();
    return record;
}

api::UpdateOrgRequest onbIdentityUpdate(const QString &name, const QString &currency)
{
    api::UpdateOrgRequest request;
    request.currencyCode = currency;
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        request.name = trimmed;
    return request;
}

OnbConfettiPiece onbConfettiPiece(int index, double elapsedMs, double height)
{
    // Built on the first call and shared by each later piece and frame.
    static const QEasingCurve fall = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.3, 0.6), QPointF(0.4, 1.0), QPointF(1.0, 1.0));
        return curve;
    }();
    OnbConfettiPiece piece;
    // Pieces start in seven waves 140 ms apart: index 9 is in wave 2 and waits 280 ms. The last
    // wave waits 840 ms and falls for 2400, which is where kOnbConfettiMs gets its 3240.
    const double delay = double(index % 7) * 140.0;
    piece.progress = std::clamp((elapsedMs - delay) / 2400.0, 0.0, 1.0);
    const double t = fall.valueForProgress(piece.progress);
    // Spreads the pieces without randomness, so a piece keeps its column from frame to frame:
    // index 10 gives 35.7 and so 0.357.
    piece.startFraction = std::fmod(double(index) * 3.57, 100.0) / 100.0;
    // Starts 12 px above the top edge and ends past the bottom: at a height of 600 the last top is
    // 648.
    piece.top = height * t * 1.1 - 12.0;
    piece.rotation = t * 680.0;
    piece.opacity = 1.0 - 0.15 * t;
    piece.colour = index % 4;
    return piece;
}

} // namespace velto::admin
