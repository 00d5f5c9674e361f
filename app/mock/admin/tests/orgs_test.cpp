/*
 * Exercises the organisation endpoints of the demo service: listing, deleting, provisioning,
 * patching settings and uploading a logo. Each test picks a persona, because who asks decides the
 * answer as much as what is sent. Typed calls go through the API client, with answerOf taking the
 * result and failureOf the exception. Raw requests go through respond() where a test needs the
 * exact JSON body. Provisioning tests start from one valid request and change a part of it, and
 * some read the database afterwards to see what was stored or left alone.
 */
#include "test_support.h"

#include "api/client/orgs.h"
#include "api/client/uploads.h"
#include "mock/admin/orgs_mock.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// A request that provisions without complaint, so a test that changes one field knows where a
// refusal comes from. The spaces and capitals in the name and e-mail are there for the checks on
// trimming and letter case. Tax rate, timezone, currency and PIN stay unset, to be defaulted or
// overridden.
api::ProvisionOrgRequest provisionRequest()
{
    api::ProvisionOrgRequest request;
    request.name = QStringLiteral("  Sidra Roastery ");
    request.slug = QStringLiteral("sidra-roastery");
    request.templateKey = QStringLiteral("cafe");
    request.branch.name = QStringLiteral("Dokki");
    request.owner.name = QStringLiteral("Sidra Owner");
    request.owner.email = QStringLiteral(" Owner@Sidra.test ");
    request.owner.password = QStringLiteral("long enough");
    return request;
}

TEST(AdminOrgsTest, OnlyThePlatformListsLiveOrganisationsByName)
{
    const AdminService service(Persona::Owner);
    const api::ApiException refused = failureOf(service.api.orgs().listOrgs());
    // The persona is an owner, so holding an organisation does not open the list; the refusal is a
    // 403, not a list cut down to their own.
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.message(), QStringLiteral("Forbidden: Super admin access required"));

    service.actAs(Persona::Platform);
    // Only the platform persona set just above gets this far. The deleted organisation has to
    // vanish from the list that follows.
    answerOf(service.api.orgs().deleteOrg(AdminSeed::ferrantOrg()));
    QStringList names;
    for (const api::Org &org : answerOf(service.api.orgs().listOrgs()))
        names << org.name;
    // The comparison covers order as well as content: three live names, sorted alphabetically.
    EXPECT_EQ(names, (QStringList{"Oakrun Coffee", "Quarrow Bakery", "Teyvo Bistro"}));

    // Deleting twice finds nothing the second time.
    const api::ApiException again
        = failureOf(service.api.orgs().deleteOrg(AdminSeed::ferrantOrg()));
    EXPECT_EQ(again.status(), 404);
    EXPECT_EQ(again.message(), QStringLiteral("Not found: Org not found"));
}

TEST(AdminOrgsTest, ProvisioningFillsTheDefaults)
{
    const AdminService service(Persona::Platform);
    const api::ProvisionedOrg made = answerOf(service.api.orgs().provisionOrg(provisionRequest()));
    EXPECT_EQ(made.org.name, QStringLiteral("Sidra Roastery"));
    EXPECT_EQ(made.org.currencyCode, QStringLiteral("EGP"));
    // The request names no modules, so "pos" is the whole default set and not an addition to
    // something sent.
    EXPECT_EQ(made.org.modules, QList<QString>{QStringLiteral("pos")});
    EXPECT_EQ(made.org.taxRate, 0.0);
    EXPECT_EQ(made.org.timezone, QStringLiteral("Africa/Cairo"));
    EXPECT_EQ(made.templateKey, QStringLiteral("cafe"));

    // The answer carries only the ids of the branch and the owner, so their defaults are checked
    // on the stored rows.
    const MockRow branch = service.db().table(QStringLiteral("branches")).find(made.branchId);
    // The row is dereferenced on the next lines, so a failed lookup has to end the test here.
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->at("old_bill_hours").as_int64(), 4);
    // The key is absent, not null: contains() would be true for a null value.
    EXPECT_FALSE(branch->contains("code"));
    const MockRow owner = service.db().table(QStringLiteral("users")).find(made.ownerId);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->at("role").as_string(), "org_admin");
    EXPECT_EQ(owner->at("email").as_string(), "owner@sidra.test");
    // The password must not be kept in the user row under its own name.
    EXPECT_FALSE(owner->contains("password"));
    // The new organisation is live: the platform lists it.
    EXPECT_EQ(answerOf(service.api.orgs().listOrgs()).size(), 5);
}

