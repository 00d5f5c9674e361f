// The legal report on the recording transport: who sees it, the tax tab's six figures and rate,
// the shop without VAT, no shop chosen, and the export of the figures on screen.

#include "reports/legal_page.h"
#include "reports/tests/beside_sidebar.h"

#include "pages/testing/area_fixture.h"

#include "kit/charts.h"
#include "kit/display.h"
#include "kit/more_row.h"
#include "kit/stats.h"
#include "kit/tabs.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "design/hold_hint.h"
#include "design/theme.h"
#include "state/exports/gather.h"
#include "state/modules/state.h"
#include "state/routes/route_tabs.h"
#include "state/scope/state.h"
#include "state/testing/gateways.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace velto::reports {
namespace {

using LegalTabs = state::tabs::ReportsLegal;

using pages::testing::settle;

// Answers workbook calls with canned results, so an Excel export can run to its end with no
// server. A test that needs to read what was asked for puts its own gateway in
// LegalHarness::workbooks before open().
class LegalWorkbooks : public state::ExportGateway
{
public:
    // The spec is ignored and a single byte comes back. That is enough for a saved file to exist,
    // but its content proves nothing about the workbook.
    QCoro::Task<QByteArray> buildXlsx(boost::json::object) override { co_return QByteArray("x"); }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

// Builds the tax answer around the three values the tests vary. The net due is worked out as
// collected less refunded, so 1400 and 140 give 1260, and 0 and 1 give -1. The rate goes in as raw
// text without quotes, so it has to be a valid JSON number such as "0.145". Subtotal 10000 and
// discount 12000 are fixed, which keeps taxable sales at -2000 whatever is passed.
std::string taxJson(const std::string &rate, long long collected, long long refunded)
{
    return R"({"discount_amount":12000,"net_revenue":90000,"net_tax_due":)"
           + std::to_string(collected - refunded) + R"(,"order_count":9,"org_tax_rate":)" + rate
           + R"(,"refunded_tax":)" + std::to_string(refunded)
           + R"(,"service_charge_amount":300,"subtotal":10000,"tax_collected":)"
           + std::to_string(collected) + R"(,"voided_orders":4})";
}

// One legal page in its own window, over recorded answers. Use it in two steps: change the
// answers, scope, modules, overrides or gateways first, then call open(), which reads them to
// build the container and the page. The window is a member here while the container comes from the
// base, so the window and its page are destroyed before the container they read from.
struct LegalHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Held as the concrete type so a test can look into `saved` after an export; open() hands the
    // page the same object through the base interface.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // Null until open() has run. It points at the page shown in `window`, and nothing here deletes
    // it.
    LegalReportPage *page = nullptr;
    // The default shop has the point of sale, so the tax tab is there. The second value says
    // whether the modules are known: false with an empty list is the state before they are.
    state::OrgModulesState modules{
        {QStringLiteral("pos"), QStringLiteral("sulvane")}, true, nullptr};

    // Overrides one test adds to the harness's own. open() appends them, so they have to be in
    // place before it is called.
    std::vector<platform::Override> more;
    // Kept as the interface, so a test can swap in a recording gateway; the swap counts only if it
    // comes before open().
    std::shared_ptr<state::ExportGateway> workbooks = std::make_shared<LegalWorkbooks>();

    // The default is a reader with the legal capability alone. An empty list is a user with no
    // capability at all, which differs from an unset optional, where no list is given.
    explicit LegalHarness(std::optional<QList<QString>> caps
                          = QList<QString>{QStringLiteral("reports.legal")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        // The tax every test starts from: a rate of 14.5%, 1400 collected, 140 refunded and so
        // 1260 due, in minor units. A test that answers the same route again before open() works
        // from its own figures.
        answer(QStringLiteral("GET /reports/orgs/o1/tax"), taxJson("0.145", 1400, 140));
    }
    // `sidebar` pixels of the window stand beside the page, as the app's sidebar does.
    void open(const QString &language = QStringLiteral("en"), int width = 1280, int sidebar = 0)
    {
        // Read here and not in the constructor, so whatever the test changed on the harness in
        // between is what the page gets.
        std::vector<platform::Override> extra{
            state::orgModulesProvider.overrideWithValue(modules),
            state::fileGatewayProvider.overrideWithValue(
                std::shared_ptr<state::FileGateway>(files)),
            state::exportGatewayProvider.overrideWithValue(workbooks)};
        extra.insert(extra.end(), more.begin(), more.end());
        start(language, std::move(extra));
        // The order matters from here: start() makes the container, the window is tied to it, and
        // only then is the page built inside that window. Dereferencing the container for the page
        // before start() would have nothing to point at.
        platform::widgets::setProviderContainer(&window, container.get());
        page = testing::showBesideSidebar<LegalReportPage>(window, *container, width, sidebar,
                                                           QStringLiteral("/reports/legal"));
        // Lets the page's first reads and layout finish, so a test can look at the result as soon
        // as open() returns.
        settle();
    }
    // Searches the whole window by object name and gives null when nothing matches, so a test can
    // use it to prove that a card is absent as well as present.
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // The first strip of figures on the page, or null when the shown tab has none. Null is a
    // result the tests rely on: it tells an error, an empty state or a single figure from a full
    // strip.
    [[nodiscard]] kit::DashLedgerStrip *strip() const
    {
        // The match is made with dynamic_cast over plain widgets, which goes by the real C++ type
        // and does not depend on an object name.
        for (QWidget *each : page->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<kit::DashLedgerStrip *>(each))
                return found;
        return nullptr;
    }
};

TEST(LegalReportPage, OnlyLegalReadersSeeItAndNothingIsReadForOthers)
{
    // An explicit empty list, since leaving the argument out would grant the legal capability.
    LegalHarness h(QList<QString>{});
    h.open();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("legal-restricted")), nullptr);
    // Hiding the page is not enough: the tax request must not have gone out for someone who may
    // not see its answer.
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/tax")).empty());
}

// An organisation without the point of sale keeps the team's trails and reads no tax; while its
// modules are not known the page stands without tabs, neither gated nor reading.
TEST(LegalReportPage, OnlyTheTrailsOfTheOrganisationsModulesShow)
{
    // The legal capability opens the page, and the two staff capabilities open the deduction and
    // attendance trails checked below. All three are held in both halves, so any difference comes
    // from the modules alone.
    const QList<QString> owner{QStringLiteral("reports.legal"), QStringLiteral("hr.payroll.read"),
                               QStringLiteral("hr.attendance.read")};
    {
        LegalHarness h(owner);
        // Drops the "pos" module. With it go the tax tab and the sales trails, although the
        // capabilities have not changed.
        h.modules.modules = {QStringLiteral("sulvane")};
        h.open();
        ASSERT_NE(h.page->tabs(), nullptr);
        QStringList names;
        for (kit::DashPressable *tab : h.page->tabs()->buttons())
            names << tab->accessibleName();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Manual deductions"),
                                      QStringLiteral("Deduction overrides"),
                                      QStringLiteral("Attendance corrections")}));
        // Tax is not among the tabs left, so the page has to open on the first one that is.
        EXPECT_EQ(h.page->shownTab(), LegalTabs::manualDeductions);
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/tax")).empty());
    }
    {
        LegalHarness h(owner);
        // The modules are not known yet, which is not the same as having none. The page may not
        // decide either way: no tabs, no refusal and no request.
        h.modules = state::OrgModulesState{{}, false, nullptr};
        h.open();
        EXPECT_EQ(h.page->tabs(), nullptr);
        EXPECT_NE(h.find<QWidget>(QStringLiteral("legal-no-tabs")), nullptr);
        // The reader does hold the capability, so showing the refusal while the modules load would
        // be wrong.
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("legal-restricted")), nullptr);
        EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/tax")).empty());
    }
}

