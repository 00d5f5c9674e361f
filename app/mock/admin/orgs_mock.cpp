/*
 * Answers the demo service's organisation routes: listing, provisioning, changing and deleting
 * organisations, their logo, their public brand and the time zones they may use. The writing
 * handlers run their checks first and touch the tables only after the last one, so a refused
 * request changes nothing. They count on the request's refusal calls not returning, since the code
 * below a check uses the value just checked. Deletion only marks the row, so the readers test for
 * "deleted_at", and publicOrg drops that key from what is sent out.
 */
#include "mock/admin/orgs_mock.h"

#include "api/client/orgs.h"
#include "mock/picture.h"
#include "mock/request.h"
#include "mock/server.h"

#include <QUrl>

#include <boost/json/array.hpp>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// The zones the demo service takes, sorted: GET /timezones lists them.
const QStringList kOrgZones = {QStringLiteral("Africa/Cairo"),  QStringLiteral("Asia/Dubai"),
                               QStringLiteral("Asia/Kuwait"),   QStringLiteral("Asia/Qatar"),
                               QStringLiteral("Asia/Riyadh"),   QStringLiteral("Europe/Istanbul"),
                               QStringLiteral("Europe/London"), QStringLiteral("UTC")};

// The only names patchOrg accepts as keys of "social_links"; a new kind of link has to be added
// here first.
const QStringList kOrgLinkKinds
    = {QStringLiteral("instagram"), QStringLiteral("facebook"), QStringLiteral("tiktok"),
       QStringLiteral("x"),         QStringLiteral("youtube"),  QStringLiteral("whatsapp"),
       QStringLiteral("talabat"),   QStringLiteral("website")};

// Compared with the whole slug, so "demo" is refused while "demo-cafe" passes.
const QStringList kOrgReservedSlugs
    = {QStringLiteral("api"),        QStringLiteral("demo"),         QStringLiteral("demo-api"),
       QStringLiteral("get"),        QStringLiteral("legal"),        QStringLiteral("loyalty"),
       QStringLiteral("order"),      QStringLiteral("reservations"), QStringLiteral("sentry"),
       QStringLiteral("www"),        QStringLiteral("autoconfig"),   QStringLiteral("autodiscover"),
       QStringLiteral("mail"),       QStringLiteral("smtp"),         QStringLiteral("imap"),
       QStringLiteral("pop"),        QStringLiteral("mx"),           QStringLiteral("ns"),
       QStringLiteral("ns1"),        QStringLiteral("ns2"),          QStringLiteral("ftp"),
       QStringLiteral("postmaster"), QStringLiteral("hostmaster"),   QStringLiteral("webmaster"),
       QStringLiteral("abuse"),      QStringLiteral("noreply"),      QStringLiteral("no-reply"),
       QStringLiteral("velto"),      QStringLiteral("veltopos")};

// Starts with a space because the field's name is put in front, giving "tax_rate is a fraction
// between 0 and 1" and so on.
const QString kOrgFractionTail
    = QStringLiteral(" is a fraction between 0 and 1, not a percentage — 0.14 means 14%");

// Counts characters rather than QString's UTF-16 units. Four emoji outside the basic plane have
// size() 8 but count as 4 here, so they don't pass as an eight-character password.
qsizetype codePoints(const QString &text)
{
    return static_cast<qsizetype>(text.toUcs4().size());
}

// Takes a full https address only: one without a scheme, or with nothing where the host belongs,
// is refused. Whitespace is looked for first, so callers trim the text before asking.
bool isSafeLink(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return false;
    }
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The slug of another organisation row, deleted ones included.
bool slugTaken(MockDb &db, const QString &slug, const QString &exceptId)
{
    // exceptId lets an organisation keep its own slug when it is changed; provisionOrg passes an
    // empty one, as its row doesn't exist yet. A deleted organisation's slug stays taken.
    return static_cast<bool>(
        db.table(QStringLiteral("orgs")).firstWhere([&](const json::object &row) {
            return mockTextOf(row.if_contains("slug")) == slug
                   && mockTextOf(row.if_contains("id")) != exceptId;
        }));
}

