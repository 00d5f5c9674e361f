/*
 * Checks how tills are shown: pills and badges, the open-now row, filter choices, KPI cards,
 * report texts and the report panel. The text and choice rules are called directly with api values
 * built by hand. The widget tests start a TillsFixture, show a real window and let the event loop
 * settle before they read geometry, pixels or child widgets by object name. Answers and
 * capabilities are set before start, since the panel asks for its data once opened. The
 * parameterized suites run once in English and once in Arabic, where the layout is mirrored.
 */
#include "test_support.h"

#include "api/codec.h"
#include "tills/badges.h"
#include "tills/report.h"
#include "tills/sections.h"

#include "design/theme.h"
#include "kit/display.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "state/testing/time_port.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::tills {
namespace {

using design::DashTone;

// Pairs the area's tables with a fixed language, so expected labels can be written out in English.
state::Translator englishTables()
{
    return state::Translator(testing::tillsStrings(), QStringLiteral("en"));
}

// A translator without any table, so every label falls back.
state::Translator noTables()
{
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                             QStringLiteral("en"));
}

// One table covers tone, icon and label together, then the optional pills are checked for when
// they appear at all.
TEST(TillPills, ToneGlyphAndLabelOfEachState)
{
    struct Row
    {
        const char *status;
        // Chooses the translator: true for the area's tables, false for the empty ones that force
        // the fallback label.
        bool tables;
        const char *label;
        DashTone tone;
        const char *icon;
    };
    // A status the code has no case for still gets a pill, neutral with a plain circle. Its
    // fallback label changes one underscore: "paused_by_admin" reads "paused by_admin".
    const Row rows[] = {
        {"open", true, "Open", DashTone::Success, "circle-dot"},
        {"force_closed", true, "Force closed", DashTone::Warning, "alert-triangle"},
        // Without a text for the key the first "_" reads as a space.
        {"force_closed", false, "force closed", DashTone::Warning, "alert-triangle"},
        {"closed", true, "Closed", DashTone::Neutral, "circle"},
        {"paused_by_admin", false, "paused by_admin", DashTone::Neutral, "circle"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.status);
        const TillPill pill = tillStatusPill(row.tables ? englishTables() : noTables(),
                                             QString::fromLatin1(row.status));
        EXPECT_EQ(pill.label, QString::fromLatin1(row.label));
        EXPECT_EQ(pill.tone, row.tone);
        EXPECT_EQ(pill.icon, QString::fromLatin1(row.icon));
    }
    const auto t = englishTables();
    EXPECT_EQ(verificationPill(t, QStringLiteral("lan"))->tone, DashTone::Neutral);
    EXPECT_EQ(verificationPill(t, QStringLiteral("lan"))->icon, QStringLiteral("wifi"));
    EXPECT_EQ(verificationPill(t, QStringLiteral("unverified"))->tone, DashTone::Warning);
    EXPECT_EQ(verificationPill(t, QStringLiteral("unverified"))->icon,
              QStringLiteral("shield-question"));
    // "server" and "legacy" give an empty result, so no badge is made for them.
    EXPECT_FALSE(verificationPill(t, QStringLiteral("server")));
    EXPECT_FALSE(verificationPill(t, QStringLiteral("legacy")));
    api::Till till;
    // The status already says disagreed here, so the empty pill below can come only from the
    // count.
    till.reconciliationStatus = QStringLiteral("disagreed");
    EXPECT_FALSE(disagreementPill(t, till)); // a count of 0 shows nothing
    till.disagreementCount = 2;
    EXPECT_EQ(disagreementPill(t, till)->label, QStringLiteral("2 disagreements"));
    EXPECT_EQ(disagreementPill(t, till)->tone, DashTone::Danger);
}

// The parameter is a language code; tests that lay out a window also derive the direction from it.
class TillBadgeWidgetsTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(TillBadgeWidgetsTest, BadgesInOrderAndTheFlagLinkOnlyWithATillAndAnAction)
{
    testing::TillsFixture fixture;
    fixture.start(QString::fromLatin1(GetParam()));
    api::Till plain;
    plain.status = api::TillStatus("closed");
    plain.verification = api::TillVerification("server");
    plain.reconciliationStatus = QStringLiteral("checked");
    // A closed, server-verified till without a flag or a disagreement keeps just its status badge,
    // even though an action is passed.
    auto badges = tillBadges(*fixture.container, plain, [](const QString &) {});
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->objectName(), QStringLiteral("till-status"));
    // The badges come back without a parent taking them, so the test deletes them itself before
    // the list is filled again.
    qDeleteAll(badges);

    api::Till flagged = plain;
    // Each change from here adds one badge: "lan" the verification one, openedWhileAnotherOpen the
    // flag, and the count of 1 the disagreement. otherTillId is what the flag's link opens.
    flagged.verification = api::TillVerification("lan");
    flagged.openedWhileAnotherOpen = true;
    flagged.otherTillId = QStringLiteral("t0");
    flagged.reconciliationStatus = QStringLiteral("disagreed");
    flagged.disagreementCount = 1;
    QStringList opened;
    badges = tillBadges(*fixture.container, flagged, [&](const QString &id) { opened.append(id); });
    QStringList names;
    for (auto *badge : badges)
        names.append(badge->objectName());
    EXPECT_EQ(names, (QStringList{"till-status", "verification-badge", "flag-badge",
                                  "disagreement-badge"}));
    // Index 2 is the flag badge in the order just checked. The link is looked up as a plain
    // QWidget by name and then cast, which gives null for a missing or different widget.
    auto *link = dynamic_cast<TillFlagLink *>(
        badges[2]->findChild<QWidget *>(QStringLiteral("flag-link")));
    ASSERT_NE(link, nullptr);
    // Activating the link must pass on otherTillId, "t0", and not the id of the till that carries
    // the flag.
    link->activate();
    EXPECT_EQ(opened, QStringList{QStringLiteral("t0")});
    // The link is a child of one of these badges, so it must not be used past this point.
    qDeleteAll(badges);

    // No action (the open-now rows) or no other till: the pill alone.
    std::unique_ptr<QWidget> noAction(flagBadge(*fixture.container, flagged, {}));
    // The other till is still set here, so the missing action alone removes the link; the next
    // case has the action and lacks the till. Both need to be present for a link.
    EXPECT_EQ(noAction->findChild<QWidget *>(QStringLiteral("flag-link")), nullptr);
    flagged.otherTillId.reset();
    std::unique_ptr<QWidget> noOther(
        flagBadge(*fixture.container, flagged, [](const QString &) {}));
    EXPECT_EQ(noOther->findChild<QWidget *>(QStringLiteral("flag-link")), nullptr);
}

