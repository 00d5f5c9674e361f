// The brand page against a recording service: the loading skeleton, a failed read, the social
// links saved as a patch of "social_links" alone (and held back while one is malformed), the
// uploads' fields and routes, the card face's stamp row, and the shop address copy mark.
#include "settings/brand_page.h"
#include "settings/card_face.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "design/icons.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/save_bar.h"
#include "kit/uploader.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/forms/social_links.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/stale_log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// Two links are set, instagram and website, and the others are absent. The white background
// differs from the default card's colour, so a card that fell back to its default can be told from
// one showing this brand.
const std::string kOrg = R"({"id":"o1","name":"Oakrun Coffee","slug":"oakrun",
  "currency_code":"EGP","is_active":true,"modules":["pos"],"timezone":"Africa/Cairo",
  "custom_branding":false,"require_table_for_orders":false,"service_charge_rate":0,
  "service_charge_taxable":false,"tax_inclusive":true,"tax_rate":14,
  "brand_background":"#FFFFFF","social_links":{"instagram":"https://instagram.com/oakrun",
  "website":"https://oakrun.coffee"}})";

// Routes, capabilities and extra overrides are set between construction and open(), because open()
// starts the container with them and builds the page at once. page is null before that.
struct BrandHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    BrandPage *page = nullptr;
    std::vector<platform::Override> extra;

    BrandHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        answer(QStringLiteral("GET /orgs/o1"), kOrg);
        // The default answer to a save is the unchanged organisation. A test that needs the
        // service to remember what was sent replaces both routes.
        answer(QStringLiteral("PATCH /orgs/o1"), kOrg);
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language, extra);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new BrandPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The form comes once the page's first frame is out and the loop has waited.
        (void)QTest::qWaitFor([this] { return !loading(); }, 2000);
        settle();
    }
    [[nodiscard]] bool loading() const
    {
        return page->findChild<QWidget *>(QStringLiteral("brand-loading")) != nullptr;
    }
    // Goes through real key events, so the field's own handling runs as it does for a user. A
    // failed ASSERT here ends this helper and not the test that called it.
    void type(const char *key, const QString &text) const
    {
        kit::DashTextField *field = page->form()->form()->textField(QString::fromLatin1(key));
        ASSERT_TRUE(field);
        QLineEdit *line = field->input()->lineEdit();
        // Selecting everything makes the typed text replace the old one. Typing an empty string
        // would send no key at all and leave the old text, hence the Backspace for that case.
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, text);
    }
};

TEST(BrandPageTest, SocialLinksGoAsOnePatchAndAMalformedOneHoldsTheSave)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        BrandHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.page->form());
        // Created after the page has opened, so it counts the marks made by the save and none from
        // loading.
        state::testing::StaleLog stale(*h.container);
        const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/orgs/o1")).size();

        // The link is malformed by its scheme alone: the same address with https is accepted
        // further down.
        h.type("tiktok", QStringLiteral("http://tiktok.com/@oakrun"));
        settle();
        EXPECT_TRUE(h.page->form()->draft().dirty());
        h.page->form()->save();
        settle();
        EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).empty());
        EXPECT_TRUE(h.page->form()->draft().error(QStringLiteral("tiktok")));

        h.type("tiktok", QStringLiteral("https://tiktok.com/@oakrun"));
        // Clearing a link that the service holds must travel as an empty string; leaving the key
        // out would not tell the service to remove it.
        h.type("instagram", {});
        settle();
        h.page->form()->saveBar()->saveButton()->activate();
        settle();
        const auto patches = h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1"));
        // One request in all, which also proves that the held save was not sent belatedly once the
        // link was corrected.
        ASSERT_EQ(patches.size(), 1u);
        // Both sides are parsed, so the order of the keys does not matter. The patch carries the
        // cleared instagram as "", the new tiktok and the untouched website, while platforms that
        // were empty before and after are left out.
        EXPECT_EQ(boost::json::parse(bodyOf(patches[0])),
                  boost::json::parse(R"({"social_links":{"instagram":"",
                      "tiktok":"https://tiktok.com/@oakrun","website":"https://oakrun.coffee"}})"));
        EXPECT_EQ(stale.marksOf(QStringLiteral("/orgs/o1")), 1);
        // The save must be followed by a new read of the organisation, so the count has to pass
        // the one taken before the save.
        EXPECT_GT(h.sent(QStringLiteral("GET"), QStringLiteral("/orgs/o1")).size(), reads);
        EXPECT_FALSE(h.page->form()->draft().dirty());
    }
}

