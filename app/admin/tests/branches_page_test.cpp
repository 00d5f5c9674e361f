// The branches page and its editor against the demo service: the seeded counts, the rows in words,
// the phone search, the editor named by the address, and what a save keeps; and, against a
// recording service, a creation whose following update fails.
#include "admin/branch_dialog.h"
#include "admin/branches_page.h"
#include "admin/data/branches_queries.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "api/client/facade.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/overlays.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "mock/admin/register.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/provider_async.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/ports/till.h"
#include "state/session/state.h"
#include "state/testing/session_gateway.h"
#include "state/testing/till_port.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velto::admin {
namespace branches_tests {

using pages::testing::settle;

struct BranchesHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    std::shared_ptr<api::DashboardApi> api = std::make_shared<api::DashboardApi>(server);
    BranchesPage *page = nullptr;

    explicit BranchesHarness(const QString &location = QStringLiteral("/branches"),
                             QList<QString> rights
                             = {QStringLiteral("branches.read"), QStringLiteral("branches.create"),
                                QStringLiteral("branches.edit"), QStringLiteral("branches.delete")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        capabilities = std::move(rights);
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId.reset();
        // Every request of the app, reads and saves alike, goes to the demo service.
        transport->handler = [server = server](const api::ApiRequest &request) {
            return platform::testing::runTask(server->send(request));
        };
    }
    // The till rules' phone rule checks the editor's phone, as in the app.
    std::vector<platform::Override> areaOverrides() const override
    {
        return {state::tillPortProvider.overrideWithValue(
            std::shared_ptr<state::TillPort>(std::make_shared<state::testing::LocalTillPort>()))};
    }
    void open(const QString &language = QStringLiteral("en"),
              const QString &role = QStringLiteral("org_admin"))
    {
        auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
        gateway->restored = state::testing::makeSession(QStringLiteral("me"), role, scope.orgId);
        start(language, {state::sessionGatewayProvider.overrideWithValue(gateway)});
        (void)platform::testing::runTask(platform::readFuture(*container, state::sessionProvider));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        page = new BranchesPage(*container, navigator);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    [[nodiscard]] BranchDialog *dialog() const
    {
        return static_cast<BranchDialog *>(window.findChild<QWidget *>("branch-dialog"));
    }
    [[nodiscard]] QString text(const QString &key) const
    {
        return strings->table(QStringLiteral("en"))->at(key);
    }
    [[nodiscard]] api::Branch stored(const QString &id) const
    {
        return platform::testing::runTask(api->branches().getBranch(id));
    }
    [[nodiscard]] std::vector<QString> toasts() const
    {
        std::vector<QString> titles;
        if (auto *layer = kit::DashToastLayer::of(page, false)) {
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        }
        return titles;
    }
};

TEST(BranchesPageTest, TheOwnerSeesEveryBranchAndWarehouseCounted)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BranchesHarness h;
        h.open(QString::fromLatin1(language));
        EXPECT_EQ(h.page->shownRows(), 6);
        std::vector<double> counts;
        for (auto *card : h.page->statGrid()->findChildren<kit::DashStatCard *>("branches-stat"))
            counts.push_back(card->spec().value.value_or(-1));
        // Total, active, warehouses, inactive: the warehouse counts among the active too.
        EXPECT_EQ(counts, (std::vector<double>{6, 5, 1, 1}));
        EXPECT_EQ(h.page->table()->findChildren<QWidget *>("branch-warehouse-pill").size(), 1);
        EXPECT_EQ(h.page->table()->findChildren<QWidget *>("branch-no-printer").size(), 2);
        QStringList brands;
        for (const auto *brand :
             h.page->table()->findChildren<design::VeltoClippedText *>("branch-printer-brand"))
            brands << brand->text();
        EXPECT_EQ(brands.size(), 4);
        EXPECT_TRUE(brands.contains(QStringLiteral("Epson")));
    }
}

// The fault: phones were searched only when the first branch of the list had one.
TEST(BranchesPageTest, APhoneIsFoundWhateverTheFirstBranchHolds)
{
    BranchesHarness h;
    boost::json::object &first = h.server->context()
                                     .db()
                                     .table(QStringLiteral("branches"))
                                     .get(mock::SeedIds::heliopolis());
    first.erase("phone");
    first.erase("printer_brand");
    h.open();
    ASSERT_EQ(h.page->shownRow(0)->id, mock::SeedIds::heliopolis());
    const QString maadiPhone = h.stored(mock::SeedIds::maadi()).phone.value_or(QString());
    ASSERT_FALSE(maadiPhone.isEmpty());
    h.page->table()->setQuery(maadiPhone);
    ASSERT_EQ(h.page->table()->processed().size(), 1U);
    EXPECT_EQ(h.page->shownRow(h.page->table()->processed().front())->id, mock::SeedIds::maadi());
    h.page->table()->setQuery(QStringLiteral("epson"));
    EXPECT_EQ(h.page->table()->processed().size(), 3U);
}

