/*
 * Follows a grant's limits from typed text to stored integers and back. limitFromDraft() reads one
 * field, limitsFromEntries() joins the fields into the limits of one capability, and
 * limitEntryText() turns stored values into text again. Amounts and percentages are stored times
 * 100, minutes as they are. What matters most throughout is the difference between no limit, a
 * limit of zero and an entry that can't be read, since mixing them up would change what a role may
 * do.
 */
#include "admin/data/grant_limits.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::admin;

namespace {

// Throws with the key as its message, so a key missing from the catalogue fails the test by name
// instead of through a null pointer.
const state::CapabilityMeta &meta(const char *key)
{
    const auto *found = state::capabilityByKey(key);
    if (!found)
        throw std::runtime_error(key);
    return *found;
}

} // namespace

// A typed limit is either a stored integer, no limit (empty) or refused: text that does not read
// and numbers past what the service keeps must never save as an unlimited grant.
TEST(GrantLimits, DraftsReadAsStoredUnitsOrAreRefused)
{
    struct Row
    {
        const char *name;
        const char *kind;
        const char *text;
        // Empty has two meanings, no limit or refused, and only the invalid flag tells them apart.
        std::optional<qint64> stored;
        bool invalid;
    };
    // Scaling comes before rounding and the range check: 12.5 × 100 = 1250, and 21474836.47 × 100
    // is exactly 2^31-1, the last value accepted. 0.004 × 100 = 0.4 rounds to 0, which is kept as
    // a real limit of zero and must not turn into no limit. Minutes are not scaled, so 30 stays
    // 30.
    const Row rows[] = {
        {"empty is no limit", "max_percent", "", std::nullopt, false},
        {"blanks are no limit", "max_amount", "  ", std::nullopt, false},
        {"percent to basis points", "max_percent", "12.5", 1250, false},
        {"Arabic digits and point", "max_percent", "١٢٫٥", 1250, false},
        {"two points", "max_percent", "1.2.3", std::nullopt, true},
        {"a lone point", "max_amount", ".", std::nullopt, true},
        // Would overflow once scaled: refused, not unlimited.
        {"huge", "max_amount", "99999999999999999999", std::nullopt, true},
        {"just past 2^31-1 once scaled", "max_amount", "21474836.48", std::nullopt, true},
        {"the largest stored", "max_amount", "21474836.47", 2147483647, false},
        {"half a basis point rounds away", "max_percent", "0.005", 1, false},
        {"below half rounds to a zero limit", "max_percent", "0.004", 0, false},
        // Binary floating point: 1.005 × 100 is 100.49999…
        {"float product", "max_amount", "1.005", 100, false},
        {"minutes round halves up", "max_age_minutes", "2.5", 3, false},
        {"minutes", "max_age_minutes", "30", 30, false},
        {"minutes past the range", "max_age_minutes", "2147483648", std::nullopt, true},
        {"negative", "max_value", "-5", std::nullopt, true},
        {"letters", "max_value", "12abc", std::nullopt, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LimitEntry entry
            = limitFromDraft(QString::fromLatin1(row.kind), QString::fromUtf8(row.text));
        EXPECT_EQ(entry.stored, row.stored);
        // Checked beside the stored value because a refused entry and an empty one both store
        // nothing.
        EXPECT_EQ(entry.invalid, row.invalid);
    }
}

TEST(GrantLimits, EntriesBecomeTheCapabilitysLimitsOnly)
{
    // orders.void takes own and max_age_minutes: an empty entry and own off still write "own".
    const auto cleared = limitsFromEntries(meta("orders.void"), {}, false);
    ASSERT_TRUE(cleared);
    // own is written as false, not left unset, because this capability takes it. An own that is
    // off doesn't count as a limit, so hasLimits() is still false.
    EXPECT_EQ(cleared->own, false);
    EXPECT_FALSE(cleared->maxAgeMinutes);
    EXPECT_FALSE(hasLimits(cleared));

    // A kind the capability does not take is dropped.
    const auto refund = limitsFromEntries(meta("refunds.create"),
                                          {{QStringLiteral("max_amount"), QStringLiteral("500")},
                                           {QStringLiteral("max_value"), QStringLiteral("9")}},
                                          true);
    ASSERT_TRUE(refund);
    // 500 pounds typed, 500 × 100 = 50000 piastres stored.
    EXPECT_EQ(refund->maxAmount, api::Piastres(50000));
    EXPECT_FALSE(refund->maxValue);
    // own was asked for with true, but refunds.create doesn't take it, so it is left unset like
    // the max_value entry.
    EXPECT_FALSE(refund->own);
    EXPECT_TRUE(hasLimits(refund));

    // One invalid entry refuses the whole save.
    EXPECT_FALSE(limitsFromEntries(meta("orders.discount.preset"),
                                   {{QStringLiteral("max_percent"), QStringLiteral("10")},
                                    {QStringLiteral("max_amount"), QStringLiteral("1.2.3")}},
                                   false));
}

TEST(GrantLimits, StoredValuesReadBackInTypedUnits)
{
    api::LimitsView limits;
    limits.maxPercent = 1250;
    limits.maxAmount = api::Piastres(50000);
    limits.maxAgeMinutes = 30;
    // Divided by 100 and shown without needless zeros: 1250 gives "12.5" and 50000 gives "500".
    EXPECT_EQ(limitEntryText(limits, QStringLiteral("max_percent")), QStringLiteral("12.5"));
    EXPECT_EQ(limitEntryText(limits, QStringLiteral("max_amount")), QStringLiteral("500"));
    EXPECT_EQ(limitEntryText(limits, QStringLiteral("max_age_minutes")), QStringLiteral("30"));
    // An unset limit gives empty text, which limitFromDraft() reads as no limit again, so opening
    // and saving the editor adds nothing.
    EXPECT_EQ(limitEntryText(limits, QStringLiteral("max_value")), QString());
    EXPECT_EQ(limitValue(limits, QStringLiteral("own")), std::nullopt);
    EXPECT_FALSE(hasLimits(std::nullopt));
    // A limits object with nothing set counts the same as no object.
    EXPECT_FALSE(hasLimits(api::LimitsView{}));
    EXPECT_EQ(numericLimitKinds(meta("orders.discount.preset")),
              (QStringList{"max_percent", "max_amount"}));
    // True although orders.void also takes max_age_minutes, so the answer doesn't mean that own is
    // its sole limit.
    EXPECT_TRUE(takesOwnOnly(meta("orders.void")));
    EXPECT_FALSE(takesOwnOnly(meta("refunds.create")));
}

// Each kind reads, compares and counts its own field, whatever type the model holds it in.
TEST(GrantLimits, EachKindIsItsOwnField)
{
    struct Row
    {
        const char *kind;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*set)(api::LimitsView &);
        const char *caption;
    };
    const Row rows[] = {
        {"max_amount", [](api::LimitsView &l) { l.maxAmount = api::Piastres(7); },
         "access.maxAmount"},
        {"max_percent", [](api::LimitsView &l) { l.maxPercent = 7; }, "access.maxPercent"},
        {"max_value", [](api::LimitsView &l) { l.maxValue = 7; }, "access.maxValue"},
        {"max_age_minutes", [](api::LimitsView &l) { l.maxAgeMinutes = 7; },
         "access.maxAgeMinutes"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        api::LimitsView limits;
        row.set(limits);
        // Reads all four kinds after setting one: only the row's own kind may give 7. Rows are
        // told apart by address, which works because both loops go over the array by reference.
        for (const Row &other : rows)
            EXPECT_EQ(limitValue(limits, QString::fromLatin1(other.kind)),
                      &other == &row ? std::optional<qint64>(7) : std::nullopt)
                << other.kind;
        EXPECT_TRUE(hasLimits(limits));
        EXPECT_FALSE(sameLimits(limits, api::LimitsView{}));
        EXPECT_TRUE(sameLimits(limits, limits));
        EXPECT_EQ(limitCaptionKey(QString::fromLatin1(row.kind)), QString::fromLatin1(row.caption));

        // What the editor saves for the kind lands in the same field.
        state::CapabilityMeta takes;
        // A made-up capability that takes just this kind, since limitsFromEntries() drops kinds
        // the capability does not list.
        takes.limitKinds = {row.kind};
        const auto saved
            = limitsFromEntries(takes,
                                {{QString::fromLatin1(row.kind),
                                  limitEntryText(limits, QString::fromLatin1(row.kind))}},
                                false);
        ASSERT_TRUE(saved);
        // The value goes out as text and comes back: 7 piastres are shown in pounds and have to be
        // stored as 7 again.
        EXPECT_TRUE(sameLimits(saved, limits));
    }
    // A kind without a caption of its own is returned unchanged.
    EXPECT_EQ(limitCaptionKey(QStringLiteral("max_cups")), QStringLiteral("max_cups"));
}

TEST(GrantLimits, OverLimitSentenceFollowsWhereTheActionRuns)
{
    // Three outcomes: refunds.create can be approved and runs on the device, hr.adjustments.create
    // can be approved but does not run there, so it waits, and staff.users.read is not among the
    // approval capabilities, so going over is refused.
    EXPECT_EQ(overLimitHintKey(meta("refunds.create")), QStringLiteral("access.overLimitHint"));
    EXPECT_EQ(overLimitHintKey(meta("hr.adjustments.create")),
              QStringLiteral("access.overLimitWaits"));
    EXPECT_EQ(overLimitHintKey(meta("staff.users.read")),
              QStringLiteral("access.overLimitRefused"));
}