// The first save was done and its answer lost. Saved again as it was, it is the same write under
// the same key, done once; with Facebook added it went under the first save's key, so a service
// that answers a repeated key with its first answer said "Social links saved", emptied Facebook
// and held only the first links. The changed links are another write under a key of their own.
TEST(BrandPageTest, LinksSavedAgainAfterAnUnknownOutcomeKeepTheKeyOnlyWhileTheyAreTheSame)
{
    // Unchanged, both requests carry one key and the service does the write once. With Facebook
    // added, the keys differ and the service does two writes.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "Facebook added" : "saved again as it was");
        BrandHarness h;
        // The organisation as the service holds it, read back after each save.
        auto org = std::make_shared<boost::json::object>(boost::json::parse(kOrg).as_object());
        // Both handlers share this one object, so a link written by a PATCH is in the answer to
        // the next GET.
        h.routes[QStringLiteral("GET /orgs/o1")] = [org](const api::ApiRequest &) {
            return state::testing::jsonAnswer(boost::json::serialize(*org));
        };
        auto service = std::make_shared<state::testing::KeyedWrites>();
        // This is the write itself, merged link by link into the stored object: an empty string
        // removes the link, and other text sets it.
        service->run = [org](const api::ApiRequest &request) {
            auto &links = (*org)["social_links"].as_object();
            for (const auto &link : request.body->as_object().at("social_links").as_object()) {
                if (link.value().as_string().empty())
                    links.erase(link.key());
                else
                    links[link.key()] = link.value();
            }
            return state::testing::jsonAnswer(boost::json::serialize(*org));
        };
        // One answer is lost after its write was done, so the page sees a failure although the
        // service already holds the link.
        service->lose = 1;
        h.routes[QStringLiteral("PATCH /orgs/o1")] = state::testing::keyedHandler(service);
        h.open();
        h.type("tiktok", QStringLiteral("https://tiktok.com/@oakrun"));
        settle();
        h.page->form()->save();
        settle();
        // Makes sure the first answer really was lost; otherwise the second save would not be a
        // repeat after an unknown outcome.
        EXPECT_TRUE(h.page->form()->lastSaveFailed());
        if (changed)
            h.type("facebook", QStringLiteral("https://facebook.com/oakrun"));
        settle();
        h.page->form()->save();
        settle();
        const auto patches = h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1"));
        ASSERT_EQ(patches.size(), 2u);
        const QString first = patches[0].headers.value(state::kIdempotencyHeader);
        const QString second = patches[1].headers.value(state::kIdempotencyHeader);
        // Two missing keys would compare as equal, so the first must be shown to exist before the
        // two are compared.
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(first == second, !changed);
        // Counts writes carried out, not requests received: there are two requests in both cases.
        EXPECT_EQ(service->done, changed ? 2 : 1);
        EXPECT_FALSE(h.page->form()->draft().dirty());
        // The draft must agree with what the service holds after the second save, so Facebook has
        // to be there when it was added.
        EXPECT_EQ(h.page->form()->draft().text(QStringLiteral("facebook")),
                  changed ? QStringLiteral("https://facebook.com/oakrun") : QString());
        EXPECT_EQ(h.page->form()->draft().text(QStringLiteral("tiktok")),
                  QStringLiteral("https://tiktok.com/@oakrun"));
    }
}

