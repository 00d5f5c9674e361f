// The delivery settings and zones pages against a recording service: the channel cards showing
// only what an open channel uses, the body saved whole, a hidden problem stopping the save,
// typing kept across a language switch, and the zones numbered nearest first with the dialog's
// defaults, its conflict text and a delete that asks first.
#include "settings/delivery_settings_page.h"
#include "settings/delivery_zones_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/saved_note.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"

#include "platform/testing/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;
namespace json = boost::json;

// Outside delivery and pickup are on, in-mall and umbrella are off, so one answer covers both a
// channel whose fields show and one whose fields stay hidden. It has no discount key; the save
// test sets one itself. The numbers read back later come from here: 12 for the auto-reject
// minutes, 15 for the preparation time.
const std::string kSettingsAnswer = R"({"branch_id":"b1","auto_reject_minutes":12,
  "in_mall_enabled":false,"in_mall_fee":0,"in_mall_override":"auto",
  "in_mall_require_location":true,"max_road_distance_meters":6000,"otp_required":true,
  "outside_close_time":"23:00:00","outside_enabled":true,"outside_open_time":"08:00:00",
  "outside_override":"auto","pickup_close_time":"23:30:00","pickup_enabled":true,
  "pickup_fee":0,"pickup_open_time":"07:30:00","pickup_override":"auto",
  "prep_time_minutes":15,"umbrella_enabled":false,"umbrella_fee":0,"umbrella_override":"auto"})";

// The single discount, whose id d1 the save test picks for the umbrella channel.
const std::string kDiscountsAnswer = R"([{"id":"d1","org_id":"o1","name":"Staff Meal",
  "name_translations":{"ar":"وجبة الموظفين"},"dtype":"percentage","value":50,"value_rate":0.5,
  "is_active":true,"created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"}])";

// The zones come out of order on purpose, at 4000, 2000 and 6000 metres, so the order on the page
// cannot just be that of the answer. The names "Zone 1" and "Zone 2" match the numbers those zones
// get by distance; z3 alone has a name of its own, a translation and the inactive state.
const std::string kZonesAnswer = R"([
 {"id":"z2","branch_id":"b1","name":"Zone 2","name_translations":{},
  "max_road_distance_meters":4000,"fee":2500,"is_active":true},
 {"id":"z1","branch_id":"b1","name":"Zone 1","name_translations":{},
  "max_road_distance_meters":2000,"fee":1500,"is_active":true},
 {"id":"z3","branch_id":"b1","name":"Korba & Merghany","name_translations":{"ar":"كوربا"},
  "max_road_distance_meters":6000,"fee":3500,"is_active":false}])";

// Shows one of the two pages in a real window over the fixture's recorded routes. The window
// belongs to the derived struct, so it is destroyed, and the page with it, before the members of
// the base, the provider container among them.
struct DeliveryHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;

    // The location is what the fake navigator starts from. A "?edit=" query in it makes the zones
    // page open its dialog as soon as the page is up, with no click needed.
    explicit DeliveryHarness(const QString &location = QStringLiteral("/settings/delivery-zones"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        // Routes are keyed by method and path. They are set before anything is opened, and a test
        // that needs another answer sets the same key again before calling openSettings or
        // openZones. The PUT answers with the unchanged settings, so a test of what was saved has
        // to look at the request, not at the answer.
        answer(QStringLiteral("GET /delivery/settings"), kSettingsAnswer);
        answer(QStringLiteral("PUT /delivery/settings"), kSettingsAnswer);
        answer(QStringLiteral("GET /discounts"), kDiscountsAnswer);
        answer(QStringLiteral("GET /delivery/zones"), kZonesAnswer);
    }
    void open(QWidget *page)
    {
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page->setParent(&window);
        // The main window takes ownership of its central widget, so the tests hold plain pointers
        // to the page and never delete it.
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    DeliverySettingsPage *openSettings(const QString &language = QStringLiteral("en"))
    {
        // The order matters: start comes before the container is used, and the container is on the
        // window before the page is built with that window as its parent, so it can already be
        // found while the page's constructor runs.
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        auto *page = new DeliverySettingsPage(&window);
        open(page);
        return page;
    }
    DeliveryZonesPage *openZones(const QString &language = QStringLiteral("en"))
    {
        start(language);
        platform::widgets::setProviderContainer(&window, container.get());
        auto *page = new DeliveryZonesPage(navigator, &window);
        open(page);
        return page;
    }
    // Goes through all top-level widgets, because a dialog can be a window of its own and not a
    // descendant of the harness window. Only descendants are matched, never a top-level widget
    // itself. The first match wins, and null means there is none.
    template<typename T> [[nodiscard]] T *find(const QString &name) const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = top->findChild<T *>(name))
                return found;
        return nullptr;
    }
    // Parses the body of the latest matching request, so after several saves it is the last one
    // that counts. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value; with no request the test is marked failed and a null value comes back.
    [[nodiscard]] json::value lastBody(const char *method, const char *path) const
    {
        const auto requests = sent(QString::fromLatin1(method), QString::fromLatin1(path));
        EXPECT_FALSE(requests.empty());
        return requests.empty() ? json::value() : json::parse(bodyOf(requests.back()));
    }
};

