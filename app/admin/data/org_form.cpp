/*
 * Builds the field specs of the organisation editor and of the three-step provisioning wizard, and
 * turns a filled draft into the JSON their saves send. A check returns a text key to refuse a
 * value and nullopt to accept it; the percent and modules fields come from shared helpers, so both
 * forms read and refuse them alike. A percent is typed text in the draft and a fraction in records
 * and requests. The body builders check nothing and take an unreadable percent as 0, so the form's
 * checks have to pass before they are called.
 */
#include "admin/data/org_form.h"

#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/forms/social_links.h"

#include <QRegularExpression>

namespace velto::admin {

namespace json = boost::json;

namespace {

using state::jsonText;

const QRegularExpression &emailPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?!\\.)(?!.*\\.\\.)([A-Za-z0-9_'+\\-\\.]*)[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9\\-]*\\.)+"
        "[A-Za-z]{2,}$"));
    return pattern;
}

// Trims before testing, so a value of spaces alone is refused. The wizard uses it for texts that
// provisionRequest trims as well.
std::optional<QString> refuseBlank(const QVariant &value, const state::FormDraft &)
{
    if (value.toString().trimmed().isEmpty())
        return QStringLiteral("common.requiredField");
    return std::nullopt;
}

// Refuses the empty string alone; unlike refuseBlank it lets a value of spaces through. It serves
// the editor's untrimmed texts and the time zone selects.
std::optional<QString> refuseEmpty(const QVariant &value, const state::FormDraft &)
{
    if (value.toString().isEmpty())
        return QStringLiteral("common.requiredField");
    return std::nullopt;
}

std::optional<QString> refuseBadPercent(const QVariant &value, const state::FormDraft &)
{
    return percentRefusal(value.toString());
}

std::optional<QString> refuseNoModule(const QVariant &value, const state::FormDraft &)
{
    if (state::textsOf(value).isEmpty())
        return QStringLiteral("orgs.editor.modules.atLeastOne");
    return std::nullopt;
}

// The currency is typed in capitals whatever the keyboard gives.
std::optional<QString> upperCased(const QString &typed)
{
    return typed.toUpper();
}

// A fraction of the record shown as the percent it is (0.14 → "14").
state::FieldRead readFractionAsPercent(const char *key)
{
    // The lambda keeps the pointer, not a copy of the text, so the key must outlive the field; the
    // callers pass string literals. An absent, null or non-numeric member reads as 0. A rate
    // stored as a whole number still counts, because is_number covers integers and to_number
    // converts them.
    return [key](const json::object &record) {
        const json::value *value = record.if_contains(key);
        return QVariant(state::numberFieldText(state::fractionToPercent(
            value && value->is_number() ? value->to_number<double>() : 0)));
    };
}

state::FieldWrite writePercentAsFraction(const char *wire)
{
    // The way back from readFractionAsPercent: "14" is written as 0.14. It keeps the wire pointer
    // under the same lifetime rule, and text that is no number is written as 0.
    return [wire](json::object &body, const QVariant &value) {
        body[wire] = state::percentToFraction(typedPercent(value.toString()).value_or(0));
    };
}

// Every character typed stays and the percent grammar reads it, refusing with its reason; no
// keystroke filter drops letters or commas, as in every number field.
state::FormField percentField(const char *key, const char *wire, const char *label)
{
    // Two names are in play: the key is the field's place in the draft ("taxRate"), the wire name
    // its member in the record and body ("tax_rate"). The reader and writer get the wire name
    // because they work on the JSON.
    return state::textField(QString::fromLatin1(key), QString::fromLatin1(label))
        .wireName(QString::fromLatin1(wire))
        .leftToRight()
        .startingAt(QStringLiteral("0"))
        .readsAs(state::NumberKind::Percent, state::signedRules())
        .check(refuseBadPercent)
        .readWith(readFractionAsPercent(wire))
        .writeWith(writePercentAsFraction(wire));
}

state::FormField modulesField()
{
    return state::textListField(orgKeys::modules, QStringLiteral("orgs.editor.modules.title"),
                                QStringLiteral("modules"))
        .startingAt(state::textListValue({QStringLiteral("pos")}))
        .readWith([](const json::object &record) {
            // Keeps the record's order and drops entries that are not strings or not in
            // orgModuleKeys, so "pos" beside an unknown key reads as "pos" alone. A record without
            // a usable module gives an empty list, which refuseNoModule then refuses until one is
            // chosen.
            QStringList kept;
            if (const json::value *modules = record.if_contains("modules");
                modules && modules->is_array()) {
                for (const json::value &module : modules->get_array()) {
                    if (!module.is_string())
                        continue;
                    const QString key = QString::fromUtf8(module.get_string().c_str());
                    if (orgModuleKeys().contains(key))
                        kept.push_back(key);
                }
            }
            return state::textListValue(kept);
        })
        .hint(QStringLiteral("orgs.editor.modules.hint"))
        .check(refuseNoModule);
}

