/*
 * Checks the two organisation forms, the editor of a stored organisation and the wizard that
 * provisions a new one, from typed text to the JSON that is sent. Most tests follow one path:
 * build a FormDraft from a form spec, fill it with load or loadNew, type over some fields, then
 * compare a check message or a request body. Loading comes first, since the typed values are meant
 * to replace the loaded ones. Slug and percent rules are also tested on their own, without a
 * draft.
 */
#include "admin/data/org_form.h"

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>

using namespace velto;
using namespace velto::admin;
namespace json = boost::json;

namespace {

// The single language has an empty table, so no test depends on real wording; messages are
// compared as keys.
state::Translator emptyTexts()
{
    return state::Translator(std::make_shared<state::Strings>(
                                 state::StringTables{{QStringLiteral("en"), state::StringTable{}}}),
                             QStringLiteral("en"));
}

// Keys are plain ASCII, but values are decoded as UTF-8 because some rows type Arabic digits and
// separators.
void setTyped(state::FormDraft &draft, const char *key, const char *value)
{
    (void)draft.setValue(QString::fromLatin1(key), QString::fromUtf8(value));
}

// Oakrun as the service holds it.
json::object storedOakrun()
{
    // Several values are here to be treated specially: loyalty is a module that the update body
    // drops, and the facebook link is stored as blanks, which counts as no link. The rates are
    // fractions, while the form takes percents.
    return json::parse(R"({
        "id": "o1", "name": "Oakrun Coffee", "slug": "oakrun", "currency_code": "EGP",
        "tax_rate": 0.14, "service_charge_rate": 0.125, "tax_inclusive": true,
        "service_charge_taxable": false, "timezone": "Africa/Cairo", "receipt_footer": "Thanks",
        "is_active": true, "require_table_for_orders": false, "custom_branding": true,
        "modules": ["sulvane", "loyalty", "pos"],
        "social_links": {"instagram": "https://instagram.com/oakrun", "facebook": "  "}
    })")
        .as_object();
}

// A wizard form every step of which passes.
void fillPassingWizard(state::FormDraft &draft)
{
    // The spaces around the name and after the branch name are deliberate: the request body must
    // come out without them. Modules, currency, tax rate and timezone are not typed, so the body
    // shows the form's own defaults for them.
    setTyped(draft, "name", " Blue Nile ");
    setTyped(draft, "slug", "blue-nile");
    setTyped(draft, "template", "cafe");
    setTyped(draft, "branchName", "Zamalek ");
    setTyped(draft, "ownerName", "Mona");
    setTyped(draft, "email", "mona@bluenile.test");
    setTyped(draft, "password", "secret-pass");
}

} // namespace

TEST(OrgSlug, SlugifyAndTheSlugRule)
{
    // One name, the slug made from it, and whether that slug is accepted.
    struct Row
    {
        const char *name;
        const char *slug;
        bool passes;
    };
    // Outer blanks go, letters are lower-cased, a run of blanks becomes one hyphen, and characters
    // such as é or _ are dropped. Typed hyphens stay and are not merged, so "a - b" gives three in
    // a row. A slug passes once it holds a letter or digit: "-7" does, "---" does not.
    const Row rows[] = {
        {"  Blue  Nile Café ", "blue-nile-caf", true},
        {"a - b", "a---b", true},
        {"Café_2", "caf2", true},
        // An Arabic name keeps only the hyphen between its words: that names nothing.
        {"قهوة النيل", "-", false},
        {"مقهى", "", false},
        {"مقهى 7", "-7", true},
        {"---", "---", false},
        {"", "", false},
    };
    for (const Row &row : rows) {
        const QString slug = slugify(QString::fromUtf8(row.name));
        EXPECT_EQ(slug, QString::fromUtf8(row.slug)) << row.name;
        EXPECT_EQ(!slugRefusal(slug).has_value(), row.passes) << row.name;
        // A slug of hyphens alone gets the same message as an empty one.
        if (!row.passes) {
            EXPECT_EQ(slugRefusal(slug), QStringLiteral("common.requiredField")) << row.name;
        }
    }
}

TEST(OrgPercent, TypedPercentsAndTheirRange)
{
    // Parsing and range are separate results: percent is what the text reads as, passes is whether
    // it is accepted.
    struct Row
    {
        const char *typed;
        std::optional<double> percent;
        bool passes;
    };
    // Blank text reads as 0 and passes. 100.5 and -1 are read as numbers and refused only by the
    // range, which includes both 0 and 100. A comma is not taken as a decimal sign, so "14,5" has
    // no value at all, while the Arabic decimal separator works.
    const Row rows[] = {
        {"", 0.0, true},
        {"  ", 0.0, true},
        {"14", 14.0, true},
        {"١٤٫٥", 14.5, true},
        {"100", 100.0, true},
        {"100.5", 100.5, false},
        {"-1", -1.0, false},
        {"abc", std::nullopt, false},
        {"14,5", std::nullopt, false},
    };
    for (const Row &row : rows) {
        const QString typed = QString::fromUtf8(row.typed);
        EXPECT_EQ(typedPercent(typed), row.percent) << row.typed;
        EXPECT_EQ(!percentRefusal(typed).has_value(), row.passes) << row.typed;
    }
}

