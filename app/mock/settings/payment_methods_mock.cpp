/*
 * Answers the payment method requests from two tables: the methods themselves, and allow rows that
 * each tie one owner (a branch, a user or a device) to one method. An owner without allow rows is
 * unrestricted, so lifting a restriction means deleting rows, and no flag is stored. Handlers
 * check the capability first, then take the organisation from the request and match rows against
 * it. Registration fills the tables where needed and binds the operations to one shared object.
 */
#include "mock/settings/payment_methods_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/payment_method_seed.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include "api/client/payment_methods.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QSet>

#include <algorithm>

namespace velto::mock::settings {

namespace {

namespace json = boost::json;

// A deleted_at that is absent or null both mean live. ownerExists applies this to branch, user and
// device rows.
bool isLiveMethod(const json::object &row)
{
    const json::value *deleted = row.if_contains("deleted_at");
    return !deleted || deleted->is_null();
}

// Builds a seed row whose id comes from its name, so allowRow can point at the method without
// looking it up. The labels are read as UTF-8 because of the Arabic text, and visibility in
// integrations simply follows `active`.
json::object extraMethod(const char *name, const char *en, const char *ar, const char *colour,
                         const char *icon, bool active, const char *created, const char *updated)
{
    const QString key = QString::fromLatin1(name);
    return {{"id", jsonString(paymentMethodSeedId(key))},
            {"org_id", jsonString(SeedIds::oakrunOrg())},
            {"name", jsonString(key)},
            {"label_translations", json::object{{"en", jsonString(QString::fromUtf8(en))},
                                                {"ar", jsonString(QString::fromUtf8(ar))}}},
            {"color", colour},
            {"icon", icon},
            {"is_active", active},
            {"is_cash", false},
            {"visible_in_integrations", active},
            {"created_at", created},
            {"updated_at", updated}};
}

// The core seed's methods, then the two of these settings whose names it does not hold.
std::vector<json::object> paymentMethodRows()
{
    std::vector<json::object> rows = seedPaymentMethodRows();
    const json::object extras[] = {
        extraMethod("instapay", "InstaPay", "إنستاباي", "#7C3AED", "smartphone", true,
                    "2026-06-14T09:00:00.000Z", "2026-06-14T09:00:00.000Z"),
        extraMethod("gift_card", "Gift card", "بطاقة هدايا", "#DB2777", "gift_card", false,
                    "2026-06-20T09:00:00.000Z", "2026-08-02T09:00:00.000Z"),
    };
    // Names decide, not ids: an extra is skipped when the core seed already has a method of that
    // name, which keeps names unique from the start, as create and update require.
    for (const json::object &extra : extras) {
        const QString name = mockField(extra, "name");
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const json::object &row) { return mockField(row, "name") == name; }))
            rows.push_back(extra);
    }
    return rows;
}

// The id is made from kind, owner and method together, as in "pm-allow:branch:<owner id>:cash", so
// one method allowed to two owners gives two different rows.
json::object allowRow(const char *owner, const QString &ownerId, const char *method)
{
    const QString kind = QString::fromLatin1(owner);
    const QString name = QString::fromLatin1(method);
    return {{"id", jsonString(mockUuid(QStringLiteral("pm-allow:") + kind + QLatin1Char(':')
                                       + ownerId + QLatin1Char(':') + name))},
            {"owner", owner},
            {"owner_id", jsonString(ownerId)},
            {"payment_method_id", jsonString(paymentMethodSeedId(name))},
            {"org_id", jsonString(SeedIds::oakrunOrg())}};
}

// Seeds one restricted owner of each kind: a branch with four methods, a user held to cash and a
// device without cash. Other owners get no rows here and so start out unrestricted.
std::vector<json::object> availabilityRows()
{
    std::vector<json::object> rows;
    for (const char *method : {"cash", "card", "digital_wallet", "instapay"})
        rows.push_back(allowRow("branch", SeedIds::zamalek(), method));
    // The owner ids are taken from the other seeds' own helpers; they have to match the ids in the
    // users, branches and devices tables, or ownerExists would not find the owner.
    rows.push_back(allowRow("user", personaUserId(Persona::Voider), "cash"));
    for (const char *method : {"card", "digital_wallet", "instapay"})
        rows.push_back(allowRow("device", AdminSeed::deviceId(u"zamalek", u"T2"), method));
    return rows;
}

class PaymentMethodsMock
{
public:
    explicit PaymentMethodsMock(MockDb &db)
        : m_db(db)
    {}