// The shared link fields under the editor's keys; a pasted tab or line break is refused too.
std::vector<state::FormField> socialFields()
{
    // A vector of this function's own, so the new keys and checks below leave the shared form as
    // it was.
    std::vector<state::FormField> fields = state::socialLinksForm().fields;
    const auto &platforms = state::socialPlatforms();
    // Fields and platforms are paired by position, so both lists must run in the same order. The
    // double bound stops at the shorter one, and a field past it would keep its shared key and
    // check.
    for (std::size_t i = 0; i < fields.size() && i < platforms.size(); ++i) {
        fields[i].key = orgSocialKey(platforms[i].key);
        fields[i].check(
            [](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Blanks around a link are forgiven and an empty link is accepted, since links are
                // optional; white space inside the address is what gets refused.
                const QString trimmed = value.toString().trimmed();
                if (trimmed.isEmpty() || state::isHttpsUrlWithoutBlanks(trimmed))
                    return std::nullopt;
                return QStringLiteral("orgs.socialInvalid");
            });
    }
    return fields;
}

// A blank text leaves the member out altogether instead of sending an empty string; anything else
// goes in trimmed.
void putIfTyped(json::object &body, const char *key, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        body[key] = jsonText(trimmed);
}

} // namespace

QString slugify(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression other(QStringLiteral("[^a-z0-9-]"));
    // The order matters: lower-casing comes first because the last filter keeps a-z alone,
    // trimming keeps outer blanks from turning into hyphens, and blanks are replaced before that
    // filter would delete them. Hyphens are not merged afterwards: "Café & Bar" passes through
    // "café-&-bar" and ends as "caf--bar".
    QString slug = text.toLower().trimmed();
    slug.replace(blanks, QStringLiteral("-"));
    slug.remove(other);
    return slug;
}

std::optional<QString> slugRefusal(const QString &slug)
{
    // The pattern is not anchored, so one such character anywhere is enough: "-a-" passes and "--"
    // is refused. The rest of the slug is not examined here.
    static const QRegularExpression named(QStringLiteral("[a-z0-9]"));
    const QString trimmed = slug.trimmed();
    if (trimmed.isEmpty() || !named.match(trimmed).hasMatch())
        return QStringLiteral("common.requiredField");
    return std::nullopt;
}

std::optional<double> typedPercent(const QString &text)
{
    // Blank has to be told apart from unreadable: blank is a valid 0, while unreadable text gives
    // no value and lets percentRefusal refuse it.
    const state::TypedValue<double> number = state::readNumber(text);
    if (number.blank())
        return 0.0;
    return number.value;
}

std::optional<QString> percentRefusal(const QString &text)
{
    // A decimal comma says what to type instead, as in every number field.
    if (state::readNumber(text).refusal == state::NumberRefusal::CommaDecimal)
        return QStringLiteral("common.forms.commaDecimal");
    const std::optional<double> percent = typedPercent(text);
    // Written as "not inside the range" so that a NaN, which fails both comparisons, is refused
    // too. 0 and 100 themselves pass.
    if (!percent || !(*percent >= 0 && *percent <= 100))
        return QStringLiteral("orgs.editor.taxRateRange");
    return std::nullopt;
}

QString orgSocialKey(const char *platform)
{
    // The prefix marks the link fields within the editor's draft. socialFields sets the keys and
    // orgUpdateBody reads them back through this one function, so the two cannot drift apart.
    return QStringLiteral("social.") + QString::fromLatin1(platform);
}

const QStringList &orgModuleKeys()
{
    static const QStringList keys{QStringLiteral("pos"), QStringLiteral("sulvane")};
    return keys;
}