TEST_P(TillBadgeWidgetsTest, OpenNowRowsShowBadgesFrom640Wide)
{
    // Declared before the window, so the container is destroyed after the widgets that read from
    // it.
    testing::TillsFixture fixture;
    fixture.start(QString::fromLatin1(GetParam()));
    api::Till till;
    till.id = QStringLiteral("t1");
    till.tellerName = QStringLiteral("Mona");
    till.verification = api::TillVerification("lan");
    till.openedWhileAnotherOpen = true;
    // Opened 2 h 5 min before the fixture's clock, on no device.
    till.openedAt
        = api::ApiDateTime(std::chrono::milliseconds(1'778'580'000'000 - (2 * 60 + 5) * 60'000));
    QMainWindow window;
    window.setLayoutDirection(QString::fromLatin1(GetParam()) == QStringLiteral("ar")
                                  ? Qt::RightToLeft
                                  : Qt::LeftToRight);
    // The row is created without a parent; setCentralWidget hands it to the window, which deletes
    // it.
    auto *row = new OpenNowRow(*fixture.container, till, {});
    window.setCentralWidget(row);
    window.show();
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    // 125 minutes are 7,500,000 ms. The expected text comes from the container's own format, so
    // the check holds in either language.
    EXPECT_EQ(row->subtitleLabel()->text(), format.fmtElapsedMs((2 * 60 + 5) * 60'000));
    // Both badges exist before a width is chosen: a narrow row hides their holder rather than
    // leaving them out.
    EXPECT_EQ(row->badges()->findChildren<QWidget *>(QStringLiteral("verification-badge")).size(),
              1);
    EXPECT_EQ(row->badges()->findChildren<QWidget *>(QStringLiteral("flag-badge")).size(), 1);
    // The two widths stand on either side of the limit, so a comparison off by one would fail one
    // of them.
    for (const auto &[width, shown] : {std::pair{639, false}, std::pair{640, true}}) {
        SCOPED_TRACE(width);
        window.resize(width, 120);
        // The visibility depends on the row's width, so the row is sized as well as its window.
        // Settling then lets the resize take effect before visibility is read.
        row->resize(width, 80);
        testing::settle(4);
        EXPECT_EQ(row->badges()->isVisible(), shown);
    }
}

// After a live switch to dark the open till's glyph tile stayed the light theme's pale green.
TEST(OpenNowRowTheme, TheGlyphTileFollowsALiveThemeSwitch)
{
    // The order matters: the palette is taken from the current theme, so the theme must be set
    // first. Setting the application's palette is what tells living widgets of the change, and
    // settling lets them handle it.
    const auto switchTo = [](bool dark) {
        design::VeltoTheme::setCurrent(dark);
        QApplication::setPalette(design::VeltoTheme::current().palette());
        testing::settle(2);
    };
    // The theme is shared by the whole process, so the starting point is set here rather than
    // taken from whatever ran before.
    switchTo(false);
    testing::TillsFixture fixture;
    fixture.start(QStringLiteral("en"));
    api::Till till;
    till.id = QStringLiteral("t1");
    till.tellerName = QStringLiteral("Mona");
    till.openedAt = api::ApiDateTime(std::chrono::milliseconds(1'778'580'000'000 - 60'000));
    QMainWindow window;
    auto *row = new OpenNowRow(*fixture.container, till, {});
    window.setCentralWidget(row);
    window.resize(900, 120);
    window.show();
    testing::settle(4);
    auto *tile = row->findChild<QWidget *>(QStringLiteral("open-now-tile"));
    ASSERT_NE(tile, nullptr);
    // A pixel of the tile's ground, clear of its glyph and its rounded corners.
    const auto ground = [tile] {
        // Each call draws the tile anew, so the same helper reads whichever theme is in force.
        const QImage drawn = tile->grab().toImage();
        // The column is counted from the image's width, not the widget's, so it stays in the
        // middle when the image has more pixels than the widget has units.
        return drawn.pixelColor(drawn.width() / 2, 3).rgb();
    };
    // Kept as the reference for both later checks: dark must differ from it, and the return to
    // light must match it.
    const QRgb inLight = ground();
    // The light theme's pale green.
    EXPECT_GT(QColor(inLight).lightness(), 180);
    // The row is neither rebuilt nor replaced; the same tile pointer is read after the switch.
    // That is the point of the test, as a new row would pick up the dark theme anyway.
    switchTo(true);
    // Lightness runs from 0 to 255. If the light ground were 220, the dark one would have to be
    // under 160.
    const QRgb inDark = ground();
    // The dark theme's tint reads dark: far darker than the light theme's pale green.
    EXPECT_LT(QColor(inDark).lightness(), QColor(inLight).lightness() - 60);
    // Switching back checks the other direction, down to the exact colour, and leaves the light
    // theme for tests that run later in this process.
    switchTo(false);
    EXPECT_EQ(ground(), inLight);
}

// An open till's name and subtitle start beside the glyph, at the row's reading edge, whatever
// their script: in Arabic a Latin name and a subtitle starting with the device code stood at the
// row's far end, by the amount.
TEST_P(TillBadgeWidgetsTest, OpenNowRowTextsStartAtTheReadingEdge)
{
    testing::TillsFixture fixture;
    fixture.start(QString::fromLatin1(GetParam()));
    // One parameter decides both the fixture's language and the window's direction, so the two
    // agree.
    const bool rtl = QString::fromLatin1(GetParam()) == QStringLiteral("ar");
    api::Till till;
    till.id = QStringLiteral("t1");
    // A Latin name in both runs: in the Arabic one the text's own direction goes against the
    // layout's, which is the case that needs checking.
    till.tellerName = QStringLiteral("Mostafa Ibrahim");
    // Puts the device code in front of the subtitle, so that line too starts with Latin letters in
    // Arabic.
    till.deviceCode = QStringLiteral("T3");
    till.openedAt = api::ApiDateTime(std::chrono::milliseconds(1'778'580'000'000 - 60'000));
    QMainWindow window;
    window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *row = new OpenNowRow(*fixture.container, till, {});
    window.setCentralWidget(row);
    window.resize(900, 120);
    window.show();
    testing::settle(4);
    // Both labels are measured from what they paint, since an alignment property would not show
    // where the glyphs really land.
    for (QLabel *label : {row->nameLabel(), row->subtitleLabel()}) {
        SCOPED_TRACE(label->text().toStdString());
        // The columns the text's ink covers.
        const QImage image = label->grab().toImage();
        // The top middle pixel stands for the background, which relies on no glyph reaching the
        // first row there.
        const QColor background = image.pixelColor(image.width() / 2, 0);
        // The bounds start crossed, beyond the right end and before the left, so a label that
        // paints nothing leaves last at -1 and fails the assertion after the loop.
        int first = image.width();
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) != background) {
                    // Columns are visited from left to right, so first settles on the leftmost ink
                    // and last keeps moving to the rightmost.
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, first);
        // Take a label 300 wide with ink 100 wide. Left to right, the last inked column may be 108
        // at most, so the text starts within the first columns. Right to left, the first inked
        // column must be 192 or more, which leaves at most 8 empty columns at the right.
        const int inked = last - first + 1;
        // Without spare room the checks below would mean nothing: text that fills its label
        // touches both ends, and either alignment would pass. With over 40 columns to spare, text
        // at the wrong end misses the tolerance of 8.
        ASSERT_LT(inked + 40, label->width()); // the label has room to spare
        if (rtl)
            EXPECT_GE(first, label->width() - inked - 8);
        else
            EXPECT_LE(last, inked + 8);
    }
}

// A TEST_P runs only through an instantiation; this one gives each test of the suite an "en" and
// an "ar" run.
INSTANTIATE_TEST_SUITE_P(BothDirections, TillBadgeWidgetsTest, ::testing::Values("en", "ar"));

TEST(TillsSectionsRules, FilterChoicesFollowTheListedTills)
{
    // The device fields are optionals because absent and empty are different inputs, and both
    // occur in the list below.
    const auto till = [](const char *teller, const char *name, std::optional<QString> device,
                         std::optional<QString> label, std::optional<QString> code) {
        api::Till value;
        value.tellerId = QString::fromLatin1(teller);
        value.tellerName = QString::fromLatin1(name);
        value.deviceId = std::move(device);
        value.deviceLabel = std::move(label);
        value.deviceCode = std::move(code);
        return value;
    };
    // The list covers repeats and gaps: u1 twice under two names, d2 with a code but no label, d3
    // with both present but empty, and a last till on no device.
    const QList<api::Till> listed{
        till("u1", "Mona", QStringLiteral("d1"), QStringLiteral("Front"), QStringLiteral("T1")),
        till("u1", "Mona (old)", QStringLiteral("d2"), std::nullopt, QStringLiteral("T2")),
        till("u2", "Omar", QStringLiteral("d3"), QString(), QString()),
        till("u2", "Omar", std::nullopt, std::nullopt, std::nullopt)};
    using Choices = std::vector<std::pair<QString, QString>>;
    // A teller is offered once per id: u1 appears as "Mona", and "Mona (old)" makes no second
    // choice.
    EXPECT_EQ(tellerChoices(listed), (Choices{{"u1", "Mona"}, {"u2", "Omar"}}));
    // The text is the label, then the code, then the missing mark. An empty label or code counts
    // as absent, so d3 gets the mark, and the till without a device adds no choice.
    EXPECT_EQ(deviceChoices(listed),
              (Choices{{"d1", "Front"}, {"d2", "T2"}, {"d3", state::kMissingText}}));
}

TEST(TillsSectionsRules, KpiCardsWithAndWithoutANotice)
{
    const auto t = englishTables();
    api::Till flagged;
    flagged.openedWhileAnotherOpen = true;
    // Two listed tills, one of them flagged, so the flagged card must show 1 and not the length of
    // the list.
    const QList<api::Till> listed{flagged, api::Till()};
    // A read that ended in an error, which is a different input from no read at all, the null
    // pointer passed near the end.
    const auto failed = platform::AsyncValue<api::OpenBillsNotice>::error(
        std::make_exception_ptr(std::runtime_error("x")));
    // The open tills and the listed tills are separate inputs: none is open here, while the
    // flagged card still counts from the list.
    const auto none = tillsKpiItems(t, platform::AsyncValue<QList<api::Till>>::data({}), &failed,
                                    listed, false);
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(none.size(), 4u);
    EXPECT_EQ(none[0].tone, DashTone::Neutral);
    EXPECT_EQ(none[0].value, 0.0);
    // The notice's read failed: its cards have no figure, never 0.
    EXPECT_EQ(none[1].value, std::nullopt);
    EXPECT_EQ(none[2].value, std::nullopt);
    EXPECT_FALSE(none[1].caption);
    EXPECT_TRUE(none[2].label.contains(QStringLiteral("3"))); // 3 hours without a notice
    // The flagged figure does not depend on the notice, so it stands although that read failed.
    EXPECT_EQ(none[3].value, 1.0);
    EXPECT_EQ(none[3].tone, DashTone::Warning);
    api::OpenBillsNotice notice;
    notice.openBillsCount = 2;
    notice.oldBillsCount = 1;
    notice.oldBillHours = 5;
    const auto given = platform::AsyncValue<api::OpenBillsNotice>::data(notice);
    // One open till turns the first card from neutral to success; the listed tills are empty this
    // time.
    const auto some = tillsKpiItems(t, platform::AsyncValue<QList<api::Till>>::data({api::Till()}),
                                    &given, {}, false);
    EXPECT_EQ(some[0].tone, DashTone::Success);
    EXPECT_TRUE(some[1].caption);
    // The label takes its hours from the notice's oldBillHours, 5, in place of the 3 used when
    // there is none.
    EXPECT_TRUE(some[2].label.contains(QStringLiteral("5")));
    // A single old bill is enough for the warning tone.
    EXPECT_EQ(some[2].tone, DashTone::Warning);
    // No time rules are needed for this format, as the notice has no time set yet and its text is
    // the count alone.
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    EXPECT_EQ(openBillsText(t, format, notice), QStringLiteral("2 bills still open"));
    // The oldest bill's time, not the branch's last till close: a close moved it to the close.
    state::testing::TzTime rules;
    const state::DashFormat cairo(QStringLiteral("en"), "Africa/Cairo", rules);
    // Cairo is three hours ahead of UTC on this date, so 07:20Z reads 10:20. With no oldest bill
    // known, this time is the one shown.
    notice.since = *api::parseApiDateTime("2026-10-08T07:20:00Z");
    const QString lastClose = openBillsText(t, cairo, notice);
    EXPECT_TRUE(lastClose.contains(QStringLiteral("10:20"))) << lastClose.toStdString();
    // 20:12Z is 23:12 in Cairo, shown on a 12-hour clock as 11:12. The earlier time stays set, so
    // the next checks prove that the oldest bill's time replaces it and is not added beside it.
    notice.oldestOpenedAt = *api::parseApiDateTime("2026-10-07T20:12:00Z");
    const QString oldest = openBillsText(t, cairo, notice);
    EXPECT_TRUE(oldest.contains(QStringLiteral("11:12"))) << oldest.toStdString();
    EXPECT_FALSE(oldest.contains(QStringLiteral("10:20"))) << oldest.toStdString();
    // Bills that are not the person's to read: no bill cards at all.
    const auto unread = tillsKpiItems(t, platform::AsyncValue<QList<api::Till>>::data({}), nullptr,
                                      listed, false);
    // A null notice drops both bill cards, where a failed one keeps them without a figure. The ids
    // tell which two of the four remain.
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0].id, QStringLiteral("open"));
    EXPECT_EQ(unread[1].id, QStringLiteral("flagged"));
}

TEST(TillReportRules, DeductionTotals)
{
    // The item id and the unit vary separately from the name, so the calls below can show what
    // keeps rows apart.
    const auto row = [](const char *item, const char *name, const char *unit, double quantity) {
        api::DeductionLogRow value;
        value.inventoryItemId = QString::fromLatin1(item);
        value.itemName = QString::fromLatin1(name);
        value.unit = QString::fromLatin1(unit);
        value.quantityDeducted = quantity;
        return value;
    };
    // Rows add up per item and unit: milk in litres is 2.5 - 0.5 + 1 = 3. Negative rows are also
    // summed by themselves as a positive figure, here 0.5, which is the last member of the total.
    const auto totals = summarizeDeductions(
        {row("milk", "Milk", "l", 2.5), row("milk", "Milk", "l", -0.5), row("milk", "Milk", "l", 1),
         row("milk", "Milk", "ml", 3), row("rice", "Rice", "g", 2), row("apples", "apples", "g", 2),
         row("salt", "Salt", "g", 1), row("salt", "Salt", "g", -1)});
    // Eight rows make five totals, ordered by quantity from the largest: 3, 3, 2, 2, 0.
    ASSERT_EQ(totals.size(), 5u);
    // Milk in two units makes two totals; equal quantities order by name ignoring case.
    EXPECT_EQ(totals[0], (DeductionTotal{QStringLiteral("Milk"), QStringLiteral("l"), 3, 0.5}));
    EXPECT_EQ(totals[1], (DeductionTotal{QStringLiteral("Milk"), QStringLiteral("ml"), 3, 0}));
    // Case has to be ignored for this order: compared by character code, the capital R of "Rice"
    // would come before "apples".
    EXPECT_EQ(totals[2].name, QStringLiteral("apples"));
    EXPECT_EQ(totals[3].name, QStringLiteral("Rice"));
    // An item whose rows sum to 0 is still listed.
    EXPECT_EQ(totals[4], (DeductionTotal{QStringLiteral("Salt"), QStringLiteral("g"), 0, 1}));
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    // Each table lacks the other's unit on purpose. The translator's language is Arabic, so
    // "units.g" is found there, while "units.l" has to come from the English table.
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{
                                  {QStringLiteral("en"), state::StringTable{{"units.l", "L"}}},
                                  {QStringLiteral("ar"), state::StringTable{{"units.g", "جم"}}}}),
                              QStringLiteral("ar"));
    EXPECT_EQ(deductionQuantityText(format, t, 3, QStringLiteral("l")), QStringLiteral("3 L"));
    // An Arabic unit reads after the number, which stays left to right.
    EXPECT_EQ(deductionQuantityText(format, t, 0, QStringLiteral("g")),
              QStringLiteral("\u20660\u2069 جم"));
    // An empty unit leaves the number alone, without a trailing space, rounded to three decimals:
    // 1.23456 becomes 1.235.
    EXPECT_EQ(deductionQuantityText(format, t, 1.23456, QString()), QStringLiteral("1.235"));
}

TEST(TillReportRules, OrderRangesHeldOrdersAndOpeningEdits)
{
    // Without a first and a last number there is no range to show, so the result is empty and not
    // a dash between blanks.
    api::OrderNumberRange range;
    EXPECT_FALSE(orderRangeText(range));
    range.first = 120;
    range.last = 180;
    EXPECT_EQ(orderRangeText(range), std::optional<QString>(QStringLiteral("120 – 180")));
    // The code goes before both ends of the range, not just the first.
    range.deviceCode = QStringLiteral("T1");
    EXPECT_EQ(orderRangeText(range), std::optional<QString>(QStringLiteral("T1-120 – T1-180")));
    // A till of one order read "T2-1 – T2-1".
    range.last = 120;
    // Equal ends collapse into a single number.
    EXPECT_EQ(orderRangeText(range), std::optional<QString>(QStringLiteral("T1-120")));
    // A till of 21 orders read "T1-1 – T1-18": the three the run leaves out are said beside it.
    {
        const state::Translator en = englishTables();
        api::OrderNumberRange run;
        run.deviceCode = QStringLiteral("T1");
        run.first = 1;
        run.last = 18;
        // The run from 1 to 18 holds 18 numbers, and the rest is the held count less that: 19 - 18
        // = 1 and 21 - 18 = 3. An unknown count or exactly 18 adds nothing, and 1 takes the
        // singular wording.
        const struct
        {
            std::optional<qint64> held;
            const char *shown;
        } rows[] = {
            {std::nullopt, "T1-1 – T1-18"},
            {18, "T1-1 – T1-18"},
            {19, "T1-1 – T1-18, and 1 order numbered outside it"},
            {21, "T1-1 – T1-18, and 3 orders numbered outside it"},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(row.shown);
            EXPECT_EQ(orderRangeLine(en, run, row.held),
                      std::optional<QString>(QString::fromUtf8(row.shown)));
        }
        // Five orders are held here, yet without a run to stand beside there is no line at all.
        EXPECT_FALSE(orderRangeLine(en, api::OrderNumberRange{}, 5));
    }
    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    using state::Piastres;
    // Amounts are in hundredths of a pound: 4500 reads EGP 45.00.
    EXPECT_EQ(heldOrdersText(format, 2, Piastres(4500)),
              std::optional<QString>(QStringLiteral("2 · EGP 45.00")));
    // An unknown amount leaves the count alone, while a count of 0 in the next case drops the line
    // even though an amount is given.
    EXPECT_EQ(heldOrdersText(format, 2, std::nullopt), std::optional<QString>(QStringLiteral("2")));
    EXPECT_FALSE(heldOrdersText(format, 0, Piastres(4500)));
    // The first amount less the second: 120000 - 100000 = 20000, or EGP 200.00, with an explicit
    // plus. Swapped, it carries a true minus sign, not a hyphen.
    EXPECT_EQ(openingDifferenceText(format, Piastres(120000), Piastres(100000)),
              QStringLiteral("+EGP 200.00"));
    EXPECT_EQ(openingDifferenceText(format, Piastres(100000), Piastres(120000)),
              QStringLiteral(u"−EGP 200.00"));
    // A difference past 64 bits says nothing rather than a wrapped figure.
    EXPECT_EQ(openingDifferenceText(format, Piastres::max(), Piastres(-1)), state::kMissingText);
    // A status without a text shows its raw code, and here the underscore stays, unlike in the
    // fallback of tillStatusPill.
    EXPECT_EQ(reconciliationStatusLabel(noTables(), QStringLiteral("pending_review")),
              QStringLiteral("pending_review"));
}

// A till closed less than a day after it opened (the same evening or past midnight) shows its
// close as a time alone, so the range fits under the teller; a longer one keeps the close's date.
// The arrow points the way the line reads.
TEST(TillRangeText, ClosesWithinADayShowTheirTimeAlone)
{
    state::testing::TzTime rules;
    const auto at = [](const char *text) { return *api::parseApiDateTime(text); };
    // The time that passed decides, not the calendar day: 23:30 to 01:00 crosses midnight in an
    // hour and a half and shows no closing date, while the last case lasts 25 hours and does.
    const struct
    {
        const char *opened;
        std::optional<const char *> closed;
        bool closeHasDate;
    } cases[] = {
        {"2026-10-07T12:58:00Z", std::nullopt, false},
        {"2026-10-07T12:58:00Z", "2026-10-07T13:10:00Z", false},
        // 23:30 in Cairo on the 7th, closed at 01:00 on the 8th.
        {"2026-10-07T20:30:00Z", "2026-10-07T22:00:00Z", false},
        // Closed the next afternoon, more than a day after opening.
        {"2026-10-07T08:00:00Z", "2026-10-08T09:00:00Z", true},
    };
    for (const char *language : {"en", "ar"}) {
        const state::DashFormat format(QString::fromLatin1(language), "Africa/Cairo", rules);
        // The arrow follows the format's language, pointing left in Arabic, so it leads from the
        // opening to the close as the line is read.
        const QString arrow = format.isArabic() ? QStringLiteral(" ← ") : QStringLiteral(" → ");
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.opened);
            api::Till till;
            till.openedAt = at(c.opened);
            if (c.closed)
                till.closedAt = at(*c.closed);
            // The expected pieces are made with the same format, so the checks fix which parts
            // appear and leave their exact spelling to the format.
            const QString range = tillRangeText(format, till);
            const QString opened = format.fmtDateTime(state::Instant(till.openedAt));
            EXPECT_TRUE(range.contains(opened)) << range.toStdString();
            if (!c.closed) {
                EXPECT_FALSE(range.contains(QStringLiteral("→"))
                             || range.contains(QStringLiteral("←")));
                // An open till has no close to compare, and closedAt must not be dereferenced
                // below.
                continue;
            }
            EXPECT_TRUE(range.contains(arrow)) << range.toStdString();
            const state::Instant closed(*till.closedAt);
            EXPECT_TRUE(range.contains(c.closeHasDate ? format.fmtDateTime(closed)
                                                      : format.fmtTime(closed)))
                << range.toStdString();
            // Finding the time is not enough for a short stay, since a text with the date may
            // contain that same time. This check makes sure the date is absent when it should be.
            EXPECT_EQ(range.contains(format.fmtDateTime(closed)), c.closeHasDate);
        }
    }
}