TEST(OrgEditor, UpdateBodyAndLogoRemoval)
{
    // An empty edit sends the loaded draft back as it stands; platform selects both the form and
    // the body of an operator or an owner.
    struct Row
    {
        const char *name;
        bool platform;
        std::function<void(state::FormDraft &)> edit;
        const char *expected;
    };
    // Rates and 0.0 keep their decimal point in the expected text because Boost.JSON does not
    // treat an integer and a double as equal. Member order is free, but the order of modules
    // counts: dropping loyalty must leave sulvane before pos.
    const Row rows[] = {
        {"an operator sends the stored values back, the modules filtered", true, nullptr,
         R"({"currency_code":"EGP","custom_branding":true,"is_active":true,
             "modules":["sulvane","pos"],"name":"Oakrun Coffee","receipt_footer":"Thanks",
             "require_table_for_orders":false,"service_charge_rate":0.125,
             "service_charge_taxable":false,"slug":"oakrun",
             "social_links":{"instagram":"https://instagram.com/oakrun"},"tax_inclusive":true,
             "tax_rate":0.14,"timezone":"Africa/Cairo"})"},
        {"an owner never sends the modules; an emptied footer is null; blanks count as 0", false,
         [](state::FormDraft &draft) {
             // An empty footer is sent as null, while one made of blanks, in the next row, is kept
             // as typed. 12.5 typed in Arabic digits must come out as the stored fraction 0.125.
             setTyped(draft, "receiptFooter", "");
             setTyped(draft, "taxRate", " ");
             setTyped(draft, "serviceCharge", "١٢٫٥");
         },
         R"({"currency_code":"EGP","custom_branding":true,"is_active":true,
             "name":"Oakrun Coffee","receipt_footer":null,"require_table_for_orders":false,
             "service_charge_rate":0.125,"service_charge_taxable":false,"slug":"oakrun",
             "social_links":{"instagram":"https://instagram.com/oakrun"},
             "tax_inclusive":true,"tax_rate":0.0,"timezone":"Africa/Cairo"})"},
        {"a name and footer of blanks go as typed", true,
         [](state::FormDraft &draft) {
             setTyped(draft, "name", "  ");
             setTyped(draft, "receiptFooter", "  ");
         },
         R"({"currency_code":"EGP","custom_branding":true,"is_active":true,
             "modules":["sulvane","pos"],"name":"  ","receipt_footer":"  ",
             "require_table_for_orders":false,"service_charge_rate":0.125,
             "service_charge_taxable":false,"slug":"oakrun",
             "social_links":{"instagram":"https://instagram.com/oakrun"},"tax_inclusive":true,
             "tax_rate":0.14,"timezone":"Africa/Cairo"})"},
        {"a cleared stored link goes as \"\", a typed one trimmed, stored blanks not at all", false,
         [](state::FormDraft &draft) {
             // The three links cover the three outcomes. Instagram had a stored link, so clearing
             // it must send "" to remove it. Facebook held only blanks, so there is nothing to
             // remove and it is left out. Tiktok is new and goes without its outer blanks.
             setTyped(draft, "social.instagram", "");
             setTyped(draft, "social.facebook", "");
             setTyped(draft, "social.tiktok", "  https://tiktok.com/@oakrun ");
         },
         R"({"currency_code":"EGP","custom_branding":true,"is_active":true,
             "name":"Oakrun Coffee","receipt_footer":"Thanks","require_table_for_orders":false,
             "service_charge_rate":0.125,"service_charge_taxable":false,"slug":"oakrun",
             "social_links":{"instagram":"","tiktok":"https://tiktok.com/@oakrun"},
             "tax_inclusive":true,"tax_rate":0.14,"timezone":"Africa/Cairo"})"},
    };
    const json::object stored = storedOakrun();
    // This refers into stored, which therefore has to outlive the loop. The body needs the stored
    // links because the draft alone cannot tell a cleared link from one that never existed.
    const json::object &links = stored.at("social_links").as_object();
    for (const Row &row : rows) {
        state::FormDraft draft(orgEditForm(row.platform), emptyTexts());
        draft.load(stored);
        if (row.edit)
            row.edit(draft);
        // Validity is checked before the body, so each expected body belongs to a draft that could
        // be saved, including the one whose name is only blanks.
        EXPECT_TRUE(draft.valid()) << row.name;
        EXPECT_EQ(orgUpdateBody(draft, row.platform, links), json::parse(row.expected).as_object())
            << row.name << ": " << json::serialize(orgUpdateBody(draft, row.platform, links));
    }
    // The null has to be written out: a body without the member would not ask for a removal.
    EXPECT_EQ(json::serialize(logoRemovalRequest().toJson()), R"({"logo_url":null})");
}