// The organisation form's words sit under `orgs.editor.*` (`orgs.editor.taxRateRange`, not
// `orgs.taxRateRange`): the editor, the provisioning wizard and onboarding share them.
state::FormSpec orgEditForm(bool platform)
{
    state::FormSpec spec;
    // The editor's texts are marked untrimmed, and orgUpdateBody sends them as the draft holds
    // them. The wizard's form leaves most of its texts without that mark, and provisionRequest
    // trims them.
    spec.fields = {
        state::imageField(orgKeys::logo, QStringLiteral("orgs.editor.logo"))
            .wireName(QStringLiteral("logo_url"))
            .hint(QStringLiteral("orgs.editor.logoHint"))
            .notSent(),
        state::textField(orgKeys::name, QStringLiteral("orgs.editor.orgName"))
            .untrimmed()
            .check(refuseEmpty),
        state::textField(orgKeys::slug, QStringLiteral("orgs.editor.slug"))
            .untrimmed()
            .leftToRight()
            .mono()
            .check([](const QVariant &value, const state::FormDraft &) {
                return slugRefusal(value.toString());
            }),
        state::textField(orgKeys::currency, QStringLiteral("orgs.currency"))
            .wireName(QStringLiteral("currency_code"))
            .untrimmed()
            .leftToRight()
            .mono()
            .typingAs(upperCased)
            .check(refuseEmpty),
        percentField("taxRate", "tax_rate", "orgs.taxRate"),
        state::switchField(orgKeys::taxInclusive, QStringLiteral("orgs.taxInclusive"))
            .wireName(QStringLiteral("tax_inclusive"))
            .hint(QStringLiteral("orgs.editor.taxInclusiveHint"))
            .onPanel(),
        percentField("serviceCharge", "service_charge_rate", "orgs.serviceCharge")
            .hint(QStringLiteral("orgs.editor.serviceChargeHint")),
        state::switchField(orgKeys::serviceChargeTaxable,
                           QStringLiteral("orgs.serviceChargeTaxable"))
            .wireName(QStringLiteral("service_charge_taxable"))
            .onPanel(),
        state::providerSelectField(orgKeys::timezone, QStringLiteral("orgs.editor.timezone"))
            .hint(QStringLiteral("orgs.editor.timezoneHint"))
            .check(refuseEmpty),
        state::textField(orgKeys::receiptFooter, QStringLiteral("orgs.editor.receiptFooter"))
            .wireName(QStringLiteral("receipt_footer"))
            .untrimmed()
            .emptyAs(state::EmptyAs::Null),
        state::switchField(orgKeys::active, QStringLiteral("common.active"))
            .wireName(QStringLiteral("is_active"))
            .onPanel(),
        state::switchField(orgKeys::requireTable, QStringLiteral("orgs.editor.requireTable"))
            .wireName(QStringLiteral("require_table_for_orders"))
            .hint(QStringLiteral("orgs.editor.requireTableHint"))
            .onPanel(),
        state::switchField(orgKeys::customBranding, QStringLiteral("orgs.customBranding"))
            .wireName(QStringLiteral("custom_branding"))
            .hint(QStringLiteral("orgs.editor.customBrandingHint"))
            .onPanel(),
    };
    // The modules rule holds for everyone; only a platform operator sends them.
    state::FormField modules = modulesField();
    // The field keeps its check even when it is not sent. orgUpdateBody builds its body by hand
    // and tests its own platform flag, so both calls must be given the same value.
    if (!platform)
        modules.notSent();
    spec.fields.push_back(std::move(modules));
    // The temporary vector lives until the loop ends, so its elements can be moved out one by one.
    for (state::FormField &social : socialFields())
        spec.fields.push_back(std::move(social));
    // Rows name fields by their draft keys, not their wire names: "taxRate", not "tax_rate".
    spec.sideBySide
        = {{{QStringLiteral("currency"), QStringLiteral("taxRate")}, 300, false},
           {{QStringLiteral("serviceCharge"), QStringLiteral("serviceChargeTaxable")}, 640, true}};
    return spec;
}