TEST(LegalReportPage, TheTaxTabShowsSixFiguresWithTaxableSalesAfterDiscounts)
{
    LegalHarness h;
    h.open();
    // No tab is picked in this test, so this checks that tax is the one the page opens on.
    EXPECT_EQ(h.page->shownTab(), LegalTabs::tax);
    ASSERT_NE(h.strip(), nullptr);
    ASSERT_EQ(h.page->findChildren<kit::DashStatCard *>().size(), 6);
    auto *note = h.find<QLabel>(QStringLiteral("legal-rate-note"));
    ASSERT_NE(note, nullptr);
    // The answer carries the rate as the fraction 0.145; the note shows it as a percentage.
    EXPECT_TRUE(note->text().contains(QStringLiteral("14.5%")));
    // The order count and voided orders never show.
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Voided")));

    h.page->runExport(false);
    // The export runs asynchronously, so the file appears only after the event loop has turned for
    // a while. Checking `saved` straight after runExport() could find it empty.
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    // The tax file is named after the tab alone.
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(QStringLiteral("Tax")));
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One heading line and one line for each of the six figures. Empty parts are skipped, so a
    // line break at the end of the file does not count as an eighth.
    ASSERT_EQ(lines.size(), 7);
    // Subtotal 10,000 less 12,000 of discounts: negative, as it is.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("-20")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("14")));
}

// Yields an owner who also holds the legal capability. The owner flag is what sets the
// organisation-wide case apart from the managers' cases, which go through the plain capability
// list.
class LegalOwnerAuthz : public state::AuthzNotifier
{
public:
    state::Authz build() override
    {
        api::MyAuthz answer;
        answer.owner = true;
        answer.capabilities = QList<QString>{QStringLiteral("reports.legal")};
        return state::Authz::from(answer);
    }
};

// With Zamalek picked, the owner's tax file was saved as "Tax-zamalek-…" headed "Branch: Zamalek"
// while it held the whole organisation's tax. A file says what its trail holds: the
// organisation for its owner, the one branch of a user held to one, else all his branches.
TEST(LegalReportPage, AFileSaysWhatItsTrailCoversNotTheBranchPicked)
{
    // Makes an active branch with just an id and a name, the two things the cases tell branches
    // apart by.
    const auto branch = [](const char *id, const char *name) {
        api::Branch made;
        made.id = QString::fromLatin1(id);
        made.name = QString::fromLatin1(name);
        made.isActive = true;
        return made;
    };
    // What a user reaches and what his files must then say: `named` is looked for in the file
    // name, `headed` in the workbook's subtitle. The two differ for a manager of one branch, whose
    // file name has "Maadi" while the heading reads "Branch: Maadi".
    const struct
    {
        const char *who;
        bool owner;
        QList<api::Branch> reached;
        const char *named;
        const char *headed;
    } cases[] = {
        {"the owner", true, {branch("b1", "Zamalek"), branch("b2", "Maadi")}, "Oakrun", "Oakrun"},
        {"a manager of one branch", false, {branch("b2", "Maadi")}, "Maadi", "Branch: Maadi"},
        {"a manager of two",
         false,
         {branch("b1", "Zamalek"), branch("b2", "Maadi")},
         "all-branches",
         "All branches"},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.who);
        LegalHarness h;
        h.answer(QStringLiteral("GET /reports/orgs/o1/voids-audit"),
                 R"({"total_count":1,"total_amount_minor":500,"by_reason":[
                     {"label":"Wrong order","count":1,"amount_minor":500}],"by_issuer":[]})");
        // Branch b1, Zamalek, is the one picked in all three cases, even for the manager who
        // reaches only b2. Any "Zamalek" in a file name or heading can therefore only have come
        // from the pick.
        h.scope.branchId = QStringLiteral("b1");
        api::Org org;
        org.id = QStringLiteral("o1");
        org.name = QStringLiteral("Oakrun");
        // A copy that the branch factory below captures by value. The factory is stored in the
        // harness, which was declared earlier and so outlives this local; a captured reference
        // would be left dangling.
        const QList<api::Branch> reached = each.reached;
        // Gives the organisation a name, since an owner's file is expected to carry "Oakrun", and
        // replaces the branch list with the case's own.
        h.more = {state::currentOrgProvider.overrideWithValue(
                      state::OrgValue(std::make_shared<const api::Org>(org))),
                  state::branchesProvider.overrideWith(
                      [reached](const platform::Ref &) -> QCoro::Task<state::BranchList> {
                          co_return std::make_shared<const QList<api::Branch>>(reached);
                      })};
        if (each.owner) {
            // A list of capabilities cannot say that someone is the owner, so it is unset and a
            // notifier that sets the flag is installed in its place.
            h.capabilities.reset();
            h.more.push_back(state::authzProvider.overrideWith(
                [] { return std::make_shared<LegalOwnerAuthz>(); }));
        }
        // Keeps each workbook spec it is given, so the heading can be checked without opening an
        // Excel file. The test holds its own pointer to read the specs after the export.
        const auto recorded = std::make_shared<state::testing::RecordingExportGateway>();
        h.workbooks = recorded;
        h.open();
        // Tax and voids are both checked, because the coverage rule has to hold for the figures as
        // well as for an audit trail.
        for (const LegalTab &tab : {LegalTabs::tax, LegalTabs::voids}) {
            SCOPED_TRACE(tab.name().data());
            h.page->selectTab(tab);
            settle(100);
            for (const bool excel : {false, true}) {
                // Both records are emptied before each export, so the counts of one below speak of
                // this export and not of the ones before it.
                h.files->saved.clear();
                recorded->specs.clear();
                h.page->runExport(excel);
                settle(200);
                ASSERT_EQ(h.files->saved.size(), 1u);
                const QString name = h.files->saved.front().suggestedName;
                // Case is ignored because a file name may fold it: "Zamalek" can appear there as
                // "zamalek".
                EXPECT_TRUE(name.contains(QLatin1String(each.named), Qt::CaseInsensitive))
                    << name.toStdString();
                EXPECT_FALSE(name.contains(QLatin1String("zamalek"), Qt::CaseInsensitive))
                    << name.toStdString();
                // A plain export has no workbook spec to look at, so the heading is checked on the
                // Excel pass only.
                if (!excel)
                    continue;
                ASSERT_EQ(recorded->specs.size(), 1u);
                // The subtitle of the first sheet is where the heading with the coverage stands.
                // It is copied into a std::string so it can be searched and printed on failure.
                const std::string subtitle(
                    recorded->specs[0].at("sheets").as_array()[0].at("subtitle").as_string());
                EXPECT_NE(subtitle.find(each.headed), std::string::npos) << subtitle;
                EXPECT_EQ(subtitle.find("Zamalek"), std::string::npos) << subtitle;
            }
        }
    }
}

