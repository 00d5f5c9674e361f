// The payment method rules: the label a method shows, the glyph of its icon, the identifier
// typed into the dialog, the allow list of an owner, who counts as a teller of a branch, the
// methods a card offers, and a card's edits across reloads.
#include "settings/data/payment_methods.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

api::OrgPaymentMethod methodWith(const char *labels, const char *name = "visa_card",
                                 bool active = true)
{
    api::OrgPaymentMethod method;
    method.id = QString::fromLatin1(name);
    method.name = QString::fromLatin1(name);
    method.labelTranslations = boost::json::parse(labels);
    method.isActive = active;
    return method;
}

TEST(PaymentMethodLabelTest, LanguageThenEnglishThenArabicThenIdentifier)
{
    const struct
    {
        const char *labels;
        const char *language;
        const char *want;
    } rows[] = {
        {R"({"en":"Visa","ar":"فيزا"})", "ar", "فيزا"},
        {R"({"en":"Visa","ar":"فيزا"})", "en", "Visa"},
        {R"({"en":"Visa"})", "ar", "Visa"},
        {R"({"en":"","ar":"فيزا"})", "en", "فيزا"},
        {R"({"fr":"Carte","ar":""})", "en", "visa_card"},
        {R"({"en":5,"ar":null})", "en", "visa_card"},
        {R"("Visa")", "en", "visa_card"},
        {"null", "en", "visa_card"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.labels);
        EXPECT_EQ(pmLabelOf(methodWith(row.labels), QString::fromLatin1(row.language)),
                  QString::fromUtf8(row.want));
    }
    // Entries that are no text are dropped from the labels.
    EXPECT_EQ(pmTranslations(methodWith(R"({"en":"Visa","ar":7})")).keys(),
              QList<QString>{QStringLiteral("en")});
}

TEST(PaymentMethodLabelTest, SystemMethodsAndGlyphs)
{
    for (const char *name :
         {"cash", "card", "digital_wallet", "mixed", "talabat_online", "talabat_cash"})
        EXPECT_TRUE(isSystemMethod(methodWith("{}", name))) << name;
    EXPECT_FALSE(isSystemMethod(methodWith("{}", "instapay")));
    EXPECT_FALSE(isSystemMethod(methodWith("{}", "Cash")));
    EXPECT_EQ(pmGlyph(QStringLiteral("bank")), QStringLiteral("landmark"));
    EXPECT_EQ(pmGlyph(QStringLiteral("gift_card")), QStringLiteral("gift"));
    for (const char *unknown : {"", "payments_outlined", "Bank"})
        EXPECT_EQ(pmGlyph(QString::fromLatin1(unknown)), QStringLiteral("banknote")) << unknown;
}

