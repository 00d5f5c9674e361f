/*
 * Writes demo till cases into the mock database by editing seeded till rows and inserting new
 * ones. One run goes in a fixed order: it stops if the marker row is there, makes the counter
 * tills, checks the three history tills it relies on, then adds cash movements, spot views and
 * till rows. Reconciliation comes last because it reads the closing figures that the earlier steps
 * change. All times and seeded ids derive from a single clock reading, so the rows agree on which
 * day is today.
 */
#include "mock/selling/tills_scenario.h"

#include "mock/selling/staff_drinks_seed.h"

#include "api/client/tills.h"
#include "mock/clock.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/orders_seed.h"
#include "mock/selling/seed.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tills_rules.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// Lives for one run and keeps only a reference to the database, which must outlive it, and the
// clock reading that every time is counted back from.
class TillScenario
{
public:
    explicit TillScenario(MockDb &db)
        : m_db(db)
        , m_now(db.clock().nowMs())
    {}

    // Steps back whole days in milliseconds, turns that instant into a Cairo date, then sets the
    // wall time on it: at(1, 21, 30) is 21:30 on the Cairo day before now.
    qint64 at(int daysBack, int hour, int minute) const
    {
        return SellSeed::at(MockClock::cairoDate(m_now - daysBack * kMillisPerDay), hour, minute);
    }

    // The sign of the amount carries the direction: pay_in is positive, pay_out and safe_drop are
    // negative. The kind is stored as given and not checked against the sign.
    void move(const QString &tillId, qint64 amount, const char *kind, const char *note,
              const QString &staff, qint64 time)
    {
        MockTable &moves = m_db.table(QStringLiteral("till_cash_movements"));
        // Counts the rows of the whole table, not those of this till, so the number in the id
        // depends on the order of the calls. With one movement already stored, the next id is
        // built from "till-movement:", the till id and ":2".
        const qint64 n = static_cast<qint64>(moves.length()) + 1;
        json::object row;
        row["amount"] = amount;
        row["created_at"] = iso(time);
        row["id"] = jsonString(mockUuid(QStringLiteral("till-movement:") + tillId + QLatin1Char(':')
                                        + QString::number(n)));
        row["kind"] = kind;
        row["moved_by"] = jsonString(SeedIds::user(staff));
        row["moved_by_name"] = jsonString(staffName(staff.toStdString()));
        row["note"] = note;
        row["shift_id"] = jsonString(tillId);
        row["till_id"] = jsonString(tillId);
        moves.insert(row, false);
    }