// Both arguments are pasted as they stand, so each starts with a comma when not empty: tillExtra
// goes inside the till, extra beside it in the report. tillExtra has to bring the two opening
// members that are cut out below.
std::string reportJson(const std::string &tillExtra, const std::string &extra = {})
{
    // The till's opening figures come from tillExtra here, so they are not given twice.
    std::string till = testing::tillJson("t1", "closed", tillExtra);
    // Must match the text tillJson writes, character for character. If that text changes, find
    // returns npos and erase throws std::out_of_range, so the mismatch cannot pass unnoticed.
    const std::string fixed = R"("opening_cash":150000,"opening_cash_was_edited":false,)";
    till.erase(till.find(fixed), fixed.size());
    // Other tests change this text by searching for pieces such as "safe_drops":0 or
    // "payment_summary":[], so the zeros, the empty arrays and the lack of spaces are relied on.
    return R"({"cash_adjustments":0,"cash_movements":[],"cash_movements_in":0,"cash_movements_net":0,)"
           R"("cash_movements_out":0,"cash_tips":0,"expected_cash":0,"net_payments":12000,"non_cash_tips":0,)"
           R"("payment_summary":[],"printed_at":"2026-05-12T10:00:00Z","safe_drops":0,"total_payments":0,)"
           R"("total_tips":0,"voided_amount":0,"order_number_range":{},"reconciliation":[],"till":)"
           + till + extra + "}";
}

