#include "mock/selling/customers_mock.h"

#include "api/client/customers.h"
#include "api/client/loyalty.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/customers_seed.h"
#include "mock/selling/rules.h"
#include "mock/selling/support.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <memory>
#include <set>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// The demo wallet issuer: the same in every pass object and class id.
constexpr const char *kWalletIssuer = "3388000000022917043";

json::value customerTextOrNull(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

// JSON text indented by two spaces, as the wallet service's request bodies are logged.
void walletWriteIndented(const json::value &value, int depth, QString &out)
{
    const QString pad(depth * 2, QLatin1Char(' '));
    const QString inner((depth + 1) * 2, QLatin1Char(' '));
    if (value.is_object()) {
        const json::object &object = value.get_object();
        if (object.empty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QStringLiteral("{\n");
        bool first = true;
        for (const auto &entry : object) {
            if (!first)
                out += QStringLiteral(",\n");
            first = false;
            out += inner + QString::fromUtf8(json::serialize(json::value(entry.key())));
            out += QStringLiteral(": ");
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
        out += QString::fromUtf8(json::serialize(value));
    }
}

QString walletIndented(const json::value &value)
{
    QString out;
    walletWriteIndented(value, 0, out);
    return out;
}

class CustomerHandlers
{
public:
    CustomerHandlers(MockDb &db, SellingRules rules)
        : m_db(&db)
        , m_rules(std::move(rules))
    {}

    // ---- customers ----

    MockResponse list(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.view");
        throttleExport(request);
        const QString q = request.q(QStringLiteral("q")).value_or(QString()).trimmed();
        const std::optional<QString> digits = q.isEmpty() ? std::nullopt : customerSearchDigits(q);
        const QString source = request.q(QStringLiteral("source")).value_or(QString()).trimmed();
        static const QStringList kSources{QStringLiteral("pos"),      QStringLiteral("online"),
                                          QStringLiteral("loyalty"),  QStringLiteral("booking"),
                                          QStringLiteral("table_qr"), QStringLiteral("aggregator"),
                                          QStringLiteral("dashboard")};
        if (!source.isEmpty() && !kSources.contains(source))
            request.badRequest(QStringLiteral("Unknown customer source `") + source
                               + QLatin1Char('`'));
        const std::optional<bool> member = request.qBool(QStringLiteral("member"));
        const qint64 limit
            = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(100), 1, 500);
        const qint64 offset
            = std::max<qint64>(request.qInt(QStringLiteral("offset")).value_or(0), 0);
        const QString needle = q.toLower();
        MockRows rows = customers().where([&](const json::object &row) {
            if (!q.isEmpty()) {
                bool hit = textAt(row, "name").toLower().contains(needle);
                if (!hit && digits) {
                    const std::optional<QString> phone = phoneKey(optTextAt(row, "phone"));
                    hit = phone && phone->contains(*digits);
                }
                if (!hit)
                    return false;
            }
            if (member && boolAt(row, "is_member") != *member)
                return false;
            return source.isEmpty() || textAt(row, "source") == source;
        });
        auto lastSeen = [](const json::object &row) {
            return instantAt(row, "last_order_at")
                .value_or(instantAt(row, "created_at").value_or(0));
        };
        sortRowsStably(rows, [&](const MockRow &a, const MockRow &b) {
            const qint64 sa = lastSeen(*a), sb = lastSeen(*b);
            if (sa != sb)
                return sa > sb;
            return textAt(*a, "id") < textAt(*b, "id");
        });
        json::array out;
        for (qint64 i = offset; i < static_cast<qint64>(rows.size()) && i < offset + limit; ++i)
            out.push_back(api::Customer::fromJson(*rows[static_cast<std::size_t>(i)]).toJson());
        return MockResponse::ok(out);
    }

    MockResponse get(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.view");
        return MockResponse::ok(detail(request, request.param(QStringLiteral("id"))));
    }

    MockResponse create(const MockRequest &request) const
    {
        org(request);
        const json::object body = request.json();
        const std::optional<QString> branch = optTextAt(body, "branch_id");
        request.requireCap("customers.create", branch);
        const QString name = cleanName(request, optTextAt(body, "name"));
        const std::optional<QString> phone = cleanPhone(optTextAt(body, "phone"));
        const std::optional<QString> notes = cleanNotes(optTextAt(body, "notes"));
        const QString source
            = optTextAt(body, "source")
                  .value_or(branch ? QStringLiteral("pos") : QStringLiteral("dashboard"));
        const std::optional<QString> id = optTextAt(body, "id");
        if (id && customers().find(*id))
            return MockResponse::ok(detail(request, *id));
        phoneFree(request, phone, std::nullopt);
        const QString now = m_db->nowIso();
        api::Customer customer;
        customer.id = id.value_or(m_db->newId(QStringLiteral("customers")));
        customer.name = name;
        customer.phone = phone;
        customer.notes = notes;
        customer.source = source;
        customer.isMember = false;
        json::object row = customer.toJson();
        row["created_at"] = jsonString(now);
        row["updated_at"] = jsonString(now);
        customers().insert(row, false);
        return MockResponse::created(detail(request, customer.id));
    }

    MockResponse update(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.edit");
        const QString id = request.param(QStringLiteral("id"));
        const MockRow row = customers().find(id);
        if (!row)
            request.notFound(QStringLiteral("Customer not found"));
        const json::object body = request.json();
        auto given = [&](std::string_view key) { return has(body, key); };
        const QString name
            = given("name") ? cleanName(request, optTextAt(body, "name")) : textAt(*row, "name");
        const std::optional<QString> phone
            = given("phone") ? cleanPhone(optTextAt(body, "phone")) : optTextAt(*row, "phone");
        const std::optional<QString> notes
            = given("notes") ? cleanNotes(optTextAt(body, "notes")) : optTextAt(*row, "notes");
        std::optional<QString> locale = optTextAt(*row, "locale");
        if (const std::optional<QString> asked = optTextAt(body, "locale"))
            locale = asked->startsWith(QLatin1String("ar")) ? QStringLiteral("ar")
                                                            : QStringLiteral("en");
        if (boolAt(*row, "is_member") && !phoneKey(phone))
            request.badRequest(QStringLiteral("A loyalty member needs a valid phone number"));
        phoneFree(request, phone, id);
        json::object &stored = *row;
        stored["name"] = jsonString(name);
        stored["phone"] = customerTextOrNull(phone);
        stored["notes"] = customerTextOrNull(notes);
        stored["locale"] = customerTextOrNull(locale);
        stored["updated_at"] = jsonString(m_db->nowIso());
        if (const json::value *optOut = body.if_contains("marketing_opt_out");
            optOut && optOut->is_bool())
            stored["marketing_opt_out"] = optOut->get_bool();
        return MockResponse::ok(detail(request, id));
    }

    MockResponse merge(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.merge");
        const QString id = request.param(QStringLiteral("id"));
        const std::optional<QString> into = optTextAt(request.json(), "into");
        if (!into)
            request.badRequest(QStringLiteral("Json deserialize error: missing field `into`"));
        if (*into == id)
            request.badRequest(QStringLiteral("A customer cannot be merged into itself"));
        const MockRow going = customers().find(id);
        if (!going)
            request.notFound(QStringLiteral("Customer not found"));
        const MockRow kept = customers().find(*into);
        if (!kept)
            request.notFound(QStringLiteral("Customer to keep not found"));
        const bool goingMember = boolAt(*going, "is_member");
        const bool keptMember = boolAt(*kept, "is_member");
        if (goingMember && !keptMember) {
            request.conflict(
                textAt(*going, "name")
                    + QStringLiteral(
                        " is a loyalty member and must be the customer that stays; merge the "
                        "other way (")
                    + *into + QStringLiteral(" into ") + id + QLatin1Char(')'),
                QStringLiteral("CUSTOMER_MERGE_MEMBER_SURVIVES"));
        }
        const QString now = m_db->nowIso();
        if (goingMember && keptMember) {
            const qint64 moved = intAt(*going, "visits_balance");
            if (moved != 0) {
                MockTable &ledger = m_db->table(QStringLiteral("loyalty_ledger"));
                auto entry = [&](const QString &customer, qint64 points, const QString &other) {
                    json::object row;
                    row["id"] = jsonString(m_db->newId(QStringLiteral("loyalty_ledger")));
                    row["branch_id"] = jsonString(SeedIds::heliopolis());
                    row["branch_name"] = "Heliopolis";
                    row["created_at"] = jsonString(now);
                    row["created_by"] = jsonString(personaUserId(request.persona()));
                    row["created_by_name"] = jsonString(personaFullName(request.persona()));
                    row["currency"] = "visits";
                    row["kind"] = "adjust";
                    row["note"] = jsonString(QStringLiteral("Merged with member ") + other);
                    row["points"] = points;
                    row["source"] = "merge";
                    row["customer_id"] = jsonString(customer);
                    ledger.insert(row, false);
                };
                entry(id, -moved, *into);
                entry(*into, moved, id);
                (*kept)["visits_balance"] = intAt(*kept, "visits_balance") + moved;
                if (const MockRow member = m_db->table(QStringLiteral("loyalty_members")).find(id))
                    (*member)["left_at"] = jsonString(now);
            }
        }
        json::object &k = *kept;
        if (!has(k, "phone") && has(*going, "phone"))
            k["phone"] = going->at("phone");
        if (!has(k, "notes") && has(*going, "notes"))
            k["notes"] = going->at("notes");
        k["orders_count"] = intAt(k, "orders_count") + intAt(*going, "orders_count");
        k["total_spent"] = intAt(k, "total_spent") + intAt(*going, "total_spent");
        if (has(*going, "last_order_at")
            && (!has(k, "last_order_at")
                || textAt(*going, "last_order_at") > textAt(k, "last_order_at")))
            k["last_order_at"] = going->at("last_order_at");
        k["updated_at"] = jsonString(now);
        for (const MockRow &order : m_db->table(QStringLiteral("orders")).rows()) {
            if (textAt(*order, "customer_id") == id)
                (*order)["customer_id"] = jsonString(*into);
        }
        m_db->table(QStringLiteral("orders")).changed();
        json::object copy = *going;
        copy["merged_into"] = jsonString(*into);
        copy["merged_at"] = jsonString(now);
        m_db->table(QStringLiteral("customers_merged")).insert(copy, false);
        customers().remove(id);
        return MockResponse::ok(detail(request, *into));
    }

    MockResponse erase(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.erase");
        const QString id = request.param(QStringLiteral("id"));
        if (!customers().find(id))
            request.notFound(QStringLiteral("Customer not found"));
        // The lazy tables are built first, so their builders still see the customers.
        MockTable &members = m_db->table(QStringLiteral("loyalty_members"));
        (void)m_db->table(QStringLiteral("loyalty_ledger")).rows();
        const QStringList ids = chain(id);
        for (const QString &gone : ids) {
            customers().remove(gone);
            m_db->table(QStringLiteral("customers_erased"))
                .insert(json::object{{"id", jsonString(gone)}}, false);
            m_db->table(QStringLiteral("customer_addresses"))
                .removeWhere(
                    [&](const json::object &row) { return textAt(row, "customer_id") == gone; });
            members.remove(gone);
            for (const MockRow &order : m_db->table(QStringLiteral("orders")).rows()) {
                if (textAt(*order, "customer_id") == gone)
                    (*order)["customer_name"] = nullptr;
            }
            m_db->table(QStringLiteral("orders")).changed();
            for (const MockRow &booking : m_db->table(QStringLiteral("bookings")).rows()) {
                if (textAt(*booking, "customer_id") == gone) {
                    (*booking)["guest_name"] = "";
                    (*booking)["guest_phone"] = "";
                }
            }
        }
        return MockResponse::empty();
    }

    MockResponse addresses(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.addresses.view");
        const std::optional<QString> resolved = resolve(request.param(QStringLiteral("id")));
        if (!resolved)
            request.notFound(QStringLiteral("Customer not found"));
        const QStringList ids = chain(*resolved);
        MockRows rows
            = m_db->table(QStringLiteral("customer_addresses")).where([&](const json::object &row) {
                  return ids.contains(textAt(row, "customer_id"));
              });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            const QString ua = textAt(*a, "last_used_at"), ub = textAt(*b, "last_used_at");
            if (ua != ub)
                return ua > ub;
            return textAt(*a, "id") < textAt(*b, "id");
        });
        return MockResponse::ok(jsonArrayOf(rows));
    }

    MockResponse bookings(const MockRequest &request) const
    {
        org(request);
        request.requireCap("customers.view");
        const std::optional<QString> resolved = resolve(request.param(QStringLiteral("id")));
        if (!resolved)
            request.notFound(QStringLiteral("Customer not found"));
        const qint64 limit
            = std::clamp<qint64>(request.qInt(QStringLiteral("limit")).value_or(50), 1, 200);
        const qint64 offset
            = std::max<qint64>(request.qInt(QStringLiteral("offset")).value_or(0), 0);
        const QStringList ids = chain(*resolved);
        MockRows rows = m_db->table(QStringLiteral("bookings")).where([&](const json::object &row) {
            return ids.contains(textAt(row, "customer_id"));
        });
        sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "starts_at") > textAt(*b, "starts_at");
        });
        json::array out;
        for (qint64 i = offset; i < static_cast<qint64>(rows.size()) && i < offset + limit; ++i)
            out.push_back(*rows[static_cast<std::size_t>(i)]);
        return MockResponse::ok(out);
    }

    // ---- loyalty ----

    MockResponse settings(const MockRequest &request) const
    {
        const QString orgId = org(request);
        request.requireCap("loyalty.read");
        const std::optional<QString> branch = branchQuery(request);
        return MockResponse::ok(settingsRow(orgId, branch));
    }

    MockResponse member(const MockRequest &request) const
    {
        const QString orgId = org(request);
        request.requireAnyCap({"loyalty.read", "loyalty.members.list"});
        const std::optional<QString> branch = branchQuery(request);
        const QString id = request.param(QStringLiteral("id"));
        const json::object &row = memberRow(request, id, QStringLiteral("Member not found"));
        MockRows entries
            = m_db->table(QStringLiteral("loyalty_ledger")).where([&](const json::object &entry) {
                  return textAt(entry, "customer_id") == id;
              });
        sortRowsStably(entries, [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "created_at") > textAt(*b, "created_at");
        });
        json::array ledger;
        for (std::size_t i = 0; i < entries.size() && i < 200; ++i)
            ledger.push_back(api::LedgerEntry::fromJson(*entries[i]).toJson());
        json::object answer;
        answer["ledger"] = std::move(ledger);
        answer["member"] = view(row, orgId, branch);
        return MockResponse::ok(answer);
    }

    MockResponse leave(const MockRequest &request) const
    {
        org(request);
        request.requireCap("loyalty.members.delete");
        const QString id = request.param(QStringLiteral("id"));
        const MockRow row = customers().find(id);
        if (row && boolAt(*row, "is_member")) {
            MockTable &members = m_db->table(QStringLiteral("loyalty_members"));
            (void)members.rows();
            (void)m_db->table(QStringLiteral("loyalty_ledger")).rows();
            const QString now = m_db->nowIso();
            (*row)["is_member"] = false;
            (*row)["loyalty_customer_id"] = nullptr;
            (*row)["updated_at"] = jsonString(now);
            if (const MockRow memberRow = members.find(id))
                (*memberRow)["left_at"] = jsonString(now);
        }
        return MockResponse::empty();
    }

    MockResponse adjust(const MockRequest &request) const
    {
        const QString orgId = org(request);
        request.requireCap("loyalty.points.adjust");
        const json::object body = request.json();
        const QString note = textAt(body, "note").trimmed();
        if (note.isEmpty())
            request.badRequest(QStringLiteral("Say why the points are being adjusted (note)"));
        const std::optional<QString> branch = optTextAt(body, "branch_id");
        const std::optional<QString> customerId = optTextAt(body, "customer_id");
        const std::optional<qint64> points = optIntAt(body, "points");
        if (!branch || !customerId || !points)
            request.badRequest(QStringLiteral("Json deserialize error: missing field"));
        request.requireBranch(*branch);
        json::object &row
            = memberRow(request, *customerId, QStringLiteral("No member for that card"));
        if (*points == 0)
            request.badRequest(QStringLiteral("An adjustment of zero points changes nothing"));
        const bool visits = textAt(settingsRow(orgId, branch), "mode") == QLatin1String("visits");
        const char *balanceKey = visits ? "visits_balance" : "points_balance";
        const qint64 current = intAt(row, balanceKey);
        if (current + *points < 0) {
            request.badRequest(textAt(row, "name") + QStringLiteral(" has ")
                               + QString::number(current)
                               + QStringLiteral("; that adjustment would go negative"));
        }
        MockTable &ledger = m_db->table(QStringLiteral("loyalty_ledger"));
        (void)ledger.rows();
        json::object entry;
        entry["id"] = jsonString(m_db->newId(QStringLiteral("loyalty_ledger")));
        entry["kind"] = "adjust";
        entry["source"] = "manual";
        entry["currency"] = visits ? "visits" : "points";
        entry["points"] = *points;
        entry["note"] = jsonString(note);
        entry["branch_id"] = jsonString(*branch);
        if (const MockRow b = m_db->table(QStringLiteral("branches")).find(*branch);
            b && has(*b, "name"))
            entry["branch_name"] = b->at("name");
        entry["created_at"] = jsonString(m_db->nowIso());
        entry["created_by"] = jsonString(personaUserId(request.persona()));
        entry["created_by_name"] = jsonString(personaFullName(request.persona()));
        entry["customer_id"] = jsonString(*customerId);
        ledger.insert(entry, false);
        row[balanceKey] = current + *points;
        return MockResponse::ok(view(row, orgId, branch));
    }

    MockResponse googleObject(const MockRequest &request) const
    {
        const QString orgId = org(request);
        request.requirePlatform();
        const QString id = request.param(QStringLiteral("id"));
        const json::object &row = memberRow(request, id, QStringLiteral("Member not found"));
        const qint64 expected = expectedLocations(orgId);
        // The demo's one stored pass that was issued before the locations were added.
        const qint64 stored = id == MockSeed::customerId(3) ? 0 : expected;
        json::object answer;
        answer["expected_locations"] = expected;
        answer["object"] = walletObject(row, orgId, stored);
        answer["stored_locations"] = stored;
        return MockResponse::ok(answer);
    }

    MockResponse googleRefresh(const MockRequest &request) const
    {
        const QString orgId = org(request);
        request.requirePlatform();
        const json::object &row = memberRow(request, request.param(QStringLiteral("id")),
                                            QStringLiteral("Member not found"));
        const qint64 expected = expectedLocations(orgId);
        const json::object object = walletObject(row, orgId, expected);
        json::object passClass;
        passClass["id"]
            = jsonString(QString::fromLatin1(kWalletIssuer) + QStringLiteral(".oakrun-coffee"));
        passClass["programName"] = "Oakrun Stamps";
        passClass["reviewStatus"] = "UNDER_REVIEW";
        passClass["locations"] = object.at("locations");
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
        answer["class"] = std::move(passClass);
        answer["class_locations"] = expected;
        answer["object"] = object;
        answer["object_locations"] = expected;
        answer["sent_locations"] = expected;
        answer["steps"] = std::move(steps);
        return MockResponse::ok(answer);
    }

    MockResponse order(const MockRequest &request) const
    {
        org(request);
        request.requireCap("orders.read");
        const QString id = request.param(QStringLiteral("order_id"));
        const MockRow row = m_db->table(QStringLiteral("orders")).find(id);
        if (!row)
            request.notFound(QStringLiteral("Order not found"));
        std::optional<json::object> full = m_db->seed().orderFullJson(id);
        json::object answer = full.value_or(json::object{});
        for (const auto &entry : *row)
            answer.insert_or_assign(entry.key(), entry.value());
        answer["items"]
            = full && full->contains("items") ? full->at("items") : json::value(json::array{});
        return MockResponse::ok(answer);
    }

