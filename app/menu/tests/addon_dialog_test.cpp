// The add-on dialog against the demo service: a new add-on needs a name and a group and goes in
// with its price in piastres; an edited one keeps its group, and clearing its Arabic name clears
// it in the service too.
#include "menu/addon_dialog.h"
#include "menu/tests/menu_fixture.h"

#include "menu/data/menu_queries.h"

#include "menu/data/tests/logged_service.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "platform/testing/run_task.h"
#include "state/authz/state.h"
#include "state/format/menu_text.h"
#include "state/ports/catalog.h"

#include <QLineEdit>
#include <QTest>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

struct AddonHarness : testing::MenuFixture
{
    menu::testing::SaveService service;
    QWidget *opener = new QWidget;

    AddonHarness()
    {
        scope.orgId = service.org;
        // The form hosts' writes go through the recorded transport to the same demo service.
        transport->handler = [logged = service.api->transport()](const api::ApiRequest &request) {
            return platform::testing::runTask(logged->send(request));
        };
        open(QStringLiteral("en"), {state::apiProvider.overrideWithValue(service.api),
                                    state::catalogPortProvider.overrideWithValue(
                                        std::shared_ptr<state::CatalogPort>(service.rules))});
        show(opener);
    }
    AddonDialog *openDialog(const std::optional<api::AddonItem> &addon)
    {
        (void)showAddonDialog(opener, *container, service.org, addon);
        settle();
        return topSurface() ? topSurface()->findChild<AddonDialog *>() : nullptr;
    }
    static void typeInto(kit::DashTextField *field, const QString &text)
    {
        QLineEdit *edit = field->input()->lineEdit();
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    }
};

TEST(AddonDialog, ANewAddOnNeedsANameAndAGroupAndGoesInWithItsPriceInPiastres)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());
    EXPECT_TRUE(dialog->names()->english()->message().has_value());
    EXPECT_TRUE(dialog->groupField()->message().has_value());

    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Hazelnut shot"));
    AddonHarness::typeInto(dialog->priceField(), QStringLiteral("7"));
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    dialog->chooseGroup(group->id);
    EXPECT_FALSE(dialog->groupField()->message().has_value());
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), 1);
    EXPECT_EQ(h.service.writes().first(),
              QStringLiteral("POST /modifier-groups/%1/options").arg(group->id));
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().first().toStdString()).as_object();
    EXPECT_EQ(body.at("price").to_number<qint64>(), 700);
    EXPECT_EQ(body.at("name"), "Hazelnut shot");
    EXPECT_FALSE(body.contains("name_translations"));
    EXPECT_EQ(h.topSurface(), nullptr);
}

// A blank price is refused under the field, as the add-on's card refuses it, and nothing goes;
// the saved add-on is named in the success.
// The dialog is 512 wide at any window: its names and its group and price stack, the new group
// is offered as a link under the group select.
TEST(AddonDialog, InItsNarrowFrameTheFieldsStackAndANewGroupIsALink)
{
    AddonHarness h;
    ASSERT_GE(h.window.width(), 1280);
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->names()->sideBySide());
    EXPECT_FALSE(dialog->groupBesidePrice());
    QWidget *group = dialog->groupField();
    QWidget *price = dialog->priceField();
    EXPECT_GT(price->mapTo(dialog, QPoint(0, 0)).y(), group->mapTo(dialog, QPoint(0, 0)).y());
    ASSERT_TRUE(dialog->newGroupButton());
    EXPECT_EQ(dialog->newGroupButton()->variant(), kit::DashButtonVariant::Link);
    // Given 512 of its own (the group's box in the pair), the pair stands side by side.
    QWidget *pair = group->parentWidget()->parentWidget();
    ASSERT_TRUE(pair);
    pair->resize(512, pair->height());
    EXPECT_TRUE(dialog->groupBesidePrice());
    pair->resize(511, pair->height());
    EXPECT_FALSE(dialog->groupBesidePrice());
}

TEST(AddonDialog, ABlankPriceIsRefusedInTheDialog)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Hazelnut shot"));
    AddonHarness::typeInto(dialog->priceField(), QString());
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    dialog->chooseGroup(group->id);
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());
    EXPECT_TRUE(dialog->priceField()->message().has_value());
    AddonHarness::typeInto(dialog->priceField(), QStringLiteral("0"));
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), 1);
    EXPECT_EQ(h.topSurface(), nullptr);
    const auto toasts = h.toasts();
    EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(), [](const auto &toast) {
        return toast.second == QStringLiteral("Add-on Hazelnut shot saved");
    }));
}