TEST(PaymentMethodIdentifierTest, TypingBecomesAnIdentifier)
{
    const struct
    {
        const char *typed;
        const char *want;
    } rows[] = {
        {"Visa Card", "visa_card"},     {"pay-later", "pay_later"},
        {"two  spaces", "two__spaces"}, {"نقد", "___"},
        {"Card_2", "card_2"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(pmIdentifier(QString::fromUtf8(row.typed)), QString::fromUtf8(row.want))
            << row.typed;
    EXPECT_TRUE(pmIdentifierValid(QStringLiteral("visa_card_2")));
    for (const char *bad : {"", "Visa", "visa card", "visa-card", "___"})
        EXPECT_FALSE(pmIdentifierValid(QString::fromLatin1(bad))) << bad;
    // A name in Arabic letters types as underscores only, which no method may be known by.
    EXPECT_FALSE(pmIdentifierValid(pmIdentifier(QStringLiteral("قهوة"))));
    EXPECT_TRUE(pmIdentifierValid(pmIdentifier(QStringLiteral("قهوة 2"))));
}

state::Translator paymentMethodTexts()
{
    const state::StringTable table{};
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

TEST(PaymentMethodFormTest, NewAndStoredBodies)
{
    state::FormDraft fresh(paymentMethodForm(false), paymentMethodTexts());
    fresh.loadNew();
    const boost::json::object made = fresh.body();
    EXPECT_EQ(made.at("icon"), "money");
    EXPECT_EQ(made.at("color"), "#10B981");
    EXPECT_EQ(made.at("is_cash"), false);
    EXPECT_EQ(made.at("is_active"), true);
    EXPECT_EQ(made.at("visible_in_integrations"), true);

    // A stored record's other languages and off-palette colour go back as the dialog has them.
    state::FormDraft stored(paymentMethodForm(true), paymentMethodTexts());
    stored.load(boost::json::parse(R"({"id":"m1","name":"instapay",
        "label_translations":{"en":"InstaPay","ar":"إنستاباي","fr":"InstaPay FR"},
        "icon":"unknown_icon","color":"#123456","is_cash":false,"is_active":false,
        "visible_in_integrations":false})")
                    .as_object());
    stored.setValue(QStringLiteral("label_ar"), QString());
    const boost::json::object sent = stored.body();
    EXPECT_EQ(sent.at("name"), "instapay");
    EXPECT_EQ(sent.at("label_translations"), boost::json::parse(R"({"en":"InstaPay","ar":""})"));
    EXPECT_EQ(sent.at("icon"), "unknown_icon");
    EXPECT_EQ(sent.at("color"), "#123456");
    EXPECT_EQ(sent.at("is_active"), false);

    // The English label is required, the identifier must be one.
    stored.setValue(QStringLiteral("label_en"), QString());
    EXPECT_EQ(stored.checkMessage(QStringLiteral("label_en")),
              QStringLiteral("common.requiredField"));
    fresh.setValue(QStringLiteral("name"), QStringLiteral("Visa"));
    EXPECT_EQ(fresh.checkMessage(QStringLiteral("name")), QStringLiteral("settings.pm.idError"));
}

api::PaymentMethodAvailability availabilityOf(const char *json)
{
    return api::PaymentMethodAvailability::fromJson(boost::json::parse(json).as_object());
}

TEST(PaymentMethodAllowListTest, OwnersListsAndOffers)
{
    const auto availability = availabilityOf(R"({"branch_id":"b1",
        "branch":{"payment_method_ids":["cash","card"],"restricted":true},
        "users":[{"user_id":"u1","payment_method_ids":[]}],
        "devices":[{"device_id":"d1","payment_method_ids":["card","gone"]}]})");
    EXPECT_FALSE(
        allowListFor(std::nullopt, PaymentMethodOwner::Branches, QStringLiteral("b1")).restricted);
    EXPECT_EQ(allowListFor(availability, PaymentMethodOwner::Branches, QStringLiteral("other"))
                  .paymentMethodIds,
              (QList<QString>{QStringLiteral("cash"), QStringLiteral("card")}));
    // An entry with no ids is still restricted; ids of no method stay in the list.
    const api::AllowList user
        = allowListFor(availability, PaymentMethodOwner::Users, QStringLiteral("u1"));
    EXPECT_TRUE(user.restricted);
    EXPECT_TRUE(user.paymentMethodIds.isEmpty());
    EXPECT_EQ(allowListFor(availability, PaymentMethodOwner::Devices, QStringLiteral("d1"))
                  .paymentMethodIds,
              (QList<QString>{QStringLiteral("card"), QStringLiteral("gone")}));
    EXPECT_FALSE(
        allowListFor(availability, PaymentMethodOwner::Devices, QStringLiteral("u1")).restricted);

    const QList<PaymentMethodOption> options = pmOptions(
        {methodWith(R"({"en":"Cash"})", "cash"), methodWith(R"({"en":"Card"})", "card"),
         methodWith(R"({"en":"Gift"})", "gift", false), methodWith(R"({"en":"Pay"})", "pay")},
        QStringLiteral("en"));
    ASSERT_EQ(options.size(), 3); // the inactive gift card is offered nowhere
    const QList<PaymentMethodOption> offered = pmOffered(options, availability.branch);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1].label, QStringLiteral("Card"));
    EXPECT_EQ(pmOffered(options, {}).size(), 3);
}