private:
    MockTable &customers() const { return m_db->table(QStringLiteral("customers")); }

    static QString org(const MockRequest &request)
    {
        const QString orgId = request.orgId();
        if (orgId.isEmpty())
            request.fail(MockResponse::forbidden(QStringLiteral("No organization selected")));
        return orgId;
    }

    static std::optional<QString> branchQuery(const MockRequest &request)
    {
        const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
        if (branch)
            request.requireBranch(*branch);
        return branch;
    }

    std::optional<QString> resolve(QString id) const
    {
        for (int step = 0; step < 16; ++step) {
            if (customers().find(id))
                return id;
            const MockRow merged = m_db->table(QStringLiteral("customers_merged")).find(id);
            if (!merged)
                return std::nullopt;
            id = textAt(*merged, "merged_into");
        }
        return std::nullopt;
    }

    QStringList chain(const QString &id) const
    {
        QStringList ids{id};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            for (const MockRow &merged : m_db->table(QStringLiteral("customers_merged")).rows()) {
                const QString from = textAt(*merged, "id");
                if (textAt(*merged, "merged_into") == ids[i] && !ids.contains(from))
                    ids.push_back(from);
            }
        }
        return ids;
    }

    static QString cleanName(const MockRequest &request, const std::optional<QString> &value)
    {
        const QString name = value.value_or(QString()).trimmed();
        if (name.isEmpty())
            request.badRequest(QStringLiteral("A customer needs a name"));
        return name.left(120);
    }

    static std::optional<QString> cleanPhone(const std::optional<QString> &value)
    {
        if (!value)
            return std::nullopt;
        const QString phone = value->trimmed();
        if (!std::any_of(phone.begin(), phone.end(),
                         [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        return phone.left(40);
    }

    static std::optional<QString> cleanNotes(const std::optional<QString> &value)
    {
        const QString notes = value.value_or(QString()).trimmed();
        if (notes.isEmpty())
            return std::nullopt;
        return notes.left(2000);
    }

    void phoneFree(const MockRequest &request, const std::optional<QString> &phone,
                   const std::optional<QString> &except) const
    {
        const std::optional<QString> canonical = phoneKey(phone);
        if (!canonical)
            return;
        const MockRow other = customers().firstWhere([&](const json::object &row) {
            return (!except || textAt(row, "id") != *except)
                   && phoneKey(optTextAt(row, "phone")) == canonical;
        });
        if (other) {
            request.conflict(QStringLiteral("A customer with this phone already exists (")
                                 + textAt(*other, "id") + QLatin1Char(')'),
                             QStringLiteral("CUSTOMER_PHONE_EXISTS"));
        }
    }

    json::object detail(const MockRequest &request, const QString &id) const
    {
        const std::optional<QString> resolved = resolve(id);
        if (!resolved)
            request.notFound(QStringLiteral("Customer not found"));
        const MockRow row = customers().find(*resolved);
        MockRows orders
            = m_db->table(QStringLiteral("orders")).where([&](const json::object &order) {
                  return textAt(order, "customer_id") == *resolved;
              });
        sortRowsStably(orders, [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "created_at") > textAt(*b, "created_at");
        });
        MockTable &branches = m_db->table(QStringLiteral("branches"));
        json::array recent;
        for (std::size_t i = 0; i < orders.size() && i < 50; ++i) {
            const json::object &order = *orders[i];
            json::object line;
            line["id"] = order.contains("id") ? order.at("id") : json::value(nullptr);
            if (has(order, "order_ref"))
                line["order_ref"] = order.at("order_ref");
            const QString branch = textAt(order, "branch_id");
            line["branch_id"] = jsonString(branch);
            if (const MockRow b = branches.find(branch); b && has(*b, "name"))
                line["branch_name"] = b->at("name");
            line["status"] = jsonString(textAt(order, "status"));
            line["total_amount"] = intAt(order, "total_amount");
            line["created_at"]
                = order.contains("created_at") ? order.at("created_at") : json::value(nullptr);
            recent.push_back(std::move(line));
        }
        MockRows merged
            = m_db->table(QStringLiteral("customers_merged")).where([&](const json::object &m) {
                  return textAt(m, "merged_into") == *resolved;
              });
        sortRowsStably(merged, [](const MockRow &a, const MockRow &b) {
            return textAt(*a, "merged_at") < textAt(*b, "merged_at");
        });
        json::array mergedFrom;
        for (const MockRow &m : merged)
            mergedFrom.push_back(jsonString(textAt(*m, "id")));
        json::object answer;
        answer["customer"] = api::Customer::fromJson(*row).toJson();
        answer["merged_from"] = std::move(mergedFrom);
        answer["recent_orders"] = std::move(recent);
        if (*resolved != id)
            answer["resolved_from"] = jsonString(id);
        return answer;
    }

    json::object &memberRow(const MockRequest &request, const QString &id,
                            const QString &what) const
    {
        const MockRow row = customers().find(id);
        if (!row || !boolAt(*row, "is_member"))
            request.notFound(what);
        return *row;
    }

    json::object settingsRow(const QString &orgId, const std::optional<QString> &branch) const
    {
        MockTable &table = m_db->table(QStringLiteral("loyalty_settings"));
        if (branch) {
            MockRow last;
            for (const MockRow &row : table.rows()) {
                if (textAt(*row, "org_id") == orgId && textAt(*row, "branch_id") == *branch)
                    last = row;
            }
            if (last)
                return *last;
        }
        if (const MockRow row = table.firstWhere([&](const json::object &r) {
                return textAt(r, "org_id") == orgId && !has(r, "branch_id");
            }))
            return *row;
        json::object defaults;
        defaults["org_id"] = jsonString(orgId);
        defaults["program_name"] = "Loyalty";
        defaults["mode"] = "points";
        defaults["enabled"] = false;
        defaults["default_reward_cost"] = 100;
        defaults["earn_piastres_per_point"] = 1000;
        defaults["earn_include_tax"] = true;
        defaults["earn_on_discounted"] = true;
        defaults["require_otp"] = true;
        return defaults;
    }

    json::object view(const json::object &row, const QString &orgId,
                      const std::optional<QString> &branch) const
    {
        const json::object settings = settingsRow(orgId, branch);
        const bool visitsMode = textAt(settings, "mode") == QLatin1String("visits");
        const qint64 cost
            = has(settings, "default_reward_cost") ? intAt(settings, "default_reward_cost") : 1;
        const qint64 visits = intAt(row, "visits_balance");
        const qint64 points = intAt(row, "points_balance");
        const qint64 balance = visitsMode ? visits : points;
        const QString id = textAt(row, "id");
        qint64 lifetimeVisits = 0, lifetimePoints = 0;
        for (const MockRow &entry : m_db->table(QStringLiteral("loyalty_ledger")).rows()) {
            const QString kind = textAt(*entry, "kind");
            if (textAt(*entry, "customer_id") != id
                || (kind != QLatin1String("earn") && kind != QLatin1String("reverse_earn")))
                continue;
            (textAt(*entry, "currency") == QLatin1String("visits") ? lifetimeVisits
                                                                   : lifetimePoints)
                += intAt(*entry, "points");
        }
        const state::LoyaltyCard card = m_rules.till->loyaltyCard(balance, cost);
        std::optional<QString> enrolled;
        if (const MockRow member = m_db->table(QStringLiteral("loyalty_members")).find(id))
            enrolled = optTextAt(*member, "enrolled_at");
        json::object out;
        out["id"] = jsonString(id);
        out["name"] = jsonString(textAt(row, "name"));
        out["phone"] = jsonString(textAt(row, "phone"));
        out["locale"] = jsonString(optTextAt(row, "locale").value_or(QStringLiteral("ar")));
        out["org_id"] = jsonString(orgId);
        out["mode"] = visitsMode ? "visits" : "points";
        out["balance"] = balance;
        out["visits_balance"] = visits;
        out["points_balance"] = points;
        out["next_reward_cost"] = cost;
        out["rewards_ready"] = card.rewardsReady;
        out["progress_to_next"] = card.progressToNext;
        out["points_to_next_reward"] = card.toNextReward;
        out["can_redeem"] = card.canRedeem;
        out["lifetime_visits"] = lifetimeVisits;
        out["lifetime_points"] = lifetimePoints;
        out["enrolled_at"] = jsonString(enrolled.value_or(textAt(row, "created_at")));
        return out;
    }

    MockRows activeBranches(const QString &orgId) const
    {
        return m_db->table(QStringLiteral("branches")).where([&](const json::object &b) {
            return textAt(b, "org_id") == orgId && boolAt(b, "is_active");
        });
    }

    qint64 expectedLocations(const QString &orgId) const
    {
        qint64 count = 0;
        for (const MockRow &b : activeBranches(orgId))
            count += has(*b, "latitude") ? 1 : 0;
        return count;
    }

    json::object walletObject(const json::object &row, const QString &orgId, qint64 n) const
    {
        const QString issuer = QString::fromLatin1(kWalletIssuer);
        const QString id = textAt(row, "id");
        json::array locations;
        for (const MockRow &b : activeBranches(orgId)) {
            if (static_cast<qint64>(locations.size()) >= n)
                break;
            json::object place;
            place["latitude"] = b->contains("latitude") ? b->at("latitude") : json::value(nullptr);
            place["longitude"]
                = b->contains("longitude") ? b->at("longitude") : json::value(nullptr);
            locations.push_back(std::move(place));
        }
        json::object object;
        object["id"] = jsonString(issuer + QStringLiteral(".member-") + id);
        object["classId"] = jsonString(issuer + QStringLiteral(".oakrun-coffee"));
        object["state"] = "ACTIVE";
        object["accountId"] = jsonString(id);
        object["accountName"] = jsonString(textAt(row, "name"));
        object["loyaltyPoints"] = json::object{
            {"label", "Stamps"}, {"balance", json::object{{"int", intAt(row, "visits_balance")}}}};
        object["barcode"]
            = json::object{{"type", "QR_CODE"}, {"value", jsonString(QStringLiteral("VLT-") + id)}};
        object["locations"] = std::move(locations);
        return object;
    }

    std::optional<QString> phoneKey(const std::optional<QString> &text) const
    {
        if (!text)
            return std::nullopt;
        return m_rules.till->phoneCanonical(*text);
    }

    MockDb *m_db;
    SellingRules m_rules;
};

} // namespace

