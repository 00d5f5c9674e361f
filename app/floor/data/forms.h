// What the floor's table and section dialogs, its inspector and its transfer queue compute
// apart from their widgets: the two dialogs' forms, the seat count typed, the next free "T"
// label, a new table's size and place, a table's history, and the tables a waiting party may
// move to.
#pragma once

#include "api/client/floor.h"
#include "api/client/floor_transfers.h"
#include "api/client/reservations.h"

#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto::floor {

// A whole number from 0 to 99; an empty text is 0; anything else is none.
[[nodiscard]] std::optional<qint64> parseSeats(const QString &text);
// A new table of the branch: its label (the next free one to start), the seats typed (none typed
// is 0), its shape and its section ("" for none, sent as null), whose choices the dialog gives;
// the body adds the shape's size and a place below the tables already in that section.
[[nodiscard]] state::FormSpec addTableForm(const QString &suggestedLabel,
                                           const std::optional<QString> &sectionId,
                                           const QString &branchId,
                                           const QList<api::FloorTable> &tables);
// A new or renamed section: its name; a new one is the branch's and comes after `ordering`
// others.
struct NewSection
{
    QString branchId;
    qint64 ordering = 0;
};
[[nodiscard]] state::FormSpec sectionForm(const std::optional<NewSection> &created = std::nullopt);

// Moving a waiting party: the free table it goes to ("table_id"), required.
[[nodiscard]] state::FormSpec fulfilForm();

// "T" and one more than the largest number of the labels of the form "T<digits>".
[[nodiscard]] QString suggestLabel(const QStringList &labels);
// 90 by 90 for "circle", else 120 by 80.
[[nodiscard]] QSizeF defaultTableSize(const QString &shape);

struct SpawnItem
{
    double h = 0;
    double x = 0;
    double y = 0;
};
// Below the lowest table, 30 units further along for each of five tables in turn.
[[nodiscard]] QPointF spawnPosition(const std::vector<SpawnItem> &items);

// A table's history: its last 30 days when no period is given, else the period's (the scope's
// bounds as it holds them); refetched with any "/floor" invalidation.
struct FloorHistoryKey
{
    QString tableId;
    QString from;
    QString to;
    bool operator==(const FloorHistoryKey &) const = default;
};

} // namespace velto::floor

template<> struct std::hash<velto::floor::FloorHistoryKey>
{
    std::size_t operator()(const velto::floor::FloorHistoryKey &key) const noexcept;
};

namespace velto::floor {

namespace floorKeys {
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<QString> seats{"seats"};
inline constexpr state::FormKey<QString> shape{"shape"};
inline constexpr state::FormKey<QString> section{"section"};
inline constexpr state::FormKey<QString> name{"name"};
} // namespace floorKeys

extern const platform::Family<platform::FutureProvider<api::TableHistory>, FloorHistoryKey>
    floorTableHistoryProvider;

// The waiting transfers, oldest first.
[[nodiscard]] QList<api::TransferView> waitingTransfers(const QList<api::TransferView> &transfers);
// The free, active tables the party may move to: the asked-for table only when one is named,
// else those of the asked-for section, else all.
[[nodiscard]] QList<api::FloorTable> transferCandidates(const api::TransferView &transfer,
                                                        const QList<api::FloorTable> &tables);

} // namespace velto::floor