// After a live switch to dark the rate note kept the light theme's grey, dim on the dark page.
TEST(LegalReportPage, TheRateNoteFollowsALiveThemeSwitch)
{
    // Sets the theme and the application's palette together, then turns the event loop so widgets
    // receive the change before anything is measured.
    const auto switchTo = [](bool dark) {
        design::VeltoTheme::setCurrent(dark);
        QApplication::setPalette(design::VeltoTheme::current().palette());
        settle(0);
    };
    // The page must be built under the light theme; built under the dark one it would have the
    // right ink from the start and the switch would prove nothing.
    switchTo(false);
    LegalHarness h;
    h.open();
    auto *note = h.find<QLabel>(QStringLiteral("legal-rate-note"));
    ASSERT_NE(note, nullptr);
    // The lightest pixel of the text drawn alone on black: its ink.
    const auto lightest = [note] {
        // The image starts black and the label is rendered with DrawChildren alone, which leaves
        // out the window background. What is lighter than black is then the text itself.
        QImage drawn(note->size(), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        note->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int out = 0;
        // Takes the maximum over all pixels because the edges of a glyph are blended with the
        // black behind it; only its solid parts come near the true colour.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                out = std::max(out, drawn.pixelColor(x, y).lightness());
        return out;
    };
    switchTo(true);
    const int muted = design::VeltoColors::dark().textMuted.lightness();
    // The glyphs reach the dark theme's muted ink, well above the light theme's.
    ASSERT_GT(muted, design::VeltoColors::light().textMuted.lightness() + 40);
    // Eight steps are allowed for blending in thin strokes. The assertion before this one puts the
    // dark ink more than 40 steps above the light ink, so text still drawn in the light theme's
    // colour stays more than 32 steps short of passing.
    EXPECT_GE(lightest(), muted - 8);
    // The theme and the palette belong to the whole process, so light is put back for the tests
    // that run after this one.
    switchTo(false);
}

// Six figures in one row of a 1280 window beside the sidebar cut two Arabic labels short. Each
// label shows whole, in either language, there and on a narrow window.
TEST(LegalReportPage, EveryTaxFigureShowsItsWholeLabel)
{
    // The widths are the window's; the page gets what the sidebar leaves, so 1280 with a sidebar
    // of 256 gives it 1024.
    const struct
    {
        const char *language;
        int width;
        int sidebar;
    } cases[] = {{"en", 1280, 256},
                 {"ar", 1280, 256},
                 {"en", 700, 0},
                 {"ar", 700, 0},
                 // Below 640 the figures go two to a row.
                 {"ar", 560, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        LegalHarness h;
        h.open(QString::fromLatin1(c.language), c.width, c.sidebar);
        const QList<kit::DashStatCard *> cards = h.page->findChildren<kit::DashStatCard *>();
        ASSERT_EQ(cards.size(), 6);
        for (const kit::DashStatCard *card : cards) {
            const QList<design::VeltoClippedText *> labels
                = card->findChildren<design::VeltoClippedText *>();
            // Without this a card whose labels were built from some other widget would pass the
            // loop below with nothing checked.
            ASSERT_FALSE(labels.isEmpty());
            for (const design::VeltoClippedText *label : labels) {
                // Visibility is checked beside the cut, since a hidden label could report that it
                // is not cut and still show the reader nothing.
                EXPECT_TRUE(label->isVisible());
                EXPECT_FALSE(label->isCut()) << label->text().toStdString();
            }
        }
    }
}

// Beside the sidebar at 1280 the tab strip ended in "Attenc": every trail's tab stands whole in
// sight, on a second line when one does not hold them, and nothing scrolls sideways.
TEST(LegalReportPage, EveryTabStandsWholeInSight)
{
    // `lines` says whether the tabs are expected to need more than one line at that width and in
    // that language.
    const struct
    {
        const char *language;
        int width;
        int sidebar;
        bool lines;
    } cases[] = {{"en", 1280, 256, true},
                 // The Arabic names are shorter: one line holds them.
                 {"ar", 1280, 256, false},
                 {"en", 700, 0, true},
                 {"ar", 420, 0, true},
                 // Room for all on one line.
                 {"en", 2400, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        // The owner's view: the team's trails too.
        LegalHarness h(QList<QString>{QStringLiteral("reports.legal"),
                                      QStringLiteral("hr.payroll.read"),
                                      QStringLiteral("hr.attendance.read")});
        h.open(QString::fromLatin1(c.language), c.width, c.sidebar);
        kit::DashTabStrip *strip = h.page->tabs();
        ASSERT_NE(strip, nullptr);
        // A maximum of zero means there is nowhere to scroll, so no tab can be waiting out of
        // sight to the side.
        EXPECT_EQ(strip->horizontalScrollBar()->maximum(), 0);
        const QRect shown = strip->viewport()->rect();
        // Collects the distinct top edges of the tabs. Tabs on one line share a top, so one entry
        // means one line and two or more mean the strip has wrapped.
        std::set<int> tops;
        // With these three capabilities and the default modules there are ten trails. A tab added
        // to or taken from that set changes this number.
        ASSERT_EQ(strip->buttons().size(), 10u);
        for (kit::DashPressable *tab : strip->buttons()) {
            // Puts the tab's rectangle in the viewport's coordinates, so it can be compared with
            // what is really on show whatever widgets lie between the two.
            const QRect at(tab->mapTo(strip->viewport(), QPoint()), tab->size());
            EXPECT_TRUE(shown.contains(at)) << tab->accessibleName().toStdString();
            // Being in sight is not enough: a tab squeezed below its size hint could sit inside
            // the viewport with its name cut.
            EXPECT_GE(tab->width(), tab->sizeHint().width());
            tops.insert(at.top());
        }
        // Checked both ways: the strip has to wrap where the names do not fit and must stay on one
        // line where they do.
        EXPECT_EQ(tops.size() > 1, c.lines);
    }
}

TEST(LegalReportPage, AShopWithoutTaxExplainsItselfUnlessTaxWasRefunded)
{
    // The boundary between the two views: with a rate of zero and nothing collected, a single
    // minor unit of refunded tax is enough to bring the figures back.
    const struct
    {
        const char *name;
        long long refunded;
        bool figures;
    } cases[] = {{"nothing charged or refunded", 0, false}, {"one piastre refunded", 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LegalHarness h;
        // Rate and collected tax are zero in both cases. With 1 refunded the net due comes to -1,
        // an amount the reader would miss if the explanation took the figures' place.
        h.answer(QStringLiteral("GET /reports/orgs/o1/tax"), taxJson("0", 0, c.refunded));
        h.open();
        EXPECT_EQ(h.strip() != nullptr, c.figures);
        bool explained = false;
        for (const QLabel *label : h.page->findChildren<QLabel *>())
            explained = explained || label->text() == QStringLiteral("No VAT on this shop");
        // The explanation and the figures exclude each other: exactly one of them shows in each
        // case.
        EXPECT_EQ(explained, !c.figures);
    }
}

TEST(LegalReportPage, WithoutAShopNothingIsRead)
{
    LegalHarness h;
    // No organisation is chosen, although the reader does hold the capability. The request path
    // needs an organisation's id, so the page has nothing to ask for.
    h.scope.orgId.reset();
    h.open();
    EXPECT_EQ(h.strip(), nullptr);
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/tax")).empty());
}

// A refused read and an answer that does not read both show the tab's error with a retry, never
// an empty trail or zeros; the retry reads again and shows what then comes.
TEST(LegalReportPage, AFailedReadShowsItsErrorAndTheRetryReadsAgain)
{
    // `refused` chooses between a 403 and a 200 whose body breaks off. `recovered` is the answer
    // given after the retry; null means the ordinary tax answer, which is built at run time.
    struct Case
    {
        state::DashTabId tab;
        const char *route;
        bool refused;
        const char *recovered;
    };
    const Case cases[] = {
        {LegalTabs::tax, "GET /reports/orgs/o1/tax", true, nullptr},
        {LegalTabs::tax, "GET /reports/orgs/o1/tax", false, nullptr},
        {LegalTabs::voids, "GET /reports/orgs/o1/voids-audit", true,
         R"({"total_count":1,"total_amount_minor":700,
             "by_reason":[{"label":"Spilt","count":1,"amount_minor":700}],"by_issuer":[]})"},
        {LegalTabs::voids, "GET /reports/orgs/o1/voids-audit", false,
         R"({"total_count":1,"total_amount_minor":700,
             "by_reason":[{"label":"Spilt","count":1,"amount_minor":700}],"by_issuer":[]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tab.name().data()) + (c.refused ? " refused" : " unreadable"));
        LegalHarness h;
        int calls = 0;
        bool fail = true;
        const std::string recovered = c.recovered ? c.recovered : taxJson("0.14", 1400, 0);
        // Replaces the route with a handler that looks at `fail` on each call, so the same route
        // can fail first and answer later. `calls`, `fail` and `recovered` are shared by reference
        // with the test, while `refused` is copied.
        h.routes[QString::fromLatin1(c.route)]
            = [&, refused = c.refused](const api::ApiRequest &) -> api::ApiResponse {
            ++calls;
            // A refusal surfaces as an exception from the transport. The other kind of failure
            // goes on to the return below and only shows when the body is parsed.
            if (fail && refused)
                throw api::ApiException(403, std::nullopt,
                                        QStringLiteral("Forbidden: not for you"));
            // The failing body is JSON cut off after a key. The status is 200, so a page that
            // looked at the status alone would take it for a good answer.
            return api::ApiResponse{200,
                                    {},
                                    fail ? QByteArray("{\"total_count\":")
                                         : QByteArray::fromStdString(recovered)};
        };
        h.open();
        // Tax is already on show after open(), so only the other trail has to be picked.
        if (c.tab != LegalTabs::tax) {
            h.page->selectTab(c.tab);
            settle();
        }
        // Waits for the error by turning the loop at most 20 times: it goes on as soon as the
        // error is there, and a page that never shows one fails at the assertion below instead of
        // hanging.
        for (int i = 0; i < 20 && !h.page->findChild<kit::DashErrorState *>(); ++i)
            settle();
        auto *error = h.page->findChild<kit::DashErrorState *>();
        ASSERT_NE(error, nullptr);
        // An error must stand alone. A strip of zeros beside it would read as a real result.
        EXPECT_EQ(h.strip(), nullptr);
        EXPECT_EQ(h.find<QWidget>(QStringLiteral("legal-by-reason")), nullptr);
        ASSERT_NE(error->retryButton(), nullptr);
        // The route has to be mended before the button is pressed, or the retry would meet the
        // same failure.
        fail = false;
        const int before = calls;
        error->retryButton()->activate();
        for (int i = 0; i < 20 && h.page->findChild<kit::DashErrorState *>(); ++i)
            settle();
        // Proves the retry asked again and did not redraw something it already held.
        EXPECT_GT(calls, before);
        EXPECT_EQ(h.page->findChild<kit::DashErrorState *>(), nullptr);
        EXPECT_NE(h.strip(), nullptr);
    }
}

TEST(LegalReportPage, AnAuditTrailNamesKnownReasonsAndShowsOthersAsTheyCame)
{
    LegalHarness h;
    // The three reasons cover three paths: "unspecified" and "wrong_order" are known codes and get
    // words, while "spilt" is not, so its label is shown as it came. That label holds markup on
    // purpose, to see that it is not read as formatting.
    h.answer(QStringLiteral("GET /reports/orgs/o1/voids-audit"),
             R"({"total_count":3,"total_amount_minor":4500,"from":null,"to":null,
                 "by_reason":[{"label":"unspecified","code":"unspecified","count":2,
                               "amount_minor":3000},
                              {"label":"<i>Spilt</i>","code":"spilt","count":1,
                               "amount_minor":1500},
                              {"label":"wrong_order","code":"wrong_order","count":1,
                               "amount_minor":700}],
                 "by_issuer":[{"label":"Nour","count":3,"amount_minor":4500}]})");
    // A trail without events, answered before open() so that the last part of the test can switch
    // to it.
    h.answer(QStringLiteral("GET /reports/orgs/o1/refunds-audit"),
             R"({"total_count":0,"total_amount_minor":0,"by_reason":[],"by_issuer":[]})");
    h.open();
    h.page->selectTab(LegalTabs::voids);
    settle();
    EXPECT_EQ(h.page->shownTab(), LegalTabs::voids);
    ASSERT_NE(h.strip(), nullptr);
    auto *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
    ASSERT_NE(reasons, nullptr);
    QStringList texts;
    // U+2068 and U+2069 are invisible marks that isolate the direction of a piece of text. They
    // are stripped from the returned copy so that whole labels can be compared with plain words;
    // the label itself is not changed.
    for (const QLabel *label : reasons->findChildren<QLabel *>())
        texts << label->text().remove(QChar(0x2068)).remove(QChar(0x2069));
    EXPECT_TRUE(texts.contains(QStringLiteral("No reason given")));
    EXPECT_TRUE(texts.contains(QStringLiteral("<i>Spilt</i>")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Wrong order")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 events")));
    EXPECT_NE(h.find<QWidget>(QStringLiteral("legal-by-issuer")), nullptr);
    // The trail on screen is exported as its breakdown by reason, reasons in words.
    ASSERT_NE(h.page->exportButton(), nullptr);
    h.page->runExport(false);
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_TRUE(h.files->saved.front().suggestedName.startsWith(QStringLiteral("Velto-Voids")));
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("No reason given")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("Wrong order")));

    h.page->selectTab(LegalTabs::refunds);
    settle();
    // The trail shown before did have this card, so its absence also shows that the earlier card
    // went away with the tab.
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("legal-by-reason")), nullptr);
    bool empty = false;
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        empty = empty || label->text() == QStringLiteral("Nothing to audit in this period.");
    EXPECT_TRUE(empty);
    // An empty trail has nothing to export.
    h.files->saved.clear();
    h.page->runExport(false);
    settle(200);
    // The list was cleared just before, so a file here could only be an export of the empty trail.
    EXPECT_TRUE(h.files->saved.empty());
}