TEST(OrgEditor, ChecksOfTheStoredOrganisation)
{
    struct Row
    {
        const char *field;
        const char *typed;
        std::optional<QString> message;
    };
    // Unlike the wizard, the editor accepts a blank name. A social link is trimmed before it is
    // checked, then needs https, something after the scheme and no tab inside; a blank one passes
    // as no link.
    const Row rows[] = {
        {"slug", "", QStringLiteral("common.requiredField")},
        {"slug", "---", QStringLiteral("common.requiredField")},
        {"currency", "", QStringLiteral("common.requiredField")},
        {"taxRate", "101", QStringLiteral("orgs.editor.taxRateRange")},
        {"serviceCharge", "x", QStringLiteral("orgs.editor.taxRateRange")},
        {"name", " ", std::nullopt},
        {"social.x", " https://x.com/oakrun ", std::nullopt},
        {"social.x", "http://x.com/oakrun", QStringLiteral("orgs.socialInvalid")},
        {"social.website", "https://oakrun.coffee/a\tb", QStringLiteral("orgs.socialInvalid")},
        {"social.website", "https://", QStringLiteral("orgs.socialInvalid")},
        {"social.website", "  ", std::nullopt},
    };
    for (const Row &row : rows) {
        state::FormDraft draft(orgEditForm(false), emptyTexts());
        draft.load(storedOakrun());
        setTyped(draft, row.field, row.typed);
        EXPECT_EQ(draft.checkMessage(QString::fromLatin1(row.field)), row.message)
            << row.field << " " << row.typed;
    }
    // The modules rule holds for an owner too, who cannot see them.
    state::FormDraft draft(orgEditForm(false), emptyTexts());
    // The list is not empty, but loyalty does not count as a module here, so the rule still sees
    // none.
    json::object none = storedOakrun();
    none["modules"] = json::array{"loyalty"};
    draft.load(none);
    EXPECT_EQ(draft.checkMessage(QStringLiteral("modules")),
              QStringLiteral("orgs.editor.modules.atLeastOne"));
}

TEST(ProvisionForm, StepsRefuseTheirDefaults)
{
    state::FormDraft draft(provisionForm(), emptyTexts());
    // A new draft starts from the form's defaults, and the errors below are the fields whose
    // default does not pass.
    draft.loadNew();
    using Errors = std::vector<std::pair<QString, QString>>;
    // The vectors are compared in order, so errors must come in the order of the fields. Slug is
    // refused as empty, and modules is absent because its default already passes.
    EXPECT_EQ(provisionStepErrors(draft, 0),
              (Errors{{QStringLiteral("name"), QStringLiteral("common.requiredField")},
                      {QStringLiteral("slug"), QStringLiteral("common.requiredField")},
                      {QStringLiteral("template"),
                       QStringLiteral("orgs.editor.wizard.templateRequired")}}));
    EXPECT_EQ(provisionStepErrors(draft, 1),
              (Errors{{QStringLiteral("branchName"), QStringLiteral("common.requiredField")}}));
    // The PIN is not listed, since it may stay empty.
    EXPECT_EQ(
        provisionStepErrors(draft, 2),
        (Errors{{QStringLiteral("ownerName"), QStringLiteral("common.requiredField")},
                {QStringLiteral("email"), QStringLiteral("orgs.editor.wizard.emailInvalid")},
                {QStringLiteral("password"), QStringLiteral("orgs.editor.wizard.passwordMin")}}));
    EXPECT_EQ(provisionStepOf(QStringLiteral("email")), 2);
    EXPECT_EQ(provisionStepOf(QStringLiteral("slug")), 0);
    // A name that belongs to no step gives no step, so callers have to handle the empty case.
    EXPECT_EQ(provisionStepOf(QStringLiteral("logo")), std::nullopt);
}