    // Records that a member of staff looked at the till's figures. Without an approver, the three
    // approval fields are left out of the row altogether rather than written as null.
    void spot(const QString &tillId, const QString &staff, qint64 time,
              const std::optional<QString> &approver = std::nullopt, bool printed = false)
    {
        // Branch and device are taken from the till's own row, so the till must be stored before a
        // view of it is added.
        const json::object &till = m_db.table(QStringLiteral("tills")).get(tillId);
        MockTable &views = m_db.table(QStringLiteral("till_spot_views"));
        const qint64 n = static_cast<qint64>(views.length()) + 1;
        json::object row;
        if (approver) {
            row["approval_id"] = jsonString(mockUuid(QStringLiteral("approval:") + tillId
                                                     + QLatin1Char(':') + QString::number(n)));
            row["approved_by"] = jsonString(SeedIds::user(*approver));
            row["approved_by_name"] = jsonString(staffName(approver->toStdString()));
        }
        row["branch_id"] = till.at("branch_id");
        row["created_at"] = iso(time);
        if (const json::value *device = till.if_contains("device_id"))
            row["device_id"] = *device;
        row["id"] = jsonString(mockUuid(QStringLiteral("till-spot-view:") + tillId
                                        + QLatin1Char(':') + QString::number(n)));
        row["printed"] = printed;
        // A printed view gets its print time 20 seconds after the viewing; an unprinted one has no
        // printed_at key.
        if (printed)
            row["printed_at"] = iso(time + 20'000);
        row["till_id"] = jsonString(tillId);
        row["viewed_at"] = iso(time);
        row["viewed_by"] = jsonString(SeedIds::user(staff));
        row["viewed_by_name"] = jsonString(staffName(staff.toStdString()));
        views.insert(row, false);
    }

    void run()
    {
        MockTable &marker = m_db.table(QStringLiteral("_sell_tills_scenario"));
        if (marker.find(QStringLiteral("loaded")))
            return;
        // Must come before the snapshot of the tills further down, so that counter tills closed
        // yesterday get reconciliation lines as well.
        loadCounterTills(m_db);
        const QString helio = QStringLiteral("heliopolis");
        const QString zamalek = QStringLiteral("zamalek");
        const QString newCairo = QStringLiteral("new-cairo");
        const QString helioMorning = TillIds::seeded(helio, 0, QStringLiteral("morning"), m_now);
        const QString zamalekEvening
            = TillIds::seeded(zamalek, 1, QStringLiteral("evening"), m_now);
        const QString newCairoMorning
            = TillIds::seeded(newCairo, 1, QStringLiteral("morning"), m_now);
        MockTable &tills = m_db.table(QStringLiteral("tills"));
        // Every till the scenario builds on must be there before anything is written.
        const json::object &morning = tills.get(helioMorning);
        (void)tills.get(zamalekEvening);
        (void)tills.get(newCairoMorning);
        // Set only after the three lookups have succeeded: if one throws, no marker is left and a
        // later call tries again.
        marker.insert(json::object{{"id", "loaded"}}, false);
        // Before anything reads the closed tills' counts.
        countStaffDrinksInTills(m_db);

        const QString helioManager = QString::fromUtf8(SellSeed::branchManager(helio));
        const QString helioTeller = QString::fromUtf8(SellSeed::staffPair(helio).first);
        const QString zamalekManager = QString::fromUtf8(SellSeed::branchManager(zamalek));
        const QString cashier = QString::fromUtf8(SellSeed::staffPair(newCairo).second);

        move(helioMorning, 20000, "pay_in", "Change float from the safe", helioManager,
             at(0, 7, 35));
        move(helioMorning, -8500, "pay_out", "Milk top-up from the corner shop", helioTeller,
             at(0, 8, 40));
        // The manager looks without approval, while the teller's view below names the manager as
        // approver, which gives one row of each shape.
        spot(helioMorning, helioManager, at(0, 8, 30), std::nullopt, true);
        spot(helioMorning, helioTeller, at(0, 9, 40), helioManager, false);

        json::object second;
        second["branch_id"] = jsonString(MockSeed::branchIdOf(helio));
        if (const json::value *name = morning.if_contains("branch_name"))
            second["branch_name"] = *name;
        second["device_code"] = "T3";
        second["device_id"] = jsonString(mockUuid(u"device:heliopolis:T3"));
        second["device_label"] = "Counter 3";
        second["disagreement_count"] = 0;
        second["flagged_at"] = iso(at(0, 8, 14));
        second["id"] = jsonString(TillIds::helioSecond());
        second["opened_at"] = iso(at(0, 8, 12));
        second["opened_while_another_open"] = true;
        second["opening_cash"] = 50000;
        second["opening_cash_was_edited"] = false;
        // Points back at the morning till. The teller is copied from that till too, so the pair
        // reads as one person with two tills open at once.
        second["other_till_id"] = jsonString(helioMorning);
        second["status"] = "open";
        second["teller_id"] = morning.at("teller_id");
        second["teller_name"] = morning.at("teller_name");
        second["timezone"] = "Africa/Cairo";
        second["verification"] = "lan";
        tills.insert(second, false);

        move(zamalekEvening, -100000, "safe_drop", "Safe drop before closing", zamalekManager,
             at(1, 21, 30));
        {
            json::object &row = tills.get(zamalekEvening);
            // All three figures are read before any is overwritten, since the new values and
            // opening_cash_original are worked out from the old ones.
            const qint64 opening = intAt(row, "opening_cash");
            const qint64 system = intAt(row, "closing_cash_system");
            const qint64 declared = intAt(row, "closing_cash_declared");
            row["opening_cash"] = opening + 5000;
            row["opening_cash_original"] = opening;
            row["opening_cash_was_edited"] = true;
            row["opening_cash_edit_reason"]
                = "Found EGP 50 left in the drawer from the morning till.";
            // The float rose by 5000 and the safe drop took out 100000, so the expected cash
            // changes by 5000 - 100000 = -95000. The declared cash moves by the same amount, which
            // keeps the difference between the two as it was. Changing the drop or the float edit
            // means changing both lines.
            row["closing_cash_system"] = system - 95000;
            row["closing_cash_declared"] = declared - 95000;
            row["held_orders_left_open"] = 1;
            row["held_orders_left_open_total"] = 8500;
        }
        spot(zamalekEvening, zamalekManager, at(1, 22, 50), std::nullopt, true);

        tills.get(newCairoMorning)["verification"] = "unverified";

        json::object empty;
        empty["branch_id"] = jsonString(MockSeed::branchIdOf(newCairo));
        empty["branch_name"] = "New Cairo";
        empty["cash_discrepancy"] = 0;
        // Open for five minutes, 13:58 to 14:03, with opening, expected and declared cash all
        // 100000, hence a discrepancy of 0. Three days back keeps it out of yesterday's
        // reconciliation below.
        empty["closed_at"] = iso(at(3, 14, 3));
        empty["closed_by"] = jsonString(SeedIds::user(cashier));
        empty["closing_cash_declared"] = 100000;
        empty["closing_cash_system"] = 100000;
        empty["device_code"] = "T2";
        empty["device_id"] = jsonString(mockUuid(u"device:new-cairo:T2"));
        empty["device_label"] = "Counter 2";
        empty["disagreement_count"] = 0;
        empty["id"] = jsonString(TillIds::emptyTill());
        empty["old_bills_at_close"] = 0;
        empty["open_bills_at_close"] = 0;
        empty["opened_at"] = iso(at(3, 13, 58));
        empty["opened_while_another_open"] = false;
        empty["opening_cash"] = 100000;
        empty["opening_cash_was_edited"] = false;
        empty["status"] = "closed";
        empty["teller_id"] = jsonString(SeedIds::user(cashier));
        empty["teller_name"] = jsonString(staffName(cashier.toStdString()));
        empty["timezone"] = "Africa/Cairo";
        empty["verification"] = "server";
        tills.insert(empty, false);

        const QString yesterday = MockClock::cairoDate(m_now - kMillisPerDay);
        // Taken after the edits and inserts above, so the closing figures read from it include the
        // safe drop and the corrected float.
        const MockRows snapshot = tills.rows();
        std::vector<std::pair<MockRow, qint64>> closedYesterday;
        for (const MockRow &till : snapshot) {
            if (textAt(*till, "status") != QLatin1String("closed"))
                continue;
            const std::optional<qint64> closed = instantAt(*till, "closed_at");
            // The Cairo date of closing decides, not that of opening: a till closed after midnight
            // belongs to the next day. A closed till without a closing time is passed over.
            if (closed && MockClock::cairoDate(*closed) == yesterday)
                closedYesterday.emplace_back(till, *closed);
        }
        // Their orders from one walk of the orders table, not one walk per till.
        std::vector<QString> closedIds;
        for (const auto &[till, closed] : closedYesterday)
            closedIds.push_back(textAt(*till, "id"));
        // The lookup by at() in the loop throws for an id with no entry, so the map has to hold
        // every closed till, even one without orders.
        const std::map<QString, MockRows> ordersOf = tillOrdersOf(m_db, closedIds);
        for (const auto &[till, closed] : closedYesterday) {
            const QString id = textAt(*till, "id");
            const qint64 system = intAt(*till, "closing_cash_system");
            QList<api::ReconciliationInput> inputs;
            const json::array methods = tillCloseMethods(m_db, system, ordersOf.at(id));
            // Starts at 1 because the first method gets no input here; the till's declared cash is
            // handed to tillPlanLines as a separate argument.
            for (std::size_t i = 1; i < methods.size(); ++i) {
                const json::object &method = methods[i].get_object();
                api::ReconciliationInput input;
                input.method = textAt(method, "method");
                if (id == zamalekEvening && input.method == QLatin1String("card")) {
                    input.status = QStringLiteral("disagreed");
                    // Declares 15000 less than the system total, so 240000 would be declared as
                    // 225000. This happens only if the evening till has a card method; every other
                    // input is marked checked, without an amount.
                    input.declaredAmount = api::Piastres(intAt(method, "system_total") - 15000);
                    input.note = QStringLiteral("One card slip is missing from the batch.");
                } else {
                    input.status = QStringLiteral("checked");
                }
                inputs.append(input);
            }
            // Receives the same system figure that tillCloseMethods was given, so the methods and
            // the stored lines rest on one expected cash amount.
            const std::vector<json::object> lines = tillPlanLines(
                methods, closed, optTextAt(*till, "closed_by"), optTextAt(*till, "notes"),
                intAt(*till, "closing_cash_declared"), inputs, system);
            tillStoreLines(m_db, id, lines);
        }
    }

private:
    MockDb &m_db;
    // Read once in the constructor, so a run that crosses midnight still uses a single today.
    qint64 m_now;
};

} // namespace

namespace TillIds {
// Uses the same day step as TillScenario::at, so an id and a time built with equal daysBack and
// the same now fall on the same Cairo date.
QString seeded(const QString &branchKey, int daysBack, const QString &shift, qint64 nowMs)
{
    return MockSeed::tillId(branchKey, MockClock::cairoDate(nowMs - daysBack * kMillisPerDay),
                            shift);
}
// Built from a fixed text with no date in it, unlike seeded(), so callers can ask for the id
// without knowing the mock's now. The scenario stores its row under this same id.
QString helioSecond()
{
    return mockUuid(u"till:heliopolis:second");
}
QString emptyTill()
{
    return mockUuid(u"till:new-cairo:empty");
}
} // namespace TillIds

void loadTillsScenario(MockDb &db)
{
    TillScenario(db).run();
}

} // namespace velto::mock::selling
