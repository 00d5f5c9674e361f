// The integrations page against a recording service: who sees what, the counts and pills, the
// issue dialog opened by "?edit=new" with its one retry on a taken username, the hand-off
// archive saved and its passphrase cleared from the clipboard on closing, and nothing sent
// when there is no secure random source.
#include "settings/credential_dialog.h"
#include "settings/data/integrations.h"
#include "settings/handoff_dialog.h"
#include "settings/integrations_page.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"
#include "settings/handoff/credentials.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <QCoroTimer>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// One credential for each state: c1 is active and never used, c2 active and used, c3 used and
// revoked. That gives 3 in total, 2 active and 1 revoked. The order counts too: search depends on
// whether the first one was ever used, and the revoke test changes the first null "revoked_at" in
// this text, which is c1's.
const std::string kCredentials = R"([
 {"id":"c1","name":"Talabat Insights","username":"talabat-insights-9fh3wd","branch_id":"b2",
  "branch_name":"Heliopolis","created_at":"2026-09-26T07:00:00.000Z","last_used_at":null,
  "revoked_at":null},
 {"id":"c2","name":"Rue — One Ninety","username":"rue-one-ninety-k7m2xq","branch_id":"b1",
  "branch_name":"Zamalek","created_at":"2026-08-28T07:00:00.000Z",
  "last_used_at":"2026-10-08T05:00:00.000Z","revoked_at":null},
 {"id":"c3","name":"Cairo Analytics Co.","username":"cairo-analytics-co-p4n8tz","branch_id":"b3",
  "branch_name":"Maadi","created_at":"2026-07-04T07:00:00.000Z",
  "last_used_at":"2026-08-11T07:00:00.000Z","revoked_at":"2026-08-17T07:00:00.000Z"}])";

// Unlike the list's entries this carries a secret. It answers both a create and a rotation, so
// after rotating any credential the service appears to return "Acme POS".
const std::string kIssued = R"({"id":"c9","name":"Acme POS","username":"acme-pos-bbbbbb",
  "branch_id":"b1","branch_name":"Zamalek","created_at":"2026-10-08T07:00:00.000Z",
  "last_used_at":null,"revoked_at":null,"secret":"0123abcd"})";

// Stands in for the authorisation notifier and gives full access at once, with no request.
class PlatformAuthz : public state::AuthzNotifier
{
public:
    state::Authz build() override { return state::Authz::fullAccess(); }
};

// Yields exactly the state it was given, which allows even one that holds an error, as when the
// rights could not be read.
class GivenAuthz : public state::AuthzNotifier
{
public:
    explicit GivenAuthz(state::Authz authz)
        : m_authz(std::move(authz))
    {}
    state::Authz build() override { return m_authz; }

private:
    state::Authz m_authz;
};