// Asks whether the field would show if the form did, so hidden parents above the form do not
// matter. A field that does not exist counts as not shown, which means a false result cannot tell
// a hidden field from a misspelt key.
bool shownField(DeliverySettingsForm *form, const char *key)
{
    QWidget *field = form->findChild<QWidget *>(QStringLiteral("dlv-") + QString::fromLatin1(key));
    return field && field->isVisibleTo(form);
}

TEST(DeliverySettingsPageTest, OpenChannelsShowTheirFieldsAndTheBodyGoesWhole)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DeliveryHarness h;
        DeliverySettingsPage *page = h.openSettings(QString::fromLatin1(language));
        DeliverySettingsForm *form = page->form();
        // Any of these states would stand where the form is expected. The failure prints the last
        // label's text, and it runs before the assertion on the form, so the log gives the reason
        // and not just a null form.
        for (const char *state : {"dlv-pick-branch", "dlv-failed", "dlv-loading"})
            if (QWidget *shown = h.find<QWidget>(QString::fromLatin1(state)))
                ADD_FAILURE()
                    << state << " "
                    << (shown->findChildren<QLabel *>().isEmpty()
                            ? std::string()
                            : shown->findChildren<QLabel *>().back()->text().toStdString());
        ASSERT_TRUE(form);
        // This follows from the loaded answer: outside and pickup are on, umbrella and in-mall are
        // off.
        EXPECT_TRUE(shownField(form, "outside_open_time"));
        EXPECT_TRUE(shownField(form, "max_road_distance_meters"));
        EXPECT_TRUE(shownField(form, "pickup_fee"));
        EXPECT_FALSE(shownField(form, "umbrella_fee"));
        EXPECT_FALSE(shownField(form, "in_mall_require_location"));
        // Each channel stands in its own card with what it turns on; an off channel's nested
        // rule leaves no empty box behind.
        for (const char *channel : {"in_mall", "outside", "umbrella", "pickup"}) {
            // Card names use hyphens while field names keep the underscores of the key: "in_mall"
            // gives the card "dlv-card-in-mall" but the switch "dlv-in_mall_enabled".
            QString part = QString::fromLatin1(channel);
            part.replace(QLatin1Char('_'), QLatin1Char('-'));
            auto *card = form->findChild<QWidget *>(QStringLiteral("dlv-card-") + part);
            ASSERT_TRUE(card) << channel;
            EXPECT_TRUE(card->isAncestorOf(
                form->findChild<QWidget *>(QStringLiteral("dlv-") + QString::fromLatin1(channel)
                                           + QStringLiteral("_enabled"))))
                << channel;
        }
        // The panel around the field is checked as well as the field, and the same pointer is used
        // before and after the channel is switched on, so the form has to show the existing panel
        // and not build another.
        auto *location
            = form->findChild<QWidget *>(QStringLiteral("dlv-in_mall_require_location-panel"));
        ASSERT_TRUE(location);
        EXPECT_FALSE(location->isVisibleTo(form));
        form->draft().setValue(QStringLiteral("in_mall_enabled"), true);
        settle();
        EXPECT_TRUE(location->isVisibleTo(form));
        // In-mall goes back off and umbrella comes on, so the save below covers a channel that was
        // off when the settings were loaded.
        form->draft().setValue(QStringLiteral("in_mall_enabled"), false);
        form->draft().setValue(QStringLiteral("umbrella_enabled"), true);
        settle();
        EXPECT_TRUE(shownField(form, "umbrella_fee"));

        // Fees are typed in whole units and sent in hundredths, so "7.25" has to arrive as 725.
        form->draft().setValue(QStringLiteral("umbrella_fee"), QStringLiteral("7.25"));
        form->draft().setValue(QStringLiteral("umbrella_discount_id"), QStringLiteral("d1"));
        // An emptied time must go out as an explicit null, neither as an empty string nor left
        // out. The opening time is not touched and keeps its seconds, "07:30:00".
        form->draft().setValue(QStringLiteral("pickup_close_time"), QString());
        form->save();
        settle();
        const json::value body = h.lastBody("PUT", "/delivery/settings");
        EXPECT_EQ(body.at("branch_id"), "b1");
        EXPECT_EQ(body.at("umbrella_enabled"), true);
        EXPECT_EQ(body.at("umbrella_fee"), 725);
        EXPECT_EQ(body.at("umbrella_discount_id"), "d1");
        EXPECT_TRUE(body.at("pickup_close_time").is_null());
        EXPECT_EQ(body.at("pickup_open_time"), "07:30:00");
        // Not on the page, yet sent back as loaded.
        EXPECT_EQ(body.at("auto_reject_minutes"), 12);
    }
}

