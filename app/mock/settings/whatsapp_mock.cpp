/*
 * Answers four gateway operations from a single table row with the id "default". Each handler
 * first requires the platform persona; pair and logout then also require a configured, reachable
 * gateway, while status and pause do without that. Changes go through setGateway, and every
 * handler ends in statusOf, so callers get the same body after a read or a write. The row holds
 * raw flags, and statusOf masks those that mean nothing while the gateway is down.
 */
#include "mock/settings/whatsapp_mock.h"

#include "mock/settings/qr_png.h"

#include "api/client/whatsapp.h"
#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/server.h"

#include <boost/json/object.hpp>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// A multi-device pairing text: a 25-character reference, then keys of 14, 18 and 16 bytes.
const QString kPairingText = QStringLiteral("2@Vt7qLmR3xKp9sWz4bNc8dHf,AAECAwQFBgcICQoLDA0=,"
                                            "EBESExQVFhcYGRobHB0eHyAh,ICEiIyQlJicoKSorLC0uLw==");

// A linked gateway with nothing pending: logged in, so no QR code is on offer until a logout.
json::object initialRow()
{
    return json::object{{"id", "default"},   {"configured", true},   {"reachable", true},
                        {"connected", true}, {"logged_in", true},    {"has_qr", false},
                        {"paused", false},   {"paused_at", nullptr}, {"session", "main"}};
}

// Finds the row or puts in the initial one, so callers can rely on a reference and need no check
// for a missing row.
const json::object &gatewayRow(MockDb &db)
{
    MockTable &table = db.table(QString::fromLatin1(kWhatsappTable));
    if (const MockRow row = table.find(QStringLiteral("default")))
        return *row;
    return table.insert(initialRow(), false);
}

// Makes sure the row exists before updating it by id. The changes name just the fields that
// differ, such as has_qr and connected when pairing.
void setGateway(MockDb &db, const json::object &changes)
{
    (void)gatewayRow(db);
    db.table(QString::fromLatin1(kWhatsappTable)).update(QStringLiteral("default"), changes);
}

// A missing key or a value that is not a boolean counts as false.
bool stored(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// Turns the row into the public answer. With reachable false and connected true in the row, live
// is false and connected is reported as false, while the row keeps its true for when the gateway
// is back. The paused fields are reported as stored, since they do not depend on the gateway.
MockResponse statusOf(MockDb &db)
{
    const json::object &row = gatewayRow(db);
    const bool live = stored(row, "configured") && stored(row, "reachable");
    // The image is drawn just when this holds, so has_qr and qr_image agree in the answer.
    const bool hasQr = live && stored(row, "has_qr");
    return MockResponse::ok(json::object{
        {"configured", stored(row, "configured")},
        {"reachable", live},
        {"session", row.contains("session") ? row.at("session") : json::value("main")},
        {"connected", live && stored(row, "connected")},
        {"logged_in", live && stored(row, "logged_in")},
        {"has_qr", hasQr},
        {"qr_image", hasQr ? json::value(jsonString(qrPngDataUrl(kPairingText))) : nullptr},
        {"paused", stored(row, "paused")},
        {"paused_at", row.contains("paused_at") ? row.at("paused_at") : nullptr}});
}

// Tests configured before reachable, so a gateway that is neither reports the missing
// configuration. Both cases answer 503 and end the request before the handler writes.
void requireGateway(const MockRequest &request)
{
    const json::object &row = gatewayRow(request.db());
    if (!stored(row, "configured"))
        request.fail(MockResponse::error(
            503, QStringLiteral("Service unavailable: WhatsApp gateway is not configured "
                                "(WHATSAPP_SERVICE_URL unset)")));
    if (!stored(row, "reachable"))
        request.fail(MockResponse::error(
            503, QStringLiteral("Service unavailable: WhatsApp gateway is unreachable")));
}

// Skips requireGateway, so a gateway that is down is described in a normal answer instead of
// failing the read.
MockResponse status(const MockRequest &request)
{
    request.requirePlatform();
    return statusOf(request.db());
}

MockResponse pair(const MockRequest &request)
{
    request.requirePlatform();
    requireGateway(request);
    // A linked phone is left alone: the row stays as it is and the answer carries no code. Pairing
    // twice while logged out writes the same flags again.
    if (!stored(gatewayRow(request.db()), "logged_in"))
        setGateway(request.db(), json::object{{"has_qr", true}, {"connected", true}});
    return statusOf(request.db());
}

MockResponse logout(const MockRequest &request)
{
    request.requirePlatform();
    requireGateway(request);
    // The three flags go together; has_qr is cleared as well, so a code from an earlier pairing
    // does not outlive the logout.
    setGateway(request.db(),
               json::object{{"logged_in", false}, {"connected", false}, {"has_qr", false}});
    return statusOf(request.db());
}

// Needs no reachable gateway, so sending can be paused while it is down.
MockResponse pause(const MockRequest &request)
{
    request.requirePlatform();
    // The body is read before anything is written, so one that does not fit leaves the row as it
    // was.
    const api::PauseInput input
        = request.bodyAs([](const json::object &body) { return api::PauseInput::fromJson(body); });
    // The flag and its stamp are written in one update. Pausing again while paused moves the stamp
    // to the current time.
    setGateway(
        request.db(),
        json::object{{"paused", input.paused},
                     {"paused_at", input.paused ? json::value(jsonString(request.db().nowIso()))
                                                : json::value(nullptr)}});
    return statusOf(request.db());
}

} // namespace

// The table is registered with a function that builds its row, and gatewayRow() inserts the same
// row should the table lack it.
void registerWhatsappMocks(MockServer &server, MockDb &db)
{
    // The gateway's one row comes with the table's first use.
    db.lazyTableIfAbsent(QString::fromLatin1(kWhatsappTable),
                         [] { return std::vector<json::object>{initialRow()}; });
    server.onOperation("whatsapp_status", status);
    server.onOperation("whatsapp_pair", pair);
    server.onOperation("whatsapp_logout", logout);
    server.onOperation("whatsapp_pause", pause);
}

} // namespace velto::mock::settings
