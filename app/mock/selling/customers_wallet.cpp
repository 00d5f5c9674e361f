// The wallet pass tools: the state of the pass channels, the stored pass object of a member and
// the pass refresh with the requests the wallet service was sent.
#include "mock/selling/customers_backend.h"

#include "mock/seed.h"
#include "mock/selling/support.h"

#include <boost/json/serialize.hpp>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// The demo wallet issuer: the same in every pass object and class id.
constexpr const char *kWalletIssuer = "3388000000022917043";
// Joined to the issuer with a dot this gives the full class id,
// "3388000000022917043.oakrun-coffee". walletObject and googleRefresh both build it that way, and
// the two must agree or the object would name a class other than the one patched.
constexpr const char *kWalletClass = "oakrun-coffee";

// JSON text indented by two spaces, as the wallet service's request bodies are logged.
void walletWriteIndented(const json::value &value, int depth, QString &out)
{
    // The closing bracket stands at pad and the entries at inner: at depth 1 that is two and four
    // spaces.
    const QString pad(depth * 2, QLatin1Char(' '));
    const QString inner((depth + 1) * 2, QLatin1Char(' '));
    if (value.is_object()) {
        const json::object &object = value.get_object();
        // Without this case an empty object would come out as two brackets with a blank line
        // between them.
        if (object.empty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QStringLiteral("{\n");
        bool first = true;
        for (const auto &entry : object) {
            // The comma goes before each entry except the first, so none trails after the last
            // one.
            if (!first)
                out += QStringLiteral(",\n");
            first = false;
            // The key is serialized as a JSON string, which adds its quotes and escapes.
            out += inner + QString::fromUtf8(json::serialize(json::value(entry.key())));
            out += QStringLiteral(": ");
            // A nested value starts on its key's line, so it gets no indent of its own here; depth
            // + 1 places only the lines that follow.
            walletWriteIndented(entry.value(), depth + 1, out);
        }
        out += QLatin1Char('\n') + pad + QLatin1Char('}');
    } else if (value.is_array()) {
        const json::array &array = value.get_array();
        if (array.empty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QStringLiteral("[\n");
        bool first = true;
        for (const json::value &item : array) {
            if (!first)
                out += QStringLiteral(",\n");
            first = false;
            out += inner;
            walletWriteIndented(item, depth + 1, out);
        }
        out += QLatin1Char('\n') + pad + QLatin1Char(']');
    } else {
        // Scalars take the library's own compact form: strings quoted and escaped, null as the
        // word null.
        out += QString::fromUtf8(json::serialize(value));
    }
}

// Starts at depth 0 and ends without a newline. An object whose key "a" holds the array [1] takes
// five lines, with "a" indented by two spaces and the 1 by four.
QString walletIndented(const json::value &value)
{
    QString out;
    walletWriteIndented(value, 0, out);
    return out;
}

} // namespace

MockResponse CustomersBackend::walletStatus(const MockRequest &request) const
{
    request.requireCap("loyalty.use");
    request.requirePlatform();
    (void)branchQuery(request);
    // Fixed: Apple passes are signed, the push key is still missing, Google answered.
    json::object answer;
    answer["apns"]
        = json::object{{"configured", false},
                       {"missing", json::array{"LOYALTY_APNS_KEY_ID", "LOYALTY_APNS_KEY_FILE"}}};
    answer["apple"] = json::object{{"configured", true}, {"missing", json::array{}}};
    // The detail sentence is built from the same constants as the passes, so the issuer and class
    // it names match the ids in them.
    answer["google"] = json::object{
        {"configured", true},
        {"detail", jsonString(QStringLiteral("Issuer %1 answered; class %2 is UNDER_REVIEW.")
                                  .arg(QString::fromLatin1(kWalletIssuer),
                                       QString::fromLatin1(kWalletClass)))},
        {"missing", json::array{}},
        {"reachable", true}};
    return MockResponse::ok(answer);
}

// Sets the number of locations a pass should have now beside the number the stored pass has; a
// lower stored number marks a pass that needs a refresh.
MockResponse CustomersBackend::googleObject(const MockRequest &request) const
{
    const QString orgId = scopeOrg(request, std::nullopt);
    request.requirePlatform();
    const QString id = request.param(QStringLiteral("id"));
    const json::object &row = memberRow(request, id, QStringLiteral("Member not found"));
    const qint64 expected = expectedLocations(orgId);
    // The demo's one stored pass that was issued before the locations were added.
    const qint64 stored = id == MockSeed::customerId(3) ? 0 : expected;
    json::object answer;
    answer["expected_locations"] = expected;
    // The object is built with the stored count, so its locations array is as long as
    // stored_locations says: empty for customer 3, complete for the others.
    answer["object"] = walletObject(row, orgId, stored);
    answer["stored_locations"] = stored;
    return MockResponse::ok(answer);
}

// Builds the answer of a refresh without writing to a table, so googleObject works out its stored
// count afterwards just as before.
MockResponse CustomersBackend::googleRefresh(const MockRequest &request) const
{
    const QString orgId = scopeOrg(request, std::nullopt);
    request.requirePlatform();
    const json::object &row = memberRow(request, request.param(QStringLiteral("id")),
                                        QStringLiteral("Member not found"));
    const qint64 expected = expectedLocations(orgId);
    const json::object object = walletObject(row, orgId, expected);
    json::object passClass;
    passClass["id"] = jsonString(QString::fromLatin1(kWalletIssuer) + QLatin1Char('.')
                                 + QString::fromLatin1(kWalletClass));
    passClass["programName"] = "Oakrun Stamps";
    passClass["reviewStatus"] = "UNDER_REVIEW";
    // Taken from the finished object, so class and object carry the same list and the three counts
    // below hold for both.
    passClass["locations"] = object.at("locations");
    // The steps are listed in the order of the calls: the class first, because the object refers
    // to it, then a lookup whose 404 is the reason an insert follows.
    json::array steps;
    steps.push_back(json::object{{"step", "loyaltyClass.patch"},
                                 {"status", 200},
                                 {"body", jsonString(walletIndented(passClass))}});
    steps.push_back(json::object{
        {"step", "loyaltyObject.get"},
        {"status", 404},
        {"body", "{\"error\": {\"code\": 404, \"message\": \"Resource not found.\"}}"}});
    steps.push_back(json::object{{"step", "loyaltyObject.insert"},
                                 {"status", 200},
                                 {"body", jsonString(walletIndented(object))}});
    json::object answer;
    // Moved only now, after the patch step has turned the class into text; an earlier move would
    // leave that body without its content.
    answer["class"] = std::move(passClass);
    answer["class_locations"] = expected;
    answer["object"] = object;
    answer["object_locations"] = expected;
    answer["sent_locations"] = expected;
    answer["steps"] = std::move(steps);
    return MockResponse::ok(answer);
}

// Both the location count and the location list start from this set, so a branch switched off
// drops out of both.
MockRows CustomersBackend::activeBranches(const QString &orgId) const
{
    return m_db->table(QStringLiteral("branches")).where([&](const json::object &b) {
        return textAt(b, "org_id") == orgId && boolAt(b, "is_active");
    });
}

qint64 CustomersBackend::expectedLocations(const QString &orgId) const
{
    qint64 count = 0;
    // The conditional applies to the whole && test, so a branch counts only with both coordinates:
    // of three active branches, one lacking a longitude, the result is 2.
    for (const MockRow &b : activeBranches(orgId))
        count += has(*b, "latitude") && has(*b, "longitude") ? 1 : 0;
    return count;
}

// Builds the pass object from the member's row as it is now, with at most n branch locations; n
// may exceed the number of active branches, and the list then just ends earlier.
json::object CustomersBackend::walletObject(const json::object &row, const QString &orgId,
                                            qint64 n) const
{
    const QString issuer = QString::fromLatin1(kWalletIssuer);
    const QString id = textAt(row, "id");
    json::array locations;
    for (const MockRow &b : activeBranches(orgId)) {
        // Tested before adding, so n = 0 gives an empty array, and n = 2 with three branches stops
        // on the third.
        if (static_cast<qint64>(locations.size()) >= n)
            break;
        json::object place;
        place["latitude"] = b->contains("latitude") ? b->at("latitude") : json::value(nullptr);
        place["longitude"] = b->contains("longitude") ? b->at("longitude") : json::value(nullptr);
        locations.push_back(std::move(place));
    }
    json::object object;
    // The object id puts the issuer and ".member-" before the customer id, while accountId below
    // is the bare customer id.
    object["id"] = jsonString(issuer + QStringLiteral(".member-") + id);
    object["classId"] = jsonString(issuer + QLatin1Char('.') + QString::fromLatin1(kWalletClass));
    object["state"] = "ACTIVE";
    object["accountId"] = jsonString(id);
    object["accountName"] = jsonString(textAt(row, "name"));
    object["loyaltyPoints"] = json::object{
        {"label", "Stamps"}, {"balance", json::object{{"int", intAt(row, "visits_balance")}}}};
    object["locations"] = std::move(locations);
    return object;
}

} // namespace velto::mock::selling