// The texts of all labels below `root`, without the invisible direction marks U+200E, U+2066,
// U+2068 and U+2069, so that whole strings can be compared. A test that is about those marks has
// to read label->text() itself.
QStringList legalTextsIn(const QWidget *root)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>())
        texts << label->text()
                     .remove(QChar(0x200E))
                     .remove(QChar(0x2066))
                     .remove(QChar(0x2068))
                     .remove(QChar(0x2069));
    return texts;
}

// Adjusted points are points even when the programme now collects visits: plain counts, a loss
// with a true minus sign, Latin digits as every figure, never a unit of the programme.
// The figure was titled "Points" over a visits programme's adjustments: it names what it sums, in
// no unit, since the programme may have collected otherwise when they were made.
TEST(LegalReportPage, LoyaltyAdjustmentsAreCountedInNoUnitWhateverTheProgrammeCollects)
{
    // Arabic is run as well because digits, the minus sign and the unit words can each differ by
    // language, while the expected counts are the same for both.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        LegalHarness h(
            QList<QString>{QStringLiteral("reports.legal"), QStringLiteral("loyalty.read")});
        // The total of 1240 has to read "1,240". Handled as minor units of money it would come out
        // as 12.40. The adjustment of -1 is there for the sign.
        h.answer(QStringLiteral("GET /reports/orgs/o1/loyalty-adjustments-audit"),
                 R"({"total_count":2,"total_amount_minor":1240,
                     "by_reason":[{"label":"Zamalek","count":2,"amount_minor":1240}],
                     "by_issuer":[{"label":"Layla","count":1,"amount_minor":25},
                                  {"label":"Karim","count":1,"amount_minor":-1}]})");
        // The programme now collects visits, the setting that could lead the page to call the
        // adjusted amounts visits.
        h.answer(QStringLiteral("GET /loyalty/settings"),
                 R"({"enabled":true,"mode":"visits","org_id":"o1","program_name":"Oak",)"
                 R"("default_reward_cost":6,"earn_include_tax":false,"earn_on_discounted":false,)"
                 R"("earn_piastres_per_point":100,"require_otp":false})");
        h.open(QString::fromLatin1(language));
        h.page->selectTab(LegalTabs::loyaltyAdjustments);
        settle();
        QWidget *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
        QWidget *issuers = h.find<QWidget>(QStringLiteral("legal-by-issuer"));
        ASSERT_NE(reasons, nullptr);
        ASSERT_NE(issuers, nullptr);
        EXPECT_TRUE(legalTextsIn(reasons).contains(QStringLiteral("1,240")))
            << legalTextsIn(reasons).join(u'|').toStdString();
        const QStringList texts = legalTextsIn(issuers);
        EXPECT_TRUE(texts.contains(QStringLiteral("25"))) << texts.join(u'|').toStdString();
        // U+2212 is the true minus sign, which differs from the hyphen on the keyboard. The loop
        // below forbids the hyphen in the page's labels, so a value shown as "-1" fails both
        // checks.
        EXPECT_TRUE(texts.contains(QStringLiteral("\u22121"))) << texts.join(u'|').toStdString();
        for (const QString &text : legalTextsIn(h.page))
            EXPECT_FALSE(text.contains(QStringLiteral("visit")) || text.contains(u'-')
                         || text.contains(QStringLiteral("زيار")))
                << text.toStdString();
        // The figure's title names no unit either.
        const state::Translator t = h.container->read(state::tProvider);
        // Titles are read from each card's spec and not from its labels, so the check does not
        // depend on how a card draws its title.
        QStringList figures;
        for (const kit::DashStatCard *card : h.page->findChildren<kit::DashStatCard *>())
            figures << card->spec().label;
        EXPECT_TRUE(figures.contains(t(QStringLiteral("reports.legal.eventPoints"))))
            << figures.join(u'|').toStdString();
        for (const QString &figure : figures)
            EXPECT_FALSE(figure.contains(QStringLiteral("Points"))
                         || figure.contains(QStringLiteral("النقاط")))
                << figure.toStdString();
    }
}