TEST(BranchesPageTest, TheEditorOpensAndClosesWithTheAddress)
{
    struct Row
    {
        QString location;
        bool opens;
        QString title;
    };
    const Row rows[] = {
        {QStringLiteral("/branches?edit=new"), true, QStringLiteral("branches.newTitle")},
        {QStringLiteral("/branches?edit=new-warehouse"), true,
         QStringLiteral("branches.newWarehouseTitle")},
        {QStringLiteral("/branches?edit=") + mock::admin::AdminSeed::obourWarehouse(), true,
         QStringLiteral("branches.editWarehouseTitle")},
        {QStringLiteral("/branches?edit=no-such-branch"), false, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.location.toStdString());
        BranchesHarness h(row.location);
        h.open();
        ASSERT_EQ(h.dialog() != nullptr, row.opens);
        if (!row.opens) {
            // An id the list never holds leaves the address as it is.
            EXPECT_TRUE(h.navigator->current.queryValue(QStringLiteral("edit")).has_value());
            continue;
        }
        auto *surface = h.dialog()->findChild<kit::DashSurface *>();
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->title(), h.text(row.title));
        h.dialog()->cancelButton()->activate();
        settle();
        EXPECT_EQ(h.dialog(), nullptr);
        EXPECT_FALSE(h.navigator->current.queryValue(QStringLiteral("edit")).has_value());
    }
}

// The fault: opening the editor through the address rebound every row in the run that built it.
TEST(BranchesPageTest, OpeningTheEditorLeavesTheRowsAsTheyWere)
{
    BranchesHarness h;
    h.open();
    std::vector<QPointer<QWidget>> shown;
    for (QWidget *widget : h.page->table()->findChildren<QWidget *>())
        shown.emplace_back(widget);
    ASSERT_FALSE(shown.empty());
    h.navigator->go(QStringLiteral("/branches?edit=") + mock::admin::AdminSeed::obourWarehouse());
    settle();
    ASSERT_NE(h.dialog(), nullptr);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), nullptr), 0);
}

// An English name in an Arabic page reads left to right yet stands at the page's start edge, like
// the Arabic names: the cell keeps the page's direction.
TEST(BranchesPageTest, LatinNamesStandAtTheStartOfAnArabicRow)
{
    BranchesHarness h;
    h.open(QStringLiteral("ar"));
    h.window.setLayoutDirection(Qt::RightToLeft);
    settle();
    std::size_t seen = 0;
    for (QWidget *widget : h.page->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name != QLatin1String("branch-name") && name != QLatin1String("branch-address"))
            continue;
        ++seen;
        auto *line = static_cast<design::VeltoClippedText *>(widget);
        EXPECT_EQ(line->layoutDirection(), Qt::RightToLeft) << line->text().toStdString();
        EXPECT_EQ(line->textDirection(), Qt::LeftToRight) << line->text().toStdString();
    }
    EXPECT_GE(seen, 6U);
}