// The fields are settings for open, which reads them once. A test changes them, and the routes,
// between constructing the harness and calling open; a later change to the branches, the random
// source or the width has no effect on the page already shown.
struct IntegrationsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    // The system's source by default, so that usernames and archives are made as usual unless a
    // test puts in another.
    handoff::SecureRandomFill random = handoff::systemSecureRandom;
    // Null until open has run.
    IntegrationsPage *page = nullptr;
    bool platform = false;
    // Set: the user's authorisation is this one.
    std::optional<state::Authz> authz;
    // Set: the list's read never answers.
    bool listHangs = false;
    int width = 1280;
    QList<api::Branch> branches = {branch("b1", "Zamalek", true)};
    // Shared with the branches override, which keeps its own pointer inside the container and
    // counts each read there.
    std::shared_ptr<int> branchReads = std::make_shared<int>(0);

    static api::Branch branch(const char *id, const char *name, bool active,
                              const char *kind = "branch")
    {
        api::Branch made;
        made.id = QString::fromLatin1(id);
        made.name = QString::fromLatin1(name);
        made.isActive = active;
        made.kind = api::BranchKind(kind);
        return made;
    }

    explicit IntegrationsHarness(const QString &location = QStringLiteral("/settings/integrations"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        // By default the user may only read the list. Tests that issue, rotate or revoke set
        // platform.
        capabilities = QList<QString>{QStringLiteral("integrations.read")};
        answer(QStringLiteral("GET /integrations/credentials"), kCredentials);
        answer(QStringLiteral("POST /integrations/credentials/c1/rotate"), kIssued);
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        std::vector<platform::Override> extra{
            state::fileGatewayProvider.overrideWithValue(
                std::shared_ptr<state::FileGateway>(files)),
            handoff::secureRandomProvider.overrideWithValue(random),
            state::branchesProvider.overrideWith(
                [given = branches,
                 reads = branchReads](const platform::Ref &) -> QCoro::Task<state::BranchList> {
                    ++*reads;
                    co_return std::make_shared<const QList<api::Branch>>(given);
                })};
        // The fixture's capability list is dropped because the authorisation override takes its
        // place. Platform and authz each add an override of the same provider, so a test sets one
        // of them, not both.
        if (platform) {
            capabilities.reset();
            extra.push_back(state::authzProvider.overrideWith(
                [] { return std::make_shared<PlatformAuthz>(); }));
        }
        if (authz) {
            capabilities.reset();
            extra.push_back(state::authzProvider.overrideWith(
                [given = *authz] { return std::make_shared<GivenAuthz>(given); }));
        }
        // The read sleeps for an hour, far longer than a test runs, which keeps the page in its
        // loading state. The override is for the organisation "o1", the key under which the other
        // tests refresh this list too.
        if (listHangs)
            extra.push_back(
                integrationCredentialsProvider(QStringLiteral("o1"))
                    .overrideWith(
                        [](const platform::Ref &) -> QCoro::Task<QList<api::CredentialSummary>> {
                            co_await QCoro::sleepFor(std::chrono::hours(1));
                            co_return {};
                        }));
        // The overrides are moved into start, so all of them have to be collected by now.
        start(language, std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        // Sized before the page is built, so the page has its final width from the start and does
        // not go through a wider layout first.
        window.resize(width, 900);
        page = new IntegrationsPage(navigator, &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // A missing card and a card without a value both give nullopt. Neither equals a number, so a
    // comparison with 0.0 holds only when the card really shows zero.
    [[nodiscard]] std::optional<double> figure(const char *name) const
    {
        auto *card = find<kit::DashStatCard>(QString::fromLatin1(name));
        return card ? card->spec().value : std::nullopt;
    }
    // Titles of the toasts in the layer's order. With no layer the list is empty, so a test can
    // also expect that nothing was said.
    [[nodiscard]] std::vector<QString> toasts() const
    {
        std::vector<QString> shown;
        if (const auto *layer = kit::DashToastLayer::of(page, false))
            for (const auto &entry : layer->entries())
                shown.push_back(entry->title);
        return shown;
    }
    // Presses the confirm button of the open question. The assertion ends only this helper, not
    // the test that called it, so the test goes on after a missing dialog with the failure
    // recorded. The cast is unchecked and relies on the confirm button being a DashButton.
    void confirm() const
    {
        auto *dialog = find<kit::DashConfirmDialog>({});
        ASSERT_TRUE(dialog);
        static_cast<kit::DashButton *>(dialog->confirmButton())->activate();
        settle();
    }
    // An empty name, as used for the confirm dialog, matches on the type alone, so it finds the
    // first widget of that type in any window.
    template<typename T> [[nodiscard]] T *find(const QString &name) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = top->findChild<T *>(name))
                return found;
        }
        return nullptr;
    }
};

// Reports failure and leaves the buffer as it was, so a caller has to look at the result before it
// uses the bytes.
const handoff::SecureRandomFill kNoRandom = [](unsigned char *, std::size_t) { return false; };

TEST(IntegrationsPageTest, ReadOnlyAndRestricted)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        // The address asks for the issue dialog although this user has only the right to read.
        IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
        h.open(QString::fromLatin1(language));
        ASSERT_EQ(h.page->rows().size(), 3u);
        EXPECT_FALSE(h.find<QWidget>(QStringLiteral("integrations-issue")));
        EXPECT_FALSE(h.find<QWidget>(QStringLiteral("integrations-rotate-c1")));
        // "?edit=new" of a reader opens nothing.
        EXPECT_FALSE(h.find<CredentialDialog>(QStringLiteral("credential-dialog")));
        EXPECT_EQ(h.figure("integrations-total"), 3.0);
        EXPECT_EQ(h.figure("integrations-active"), 2.0);
        EXPECT_EQ(h.figure("integrations-revoked"), 1.0);
    }
    IntegrationsHarness none;
    // An empty list means a user without any right, not a user whose rights are unknown. The page
    // then has to say so without even asking for the credentials.
    none.capabilities = QList<QString>{};
    none.open();
    EXPECT_TRUE(none.find<QWidget>(QStringLiteral("integrations-restricted")));
    EXPECT_TRUE(
        none.sent(QStringLiteral("GET"), QStringLiteral("/integrations/credentials")).empty());

    // Rights that could not be read say so, with their retry, instead of a blank page.
    IntegrationsHarness failed;
    failed.authz = state::Authz::from(
        std::nullopt,
        std::make_exception_ptr(api::ApiException(500, std::nullopt, QStringLiteral("down"))));
    failed.open();
    EXPECT_TRUE(failed.find<QWidget>(QStringLiteral("integrations-access-error")));
    EXPECT_FALSE(failed.find<QWidget>(QStringLiteral("integrations-table")));
}

