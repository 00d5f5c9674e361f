// The links page's data rules: the save body's keys and nulls, the link and title rules, the
// code-unit bound of a title, the host of a link, the readable colour of the preview and the id
// of a new link.
#include "settings/data/links.h"

#include "api/client/model.h"
#include "state/i18n/strings.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

// Checks the links page's data functions one at a time, mostly with tables of inputs and exact
// results: the save body, the limits on titles and addresses, the texts of the editor and the
// published page, readable colours and new ids. Items are built here with an id, titles and an
// address for the "custom" kind alone; other kinds are modules, and the extra arguments are
// ignored for them. The text tests share one string table, and the gaps in it are part of what
// they check.
api::LinksPageItem item(const char *kind, std::optional<QString> titleEn = std::nullopt,
                        std::optional<QString> url = std::nullopt,
                        std::optional<QString> titleAr = std::nullopt)
{
    api::LinksPageItem made;
    made.kind = api::LinksItemKind(QString::fromLatin1(kind));
    made.visible = true;
    if (QLatin1String(kind) == QLatin1String("custom")) {
        made.id = QStringLiteral("l1");
        made.titleEn = std::move(titleEn);
        made.titleAr = std::move(titleAr);
        made.url = std::move(url);
    }
    return made;
}

TEST(LinksBodyTest, KeysNullsAndTrimming)
{
    // A maps link of blanks alone must be sent as null, and the other branch's link without its
    // outer blanks. The hidden branch is sent too, with visible set to false.
    LinksBranchDraft zamalek{QStringLiteral("b1"), QStringLiteral("Zamalek"), std::nullopt, true,
                             QStringLiteral("   ")};
    LinksBranchDraft maadi{QStringLiteral("b2"), QStringLiteral("Maadi"), std::nullopt, false,
                           QStringLiteral(" https://maps.app/x ")};
    api::LinksPageItem menu = item("menu");
    // A module carries an id and a title here that must not reach the body: for a module just the
    // kind and the visibility are sent.
    menu.id = QStringLiteral("never-sent");
    menu.titleEn = QStringLiteral("Menu");
    // The arguments after the kind are the English title, the address and the Arabic title. The
    // blank Arabic title becomes null, the other two are trimmed.
    const QList<api::LinksPageItem> items{menu, item("custom", QStringLiteral(" Catering "),
                                                     QStringLiteral(" https://oakrun.coffee/c "),
                                                     QStringLiteral("  "))};
    const auto stored
        = boost::json::parse(R"({"instagram":"https://instagram.com/o"})").as_object();
    // Instagram has a stored link and is now emptied: it is sent as an empty text, not left out,
    // so that the service hears of the change. The link for "x" is new and goes out trimmed.
    const std::map<QString, QString> social{
        {QStringLiteral("instagram"), QString()},
        {QStringLiteral("x"), QStringLiteral(" https://x.com/o ")}};
    // The two flags are the branches' and the cover's, in that order, and the last two texts are
    // the Arabic and then the English tagline. Swapping either pair would still compile, so the
    // expected body gives the two of each pair different values.
    const api::LinksPageInput body
        = linksSaveBody({zamalek, maadi}, items, stored, true, false, social, QStringLiteral(" "),
                        QStringLiteral(" Coffee "));
    // Both sides are compared as JSON values: the order of keys in an object doesn't matter, the
    // order of branches and items does.
    EXPECT_EQ(boost::json::value(body.toJson()), boost::json::parse(R"({
        "branches":[{"branch_id":"b1","maps_url":null,"visible":true},
                    {"branch_id":"b2","maps_url":"https://maps.app/x","visible":false}],
        "items":[{"kind":"menu","visible":true},
                 {"id":"l1","kind":"custom","title_ar":null,"title_en":"Catering",
                  "url":"https://oakrun.coffee/c","visible":true}],
        "show_branches":true,"show_cover":false,
        "social_links":{"instagram":"","x":"https://x.com/o"},
        "tagline_ar":null,"tagline_en":"Coffee"})"));
}

TEST(LinksRulesTest, CustomLinksAndMapsLinks)
{
    // Titles may have 60 code units: 60 pass, 61 fail, and the same bound holds for the Arabic
    // title.
    const QString sixty(60, QLatin1Char('a'));
    const struct
    {
        const char *name;
        api::LinksPageItem link;
        bool problem;
    } rows[] = {
        {"fine without an Arabic title",
         item("custom", QStringLiteral("Catering"), QStringLiteral("https://oakrun.coffee")),
         false},
        {"blank English title",
         item("custom", QStringLiteral("  "), QStringLiteral("https://oakrun.coffee")), true},
        {"plain http", item("custom", QStringLiteral("Catering"), QStringLiteral("http://o.co")),
         true},
        {"a space in the address",
         item("custom", QStringLiteral("Catering"), QStringLiteral("https://o.co/a b")), true},
        {"blank address", item("custom", QStringLiteral("Catering"), QString()), true},
        {"sixty units", item("custom", sixty, QStringLiteral("https://o.co")), false},
        {"sixty-one units",
         item("custom", sixty + QLatin1Char('a'), QStringLiteral("https://o.co")), true},
        {"Arabic title too long",
         item("custom", QStringLiteral("Catering"), QStringLiteral("https://o.co"),
              sixty + QLatin1Char('b')),
         true},
        // A module never counts, whatever it holds.
        {"module", item("menu"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A module is put in front of the link, so the check has to look past the first item. A
        // missing Arabic title is fine, but the English title and an https address without blanks
        // are required.
        EXPECT_EQ(linksCustomProblem({item("order"), row.link}), row.problem);
    }
    const auto maps = [](const char *text, bool visible) {
        return std::vector<LinksBranchDraft>{{QStringLiteral("b1"), QStringLiteral("Z"),
                                              std::nullopt, visible, QString::fromLatin1(text)}};
    };
    // No maps link at all is allowed; once there is one it needs its scheme.
    EXPECT_FALSE(linksMapsProblem(maps("", true)));
    EXPECT_FALSE(linksMapsProblem(maps("https://maps.app/x", true)));
    EXPECT_TRUE(linksMapsProblem(maps("maps.app/x", true)));
    // A hidden branch's link is checked too.
    EXPECT_TRUE(linksMapsProblem(maps("maps.app/x", false)));
}

TEST(LinksRulesTest, CodeUnitLimit)
{
    const QString sixty(60, QLatin1Char('a'));
    const QString sixtyFive(65, QLatin1Char('a'));
    const QString seventy(70, QLatin1Char('b'));
    // A surrogate pair whose first half is the 60th code unit.
    const QString emoji
        = QString(59, QLatin1Char('c')) + QString::fromUtf8("😀") + QStringLiteral("d");
    // The limit stops growth but doesn't shorten what was already too long. From 65 units,
    // deleting one gives 64 and is kept, while adding one gives the old 65 back. A paste of 70
    // into an empty field is cut to its first 60.
    const struct
    {
        const char *name;
        QString old;
        QString typed;
        QString kept;
    } rows[] = {
        {"within", QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("abc")},
        {"typing into a full title", sixty, sixty + QLatin1Char('x'), sixty},
        {"pasting 70 into an empty one", QString(), seventy, seventy.left(60)},
        {"deleting inside a long title", sixtyFive, sixtyFive.left(64), sixtyFive.left(64)},
        {"adding to a long title", sixtyFive, sixtyFive + QLatin1Char('x'), sixtyFive},
        {"no half pair", QString(), emoji, emoji.left(59)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The emoji row has 59 + 2 + 1 = 62 units. A cut at 60 would keep half of the pair, which
        // is not a valid character, so the cut falls back to 59.
        EXPECT_EQ(codeUnitLimit(row.old, row.typed, 60), row.kept);
    }
}

TEST(LinksRulesTest, TypedLimitCutsAsTyped)
{
    const QString sixty(60, QLatin1Char('a'));
    const QString sixtyFive(65, QLatin1Char('a'));
    // "e" and a combining acute: two code units, one character as the user sees it.
    const QString accented = QStringLiteral("e\u0301");
    // Thirty accented letters are 30 × 2 = 60 code units, and the text must come through whole.
    QString thirtyAccents;
    for (int i = 0; i < 30; ++i)
        thirtyAccents += accented;
    // Here the result never exceeds the limit, unlike with codeUnitLimit: a 65-unit text with one
    // deleted comes out as 60, not 64. When the change is refused, it is the old text that is cut:
    // replacing the first "a" of 65 by "b" gives 60 times "a". A paste into a short text keeps
    // what fits, 2 + 58 = 60.
    const struct
    {
        const char *name;
        QString old;
        QString typed;
        QString kept;
    } rows[] = {
        {"within", QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("abc")},
        {"typing into a full field", sixty, sixty + QLatin1Char('x'), sixty},
        {"deleting one from a longer text the service sent", sixtyFive, sixtyFive.left(64), sixty},
        {"a longer text refuses a replacement yet is cut", sixtyFive,
         QStringLiteral("b") + sixtyFive.mid(1), sixty},
        {"pasting past the end of a short one", QStringLiteral("ab"), QStringLiteral("ab") + sixty,
         QStringLiteral("ab") + sixty.left(58)},
        {"combined characters count once", QString(), thirtyAccents, thirtyAccents},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(typedLimit(row.old, row.typed, 60), row.kept);
    }
}

TEST(LinksTextsTest, HostOfALink)
{
    const struct
    {
        const char *url;
        const char *host;
    } rows[] = {
        {"https://www.oakrun.coffee/catering?x=1", "oakrun.coffee"},
        {"https://oakrun.coffee:8443/a", "oakrun.coffee:8443"},
        {"https://oakrun.coffee:443/a", "oakrun.coffee"},
        {"not a link", "not a link"},
        {"oakrun.coffee/path", "oakrun.coffee/path"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(linksHostOf(QString::fromLatin1(row.url)), QString::fromLatin1(row.host));
    }
}

// What this table lacks matters as much as what it holds: there are no words for the "carrier"
// channel and no hint for the "gift" module. Rows below expect that channel to be skipped and that
// hint to be empty, so adding either text would break them.
state::Translator linksTexts()
{
    const state::StringTable table{
        {"settings.links.module.order.title", "Order online"},
        {"settings.links.module.rewards.title", "Rewards"},
        {"settings.links.module.menu.title", "Menu"},
        {"settings.links.module.gift.title", "Gift"},
        {"settings.links.module.book.title", "Book"},
        {"settings.links.editor.newLink", "New link"},
        {"settings.links.editor.customHint", "Your own link"},
        {"settings.links.editor.available", "Available"},
        {"settings.links.editor.off.rewards", "Turn the programme on first"},
        {"settings.links.channel.pickup", "Pick-up"},
        {"settings.links.channel.delivery", "Delivery"},
        {"settings.links.module.order.hint", "Order ahead"},
        {"settings.links.module.book.one", "Book at {{branch}}"},
        {"settings.links.module.book.hint", "Book a table"},
        {"settings.links.module.rewards.points", "Earn points"},
        {"settings.links.module.rewards.visits", "Collect visits"},
        {"settings.links.module.menu.hint", "See the menu"},
    };
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

api::LinksModuleStatus moduleStatus(const char *kind, bool available, QList<QString> branches = {})
{
    api::LinksModuleStatus status;
    status.kind = api::LinksItemKind(QString::fromLatin1(kind));
    status.available = available;
    status.branchNames = std::move(branches);
    return status;
}

// An editor row: a module by its kind's title over what its status says (a later status of a kind
// replacing an earlier one, none reading as available), an unknown kind like a module, a link of
// the shop's own by its trimmed English title or the new-link words over its address as typed.
TEST(LinksTextsTest, EditorRowsByKindAndStatus)
{
    const state::Translator t = linksTexts();
    // "order" appears twice, first off and then on with branches; the row for it passes only if
    // the second status is the one used. "menu" has no status at all.
    const QList<api::LinksModuleStatus> modules{moduleStatus("order", false),
                                                moduleStatus("order", true, {"Zamalek", "Maadi"}),
                                                moduleStatus("rewards", false)};
    const struct
    {
        const char *name;
        api::LinksPageItem item;
        const char *title;
        const char *subtitle;
    } rows[] = {
        {"a later status replaces", item("order"), "Order online", "Zamalek · Maadi"},
        {"off", item("rewards"), "Rewards", "Turn the programme on first"},
        {"no status", item("menu"), "Menu", "Available"},
        {"unknown kind", item("gift"), "Gift", "Available"},
        {"blank link", item("custom", QStringLiteral("  "), QString()), "New link",
         "Your own link"},
        {"typed link",
         item("custom", QStringLiteral(" Catering "), QStringLiteral(" https://x.co")), "Catering",
         " https://x.co"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The expected texts are read as UTF-8 because of the middle dot between branch names.
        EXPECT_EQ(linksRowTitle(row.item, t), QString::fromUtf8(row.title));
        // A link of the shop's own has no module status, so nothing is looked up for it and its
        // subtitle comes from its address or, when that is empty, from the hint.
        const auto status = isCustomLink(row.item) ? std::nullopt
                                                   : moduleStatusOf(modules, row.item.kind.value());
        EXPECT_EQ(linksRowSubtitle(row.item, status, t), QString::fromUtf8(row.subtitle));
    }
}

// A button of the published page: a module's hint by its channels with words (the order's own hint
// when none has), its branches and the programme's unit; a link of the shop's own titled in the
// display language when it has that title, else in English, else by its host.
TEST(LinksTextsTest, PublishedButtonsTitlesAndHints)
{
    const state::Translator t = linksTexts();
    const auto published
        = [](const char *kind, QList<QString> channels = {}, QList<QString> branches = {}) {
              api::PublicLinksItem made;
              made.kind = api::LinksItemKind(QString::fromLatin1(kind));
              made.channels = std::move(channels);
              made.branchNames = std::move(branches);
              made.href = QStringLiteral("https://www.oakrun.coffee/catering");
              return made;
          };
    api::PublicLinksItem bothTitles = published("custom");
    bothTitles.titleEn = QStringLiteral(" Catering ");
    bothTitles.titleAr = QStringLiteral(" ضيافة ");
    // Copied once both titles are set, so the English one is kept. A blank Arabic title counts as
    // missing, which sends the Arabic page back to English.
    api::PublicLinksItem englishOnly = bothTitles;
    englishOnly.titleAr = QStringLiteral("  ");
    // Of pickup, carrier and delivery just the first and last have words, giving "Pick-up ·
    // Delivery"; carrier alone leaves the order's own hint. One branch is named in the booking
    // hint, two give the general one. An empty pair of braces for the mode is the same as nullopt,
    // and without a mode the rewards hint speaks of visits.
    const struct
    {
        const char *name;
        api::PublicLinksItem item;
        std::optional<QString> mode;
        bool arabic;
        const char *title;
        const char *hint;
    } rows[] = {
        {"channels with words",
         published("order", {"pickup", "carrier", "delivery"}),
         {},
         false,
         "Order online",
         "Pick-up · Delivery"},
        {"no channel with words",
         published("order", {"carrier"}),
         {},
         false,
         "Order online",
         "Order ahead"},
        {"one branch", published("book", {}, {"Zamalek"}), {}, false, "Book", "Book at Zamalek"},
        {"two branches",
         published("book", {}, {"Zamalek", "Maadi"}),
         {},
         false,
         "Book",
         "Book a table"},
        {"no mode", published("rewards"), std::nullopt, false, "Rewards", "Collect visits"},
        {"points", published("rewards"), QStringLiteral("points"), false, "Rewards", "Earn points"},
        {"menu", published("menu"), {}, false, "Menu", "See the menu"},
        {"unknown kind", published("gift"), {}, false, "Gift", ""},
        {"Arabic title", bothTitles, {}, true, "ضيافة", "oakrun.coffee"},
        {"English title in English", bothTitles, {}, false, "Catering", "oakrun.coffee"},
        {"no Arabic title", englishOnly, {}, true, "Catering", "oakrun.coffee"},
        {"no titles", published("custom"), {}, true, "oakrun.coffee", "oakrun.coffee"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto [title, hint] = linksItemText(row.item, row.mode, t, row.arabic);
        EXPECT_EQ(title, QString::fromUtf8(row.title));
        EXPECT_EQ(hint, QString::fromUtf8(row.hint));
    }
}

TEST(LinksColoursTest, ReadableOn)
{
    // A colour with a contrast of at least 4.5 comes back as written; others are mixed towards
    // white or black until they read. On the dark #14181E the mix is 32% white: red goes from 13
    // to 13 + 0.32 × 242 = 90.4, which is 5a. Yellow on white is mixed 48% towards black: 255 ×
    // 0.52 = 132.6 rounds to 133, which is 85. Mixed colours are written in lower case, and the
    // comparison minds the case.
    const struct
    {
        const char *colour;
        const char *background;
        const char *shown;
    } rows[] = {
        {"#0D6273", "#EFF3F4", "#0D6273"},
        {"#0D6273", "#14181E", "#5a94a0"},
        {"#FFD000", "#FFFFFF", "#856c00"},
        // No step reaches 4.5: the last mix, never pure white.
        {"#777777", "#808080", "#fafafa"},
        {"#fff", "#000000", "#fff"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.colour);
        EXPECT_EQ(
            linksReadableOn(QString::fromLatin1(row.colour), QString::fromLatin1(row.background)),
            QString::fromLatin1(row.shown));
    }
}

TEST(LinksIdsTest, NewLinksTakeAVersionFourIdOrNoneWithoutASource)
{
    std::array<unsigned char, 16> ones{};
    // With all bits set the result shows which ones are cleared: the seventh byte turns from ff
    // into 4f for version 4, and the ninth into bf for the variant.
    ones.fill(0xFF);
    EXPECT_EQ(uuidV4(ones), QStringLiteral("ffffffff-ffff-4fff-bfff-ffffffffffff"));
    // With no bits set it shows the ones that are forced on: 40 in the seventh byte and 80 in the
    // ninth.
    std::array<unsigned char, 16> zeros{};
    EXPECT_EQ(uuidV4(zeros), QStringLiteral("00000000-0000-4000-8000-000000000000"));
    // The counter lives outside the source and runs on between calls, so the first link gets bytes
    // 0 to 15 and the second 16 to 31. If it started again at 0 both ids would be the same.
    unsigned char next = 0;
    const auto counting = [&next](unsigned char *into, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            into[i] = next++;
        return true;
    };
    const auto first = newCustomLink(counting);
    const auto second = newCustomLink(counting);
    // This has to stop the test on failure, because the lines below dereference both links.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->kind.value(), QStringLiteral("custom"));
    // The title is present but empty: a nullopt would not be equal to an empty text.
    EXPECT_EQ(first->titleEn, QString());
    EXPECT_EQ(first->visible, true);
    // When the source reports failure no link is made, since an id built from bytes that were
    // never filled could repeat.
    EXPECT_FALSE(newCustomLink([](unsigned char *, std::size_t) { return false; }));
}

} // namespace
} // namespace velto::settings