// The printer's fields stand in their box after the address, the place's after it under the
// geo hint; a warehouse has no printer box, a branch without printer no address or port.
TEST(BranchesPageTest, PrinterAndLocationStandInTheirBoxes)
{
    BranchesHarness h(QStringLiteral("/branches?edit=new"));
    h.open();
    ASSERT_TRUE(h.dialog());
    pages::FormView *form = h.dialog()->form();
    auto *printer = form->findChild<QWidget *>("branch-printer-box");
    auto *location = form->findChild<QWidget *>("branch-location-box");
    ASSERT_TRUE(printer && location);
    for (const char *key : {"branch-printer_brand", "branch-printer_ip", "branch-printer_port"})
        EXPECT_TRUE(printer->isAncestorOf(form->findChild<QWidget *>(key))) << key;
    for (const char *key : {"branch-latitude", "branch-longitude", "branch-geo_radius_meters"})
        EXPECT_TRUE(location->isAncestorOf(form->findChild<QWidget *>(key))) << key;
    QStringList texts;
    for (auto *label : location->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(h.text(QStringLiteral("branches.geoHint"))));
    auto *column = qobject_cast<QVBoxLayout *>(form->layout());
    ASSERT_TRUE(column);
    const int address = column->indexOf(form->findChild<QWidget *>("branch-address"));
    EXPECT_LT(address, column->indexOf(printer));
    EXPECT_EQ(column->indexOf(printer) + 1, column->indexOf(location));

    EXPECT_TRUE(printer->isVisibleTo(h.dialog()));
    EXPECT_FALSE(form->findChild<QWidget *>("branch-printer_ip")->isVisibleTo(h.dialog()));
    (void)h.dialog()->draft().setValue(QStringLiteral("printer_brand"), QStringLiteral("epson"));
    settle();
    EXPECT_TRUE(form->findChild<QWidget *>("branch-printer_ip")->isVisibleTo(h.dialog()));
    (void)h.dialog()->draft().setValue(QStringLiteral("kind"), QStringLiteral("warehouse"));
    settle();
    EXPECT_FALSE(printer->isVisibleTo(h.dialog()));
    EXPECT_TRUE(location->isVisibleTo(h.dialog()));
}

// Turning a stored branch into the other kind says what that changes, under the kind control in
// the warning tone; turning it back takes the words away. A new one says nothing of the kind.
TEST(BranchesPageTest, ChangingAStoredKindWarnsUnderTheKindControl)
{
    struct Row
    {
        QString edit;
        const char *to;
        const char *warning; // none: no warning
    };
    const Row rows[] = {
        {mock::SeedIds::zamalek(), "warehouse", "branches.toWarehouseHint"},
        {mock::admin::AdminSeed::obourWarehouse(), "branch", "branches.toBranchHint"},
        {QStringLiteral("new"), "warehouse", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.edit.toStdString());
        BranchesHarness h(QStringLiteral("/branches?edit=") + row.edit);
        h.open();
        ASSERT_TRUE(h.dialog());
        auto *warning = h.dialog()->findChild<QLabel *>("branch-kind-warning");
        ASSERT_TRUE(warning);
        EXPECT_FALSE(warning->isVisibleTo(h.dialog()));
        const QString was = h.dialog()->draft().text(QStringLiteral("kind"));
        (void)h.dialog()->draft().setValue(QStringLiteral("kind"), QString::fromLatin1(row.to));
        settle();
        EXPECT_EQ(warning->isVisibleTo(h.dialog()), row.warning != nullptr);
        if (row.warning) {
            EXPECT_EQ(warning->text(), h.text(QString::fromLatin1(row.warning)));
            EXPECT_EQ(warning->palette().color(QPalette::WindowText),
                      design::VeltoTheme::of(h.dialog()).colors().warning);
            QWidget *kind = h.dialog()->form()->findChild<QWidget *>("branch-kind");
            ASSERT_TRUE(kind);
            EXPECT_GT(warning->mapTo(h.dialog(), QPoint()).y(),
                      kind->mapTo(h.dialog(), QPoint()).y());
        }
        (void)h.dialog()->draft().setValue(QStringLiteral("kind"), was);
        settle();
        EXPECT_FALSE(warning->isVisibleTo(h.dialog()));
    }
}

// Every way into the editor (a row, New, New warehouse) loads its zone list before the press.
TEST(BranchesPageTest, IntentOnAWayIntoTheEditorWarmsItsZones)
{
    BranchesHarness h;
    h.open();
    ASSERT_GT(h.page->shownRows(), 0);
    const auto zones
        = [&h] { return h.sent(QStringLiteral("GET"), QStringLiteral("/timezones")).size(); };
    const std::function<void()> intents[] = {
        [&h] { h.page->table()->grid()->setFocus(Qt::TabFocusReason); },
        [&h] {
            h.page->findChild<kit::DashButton *>(QStringLiteral("branches-new"))->fireIntent();
        },
        [&h] {
            h.page->findChild<kit::DashButton *>(QStringLiteral("branches-new-warehouse"))
                ->fireIntent();
        },
    };
    for (const auto &intent : intents) {
        // Whatever the last intent warmed is read again on the next one.
        h.container->invalidate(branchTimezonesProvider);
        const std::size_t before = zones();
        intent();
        settle();
        EXPECT_GT(zones(), before);
    }
}