// Search reads the label, the branch and the last use while the first credential has one; the
// username is shown but never searched.
TEST(IntegrationsPageTest, SearchFindsByBranchAndLastUseOnlyWhileTheFirstWasUsed)
{
    // The same kind of list with its first two entries swapped: the first credential now has a
    // last use and the second has none.
    const std::string usedFirst = R"([
 {"id":"c2","name":"Rue","username":"rue-k7m2xq","branch_id":"b1","branch_name":"Zamalek",
  "created_at":"2026-08-28T07:00:00.000Z","last_used_at":"2026-10-08T05:00:00.000Z",
  "revoked_at":null},
 {"id":"c1","name":"Talabat","username":"talabat-9fh3wd","branch_id":"b2",
  "branch_name":"Heliopolis","created_at":"2026-09-26T07:00:00.000Z","last_used_at":null,
  "revoked_at":null}])";
    // "analytics" is typed in lower case and must find the label "Cairo Analytics Co.". "k7m2xq"
    // occurs only in a username and finds nothing. "2026-10-08" is c2's last use both times: with
    // the unused c1 in front it finds nothing, with c2 in front it finds that one row.
    const struct
    {
        const char *name;
        std::string list;
        const char *query;
        std::size_t found;
    } cases[] = {
        {"a branch", kCredentials, "Heliopolis", 1},
        {"a label", kCredentials, "analytics", 1},
        {"a username's suffix", kCredentials, "k7m2xq", 0},
        {"a last use while the first was never used", kCredentials, "2026-10-08", 0},
        {"a last use once the first was used", usedFirst, "2026-10-08", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IntegrationsHarness h;
        h.answer(QStringLiteral("GET /integrations/credentials"), c.list);
        h.open();
        ASSERT_TRUE(h.page->table());
        h.page->table()->setQuery(QString::fromLatin1(c.query));
        settle();
        // Counts the rows left after the search, not those loaded.
        EXPECT_EQ(h.page->table()->processed().size(), c.found);
    }
}

TEST(IntegrationsPageTest, AnEmptyListCountsNothingAndSaysSo)
{
    IntegrationsHarness h;
    h.answer(QStringLiteral("GET /integrations/credentials"), "[]");
    h.open();
    // Zero has to be shown as a number; a card without a value would fail here.
    for (const char *name : {"integrations-total", "integrations-active", "integrations-revoked"})
        EXPECT_EQ(h.figure(name), 0.0) << name;
    const state::Translator t = h.container->read(state::tProvider);
    bool said = false;
    // Only visible labels count, so an empty state that exists but is hidden does not pass.
    for (QLabel *label : h.page->findChildren<QLabel *>())
        said = said
               || (label->isVisible()
                   && label->text() == t(QStringLiteral("settings.integrations.emptyTitle")));
    EXPECT_TRUE(said);
}

// While the list loads on a window too narrow for three stat cards' loading look, plain
// skeleton cards stand in for them; wide, the cards load as they are.
TEST(IntegrationsPageTest, NarrowLoadingStatsAreSkeletonCards)
{
    IntegrationsHarness h;
    h.listHangs = true;
    h.open();
    EXPECT_TRUE(
        h.page->findChildren<QWidget *>(QStringLiteral("integrations-stat-skeleton")).empty());
    ASSERT_TRUE(h.find<kit::DashStatCard>(QStringLiteral("integrations-total")));
    // The same page is narrowed while its read is still pending, so it has to change its loading
    // look on a resize alone, without new data. The real cards must be gone, not just covered.
    h.window.resize(360, 900);
    settle();
    EXPECT_EQ(h.page->findChildren<QWidget *>(QStringLiteral("integrations-stat-skeleton")).size(),
              3u);
    EXPECT_FALSE(h.find<kit::DashStatCard>(QStringLiteral("integrations-total")));
}