// The area's widgets have no meta-object of their own, so find them by C++ type.
TillReportView *reportViewIn(QWidget &window)
{
    // Hidden views are passed over, so a panel that has closed but is not yet destroyed counts as
    // gone. Null means no report is on show.
    for (auto *widget : window.findChildren<QWidget *>()) {
        if (auto *view = dynamic_cast<TillReportView *>(widget); view && view->isVisible())
            return view;
    }
    return nullptr;
}

// The report panel of till t1 opened in a window over the fixture's container.
struct OpenReport
{
    QMainWindow window;
    // Starts at t1, so the panel has a till to show as soon as it opens. Setting it to no value
    // later closes the panel.
    pages::PanelSelection selection{QStringLiteral("t1")};
    kit::DashOverlayRoute *route = nullptr;

    explicit OpenReport(testing::TillsFixture &fixture)
    {
        // Set on the window before the panel is made, so that widgets under it can find the
        // container.
        platform::widgets::setProviderContainer(&window, fixture.container.get());
        auto *host = new QWidget;
        window.setCentralWidget(host);
        window.resize(1280, 900);
        window.show();
        route = showTillReport(host, *fixture.container, {}, &selection);
        // Lets the fixture's answers arrive, so a test gets the panel with its report loaded and
        // not its loading state.
        testing::settle();
    }
};

class TillReportViewTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(TillReportViewTest, CardsFollowTheReportAndTheSpotViewsFollowThePermission)
{
    // Each round builds its own fixture, so the requests counted at the end belong to that round
    // alone.
    for (const bool canRead : {true, false}) {
        SCOPED_TRACE(canRead);
        testing::TillsFixture fixture;
        fixture.capabilities
            = canRead ? QList<QString>{QStringLiteral("till.read")} : QList<QString>{};
        // The figures are chosen to bring up optional parts: an original opening of 100000 against
        // 120000 makes a difference of +200.00, a discrepancy of 0 gives the success tone, and two
        // held orders add their line.
        fixture.answer(
            QStringLiteral("GET /tills/t1/report"),
            reportJson(
                R"(,"opening_cash_was_edited":true,"opening_cash_original":100000,"opening_cash":120000,)"
                R"("cash_discrepancy":0,"closing_cash_declared":120000)",
                R"(,"held_orders_left_open":2,"held_orders_left_open_total":4500)"));
        // Answered in both rounds, so without the permission an absent section comes from the view
        // not asking and not from a failed request.
        fixture.answer(QStringLiteral("GET /tills/t1/spot-views"), "[]");
        fixture.answer(QStringLiteral("GET /reports/tills/t1/deductions"), "[]");
        // Throws in place of answering, to show that a failed summary removes its own section and
        // leaves the rest of the report standing.
        fixture.routes[QStringLiteral("GET /reports/tills/t1/summary")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found: no summary"));
        };
        fixture.start(QString::fromLatin1(GetParam()));
        OpenReport opened(fixture);
        auto &window = opened.window;
        auto &selection = opened.selection;
        auto *route = opened.route;
        auto *view = reportViewIn(window);
        ASSERT_NE(view, nullptr);
        // Asserted first: while the report is still loading, the absence checks below would pass
        // for the wrong reason.
        ASSERT_EQ(view->findChild<QWidget *>(QStringLiteral("till-report-loading")), nullptr);
        EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("till-report-info")), nullptr);
        EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("till-summary")),
                  nullptr); // the summary failed
        EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("payments-empty")), nullptr);
        EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("report-net-payments")), nullptr);
        EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("opening-edited")), nullptr);
        auto *difference = view->findChild<QLabel *>(QStringLiteral("opening-difference"));
        ASSERT_NE(difference, nullptr);
        EXPECT_TRUE(difference->text().contains(QStringLiteral("+")));
        auto *discrepancy = view->findChild<QWidget *>(QStringLiteral("report-discrepancy"));
        ASSERT_NE(discrepancy, nullptr);
        EXPECT_EQ(discrepancy->property("tillsTone").toString(), QStringLiteral("success"));
        EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("report-held-orders")), nullptr);
        EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("spot-views-empty")) != nullptr,
                  canRead);
        // Looks at the requests themselves: one with the permission and none without, so the data
        // is not fetched and then merely hidden.
        EXPECT_EQ(
            fixture.sent(QStringLiteral("GET"), QStringLiteral("/tills/t1/spot-views")).size(),
            canRead ? 1u : 0u);
        // Clearing the selection closes the panel.
        selection.setValue(std::nullopt);
        // The panel closes through the event loop, so it is still there until this returns.
        testing::settle();
        EXPECT_EQ(reportViewIn(window), nullptr);
        (void)route;
    }
}

