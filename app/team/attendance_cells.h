// The attendance table's painted cells: what a cell shows for a record (lines of text, a status
// pill and its badges, the check-in's map pin), where each piece stands in the cell, its paint,
// its width and height, and its hold hints. A page of records makes no widget per cell.
#pragma once

#include "kit/table.h"

#include "design/tokens/colors.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace velto::team {

struct AtPiece
{
    enum class Kind { Line, Pill, Badge, Pin };
    // The look of a line: the body text, a muted small line under it, or figures.
    enum class Look { Body, Muted, Mono };
    Kind kind = Kind::Line;
    QString text;
    Look look = Look::Body;
    design::DashTone tone = design::DashTone::Neutral;

    [[nodiscard]] static AtPiece line(const QString &text, Look look = Look::Body)
    {
        return {Kind::Line, text, look, design::DashTone::Neutral};
    }
    [[nodiscard]] static AtPiece pill(const QString &text, design::DashTone tone)
    {
        return {Kind::Pill, text, Look::Body, tone};
    }
    // Outlined and neutral, as the status's notes are.
    [[nodiscard]] static AtPiece badge(const QString &text)
    {
        return {Kind::Badge, text, Look::Body, design::DashTone::Neutral};
    }
    [[nodiscard]] static AtPiece pin() { return {Kind::Pin, QString(), Look::Body, {}}; }
};

// What one cell shows: its pieces one above another (a name over its shift), or side by side
// from the start edge (a pill and its badges).
struct AtCell
{
    bool stacked = false;
    std::vector<AtPiece> pieces;
};

// A piece where it stands in a cell, with the text it shows there: cut, with its ellipsis, when
// the room is short.
struct AtPlaced
{
    const AtPiece *piece = nullptr;
    QRectF box;
    QString shown;
    bool cut = false;
};

// The painted cells of one record.
struct AtRowCells
{
    AtCell name;
    AtCell status;
    AtCell in;
    AtCell late;
};

[[nodiscard]] std::vector<AtPlaced> atPlace(const AtCell &cell, const QRectF &box, bool rtl);
void atPaint(QPainter &painter, const AtCell &cell, const QRectF &box,
             const kit::DashCellContext &context);
// The room the cell's pieces take whole.
[[nodiscard]] double atWidth(const AtCell &cell);
[[nodiscard]] double atHeight(const AtCell &cell);
// The hold hint at a point of the cell: a cut piece's whole text, or what the pin measures.
[[nodiscard]] QString atHint(const AtCell &cell, const QRectF &box, const QPointF &point, bool rtl,
                             const QString &pinHint);

[[nodiscard]] design::DashTone atTone(const QString &status);

} // namespace velto::team