// By branch, an adjustment made for no branch is the whole organisation's; by reason, the same
// word is a reason nobody gave. The card and the workbook say the same.
TEST(LegalReportPage, ALineWithoutABranchIsTheWholeOrganisationsNotAMissingReason)
{
    // `line` is the opening of a reason's JSON object, left unclosed on purpose; the count, the
    // amount and the closing brace are added when the answer is put together. `shown` is the text
    // expected both on the card and in the exported file.
    struct Case
    {
        state::DashTabId tab;
        const char *path;
        const char *line;
        const char *language;
        QString shown;
    };
    // The same word "unspecified" appears in all three cases. Only the trail decides its meaning:
    // loyalty lines stand for branches, attendance lines for reasons.
    const Case cases[] = {
        {LegalTabs::loyaltyAdjustments, "loyalty-adjustments-audit", R"({"label":"unspecified")",
         "en", QStringLiteral("Whole organisation")},
        {LegalTabs::loyaltyAdjustments, "loyalty-adjustments-audit", R"({"label":"unspecified")",
         "ar", QStringLiteral("المؤسسة كلها")},
        {LegalTabs::attendanceCorrections, "attendance-corrections-audit",
         R"({"label":"unspecified","code":"unspecified")", "en", QStringLiteral("No reason given")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tab.name().data()) + " " + c.language);
        LegalHarness h(
            QList<QString>{QStringLiteral("reports.legal"), QStringLiteral("hr.attendance.read")});
        // Closes the open object, giving for example
        // {"label":"unspecified","count":1,"amount_minor":0}, and adds an ordinary branch line
        // after it. The whole text has to be valid JSON once joined, or the tab would show its
        // error instead.
        h.answer(QStringLiteral("GET /reports/orgs/o1/") + QString::fromLatin1(c.path),
                 std::string(R"({"total_count":2,"total_amount_minor":0,"by_reason":[)") + c.line
                     + R"(,"count":1,"amount_minor":0},
                          {"label":"Zamalek","count":1,"amount_minor":0}],
                     "by_issuer":[{"label":"Layla","count":2,"amount_minor":0}]})");
        h.open(QString::fromLatin1(c.language));
        h.page->selectTab(c.tab);
        settle();
        QWidget *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
        ASSERT_NE(reasons, nullptr);
        const QStringList texts = legalTextsIn(reasons);
        EXPECT_TRUE(texts.contains(c.shown)) << texts.join(u'|').toStdString();
        // The raw word must not reach the reader, not even beside the translated one.
        EXPECT_FALSE(texts.contains(QStringLiteral("unspecified")));
        h.page->runExport(false);
        settle(200);
        ASSERT_EQ(h.files->saved.size(), 1u);
        const QStringList rows = QString::fromUtf8(h.files->saved.front().bytes)
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The heading and the two lines of the answer; the line without a branch came first, so it
        // is row 1.
        ASSERT_EQ(rows.size(), 3);
        EXPECT_TRUE(rows[1].contains(c.shown)) << rows[1].toStdString();
    }
}

// A reason or a name of any length keeps to one line cut with an ellipsis at its card's edge,
// its whole text a hint: the two cards stay half the row each, never wider than the window.
TEST(LegalReportPage, ALongReasonOrNameIsCutNotWideningItsCard)
{
    // One unbroken run of letters, so there is no space to wrap at. A label that reported its full
    // width as its minimum would push the card out.
    const std::string reason(300, 'r');
    const std::string name(200, 'n');
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        LegalHarness h;
        h.answer(QStringLiteral("GET /reports/orgs/o1/voids-audit"),
                 R"({"total_count":1,"total_amount_minor":700,"by_reason":[{"label":")" + reason
                     + R"(","count":1,"amount_minor":700}],"by_issuer":[{"label":")" + name
                     + R"(","count":1,"amount_minor":700}]})");
        h.open(QStringLiteral("en"), width);
        h.page->selectTab(LegalTabs::voids);
        settle();
        QWidget *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
        QWidget *issuers = h.find<QWidget>(QStringLiteral("legal-by-issuer"));
        ASSERT_NE(reasons, nullptr);
        ASSERT_NE(issuers, nullptr);
        EXPECT_LE(h.page->width(), width);
        // The card's right edge is carried into the page's coordinates. Comparing widths alone
        // would miss a card of the right size that starts too far to the right.
        EXPECT_LE(reasons->mapTo(h.page, QPoint(reasons->width(), 0)).x(), h.page->width());
        EXPECT_LE(issuers->mapTo(h.page, QPoint(issuers->width(), 0)).x(), h.page->width());
        // Only the 1280 window gets this check, where the two cards share a row. One pixel is
        // allowed for an odd width that cannot be halved.
        if (width >= 1024) {
            EXPECT_NEAR(reasons->width(), issuers->width(), 1);
        }
        // Each cut line offers its whole text; a line that fits offers none.
        for (QWidget *card : {reasons, issuers}) {
            const QList<QLabel *> lines
                = card->findChildren<QLabel *>(QStringLiteral("legal-line-label"));
            ASSERT_EQ(lines.size(), 1);
            (void)lines.front()->grab();
            // Read after the grab has painted the line at its final width. The hint must hold all
            // 300 or 200 letters, not the shortened text on screen.
            EXPECT_EQ(design::VeltoHoldHint::textOf(lines.front()),
                      QString::fromStdString(card == reasons ? reason : name));
        }
        // The amount beside the cut text is still whole and inside the card.
        for (QWidget *card : {reasons, issuers}) {
            // Remembers that the amount was found; otherwise a card that had lost it would pass,
            // since the loop would simply have nothing to check. The 700 minor units read 7.00.
            bool amount = false;
            for (const QLabel *label : card->findChildren<QLabel *>())
                if (label->text().contains(QStringLiteral("7.00"))) {
                    amount = true;
                    EXPECT_LE(label->mapTo(card, QPoint(label->width(), 0)).x(), card->width());
                }
            EXPECT_TRUE(amount);
        }
    }
}

