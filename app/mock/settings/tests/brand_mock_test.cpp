// The card image upload against the demo service: who may upload for which organisation, a
// request without the image part, and what the row keeps.
#include "mock/settings/register.h"

#include "mock/admin/register.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace {

// Sends card image uploads to an in-process demo server and checks the status, the error text and
// the row left in the orgs table. Each test builds its own service, may switch its persona, and
// passes the field name and bytes to the upload helper, which returns the finished response. The
// services share one seed object, but each has its own context and server. Answers are read as
// JSON, while the stored row is read straight from the table, so the two can be compared.
struct SettingsService
{
    SettingsService()
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt, seed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
    }
    static std::shared_ptr<MockSeed> seed()
    {
        // Built on the first call and reused by every later service in the process, so the loop
        // over refusal rows does not construct a new seed each time.
        static const auto shared = std::make_shared<MockSeed>();
        return shared;
    }
    // A picture of one pixel.
    static QByteArray picture()
    {
        return QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8"
            "DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
    }
    // The field name is a parameter so that a request can carry its file under the wrong part. The
    // file name and the image/png type stay the same whatever bytes are sent.
    [[nodiscard]] MockResponse upload(const QString &orgId, const QString &field,
                                      const QByteArray &bytes = picture()) const
    {
        api::ApiRequest request;
        request.method = QStringLiteral("PUT");
        request.path = QStringLiteral("/orgs/") + orgId + QStringLiteral("/card-image");
        request.files = {{field, QStringLiteral("card.png"), bytes, QStringLiteral("image/png")}};
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    std::shared_ptr<MockServer> server;
};

QString messageOf(const MockResponse &response)
{
    // The size is passed explicitly, so the body needs no terminator. A body that is not valid
    // JSON makes the parse throw, which fails the test.
    const auto body = boost::json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())));
    // An answer without an error member gives an empty string, so a success compares unequal to an
    // expected message instead of throwing.
    const auto *message = body.as_object().if_contains("error");
    return message ? QString::fromStdString(std::string(message->as_string())) : QString();
}

TEST(CardImageMockTest, RefusalsInOrder)
{
    const struct
    {
        Persona persona;
        QString org;
        QString field;
        int status;
        const char *message;
    } rows[] = {
        {Persona::Owner, SeedIds::quarrowOrg(), "image", 403,
         "Forbidden: You can only change your own organisation's card image"},
        {Persona::Owner, SeedIds::oakrunOrg(), "logo", 400,
         "Bad request: No file received in field 'image'"},
        {Persona::Platform, QStringLiteral("o-missing"), "image", 404, "Org not found"},
        {Persona::Owner, SeedIds::oakrunOrg(), "image", 400,
         "Bad request: The file is not a picture that can be read (PNG, JPEG, GIF or WebP)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        // A new service for each row keeps the persona and any stored change from reaching the
        // next row.
        SettingsService service;
        service.server->setPersona(row.persona);
        // Text under a picture's name and type.
        const bool text = row.status == 400 && row.field == QLatin1String("image");
        // Only the last row is both a 400 and sent under "image", so it alone sends text. The
        // "logo" row still sends a real picture, which leaves the field name as its only fault.
        const MockResponse response
            = service.upload(row.org, row.field,
                             text ? QByteArray("Just some notes\n") : SettingsService::picture());
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(messageOf(response), QString::fromUtf8(row.message));
    }
}

TEST(CardImageMockTest, KeepsTheImageAsADataUrlAndAnswersAnAssetJob)
{
    SettingsService service;
    const MockResponse first = service.upload(SeedIds::oakrunOrg(), QStringLiteral("image"));
    ASSERT_EQ(first.status, 200);
    // The same picture again, so the job id is the part expected to differ between the two
    // answers.
    const MockResponse second = service.upload(SeedIds::oakrunOrg(), QStringLiteral("image"));
    const auto a = boost::json::parse(
        std::string_view(first.body.constData(), std::size_t(first.body.size())));
    const auto b = boost::json::parse(
        std::string_view(second.body.constData(), std::size_t(second.body.size())));
    const std::string expected
        = "data:image/png;base64," + SettingsService::picture().toBase64().toStdString();
    EXPECT_EQ(a.at("brand_card_image").as_string(), expected);
    EXPECT_EQ(a.at("status"), "processing");
    EXPECT_NE(a.at("asset_job_id"), b.at("asset_job_id"));
    const MockRow row
        = service.server->context().db().table(QStringLiteral("orgs")).find(SeedIds::oakrunOrg());
    // Stops here when the row is missing, because the next lines dereference it.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("brand_card_image").as_string(), expected);
    // The job id belongs to the answer and must not be kept in the organisation's row.
    EXPECT_FALSE(row->contains("asset_job_id"));
}

} // namespace
} // namespace velto::mock::settings