TEST(DeliverySettingsPageTest, AHiddenProblemStopsTheSave)
{
    DeliveryHarness h;
    DeliverySettingsForm *form = h.openSettings()->form();
    ASSERT_TRUE(form);
    // The bad distance is entered while its channel is still on; switching the channel off
    // afterwards hides the field but leaves the 0 in the draft.
    form->draft().setValue(QStringLiteral("max_road_distance_meters"), QStringLiteral("0"));
    form->draft().setValue(QStringLiteral("outside_enabled"), false);
    form->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("PUT"), QStringLiteral("/delivery/settings")).empty());
    // The channel stays off here. Correcting the value alone is enough for the same form to save,
    // and the hidden distance is still part of the body, as 4500.
    form->draft().setValue(QStringLiteral("max_road_distance_meters"), QStringLiteral("4500"));
    form->save();
    settle();
    EXPECT_EQ(h.lastBody("PUT", "/delivery/settings").at("max_road_distance_meters"), 4500);
}

TEST(DeliverySettingsPageTest, TypingOutlivesALanguageSwitch)
{
    DeliveryHarness h;
    // Has to be set before openSettings, since that is where the fixture is started.
    h.liveLanguage = true;
    DeliverySettingsPage *page = h.openSettings();
    ASSERT_TRUE(page->form());
    page->form()->draft().setValue(QStringLiteral("prep_time_minutes"), QStringLiteral("25"));
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    settle();
    // The form is fetched from the page again after the switch, because a pointer taken earlier
    // might belong to a form that has been replaced. The typed 25 must win over the loaded 15 and
    // still count as unsaved.
    ASSERT_TRUE(page->form());
    EXPECT_EQ(page->form()->draft().text(QStringLiteral("prep_time_minutes")),
              QStringLiteral("25"));
    EXPECT_TRUE(page->form()->unsaved());
}

// Settings read again in vain stay in the form from the earlier answer: a line over it says so,
// with a Retry that reads them again and goes once they are the service's answer.
TEST(DeliverySettingsPageTest, SettingsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DeliveryHarness h;
        DeliverySettingsPage *page = h.openSettings(QString::fromLatin1(language));
        ASSERT_TRUE(page->form());
        pages::ReadMarkLine *line = page->readMark();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        // The working route is kept so that it can be put back before Retry is pressed.
        const auto settings = h.routes[QStringLiteral("GET /delivery/settings")];
        h.routes[QStringLiteral("GET /delivery/settings")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        // Makes the provider read again, this time into the route that throws a 500.
        h.container->invalidate(deliverySettingsProvider(page->form()->branchId()));
        // Polls for at most 40 rounds and leaves as soon as the note appears. The assertion after
        // the loop is what fails if it never does, and it also guards the uses of the note further
        // down.
        for (int i = 0; i < 40 && !line->note(); ++i)
            settle(20);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(page));
        ASSERT_TRUE(page->form());
        EXPECT_EQ(page->form()->draft().text(QStringLiteral("prep_time_minutes")),
                  QStringLiteral("15"));
        const state::Translator t = h.container->read(state::tProvider);
        velto::pages::testing::expectSaysHeld(line->note()->text(), t);
        ASSERT_NE(line->note()->retryButton(), nullptr);

        // The route has to work again before the button is activated, or the retry would fail like
        // the read before it and the note would stay.
        h.routes[QStringLiteral("GET /delivery/settings")] = settings;
        line->note()->retryButton()->activate();
        for (int i = 0; i < 40 && line->note(); ++i)
            settle(20);
        EXPECT_EQ(line->note(), nullptr);
        EXPECT_FALSE(line->isVisibleTo(page));
    }
}