// A platform operator's override: its rates and switches stand in a bordered box under the
// override's switch, shown only while the override is on and only for a branch.
TEST(BranchesPageTest, TheTaxOverrideStandsInItsBoxWhileOn)
{
    BranchesHarness h(QStringLiteral("/branches?edit=new"));
    h.open(QStringLiteral("en"), QStringLiteral("super_admin"));
    ASSERT_TRUE(h.dialog());
    pages::FormView *form = h.dialog()->form();
    auto *box = form->findChild<QWidget *>("branch-tax-box");
    ASSERT_TRUE(box);
    for (const char *key : {"branch-tax_rate", "branch-service_charge_rate", "branch-tax_inclusive",
                            "branch-service_charge_taxable"})
        EXPECT_TRUE(box->isAncestorOf(form->findChild<QWidget *>(key))) << key;
    auto *column = qobject_cast<QVBoxLayout *>(form->layout());
    ASSERT_TRUE(column);
    // Right under the override's switch (on its panel).
    QWidget *override = form->findChild<QWidget *>("branch-tax_override");
    ASSERT_TRUE(override);
    int at = -1;
    for (int i = 0; i < column->count(); ++i) {
        QWidget *item = column->itemAt(i)->widget();
        if (item && (item == override || item->isAncestorOf(override)))
            at = i;
    }
    ASSERT_GE(at, 0);
    EXPECT_EQ(at + 1, column->indexOf(box));

    EXPECT_FALSE(box->isVisibleTo(h.dialog()));
    (void)h.dialog()->draft().setValue(QStringLiteral("tax_override"), true);
    settle();
    EXPECT_TRUE(box->isVisibleTo(h.dialog()));
    (void)h.dialog()->draft().setValue(QStringLiteral("kind"), QStringLiteral("warehouse"));
    settle();
    EXPECT_FALSE(box->isVisibleTo(h.dialog()));
}

// The fault: someone who is not a platform operator sent the tax values the dialog had read when
// it opened, overwriting an override an operator set meanwhile.
TEST(BranchesPageTest, AnOwnersSaveKeepsAnOverrideSetMeanwhile)
{
    const QString zamalek = mock::SeedIds::zamalek();
    BranchesHarness h(QStringLiteral("/branches?edit=") + zamalek);
    h.open();
    ASSERT_TRUE(h.dialog());
    EXPECT_EQ(h.dialog()->form()->findChild<QWidget *>("branch-tax_override"), nullptr);

    h.server->setPersona(mock::Persona::Platform);
    api::UpdateBranchRequest override;
    override.taxRate = 0.2;
    override.serviceChargeRate = 0.1;
    (void)platform::testing::runTask(h.api->branches().patchBranch(zamalek, override));
    h.server->setPersona(mock::Persona::Owner);

    (void)h.dialog()->draft().setValue(QStringLiteral("name"), QStringLiteral("Zamalek Nile"));
    h.dialog()->submit();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);
    const api::Branch saved = h.stored(zamalek);
    EXPECT_EQ(saved.name, QStringLiteral("Zamalek Nile"));
    EXPECT_EQ(saved.taxRate, 0.2);
    EXPECT_EQ(saved.serviceChargeRate, 0.1);
    // The toast names the branch as renamed, not only "Branch saved".
    const std::vector<QString> toasts = h.toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), QStringLiteral("Zamalek Nile saved")),
              toasts.end());
}

// The fault: saving a new branch with no organisation selected did nothing visible.
TEST(BranchesPageTest, ANewBranchWithoutAnOrganisationSaysSoAndStays)
{
    BranchesHarness h;
    h.scope.orgId.reset();
    h.open();
    EXPECT_TRUE(h.page->findChild<QWidget *>("branches-pick-org")->isVisible());
    const std::size_t before = h.server->context().db().table(QStringLiteral("branches")).length();
    showBranchDialog(h.page, *h.container, std::nullopt, QStringLiteral("branch"));
    settle();
    ASSERT_TRUE(h.dialog());
    (void)h.dialog()->draft().setValue(QStringLiteral("name"), QStringLiteral("Dokki"));
    h.dialog()->submit();
    settle();
    EXPECT_TRUE(h.dialog());
    const std::vector<QString> toasts = h.toasts();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), h.text(QStringLiteral("branches.pickOrg"))),
              toasts.end());
    EXPECT_EQ(h.server->context().db().table(QStringLiteral("branches")).length(), before);
}

