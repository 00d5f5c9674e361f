/*
 * Checks the helpers behind the onboarding wizard: how a list of reported steps becomes a
 * percentage and a first open step, and how keys, paths, cheer bands, identity requests and
 * confetti positions are derived. The status tests share one path: table rows go through
 * onbStatusOf into an api::OnboardingStatus, which is passed on by pointer, or as null. stepsByKey
 * turns that status into a map, and firstIncomplete sees only the map. Each test builds its own
 * data, so their order does not matter.
 */
#include "admin/data/onboarding_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velto;
using namespace velto::admin;

namespace {

// One reported step, short enough to write in a table. The key is only borrowed, so rows should
// point at string literals, which outlive the test.
struct OnbStepRow
{
    const char *key;
    bool required;
    bool done;
    // The default lets a row stop after three values.
    qint64 count = 0;
};

// Steps are copied in row order and duplicate keys are kept, which the cases with a repeated key
// depend on.
api::OnboardingStatus onbStatusOf(const std::vector<OnbStepRow> &rows)
{
    api::OnboardingStatus status;
    for (const OnbStepRow &row : rows) {
        api::OnboardingStep step;
        step.key = QString::fromLatin1(row.key);
        step.required = row.required;
        step.done = row.done;
        step.count = row.count;
        status.steps.push_back(step);
    }
    return status;
}

// Every step before going live done, as the service lists them (with a non-wizard key).
std::vector<OnbStepRow> onbAllDone()
{
    // Only first_order is open, so a walk that also looked at non-wizard keys would be noticed.
    // One case below edits this list by index, so reordering it changes what that case tests.
    return {{"org_profile", false, true},    {"branch", true, true},
            {"payment_methods", true, true}, {"categories", true, true},
            {"menu_items", true, true},      {"ingredients", false, true},
            {"recipes", false, true},        {"addons", false, true},
            {"team", false, true},           {"first_order", false, false}};
}

TEST(OnboardingReadiness, CountsRequiredStepsOnlyAndRoundsHalvesAway)
{
    // The percentage is done required steps over all required steps: 2 of 3 is 66.67, so 67, and 1
    // of 8 is exactly 12.5, so 13. Without a required step there is nothing to divide by and the
    // result is 0, even when every optional step is done. In the last row only a and c count,
    // which makes 1 of 2.
    const struct
    {
        const char *name;
        std::vector<OnbStepRow> steps;
        int ready;
    } rows[] = {
        {"no steps", {}, 0},
        {"3 of 4",
         {{"a", true, true}, {"b", true, true}, {"c", true, true}, {"d", true, false}},
         75},
        {"1 of 3", {{"a", true, true}, {"b", true, false}, {"c", true, false}}, 33},
        {"2 of 3", {{"a", true, true}, {"b", true, true}, {"c", true, false}}, 67},
        {"1 of 8: 12.5 rounds up",
         {{"a", true, true},
          {"b", true, false},
          {"c", true, false},
          {"d", true, false},
          {"e", true, false},
          {"f", true, false},
          {"g", true, false},
          {"h", true, false}},
         13},
        {"5 of 5",
         {{"a", true, true},
          {"b", true, true},
          {"c", true, true},
          {"d", true, true},
          {"e", true, true}},
         100},
        {"all optional and done", {{"a", false, true}, {"b", false, true}}, 0},
        {"optional steps never count",
         {{"a", true, true}, {"b", false, false}, {"c", true, false}, {"d", false, true}},
         50},
    };
    for (const auto &row : rows) {
        const api::OnboardingStatus status = onbStatusOf(row.steps);
        EXPECT_EQ(readyPercent(&status), row.ready) << row.name;
    }
    EXPECT_EQ(readyPercent(nullptr), 0);
}

TEST(OnboardingReadiness, FirstIncompleteWalksTheWizardOrderAndSkipsGoingLive)
{
    std::vector<OnbStepRow> noAddons = onbAllDone();
    // The key is a plain char pointer, so it is wrapped to compare the text and not the address.
    std::erase_if(noAddons,
                  [](const OnbStepRow &row) { return QLatin1String(row.key) == "addons"; });
    std::vector<OnbStepRow> optionalOpen = onbAllDone();
    optionalOpen[5].done = false; // ingredients, optional, comes before categories
    // The second branch entry is open and overrides the done one, so the walk stops there.
    // laterDone is the reverse: org_profile ends up done, and branch comes first because nothing
    // reports it.
    std::vector<OnbStepRow> twice = onbAllDone();
    twice.push_back({"branch", true, false});
    std::vector<OnbStepRow> laterDone = {{"org_profile", false, false}};
    laterDone.push_back({"org_profile", false, true});
    const struct
    {
        const char *name;
        std::vector<OnbStepRow> steps;
        OnbStep first;
    } rows[] = {
        {"nothing reported", {}, OnbStep::orgProfile},
        {"an absent step is not done", noAddons, OnbStep::addons},
        {"an optional step is not skipped", optionalOpen, OnbStep::ingredients},
        {"all done until the team", onbAllDone(), OnbStep::goLive},
        {"the later entry of a key decides", twice, OnbStep::branch},
        {"the later entry done", laterDone, OnbStep::branch},
    };
    for (const auto &row : rows) {
        const api::OnboardingStatus status = onbStatusOf(row.steps);
        EXPECT_EQ(firstIncomplete(stepsByKey(&status)), row.first) << row.name;
    }
    EXPECT_TRUE(stepsByKey(nullptr).empty());
    // Going live whatever the service says about completing.
    api::OnboardingStatus cannot = onbStatusOf(onbAllDone());
    cannot.canComplete = false;
    EXPECT_EQ(firstIncomplete(stepsByKey(&cannot)), OnbStep::goLive);
    // Keys that are no wizard step stay in the map for the preview.
    EXPECT_EQ(stepsByKey(&cannot).count(QStringLiteral("first_order")), 1u);
}

TEST(OnboardingReadiness, StepsCarryTheirStagesAndKeys)
{
    // Counting over all positions notices a step that enters or leaves the menu stage, but not
    // which one it was.
    int menu = 0;
    for (int position = 0; position < kOnbStepCount; ++position)
        menu += onbStepInfo(OnbStep(position)).stage == OnbStage::menu ? 1 : 0;
    EXPECT_EQ(menu, 5);
    EXPECT_EQ(onbTitleKey(OnbStep::paymentMethods),
              QStringLiteral("onboarding.steps.payment_methods.title"));
    EXPECT_EQ(onbDescKey(OnbStep::goLive), QStringLiteral("onboarding.steps.go_live.desc"));
    EXPECT_EQ(onbStageKey(OnbStage::pay), QStringLiteral("onboarding.stages.pay"));
    // Positions outside the wizard are clamped to its first and last step.
    EXPECT_EQ(onbStepAt(-1), OnbStep::orgProfile);
    EXPECT_EQ(onbStepAt(10), OnbStep::goLive);
    // The space stays as it is: this function does not percent-encode the id.
    EXPECT_EQ(onbStatusPath(QStringLiteral("o 1")), QStringLiteral("/orgs/o 1/onboarding"));
}

TEST(OnboardingReadiness, CheerAndCoverageBands)
{
    // Both edges of each band are listed: 0 alone, 1 to 49, 50 to 74, 75 to 99, and 100 alone.
    const struct
    {
        int readiness;
        const char *cheer;
    } cheers[] = {{0, "go"},    {1, "start"}, {49, "start"}, {50, "half"},
                  {74, "half"}, {75, "most"}, {99, "most"},  {100, "done"}};
    for (const auto &row : cheers)
        EXPECT_EQ(onbCheerKey(row.readiness),
                  QStringLiteral("onboarding.cheer.") + QLatin1String(row.cheer))
            << row.readiness;
    // A fraction becomes a whole percent, held within 0 to 100: 0.125 is 12.5, so 13, and 1.7
    // stops at 100. NaN needs its own answer, because converting it to an integer is undefined.
    const struct
    {
        double coverage;
        int percent;
    } coverages[] = {{0.005, 1}, {0, 0},      {1.7, 100},
                     {-0.2, 0},  {0.125, 13}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto &row : coverages)
        EXPECT_EQ(onbCoveragePercent(row.coverage), row.percent) << row.coverage;
}

TEST(OnboardingIdentity, SendsTheCurrencyAndANameUnlessBlank)
{
    const struct
    {
        const char *name;
        std::optional<QString> sent;
    } rows[] = {
        {"  Oakrun Coffee  ", QStringLiteral("Oakrun Coffee")},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        const api::UpdateOrgRequest update
            = onbIdentityUpdate(QString::fromUtf8(row.name), QStringLiteral("USD"));
        EXPECT_EQ(update.name, row.sent) << row.name;
        EXPECT_EQ(update.currencyCode, QStringLiteral("USD"));
        // The size shows that a blank name is left out of the body, not sent as null.
        const boost::json::object body = update.toJson();
        EXPECT_EQ(body.size(), row.sent ? 2u : 1u) << row.name;
    }
    // Without the organisation the currency is EGP.
    EXPECT_EQ(onbIdentityRecord(nullptr).at("currency_code").as_string(), "EGP");
    api::Org org;
    org.currencyCode = QStringLiteral("SAR");
    org.name = QStringLiteral("Teyvo");
    EXPECT_EQ(onbIdentityRecord(&org).at("currency_code").as_string(), "SAR");
}

TEST(OnboardingCelebration, ConfettiStartsInWavesAndFalls)
{
    // Piece 0 falls at once, piece 6 at 840 ms; piece 7 at once, with the fourth colour.
    EXPECT_GT(onbConfettiPiece(0, 1, 500).progress, 0);
    // The numbers fit a delay of 140 ms times the index modulo 7, then a fall of 2400 ms. At 1200
    // ms piece 0 is halfway, while piece 6 has fallen for 360 ms, which is 0.15.
    EXPECT_EQ(onbConfettiPiece(6, 840, 500).progress, 0);
    EXPECT_GT(onbConfettiPiece(6, 850, 500).progress, 0);
    EXPECT_GT(onbConfettiPiece(7, 1, 500).progress, 0);
    EXPECT_EQ(onbConfettiPiece(7, 0, 500).colour, 3);
    EXPECT_DOUBLE_EQ(onbConfettiPiece(0, 1200, 500).progress, 0.5);
    EXPECT_DOUBLE_EQ(onbConfettiPiece(6, 1200, 500).progress, 0.15);
    // The tolerance is tight enough to demand 0.0357 itself; 1/28 would fail.
    EXPECT_NEAR(onbConfettiPiece(1, 0, 500).startFraction, 0.0357, 1e-9);
    // At rest below the layer, faded to 0.85, after the whole run.
    const OnbConfettiPiece last = onbConfettiPiece(27, kOnbConfettiMs, 500);
    EXPECT_DOUBLE_EQ(last.progress, 1);
    EXPECT_NEAR(last.top, 500 * 1.1 - 12, 1e-6);
    EXPECT_NEAR(last.opacity, 0.85, 1e-9);
    EXPECT_NEAR(onbConfettiPiece(3, 0, 500).top, -12, 1e-9);
}

} // namespace
