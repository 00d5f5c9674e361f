// A branch's floor tables and sections, read by the floor and bookings pages alike.
#pragma once

#include "api/client/reservations.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

namespace velto::selling {

extern const platform::Family<platform::FutureProvider<QList<api::FloorTable>>, QString>
    floorTablesProvider;
extern const platform::Family<platform::FutureProvider<QList<api::FloorSection>>, QString>
    floorSectionsProvider;

// The active tables, by label compared in lower case: the order of the timeline's lanes and
// the booking dialog's table choice.
[[nodiscard]] QList<api::FloorTable> activeTablesByLabel(const QList<api::FloorTable> *tables);

} // namespace velto::selling