    // Inactive methods are listed as well, since only the organisation is filtered on.
    MockResponse list(const MockRequest &request)
    {
        request.requireCap("payment_methods.read");
        json::array out;
        for (const MockRow &row : orgMethods(orgOf(request)))
            out.push_back(*row);
        return MockResponse::ok(out);
    }

    MockResponse create(const MockRequest &request)
    {
        request.requireCap("payment_methods.create");
        const QString org = orgOf(request);
        const auto body = request.bodyAs([](const json::object &object) {
            return api::CreatePaymentMethodRequest::fromJson(object);
        });
        // The new row has no id yet, so no existing row is exempt from the name check.
        if (nameTaken(org, body.name, {}))
            request.conflict(QStringLiteral(
                "A payment method with this name already exists for the organization"));
        json::object row = body.toJson();
        // Set after the body's members are copied, so the organisation is the caller's whatever
        // the body holds.
        row["org_id"] = jsonString(org);
        // An explicit false is kept; only a flag that was left out becomes true.
        row["is_active"] = body.isActive.value_or(true);
        row["visible_in_integrations"] = body.visibleInIntegrations.value_or(true);
        return MockResponse::created(methods().insert(std::move(row)));
    }

    MockResponse update(const MockRequest &request)
    {
        request.requireCap("payment_methods.edit");
        const QString org = orgOf(request);
        // The method is looked up before the body is read, so an unknown id is answered with not
        // found even when the body is faulty too.
        const MockRow row = methodIn(request, org);
        const auto body = request.bodyAs([](const json::object &object) {
            return api::UpdatePaymentMethodRequest::fromJson(object);
        });
        const QString id = mockField(*row, "id");
        // The method's own id is exempt, so sending its present name again is no conflict.
        if (body.name && nameTaken(org, *body.name, id))
            request.conflict(QStringLiteral("A payment method with this name already exists"));
        // Members that come out as null are left out of the patch, so a field the request does not
        // set is not overwritten with null.
        json::object patch;
        for (const auto &member : body.toJson())
            if (!member.value().is_null())
                patch[member.key()] = member.value();
        return MockResponse::ok(methods().update(id, patch));
    }

    // Serves both activate and deactivate. Asking for the state a method already has is no error
    // and is answered with the row like any other change.
    MockResponse setActive(const MockRequest &request, bool active)
    {
        request.requireCap("payment_methods.edit");
        const MockRow row = methodIn(request, orgOf(request));
        return MockResponse::ok(
            methods().update(mockField(*row, "id"), json::object{{"is_active", active}}));
    }

    // Gives the allow lists that matter at one branch: its own, those of its devices and those of
    // the organisation's users. Users are not narrowed to the branch. An owner without allow rows
    // is missing from the lists, which means unrestricted.
    MockResponse availability(const MockRequest &request)
    {
        request.requireCap("payment_methods.read");
        const QString org = orgOf(request);
        const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
        if (!branch)
            request.badRequest(
                QStringLiteral("Query deserialize error: missing field `branch_id`"));
        // A branch of another organisation gets the same answer as one that does not exist.
        if (!ownerExists(QStringLiteral("branch"), *branch, org))
            request.notFound(QStringLiteral("Branch not found"));
        // Allow rows name a device but not its branch, so the branch's device ids are collected
        // first and used as a filter below.
        QSet<QString> branchDevices;
        for (const MockRow &device : deviceRows())
            if (mockField(*device, "branch_id") == *branch)
                branchDevices.insert(mockField(*device, "id"));
        json::array users;
        for (const QString &id : owners(QStringLiteral("user"), org))
            users.push_back(
                json::object{{"user_id", jsonString(id)},
                             {"payment_method_ids", idsJson(QStringLiteral("user"), id)}});
        json::array devices;
        for (const QString &id : owners(QStringLiteral("device"), org))
            if (branchDevices.contains(id))
                devices.push_back(
                    json::object{{"device_id", jsonString(id)},
                                 {"payment_method_ids", idsJson(QStringLiteral("device"), id)}});
        return MockResponse::ok(
            json::object{{"branch", allowJson(QStringLiteral("branch"), *branch)},
                         {"branch_id", jsonString(*branch)},
                         {"devices", std::move(devices)},
                         {"users", std::move(users)}});
    }

