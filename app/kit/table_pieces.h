#pragma once
// A painted table cell made of pieces: lines of text, a status pill, badges and a map pin, one
// above another (a name over its shift) or side by side from the start edge (a pill and its
// badges). The table paints, measures and hints such a cell itself, so a page of rows makes no
// widget per cell. UI thread only.

#include "design/tokens/colors.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace velto::kit {

enum class DashAlign;
struct DashCellContext;

struct DashCellPiece
{
    enum class Kind { Line, Pill, Badge, Pin, Icon, Initials };
    // The look of a line: the body text, its medium or strong weight (a record's name), a muted
    // small line under it, the body text muted (a missing value's dash), or figures (a leading
    // figure strong).
    enum class Look { Body, Medium, Strong, Muted, Quiet, Mono, MonoStrong };
    Kind kind = Kind::Line;
    // A line's, pill's or badge's words; an icon's name; a person's initials.
    QString text;
    Look look = Look::Body;
    design::DashTone tone = design::DashTone::Neutral;
    // A badge's outline; a pill's icon (none: its tone's).
    bool outline = true;
    QString icon;
    // The hold hint over the piece when it shows whole (a cut piece's is its whole text).
    QString hint;
    // An icon's glyph and the square it stands in the middle of; the initials' circle.
    double glyph = 0;
    double side = 0;

    [[nodiscard]] static DashCellPiece line(const QString &text, Look look = Look::Body)
    {
        return {Kind::Line, text, look, design::DashTone::Neutral, false, {}, {}};
    }
    [[nodiscard]] static DashCellPiece pill(const QString &text, design::DashTone tone,
                                            const QString &icon = {}, const QString &hint = {})
    {
        return {Kind::Pill, text, Look::Body, tone, false, icon, hint};
    }
    [[nodiscard]] static DashCellPiece badge(const QString &text,
                                             design::DashTone tone = design::DashTone::Neutral,
                                             bool outline = true)
    {
        return {Kind::Badge, text, Look::Body, tone, outline, {}, {}};
    }
    [[nodiscard]] static DashCellPiece pin(const QString &hint)
    {
        return {Kind::Pin, {}, Look::Body, design::DashTone::Neutral, false, {}, hint};
    }
    // A decorative icon, muted, in the middle of a square (a record's kind as a tile).
    [[nodiscard]] static DashCellPiece tile(const QString &name, double glyph, double side)
    {
        return {Kind::Icon, name,  Look::Body, design::DashTone::Neutral, false, {},
                {},         glyph, side};
    }
    // A person's initials in a muted circle.
    [[nodiscard]] static DashCellPiece initials(const QString &text, double side)
    {
        return {
            Kind::Initials, text, Look::Body, design::DashTone::Neutral, false, {}, {}, 0, side};
    }
};

struct DashCellPieces
{
    bool stacked = false;
    std::vector<DashCellPiece> pieces;
    // The room between pieces; none is 4 side by side and nothing one above another.
    std::optional<double> gap = std::nullopt;
    // The room above and below the pieces, in the height the cell asks for (a phone card's
    // field); the pieces stand in the middle of what they are given.
    double padding = 0;
    // A piece before the others, in the middle of the cell's height (a tile or initials before
    // a name over its detail), `leadGap` before them.
    std::optional<DashCellPiece> lead = std::nullopt;
    double leadGap = 0;
    // Where the block stands in place of the column's alignment.
    std::optional<DashAlign> align = std::nullopt;
};

// A piece where it stands in a cell, with the text it shows there: cut, with its ellipsis, when
// the room is short.
struct DashPlacedPiece
{
    const DashCellPiece *piece = nullptr;
    QRectF box;
    QString shown;
    bool cut = false;
};

// The pieces placed in the cell's box: the content as a block at the column's alignment, each
// piece from the block's start edge.
[[nodiscard]] std::vector<DashPlacedPiece>
dashPlacePieces(const DashCellPieces &cell, const QRectF &box, bool rightToLeft, DashAlign align);
void dashPaintPieces(QPainter &painter, const DashCellPieces &cell, const QRectF &box,
                     const DashCellContext &context, DashAlign align);
// The room the cell's pieces take whole.
[[nodiscard]] double dashPiecesWidth(const DashCellPieces &cell);
[[nodiscard]] double dashPiecesHeight(const DashCellPieces &cell);
// The hold hint at a point of the cell: a cut piece's whole text, else the piece's own hint.
[[nodiscard]] QString dashPiecesHint(const DashCellPieces &cell, const QRectF &box,
                                     const QPointF &point, bool rightToLeft, DashAlign align);

} // namespace velto::kit