// A revoke asks, sends the one DELETE and, once the list comes back with the credential revoked,
// moves it to the revoked count and takes its actions away; a rotation hands the new password
// off as a rotation, with no toast of its own.
TEST(IntegrationsPageTest, RevokeMovesTheCredentialAndRotateHandsOffTheNewPassword)
{
    IntegrationsHarness h;
    h.platform = true;
    // Shared by both routes: the DELETE sets it and the list's GET reads it. The credential
    // therefore comes back revoked only if the page sends the DELETE and then reads the list
    // again.
    bool revoked = false;
    h.routes[QStringLiteral("DELETE /integrations/credentials/c1")]
        = [&revoked](const api::ApiRequest &) {
              revoked = true;
              return state::testing::jsonAnswer("{}");
          };
    h.routes[QStringLiteral("GET /integrations/credentials")]
        = [&revoked](const api::ApiRequest &) {
              std::string list = kCredentials;
              if (revoked) {
                  // The first match is c1's, because c1 leads the list and has no revocation time.
                  // Only that one is replaced; c2 stays active for the rotation below.
                  const std::string open = R"("revoked_at":null)";
                  list.replace(list.find(open), open.size(),
                               R"("revoked_at":"2026-10-08T08:00:00.000Z")");
              }
              return state::testing::jsonAnswer(list);
          };
    h.answer(QStringLiteral("POST /integrations/credentials/c2/rotate"), kIssued);
    h.open();
    ASSERT_TRUE(h.find<QWidget>(QStringLiteral("integrations-revoke-c1")));
    // Row 0 is c1. The call only puts the question; the DELETE goes out after confirm.
    h.page->revoke(h.page->rows()[0]);
    settle();
    h.confirm();
    EXPECT_EQ(
        h.sent(QStringLiteral("DELETE"), QStringLiteral("/integrations/credentials/c1")).size(),
        1u);
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(h.toasts(), std::vector<QString>{t(QStringLiteral("settings.integrations.revoked"))});
    // Active falls from 2 to 1 and revoked rises from 1 to 2, while the total stays at 3.
    EXPECT_EQ(h.figure("integrations-active"), 1.0);
    EXPECT_EQ(h.figure("integrations-revoked"), 2.0);
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("integrations-revoke-c1")));
    EXPECT_FALSE(h.find<QWidget>(QStringLiteral("integrations-rotate-c1")));
    QStringList pills;
    for (QWidget *pill : h.page->findChildren<QWidget *>(QStringLiteral("credential-status")))
        if (auto *shown = dynamic_cast<kit::DashStatusPill *>(pill))
            pills << shown->label();
    // c1 and c3: the one just revoked and the one that was revoked all along.
    EXPECT_EQ(pills.count(t(QStringLiteral("settings.integrations.revokedStatus"))), 2);

    // Row 1 is c2, still active after the list was read again.
    h.page->rotate(h.page->rows()[1]);
    settle();
    h.confirm();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials/c2/rotate"))
                  .size(),
              1u);
    auto *handoffDialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
    ASSERT_TRUE(handoffDialog);
    EXPECT_EQ(handoffDialog->mode(), handoff::HandoffMode::Rotated);
    // The one toast is still the revoke's; the rotation has added none, its dialog tells the user
    // instead.
    EXPECT_EQ(h.toasts().size(), 1u);
}

// The credentials read again in vain kept their counts and rows unmarked: a line over the page
// says they are kept from an earlier answer, with the time and Retry, in either language, after a
// 500 or a 403.
TEST(IntegrationsPageTest, CredentialsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        IntegrationsHarness h;
        // Wraps the list's route before the page opens, so the first read succeeds and later ones
        // can be made to fail by writing a status through the pointer.
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /integrations/credentials"));
        h.open(QString::fromLatin1(language));
        ASSERT_EQ(h.page->rows().size(), 3u);
        // The shared check drives the page only through these callbacks: how to make the read
        // fail, how to start it again, what must still be on show and how many requests went out.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] {
            h.container->invalidate(integrationCredentialsProvider(QStringLiteral("o1")));
        };
        // Both the rows and the total must keep the first answer's 3 while the read fails; an
        // emptied table or a card without a value would show that the old data was dropped.
        read.expectShown = [&h] {
            EXPECT_EQ(h.page->rows().size(), 3u);
            auto *total = h.find<kit::DashStatCard>(QStringLiteral("integrations-total"));
            ASSERT_TRUE(total);
            EXPECT_EQ(total->spec().value, 3.0);
        };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/integrations/credentials"))
                .size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(IntegrationsPageTest, PhoneCardsShowWhenEachCredentialWasLastUsed)
{
    // On a narrow window the cards had left the last-used field blank (or the raw ISO text).
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        IntegrationsHarness h;
        h.open(QString::fromLatin1(language));
        // Narrowed after the list has loaded, so the table has to turn rows it already holds into
        // cards.
        h.window.resize(700, 900);
        settle();
        std::vector<QString> shown;
        for (auto *field :
             h.page->findChildren<QWidget *>(QStringLiteral("dashPhoneField:last_used_at"))) {
            auto *label = field->findChild<QLabel *>(QStringLiteral("credential-last-used"));
            ASSERT_TRUE(label);
            // A label with the right text but no width would still look blank to the user.
            EXPECT_GT(label->width(), 0);
            shown.push_back(label->text());
        }
        const state::DashFormat format = h.container->read(state::formatProvider);
        // Dereferences the last use, so it may be called only for rows that have one: rows 1 and 2
        // here, never row 0.
        const auto at
            = [&](std::size_t row) { return state::Instant(*h.page->rows()[row].lastUsedAt); };
        const state::Translator t = h.container->read(state::tProvider);
        // One entry for each card in row order: c1 was never used, c2 and c3 show their times in
        // the user's format.
        EXPECT_EQ(shown, (std::vector<QString>{
                             t(QStringLiteral("settings.integrations.never")),
                             format.fmtDateTime(at(1)),
                             format.fmtDateTime(at(2)),
                         }));
        // The letter T stands between date and time in the raw ISO text, so finding it would mean
        // the value was not formatted.
        EXPECT_FALSE(shown[1].contains(QLatin1Char('T')));
    }
}