    // Replaces an owner's whole list. `kind` does three jobs: it names the route parameter
    // ("device" reads "device_id"), picks the table to look the owner up in, and is the value
    // stored in the rows' owner column.
    MockResponse putAllowList(const MockRequest &request, const QString &kind)
    {
        request.requireCap("payment_methods.edit");
        const QString org = orgOf(request);
        const auto body = request.bodyAs(
            [](const json::object &object) { return api::AllowList::fromJson(object); });
        // An empty restricted list could not be stored: with no rows left, the owner would read
        // back as unrestricted, the opposite of what was asked.
        if (body.restricted && body.paymentMethodIds.isEmpty())
            request.badRequest(QStringLiteral("EMPTY_ALLOW_LIST: a restricted list needs at least "
                                              "one payment method"),
                               QStringLiteral("EMPTY_ALLOW_LIST"));
        const QString owner = request.param(kind + QStringLiteral("_id"));
        if (!ownerExists(kind, owner, org))
            request.notFound(QStringLiteral("Not found"));
        // Drops repeats and keeps the first place of each: [a, b, a] becomes [a, b], so one method
        // gets one row.
        QList<QString> ids;
        for (const QString &id : body.paymentMethodIds)
            if (!ids.contains(id))
                ids.append(id);
        // The ids of an unrestricted list are neither checked nor stored. Another organisation's
        // method counts as unknown.
        if (body.restricted) {
            for (const QString &id : ids) {
                const MockRow method = methods().find(id);
                if (!method || mockField(*method, "org_id") != org)
                    request.badRequest(QStringLiteral("Unknown payment method id"));
            }
        }
        MockTable &allow = m_db.table(QString::fromLatin1(kPaymentAvailabilityTable));
        // The old rows go only after all the checks, so a refused request leaves the previous list
        // in place. For an unrestricted list this removal is the whole change.
        allow.removeWhere([&](const json::object &row) {
            return mockField(row, "owner") == kind && mockField(row, "owner_id") == owner;
        });
        if (body.restricted)
            for (const QString &id : ids)
                allow.insert({{"owner", jsonString(kind)},
                              {"owner_id", jsonString(owner)},
                              {"payment_method_id", jsonString(id)},
                              {"org_id", jsonString(org)}},
                             false);
        // Read back from the table, so the ids come in the methods' order and not in the order
        // sent.
        return MockResponse::ok(allowJson(kind, owner));
    }

private:
    MockTable &methods() { return m_db.table(QString::fromLatin1(kPaymentMethodsTable)); }

    // The devices are the administration's, seeded with the same devices and ids; it answers
    // GET /users and GET /devices in every assembly, so no copy of its own and no fallback lists.
    MockRows deviceRows()
    {
        // Without the table the list is empty: availability then shows no devices, and a device's
        // allow list is answered with not found.
        return m_db.hasTable(QStringLiteral("devices"))
                   ? m_db.table(QStringLiteral("devices")).rows()
                   : MockRows();
    }

    // Handlers rely on fail not returning here: an empty organisation would otherwise go on to be
    // matched against rows.
    static QString orgOf(const MockRequest &request)
    {
        const QString org = request.orgId();
        if (org.isEmpty())
            request.fail(MockResponse::forbidden(QStringLiteral("No org id")));
        return org;
    }