// A discounted sale named by a long preset keeps its amount in the card; the line is cut and
// offers its whole text.
TEST(LegalReportPage, ALongPresetNameIsCutBesideTheSalesAmount)
{
    // Long enough that the line cannot fit at a window width of 700, so it has to be cut.
    const std::string preset(200, 'p');
    LegalHarness h;
    h.answer(QStringLiteral("GET /reports/orgs/o1/discounts-audit"),
             R"({"total_count":1,"total_amount_minor":1500,
                 "by_reason":[{"label":"Staff","count":1,"amount_minor":1500}],"by_issuer":[],
                 "entries":[{"amount_minor":1500,"branch_name":"Zamalek",
                             "created_at":"2026-05-03T09:00:00Z","flagged":false,
                             "kind":"preset","order_id":"o-1","order_ref":"A-7",
                             "preset_name":")"
                 + preset + R"("}]})");
    h.open(QStringLiteral("en"), 700);
    h.page->selectTab(LegalTabs::discounts);
    settle();
    QWidget *sales = h.find<QWidget>(QStringLiteral("legal-discount-sales"));
    ASSERT_NE(sales, nullptr);
    EXPECT_LE(sales->mapTo(h.page, QPoint(sales->width(), 0)).x(), h.page->width());
    const QList<QLabel *> lines = sales->findChildren<QLabel *>(QStringLiteral("legal-line-label"));
    ASSERT_EQ(lines.size(), 1);
    (void)lines.front()->grab();
    // The line is made of the order's reference, its kind and the preset's name. The reference
    // "A-7" is used where there is one, not the id "o-1". Only the start is compared, so more may
    // follow the preset.
    EXPECT_TRUE(design::VeltoHoldHint::textOf(lines.front())
                    .startsWith(QStringLiteral("A-7 · Preset discount · ")
                                + QString::fromStdString(preset)))
        << design::VeltoHoldHint::textOf(lines.front()).toStdString();
    // Set once the 1500 minor units are found as 15.00, so a missing amount fails instead of going
    // unchecked.
    bool amount = false;
    for (const QLabel *label : sales->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("15.00"))) {
            amount = true;
            EXPECT_LE(label->mapTo(sales, QPoint(label->width(), 0)).x(), sales->width());
        }
    EXPECT_TRUE(amount);
}