// A missing or null rate passes, so a patch that doesn't touch the rate isn't refused. Both ends
// are allowed: 0, 0.14 and 1 pass, while 14 is refused.
void checkFraction(const MockRequest &request, const json::object &body, const char *key)
{
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_number())
        return;
    const double number = value->to_number<double>();
    if (number < 0 || number > 1)
        request.badRequest(QString::fromLatin1(key) + kOrgFractionTail);
}

MockResponse listOrgs(const MockRequest &request)
{
    request.requirePlatform();
    MockRowQuery query;
    query.sort = QStringLiteral("name");
    // Tests whether the key is there, not its value, as liveOrg and publicBrand do. A row that
    // isn't deleted must therefore not carry "deleted_at" at all, not even as null.
    query.where = [](const json::object &row) { return !row.contains("deleted_at"); };
    json::array answer;
    for (const MockRow &row : request.db().table(QStringLiteral("orgs")).query(query))
        answer.push_back(publicOrg(*row));
    return MockResponse::ok(answer);
}

MockResponse listTemplates(const MockRequest &request)
{
    request.requirePlatform();
    return MockResponse::ok(
        jsonArrayOf(request.db().table(QStringLiteral("org_templates")).rows()));
}

// Creates an organisation, its first branch and its owner in one request. The checks all come
// before the first insert, so a taken email, for instance, can't leave an organisation without an
// owner. Malformed input is refused before the tables are searched for a slug or email already in
// use.
MockResponse provisionOrg(const MockRequest &request)
{
    request.requirePlatform();
    const api::ProvisionOrgRequest body = request.bodyAs(
        [](const json::object &object) { return api::ProvisionOrgRequest::fromJson(object); });
    MockDb &db = request.db();
    const QString name = body.name.trimmed();
    if (name.isEmpty())
        request.badRequest(QStringLiteral("name is required"));
    if (const auto problem = slugProblem(body.slug))
        request.badRequest(*problem);
    // The keys are gathered during the search so that the refusal can list the valid ones.
    QStringList templateKeys;
    bool knownTemplate = false;
    for (const MockRow &row : db.table(QStringLiteral("org_templates")).rows()) {
        const QString key = mockTextOf(row->if_contains("key"));
        templateKeys << key;
        knownTemplate = knownTemplate || key == body.templateKey;
    }
    if (!knownTemplate)
        request.badRequest(QStringLiteral("template must be one of: ")
                           + templateKeys.join(QStringLiteral(", ")));
    // No rate given means 0.0, which passes the same range check.
    const double taxRate = body.taxRate.value_or(0.0);
    if (taxRate < 0 || taxRate > 1)
        request.badRequest(QStringLiteral("tax_rate") + kOrgFractionTail);
    // Missing and empty both mean Africa/Cairo. The zone found here goes to the organisation and
    // to its first branch, so the two start out equal.
    const QString zone = body.timezone && !body.timezone->isEmpty()
                             ? *body.timezone
                             : QStringLiteral("Africa/Cairo");
    if (!knownZone(zone))
        request.badRequest(QStringLiteral("Unknown timezone '") + zone + QStringLiteral("'"));
    const QString branchName = body.branch.name.trimmed();
    if (branchName.isEmpty())
        request.badRequest(QStringLiteral("branch.name is required"));
    const QString ownerName = body.owner.name.trimmed();
    // Lower-cased before the comparison and before storing, so "Owner@Shop" and "owner@shop" count
    // as one address.
    const QString email = body.owner.email.trimmed().toLower();
    if (ownerName.isEmpty() || !email.contains(QLatin1Char('@')))
        request.badRequest(QStringLiteral("owner.name and a valid owner.email are required"));
    if (codePoints(body.owner.password) < 8)
        request.badRequest(QStringLiteral("owner.password must be at least 8 characters"));
    // The PIN is optional, but one that is given must fit. It is matched as text, so a leading
    // zero counts: "012345" passes and "12345" doesn't.
    if (body.owner.pin) {
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
        if (!sixDigits.match(*body.owner.pin).hasMatch())
            request.badRequest(QStringLiteral("A new PIN must be 6 digits"));
    }
    if (slugTaken(db, body.slug, QString()))
        request.conflict(QStringLiteral("Slug '") + body.slug
                         + QStringLiteral("' is already taken"));
    const bool emailTaken = static_cast<bool>(
        db.table(QStringLiteral("users")).firstWhere([&](const json::object &row) {
            // Unlike a slug, the email of a deleted user is free again. The stored address is
            // lower-cased too, as a row from elsewhere may hold capitals.
            return !row.contains("deleted_at")
                   && mockTextOf(row.if_contains("email")).toLower() == email;
        }));
    if (emailTaken)
        request.conflict(QStringLiteral("Email already in use"));

    const QString orgId = db.newId(QStringLiteral("orgs"));
    json::object org;
    org["currency_code"] = jsonString(body.currencyCode.value_or(QStringLiteral("EGP")));
    org["custom_branding"] = false;
    org["id"] = jsonString(orgId);
    org["is_active"] = true;
    json::array modules;
    // Only a missing list gives ["pos"]; an empty list that was sent stays empty.
    for (const QString &module : body.modules.value_or(QList<QString>{QStringLiteral("pos")}))
        modules.push_back(jsonString(module));
    org["modules"] = std::move(modules);
    org["name"] = jsonString(name);
    org["require_table_for_orders"] = false;
    org["service_charge_rate"] = 0.0;
    org["service_charge_taxable"] = true;
    org["slug"] = jsonString(body.slug);
    org["social_links"] = json::object();
    org["tax_inclusive"] = false;
    org["tax_rate"] = taxRate;
    org["timezone"] = jsonString(zone);
    // Passed without a move, because the same object goes into the answer below.
    db.table(QStringLiteral("orgs")).insert(org);

    const QString branchId = db.newId(QStringLiteral("branches"));
    const QString now = isoMillis(request.nowMs());
    json::object branch;
    // A blank address leaves the key out rather than storing empty text; the phone below is
    // treated alike.
    if (body.branch.address && !body.branch.address->trimmed().isEmpty())
        branch["address"] = jsonString(body.branch.address->trimmed());
    branch["created_at"] = jsonString(now);
    branch["id"] = jsonString(branchId);
    branch["is_active"] = true;
    branch["kind"] = "branch";
    branch["name"] = jsonString(branchName);
    branch["old_bill_hours"] = 4;
    branch["org_id"] = jsonString(orgId);
    if (body.branch.phone && !body.branch.phone->trimmed().isEmpty())
        branch["phone"] = jsonString(body.branch.phone->trimmed());
    branch["timezone"] = jsonString(zone);
    branch["updated_at"] = jsonString(now);
    db.table(QStringLiteral("branches")).insert(branch, false);

    const QString ownerId = db.newId(QStringLiteral("users"));
    // The password and PIN are checked, never stored.
    db.table(QStringLiteral("users"))
        .insert(json::object{{"email", jsonString(email)},
                             {"id", jsonString(ownerId)},
                             {"is_active", true},
                             {"name", jsonString(ownerName)},
                             {"org_id", jsonString(orgId)},
                             {"role", "org_admin"}});
    return MockResponse::created(json::object{{"branch_id", jsonString(branchId)},
                                              {"org", org},
                                              {"owner_id", jsonString(ownerId)},
                                              {"template", jsonString(body.templateKey)}});
}