    MockRows orgMethods(const QString &org)
    {
        MockRows rows = methods().where(
            [&](const json::object &row) { return mockField(row, "org_id") == org; });
        // The times are compared as text, which matches time order as long as they share one
        // layout, such as 2026-06-14T09:00:00.000Z. Being stable, the sort keeps table order for
        // equal times.
        std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
            return mockField(*a, "created_at") < mockField(*b, "created_at");
        });
        return rows;
    }

    // Finds the route's method within the organisation; one that belongs to another shop is
    // reported just like a missing one.
    MockRow methodIn(const MockRequest &request, const QString &org)
    {
        const MockRow row = methods().find(request.param(QStringLiteral("id")));
        if (!row || mockField(*row, "org_id") != org)
            request.notFound(QStringLiteral("Payment method not found"));
        return row;
    }

    // Names are compared exactly, so "Cash" and "cash" can both exist. `except` is the id of the
    // row being edited.
    bool nameTaken(const QString &org, const QString &name, const QString &except)
    {
        return bool(methods().firstWhere([&](const json::object &row) {
            return mockField(row, "org_id") == org && mockField(row, "name") == name
                   && mockField(row, "id") != except;
        }));
    }

    // The owner's allowed ids in the methods' row order; ids of no method are left out.
    QList<QString> idsFor(const QString &kind, const QString &owner)
    {
        // The first pass collects the owner's ids, the second walks the methods and picks from
        // them. With allow rows card, cash and methods stored as cash, card, the result is cash,
        // card.
        QSet<QString> allowed;
        m_db.table(QString::fromLatin1(kPaymentAvailabilityTable))
            .each([&](const json::object &row) {
                if (mockField(row, "owner") == kind && mockField(row, "owner_id") == owner)
                    allowed.insert(mockField(row, "payment_method_id"));
            });
        QList<QString> ids;
        methods().each([&](const json::object &row) {
            const QString id = mockField(row, "id");
            if (allowed.contains(id))
                ids.append(id);
        });
        return ids;
    }

    json::array idsJson(const QString &kind, const QString &owner)
    {
        json::array out;
        for (const QString &id : idsFor(kind, owner))
            out.push_back(jsonString(id));
        return out;
    }

    json::object allowJson(const QString &kind, const QString &owner)
    {
        json::array ids = idsJson(kind, owner);
        // Read before the array is moved into the answer, as it would be empty afterwards. Whether
        // an owner is restricted follows from the ids alone: one id gives true, none gives false.
        const bool restricted = !ids.empty();
        return {{"payment_method_ids", std::move(ids)}, {"restricted", restricted}};
    }

    // Any kind other than branch or user is looked up among the devices, so a new kind of owner
    // needs its own case here. The owner must also belong to the organisation and be live.
    bool ownerExists(const QString &kind, const QString &id, const QString &org)
    {
        MockRow row;
        if (kind == QLatin1String("branch"))
            row = m_db.table(QStringLiteral("branches")).find(id);
        else if (kind == QLatin1String("user"))
            row = m_db.table(QStringLiteral("users")).find(id);
        else
            for (const MockRow &device : deviceRows())
                if (mockField(*device, "id") == id) {
                    // Copied out because `device` refers into a list that lasts only as long as
                    // the loop.
                    row = device;
                    break;
                }
        return row && mockField(*row, "org_id") == org && isLiveMethod(*row);
    }

    // One owner can have several allow rows (the seeded branch has four), and the set reduces them
    // to one id. Sorting then gives a steady order, which QSet's iteration does not promise.
    QList<QString> owners(const QString &kind, const QString &org)
    {
        QSet<QString> ids;
        m_db.table(QString::fromLatin1(kPaymentAvailabilityTable))
            .each([&](const json::object &row) {
                if (mockField(row, "owner") == kind && mockField(row, "org_id") == org)
                    ids.insert(mockField(row, "owner_id"));
            });
        QList<QString> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    // Not owned: the database has to outlive the handlers, which keep this object alive.
    MockDb &m_db;
};

} // namespace

// The one place that turns a method's name into its seeded id. Both the extra methods and the
// allow rows go through it, so a changed prefix changes both sides together.
QString paymentMethodSeedId(const QString &name)
{
    return mockUuid(QStringLiteral("payment-method:") + name);
}

void registerPaymentMethodsMocks(const MockRoutes &server, MockDb &db)
{
    // Only the seeding depends on own(). The handlers below are registered either way and look the
    // two tables up by the same names.
    if (server.own()) {
        db.lazyTable(QString::fromLatin1(kPaymentMethodsTable), [] { return paymentMethodRows(); });
        db.lazyTable(QString::fromLatin1(kPaymentAvailabilityTable),
                     [] { return availabilityRows(); });
    }
    // Each handler captures a copy of this pointer, so the object lives on after this function
    // returns, until the last handler is gone.
    auto mock = std::make_shared<PaymentMethodsMock>(db);
    server.onOperation("list_payment_methods",
                       [mock](const MockRequest &request) { return mock->list(request); });
    server.onOperation("create_payment_method",
                       [mock](const MockRequest &request) { return mock->create(request); });
    server.onOperation("update_payment_method",
                       [mock](const MockRequest &request) { return mock->update(request); });
    server.onOperation("activate_payment_method", [mock](const MockRequest &request) {
        return mock->setActive(request, true);
    });
    server.onOperation("deactivate_payment_method", [mock](const MockRequest &request) {
        return mock->setActive(request, false);
    });
    server.onOperation("get_availability",
                       [mock](const MockRequest &request) { return mock->availability(request); });
    // The three operations differ only in the kind of owner. Each word must be one that
    // ownerExists can tell apart and must match the owner values of the seeded rows, or an
    // existing list would not be found and replaced.
    const std::pair<const char *, const char *> owners[] = {{"put_branch_availability", "branch"},
                                                            {"put_user_availability", "user"},
                                                            {"put_device_availability", "device"}};
    for (const auto &[operation, kind] : owners)
        server.onOperation(operation,
                           [mock, kind = QString::fromLatin1(kind)](const MockRequest &request) {
                               return mock->putAllowList(request, kind);
                           });
}

} // namespace velto::mock::settings