TEST(AdminOrgsTest, ProvisioningRefusals)
{
    // Each row edits the valid request through a function, which lets it reach nested fields such
    // as owner.pin. The generic lambdas take the type of the request from the std::function they
    // are stored in.
    struct Row
    {
        const char *name;
        std::function<void(api::ProvisionOrgRequest &)> change;
        int status;
        const char *error;
    };
    const Row rows[] = {
        {"tax rate as a percentage", [](auto &r) { r.taxRate = 14; }, 400,
         "Bad request: tax_rate is a fraction between 0 and 1, not a percentage — 0.14 means 14%"},
        {"unknown template", [](auto &r) { r.templateKey = QStringLiteral("bakery"); }, 400,
         "Bad request: template must be one of: cafe, restaurant"},
        {"unknown zone", [](auto &r) { r.timezone = QStringLiteral("Africa/Lagos"); }, 400,
         "Bad request: Unknown timezone 'Africa/Lagos'"},
        {"a real zone the demo does not take",
         [](auto &r) { r.timezone = QStringLiteral("Asia/Amman"); }, 400,
         "Bad request: Unknown timezone 'Asia/Amman'"},
        {"blank branch", [](auto &r) { r.branch.name = QStringLiteral("  "); }, 400,
         "Bad request: branch.name is required"},
        {"e-mail without @", [](auto &r) { r.owner.email = QStringLiteral("owner"); }, 400,
         "Bad request: owner.name and a valid owner.email are required"},
        {"seven-character password", [](auto &r) { r.owner.password = QStringLiteral("1234567"); },
         400, "Bad request: owner.password must be at least 8 characters"},
        {"PIN with a letter", [](auto &r) { r.owner.pin = QStringLiteral("12a456"); }, 400,
         "Bad request: A new PIN must be 6 digits"},
        {"PIN of five digits", [](auto &r) { r.owner.pin = QStringLiteral("12345"); }, 400,
         "Bad request: A new PIN must be 6 digits"},
        {"slug of an existing organisation",
         [](auto &r) { r.slug = QStringLiteral("teyvo-bistro"); }, 409,
         "Conflict: Slug 'teyvo-bistro' is already taken"},
        // Owner e-mails compare without letter case.
        {"e-mail of a live user",
         [](auto &r) { r.owner.email = QStringLiteral("LAYLA@oakrun.test"); }, 409,
         "Conflict: Email already in use"},
        {"reserved slug", [](auto &r) { r.slug = QStringLiteral("www"); }, 400,
         "Bad request: That short name is reserved."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new service for each row keeps them independent: if one request were wrongly accepted,
        // its slug and e-mail would otherwise be taken for the rows after it.
        const AdminService service(Persona::Platform);
        api::ProvisionOrgRequest body = provisionRequest();
        row.change(body);
        // The baseline for the last check in the loop: a refused request must leave no
        // organisation behind, not even one added before a later check failed.
        const std::size_t orgsBefore = service.db().table(QStringLiteral("orgs")).length();
        const api::ApiException failure = failureOf(service.api.orgs().provisionOrg(body));
        EXPECT_EQ(failure.status(), row.status);
        // The messages are decoded as UTF-8 because the one on the tax rate contains a dash
        // outside ASCII.
        EXPECT_EQ(failure.message(), QString::fromUtf8(row.error));
        EXPECT_EQ(service.db().table(QStringLiteral("orgs")).length(), orgsBefore);
    }
}

TEST(AdminOrgsTest, ProvisioningAcceptsTheEdgesOfTheRules)
{
    const AdminService service(Persona::Platform);
    api::ProvisionOrgRequest body = provisionRequest();
    // Seven letters and an emoji: eight code points, though nine UTF-16 units.
    body.owner.password = QStringLiteral("abcdefg") + QString::fromUtf8("\xF0\x9F\x98\x80");
    // The upper bound belongs to the range: 1 is accepted as a fraction, whereas the 14 in the
    // refusal table is not.
    body.taxRate = 1;
    EXPECT_EQ(answerOf(service.api.orgs().provisionOrg(body)).org.taxRate, 1.0);

    // A deleted organisation's slug stays taken.
    answerOf(service.api.orgs().deleteOrg(AdminSeed::teyvoOrg()));
    body = provisionRequest();
    body.slug = QStringLiteral("teyvo-bistro");
    body.owner.email = QStringLiteral("other@sidra.test");
    EXPECT_EQ(failureOf(service.api.orgs().provisionOrg(body)).status(), 409);
}

TEST(AdminOrgsTest, ShortNameRules)
{
    // An empty problem means the name is accepted. The rows mark the edges: two characters are too
    // few, 63 pass and 64 do not, which is also the DNS limit for one label. Surrounding spaces
    // are not counted, so three spaces read as empty and " cafe-2 " passes.
    const struct
    {
        QString slug;
        std::optional<QString> problem;
    } rows[] = {
        {QStringLiteral("   "), QStringLiteral("That short name cannot be empty.")},
        {QStringLiteral("ab"),
         QStringLiteral("That short name has to be at least three characters.")},
        {QString(64, QLatin1Char('a')),
         QStringLiteral("That short name is too long for a web address.")},
        {QString(63, QLatin1Char('a')), std::nullopt},
        {QStringLiteral("Cafe"),
         QStringLiteral("That short name may only use lowercase letters, numbers and hyphens.")},
        {QStringLiteral("-cafe"),
         QStringLiteral("That short name cannot start or end with a hyphen.")},
        {QStringLiteral("cafe-"),
         QStringLiteral("That short name cannot start or end with a hyphen.")},
        {QStringLiteral("xn--cafe"), QStringLiteral("That short name cannot start with \"xn--\".")},
        {QStringLiteral("2026"), QStringLiteral("That short name cannot be only numbers.")},
        {QStringLiteral("mail"), QStringLiteral("That short name is reserved.")},
        {QStringLiteral(" cafe-2 "), std::nullopt},
    };
    // The slug is printed on failure, since these rows have no name and there is no trace.
    for (const auto &row : rows)
        EXPECT_EQ(slugProblem(row.slug), row.problem) << row.slug.toStdString();
}

TEST(AdminOrgsTest, SettingsPatchChecks)
{
    // The platform persona may change settings, so each refusal below comes from the value sent
    // and not from the caller's rights.
    const AdminService service(Persona::Platform);
    const QString oakrun = QStringLiteral("/orgs/") + SeedIds::oakrunOrg();
    // The body is raw JSON and not a typed request, which allows shapes such as an array in place
    // of the link set.
    struct Row
    {
        const char *name;
        json::object body;
        int status;
        const char *error;
    };
    const Row rows[] = {
        // Oakrun has custom branding on: its printed codes carry the slug.
        {"slug under custom branding",
         {{"slug", "oakrun-two"}},
         409,
         "Conflict: This shop's short name is part of its web address and the codes it has "
         "printed, so it cannot be "
         "changed. Turn custom branding off first if it really has to move."},
        {"link kind outside the list",
         {{"social_links", json::object{{"linkedin", "https://linkedin.com/x"}}}},
         400,
         "Bad request: \"linkedin\" is not somewhere we can link to"},
        {"plain http link",
         {{"social_links", json::object{{"instagram", "http://instagram.com/x"}}}},
         400,
         "Bad request: The instagram link has to be a full https:// address"},
        {"links not an object",
         {{"social_links", json::array{}}},
         400,
         "Bad request: Social links should be a set of named links"},
        {"service charge as a percentage",
         {{"service_charge_rate", 12}},
         400,
         "Bad request: service_charge_rate is a fraction between 0 and 1, not a percentage — 0.14 "
         "means 14%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row should be refused, so one service can serve the whole table without one row
        // changing what the next one finds.
        const MockResponse response = service.respond(request("PATCH", oakrun, row.body));
        EXPECT_EQ(response.status, row.status);
        // Compares the whole body: an extra member beside "error" fails the row as well.
        EXPECT_EQ(bodyOf(response), (json::object{{"error", row.error}}));
    }

    // Blank links are dropped; the set replaces the stored one as a whole.
    const MockResponse cleared = service.respond(
        request("PATCH", QStringLiteral("/orgs/") + AdminSeed::teyvoOrg(),
                {{"social_links", json::object{{"instagram", "   "}}}, {"slug", "teyvo-cairo"}}));
    // A refused patch has a body without these fields, and at() would throw on it, so the status
    // is settled first.
    ASSERT_EQ(cleared.status, 200);
    // The only link sent was blank, so the set ends up as an empty object, neither null nor a link
    // with empty text.
    EXPECT_EQ(bodyOf(cleared).at("social_links"), json::object());
    // The slug may move here, while Oakrun's was refused with a 409 because of its custom
    // branding.
    EXPECT_EQ(bodyOf(cleared).at("slug"), "teyvo-cairo");
}

TEST(AdminOrgsTest, OwnersPatchTheirAppearanceButNotTheirSettings)
{
    const AdminService service(Persona::Owner);
    const QString oakrun = QStringLiteral("/orgs/") + SeedIds::oakrunOrg();
    // Only logo_url is sent, a field that belongs to the appearance and that an owner may patch.
    const MockResponse logo
        = service.respond(request("PATCH", oakrun, {{"logo_url", "https://cdn.test/logo.png"}}));
    ASSERT_EQ(logo.status, 200);
    EXPECT_EQ(bodyOf(logo).at("logo_url"), "https://cdn.test/logo.png");

    const MockResponse name = service.respond(request("PATCH", oakrun, {{"name", "Oakrun"}}));
    // Same owner and same organisation as the logo patch, so the field alone brings the refusal.
    EXPECT_EQ(name.status, 403);
    const MockResponse other = service.respond(request(
        "PATCH", QStringLiteral("/orgs/") + SeedIds::quarrowOrg(), {{"logo_url", nullptr}}));
    // The field sent is one that owners may patch, which leaves the foreign organisation as the
    // only cause. The text is compared because the status alone would look the same as in the
    // refusal above.
    EXPECT_EQ(bodyOf(other),
              (json::object{{"error", "Forbidden: Access to this org is not allowed"}}));

    // A manager lacks the settings capability altogether.
    service.actAs(Persona::Manager);
    // Owners may send this field for this organisation, so the 403 depends on the persona alone.
    EXPECT_EQ(service.respond(request("PATCH", oakrun, {{"logo_url", nullptr}})).status, 403);
}

TEST(AdminOrgsTest, LogoUpload)
{
    const AdminService service(Persona::Owner);
    // The upload is built once and reused: copied with other bytes for the refusals, and sent
    // unchanged to a foreign organisation.
    api::UploadLogoMultipart upload;
    upload.file.filename = QStringLiteral("logo.png");
    upload.file.contentType = QStringLiteral("image/png");
    // A picture of one pixel.
    upload.file.bytes = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5Er"
        "kJggg==");
    const api::Org org = answerOf(service.api.orgs().uploadOrgLogo(SeedIds::oakrunOrg(), upload));
    // The logo is kept inline: the answer's URL is a data URL with the content type and the same
    // bytes in base64, so it can be worked out from the upload.
    EXPECT_EQ(org.logoUrl, QStringLiteral("data:image/png;base64,")
                               + QString::fromLatin1(upload.file.bytes.toBase64()));

    // Bytes that are no picture are refused whatever the name and type say, and the stored logo
    // stays.
    for (const QByteArray &bytes : {QByteArray("Just some notes, not a picture.\n"),
                                    QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray()}) {
        SCOPED_TRACE(bytes.toStdString());
        // The copy keeps the file name and the image/png type, so only the bytes differ from the
        // accepted upload. The samples are plain text, the eight-byte PNG signature with nothing
        // after it, and no bytes at all; a check of the opening bytes alone would let the second
        // one through.
        api::UploadLogoMultipart text = upload;
        text.file.bytes = bytes;
        const api::ApiException notPicture
            = failureOf(service.api.orgs().uploadOrgLogo(SeedIds::oakrunOrg(), text));
        EXPECT_EQ(notPicture.status(), 400);
        // Only a fragment of the message is compared, so its other wording may change without
        // failing the test.
        EXPECT_TRUE(notPicture.message().contains(QStringLiteral("not a picture")))
            << notPicture.message().toStdString();
    }
    // Reads the organisation back, because a refused upload could still have overwritten or
    // emptied the stored logo.
    EXPECT_EQ(answerOf(service.api.orgs().getOrg(SeedIds::oakrunOrg())).logoUrl, org.logoUrl);

    // Another tenant's logo is refused before the organisation is looked up.
    const api::ApiException refused
        = failureOf(service.api.orgs().uploadOrgLogo(QStringLiteral("nobody"), upload));
    // No organisation has the id "nobody". A lookup made first would answer 404, so the 403 proves
    // the order of the checks.
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.message(),
              QStringLiteral("Forbidden: You can only change your own organisation's logo"));

    const MockResponse missing = service.respond(
        request("PUT", QStringLiteral("/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/logo")));
    // The request is for the owner's own organisation but carries no form data, so it passes the
    // tenant check and stops at the absent "logo" field.
    EXPECT_EQ(bodyOf(missing),
              (json::object{{"error", "Bad request: No logo file received in field 'logo'"}}));
}

} // namespace
} // namespace velto::mock::admin