TEST(BrandPageTest, AFailedSaveKeepsTheEdits)
{
    BrandHarness h;
    // Replaces the harness's own answer for this route, so each PATCH in this test fails.
    h.routes[QStringLiteral("PATCH /orgs/o1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    h.type("x", QStringLiteral("https://x.com/oakrun"));
    settle();
    h.page->form()->save();
    settle();
    // Exactly one request: the failed write is not repeated without a press.
    EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).size(), 1u);
    EXPECT_TRUE(h.page->form()->draft().dirty());
    // If the draft stayed in its submitting state, the user could not try again with the edits
    // that were kept.
    EXPECT_FALSE(h.page->form()->draft().submitting());
    EXPECT_EQ(h.page->form()->draft().text(QStringLiteral("x")),
              QStringLiteral("https://x.com/oakrun"));
}

TEST(BrandPageTest, ARefusalStandsUnderItsLinkAndAPressSendsOneWrite)
{
    BrandHarness h;
    h.routes[QStringLiteral("PATCH /orgs/o1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        // The details name the refused field by the same key the form uses, which is how the
        // message finds its way to the link "x".
        boost::json::object details{{"fields", boost::json::object{{"x", "Not a profile"}}}};
        throw api::ApiException(422, std::nullopt, QStringLiteral("refused"), details);
    };
    h.open();
    h.type("x", QStringLiteral("https://x.com/oakrun"));
    settle();
    // The bar floats over what is seen of the page, not at the end of its long content.
    kit::DashSaveBar *bar = h.page->form()->saveBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar's rectangle is moved into the page's coordinates, and all of it has to lie inside
    // what the page shows.
    EXPECT_TRUE(h.page->rect().contains(QRect(bar->mapTo(h.page, QPoint()), bar->size())));
    // Two presses before the answer: one write.
    h.page->form()->saveBar()->saveButton()->activate();
    // Runs before the loop has settled, while the first save is still under way, so it must add no
    // request.
    h.page->form()->save();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).size(), 1u);
    EXPECT_EQ(h.page->form()->draft().error(QStringLiteral("x")),
              std::optional(QStringLiteral("Not a profile")));
    EXPECT_EQ(h.page->form()->refusedKey(), QStringLiteral("x"));
    EXPECT_TRUE(h.page->form()->draft().dirty());
    // Pressed again with nothing changed: the refusal stands, nothing goes.
    h.page->form()->save();
    settle();
    // The count stays at one because the draft still holds the very value that was refused.
    EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).size(), 1u);
    h.type("x", QStringLiteral("https://x.com/oakrun_eg"));
    settle();
    h.page->form()->save();
    settle();
    // Editing the refused value lifts the hold, and the new address goes out. It is refused as
    // well, which does not matter here.
    EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).size(), 2u);
}

// The pairs had followed the form's own width (600), so a window a little over 640 stacked them.
TEST(BrandPageTest, SocialFieldsPairFromAWindow640Wide)
{
    BrandHarness h;
    h.open();
    // Positions are measured from the page, not from each field's own parent, so fields in
    // different containers can be compared.
    const auto fieldTop = [&h](const char *key) {
        QWidget *field = h.page->form()->form()->textField(QString::fromLatin1(key));
        return field->mapTo(h.page, QPoint(0, 0)).y();
    };
    // 639 and 640 are the two sides of the limit. In the last check tiktok stands below facebook's
    // row at each width, which rules out three fields side by side.
    for (const int width : {639, 640, 1280}) {
        SCOPED_TRACE(width);
        h.window.resize(width, 900);
        settle();
        EXPECT_EQ(fieldTop("instagram") == fieldTop("facebook"), width >= 640);
        EXPECT_NE(fieldTop("facebook"), fieldTop("tiktok"));
    }
}