// The list read again at a phone's width (after a rotation, with its save dialog open) laid its
// cards out from the new columns before they held any row: a read past their end, a crash.
TEST(IntegrationsPageTest, ARefreshAtPhoneWidthKeepsTheCards)
{
    IntegrationsHarness h;
    h.open();
    h.window.resize(700, 900);
    settle();
    // Read again twice, so the second refresh starts from cards that a refresh has already
    // rebuilt.
    for (int round = 0; round < 2; ++round) {
        h.container->invalidate(integrationCredentialsProvider(*h.scope.orgId));
        settle();
    }
    QStringList names;
    for (QLabel *label : h.page->findChildren<QLabel *>(QStringLiteral("credential-name")))
        if (label->isVisible())
            names << label->text();
    EXPECT_EQ(names.size(), 3) << names.join(u'|').toStdString();
}

TEST(IntegrationsPageTest, NoSecureSourceSendsNothing)
{
    IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
    h.platform = true;
    // Must be set before open, which hands the source to the container by value.
    h.random = kNoRandom;
    h.open();
    auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
    ASSERT_TRUE(dialog);
    // The form is filled in completely, so it is the missing random source and not a missing field
    // that holds the request back.
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Acme POS"));
    dialog->draft().setValue(QStringLiteral("branch_id"), QStringLiteral("b1"));
    dialog->submit();
    settle();
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials")).empty());

    // A rotation stops even earlier: with no source for the passphrase the user is not asked to
    // confirm anything, so the old password is not given up for a new one that could not be handed
    // over.
    h.page->rotate(h.page->rows()[0]);
    settle();
    EXPECT_FALSE(h.find<kit::DashConfirmDialog>({}));
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials/c1/rotate"))
            .empty());
}

TEST(IntegrationsPageTest, IssueRetriesATakenUsernameOnceThenHandsOff)
{
    IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
    h.platform = true;
    // Counts the requests that reach the route: the first is refused as taken, any later one
    // succeeds.
    int calls = 0;
    h.routes[QStringLiteral("POST /integrations/credentials")]
        = [&calls](const api::ApiRequest &) -> api::ApiResponse {
        if (++calls == 1)
            throw api::ApiException(409, std::nullopt,
                                    QStringLiteral("That username is already taken"));
        return state::testing::jsonAnswer(kIssued);
    };
    h.open();
    auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
    ASSERT_TRUE(dialog);
    // The spaces around the label are there to be trimmed: the body must hold "Acme POS", and the
    // username must start with "acme-pos-" without a leading hyphen.
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral(" Acme POS "));
    dialog->draft().setValue(QStringLiteral("branch_id"), QStringLiteral("b1"));
    // Read before submitting, because the retry makes a new suffix and the dialog would then show
    // a different username.
    const QString first = dialog->username();
    EXPECT_TRUE(first.startsWith(QStringLiteral("acme-pos-")));
    dialog->submit();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials"));
    ASSERT_EQ(posts.size(), 2u);
    const auto a = boost::json::parse(bodyOf(posts[0])).as_object();
    const auto b = boost::json::parse(bodyOf(posts[1])).as_object();
    EXPECT_EQ(a.at("name"), "Acme POS");
    EXPECT_EQ(a.at("branch_id"), "b1");
    // The first request carries the username the user saw. The second must differ from it, since
    // sending the same one again would only be refused again.
    EXPECT_EQ(QString::fromStdString(std::string(a.at("username").as_string())), first);
    EXPECT_NE(a.at("username"), b.at("username"));
    auto *handoffDialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
    ASSERT_TRUE(handoffDialog);
    EXPECT_EQ(handoffDialog->status(), HandoffStatus::Ready);
    // The archive is saved once without the user pressing anything, as soon as it is ready.
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_EQ(h.files->saved[0].mimeType, QStringLiteral("application/zip"));
    EXPECT_TRUE(
        h.files->saved[0].suggestedName.startsWith(QStringLiteral("velto-credentials-acme-pos-")));
    // The address lost its parameter once the dialog closed.
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/settings/integrations"));
}