// Changes only what the body names. The values are checked against the stored row first, then the
// accepted ones are gathered in a patch that is written by a single update at the end.
MockResponse patchOrg(const MockRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    requireOrgPatch(request, id);
    json::object &row = liveOrg(request, id);
    const json::object body = request.json();
    MockDb &db = request.db();

    const json::value *slug = body.if_contains("slug");
    if (slug && slug->is_string()) {
        const QString wanted = mockTextOf(slug);
        const QString stored = mockTextOf(row.if_contains("slug"));
        // An unchanged slug skips the checks below, so a form that sends the whole organisation
        // back is accepted even under custom branding.
        if (wanted != stored) {
            // Read from the stored row and not from the body: one request that turns branding off
            // and changes the slug is still refused, and it takes two. A shop whose stored slug is
            // blank may get its first one even with branding on.
            const json::value *branding = row.if_contains("custom_branding");
            if (branding && branding->is_bool() && branding->get_bool()
                && !stored.trimmed().isEmpty())
                request.conflict(QStringLiteral(
                    "This shop's short name is part of its web address and the codes it has "
                    "printed, so it "
                    "cannot be changed. Turn custom branding off first if it really has to move."));
            if (const auto problem = slugProblem(wanted))
                request.badRequest(*problem);
            if (slugTaken(db, wanted, id))
                request.conflict(QStringLiteral("Slug '") + wanted
                                 + QStringLiteral("' is already taken"));
        }
    }
    checkFraction(request, body, "tax_rate");
    checkFraction(request, body, "service_charge_rate");
    const json::value *zone = body.if_contains("timezone");
    // An empty zone counts as not given, so the stored one stays. This is also why "timezone" is
    // not in the list of copied keys below.
    const bool zoneGiven = zone && zone->is_string() && !zone->get_string().empty();
    if (zoneGiven && !knownZone(mockTextOf(zone)))
        request.badRequest(QStringLiteral("Unknown timezone '") + mockTextOf(zone)
                           + QStringLiteral("'"));

    // Keeps "not sent" apart from "sent empty". A missing or null social_links leaves this unset
    // and the stored links alone, while {} sets it to an empty object that goes into the patch.
    std::optional<json::object> links;
    const json::value *socialLinks = body.if_contains("social_links");
    if (socialLinks && !socialLinks->is_null()) {
        if (!socialLinks->is_object())
            request.badRequest(QStringLiteral("Social links should be a set of named links"));
        links.emplace();
        for (const auto &entry : socialLinks->get_object()) {
            const QString key
                = QString::fromUtf8(entry.key().data(), static_cast<qsizetype>(entry.key().size()));
            if (!kOrgLinkKinds.contains(key))
                request.badRequest(QStringLiteral("\"") + key
                                   + QStringLiteral("\" is not somewhere we can link to"));
            const QString address
                = entry.value().is_string() ? mockTextOf(&entry.value()).trimmed() : QString();
            // A blank or non-text address drops that link instead of failing the request. Sending
            // instagram as "" beside a valid website leaves only the website in the patch, which
            // is how a single link is removed.
            if (address.isEmpty())
                continue;
            if (!isSafeLink(address))
                request.badRequest(QStringLiteral("The ") + key
                                   + QStringLiteral(" link has to be a full https:// address"));
            (*links)[entry.key()] = jsonString(address);
        }
    }

    // Only the keys named here reach the row; others, such as "id" or "deleted_at", are ignored
    // without an error. Null means "leave as it is" for this first list.
    json::object patch;
    for (const char *key : {"name", "slug", "currency_code", "tax_rate", "receipt_footer",
                            "is_active", "custom_branding", "tax_inclusive", "service_charge_rate",
                            "service_charge_taxable", "require_table_for_orders", "modules"}) {
        const json::value *value = body.if_contains(key);
        if (value && !value->is_null())
            patch[key] = *value;
    }
    if (zoneGiven)
        patch["timezone"] = *zone;
    if (links)
        patch["social_links"] = std::move(*links);
    // For these two a null is passed on, so it can be told from a missing key. A body with "name"
    // and "logo_url" both null puts only logo_url in the patch.
    for (const char *key : {"logo_url", "max_warehouses"}) {
        if (const json::value *value = body.if_contains(key))
            patch[key] = *value;
    }
    return MockResponse::ok(publicOrg(db.table(QStringLiteral("orgs")).update(id, patch)));
}

