// The integrations page against a recording service: who sees what, the counts and pills, the
// issue dialog opened by "?edit=new" with its one retry on a taken username, the hand-off
// archive saved and its passphrase cleared from the clipboard on closing, and nothing sent
// when there is no secure random source.
#include "settings/credential_dialog.h"
#include "settings/data/integrations.h"
#include "settings/handoff_dialog.h"
#include "settings/integrations_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "pages/form_view.h"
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

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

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

const std::string kIssued = R"({"id":"c9","name":"Acme POS","username":"acme-pos-bbbbbb",
  "branch_id":"b1","branch_name":"Zamalek","created_at":"2026-10-08T07:00:00.000Z",
  "last_used_at":null,"revoked_at":null,"secret":"0123abcd"})";

class PlatformAuthz : public state::AuthzNotifier
{
public:
    state::Authz build() override { return state::Authz::fullAccess(); }
};

struct IntegrationsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    handoff::SecureRandomFill random = handoff::systemSecureRandom;
    IntegrationsPage *page = nullptr;
    bool platform = false;

    explicit IntegrationsHarness(const QString &location = QStringLiteral("/settings/integrations"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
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
                [](const platform::Ref &) -> QCoro::Task<state::BranchList> {
                    api::Branch zamalek;
                    zamalek.id = QStringLiteral("b1");
                    zamalek.name = QStringLiteral("Zamalek");
                    zamalek.isActive = true;
                    co_return std::make_shared<const QList<api::Branch>>(
                        QList<api::Branch>{zamalek});
                })};
        if (platform) {
            capabilities.reset();
            extra.push_back(state::authzProvider.overrideWith(
                [] { return std::make_shared<PlatformAuthz>(); }));
        }
        start(language, std::move(extra));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new IntegrationsPage(navigator, &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    template<typename T> [[nodiscard]] T *find(const QString &name) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = top->findChild<T *>(name))
                return found;
        }
        return nullptr;
    }
};

const handoff::SecureRandomFill kNoRandom = [](unsigned char *, std::size_t) { return false; };

TEST(IntegrationsPageTest, ReadOnlyAndRestricted)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        IntegrationsHarness h(QStringLiteral("/settings/integrations?edit=new"));
        h.open(QString::fromLatin1(language));
        ASSERT_EQ(h.page->rows().size(), 3u);
        EXPECT_FALSE(h.find<QWidget>(QStringLiteral("integrations-issue")));
        EXPECT_FALSE(h.find<QWidget>(QStringLiteral("integrations-rotate-c1")));
        // "?edit=new" of a reader opens nothing.
        EXPECT_FALSE(h.find<CredentialDialog>(QStringLiteral("credential-dialog")));
        const auto figure = [&](const char *name) -> std::optional<double> {
            auto *card = h.find<kit::DashStatCard>(QString::fromLatin1(name));
            return card ? card->spec().value : std::nullopt;
        };
        EXPECT_EQ(figure("integrations-total"), 3.0);
        EXPECT_EQ(figure("integrations-active"), 2.0);
        EXPECT_EQ(figure("integrations-revoked"), 1.0);
    }
    IntegrationsHarness none;
    none.capabilities = QList<QString>{};
    none.open();
    EXPECT_TRUE(none.find<QWidget>(QStringLiteral("integrations-restricted")));
    EXPECT_TRUE(
        none.sent(QStringLiteral("GET"), QStringLiteral("/integrations/credentials")).empty());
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
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /integrations/credentials"));
        h.open(QString::fromLatin1(language));
        ASSERT_EQ(h.page->rows().size(), 3u);
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] {
            h.container->invalidate(integrationCredentialsProvider(QStringLiteral("o1")));
        };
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
        h.window.resize(700, 900);
        settle();
        std::vector<QString> shown;
        for (auto *field :
             h.page->findChildren<QWidget *>(QStringLiteral("dashPhoneField:last_used_at"))) {
            auto *label = field->findChild<QLabel *>(QStringLiteral("credential-last-used"));
            ASSERT_TRUE(label);
            EXPECT_GT(label->width(), 0);
            shown.push_back(label->text());
        }
        const state::DashFormat format = h.container->read(state::formatProvider);
        const auto at
            = [&](std::size_t row) { return state::Instant(*h.page->rows()[row].lastUsedAt); };
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_EQ(shown, (std::vector<QString>{
                             t(QStringLiteral("settings.integrations.never")),
                             format.fmtDateTime(at(1)),
                             format.fmtDateTime(at(2)),
                         }));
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
    h.random = kNoRandom;
    h.open();
    auto *dialog = h.find<CredentialDialog>(QStringLiteral("credential-dialog"));
    ASSERT_TRUE(dialog);
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Acme POS"));
    dialog->draft().setValue(QStringLiteral("branch_id"), QStringLiteral("b1"));
    dialog->submit();
    settle();
    EXPECT_TRUE(
        h.sent(QStringLiteral("POST"), QStringLiteral("/integrations/credentials")).empty());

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
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral(" Acme POS "));
    dialog->draft().setValue(QStringLiteral("branch_id"), QStringLiteral("b1"));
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
    EXPECT_EQ(QString::fromStdString(std::string(a.at("username").as_string())), first);
    EXPECT_NE(a.at("username"), b.at("username"));
    auto *handoffDialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
    ASSERT_TRUE(handoffDialog);
    EXPECT_EQ(handoffDialog->status(), HandoffStatus::Ready);
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_EQ(h.files->saved[0].mimeType, QStringLiteral("application/zip"));
    EXPECT_TRUE(
        h.files->saved[0].suggestedName.startsWith(QStringLiteral("velto-credentials-acme-pos-")));
    // The address lost its parameter once the dialog closed.
    EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/settings/integrations"));
}