TEST(DeliveryZonesPageTest, NumberedNearestFirst)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        DeliveryHarness h;
        DeliveryZonesPage *page = h.openZones(QString::fromLatin1(language));
        // Sorted by distance the rows are z1 at 2000, z2 at 4000 and z3 at 6000 metres. Numbers
        // count from 1, so index 2 carries number 3.
        const auto &rows = page->list()->rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].zone.id, QStringLiteral("z1"));
        EXPECT_EQ(rows[2].zone.id, QStringLiteral("z3"));
        EXPECT_EQ(rows[2].number, 3);
        EXPECT_TRUE(h.find<QWidget>(QStringLiteral("dzn-edit-z2")));
        EXPECT_TRUE(h.find<QWidget>(QStringLiteral("dzn-delete-z3")));
        // The names below are compared in English only; z3 has an Arabic translation, so its text
        // there need not be the same.
        if (QLatin1String(language) != QLatin1String("en"))
            continue;
        // A name that only repeats the zone's label is not said twice; another shows muted.
        QStringList named;
        // Labels the page has hidden are skipped. "Zone 1" and "Zone 2" repeat their row's number
        // and must be among those, which leaves z3's name alone in the list.
        for (auto *name :
             page->findChildren<design::VeltoClippedText *>(QStringLiteral("dzn-zone-name")))
            if (!name->isHidden()) {
                named << name->text();
                EXPECT_EQ(name->color(), design::VeltoTheme::of(page).colors().textMuted);
            }
        EXPECT_EQ(named, QStringList{QStringLiteral("Korba & Merghany")});
    }
}

// A branch without zones offers a new one from its empty state, which opens the dialog through
// the address.
TEST(DeliveryZonesPageTest, TheEmptyListOffersANewZone)
{
    DeliveryHarness h;
    h.answer(QStringLiteral("GET /delivery/zones"), "[]");
    (void)h.openZones();
    auto *add = h.find<kit::DashButton>(QStringLiteral("dzn-empty-new"));
    ASSERT_TRUE(add);
    // A real mouse click at the button's centre, so the button must also be enabled and take mouse
    // input, not merely exist.
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    settle();
    EXPECT_EQ(h.navigator->current.queryValue(QStringLiteral("edit")), QStringLiteral("new"));
}

TEST(DeliveryZonesPageTest, NewZoneDefaultsAndTheConflictText)
{
    DeliveryHarness h(QStringLiteral("/settings/delivery-zones?edit=new"));
    // Set before the page opens, and throughout the test every create is refused with a 409.
    h.routes[QStringLiteral("POST /delivery/zones")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(
            R"({"error":"Conflict: A zone with this distance already exists for the branch"})",
            409);
    };
    h.openZones();
    auto *dialog = h.find<ZoneDialog>(QStringLiteral("dzn-dialog"));
    ASSERT_TRUE(dialog);
    // The farthest existing zone is at 6000 metres, so the suggested 7 is one kilometre beyond it.
    // With three zones already there the new one is called "Zone 4", and on saving the 7 km become
    // 7000 metres.
    EXPECT_EQ(dialog->draft().text(QStringLiteral("km")), QStringLiteral("7"));
    EXPECT_EQ(dialog->draft().text(QStringLiteral("fee")), QStringLiteral("0"));
    EXPECT_TRUE(dialog->draft().flag(QStringLiteral("is_active")));
    dialog->save();
    settle();
    const json::value body = h.lastBody("POST", "/delivery/zones");
    EXPECT_EQ(body.at("name"), "Zone 4");
    EXPECT_EQ(body.at("max_road_distance_meters"), 7000);
    EXPECT_EQ(body.at("name_translations"), json::object());
    // Refused: the dialog stays with the values typed.
    EXPECT_TRUE(h.find<ZoneDialog>(QStringLiteral("dzn-dialog")));
}