std::optional<QString> customerSearchDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digits += c;
        else if (u >= 0x0660 && u <= 0x0669)
            digits += QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            digits += QChar(u'0' + (u - 0x06F0));
    }
    if (digits.startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    else if (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() < 3)
        return std::nullopt;
    return digits;
}

void registerCustomersMocks(MockServer &server, MockDb &db, SellingRules rules)
{
    loadCustomersSeed(db, rules);
    auto handlers = std::make_shared<CustomerHandlers>(db, std::move(rules));
    // The loyalty area and the orders answers own the fallbacks' operations when registered.
    auto route
        = [&](std::string_view operation,
              MockResponse (CustomerHandlers::*handler)(const MockRequest &) const, bool fallback) {
              server.onOperation(
                  operation,
                  [handlers, handler](const MockRequest &request) {
                      return ((*handlers).*handler)(request);
                  },
                  fallback ? MockRole::Fallback : MockRole::Owner);
          };
    route("list_customers", &CustomerHandlers::list, false);
    route("create_customer", &CustomerHandlers::create, false);
    route("get_customer", &CustomerHandlers::get, false);
    route("update_customer", &CustomerHandlers::update, false);
    route("merge_customer", &CustomerHandlers::merge, false);
    route("erase_customer", &CustomerHandlers::erase, false);
    route("list_customer_addresses", &CustomerHandlers::addresses, false);
    route("list_customer_bookings", &CustomerHandlers::bookings, false);
    route("get_loyalty_settings", &CustomerHandlers::settings, true);
    route("get_loyalty_member", &CustomerHandlers::member, true);
    route("delete_loyalty_member", &CustomerHandlers::leave, true);
    route("loyalty_adjust", &CustomerHandlers::adjust, true);
    route("get_loyalty_google_object", &CustomerHandlers::googleObject, true);
    route("refresh_loyalty_google_pass", &CustomerHandlers::googleRefresh, true);
    route("get_order", &CustomerHandlers::order, true);
}

} // namespace velto::mock::selling