TEST(LegalReportPage, EachTrailShowsItsAmountsAsWhatTheyMeasure)
{
    LegalHarness h(QList<QString>{QStringLiteral("reports.legal"),
                                  QStringLiteral("hr.payroll.read"),
                                  QStringLiteral("hr.attendance.read")});
    // Attendance corrections carry a count and amounts of zero. The reason has both a server label
    // and a known code, so the test can tell which of the two the page uses.
    h.answer(QStringLiteral("GET /reports/orgs/o1/attendance-corrections-audit"),
             R"({"total_count":2,"total_amount_minor":0,
                 "by_reason":[{"label":"Auto-closed: no checkout recorded","code":"auto_closed",
                               "count":2,"amount_minor":0}],
                 "by_issuer":[{"label":"Karim","count":2,"amount_minor":0}]})");
    h.answer(QStringLiteral("GET /reports/orgs/o1/loyalty-adjustments-audit"),
             R"({"total_count":1,"total_amount_minor":25,
                 "by_reason":[{"label":"Zamalek","count":1,"amount_minor":25}],
                 "by_issuer":[{"label":"Layla","count":1,"amount_minor":25}]})");
    // The totals and breakdowns are empty but the history is not, so a page that judged emptiness
    // by the total count would hide this event.
    h.answer(QStringLiteral("GET /reports/orgs/o1/deduction-overrides-audit"),
             R"({"total_count":0,"total_amount_minor":0,"by_reason":[],"by_issuer":[],
                 "history":[{"action":"unwaive","at":"2026-05-03T09:00:00Z","deduction_id":"d1",
                             "employee_name":"<b>Omar</b>","actor_name":"Layla",
                             "reason":"Wrong person","amount_before_piastres":0,
                             "amount_after_piastres":5000}]})");
    h.open();

    h.page->selectTab(LegalTabs::attendanceCorrections);
    settle();
    ASSERT_EQ(h.page->shownTab(), LegalTabs::attendanceCorrections);
    // Corrections have no amount: one figure, and no money beside a reason. The figure takes the
    // first of four cells on a wide page and of two on a narrow one, at the start edge, not the
    // page's whole width.
    EXPECT_EQ(h.strip(), nullptr);
    // This row takes the place of the strip when a trail has a single figure; it is the width the
    // figure's share is measured against.
    auto *one = h.find<QWidget>(QStringLiteral("legal-one-figure"));
    ASSERT_NE(one, nullptr);
    auto *count = h.find<kit::DashStatCard>(QStringLiteral("legal-figure-count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->spec().value, 2.0);
    // The card's part of the row, worked out afresh on each call, so the same measure serves
    // before and after the window is resized.
    const auto share = [&] { return double(count->width()) / one->width(); };
    ASSERT_GE(one->width(), 896);
    // One of four cells is a quarter of the row less its part of the gaps, so the share lies a
    // little under 0.25. The lower bound catches a card that has shrunk further than gaps explain.
    EXPECT_GT(share(), 0.2);
    EXPECT_LT(share(), 0.25);
    EXPECT_EQ(count->mapTo(one, QPoint(0, 0)).x(), 0);
    h.window.resize(700, 900);
    settle();
    // Makes sure the row really dropped below the 896 at which the wide layout starts; only then
    // is a share just under one half, one cell of two, the right answer.
    ASSERT_LT(one->width(), 896);
    EXPECT_GT(share(), 0.45);
    EXPECT_LT(share(), 0.5);
    h.window.resize(1280, 900);
    settle();
    QWidget *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
    ASSERT_NE(reasons, nullptr);
    QStringList texts = legalTextsIn(reasons);
    // The words come from the code "auto_closed", not from the label sent with it, which reads
    // differently.
    EXPECT_TRUE(texts.contains(QStringLiteral("Closed automatically")));
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("EGP"))) << text.toStdString();

    h.page->selectTab(LegalTabs::loyaltyAdjustments);
    settle();
    // Looked up again after the tab changed, since the earlier pointer belonged to the attendance
    // trail's card.
    reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
    ASSERT_NE(reasons, nullptr);
    // The 25 is a number of points and stays whole; taken for money it would have been shown as
    // 0.25.
    EXPECT_TRUE(legalTextsIn(reasons).contains(QStringLiteral("25")));

    // A waiver made and undone leaves no row, but its history shows, names as plain text.
    h.page->selectTab(LegalTabs::deductionOverrides);
    settle();
    QWidget *history = h.find<QWidget>(QStringLiteral("legal-history"));
    ASSERT_NE(history, nullptr);
    texts = legalTextsIn(history);
    EXPECT_TRUE(texts.contains(QStringLiteral("<b>Omar</b>")));
    const auto *undone
        = history->findChild<kit::DashBadge *>(QStringLiteral("legal-history-action"));
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->label(), QStringLiteral("Waiver undone"));
    // The name arrives with tags in it. Besides the text being intact, the format has to be plain,
    // or Qt could read the tags as formatting and drop them from view.
    for (const QLabel *label : history->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("Omar"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
}

TEST(LegalReportPage, TheDiscountsTrailListsItsKindsAndSalesAndAChangeNeedsBothAmounts)
{
    LegalHarness h(
        QList<QString>{QStringLiteral("reports.legal"), QStringLiteral("hr.payroll.read")});
    // The second kind, "odd", is one the page has no words for. The sale has a long id and no
    // reference, so the id has to be shortened, and its rate comes in basis points: 1250 is 12.5%.
    h.answer(QStringLiteral("GET /reports/orgs/o1/discounts-audit"),
             R"({"total_count":1,"total_amount_minor":1500,
                 "by_reason":[{"label":"percentage","code":"percentage","count":1,
                               "amount_minor":1500}],
                 "by_issuer":[],
                 "by_kind":[{"label":"manual_percent","count":1,"amount_minor":1500},
                            {"label":"odd","count":0,"amount_minor":0}],
                 "entries":[{"amount_minor":1500,"branch_name":"Zamalek",
                             "created_at":"2026-05-03T09:00:00Z","flagged":true,
                             "kind":"manual_percent",
                             "order_id":"0123456789abcdef","percent_bps":1250,
                             "applied_by_name":"Nour"}]})");
    // The event has an amount before but none after, and no employee name, so both gaps are met in
    // one event.
    h.answer(QStringLiteral("GET /reports/orgs/o1/deduction-overrides-audit"),
             R"({"total_count":1,"total_amount_minor":700,
                 "by_reason":[{"label":"waived","count":1,"amount_minor":700}],"by_issuer":[],
                 "history":[{"action":"override","at":"2026-05-03T09:00:00Z","deduction_id":"d1",
                             "amount_before_piastres":900}]})");
    h.open();
    h.page->selectTab(LegalTabs::discounts);
    settle();
    QWidget *kinds = h.find<QWidget>(QStringLiteral("legal-by-kind"));
    ASSERT_NE(kinds, nullptr);
    const QStringList kindTexts = legalTextsIn(kinds);
    EXPECT_TRUE(kindTexts.contains(QStringLiteral("Manual percent")));
    // An unknown kind is a plain discount.
    EXPECT_TRUE(kindTexts.contains(QStringLiteral("Discount")));
    // A hairline between two lines, none above the first or below the last.
    EXPECT_EQ(kinds->findChildren<QWidget *>(QStringLiteral("legal-rule")).size(), 1);
    QWidget *sales = h.find<QWidget>(QStringLiteral("legal-discount-sales"));
    ASSERT_NE(sales, nullptr);
    // There is one sale, so there is no pair of lines for a hairline to stand between.
    EXPECT_TRUE(sales->findChildren<QWidget *>(QStringLiteral("legal-rule")).isEmpty());
    // A long order id shows its first eight characters and the rate in percent; the flag is a
    // danger badge beside them, not more words in the line.
    EXPECT_TRUE(legalTextsIn(sales).contains(QStringLiteral("01234567 · Manual percent · 12.5%")))
        << legalTextsIn(sales).join(u'|').toStdString();
    // The date keeps its own language's order (a first-strong isolate): forced left to right, an
    // Arabic date shows its day number at the far end.
    const QString branchLead = QStringLiteral("Zamalek · ");
    bool dated = false;
    // The raw label text is read here, not legalTextsIn(), because that helper strips the very
    // marks being checked. Directly after the branch and its separator the first character has to
    // be U+2068.
    for (const QLabel *label : sales->findChildren<QLabel *>())
        if (label->text().startsWith(branchLead)) {
            dated = true;
            EXPECT_EQ(label->text().at(branchLead.size()), QChar(0x2068))
                << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(QChar(0x2066))) << label->text().toStdString();
        }
    EXPECT_TRUE(dated);
    const auto *flag = sales->findChild<kit::DashBadge *>(QStringLiteral("legal-flagged"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->label(), QStringLiteral("Flagged"));
    EXPECT_EQ(flag->tone(), design::DashTone::Danger);
    // Each card's heading has its icon.
    const struct
    {
        const char *card;
        const char *icon;
    } icons[] = {{"legal-by-reason", "list-checks"},
                 {"legal-by-issuer", "user-round"},
                 {"legal-by-kind", "tag"},
                 {"legal-discount-sales", "list-checks"}};
    for (const auto &each : icons) {
        const auto *card = h.find<kit::DashChartCard>(QString::fromLatin1(each.card));
        ASSERT_NE(card, nullptr) << each.card;
        EXPECT_EQ(card->icon(), QString::fromLatin1(each.icon)) << each.card;
        // Its title is a heading to assistive technology.
        bool heading = false;
        // Goes by the accessible description, so the test finds the heading without knowing which
        // label inside the card is the title.
        for (const QLabel *label : card->findChildren<QLabel *>())
            heading = heading || label->accessibleDescription() == u"heading";
        EXPECT_TRUE(heading) << each.card;
    }

    h.page->selectTab(LegalTabs::deductionOverrides);
    settle();
    auto *history = h.find<kit::DashChartCard>(QStringLiteral("legal-history"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->icon(), QStringLiteral("history"));
    const QStringList texts = legalTextsIn(history);
    // No employee name: a dash; no amount after: no change shown.
    EXPECT_TRUE(texts.contains(QStringLiteral("—")));
    const auto *overridden
        = history->findChild<kit::DashBadge *>(QStringLiteral("legal-history-action"));
    ASSERT_NE(overridden, nullptr);
    EXPECT_EQ(overridden->label(), QStringLiteral("Overridden"));
    // The change's only detail is its date, in its own language's order.
    bool eventDated = false;
    for (const QLabel *label : history->findChildren<QLabel *>()) {
        // With no actor and no day in the answer the detail starts with its date, so its first
        // character is the mark that opens the isolate.
        eventDated = eventDated || label->text().startsWith(QChar(0x2068));
        EXPECT_FALSE(label->text().contains(QChar(0x2066))) << label->text().toStdString();
    }
    EXPECT_TRUE(eventDated);
    // The arrow joins an amount before to an amount after. With only the 900 known, an arrow would
    // claim a change to a value nobody sent.
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("→"))) << text.toStdString();
}