TEST(PaymentMethodAllowListTest, TellersOfABranch)
{
    QList<api::UserPublic> users;
    const boost::json::value rows = boost::json::parse(R"([
        {"id":"t1","name":"Teller here","role":"teller","branch_id":"b1","is_active":true},
        {"id":"t2","name":"Teller anywhere","role":"teller","branch_id":null,"is_active":true},
        {"id":"m1","name":"Manager elsewhere","role":"branch_manager","branch_id":"b2",
         "is_active":true},
        {"id":"m2","name":"Manager here","role":"branch_manager","branch_id":"b1","is_active":true},
        {"id":"w1","name":"Waiter","role":"waiter","branch_id":"b1","is_active":true},
        {"id":"t3","name":"Gone teller","role":"teller","branch_id":"b1","is_active":false}])");
    for (const boost::json::value &row : rows.as_array())
        users.append(api::UserPublic::fromJson(row.as_object()));
    QStringList ids;
    for (const api::UserPublic &user : availabilityTellers(users, QStringLiteral("b1")))
        ids << user.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("m2")}));
}

TEST(AllowListDraftTest, EditsSurviveAReloadAndAreMarkedWhenTheStoreMoved)
{
    const api::AllowList open{{}, false};
    AllowListDraft untouched(open);
    AllowListDraft edited(open);
    edited.setRestricted(true);
    edited.setTicked(QStringLiteral("card"), true);

    // Another card's save reloads every card: the untouched one follows, the edited one keeps its
    // edits and, as its own list did not move, is not marked.
    const api::AllowList savedElsewhere{{QStringLiteral("cash")}, true};
    untouched.reload(savedElsewhere);
    edited.reload(open);
    EXPECT_EQ(untouched.ids(), QList<QString>{QStringLiteral("cash")});
    EXPECT_FALSE(untouched.dirty());
    EXPECT_TRUE(edited.dirty());
    EXPECT_EQ(edited.ids(), QList<QString>{QStringLiteral("card")});
    EXPECT_FALSE(edited.moved());

    // Its own list changed underneath: still its edits, now marked.
    edited.reload(savedElsewhere);
    EXPECT_EQ(edited.ids(), QList<QString>{QStringLiteral("card")});
    EXPECT_TRUE(edited.moved());
    // Its save comes back as the stored list: clean again.
    edited.reload(*edited.attempt());
    EXPECT_FALSE(edited.dirty());
    EXPECT_FALSE(edited.moved());
}

TEST(AllowListDraftTest, SavingRulesOfACard)
{
    AllowListDraft card(api::AllowList{{QStringLiteral("cash"), QStringLiteral("card")}, true});
    // Unticking and ticking again moves the id to the end: a change.
    card.setTicked(QStringLiteral("cash"), false);
    card.setTicked(QStringLiteral("cash"), true);
    EXPECT_TRUE(card.dirty());
    EXPECT_EQ(card.ids(), (QList<QString>{QStringLiteral("card"), QStringLiteral("cash")}));

    card.setTicked(QStringLiteral("cash"), false);
    card.setTicked(QStringLiteral("card"), false);
    EXPECT_FALSE(card.invalid());
    EXPECT_FALSE(card.attempt().has_value());
    EXPECT_TRUE(card.invalid());

    // Unrestricted sends an empty list and keeps the ticks for switching back.
    card.setTicked(QStringLiteral("card"), true);
    card.setRestricted(false);
    const auto open = card.attempt();
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->restricted);
    EXPECT_TRUE(open->paymentMethodIds.isEmpty());
    card.setRestricted(true);
    EXPECT_EQ(card.ids(), QList<QString>{QStringLiteral("card")});
}

} // namespace
} // namespace velto::settings
