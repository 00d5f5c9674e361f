// The financial report's data: keys of its reads, the tabs a user sees, the ledger's filters and
// signals, the margin target's text, checks and writes, and the workbook sheets.

#include "reports/data/fin_sheets.h"
#include "reports/data/fin_targets.h"
#include "reports/data/financial.h"

#include "state/forms/form_draft.h"
#include "state/scope/all_branches.h"
#include "state/testing/time_port.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

namespace json = boost::json;

// The templates are cut down to a word and their {{placeholders}}, so an expected text shows which
// template was chosen and what was filled in. Codes such as "odd_kind" and the channel "drone"
// have no entry on purpose: the tests rely on them coming back as the raw code.
state::Translator finTexts()
{
    state::StringTable table{
        {"reports.signals.label.below_cost", "Below cost"},
        {"reports.signals.reason.below_target", "at {{marginPct}} of {{targetPct}}"},
        {"reports.signals.reason.adaptive_note", "bar +{{pts}}"},
        {"reports.signals.reason.price_candidate", "try {{price}}"},
        {"reports.signals.reason.price_candidate_caution", "careful {{delta}}"},
        {"reports.signals.reason.price_candidate_learned", "try {{price}} for {{forecast}}"},
        {"reports.target.branchSource", "branch {{pct}}"},
        {"reports.target.orgSource", "org {{pct}}"},
        {"reports.target.defaultSource", "default {{pct}}"},
        {"reports.class.star", "Star"},
        {"reports.columns.class", "Class"},
        {"reports.signals.label.below_target", "Below target"},
        {"reports.signals.label.price_candidate", "Raise price"},
        {"common.listSeparator", ", "},
        {"sizes.oneSize", "One size"},
        {"sizes.medium", "Medium"},
        {"reports.profitability.title", "Profitability"},
        {"channels.dine_in", "Dine in"},
    };
    return state::Translator(
        std::make_shared<state::Strings>(state::StringTables{{QStringLiteral("en"), table}}),
        QStringLiteral("en"));
}

state::DashFormat finFormat()
{
    return state::DashFormat(QStringLiteral("en"), "Africa/Cairo",
                             std::make_shared<state::testing::TzTimePort>());
}

// The flags argument is a count, not a kind: ledgerRow("b", std::nullopt, 2) carries two
// below_target signals. Margin and margin percent stay unset, so a test that needs them sets them
// itself.
api::MarginLedgerRow ledgerRow(const char *id, std::optional<QString> klass, int flags)
{
    api::MarginLedgerRow row;
    row.menuItemId = QString::fromLatin1(id);
    row.sizeLabel = QStringLiteral("one_size");
    row.class_ = std::move(klass);
    for (int i = 0; i < flags; ++i)
        row.flags.push_back(api::Signal{QStringLiteral("below_target"), QString(), {}});
    return row;
}

// The params must be the text of a JSON object; as_object() throws on any other JSON value, which
// would end the test with an exception.
api::Signal signal(const char *kind, const char *params)
{
    return api::Signal{QString::fromLatin1(kind), QString(), json::parse(params).as_object()};
}