// Trails of 100,000 entries made a row of widgets each in every card: each card shows the first
// and tells the rest in one line.
TEST(LegalReportPage, TrailsOfAHundredThousandEntriesShowTheFirstAndTellTheRest)
{
    // Large enough that a widget row per entry would be out of proportion to what a reader can
    // see, and a round number to subtract the shown rows from.
    constexpr int kRows = 100000;
    // Repeats one object into a JSON array of kRows elements. The comma goes before each element
    // but the first, so none is left hanging at the end.
    const auto many = [](const std::string &row) {
        std::string out = "[";
        for (int i = 0; i < kRows; ++i)
            out += (i ? "," : "") + row;
        return out + "]";
    };
    const std::string line = R"({"label":"waived","count":1,"amount_minor":700})";
    LegalHarness h(
        QList<QString>{QStringLiteral("reports.legal"), QStringLiteral("hr.payroll.read")});
    h.answer(
        QStringLiteral("GET /reports/orgs/o1/discounts-audit"),
        R"({"total_count":1,"total_amount_minor":1500,"by_reason":)" + many(line)
            + R"(,"by_issuer":)" + many(line) + R"(,"by_kind":)" + many(line) + R"(,"entries":)"
            + many(R"({"amount_minor":1500,"branch_name":"Zamalek",)"
                   R"("created_at":"2026-05-03T09:00:00Z","flagged":false,"kind":"manual_percent",)"
                   R"("order_id":"0123456789abcdef"})")
            + "}");
    h.answer(QStringLiteral("GET /reports/orgs/o1/deduction-overrides-audit"),
             R"({"total_count":1,"total_amount_minor":700,"by_reason":[],"by_issuer":[],)"
             R"("history":)"
                 + many(R"({"action":"waive","at":"2026-05-03T09:00:00Z","deduction_id":"d1"})")
                 + "}");
    h.open();
    // Pairs each card with the tab that shows it. Four stand on the discounts tab, so picking that
    // tab again between them is expected to leave its cards in place.
    const struct
    {
        state::DashTabId tab;
        const char *card;
    } cards[] = {{LegalTabs::discounts, "legal-by-reason"},
                 {LegalTabs::discounts, "legal-by-issuer"},
                 {LegalTabs::discounts, "legal-by-kind"},
                 {LegalTabs::discounts, "legal-discount-sales"},
                 {LegalTabs::deductionOverrides, "legal-history"}};
    for (const auto &each : cards) {
        SCOPED_TRACE(each.card);
        h.page->selectTab(each.tab);
        settle();
        auto *card = h.find<QWidget>(QString::fromLatin1(each.card));
        ASSERT_NE(card, nullptr);
        const auto more = card->findChildren<kit::DashMoreRow *>();
        ASSERT_EQ(more.size(), 1);
        // 100,000 entries less the 50 that are shown leave 99,950, with the thousands separated as
        // the English page writes them.
        EXPECT_TRUE(more[0]->text().contains(QStringLiteral("99,950")))
            << more[0]->text().toStdString();
        // Bounds the widgets by the number of rows shown, at fewer than 20 to a row. The count may
        // grow with a richer row but not with the length of the trail.
        EXPECT_LT(card->findChildren<QWidget *>().size(), 20 * kit::kDashRowsShownAtMost);
    }
}

// A history event says whose deduction, what was done to it as a badge, when, by whom and for which
// day, and why on a line of its own; the by-kind card takes half a row on a wide page.
TEST(LegalReportPage, AHistoryEventShowsItsActorDayAndReason)
{
    LegalHarness h(
        QList<QString>{QStringLiteral("reports.legal"), QStringLiteral("hr.payroll.read")});
    h.answer(QStringLiteral("GET /reports/orgs/o1/deduction-overrides-audit"),
             R"({"total_count":1,"total_amount_minor":700,
                 "by_reason":[{"label":"waived","count":1,"amount_minor":700}],"by_issuer":[],
                 "history":[{"action":"waive","at":"2026-05-03T09:00:00Z","deduction_id":"d1",
                             "employee_name":"Omar","actor_name":"Layla",
                             "effective_date":"2026-05-01",
                             "reason":"Renewing my national ID first thing."}]})");
    h.answer(QStringLiteral("GET /reports/orgs/o1/discounts-audit"),
             R"({"total_count":1,"total_amount_minor":1500,
                 "by_reason":[{"label":"percentage","code":"percentage","count":1,
                               "amount_minor":1500}],
                 "by_issuer":[],
                 "by_kind":[{"label":"manual_percent","count":1,"amount_minor":1500}]})");
    h.open();
    h.page->selectTab(LegalTabs::deductionOverrides);
    settle();
    QWidget *history = h.find<QWidget>(QStringLiteral("legal-history"));
    ASSERT_NE(history, nullptr);
    const auto *action
        = history->findChild<kit::DashBadge *>(QStringLiteral("legal-history-action"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->label(), QStringLiteral("Waived"));
    const auto *detail = history->findChild<QLabel *>(QStringLiteral("legal-history-detail"));
    ASSERT_NE(detail, nullptr);
    // The isolates around the date and the names would split phrases such as "by Layla", so they
    // are taken out before searching.
    const QString about = detail->text().remove(QChar(0x2068)).remove(QChar(0x2069));
    EXPECT_TRUE(about.contains(QStringLiteral("by Layla"))) << about.toStdString();
    // The expected day is written by the page's own formatter from the same container, so the
    // check does not tie itself to one date format.
    EXPECT_TRUE(about.contains(QStringLiteral("for ")
                               + h.container->read(state::formatProvider)
                                     .fmtDate(state::readDateText(QStringLiteral("2026-05-01")))))
        << about.toStdString();
    // The reason has a line of its own; repeated in the detail it would be read twice.
    EXPECT_FALSE(about.contains(QStringLiteral("Renewing"))) << about.toStdString();
    const auto *reason = history->findChild<QLabel *>(QStringLiteral("legal-history-reason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), QStringLiteral("Renewing my national ID first thing."));
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);

    h.page->selectTab(LegalTabs::discounts);
    settle();
    QWidget *kinds = h.find<QWidget>(QStringLiteral("legal-by-kind"));
    QWidget *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
    ASSERT_TRUE(kinds && reasons);
    // The two cards sit in different rows, so their halves may differ slightly; 12 pixels allow
    // for that.
    EXPECT_NEAR(kinds->width(), reasons->width(), 12);
    // Measured against its own row: half would be 0.5, and a card stretched over the row would be
    // close to 1, so 0.6 separates the two.
    EXPECT_LT(kinds->width(), h.find<QWidget>(QStringLiteral("legal-by-kind-row"))->width() * 0.6);
}

// An amount's change stands beside its event from 560 of room and under its texts below that.
TEST(LegalReportPage, AnAmountChangeStandsBesideItsEventOnlyWithRoom)
{
    // The window widths lie on either side of the switch. At 600 the page's and the card's margins
    // bring the event itself below 560.
    for (const auto &[width, beside] : {std::pair{1280, true}, {600, false}}) {
        SCOPED_TRACE(width);
        LegalHarness h(
            QList<QString>{QStringLiteral("reports.legal"), QStringLiteral("hr.payroll.read")});
        h.answer(QStringLiteral("GET /reports/orgs/o1/deduction-overrides-audit"),
                 R"({"total_count":1,"total_amount_minor":700,
                     "by_reason":[{"label":"overridden","count":1,"amount_minor":700}],
                     "by_issuer":[],
                     "history":[{"action":"override","at":"2026-05-03T09:00:00Z",
                                 "deduction_id":"d1","employee_name":"Omar",
                                 "amount_before_piastres":5000,"amount_after_piastres":2000}]})");
        h.open(QStringLiteral("en"), width);
        h.page->selectTab(LegalTabs::deductionOverrides);
        settle();
        auto *event = h.find<QWidget>(QStringLiteral("legal-history-event"));
        auto *change = h.find<QLabel>(QStringLiteral("legal-history-change"));
        auto *detail = h.find<QLabel>(QStringLiteral("legal-history-detail"));
        ASSERT_TRUE(event && change && detail);
        // The layout goes by the room the event has, not by the window. This confirms that the
        // chosen window width really puts the event on the side of 560 the case is about.
        EXPECT_EQ(event->width() >= 560, beside);
        // Both positions are taken relative to the event, so they can be compared whatever
        // containers the two labels sit in.
        const QPoint at = change->mapTo(event, QPoint());
        const QPoint under = detail->mapTo(event, QPoint());
        if (beside) {
            // Beside the event means that the change starts higher than the detail line and in the
            // right half of the row; being on the right alone would also be true of a change at
            // the end of the last line.
            EXPECT_LT(at.y(), under.y());
            EXPECT_GT(at.x(), event->width() / 2);
        } else {
            EXPECT_GT(at.y(), under.y());
        }
        // With both amounts sent, 5000 before and 2000 after, the arrow has to appear in either
        // layout: less room moves the change but does not drop it.
        EXPECT_TRUE(change->text().contains(QStringLiteral("→"))) << change->text().toStdString();
    }
}

} // namespace
} // namespace velto::reports