// A price whose piastres pass what a JSON number carries went out floored into a wrapped 64-bit
// integer; it is refused on its field, nothing is sent, and a fixed price saves.
TEST(AddonDialog, AHugePriceIsRefusedOnItsFieldAndNothingIsSent)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Gold leaf"));
    AddonHarness::typeInto(dialog->priceField(), QStringLiteral("99999999999999999999"));
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    dialog->chooseGroup(group->id);
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());
    EXPECT_EQ(dialog->priceField()->message(), QStringLiteral("This price is too large"));
    ASSERT_NE(h.topSurface(), nullptr);

    AddonHarness::typeInto(dialog->priceField(), QStringLiteral("12.5"));
    EXPECT_FALSE(dialog->priceField()->message().has_value());
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), 1);
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().first().toStdString()).as_object();
    EXPECT_EQ(body.at("price").to_number<qint64>(), 1250);
}

// The field kept "7.555" on screen while the dialog held and saved 7.55: every key stays, a price
// that does not read is refused with its reason and nothing is sent, so the price sent is the text
// shown.
TEST(AddonDialog, ThePriceShownIsThePriceSaved)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Vanilla shot"));
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    dialog->chooseGroup(group->id);
    QLineEdit *line = dialog->priceField()->input()->lineEdit();
    for (const auto &[typed, reason] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("7.555"), QStringLiteral("Use at most two decimals")},
             {QStringLiteral("12,555abc-"),
              QStringLiteral("Enter an amount in pounds, like 12.50")}}) {
        SCOPED_TRACE(typed.toStdString());
        line->selectAll();
        line->insert(typed);
        EXPECT_EQ(line->text(), typed);
        dialog->save();
        settle();
        EXPECT_TRUE(h.service.writeBodies().isEmpty());
        EXPECT_EQ(dialog->priceField()->message(), reason);
    }
    line->selectAll();
    line->insert(QStringLiteral("7.55"));
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writeBodies().size(), 1);
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().first().toStdString()).as_object();
    EXPECT_EQ(body.at("price").to_number<qint64>(), 755);
}

// "-5" typed in the price lost its minus and became 5, with "Enter a number" under it, and 5 could
// be saved. The minus stays, the price is refused as below zero under its field, and nothing goes.
TEST(AddonDialog, AMinusStaysAndThePriceIsRefusedAsBelowZero)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Vanilla shot"));
    QLineEdit *line = dialog->priceField()->input()->lineEdit();
    line->clear();
    QTest::keyClicks(line, QStringLiteral("-5"));
    EXPECT_EQ(line->text(), QStringLiteral("-5"));
    EXPECT_EQ(dialog->priceField()->flashed(), QString());
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    dialog->chooseGroup(group->id);
    dialog->save();
    settle();
    EXPECT_TRUE(h.service.writes().isEmpty());
    EXPECT_EQ(dialog->priceField()->message(), QStringLiteral("Cannot be below zero"));
}

// The new-group link follows the user's rights while the dialog is open: taken away, it goes;
// given back, it returns.
TEST(AddonDialog, TheNewGroupLinkFollowsTheRightsAsTheyChange)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->newGroupButton());
    EXPECT_TRUE(dialog->newGroupButton()->isVisibleTo(dialog));
    const auto grant = [&](QList<QString> capabilities) {
        api::MyAuthz answer;
        answer.capabilities = std::move(capabilities);
        h.container->notifier(state::authzProvider).setState(state::Authz::from(answer));
        settle();
    };
    grant({QStringLiteral("menu.items.read")});
    EXPECT_FALSE(dialog->newGroupButton()->isVisibleTo(dialog));
    grant({QStringLiteral("menu.items.read"), QStringLiteral("menu.items.edit")});
    EXPECT_TRUE(dialog->newGroupButton()->isVisibleTo(dialog));
}

// A group made from the new-group link is read again with the others and chosen in the select.
TEST(AddonDialog, ANewGroupMadeFromTheLinkIsReadAgainAndChosen)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_TRUE(dialog && dialog->newGroupButton());
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    const auto reads = [&h] {
        return std::count_if(h.service.requests.begin(), h.service.requests.end(),
                             [](const api::ApiRequest &request) {
                                 return request.method == QLatin1String("GET")
                                        && request.path == QLatin1String("/modifier-groups");
                             });
    };
    const auto before = h.window.findChildren<kit::DashOverlayRoute *>();
    dialog->newGroupButton()->activate();
    settle();
    kit::DashOverlayRoute *editor = nullptr;
    for (kit::DashOverlayRoute *route : h.window.findChildren<kit::DashOverlayRoute *>())
        if (!before.contains(route) && !route->isFinished())
            editor = route;
    ASSERT_TRUE(editor);
    const auto readsBefore = reads();
    editor->pop(QVariant(group->id));
    settle();
    EXPECT_GT(reads(), readsBefore);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("group")), group->id);
    EXPECT_EQ(dialog->groupField()->select()->value().toString(), group->id);
}