// The panel said "Cash out EGP 0.00" under a safe drop of −EGP 1,000.00 its expected cash had
// already taken off: cash out counts the pay-outs and the drops to the safe.
TEST_P(TillReportViewTest, CashOutCountsPayOutsAndSafeDrops)
{
    testing::TillsFixture fixture;
    std::string report = reportJson(R"(,"opening_cash":150000,"opening_cash_was_edited":false)");
    // Replaces a zero in the report's text. The 4 covers the two quotes, the colon and the 0, so
    // "safe_drops":0 is 10 + 4 = 14 characters. The closing quote in the search keeps a key from
    // matching a longer one. A failed assertion leaves this lambda only, not the test.
    const auto set = [&report](const std::string &key, const std::string &value) {
        const std::size_t at = report.find("\"" + key + "\":0");
        ASSERT_NE(at, std::string::npos) << key;
        report.replace(at, key.size() + 4, "\"" + key + "\":" + value);
    };
    set("cash_movements_out", "2500");
    set("safe_drops", "100000");
    // Registered after the replacements, so the changed report is what gets served.
    fixture.answer(QStringLiteral("GET /tills/t1/report"), report);
    fixture.answer(QStringLiteral("GET /tills/t1/spot-views"), "[]");
    fixture.answer(QStringLiteral("GET /reports/tills/t1/deductions"), "[]");
    fixture.answer(QStringLiteral("GET /reports/tills/t1/summary"), "{}");
    fixture.start(QString::fromLatin1(GetParam()));
    OpenReport opened(fixture);
    auto *view = reportViewIn(opened.window);
    ASSERT_NE(view, nullptr);
    auto *out
        = dynamic_cast<ReportLine *>(view->findChild<QWidget *>(QStringLiteral("report-cash-out")));
    ASSERT_NE(out, nullptr);
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    // 2500 paid out and 100000 dropped to the safe make 102500, or EGP 1,025.00. Searching within
    // the text leaves room for a sign around the amount.
    EXPECT_TRUE(out->valueWidget()->text().contains(format.fmtMoney(state::Piastres(102500))))
        << out->valueWidget()->text().toStdString();
    // Closes the panel while the fixture and its container are still alive.
    opened.selection.setValue(std::nullopt);
    testing::settle();
}