// A second taken username ends the attempts: the dialog stays with the user's input and shows
// the username last sent, the one its new suffix made.
TEST(IntegrationsPageTest, ASecondTakenUsernameStaysInTheDialogShowingTheLastTried)
{
    IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
    h.platform = true;
    // Refuses every attempt, so the number of requests is limited by the dialog alone.
    h.routes[QStringLiteral("POST /integrations/credentials")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(409, std::nullopt,
                                QStringLiteral("That username is already taken"));
    };
    h.open();
    auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
    ASSERT_TRUE(dialog);
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Acme POS"));
    dialog->draft().setValue(QStringLiteral("branch_id"), QStringLiteral("b1"));
    dialog->submit();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials"));
    ASSERT_EQ(posts.size(), 2u);
    // The dialog is looked up again before the old pointer is used further; had it closed, the
    // pointer would no longer be valid.
    ASSERT_TRUE(h.find<CredentialDialog>(QStringLiteral("credential-dialog")));
    const auto last = boost::json::parse(bodyOf(posts[1])).as_object();
    // What is shown must be the second username, the one sent last, and not the first, which the
    // dialog had on opening.
    EXPECT_EQ(QString::fromStdString(std::string(last.at("username").as_string())),
              dialog->username());
    EXPECT_EQ(dialog->draft().value(QStringLiteral("name")).toString(), QStringLiteral("Acme POS"));
    auto *shown = dialog->findChild<QLabel *>(QStringLiteral("credential-username"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), dialog->username());
    EXPECT_FALSE(h.find<HandoffDialog>(QStringLiteral("handoff-dialog")));
    // The service's words tell why nothing was issued.
    EXPECT_EQ(h.toasts(), std::vector<QString>{QStringLiteral("That username is already taken")});
}

// The source gone by the time a taken username is tried again: nothing more is sent (no username
// without its suffix) and the dialog stays.
TEST(IntegrationsPageTest, ARetryWithoutASecureSourceSendsNothingMore)
{
    IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
    h.platform = true;
    // Shared by the random source and the route. The dialog opens and makes its first username
    // with a working source; the route then switches the source off before it answers with a 409,
    // so the retry is the first to find it gone.
    auto allowed = std::make_shared<bool>(true);
    // Once the flag is false the system's source is not asked at all and the fill reports failure.
    h.random = [allowed](unsigned char *bytes, std::size_t count) {
        return *allowed && handoff::systemSecureRandom(bytes, count);
    };
    h.routes[QStringLiteral("POST /integrations/credentials")]
        = [allowed](const api::ApiRequest &) -> api::ApiResponse {
        *allowed = false;
        throw api::ApiException(409, std::nullopt,
                                QStringLiteral("That username is already taken"));
    };
    h.open();
    auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
    ASSERT_TRUE(dialog);
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Acme POS"));
    dialog->draft().setValue(QStringLiteral("branch_id"), QStringLiteral("b1"));
    dialog->submit();
    settle();
    // Only the first attempt was sent. A second request here would have gone out without a fresh
    // suffix.
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials")).size(),
              1u);
    EXPECT_TRUE(h.find<CredentialDialog>(QStringLiteral("credential-dialog")));
    EXPECT_EQ(h.toasts().size(), 1u);
    EXPECT_FALSE(h.find<HandoffDialog>(QStringLiteral("handoff-dialog")));
}

// The label takes the focus as the dialog opens, except on a phone, where the keyboard would
// cover the form.
TEST(IntegrationsPageTest, TheDialogFocusesItsLabelExceptOnAPhone)
{
    // 1280 is a desktop width and 700 a phone width for this page.
    for (const int width : {1280, 700}) {
        SCOPED_TRACE(width);
        IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
        h.platform = true;
        h.width = width;
        h.open();
        auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
        ASSERT_TRUE(dialog);
        kit::DashTextField *label = dialog->form()->textField(QStringLiteral("name"));
        ASSERT_TRUE(label);
        // Takes the window's own focus widget and not the application's, as the latter is set only
        // while a window is active, which a test run cannot count on. It can be null, which counts
        // as no focus on the label. The focus sits on a child inside the text field, hence the
        // test for an ancestor.
        QWidget *focused = label->window()->focusWidget();
        EXPECT_EQ(focused && label->isAncestorOf(focused), width == 1280);
    }
}