// A row's delete asks first, naming the branch: cancelling sends nothing, confirming sends the one
// delete and says it is done.
TEST(BranchesPageTest, DeletingARowAsksFirstThenDeletesOnce)
{
    const QString zamalek = mock::SeedIds::zamalek();
    BranchesHarness h;
    h.open();
    const QString path = QStringLiteral("/branches/") + zamalek;
    const auto press = [&](bool confirm) {
        auto *remove = qobject_cast<kit::DashButton *>(
            h.page->findChild<QWidget *>(QStringLiteral("branch-delete-") + zamalek));
        ASSERT_TRUE(remove);
        remove->activate();
        settle();
        auto *ask = h.window.findChild<kit::DashConfirmDialog *>();
        ASSERT_TRUE(ask);
        bool named = false;
        for (const auto *line : ask->findChildren<design::VeltoClippedText *>())
            named = named || line->text().contains(h.stored(zamalek).name);
        for (const auto *line : ask->findChildren<QLabel *>())
            named = named || line->text().contains(h.stored(zamalek).name);
        EXPECT_TRUE(named);
        static_cast<kit::DashButton *>(confirm ? ask->confirmButton() : ask->cancelButton())
            ->activate();
        settle();
    };
    press(false);
    EXPECT_TRUE(h.sent(QStringLiteral("DELETE"), path).empty());
    press(true);
    EXPECT_EQ(h.sent(QStringLiteral("DELETE"), path).size(), 1U);
    const std::vector<QString> toasts = h.toasts();
    EXPECT_NE(
        std::find(toasts.begin(), toasts.end(), h.text(QStringLiteral("branches.deletedToast"))),
        toasts.end());
}

TEST(BranchesPageTest, ANewWarehouseIsOneCreationAndListed)
{
    BranchesHarness h(QStringLiteral("/branches?edit=new-warehouse"));
    h.server->setPersona(mock::Persona::Platform);
    h.open(QStringLiteral("en"), QStringLiteral("super_admin"));
    h.server->setPersona(mock::Persona::Platform);
    ASSERT_TRUE(h.dialog());
    (void)h.dialog()->draft().setValue(QStringLiteral("name"), QStringLiteral("Tenth store"));
    h.dialog()->submit();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);
    const std::vector<QString> toasts = h.toasts();
    // Named, not only "Warehouse created".
    EXPECT_NE(
        std::find(toasts.begin(), toasts.end(), QStringLiteral("Warehouse Tenth store created")),
        toasts.end());
    EXPECT_EQ(h.page->shownRows(), 7);
}

// What the person's capabilities do not allow is not offered: a branch manager who may only read
// sees no New buttons and no row actions, and an address naming the editor opens nothing.
TEST(BranchesPageTest, OnlyWhatTheCapabilitiesAllowIsOffered)
{
    const QString zamalek = mock::SeedIds::zamalek();
    struct Case
    {
        const char *name;
        QList<QString> rights;
        QString location;
        bool create;
        bool edit;
        bool remove;
    } const cases[] = {
        {"reads only",
         {QStringLiteral("branches.read")},
         QStringLiteral("/branches?edit=new"),
         false,
         false,
         false},
        {"reads only, an edit address",
         {QStringLiteral("branches.read")},
         QStringLiteral("/branches?edit=") + zamalek,
         false,
         false,
         false},
        {"edits",
         {QStringLiteral("branches.read"), QStringLiteral("branches.edit")},
         QStringLiteral("/branches?edit=new-warehouse"),
         false,
         true,
         false},
        {"everything",
         {QStringLiteral("branches.read"), QStringLiteral("branches.create"),
          QStringLiteral("branches.edit"), QStringLiteral("branches.delete")},
         QStringLiteral("/branches?edit=new"),
         true,
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BranchesHarness h(c.location, c.rights);
        h.open();
        EXPECT_EQ(h.page->newButton()->isVisible(), c.create);
        EXPECT_EQ(h.page->newWarehouseButton()->isVisible(), c.create);
        EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("branch-edit-") + zamalek) != nullptr,
                  c.edit);
        EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("branch-delete-") + zamalek)
                      != nullptr,
                  c.remove);
        EXPECT_EQ(h.dialog() != nullptr, c.create || (c.edit && c.location.endsWith(zamalek)));
    }
}