INSTANTIATE_TEST_SUITE_P(BothDirections, TillReportViewTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::tills

namespace velto::tills {
namespace {

// 100,000 rows in a till report's answer made a widget each: each section makes its first rows
// and tells the rest in one line.
TEST(TillReportLargeAnswers, EachSectionMakesItsFirstRowsAndTellsTheRest)
{
    // Large enough that one widget per row would show at once in the counts below.
    constexpr int kRows = 100000;
    std::string movements = "[";
    std::string payments = "[";
    std::string lines = "[";
    // Builds three arrays in one pass, each opened above and left without its closing bracket,
    // which is added when the array goes into the report.
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string comma = i ? "," : "";
        // The running number makes ids and methods distinct, so no two rows could be merged as the
        // same entry.
        movements += comma + R"({"amount":100,"created_at":"2026-05-12T09:00:00Z","id":"mv)" + n
                     + R"(","kind":"cash_in","moved_by_name":"Mona","note":""})";
        payments += comma + R"({"is_cash":false,"order_count":1,"payment_method":"m)" + n
                    + R"(","total":100})";
        lines += comma
                 + R"({"changed_after_close":false,"current_system_total":100,)"
                   R"("is_cash":false,"method":"m)"
                 + n
                 + R"(","order_count":1,"reconciled_at":"2026-05-12T09:00:00Z",)"
                   R"("status":"checked","system_total":100})";
    }
    std::string report = reportJson(R"(,"opening_cash":150000,"opening_cash_was_edited":false)");
    // Each key is the empty array as reportJson writes it, paired with the rows that take its
    // place.
    for (const auto &[key, value] : {std::pair{std::string(R"("cash_movements":[])"), movements},
                                     std::pair{std::string(R"("payment_summary":[])"), payments},
                                     std::pair{std::string(R"("reconciliation":[])"), lines}}) {
        const std::size_t at = report.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Keeps the key up to its colon and drops the "[]", as the value brings its own opening
        // bracket: "cash_movements":[] becomes "cash_movements":[{...},{...}].
        report.replace(at, key.size(), key.substr(0, key.find(':') + 1) + value + "]");
    }
    testing::TillsFixture fixture;
    fixture.capabilities = {QStringLiteral("till.read")};
    fixture.answer(QStringLiteral("GET /tills/t1/report"), report);
    fixture.answer(QStringLiteral("GET /tills/t1/spot-views"), "[]");
    fixture.answer(QStringLiteral("GET /reports/tills/t1/deductions"), "[]");
    fixture.start(QStringLiteral("en"));
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    auto *host = new QWidget;
    window.setCentralWidget(host);
    window.resize(1280, 900);
    window.show();
    pages::PanelSelection selection(QStringLiteral("t1"));
    (void)showTillReport(host, *fixture.container, {}, &selection);
    testing::settle();
    auto *view = reportViewIn(window);
    ASSERT_NE(view, nullptr);
    // Counts by the start of the object name, since each row's name ends in its own id. The "m" in
    // "payment-m" is the first letter of the methods made above.
    const auto named = [view](const QString &prefix) {
        int count = 0;
        for (const QWidget *widget : view->findChildren<QWidget *>())
            count += widget->objectName().startsWith(prefix) ? 1 : 0;
        return count;
    };
    // The limit holds for each section separately; the three do not share one allowance.
    EXPECT_EQ(named(QStringLiteral("movement-")), kit::kDashRowsShownAtMost);
    EXPECT_EQ(named(QStringLiteral("payment-m")), kit::kDashRowsShownAtMost);
    EXPECT_EQ(named(QStringLiteral("reconciliation-line-")), kit::kDashRowsShownAtMost);
    const auto more = view->findChildren<kit::DashMoreRow *>();
    // One such line for each of the three long sections, and none from the sections that were
    // answered with empty arrays.
    EXPECT_EQ(more.size(), 3);
    // 100,000 rows less the 50 shown leave 99,950. The figure is written out, so a change to the
    // limit has to be made here too.
    for (const auto *row : more)
        EXPECT_EQ(row->text(), QStringLiteral("99,950 more"));
}

} // namespace
} // namespace velto::tills