TEST(BrandPageTest, ALanguageSwitchKeepsTheTypedLinks)
{
    BrandHarness h;
    // Has to be set before open(), which starts the container.
    h.liveLanguage = true;
    h.open();
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("en"));
    settle();
    h.type("x", QStringLiteral("https://x.com/oakrun"));
    settle();
    // Fixes the starting point: if the page were already right to left, the switch below would
    // prove nothing.
    ASSERT_EQ(h.page->layoutDirection(), Qt::LeftToRight);
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    ASSERT_EQ(h.page->layoutDirection(), Qt::RightToLeft);
    ASSERT_TRUE(h.page->form());
    // The draft and the visible line edit are checked separately, since a form built again could
    // keep the value in one and lose it in the other.
    EXPECT_EQ(h.page->form()->draft().text(QStringLiteral("x")),
              QStringLiteral("https://x.com/oakrun"));
    EXPECT_TRUE(h.page->form()->draft().dirty());
    EXPECT_EQ(h.page->form()->form()->textField(QStringLiteral("x"))->input()->lineEdit()->text(),
              QStringLiteral("https://x.com/oakrun"));
    // Each link field keeps its platform's glyph and example, its address read left to right.
    for (const auto &platform : state::socialPlatforms()) {
        SCOPED_TRACE(platform.key);
        kit::DashTextField *field
            = h.page->form()->form()->textField(QString::fromLatin1(platform.key));
        ASSERT_TRUE(field);
        auto *glyph = field->findChild<design::VeltoIcon *>(QStringLiteral("dash-label-icon"));
        ASSERT_TRUE(glyph);
        EXPECT_EQ(glyph->name(), QString::fromLatin1(platform.icon));
        EXPECT_EQ(field->input()->lineEdit()->placeholderText(),
                  QString::fromLatin1(platform.example));
        // A web address reads left to right even though the page around it now runs right to left.
        EXPECT_EQ(field->input()->lineEdit()->layoutDirection(), Qt::LeftToRight);
    }
    h.page->form()->save();
    settle();
    const auto patches = h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1"));
    // The kept text must also be something that can be sent, so the save is made after the switch.
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(boost::json::parse(bodyOf(patches[0])).at("social_links").at("x"),
              "https://x.com/oakrun");
}

// Queues a single file under the given name with the same bytes each time, so tests differ in the
// filename alone.
std::shared_ptr<state::testing::MemoryFileGateway> onePick(const char *name)
{
    auto files = std::make_shared<state::testing::MemoryFileGateway>();
    files->picks.push_back(state::PickedFile{
        QString::fromLatin1(name),
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADU"
                               "lEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")});
    return files;
}

// Works for an uploader that refuses as well: if choose() starts nothing, the condition is true at
// once and the helper returns after the last settle. Callers can then count the requests in either
// case.
void chooseAndWait(kit::DashImageUploader *uploader)
{
    uploader->choose();
    // The picked bytes decode on a pool thread first.
    platform::testing::settleUntil([&] { return !uploader->uploading(); });
    settle();
}