// The quadrant places sold rows with a margin by their share of units and their unit margin;
// a sold row without a class counts in the splits but is not drawn.
TEST(FinancialData, TheQuadrantPlacesSoldRowsAndSplitsOnAllOfThem)
{
    // The margin here is the row's total, not the margin of one unit: 6000 on 30 sold is drawn at
    // 200.
    const auto row = [](std::optional<QString> klass, qint64 sold, std::optional<qint64> margin) {
        api::MarginLedgerRow out = ledgerRow("m", std::move(klass), 0);
        out.quantitySold = sold;
        if (margin)
            out.margin = state::Piastres(*margin);
        return out;
    };
    {
        // A dog given first is placed after the star: class order, then the rows' order.
        const FinQuadrant q = finQuadrant(
            {row(QStringLiteral("dog"), 10, 1000), row(QStringLiteral("star"), 30, 6000),
             row(QStringLiteral("star"), 0, 500), row(QStringLiteral("dog"), 5, std::nullopt)});
        // The base is 10 + 30 = 40 units: the star that sold nothing and the dog without a margin
        // are left out. Two rows make an even share of 50, and the threshold is 0.7 of that, 35.
        EXPECT_DOUBLE_EQ(q.popularityThresholdPct, 35);
        // The margins of the two placed rows over their units: (1000 + 6000) / 40 = 175.
        EXPECT_DOUBLE_EQ(q.unitMarginThreshold, 175);
        ASSERT_EQ(q.points.size(), 2u);
        // The row is an index into the list as it was given, so the star placed first still points
        // at position 1.
        EXPECT_EQ(q.points[0].row, 1);
        // 30 of the 40 units is 75 %, and 6000 / 30 gives the 200 checked next; the dog has 10 of
        // 40 and 1000 / 10.
        EXPECT_DOUBLE_EQ(q.points[0].x, 75);
        EXPECT_DOUBLE_EQ(q.points[0].y, 200);
        EXPECT_DOUBLE_EQ(q.points[1].x, 25);
        EXPECT_DOUBLE_EQ(q.points[1].y, 100);
        // Stars are counted in the first place and dogs in the last. The unsold star and the dog
        // without a margin are not in these counts either.
        EXPECT_EQ(q.counts, (std::array<int, 4>{1, 0, 0, 1}));
    }
    {
        // Four rows sold 10 each, so an even share is 25 and the threshold 0.7 of it, 17.5. The
        // row without a class and the one with an unknown class get no point, yet stay in the
        // base: the star sits at 25, not at the 50 it would have if only drawn rows counted.
        const FinQuadrant q = finQuadrant(
            {row(QStringLiteral("star"), 10, 100), row(QStringLiteral("workhorse"), 10, 100),
             row(std::nullopt, 10, 100), row(QStringLiteral("celebrity"), 10, 100)});
        EXPECT_DOUBLE_EQ(q.popularityThresholdPct, 17.5);
        EXPECT_EQ(q.points.size(), 2u);
        EXPECT_DOUBLE_EQ(q.points[0].x, 25);
    }
    // With nothing sold both divisors would be zero; the thresholds come out as 0 and there are no
    // points.
    const FinQuadrant none = finQuadrant({row(QStringLiteral("star"), 0, 100)});
    EXPECT_TRUE(none.points.empty());
    EXPECT_DOUBLE_EQ(none.popularityThresholdPct, 0);
    EXPECT_DOUBLE_EQ(none.unitMarginThreshold, 0);
}

// The scope is filled step by step, so each check depends on the fields set above it: first a
// range alone, then an organisation, then a branch.
TEST(FinancialData, KeysStandForAllBranchesWithTheNilIdAndNeedAnOrganisation)
{
    state::Scope scope;
    scope.range = {QStringLiteral("2026-05-01T00:00:00Z"), QStringLiteral("2026-05-08T00:00:00Z")};
    EXPECT_FALSE(finLedgerKey(scope).has_value());
    scope.orgId = QStringLiteral("o1");
    // Without a branch the key carries kAllBranchesId in place of an empty id, and so do the sales
    // range and the series key.
    EXPECT_EQ(finLedgerKey(scope)->branchId, state::kAllBranchesId);
    EXPECT_EQ(finSalesRange(scope).id, state::kAllBranchesId);
    EXPECT_EQ(finSeriesKey(scope, QStringLiteral("hourly")).id, state::kAllBranchesId);
    scope.branchId = QStringLiteral("b1");
    const FinLedgerKey current = *finLedgerKey(scope, true);
    EXPECT_EQ(current.branchId, QStringLiteral("b1"));
    // The second argument is part of the key's identity, so the two variants of one ledger do not
    // share an answer.
    EXPECT_NE(current, *finLedgerKey(scope, false));
    // Equal keys must hash alike, so differing hashes also show that leaving the argument out is
    // not the same as passing true.
    EXPECT_NE(std::hash<FinLedgerKey>()(current), std::hash<FinLedgerKey>()(*finLedgerKey(scope)));
}

