/*
 * Assembles the demo service in passes over the same list: warm-ups, table claims, each area's
 * answers with checks on the tables they made, then fallbacks. All the claims must stand before
 * the first answers run, so that an area can be caught making a table a later one owns.
 */
#include "mock/registrar.h"

#include "mock/db.h"
#include "mock/response.h"
#include "mock/server.h"
#include "mock/trace.h"

#include <algorithm>

namespace velto::mock {

void registerMockAreas(MockServer &server, const std::vector<MockRegistrar> &registrars)
{
    MockDb &db = server.context().db();
    for (const MockRegistrar &registrar : registrars) {
        if (registrar.warmUp)
            server.warmUp(registrar.warmUp);
    }
    for (const MockRegistrar &registrar : registrars)
        db.claimTables(registrar.areaId, registrar.tables);
    for (const MockRegistrar &registrar : registrars) {
        if (!registrar.answers)
            continue;
        // Taken afresh for each area, so the last check looks only at tables this area's answers
        // added. The binary search over it relies on tableNames() giving the names in ascending
        // order.
        const std::vector<QString> before = db.tableNames();
        db.setFillingOwner(registrar.areaId);
        try {
            registrar.answers(server, db);
        } catch (...) {
            // Cleared on failure too, so a failed area is not left as the owner of whatever is
            // filled next.
            db.setFillingOwner({});
            throw;
        }
        db.setFillingOwner({});
        if (demoTraceOn())
            demoTrace(("answers registered: " + registrar.areaId.toStdString()).c_str());
        server.registered(registrar.areaId);
        for (const QString &table : registrar.tables) {
            if (!db.hasTable(table))
                throw MockArgumentError(registrar.areaId.toStdString() + " claims table "
                                        + table.toStdString() + " and does not declare it");
        }
        // A table made before its owner ran would keep the owner's rows out.
        for (const QString &table : db.tableNames()) {
            const auto owner = db.tableOwner(table);
            if (owner && *owner != registrar.areaId
                && !std::binary_search(before.begin(), before.end(), table))
                throw MockArgumentError(registrar.areaId.toStdString() + " makes table "
                                        + table.toStdString() + " that " + owner->toStdString()
                                        + " claims");
        }
    }
    for (const MockRegistrar &registrar : registrars) {
        if (registrar.fallbacks)
            registrar.fallbacks(server, db);
    }
}

} // namespace velto::mock
