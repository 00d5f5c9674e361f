// The customer writes: create, edit (with the phone kept unique), merge into another customer
// (a member's visits moving along) and erase with everything that names the customer.
#include "mock/selling/customers_backend.h"

#include "api/client/customers.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "state/format/digits.h"

#include <algorithm>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// An unset optional becomes JSON null, so the row keeps the key and can tell "no value" from a
// text.
json::value customerTextOrNull(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

} // namespace

// The fields are cleaned before the id is looked up, so a request without a usable name is refused
// even when its id already exists.
MockResponse CustomersBackend::create(const MockRequest &request) const
{
    org(request);
    const json::object body = request.json();
    // The branch decides where the capability is needed and which source is the default; it is not
    // written to the row.
    const std::optional<QString> branch = optTextAt(body, "branch_id");
    request.requireCap("customers.create", branch);
    const QString name = cleanName(request, optTextAt(body, "name"));
    const std::optional<QString> phone = cleanPhone(optTextAt(body, "phone"));
    const std::optional<QString> notes = cleanNotes(optTextAt(body, "notes"));
    // A source in the body wins; otherwise a request with a branch counts as "pos" and one without
    // as "dashboard".
    const QString source
        = optTextAt(body, "source")
              .value_or(branch ? QStringLiteral("pos") : QStringLiteral("dashboard"));
    const std::optional<QString> id = optTextAt(body, "id");
    // A repeated create with the same id answers with the stored customer, unchanged, and adds no
    // second row. This must come before phoneFree, which excepts nobody here and would report the
    // customer's own phone as taken.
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
    // Both times are set after toJson from one reading of the clock, so a new row has equal
    // created_at and updated_at.
    json::object row = customer.toJson();
    row["created_at"] = jsonString(now);
    row["updated_at"] = jsonString(now);
    customers().insert(row, false);
    return MockResponse::created(detail(request, customer.id));
}

// A partial edit: a field that is not given keeps its stored value. The new values are gathered in
// locals and checked first, so a refused request leaves the row as it was.
MockResponse CustomersBackend::update(const MockRequest &request) const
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
    // A given phone without digits, such as "n/a", cleans to nothing and clears the stored number;
    // for a member the check below refuses that.
    const std::optional<QString> phone
        = given("phone") ? cleanPhone(optTextAt(body, "phone")) : optTextAt(*row, "phone");
    const std::optional<QString> notes
        = given("notes") ? cleanNotes(optTextAt(body, "notes")) : optTextAt(*row, "notes");
    // Only "ar" or "en" is written from a request: "ar-EG" becomes "ar" and "fr" becomes "en".
    // Without a text in the body the stored locale stays.
    std::optional<QString> locale = optTextAt(*row, "locale");
    if (const std::optional<QString> asked = optTextAt(body, "locale"))
        locale
            = asked->startsWith(QLatin1String("ar")) ? QStringLiteral("ar") : QStringLiteral("en");
    // The check is on the phone the row would end up with, so it also applies when the request
    // leaves the phone out.
    if (boolAt(*row, "is_member") && !phoneKey(phone))
        request.badRequest(QStringLiteral("A loyalty member needs a valid phone number"));
    // The customer's own id is excepted, or saving with an unchanged phone would conflict with
    // itself.
    phoneFree(request, phone, id);
    // A reference to the table's own row: the assignments below change it in place and no insert
    // follows.
    json::object &stored = *row;
    stored["name"] = jsonString(name);
    stored["phone"] = customerTextOrNull(phone);
    stored["notes"] = customerTextOrNull(notes);
    stored["locale"] = customerTextOrNull(locale);
    stored["updated_at"] = jsonString(m_db->nowIso());
    // Anything but a JSON boolean is ignored and leaves the stored choice alone.
    if (const json::value *optOut = body.if_contains("marketing_opt_out");
        optOut && optOut->is_bool())
        stored["marketing_opt_out"] = optOut->get_bool();
    return MockResponse::ok(detail(request, id));
}