// Writes each member by hand instead of through the fields' own writers, so a field added to
// orgEditForm reaches the service only once it gets a line here. The logo is left out, in keeping
// with its notSent mark.
json::object orgUpdateBody(const state::FormDraft &draft, bool platform,
                           const json::object &storedLinks)
{
    json::object body;
    body["currency_code"] = jsonText(draft.value(orgKeys::currency));
    body["custom_branding"] = draft.value(orgKeys::customBranding);
    body["is_active"] = draft.value(orgKeys::active);
    // For anyone else the member is absent, which is not the same as sending an empty list.
    if (platform) {
        json::array modules;
        for (const QString &module : state::textsOf(draft.value(orgKeys::modules)))
            modules.push_back(jsonText(module));
        body["modules"] = std::move(modules);
    }
    body["name"] = jsonText(draft.value(orgKeys::name));
    // Tested without trimming: a footer of spaces is sent as text, and just the empty one becomes
    // null.
    const QString footer = draft.value(orgKeys::receiptFooter);
    if (footer.isEmpty())
        body["receipt_footer"] = nullptr;
    else
        body["receipt_footer"] = jsonText(footer);
    body["require_table_for_orders"] = draft.value(orgKeys::requireTable);
    // Read by its name because orgKeys has no constant for this field; the name must match the one
    // orgEditForm gives percentField. "12.5" is sent as 0.125.
    body["service_charge_rate"] = state::percentToFraction(
        typedPercent(draft.text(QStringLiteral("serviceCharge"))).value_or(0));
    body["service_charge_taxable"] = draft.value(orgKeys::serviceChargeTaxable);
    body["slug"] = jsonText(draft.value(orgKeys::slug));
    // socialLinksPatch gets the bare platform keys, so the editor's prefix comes off here: the
    // draft's "social.instagram" goes in as "instagram".
    state::SocialForm typed;
    for (const auto &platform : state::socialPlatforms())
        typed[QString::fromLatin1(platform.key)] = draft.text(orgSocialKey(platform.key));
    json::object links;
    for (const auto &[key, link] : state::socialLinksPatch(typed, storedLinks))
        links[key.toStdString()] = jsonText(link);
    body["social_links"] = std::move(links);
    body["tax_inclusive"] = draft.value(orgKeys::taxInclusive);
    body["tax_rate"]
        = state::percentToFraction(typedPercent(draft.text(QStringLiteral("taxRate"))).value_or(0));
    body["timezone"] = jsonText(draft.value(orgKeys::timezone));
    return body;
}

api::UpdateOrgRequest logoRemovalRequest()
{
    json::object body;
    body["logo_url"] = nullptr;
    return state::requestOf<api::UpdateOrgRequest>(body);
}

state::FormSpec provisionForm()
{
    state::FormSpec spec;
    // Each field but the logo also stands in one of provisionStepFields' lists. A new field has to
    // be added there too, or no step will report its refusal.
    spec.fields = {
        state::imageField(orgKeys::logo, QStringLiteral("orgs.editor.logo"))
            .hint(QStringLiteral("orgs.editor.logoHint"))
            .notSent(),
        state::textField(orgKeys::name, QStringLiteral("orgs.editor.orgName")).check(refuseBlank),
        state::textField(orgKeys::slug, QStringLiteral("orgs.editor.slug"))
            .leftToRight()
            .mono()
            .check([](const QVariant &value, const state::FormDraft &) {
                return slugRefusal(value.toString());
            }),
        state::providerSelectField(orgKeys::templateKey,
                                   QStringLiteral("orgs.editor.wizard.template"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().isEmpty())
                    return QStringLiteral("orgs.editor.wizard.templateRequired");
                return std::nullopt;
            }),
        state::textField(orgKeys::currency, QStringLiteral("orgs.currency"))
            .leftToRight()
            .mono()
            .startingAt(QStringLiteral("EGP"))
            .typingAs(upperCased)
            .check(refuseBlank),
        percentField("taxRate", "tax_rate", "orgs.taxRate"),
        state::providerSelectField(orgKeys::timezone, QStringLiteral("orgs.editor.timezone"))
            .startingAt(QStringLiteral("Africa/Cairo"))
            .check(refuseEmpty),
        modulesField(),
        state::textField(orgKeys::branchName, QStringLiteral("orgs.editor.wizard.branchName"))
            .check(refuseBlank),
        state::textField(orgKeys::address, QStringLiteral("orgs.editor.wizard.address")),
        state::textField(orgKeys::phone, QStringLiteral("orgs.editor.wizard.phone")).leftToRight(),
        state::textField(orgKeys::ownerName, QStringLiteral("orgs.editor.wizard.ownerName"))
            .check(refuseBlank),
        state::textField(orgKeys::email, QStringLiteral("orgs.editor.wizard.email"))
            .untrimmed()
            .leftToRight()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Matched as typed, so a space before the address is refused here instead of being
                // trimmed away.
                if (!emailPattern().match(value.toString()).hasMatch())
                    return QStringLiteral("orgs.editor.wizard.emailInvalid");
                return std::nullopt;
            }),
        state::textField(orgKeys::password, QStringLiteral("orgs.editor.wizard.password"))
            .untrimmed()
            .obscured()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // size() counts UTF-16 units, so a character outside the basic plane, such as an
                // emoji, counts as two. Spaces count as well, since the password is not trimmed.
                if (value.toString().size() < 8)
                    return QStringLiteral("orgs.editor.wizard.passwordMin");
                return std::nullopt;
            }),
        state::textField(orgKeys::pin, QStringLiteral("orgs.editor.wizard.pin"))
            .untrimmed()
            .leftToRight()
            .mono()
            .maxLength(6)
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // The PIN is optional, so empty passes; otherwise it takes six ASCII digits. It
                // stays text throughout, which keeps leading zeros: "012345" passes and "12345"
                // does not.
                static const QRegularExpression six(QStringLiteral("^[0-9]{6}$"));
                const QString pin = value.toString();
                if (!pin.isEmpty() && !six.match(pin).hasMatch())
                    return QStringLiteral("orgs.editor.wizard.pinInvalid");
                return std::nullopt;
            }),
    };
    spec.sideBySide = {{{QStringLiteral("currency"), QStringLiteral("taxRate")}, 300, false}};
    return spec;
}