// The toast said only "Zone created": with several zones a user could not tell which was saved.
TEST(DeliveryZonesPageTest, TheToastNamesTheZoneSaved)
{
    struct Row
    {
        const char *name;
        const char *location;
        const char *route;
        const char *typed; // the name typed; empty keeps the dialog's own
        const char *answer;
        const char *language;
        QString toast;
    };
    // The first row types nothing and is saved under the suggested name. The second runs in Arabic
    // and still expects "Korba", the zone's plain name, although the answer carries an Arabic
    // translation. The third gets an empty name back, so the toast has to fall back on the typed
    // "Maadi".
    const Row rows[] = {
        {"created under its number", "/settings/delivery-zones?edit=new", "POST /delivery/zones",
         "",
         R"({"id":"z4","branch_id":"b1","name":"Zone 4","name_translations":{},
         "max_road_distance_meters":7000,"fee":0,"is_active":true})",
         "en", QStringLiteral("Zone 4 created")},
        {"renamed", "/settings/delivery-zones?edit=z3", "PATCH /delivery/zones/z3", "Korba",
         R"({"id":"z3","branch_id":"b1","name":"Korba","name_translations":{"ar":"كوربا"},
         "max_road_distance_meters":6000,"fee":3500,"is_active":false})",
         "ar", QStringLiteral("تم تحديث Korba")},
        {"answer without a name", "/settings/delivery-zones?edit=new", "POST /delivery/zones",
         "Maadi", R"({"id":"z4","branch_id":"b1","name":"","name_translations":{},
         "max_road_distance_meters":7000,"fee":0,"is_active":true})",
         "en", QStringLiteral("Maadi created")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DeliveryHarness h(QString::fromLatin1(row.location));
        h.answer(QString::fromLatin1(row.route), row.answer);
        h.openZones(QString::fromLatin1(row.language));
        auto *dialog = h.find<ZoneDialog>(QStringLiteral("dzn-dialog"));
        ASSERT_TRUE(dialog);
        // Tests the first character, so an empty string leaves the dialog's name alone.
        if (*row.typed)
            dialog->draft().setValue(QStringLiteral("name"), QString::fromUtf8(row.typed));
        dialog->save();
        settle();
        EXPECT_FALSE(h.find<ZoneDialog>(QStringLiteral("dzn-dialog")));
        std::vector<QString> titles;
        // Without a toast layer the list stays empty and the comparison fails. Comparing the whole
        // list also rules out a second toast.
        if (auto *layer = kit::DashToastLayer::of(&h.window, false))
            for (const auto &entry : layer->entries())
                titles.push_back(entry->title);
        EXPECT_EQ(titles, std::vector<QString>{row.toast});
    }
}

TEST(DeliveryZonesPageTest, EditingKeepsTranslationsAndDeletingAsksFirst)
{
    DeliveryHarness h(QStringLiteral("/settings/delivery-zones?edit=z3"));
    h.answer(QStringLiteral("PATCH /delivery/zones/z3"),
             R"({"id":"z3","branch_id":"b1","name":"Korba","name_translations":{"ar":"كوربا"},
             "max_road_distance_meters":6500,"fee":3500,"is_active":true})");
    h.answer(QStringLiteral("DELETE /delivery/zones/z1"), "{}");
    DeliveryZonesPage *page = h.openZones();
    auto *dialog = h.find<ZoneDialog>(QStringLiteral("dzn-dialog"));
    ASSERT_TRUE(dialog);
    // The dialog works in kilometres and the service in metres: 6000 is shown as "6", and "6.5"
    // goes back as 6500.
    EXPECT_EQ(dialog->draft().text(QStringLiteral("km")), QStringLiteral("6"));
    dialog->draft().setValue(QStringLiteral("km"), QStringLiteral("6.5"));
    dialog->draft().setValue(QStringLiteral("name"), QStringLiteral("Korba"));
    dialog->save();
    settle();
    const json::value body = h.lastBody("PATCH", "/delivery/zones/z3");
    EXPECT_EQ(body.at("max_road_distance_meters"), 6500);
    // The name was changed but the translations were not, so they must be sent on as loaded. The
    // inactive state likewise comes from the loaded zone; the true in the PATCH answer plays no
    // part in the request.
    EXPECT_EQ(body.at("name_translations"), json::parse(R"({"ar":"كوربا"})"));
    EXPECT_EQ(body.at("is_active"), false);
    EXPECT_FALSE(h.find<ZoneDialog>(QStringLiteral("dzn-dialog")));

    // Row 0 is z1, the nearest zone, also after z3 has moved to 6500 metres. The DELETE route
    // would answer, so the absence of a request shows that the page is waiting for the user.
    page->remove(page->list()->rows()[0].zone);
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("DELETE"), QStringLiteral("/delivery/zones/z1")).empty());
}

} // namespace
} // namespace velto::settings