// The id in the path is the customer that goes and "into" the one that stays. The refusals all
// come before the first write, so a refused merge changes nothing.
MockResponse CustomersBackend::merge(const MockRequest &request) const
{
    org(request);
    request.requireCap("customers.merge");
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QString> into = optTextAt(request.json(), "into");
    if (!into)
        request.badRequest(QStringLiteral("Json deserialize error: missing field `into`"));
    // A self-merge would add the customer's totals to themselves and then remove the only row.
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
    // Only a member going into a non-member is refused. A non-member has no visits to carry over,
    // and between two members the balance moves below.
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
        // The move is written as two opposite ledger rows, so the total over both customers stays
        // the same. With 4 visits going and 7 kept, the rows are -4 and +4 and the kept balance
        // becomes 11. A zero balance writes no rows.
        const qint64 moved = intAt(*going, "visits_balance");
        if (moved != 0) {
            MockTable &ledger = m_db->table(QStringLiteral("loyalty_ledger"));
            // Each row stands at its own customer's branch and names the other customer.
            auto entry = [&](const json::object &customer, qint64 points,
                             const json::object &other) {
                json::object row;
                row["id"] = jsonString(m_db->newId(QStringLiteral("loyalty_ledger")));
                const QString branch = textAt(customer, "branch_id");
                row["branch_id"] = jsonString(branch);
                const MockRow place = m_db->table(QStringLiteral("branches")).find(branch);
                // The name is copied from the branch as it is now, or null when the branch is not
                // found or has no name.
                row["branch_name"]
                    = place && has(*place, "name") ? place->at("name") : json::value(nullptr);
                row["created_at"] = jsonString(now);
                row["created_by"] = jsonString(personaUserId(request.persona()));
                row["created_by_name"] = jsonString(personaFullName(request.persona()));
                row["currency"] = "visits";
                row["kind"] = "adjust";
                row["note"] = jsonString(QStringLiteral("Merged with ") + textAt(other, "name"));
                row["points"] = points;
                row["source"] = "merge";
                row["customer_id"] = jsonString(textAt(customer, "id"));
                ledger.insert(row, false);
            };
            entry(*going, -moved, *kept);
            entry(*kept, moved, *going);
            (*kept)["visits_balance"] = intAt(*kept, "visits_balance") + moved;
            if (const MockRow member = m_db->table(QStringLiteral("loyalty_members")).find(id))
                (*member)["left_at"] = jsonString(now);
        }
    }
    // Phone and notes only fill gaps: what the kept customer already has wins. A phone taken over
    // needs no phoneFree check, since its former holder is removed below.
    json::object &k = *kept;
    if (!has(k, "phone") && has(*going, "phone"))
        k["phone"] = going->at("phone");
    if (!has(k, "notes") && has(*going, "notes"))
        k["notes"] = going->at("notes");
    // The totals are added up rather than counted again from the orders: 3 orders and 5 orders
    // give 8.
    k["orders_count"] = intAt(k, "orders_count") + intAt(*going, "orders_count");
    k["total_spent"] = intAt(k, "total_spent") + intAt(*going, "total_spent");
    // The times are compared as text, which follows time order as long as both are ISO strings of
    // the same form and zone. A kept customer without a last order takes the other's.
    if (has(*going, "last_order_at")
        && (!has(k, "last_order_at")
            || textAt(*going, "last_order_at") > textAt(k, "last_order_at")))
        k["last_order_at"] = going->at("last_order_at");
    k["updated_at"] = jsonString(now);
    // Only the orders changed are made live.
    for (const MockRow &order :
         m_db->table(QStringLiteral("orders")).where([&](const json::object &row) {
             return textAt(row, "customer_id") == id;
         })) {
        (*order)["customer_id"] = jsonString(*into);
        (*order)["customer_name"] = k.contains("name") ? k.at("name") : json::value(nullptr);
    }
    // The orders were edited in place through their rows, so the table is told of the change once,
    // after the loop.
    m_db->table(QStringLiteral("orders")).changed();
    // The copy is taken before the removal, and nothing above alters the going row, so
    // customers_merged holds it with its old counts and balance plus where it went.
    json::object copy = *going;
    copy["merged_into"] = jsonString(*into);
    copy["merged_at"] = jsonString(now);
    m_db->table(QStringLiteral("customers_merged")).insert(copy, false);
    customers().remove(id);
    return MockResponse::ok(detail(request, *into));
}