const std::vector<state::AnyFormKey> &provisionStepFields(int step)
{
    // The order within a step is the order provisionStepErrors reports in, and it differs from the
    // form's: here the time zone comes before the tax rate.
    static const std::vector<state::AnyFormKey> steps[3] = {
        {orgKeys::name, orgKeys::slug, orgKeys::templateKey, orgKeys::currency, orgKeys::timezone,
         orgKeys::taxRate, orgKeys::modules},
        {orgKeys::branchName, orgKeys::address, orgKeys::phone},
        {orgKeys::ownerName, orgKeys::email, orgKeys::password, orgKeys::pin},
    };
    // An empty list that lives as long as the program, so a step such as -1 or 3 still gets a
    // valid reference and the callers' loops do nothing.
    static const std::vector<state::AnyFormKey> none;
    return step >= 0 && step < 3 ? steps[step] : none;
}

std::optional<int> provisionStepOf(const QString &key)
{
    // Each key stands in one step, so the first match is the answer: "phone" gives 1. The logo is
    // in no list and gives none.
    for (int step = 0; step < 3; ++step)
        for (const state::AnyFormKey &field : provisionStepFields(step))
            if (field == key)
                return step;
    return std::nullopt;
}

std::vector<std::pair<QString, QString>> provisionStepErrors(const state::FormDraft &draft,
                                                             int step)
{
    // An empty result means no refusals, but a step outside 0 to 2 gives the same, so the caller
    // has to pass a real step.
    std::vector<std::pair<QString, QString>> errors;
    for (const state::AnyFormKey &key : provisionStepFields(step)) {
        if (const std::optional<QString> message = draft.checkMessage(key.name()))
            errors.emplace_back(key.name(), *message);
    }
    return errors;
}

api::ProvisionOrgRequest provisionRequest(const state::FormDraft &draft)
{
    const auto text = [&draft](const char *key) { return draft.text(QString::fromLatin1(key)); };
    // Required texts are written even when blank, while the optional ones go through putIfTyped
    // and may be absent. The step checks are what keep a blank branch or owner name from getting
    // this far.
    json::object branch;
    putIfTyped(branch, "address", text("address"));
    branch["name"] = jsonText(text("branchName").trimmed());
    putIfTyped(branch, "phone", text("phone"));
    json::object owner;
    owner["email"] = jsonText(text("email").trimmed());
    owner["name"] = jsonText(text("ownerName").trimmed());
    // Not trimmed, unlike the texts around it: spaces at either end are part of the password and
    // were counted in its length check.
    owner["password"] = jsonText(text("password"));
    putIfTyped(owner, "pin", text("pin"));
    json::array modules;
    for (const QString &module : state::textsOf(draft.value(orgKeys::modules)))
        modules.push_back(jsonText(module));

    json::object body;
    body["branch"] = std::move(branch);
    // Upper-cased again here, so the request does not depend on the value having gone through the
    // field's typing filter.
    body["currency_code"] = jsonText(text("currency").trimmed().toUpper());
    body["modules"] = std::move(modules);
    body["name"] = jsonText(text("name").trimmed());
    body["owner"] = std::move(owner);
    body["slug"] = jsonText(text("slug").trimmed());
    // The same conversion as in the editor: "14" becomes 0.14 and a blank field 0.
    body["tax_rate"] = state::percentToFraction(typedPercent(text("taxRate")).value_or(0));
    body["template"] = jsonText(text("template"));
    body["timezone"] = jsonText(text("timezone"));
    return api::ProvisionOrgRequest::fromJson(body);
}

} // namespace velto::admin