// The issue button's intent reads the branches the dialog will offer, before any dialog opens.
TEST(IntegrationsPageTest, IntentOnIssueWarmsTheBranches)
{
    IntegrationsHarness h;
    h.platform = true;
    h.open();
    auto *issue = h.find<kit::DashButton>(QStringLiteral("integrations-issue"));
    ASSERT_TRUE(issue);
    // Opening the page may have read the branches already, so the test compares with the count so
    // far and not with zero.
    const int before = *h.branchReads;
    issue->fireIntent();
    // The read may start a little later than the call, so this waits for up to a second and goes
    // on as soon as the count rises.
    EXPECT_TRUE(QTest::qWaitFor([&h, before] { return *h.branchReads > before; }, 1000));
    EXPECT_FALSE(h.find<CredentialDialog>(QStringLiteral("credential-dialog")));
}

// Only active branches are offered, never a warehouse; with none left the form is not sent.
TEST(IntegrationsPageTest, TheDialogOffersActiveBranchesOnly)
{
    using H = IntegrationsHarness;
    struct Case
    {
        const char *name;
        QList<api::Branch> branches;
        std::vector<QString> offered;
    };
    // In the mixed case b2 is inactive and w1 is a warehouse, although an active one, which leaves
    // b1 and b3 in their given order. The second case has only entries of these two kinds, so
    // nothing is offered.
    const Case cases[] = {
        {"mixed",
         {H::branch("b1", "Zamalek", true), H::branch("b2", "Old", false),
          H::branch("w1", "Store", true, "warehouse"), H::branch("b3", "Maadi", true)},
         {QStringLiteral("b1"), QStringLiteral("b3")}},
        {"none left",
         {H::branch("b2", "Old", false), H::branch("w1", "Store", true, "warehouse")},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
        h.platform = true;
        h.branches = c.branches;
        h.open();
        auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
        ASSERT_TRUE(dialog);
        kit::DashSelectField *select = dialog->form()->selectField(QStringLiteral("branch_id"));
        ASSERT_TRUE(select);
        std::vector<QString> offered;
        for (const kit::DashOption &option : select->select()->options())
            offered.push_back(option.value.toString());
        EXPECT_EQ(offered, c.offered);
        // Only the case with no branch left goes on to submit. The label is filled in, so the
        // missing branch is the only thing that can stop the request.
        if (!c.offered.empty())
            continue;
        dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Acme POS"));
        dialog->submit();
        settle();
        EXPECT_TRUE(
            h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials")).empty());
    }
}

TEST(HandoffDialogTest, ClosingClearsThePassphraseOnlyWhileTheClipboardHoldsIt)
{
    // The first pass leaves the passphrase on the clipboard, the second puts other text there
    // before the dialog closes.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        IntegrationsHarness h;
        h.platform = true;
        h.open();
        api::CredentialWithSecret credential;
        credential.id = QStringLiteral("c1");
        credential.name = QStringLiteral("Talabat Insights");
        credential.username = QStringLiteral("talabat-insights-9fh3wd");
        credential.secret = QStringLiteral("s3cret");
        // Hands a credential straight to the dialog, without a rotation, so the passphrase is
        // known and can be compared.
        h.page->handOff(credential, handoff::HandoffMode::Rotated,
                        QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW"));
        settle();
        auto *dialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->status(), HandoffStatus::Ready);
        // The archive has been saved once by now, so the close below goes through without a
        // question.
        EXPECT_EQ(dialog->saves(), 1);
        dialog->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW"));
        if (replaced)
            QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        dialog->requestClose();
        settle();
        EXPECT_FALSE(h.find<HandoffDialog>(QStringLiteral("handoff-dialog")));
        // The passphrase is removed, but text the user copied in the meantime is left alone.
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  replaced ? QStringLiteral("something else") : QString());
    }
}

// A second copy within the mark's time keeps the check for its full time after that copy.
TEST(HandoffDialogTest, ASecondCopyKeepsTheCheckForItsOwnTime)
{
    IntegrationsHarness h;
    h.platform = true;
    h.open();
    api::CredentialWithSecret credential;
    credential.name = QStringLiteral("Acme");
    credential.username = QStringLiteral("acme-x");
    h.page->handOff(credential, handoff::HandoffMode::Created, QStringLiteral("ABCD-EFGH"));
    settle();
    auto *dialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
    ASSERT_TRUE(dialog);
    auto *copy = dialog->findChild<kit::DashIconButton *>(QStringLiteral("handoff-copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->iconName(), QStringLiteral("copy"));
    // First of two copies about a second apart. The check is looked at a second after the second
    // copy, about two seconds after the first, so a timer left over from the first must not take
    // it away early.
    dialog->copy();
    EXPECT_EQ(copy->iconName(), QStringLiteral("check"));
    QTest::qWait(1000);
    dialog->copy();
    QTest::qWait(1000);
    EXPECT_TRUE(dialog->copied());
    EXPECT_EQ(copy->iconName(), QStringLiteral("check"));
    // The check must still end: it has to be gone within about two and a half seconds of the
    // second copy, and the icon has to change back with it.
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->copied(); }, 1500));
    EXPECT_EQ(copy->iconName(), QStringLiteral("copy"));
}