// The platform may change any logo, others only that of their own organisation. This is tested
// before the row is looked up, so an outsider gets the same 403 whether or not the organisation
// exists.
MockResponse uploadLogo(const MockRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != id)
        request.fail(MockResponse::forbidden(
            QStringLiteral("You can only change your own organisation's logo")));
    (void)liveOrg(request, id);
    const auto file = request.file(QStringLiteral("logo"));
    if (!file)
        request.badRequest(QStringLiteral("No logo file received in field 'logo'"));
    if (!mockIsPicture(file->bytes))
        request.badRequest(mockNotAPictureMessage());
    // The picture is kept inside the row as a data URL, so it needs no file store. Base64 makes it
    // a third larger: 300 KB of picture becomes 400 KB of text, sent with each answer that carries
    // logo_url.
    const QString url = QStringLiteral("data:") + file->contentType + QStringLiteral(";base64,")
                        + QString::fromLatin1(file->bytes.toBase64());
    MockDb &db = request.db();
    json::object answer = publicOrg(
        db.table(QStringLiteral("orgs")).update(id, json::object{{"logo_url", jsonString(url)}}));
    // Added to the answer's own copy after the update, so neither the job id nor the status is
    // stored with the organisation.
    answer["asset_job_id"] = jsonString(db.newId(QStringLiteral("asset_jobs")));
    answer["status"] = "processing";
    return MockResponse::ok(answer);
}

