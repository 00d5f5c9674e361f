/*
 * Assembles the settings area's demo: one registrar that names its tables and, when its answers
 * are run, binds the operations of each settings topic. The card image upload is answered here
 * because it writes to the organisation's row rather than to a table of this area. It checks the
 * right, the organisation and the file in that order, and changes the row only after all three
 * pass.
 */
#include "mock/settings/register.h"

#include "mock/settings/delivery_mock.h"
#include "mock/settings/integrations_mock.h"
#include "mock/settings/links_mock.h"
#include "mock/settings/payment_methods_mock.h"
#include "mock/settings/qr_mock.h"
#include "mock/settings/staff_pool_mock.h"
#include "mock/settings/whatsapp_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/picture.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/server.h"

#include <boost/json/object.hpp>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// Keeps the uploaded card image in the organisation's row as a data URL; the answer reads as if
// an asset job had started.
MockResponse uploadCardImage(const MockRequest &request)
{
    request.requireCap("org.settings.edit");
    const QString id = request.param(QStringLiteral("id"));
    // The platform persona may change any organisation. For the others this comes before the
    // lookup, so a foreign id gets the same refusal whether or not it exists.
    if (request.persona() != Persona::Platform && personaOrgId(request.persona()) != id)
        request.fail(MockResponse::forbidden(
            QStringLiteral("You can only change your own organisation's card image")));
    MockTable &orgs = request.db().table(QStringLiteral("orgs"));
    const MockRow row = orgs.find(id);
    if (!row || row->contains("deleted_at"))
        request.fail(MockResponse::error(404, QStringLiteral("Org not found")));
    const auto file = request.file(QStringLiteral("image"));
    if (!file)
        request.badRequest(QStringLiteral("No file received in field 'image'"));
    // The bytes themselves are tested, not the content type sent with them, which is only copied
    // into the data URL.
    if (!mockIsPicture(file->bytes))
        request.badRequest(mockNotAPictureMessage());
    const QString url = QStringLiteral("data:") + file->contentType + QStringLiteral(";base64,")
                        + QString::fromLatin1(file->bytes.toBase64());
    // The answer is a separate object, so the job id and the status added below reach the caller
    // without being stored in the row.
    json::object answer = orgs.update(id, json::object{{"brand_card_image", jsonString(url)}});
    answer["asset_job_id"] = jsonString(request.db().newId(QStringLiteral("asset_jobs")));
    answer["status"] = "processing";
    return MockResponse::ok(answer);
}

} // namespace

MockRegistrar settingsDemo()
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("settings");
    registrar.tables = {QString::fromLatin1(kCredentialsTable),
                        QString::fromLatin1(kLinksPagesTable),
                        QString::fromLatin1(kWhatsappTable),
                        QString::fromLatin1(kPaymentMethodsTable),
                        QString::fromLatin1(kPaymentAvailabilityTable),
                        QString::fromLatin1(kDeliverySettingsTable),
                        QString::fromLatin1(kDeliveryZonesTable)};
    // Nothing is registered while the registrar is built. This captures nothing, so it can run
    // after settingsDemo has returned, with the server and database it is given.
    registrar.answers = [](MockServer &server, MockDb &db) {
        // Of the brand's routes only the card image is here: the logo upload and the
        // organisation's patch are the organisations mock's, which answers them in every assembly.
        server.onOperation("upload_org_card_image", uploadCardImage);
        registerDeliveryMocks(server, db);
        registerLinksMocks(server, db);
        registerQrMocks(server, db);
        registerIntegrationsMocks(server, db);
        registerWhatsappMocks(server, db);
        registerPaymentMethodsMocks(server, db);
        registerStaffPoolMocks(server, db);
    };
    return registrar;
}

} // namespace velto::mock::settings