TEST(BrandPageTest, WithoutTheRightToChangeSettingsNothingThereChanges)
{
    // A branch manager may read the brand, but the service refuses his uploads and link saves:
    // the page had offered both and failed only after the upload or the save was sent.
    const struct
    {
        const char *name;
        QList<QString> capabilities;
        bool editable;
    } rows[] = {
        {"owner", {QStringLiteral("org.settings.read"), QStringLiteral("org.settings.edit")}, true},
        {"branch manager", {QStringLiteral("org.settings.read")}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        BrandHarness h;
        h.capabilities = row.capabilities;
        h.answer(QStringLiteral("PUT /orgs/o1/logo"), kOrg);
        h.extra = {state::fileGatewayProvider.overrideWithValue(
            std::shared_ptr<state::FileGateway>(onePick("logo.png")))};
        h.open();
        // The uploader and the form are there for both users; what differs is whether they react,
        // not whether they exist.
        ASSERT_TRUE(h.page->logoUploader() && h.page->form());
        EXPECT_EQ(h.page->findChild<QWidget *>(QStringLiteral("brand-read-only")) != nullptr,
                  !row.editable);
        chooseAndWait(h.page->logoUploader());
        EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/orgs/o1/logo")).size(),
                  row.editable ? 1u : 0u);
        kit::DashTextField *field = h.page->form()->form()->textField(QStringLiteral("x"));
        // Checked on the input itself, so the manager sees the link but cannot type in it.
        EXPECT_EQ(field->input()->isEnabled(), row.editable);
        // Writes to the draft directly, past the disabled input. That makes the form's save the
        // last thing that can hold the request back, and for the manager it must do so.
        h.page->form()->draft().setValue(QStringLiteral("x"),
                                         QStringLiteral("https://x.com/oakrun"));
        h.page->form()->save();
        settle();
        EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).size(),
                  row.editable ? 1u : 0u);
    }
}

TEST(BrandPageTest, ReadStates)
{
    // The first read failed: greyed uploaders without a picture, no links form, the default card.
    BrandHarness h;
    h.routes[QStringLiteral("GET /orgs/o1")] = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(503, std::nullopt, QStringLiteral("down"));
    };
    // A file is ready to be picked, so the missing PUT at the end means that the uploader refused,
    // not that there was nothing to send.
    h.extra = {state::fileGatewayProvider.overrideWithValue(
        std::shared_ptr<state::FileGateway>(onePick("logo.png")))};
    h.open();
    settle(200);
    ASSERT_TRUE(h.page->logoUploader() && h.page->cardUploader());
    EXPECT_FALSE(h.page->form());
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("brand-address")));
    ASSERT_TRUE(h.page->cardFace());
    // The default colour, not the white of the organisation's record, which was never received.
    EXPECT_EQ(h.page->cardFace()->brand().background, QStringLiteral("#0D6273"));
    chooseAndWait(h.page->logoUploader());
    // No organisation has been read, so an upload must not go out even though the uploader is on
    // the page.
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/orgs/o1/logo")).empty());
}

// The brand read again in vain stayed in the form and on the card unmarked: a line over the page
// says it is kept from an earlier answer, with the time and Retry, in either language, after a
// 500 or a 403.
TEST(BrandPageTest, TheBrandKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    // Covers both languages for a server error and adds a refusal of access, which must leave the
    // earlier brand on the page in the same way.
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        BrandHarness h;
        // Installed before open() with its status unset, so the first read succeeds and there is
        // an earlier answer to keep. The status is written later through the returned handle.
        const auto failing = pages::testing::failable(h, QStringLiteral("GET /orgs/o1"));
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.page->form());
        // The shared check drives the page through these callbacks: it makes the route fail, reads
        // again and looks at what is still shown. They capture the harness by reference, so it has
        // to outlive the check.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.page; };
        read.failWith = [failing](int status) { *failing = status; };
        // Invalidating the provider is what causes another read while the page stays open.
        read.readAgain = [&h] { h.container->invalidate(orgBrandProvider(QStringLiteral("o1"))); };
        read.expectShown = [&h] {
            ASSERT_TRUE(h.page->form());
            EXPECT_EQ(h.page->form()->form()->textField(QStringLiteral("instagram"))->value(),
                      QStringLiteral("https://instagram.com/oakrun"));
            ASSERT_TRUE(h.page->cardFace());
            // White comes from the first answer. The default card's #0D6273 here would mean that
            // the failed read had thrown the brand away.
            EXPECT_EQ(h.page->cardFace()->brand().background, QStringLiteral("#FFFFFF"));
        };
        read.sent
            = [&h] { return h.sent(QStringLiteral("GET"), QStringLiteral("/orgs/o1")).size(); };
        // The translator comes from this container, so the expected words are in the language the
        // page was opened in.
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