TEST(FinancialData, AStrangeGranularityOrClassReadsAsTheDefault)
{
    EXPECT_EQ(finGranularity(QStringLiteral("peak_days")), QStringLiteral("peak_days"));
    // "hourly" is passed to finSeriesKey above, yet this reader does not take it and falls back to
    // daily.
    EXPECT_EQ(finGranularity(QStringLiteral("hourly")), QStringLiteral("daily"));
    EXPECT_EQ(finClassFilter(QStringLiteral("dog")), QStringLiteral("dog"));
    // An unknown class gives none, which finFilterRows takes as no class filter, so such a value
    // shows all rows and not an empty table.
    EXPECT_FALSE(finClassFilter(QStringLiteral("cat")).has_value());
}

TEST(FinancialData, LedgerRowsFilterByFlagsAndClassInAnswerOrder)
{
    const QList<api::MarginLedgerRow> rows
        = {ledgerRow("a", QStringLiteral("star"), 1), ledgerRow("b", std::nullopt, 2),
           ledgerRow("c", QStringLiteral("star"), 0), ledgerRow("d", QStringLiteral("dog"), 1)};
    const auto ids = [](const QList<api::MarginLedgerRow> &kept) {
        QStringList out;
        for (const auto &row : kept)
            out << row.menuItemId;
        return out.join(QLatin1Char(','));
    };
    // Both conditions must hold together: a and c are stars, a, b and d are flagged, so flagged
    // stars leave a alone. A klass of none means the class is not looked at; it does not select
    // the rows without one, as the first case shows by keeping all four.
    const struct
    {
        bool flagged;
        std::optional<QString> klass;
        const char *kept;
    } cases[] = {
        {false, std::nullopt, "a,b,c,d"},        {true, std::nullopt, "a,b,d"},
        {false, QStringLiteral("star"), "a,c"},  {true, QStringLiteral("star"), "a"},
        {true, QStringLiteral("workhorse"), ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(ids(finFilterRows(rows, row.flagged, row.klass)), QString::fromLatin1(row.kept));
    api::MarginLedgerRow at = rows[0];
    at.marginPct = 60.0;
    // The comparison is strict: 60.0 against a target of 60 is on target, 59.9 is below.
    EXPECT_FALSE(finBelowTarget(at, 60.0));
    at.marginPct = 59.9;
    EXPECT_TRUE(finBelowTarget(at, 60.0));
    at.marginPct.reset();
    // A row whose margin is unknown is not called below target.
    EXPECT_FALSE(finBelowTarget(at, 60.0));
}

TEST(FinancialData, SignalsReadTheirParametersAsTheyCome)
{
    const state::Translator t = finTexts();
    const state::DashFormat f = finFormat();
    EXPECT_EQ(finSignalLabel(t, QStringLiteral("below_cost")), QStringLiteral("Below cost"));
    EXPECT_EQ(finSignalLabel(t, QStringLiteral("odd_kind")), QStringLiteral("odd_kind"));
    // Money parameters are in minor units: 4500 reads as EGP 45.00. A caution of true picks its
    // own text and shows the delta without its sign, -1250 as EGP 12.50. With an elasticity the
    // forecast text is used, and there a negative gain is held at zero, -300 as EGP 0.00. An
    // adaptive bar of 0 adds no note.
    const struct
    {
        const char *kind;
        const char *params;
        const char *reason;
    } cases[] = {
        {"below_target", R"({"margin_pct":41.5,"target_pct":60})", "at 41.5 of 60"},
        {"below_target", R"({"margin_pct":41.5,"target_pct":60,"adaptive_bar":0})",
         "at 41.5 of 60"},
        // A number sent as text still counts.
        {"below_target", R"({"margin_pct":41.5,"target_pct":60,"adaptive_bar":"1.5"})",
         "at 41.5 of 60 bar +1.5"},
        {"price_candidate", R"({"caution":true,"last_margin_per_day_delta":-1250})",
         "careful EGP 12.50"},
        // A caution given as text is not the caution.
        {"price_candidate", R"({"caution":"true","suggested_price":4500})", "try EGP 45.00"},
        {"price_candidate",
         R"({"elasticity":-1.2,"suggested_price":4500,"expected_margin_per_day_delta":-300})",
         "try EGP 45.00 for EGP 0.00"},
        {"odd_kind", R"({})", "odd_kind"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.params);
        EXPECT_EQ(finSignalReason(t, f, signal(row.kind, row.params)),
                  QString::fromUtf8(row.reason));
    }
    // The four checks cover one kind for each tone they expect; a loss on cost is the one that
    // reads as danger.
    EXPECT_EQ(finSignalTone(QStringLiteral("below_cost")), FinTone::Danger);
    EXPECT_EQ(finSignalTone(QStringLiteral("cost_spike")), FinTone::Warning);
    EXPECT_EQ(finSignalTone(QStringLiteral("price_candidate")), FinTone::Info);
    EXPECT_EQ(finSignalTone(QStringLiteral("removal_candidate")), FinTone::Neutral);

    api::MarginLedgerRow row = ledgerRow("m1", std::nullopt, 0);
    // The signal's link alone decides the page, so its kind is left empty. The lambda holds the
    // row by reference, and the two studio links put its id m1 into the path.
    const auto fix = [&](const char *link) {
        return finFixPath(row, api::Signal{QString(), QString::fromLatin1(link), {}});
    };
    EXPECT_EQ(fix("pricing"), QStringLiteral("/menu/pricing"));
    EXPECT_EQ(fix("studio_recipe"), QStringLiteral("/menu/items/m1?tab=recipe"));
    EXPECT_EQ(fix("studio"), QStringLiteral("/menu/items/m1"));
}

TEST(FinancialData, TargetPercentsAreCheckedWrittenAndSaidWithTheirSource)
{
    // Blank text is valid because a target may be left unset. The ends 0 and 100 are refused,
    // while 0.01 and 99.99 pass. "1e1" is refused although it would read as 10, unlike a bundle
    // rate from the wire, which may have an exponent.
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {{"", true},       {"  ", true},   {"0.01", true}, {"99.99", true}, {"٧٠", true},
                 {" 62.5 ", true}, {"0", false},   {"100", false}, {"1e1", false},  {"-5", false},
                 {"abc", false},   {"inf", false}, {"nan", false}, {"62,5", false}};
    for (const auto &row : cases)
        EXPECT_EQ(finPctValid(QString::fromUtf8(row.text)), row.valid) << row.text;
    // Whole numbers lose their decimal part. This matters because finTargetWrites compares texts:
    // "60.0" against a typed "60" would count as a change.
    EXPECT_EQ(finPctString(60.0), QStringLiteral("60"));
    EXPECT_EQ(finPctString(62.5), QStringLiteral("62.5"));

    const state::Translator t = finTexts();
    const state::DashFormat f = finFormat();
    // The text keeps one decimal, so 62.54 shows as 62.5.
    EXPECT_EQ(finTargetText(t, f, QStringLiteral("branch"), 62.54), QStringLiteral("branch 62.5"));
    EXPECT_EQ(finTargetText(t, f, QStringLiteral("org"), 68), QStringLiteral("org 68"));
    // The source code is "builtin" but its text is the one keyed as the default.
    EXPECT_EQ(finTargetText(t, f, QStringLiteral("builtin"), 60), QStringLiteral("default 60"));
}

TEST(FinancialData, ATargetSaveWritesOnlyWhatWasTypedAnew)
{
    // The typed and stored values are texts, as the form holds them. A branch of none stands for a
    // form without that field, and an empty stored text for no target yet. An empty result in
    // writesOrg or writesBranch means that target is left as it is.
    const struct
    {
        const char *name;
        QString org;
        QString orgStored;
        std::optional<QString> branch;
        QString branchStored;
        std::optional<double> writesOrg;
        std::optional<double> writesBranch;
    } cases[] = {
        {"untouched",
         QStringLiteral("68"),
         QStringLiteral("68"),
         QStringLiteral("70"),
         QStringLiteral("70"),
         {},
         {}},
        // Clearing a field never removes a stored target.
        {"cleared", QString(), QStringLiteral("68"), std::nullopt, QString(), {}, {}},
        // 60 is also the built-in default, and is still written as the shop's own.
        {"60 with no default", QStringLiteral("60"), QString(), std::nullopt, QString(), 60.0, {}},
        {"a trailing blank",
         QStringLiteral("68"),
         QStringLiteral("68"),
         QStringLiteral("70 "),
         QStringLiteral("70"),
         {},
         70.0},
        // Arabic-Indic digits read as typed.
        {"Arabic-Indic", QStringLiteral("٧٠"), QString(), std::nullopt, QString(), 70.0, {}},
        {"both", QStringLiteral("65"), QStringLiteral("68"), QStringLiteral("72"), QString(), 65.0,
         72.0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The texts are compared before they are read as numbers. That is why "70 " against a
        // stored "70" writes 70 again, while an identical text writes nothing.
        const auto writes = finTargetWrites(row.org, row.orgStored, row.branch, row.branchStored);
        // A result with both sides empty means there is nothing to write; no result at all means a
        // value was refused.
        ASSERT_TRUE(writes.has_value());
        EXPECT_EQ(writes->org, row.writesOrg);
        EXPECT_EQ(writes->branch, row.writesBranch);
    }
    EXPECT_FALSE(
        finTargetWrites(QStringLiteral("100"), QString(), std::nullopt, QString()).has_value());
    // The organisation's 65 would be fine alone, but the branch's 0 refuses the whole save, so one
    // half is never written without the other.
    EXPECT_FALSE(finTargetWrites(QStringLiteral("65"), QString(), QStringLiteral("0"), QString())
                     .has_value());

    api::MarginTargets targets;
    targets.builtinDefaultPct = 60;
    targets.orgDefaultPct = 68.0;
    // b1 is second in the list on purpose: the record must find the branch by id, not take the
    // first entry.
    targets.branches = {{QStringLiteral("b2"), 55.5}, {QStringLiteral("b1"), 70.0}};
    const json::object record = finTargetRecord(targets, QStringLiteral("b1"));
    EXPECT_EQ(record.at("org").as_string(), "68");
    EXPECT_EQ(record.at("branch").as_string(), "70");
    // A branch without its own target gives an empty text and not the organisation's 68; otherwise
    // an inherited value would look like one stored for the branch.
    EXPECT_EQ(finTargetRecord(targets, QStringLiteral("b9")).at("branch").as_string(), "");
    targets.orgDefaultPct.reset();
    // The built-in 60 is not filled in either, for the same reason.
    EXPECT_EQ(finTargetRecord(targets, std::nullopt).at("org").as_string(), "");
    // The argument adds the branch field next to the organisation's.
    EXPECT_EQ(finTargetForm(false).fields.size(), 1u);
    EXPECT_EQ(finTargetForm(true).fields.size(), 2u);

    // A decimal comma says to use a point; any other refusal is the target's own message.
    const state::StringTable texts{
        {QStringLiteral("common.forms.commaDecimal"), QStringLiteral("Use a point for decimals")},
        {QStringLiteral("reports.target.invalid"), QStringLiteral("invalid")}};
    const state::Translator t(
        std::make_shared<const state::Strings>(state::StringTables{{QStringLiteral("en"), texts}}),
        QStringLiteral("en"));
    state::FormDraft draft(finTargetForm(false), t);
    // Both "62,5" and "100" fail finPctValid; the draft must still tell them apart, since the
    // first is a way of typing and the second a value out of range.
    draft.setValue(QStringLiteral("org"), QStringLiteral("62,5"));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("org")),
              QStringLiteral("Use a point for decimals"));
    draft.setValue(QStringLiteral("org"), QStringLiteral("100"));
    EXPECT_EQ(draft.checkMessage(QStringLiteral("org")), QStringLiteral("invalid"));
}

// The ledger workbook headed its class column with the filter's "All classes", wrote raw sizes
// ("one_size") and signal codes ("recipe_incomplete") and a count of items sold as 154.00: it
// says them as the page does, and the count is whole.
TEST(FinancialData, TheLedgerSheetRoundsMarginsAndSaysSizesAndSignalsInWords)
{
    api::MarginLedgerRow row = ledgerRow("m1", QStringLiteral("star"), 0);
    row.itemName = QStringLiteral("Latte");
    row.sizeLabel = QStringLiteral("one_size");
    row.marginPct = 41.27;
    row.revenue = api::Piastres(1000);
    row.flags = {api::Signal{QStringLiteral("below_target"), {}, {}},
                 api::Signal{QStringLiteral("price_candidate"), {}, {}}};
    // The bare row has no class, margin or signals, to see how missing values are written.
    api::MarginLedgerRow bare = ledgerRow("m2", std::nullopt, 0);
    const state::ExcelSheet sheet = finLedgerSheet(finTexts(), {row, bare});
    EXPECT_EQ(sheet.name(), QStringLiteral("Profitability"));
    const auto rows = sheet.rawRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(std::get<QString>(rows[0][2]), QStringLiteral("Star"));
    // 41.27 is rounded in the cell's value itself, not just by a number format.
    EXPECT_DOUBLE_EQ(std::get<double>(rows[0][7]), 41.3);
    // The labels are joined in the order of the flags with the translated list separator.
    EXPECT_EQ(std::get<QString>(rows[0][8]), QStringLiteral("Below target, Raise price"));
    EXPECT_EQ(std::get<QString>(rows[0][1]), QStringLiteral("One size"));
    EXPECT_EQ(sheet.columns()[2].header, QStringLiteral("Class"));
    EXPECT_EQ(sheet.columns()[3].type, state::ExcelColumnType::Integer);
    EXPECT_EQ(std::get<QString>(rows[1][2]), QString());
    // A missing number is an empty cell and not 0, which would read as a real result; a missing
    // class, being text, is an empty string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][5]));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][7]));
    // Halves round away from zero: -0.25 gives -0.3, where rounding them upward would give -0.2.
    EXPECT_DOUBLE_EQ(finRoundOne(-0.25), -0.3);

    // The values are given by position, so they depend on the order of the struct's fields. The
    // first amount fits the last one over the count: 9000 / 2 = 4500.
    api::ChannelBreakdownRow dine{api::Piastres(4500), QStringLiteral("dine_in"), 2,
                                  api::Piastres(9000)};
    api::ChannelBreakdownRow odd{api::Piastres(100), QStringLiteral("drone"), 1,
                                 api::Piastres(100)};
    const state::ExcelSheet channels = finChannelSheet(finTexts(), {dine, odd});
    EXPECT_TRUE(channels.totals());
    const auto channelRows = channels.rawRows();
    EXPECT_EQ(std::get<QString>(channelRows[0][0]), QStringLiteral("Dine in"));
    // A channel without a text keeps its code, so the row stays recognisable.
    EXPECT_EQ(std::get<QString>(channelRows[1][0]), QStringLiteral("drone"));
    const auto columns = channels.columns();
    // The sheet as a whole asks for totals, and each column says whether it takes part; the last
    // one checked must not be added up.
    EXPECT_TRUE(columns[1].sum);
    EXPECT_TRUE(columns[2].sum);
    EXPECT_FALSE(columns[3].sum);
}

} // namespace
} // namespace velto::reports