TEST(ProvisionForm, FieldRules)
{
    struct Row
    {
        const char *field;
        const char *typed;
        std::optional<QString> message;
    };
    // PIN, email and password are judged exactly as typed: Arabic digits and a leading space are
    // refused, and eight spaces are a long enough password while the five letters of "short" are
    // not. For the tax rate a comma has its own message, so that check must come before the range
    // check.
    const Row rows[] = {
        {"slug", "-", QStringLiteral("common.requiredField")},
        {"pin", "١٢٣٤٥٦", QStringLiteral("orgs.editor.wizard.pinInvalid")},
        {"pin", "12345", QStringLiteral("orgs.editor.wizard.pinInvalid")},
        {"pin", "", std::nullopt},
        {"email", " mona@bluenile.test", QStringLiteral("orgs.editor.wizard.emailInvalid")},
        {"email", "mona..x@bluenile.test", QStringLiteral("orgs.editor.wizard.emailInvalid")},
        {"email", "mona@bluenile.test", std::nullopt},
        {"password", "        ", std::nullopt},
        {"password", "short", QStringLiteral("orgs.editor.wizard.passwordMin")},
        {"taxRate", "14,5", QStringLiteral("common.forms.commaDecimal")},
        {"taxRate", "-1", QStringLiteral("orgs.editor.taxRateRange")},
        {"currency", "  ", QStringLiteral("common.requiredField")},
    };
    for (const Row &row : rows) {
        // Each row gets a fresh draft, so only the typed field differs from the defaults.
        state::FormDraft draft(provisionForm(), emptyTexts());
        draft.loadNew();
        setTyped(draft, row.field, row.typed);
        EXPECT_EQ(draft.checkMessage(QString::fromLatin1(row.field)), row.message)
            << row.field << " '" << row.typed << "'";
    }
    state::FormDraft draft(provisionForm(), emptyTexts());
    draft.loadNew();
    (void)draft.setValue(QStringLiteral("modules"), state::textListValue({}));
    // The empty list replaces the default module, which would otherwise satisfy the rule.
    EXPECT_EQ(draft.checkMessage(QStringLiteral("modules")),
              QStringLiteral("orgs.editor.modules.atLeastOne"));
}

TEST(ProvisionForm, RequestBody)
{
    // The expected text is the whole request, so a member that should have been left out also
    // fails the comparison.
    struct Row
    {
        const char *name;
        std::function<void(state::FormDraft &)> edit;
        const char *expected;
    };
    // Address, phone and PIN are missing from the first body because they were left empty; they
    // are not sent as null or "".
    const Row rows[] = {
        {"blanks trimmed, optional members left out, the tax a fraction", nullptr,
         R"({"branch":{"name":"Zamalek"},"currency_code":"EGP","modules":["pos"],
             "name":"Blue Nile","owner":{"email":"mona@bluenile.test","name":"Mona",
             "password":"secret-pass"},"slug":"blue-nile","tax_rate":0.0,"template":"cafe",
             "timezone":"Africa/Cairo"})"},
        {"optional members trimmed, currency upper-cased, Arabic decimal",
         [](state::FormDraft &draft) {
             // Address, phone and currency lose their outer blanks, but the password keeps its
             // eight spaces, since they are part of it. The tax mixes Latin digits with the Arabic
             // separator: 14.5 becomes 0.145.
             setTyped(draft, "address", " 26 July St ");
             setTyped(draft, "phone", " 0100 ");
             setTyped(draft, "pin", "123456");
             setTyped(draft, "currency", " egp ");
             setTyped(draft, "taxRate", "14٫5");
             setTyped(draft, "password", "        ");
         },
         R"({"branch":{"address":"26 July St","name":"Zamalek","phone":"0100"},
             "currency_code":"EGP","modules":["pos"],"name":"Blue Nile",
             "owner":{"email":"mona@bluenile.test","name":"Mona","password":"        ",
             "pin":"123456"},"slug":"blue-nile","tax_rate":0.145,"template":"cafe",
             "timezone":"Africa/Cairo"})"},
        {"a hundred percent is one",
         [](state::FormDraft &draft) { setTyped(draft, "taxRate", "100"); },
         R"({"branch":{"name":"Zamalek"},"currency_code":"EGP","modules":["pos"],
             "name":"Blue Nile","owner":{"email":"mona@bluenile.test","name":"Mona",
             "password":"secret-pass"},"slug":"blue-nile","tax_rate":1.0,"template":"cafe",
             "timezone":"Africa/Cairo"})"},
    };
    for (const Row &row : rows) {
        state::FormDraft draft(provisionForm(), emptyTexts());
        draft.loadNew();
        // The passing values go in first, so that an edit can replace some of them, such as the
        // password.
        fillPassingWizard(draft);
        if (row.edit)
            row.edit(draft);
        // The wizard's steps are 0 to 2, and all must pass before the request is built.
        for (int step = 0; step < 3; ++step)
            EXPECT_TRUE(provisionStepErrors(draft, step).empty()) << row.name << " " << step;
        const json::value sent = provisionRequest(draft).toJson();
        EXPECT_EQ(sent, json::parse(row.expected)) << row.name << ": " << json::serialize(sent);
    }
}