// Marks the row and keeps it. From then on listOrgs, liveOrg and publicBrand treat the
// organisation as gone, so deleting it again gets a 404, but slugTaken still sees its slug.
MockResponse deleteOrg(const MockRequest &request)
{
    request.requirePlatform();
    const QString id = request.param(QStringLiteral("id"));
    (void)liveOrg(request, id);
    request.db()
        .table(QStringLiteral("orgs"))
        .update(id, json::object{{"deleted_at", jsonString(request.db().nowIso())},
                                 {"is_active", false}});
    return MockResponse::empty();
}

// The public brand of an organisation: no sign-in needed, defaults where the organisation has
// chosen no colours.
MockResponse publicBrand(const MockRequest &request)
{
    const std::optional<QString> orgId = request.q(QStringLiteral("org_id"));
    if (!orgId)
        request.badRequest(
            QStringLiteral("Failed to deserialize query string: missing field `org_id`"));
    const MockRow row = request.db().table(QStringLiteral("orgs")).find(*orgId);
    if (!row || row->contains("deleted_at"))
        request.notFound(QStringLiteral("Organization not found"));
    // A value that is missing, null or not text gives the fallback, so the key is in the answer
    // whatever the row holds.
    const auto textOr = [&row](std::string_view key, const char *fallback) -> json::value {
        const json::value *value = row->if_contains(key);
        return value && value->is_string() ? *value : json::value(json::string(fallback));
    };
    // Here such a value leaves the key out altogether; the answer has no card_image_url, logo_url
    // or slug then, not a null.
    const auto optional = [&row](json::object &into, std::string_view to, std::string_view from) {
        const json::value *value = row->if_contains(from);
        if (value && value->is_string())
            into[to] = *value;
    };
    const json::value *mark = row->if_contains("brand_logo_is_mark");
    const json::value *custom = row->if_contains("custom_branding");
    json::object brand;
    brand["accent_color"] = textOr("brand_accent", "#0F766E");
    brand["background_color"] = textOr("brand_background", "#FFFFFF");
    optional(brand, "card_image_url", "brand_card_image");
    // Only a stored boolean true counts; a missing or null flag is answered as false.
    brand["custom_branding"] = custom && custom->is_bool() && custom->get_bool();
    brand["foreground_color"] = textOr("brand_foreground", "#0F172A");
    brand["logo_is_mark"] = mark && mark->is_bool() && mark->get_bool();
    optional(brand, "logo_url", "logo_url");
    brand["name"] = textOr("name", "");
    brand["org_id"] = jsonString(*orgId);
    optional(brand, "slug", "slug");
    return MockResponse::ok(brand);
}

} // namespace

