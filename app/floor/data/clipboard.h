// The floor-tables clipboard text ("velto.floor.tables.v1"): tables copied between sections,
// branches and runs of the app. The text is untrusted: reading it skips elements whose numbers
// are not finite, keeps seats, sizes, rotations and labels within what a table can hold, and
// reads at most 200 tables from at most 1 MiB.
#pragma once

#include "floor/data/geometry.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velto::floor {

inline const QString kClipboardKind = QStringLiteral("velto.floor.tables.v1");
inline constexpr int kPasteMaxTables = 200;
inline constexpr qsizetype kClipboardMaxBytes = 1 << 20;
// The label field's length.
inline constexpr int kTableLabelMax = 40;
inline constexpr int kSeatsMax = 99;
inline constexpr double kTableSizeMin = 24;
inline constexpr double kTableSizeMax = 2000;

struct ClipboardTable
{
    QString label;
    qint64 seats = 2;
    QString shape = QStringLiteral("rect");
    double w = 0;
    double h = 0;
    double rot = 0;
    double dx = 0;
    double dy = 0;
};

struct CopiedTable
{
    QString label;
    qint64 seats = 0;
    QString shape;
    GeoItem geometry;
};

// Compact JSON; offsets from the group's smallest x and y, whole numbers written as integers.
[[nodiscard]] QString serializeTables(const std::vector<CopiedTable> &tables);
[[nodiscard]] std::optional<std::vector<ClipboardTable>>
parseClipboard(const std::optional<QString> &text);
// The label, or with a counter " (n)" that no table of `taken` has yet.
[[nodiscard]] QString uniqueLabel(const QString &label, const QSet<QString> &taken,
                                  std::int64_t nowMs);

} // namespace velto::floor