TEST(AddonDialog, ClearingTheArabicNameOfAnAddOnClearsItInTheService)
{
    // The patch used to leave the translations out when the Arabic name was emptied, so the
    // stored Arabic name came back.
    AddonHarness h;
    std::optional<api::AddonItem> named;
    for (const api::AddonItem &addon :
         h.service.run(h.service.api->menu().listAddonItems(h.service.org))) {
        if (!state::arOf(addon.nameTranslations).isEmpty()) {
            named = addon;
            break;
        }
    }
    ASSERT_TRUE(named);
    AddonDialog *dialog = h.openDialog(named);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->groupField()->select()->value().toString().isEmpty());
    EXPECT_EQ(dialog->newGroupButton(), nullptr);
    AddonHarness::typeInto(dialog->names()->arabic(), QString());
    EXPECT_TRUE(dialog->addonDraft().nameAr.isEmpty());
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), 1);
    EXPECT_EQ(h.service.writes().first(), QStringLiteral("PATCH /modifier-options/") + named->id);
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().first().toStdString()).as_object();
    ASSERT_TRUE(body.contains("name_translations"));
    EXPECT_TRUE(body.at("name_translations").as_object().empty());
    const QList<api::AddonItem> after
        = h.service.run(h.service.api->menu().listAddonItems(h.service.org));
    for (const api::AddonItem &addon : after) {
        if (addon.id == named->id) {
            EXPECT_TRUE(state::arOf(addon.nameTranslations).isEmpty());
        }
    }
}

// Another till changed the add-on while the dialog was open: untouched, it shows the newer
// price; once the user typed, a newer list leaves the typing alone and the save sends it.
TEST(AddonDialog, ANewerListRefillsAnUntouchedAddOnWhileTypingStays)
{
    AddonHarness h;
    const QList<api::AddonItem> addons
        = h.service.run(h.service.api->menu().listAddonItems(h.service.org));
    ASSERT_FALSE(addons.isEmpty());
    const api::AddonItem stored = addons.first();
    AddonDialog *dialog = h.openDialog(stored);
    ASSERT_NE(dialog, nullptr);
    const QString group = dialog->groupField()->select()->value().toString();
    EXPECT_FALSE(group.isEmpty());

    const auto changeElsewhere = [&](qint64 price) {
        api::PatchOptionRequest request;
        request.price = api::Piastres(price);
        (void)h.service.run(h.service.api->menu().patchOption(std::move(request), stored.id));
        h.container->invalidate(addonItemsProvider(h.service.org));
        settle();
    };
    changeElsewhere(stored.defaultPrice.value() + 300);
    EXPECT_EQ(dialog->priceField()->value(), state::egpText(stored.defaultPrice.value() + 300));

    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Renamed shot"));
    changeElsewhere(stored.defaultPrice.value() + 500);
    EXPECT_EQ(dialog->priceField()->value(), state::egpText(stored.defaultPrice.value() + 300));
    EXPECT_EQ(dialog->names()->english()->value(), QStringLiteral("Renamed shot"));
    EXPECT_EQ(dialog->groupField()->select()->value().toString(), group);
    const qsizetype before = h.service.writes().size();
    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), before + 1);
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().last().toStdString()).as_object();
    EXPECT_EQ(body.at("name"), "Renamed shot");
    EXPECT_EQ(body.at("price").to_number<qint64>(), stored.defaultPrice.value() + 300);
}

// A failed save keeps the dialog and what was typed, and takes the next press.
TEST(AddonDialog, AFailedSaveKeepsTheEntriesAndTakesTheNextPress)
{
    AddonHarness h;
    AddonDialog *dialog = h.openDialog(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    AddonHarness::typeInto(dialog->names()->english(), QStringLiteral("Caramel shot"));
    AddonHarness::typeInto(dialog->priceField(), QStringLiteral("4.5"));
    const auto groups = h.service.groups(false);
    const auto group = std::find_if(groups.begin(), groups.end(), [](const api::GroupOut &g) {
        return g.legacyAddonType.has_value();
    });
    ASSERT_NE(group, groups.end());
    dialog->chooseGroup(group->id);
    h.service.refuse = [](const api::ApiRequest &) { return true; };
    dialog->save();
    settle();
    EXPECT_EQ(h.service.writes().size(), 1);
    ASSERT_NE(h.topSurface(), nullptr);
    EXPECT_FALSE(dialog->busy());
    EXPECT_EQ(dialog->names()->english()->value(), QStringLiteral("Caramel shot"));
    EXPECT_EQ(dialog->priceField()->value(), QStringLiteral("4.5"));

    dialog->save();
    settle();
    ASSERT_EQ(h.service.writes().size(), 2);
    const boost::json::object body
        = boost::json::parse(h.service.writeBodies().last().toStdString()).as_object();
    EXPECT_EQ(body.at("price").to_number<qint64>(), 450);
    EXPECT_EQ(h.topSurface(), nullptr);
}

} // namespace
} // namespace velto::menu