// An archive that cannot be made (no secure source gave a passphrase) or not written names why
// in the dialog, with its retry and nothing to download yet; the retry makes the archive again
// under the same passphrase, with a salt of its own.
TEST(HandoffDialogTest, AFailedArchiveSaysWhyInTheDialogAndItsRetryMakesItAgain)
{
    struct Case
    {
        const char *name;
        QString passphrase;
        const char *reason;
    };
    // Without a passphrase no archive can be made, and that reason must be given even though
    // saving would fail as well. In the second case the archive is made and only the writing
    // fails, which gives the general error text.
    const Case cases[]
        = {{"no passphrase", QString(), "settings.integrations.handoff.noSecureRandom"},
           {"not written", QStringLiteral("ABCD-EFGH"), "errors.unknown"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntegrationsHarness h;
        h.platform = true;
        h.files->failSave = true;
        h.open();
        api::CredentialWithSecret credential;
        credential.name = QStringLiteral("Acme");
        credential.username = QStringLiteral("acme-x");
        credential.secret = QStringLiteral("s3cret");
        h.page->handOff(credential, handoff::HandoffMode::Created, c.passphrase);
        settle();
        auto *dialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->status(), HandoffStatus::Failed);
        // The panel is kept for the end of the test, where the same widget must be hidden again
        // after a successful retry.
        auto *panel = dialog->findChild<QWidget *>(QStringLiteral("handoff-failed"));
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isVisible());
        QStringList shown;
        for (QLabel *label : panel->findChildren<QLabel *>())
            shown << label->text();
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_TRUE(shown.contains(t(QString::fromLatin1(c.reason))))
            << shown.join(u'|').toStdString();
        // There is nothing to download after either failure, so the button must not be active.
        EXPECT_FALSE(dialog->saveButton()->isActive());
        EXPECT_TRUE(h.files->saved.empty());
        // The retry below needs a passphrase to make the archive with, so the first case ends
        // here.
        if (c.passphrase.isEmpty())
            continue;

        // A copy of the bytes that could not be written. It must be taken before the retry, which
        // replaces the dialog's archive.
        const QByteArray first = dialog->archive();
        ASSERT_FALSE(first.isEmpty());
        const QString name = dialog->fileName();
        h.files->failSave = false;
        // Time moves on by five minutes, so the unchanged file name shows that the retry keeps the
        // first name and does not make one from the new time.
        h.clock->advance(std::chrono::minutes(5));
        auto *retry = dialog->findChild<kit::DashButton *>(QStringLiteral("handoff-retry"));
        ASSERT_TRUE(retry);
        retry->activate();
        settle();
        EXPECT_EQ(dialog->status(), HandoffStatus::Ready);
        ASSERT_EQ(h.files->saved.size(), 1u);
        // Different bytes prove that the archive was made anew and not just written a second time,
        // while the passphrase on show must stay the one the user may have passed on already.
        EXPECT_NE(h.files->saved[0].bytes, first);
        EXPECT_EQ(h.files->saved[0].suggestedName, name);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("handoff-passphrase-text"))->text(),
                  c.passphrase);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST(HandoffDialogTest, UnsavedArchiveAsksBeforeClosing)
{
    IntegrationsHarness h;
    h.platform = true;
    // The user cancels the save. Unlike failSave, this is no error: the archive stays ready, but
    // no save is counted.
    h.files->cancelSave = true;
    h.open();
    api::CredentialWithSecret credential;
    credential.name = QStringLiteral("Acme");
    credential.username = QStringLiteral("acme-x");
    h.page->handOff(credential, handoff::HandoffMode::Created, QStringLiteral("P"));
    settle();
    auto *dialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->status(), HandoffStatus::Ready);
    EXPECT_EQ(dialog->saves(), 0);
    // Nothing has been saved, and closing would lose the archive, so the dialog has to stay open
    // beneath a question. In the clipboard test, where one save was counted, the same call closes
    // it at once.
    dialog->requestClose();
    settle();
    EXPECT_TRUE(h.find<HandoffDialog>(QStringLiteral("handoff-dialog")));
    EXPECT_TRUE(h.find<kit::DashConfirmDialog>({}));
}

} // namespace
} // namespace velto::settings