// A deleted organisation gets the same 404 as an unknown one. The result is the stored row itself
// and not a copy, so a change made through it changes the table's data.
json::object &liveOrg(const MockRequest &request, const QString &id)
{
    const MockRow row = request.db().table(QStringLiteral("orgs")).find(id);
    if (!row || row->contains("deleted_at"))
        request.notFound(QStringLiteral("Org not found"));
    return *row;
}

// Works on a copy, so the stored row keeps its "deleted_at" and stays deleted.
json::object publicOrg(const json::object &row)
{
    json::object copy = row;
    copy.erase("deleted_at");
    return copy;
}

// Returns the first problem found, or nothing when the slug will do. Later tests lean on earlier
// ones, so the order matters: "ab" is too short, "-ab" fails on its hyphen, "2024" is only digits,
// and "24h" passes.
std::optional<QString> slugProblem(const QString &slug)
{
    const QString s = slug.trimmed();
    if (s.isEmpty())
        return QStringLiteral("That short name cannot be empty.");
    if (codePoints(s) < 3)
        return QStringLiteral("That short name has to be at least three characters.");
    // Measured in UTF-8 bytes, because a single label of a domain name holds at most 63 of them.
    if (s.toUtf8().size() > 63)
        return QStringLiteral("That short name is too long for a web address.");
    for (const QChar c : s) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                             || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                             || c == QLatin1Char('-');
        if (!allowed)
            return QStringLiteral(
                "That short name may only use lowercase letters, numbers and hyphens.");
    }
    if (s.startsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('-')))
        return QStringLiteral("That short name cannot start or end with a hyphen.");
    // This prefix marks an internationalised name in encoded form in the domain name system, so an
    // ordinary name can't begin with it.
    if (s.startsWith(QLatin1String("xn--")))
        return QStringLiteral("That short name cannot start with \"xn--\".");
    // Starts as true, which an empty slug would leave standing; that case has already returned
    // above.
    bool digitsOnly = true;
    for (const QChar c : s)
        digitsOnly = digitsOnly && c.isDigit();
    if (digitsOnly)
        return QStringLiteral("That short name cannot be only numbers.");
    if (kOrgReservedSlugs.contains(s))
        return QStringLiteral("That short name is reserved.");
    return std::nullopt;
}

// The name must match exactly, capitals included: "Africa/Cairo" is known and "africa/cairo" is
// not.
bool knownZone(const QString &zone)
{
    return kOrgZones.contains(zone);
}

const QStringList &knownZones()
{
    return kOrgZones;
}

void registerOrgsMocks(MockServer &server, MockDb &db)
{
    (void)db;
    // The handlers reach the tables through the request's own db(), so nothing here has to hold on
    // to the database.
    server.onOperation("list_orgs", listOrgs);
    server.onOperation("list_templates", listTemplates);
    // Any signed-in user may read the zone names a branch or an organisation can take.
    server.onOperation("list_timezones", [](const MockRequest &) {
        json::array zones;
        for (const QString &zone : kOrgZones)
            zones.push_back(jsonString(zone));
        return MockResponse::ok(std::move(zones));
    });
    server.onOperation("delete_org", deleteOrg);
    server.onOperation("update_org", patchOrg);
    server.onOperation("upload_org_logo", uploadLogo);
    server.onOperation("provision_org", provisionOrg);
    // The settings area's brand answers replace this one when they are registered.
    server.onOperation("public_org_brand", publicBrand, MockRole::Fallback);
}

} // namespace velto::mock::admin