TEST(HandoffDialogTest, ClosingClearsThePassphraseOnlyWhileTheClipboardHoldsIt)
{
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
        h.page->handOff(credential, handoff::HandoffMode::Rotated,
                        QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW"));
        settle();
        auto *dialog = h.find<HandoffDialog>(QStringLiteral("handoff-dialog"));
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->status(), HandoffStatus::Ready);
        EXPECT_EQ(dialog->saves(), 1);
        dialog->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABCD-EFGH-JKMN-PQRS-TUVW"));
        if (replaced)
            QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        dialog->requestClose();
        settle();
        EXPECT_FALSE(h.find<HandoffDialog>(QStringLiteral("handoff-dialog")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  replaced ? QStringLiteral("something else") : QString());
    }
}

// An archive that cannot be made (no secure source gave a passphrase) or not written names why
// in the dialog, with its retry and nothing to download yet; the retry offers the archive first
// made, not another of a later time.
TEST(HandoffDialogTest, AFailedArchiveSaysWhyInTheDialogAndItsRetryOffersTheSameFile)
{
    struct Case
    {
        const char *name;
        QString passphrase;
        const char *reason;
    };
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
        auto *panel = dialog->findChild<QWidget *>(QStringLiteral("handoff-failed"));
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isVisible());
        QStringList shown;
        for (QLabel *label : panel->findChildren<QLabel *>())
            shown << label->text();
        const state::Translator t = h.container->read(state::tProvider);
        EXPECT_TRUE(shown.contains(t(QString::fromLatin1(c.reason))))
            << shown.join(u'|').toStdString();
        EXPECT_FALSE(dialog->saveButton()->isActive());
        EXPECT_TRUE(h.files->saved.empty());
        if (c.passphrase.isEmpty())
            continue;

        const QByteArray first = dialog->archive();
        ASSERT_FALSE(first.isEmpty());
        const QString name = dialog->fileName();
        h.files->failSave = false;
        h.clock->advance(std::chrono::minutes(5));
        auto *retry = dialog->findChild<kit::DashButton *>(QStringLiteral("handoff-retry"));
        ASSERT_TRUE(retry);
        retry->activate();
        settle();
        EXPECT_EQ(dialog->status(), HandoffStatus::Ready);
        ASSERT_EQ(h.files->saved.size(), 1u);
        EXPECT_EQ(h.files->saved[0].bytes, first);
        EXPECT_EQ(h.files->saved[0].suggestedName, name);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST(HandoffDialogTest, UnsavedArchiveAsksBeforeClosing)
{
    IntegrationsHarness h;
    h.platform = true;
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
    dialog->requestClose();
    settle();
    EXPECT_TRUE(h.find<HandoffDialog>(QStringLiteral("handoff-dialog")));
    EXPECT_TRUE(h.find<kit::DashConfirmDialog>({}));
}

} // namespace
} // namespace velto::settings