// Erasing removes the customer's own rows but keeps orders and bookings, from which only the
// personal details are taken out.
MockResponse CustomersBackend::erase(const MockRequest &request) const
{
    org(request);
    request.requireCap("customers.erase");
    const QString id = request.param(QStringLiteral("id"));
    if (!customers().find(id))
        request.notFound(QStringLiteral("Customer not found"));
    // The lazy tables are built first, so their builders still see the customers.
    MockTable &members = m_db->table(QStringLiteral("loyalty_members"));
    (void)m_db->table(QStringLiteral("loyalty_ledger")).length();
    // The list of ids is complete before the loop removes the first row, so the removals cannot
    // shorten it.
    const QStringList ids = chain(id);
    for (const QString &gone : ids) {
        customers().remove(gone);
        m_db->table(QStringLiteral("customers_erased"))
            .insert(json::object{{"id", jsonString(gone)}}, false);
        // Addresses are deleted outright, while customers_erased above keeps nothing but the id.
        m_db->table(QStringLiteral("customer_addresses")).removeWhere([&](const json::object &row) {
            return textAt(row, "customer_id") == gone;
        });
        members.remove(gone);
        for (const MockRow &order :
             m_db->table(QStringLiteral("orders")).where([&](const json::object &row) {
                 return textAt(row, "customer_id") == gone;
             }))
            (*order)["customer_name"] = nullptr;
        m_db->table(QStringLiteral("orders")).changed();
        // Bookings stay in the table; the guest's name and phone become empty texts, not null as
        // in the orders.
        for (const MockRow &booking : m_db->table(QStringLiteral("bookings")).rows()) {
            if (textAt(*booking, "customer_id") == gone) {
                (*booking)["guest_name"] = "";
                (*booking)["guest_phone"] = "";
            }
        }
    }
    return MockResponse::empty();
}

// Trimming comes before the test, so a name of spaces is refused like a missing one. A long name
// is cut to 120 characters, not refused.
QString CustomersBackend::cleanName(const MockRequest &request, const std::optional<QString> &value)
{
    const QString name = value.value_or(QString()).trimmed();
    if (name.isEmpty())
        request.badRequest(QStringLiteral("A customer needs a name"));
    return name.left(120);
}

// Never refuses: a text without a digit counts as no phone. Only the ends are trimmed, so " 010
// 1234 " is kept as "010 1234", with its inner space and its digits as typed.
std::optional<QString> CustomersBackend::cleanPhone(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString phone = value->trimmed();
    // A phone typed in Arabic or on a Persian keyboard has digits too.
    if (!std::any_of(phone.begin(), phone.end(), state::isTypedDigit))
        return std::nullopt;
    return phone.left(40);
}

// Blank notes become no value, which update stores as null; sending an empty text therefore clears
// them.
std::optional<QString> CustomersBackend::cleanNotes(const std::optional<QString> &value)
{
    const QString notes = value.value_or(QString()).trimmed();
    if (notes.isEmpty())
        return std::nullopt;
    return notes.left(2000);
}

// Phones are compared by phoneKey, not by their text, so two spellings with the same key clash. A
// phone without a key passes unchecked.
void CustomersBackend::phoneFree(const MockRequest &request, const std::optional<QString> &phone,
                                 const std::optional<QString> &except) const
{
    const std::optional<QString> canonical = phoneKey(phone);
    if (!canonical)
        return;
    // A row whose phone has no key cannot match, because canonical holds a value here. Merged and
    // erased customers have left this table, so their numbers are free again.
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

} // namespace velto::mock::selling