TEST(BrandPageTest, EachUploadSendsItsImageOnceAndShowsTheAnswer)
{
    // Each upload has three names that need not agree: the file's part in the request, the key in
    // the answer and the key in the draft. The card image goes as "image", comes back as
    // "brand_card_image" and is held as "card_image".
    const struct
    {
        const char *name;
        const char *path;
        const char *part;
        const char *answered;
        const char *field;
    } rows[] = {
        {"logo", "/orgs/o1/logo", "logo", "logo_url", "logo"},
        {"card image", "/orgs/o1/card-image", "image", "brand_card_image", "card_image"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        BrandHarness h;
        boost::json::object answer = boost::json::parse(kOrg).as_object();
        answer[row.answered] = "data:image/png;base64,AA";
        h.answer(QStringLiteral("PUT ") + QString::fromLatin1(row.path),
                 boost::json::serialize(answer));
        h.extra = {state::fileGatewayProvider.overrideWithValue(
            std::shared_ptr<state::FileGateway>(onePick("brand.png")))};
        h.open();
        ASSERT_TRUE(h.page->form());
        // The read after the upload finds what the service now holds.
        h.answer(QStringLiteral("GET /orgs/o1"), boost::json::serialize(answer));
        // Starts counting after the page has opened, so the one mark expected below belongs to the
        // upload.
        state::testing::StaleLog stale(*h.container);
        // The comparison goes through a string_view because == on two char pointers would compare
        // addresses, not text.
        kit::DashImageUploader *uploader = std::string_view(row.part) == "logo"
                                               ? h.page->logoUploader()
                                               : h.page->cardUploader();
        ASSERT_TRUE(uploader);
        chooseAndWait(uploader);
        const auto puts = h.sent(QStringLiteral("PUT"), QString::fromLatin1(row.path));
        ASSERT_EQ(puts.size(), 1u);
        ASSERT_EQ(puts[0].files.size(), 1);
        EXPECT_EQ(puts[0].files[0].field, QString::fromLatin1(row.part));
        EXPECT_EQ(puts[0].files[0].filename, QStringLiteral("brand.png"));
        EXPECT_EQ(stale.marksOf(QStringLiteral("/orgs/o1")), 1);
        // Not a save: the links' bar has nothing to send and no PATCH went.
        EXPECT_FALSE(h.page->form()->draft().dirty());
        EXPECT_TRUE(h.sent(QStringLiteral("PATCH"), QStringLiteral("/orgs/o1")).empty());
        // The new picture reaches the draft as a value already held by the service, which is why
        // it can change there without making the draft dirty.
        EXPECT_EQ(h.page->form()->draft().value(QString::fromLatin1(row.field)).toString(),
                  QStringLiteral("data:image/png;base64,AA"));
    }
}

TEST(BrandPageTest, CopyMarksTheLastAddressForTwoSeconds)
{
    BrandHarness h;
    h.open();
    auto *card = h.page->findChild<ShopAddressCard *>();
    ASSERT_TRUE(card);
    // Timeline of the test: this copy is at 0 s and the second at about 1.2 s. The checks then
    // fall at about 2.4 s and 3.4 s.
    card->copy(QStringLiteral("menu"), QStringLiteral("https://oakrun.velto.app/order/menu"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("https://oakrun.velto.app/order/menu"));
    QTest::qWait(1200);
    card->copy(QStringLiteral("book"), QStringLiteral("https://oakrun.velto.app/book/"));
    EXPECT_EQ(card->copied(), std::optional<QString>(QStringLiteral("book")));
    // A missing button gives an empty name, so the comparison fails with a readable message
    // instead of a crash.
    const auto icon = [card](const char *key) {
        auto *button = card->findChild<kit::DashButton *>(QStringLiteral("brand-copy-")
                                                          + QString::fromLatin1(key));
        return button ? button->iconName() : QString();
    };
    EXPECT_EQ(icon("book"), QStringLiteral("check"));
    EXPECT_EQ(icon("menu"), QStringLiteral("copy"));
    QTest::qWait(1200);
    // The first copy's two seconds ran out at about 2.0 s. The mark must still stand, so that
    // earlier deadline may not clear a later copy.
    EXPECT_EQ(card->copied(), std::optional<QString>(QStringLiteral("book")));
    QTest::qWait(1000);
    // More than two seconds after the second copy, the mark is gone and the icon is back to its
    // usual one.
    EXPECT_FALSE(card->copied());
    EXPECT_EQ(icon("book"), QStringLiteral("copy"));
}

TEST(CardFaceTest, StampRow)
{
    // The five centres are evenly spaced, and progress runs from the first centre to the last
    // filled one. At 332 with diameter 40 they lie from 20 to 312, 73 apart, so three filled give
    // 2 × 73 = 146 and five give 292. At 166 with diameter 30 the step is 34. None or one filled
    // gives 0. The first unfilled stamp is Next, and a full row has none.
    const struct
    {
        double width;
        int filled;
        double diameter;
        double progress;
        std::vector<StampState> stamps;
    } rows[] = {
        {332,
         0,
         40,
         0,
         {StampState::Next, StampState::Open, StampState::Open, StampState::Open,
          StampState::Open}},
        {332,
         1,
         40,
         0,
         {StampState::Filled, StampState::Next, StampState::Open, StampState::Open,
          StampState::Open}},
        {332,
         3,
         40,
         146,
         {StampState::Filled, StampState::Filled, StampState::Filled, StampState::Next,
          StampState::Open}},
        {332, 5, 40, 292, std::vector<StampState>(5, StampState::Filled)},
        {166,
         2,
         30,
         34,
         {StampState::Filled, StampState::Filled, StampState::Next, StampState::Open,
          StampState::Open}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.filled);
        const StampLayout layout = stampLayout(row.width, row.filled);
        EXPECT_DOUBLE_EQ(layout.diameter, row.diameter);
        EXPECT_DOUBLE_EQ(layout.progress, row.progress);
        EXPECT_EQ(layout.stamps, row.stamps);
        // The outer circles touch the row's two ends, so each outer centre is half a diameter in.
        EXPECT_DOUBLE_EQ(layout.centres.front(), row.diameter / 2);
        EXPECT_DOUBLE_EQ(layout.centres.back(), row.width - row.diameter / 2);
    }
}

// The circles lie past the top end and bottom start corners: in Arabic each is the mirror of its
// English place (the end one had stood 96 further out, all but off the card).
TEST(CardFaceTest, CornerCirclesMirrorInArabic)
{
    const QSizeF card(380, 400);
    const std::array<QRectF, 2> ltr = cardCircles(card, false);
    // Worked out, this circle runs from 220 to 444 across a card 380 wide, so it passes the end
    // edge by 64, and it starts 96 above the top.
    EXPECT_EQ(ltr[0], QRectF(380 + 64 - 224, -96, 224, 224));
    // This one runs from -80 to 144 across and from 288 to 512 down, so it passes the bottom of
    // the card by 112.
    EXPECT_EQ(ltr[1], QRectF(-80, 400 + 112 - 224, 224, 224));
    const std::array<QRectF, 2> rtl = cardCircles(card, true);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Mirroring turns the distance past one side into the same distance past the other: the
        // first circle's left becomes 380 - 444 = -64, and the second's 380 - 144 = 236. Heights
        // and sizes do not change.
        EXPECT_DOUBLE_EQ(rtl[i].left(), card.width() - ltr[i].right());
        EXPECT_DOUBLE_EQ(rtl[i].top(), ltr[i].top());
        EXPECT_EQ(rtl[i].size(), ltr[i].size());
    }
}

} // namespace
} // namespace velto::settings
