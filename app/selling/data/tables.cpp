/*
 * Loads a branch's tables and sections through auto-disposed providers, one per branch id, and
 * puts the active tables in label order for display.
 */
#include "selling/data/tables.h"

#include "state/query/service_read.h"

#include <algorithm>

namespace velto::selling {

namespace {

QCoro::Task<QList<api::FloorTable>> loadTables(platform::Ref ref, QString branchId)
{
    // The read is named by its path, separately from the sections, so each list has its own key.
    const auto api = state::serviceRead(ref, QStringLiteral("/floor/tables"));
    return api->reservations().listFloorTables(branchId);
}

QCoro::Task<QList<api::FloorSection>> loadSections(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/floor/sections"));
    return api->reservations().listSections(branchId);
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::FloorTable>>, QString>
    floorTablesProvider{"floorTablesProvider", loadTables, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::FloorSection>>, QString>
    floorSectionsProvider{"floorSectionsProvider", loadSections, platform::kAutoDispose};

QList<api::FloorTable> activeTablesByLabel(const QList<api::FloorTable> *tables)
{
    QList<api::FloorTable> active;
    // A null list gives an empty result, not a failure.
    if (!tables)
        return active;
    for (const api::FloorTable &table : *tables)
        if (table.isActive)
            active.append(table);
    // Stable, so labels that differ only in case, such as "A1" and "a1", keep the order they came
    // in.
    std::stable_sort(active.begin(), active.end(),
                     [](const api::FloorTable &a, const api::FloorTable &b) {
                         // Labels compare as text, not as numbers: "t10" comes before "t2".
                         return a.label.toLower() < b.label.toLower();
                     });
    return active;
}

} // namespace velto::selling