// The phone goes through the till rules' phone rule: a text that is not a number is said under the
// phone field and nothing is sent.
TEST(BranchesPageTest, APhoneThatIsNotOneIsRefusedUnderItsField)
{
    BranchesHarness h(QStringLiteral("/branches?edit=new"));
    h.open();
    ASSERT_TRUE(h.dialog());
    const std::size_t before = h.server->context().db().table(QStringLiteral("branches")).length();
    (void)h.dialog()->draft().setValue(QStringLiteral("name"), QStringLiteral("Dokki"));
    (void)h.dialog()->draft().setValue(QStringLiteral("phone"), QStringLiteral("not a phone!!"));
    h.dialog()->submit();
    settle();
    ASSERT_TRUE(h.dialog());
    EXPECT_EQ(h.dialog()->draft().error(QStringLiteral("phone")),
              h.text(QStringLiteral("branches.phoneInvalid")));
    EXPECT_EQ(h.server->context().db().table(QStringLiteral("branches")).length(), before);
    // A number the rule reads saves.
    (void)h.dialog()->draft().setValue(QStringLiteral("phone"), QStringLiteral("01001234567"));
    h.dialog()->submit();
    settle();
    EXPECT_EQ(h.dialog(), nullptr);
    EXPECT_EQ(h.server->context().db().table(QStringLiteral("branches")).length(), before + 1);
}

// A name the organisation has already is refused in the dialog's words under the name field,
// never in the database's; a double press sends one request.
TEST(BranchesPageTest, ATakenNameIsSaidUnderTheNameField)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BranchesHarness h(QStringLiteral("/branches?edit=new"));
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.dialog());
        const std::size_t before
            = h.server->context().db().table(QStringLiteral("branches")).length();
        (void)h.dialog()->draft().setValue(QStringLiteral("name"), QStringLiteral("Zamalek"));
        h.dialog()->submit();
        h.dialog()->submit();
        settle();
        ASSERT_TRUE(h.dialog());
        EXPECT_EQ(h.dialog()->draft().error(QStringLiteral("name")),
                  h.strings->table(QString::fromLatin1(language))
                      ->at(QStringLiteral("branches.nameTaken")));
        for (const QString &toast : h.toasts())
            EXPECT_FALSE(toast.contains(QStringLiteral("database"), Qt::CaseInsensitive))
                << toast.toStdString();
        EXPECT_EQ(h.server->context().db().table(QStringLiteral("branches")).length(), before);
    }
}

// Against a recording service: the creation succeeds and the update after it fails; the next
// save updates the created branch and creates nothing more.
TEST(BranchDialogTest, ABranchIsCreatedAtMostOnce)
{
    pages::testing::AreaFixture f(pages::testing::areaStrings(QStringLiteral("admin")));
    f.capabilities = QList<QString>{};
    f.answer(QStringLiteral("GET /branches"), "[]");
    f.answer(QStringLiteral("GET /timezones"), R"(["Africa/Cairo","UTC"])");
    f.answer(QStringLiteral("POST /branches"),
             R"({"id":"b9","name":"Dokki","org_id":"o1","kind":"branch","is_active":true,
                 "old_bill_hours":3,"timezone":"Africa/Cairo",
                 "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})");
    int patches = 0;
    f.routes[QStringLiteral("PATCH /branches/b9")] = [&patches](const api::ApiRequest &) {
        ++patches;
        if (patches == 1)
            return api::ApiResponse{500, {}, QByteArray(R"({"error":"Database error: busy"})")};
        return api::ApiResponse{200, {}, QByteArray(R"({"id":"b9","name":"Dokki","org_id":"o1",
            "kind":"branch","is_active":true,"old_bill_hours":3,"timezone":"Africa/Cairo",
            "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})")};
    };
    f.start();
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, f.container.get());
    auto *host = new QWidget;
    window.setCentralWidget(host);
    window.show();
    showBranchDialog(host, *f.container, std::nullopt, QStringLiteral("branch"));
    settle();
    auto *dialog = static_cast<BranchDialog *>(window.findChild<QWidget *>("branch-dialog"));
    ASSERT_TRUE(dialog);
    (void)dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Dokki"));
    dialog->submit();
    settle();
    ASSERT_TRUE(window.findChild<QWidget *>("branch-dialog"));
    EXPECT_EQ(dialog->createdId(), QStringLiteral("b9"));
    dialog->submit();
    settle();
    EXPECT_EQ(f.sent(QStringLiteral("POST"), QStringLiteral("/branches")).size(), 1U);
    const auto sent = f.sent(QStringLiteral("PATCH"), QStringLiteral("/branches/b9"));
    ASSERT_EQ(sent.size(), 2U);
    // The retry is the full form, its name included.
    EXPECT_EQ(boost::json::parse(pages::testing::bodyOf(sent[1])).as_object().at("name"), "Dokki");
    EXPECT_EQ(window.findChild<QWidget *>("branch-dialog"), nullptr);
}

} // namespace branches_tests
} // namespace velto::admin
