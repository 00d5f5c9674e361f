/*
 * Measures, places, paints and hints table cells made of pieces. Everything rests on sizeOf, so
 * the width and height a cell asks for agree with the boxes its pieces get. dashPlacePieces turns
 * a cell and a box into placed pieces; painting and the hint lookup both go through it, so a hint
 * answers for what is drawn at that point. Lines take their advance and their shaped text from
 * dashKeptLine, and the fonts are made once and shared by all cells.
 */
#include "kit/table_pieces.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/table.h"
#include "kit/table_texts.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace {

// The room between pieces side by side, and the pin's side.
constexpr double kGap = 4;
constexpr double kPin = 12;

// Only an unset gap falls back to the default: a gap set to 0 stays 0 side by side too.
double gapOf(const DashCellPieces &cell)
{
    return cell.gap.value_or(cell.stacked ? 0 : kGap);
}

// A look's font and the height a one-line label of it asks for.
struct PieceFace
{
    QFont font;
    double lineHeight = 0;
};

// The faces are made on the first call and live until the program ends, so callers may hold the
// reference. Font metrics need the application object, so the first call must come after it
// exists.
const PieceFace &faceOf(DashCellPiece::Look look)
{
    static const auto of = [](const design::VeltoTextStyle &style) {
        // The taller of the font's own height and the style's line height, rounded up: 18.4
        // against 18 gives 19. Taking the style's alone could clip a font that is taller than its
        // style says.
        return PieceFace{style.font(), std::ceil(std::max(QFontMetricsF(style.font()).height(),
                                                          style.lineHeight()))};
    };
    static const PieceFace body = of(design::DashType::body());
    static const PieceFace medium = of(design::DashType::bodyMedium());
    static const PieceFace strong = of(design::DashType::bodyStrong());
    static const PieceFace small = of(design::DashType::small());
    static const PieceFace mono = of(design::DashType::mono());
    static const PieceFace monoStrong = of(design::DashType::monoStrong());
    switch (look) {
    case DashCellPiece::Look::Medium:
        return medium;
    case DashCellPiece::Look::Strong:
        return strong;
    case DashCellPiece::Look::Muted:
        return small;
    case DashCellPiece::Look::Mono:
        return mono;
    case DashCellPiece::Look::MonoStrong:
        return monoStrong;
    // Quiet measures exactly like Body; only its colour differs, and that is picked when painting.
    case DashCellPiece::Look::Body:
    case DashCellPiece::Look::Quiet:
        break;
    }
    return body;
}

// Each line reads in its own text's direction, as the table's text cells do.
Qt::LayoutDirection directionOf(const QString &text)
{
    return dashShownTextDirection(text, Qt::LeftToRight);
}

// A piece's size whole; a line's advance is kept with its shaped text, which its paint draws.
QSizeF sizeOf(const DashCellPiece &piece)
{
    // Every kind but a line has a size that does not need shaping, and returns from the switch; a
    // line goes on to its font below.
    switch (piece.kind) {
    case DashCellPiece::Kind::Pill:
        return DashStatusPill::sizeFor(piece.text, false);
    case DashCellPiece::Kind::Badge:
        return DashBadge::sizeFor(piece.text, false);
    case DashCellPiece::Kind::Pin:
        return {kPin, kPin};
    case DashCellPiece::Kind::Icon:
    case DashCellPiece::Kind::Initials:
        return {piece.side, piece.side};
    case DashCellPiece::Kind::Line:
        break;
    }
    const PieceFace &face = faceOf(piece.look);
    // An empty line takes no width but keeps its height, so the lines stacked around it do not
    // move when its text is missing.
    if (piece.text.isEmpty())
        return {0, face.lineHeight};
    const double advance = dashKeptLine(face.font, piece.text, directionOf(piece.text)).advance;
    // The box is at least a pixel wider than the text: an advance of 40.2 gives 42. Placing
    // compares this width with the room, so a line is cut as soon as the room is under 42.
    return {std::ceil(advance) + 1, face.lineHeight};
}

// Gives only the text to show. The piece keeps its whole text, which the hint and the line's
// direction still need.
QString cutTo(const DashCellPiece &piece, double room)
{
    return QFontMetricsF(faceOf(piece.look).font).elidedText(piece.text, Qt::ElideRight, room);
}

// The width of the pieces after the lead.
double bodyWidth(const DashCellPieces &cell)
{
    // Stacked pieces are as wide as the widest, side by side they add up: widths 30 and 50 with a
    // gap of 4 give 50 or 84. The gap is counted only once something before it has width.
    const double gap = gapOf(cell);
    double width = 0;
    for (const DashCellPiece &piece : cell.pieces) {
        const double w = sizeOf(piece).width();
        width = cell.stacked ? std::max(width, w) : width + (width > 0 ? gap : 0) + w;
    }
    return width;
}

// Places the pieces after the lead in the box, appending them to `placed`.
void placeBody(const DashCellPieces &cell, const QRectF &box, bool rightToLeft, DashAlign align,
               std::vector<DashPlacedPiece> &placed)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(cell.pieces.size());
    for (const DashCellPiece &piece : cell.pieces)
        sizes.push_back(sizeOf(piece));
    // The block the pieces make stands at the alignment; short of room it fills the box.
    const double gap = gapOf(cell);
    double whole = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        whole = cell.stacked ? std::max(whole, sizes[i].width())
                             : whole + (whole > 0 ? gap : 0) + sizes[i].width();
    // Held at zero so that content wider than the box starts at the start edge instead of before
    // it. With a box of 100 and a block of 60, the spare 40 gives an indent of 40 at the end, 20
    // in the center and 0 at the start.
    const double spare = std::max(0.0, box.width() - whole);
    const double indent = align == DashAlign::End      ? spare
                          : align == DashAlign::Center ? spare / 2
                                                       : 0;
    // The box of a piece `width` wide whose start edge is `start` from the block's start edge.
    const auto at = [&](double start, double width, double top, double height) {
        // Right to left mirrors the offsets, not the order of the pieces: in a box from 0 to 100
        // with no indent, a piece 20 wide at start 34 stands at x 34, or at x 46 when mirrored.
        return QRectF(rightToLeft ? box.right() - indent - start - width
                                  : box.left() + indent + start,
                      top, width, height);
    };
    // What is left from the block's start edge to the far side of the box. The indent is never
    // more than the spare, so a block that fits whole has room for all its pieces.
    const double room = box.width() - indent;
    if (cell.stacked) {
        double height = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            height += sizes[i].height() + (i > 0 ? gap : 0);
        // The stack is centered on the box, so one taller than the box runs over equally above and
        // below.
        double top = box.center().y() - height / 2;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const DashCellPiece &piece = cell.pieces[i];
            // Each stacked piece is held against the full room by itself, so a long name is cut
            // while a short line under it stays whole.
            const bool cut = sizes[i].width() > room;
            placed.push_back({&piece,
                              at(0, std::min(sizes[i].width(), room), top, sizes[i].height()),
                              cut ? cutTo(piece, room) : piece.text, cut});
            top += sizes[i].height() + gap;
        }
        return;
    }
    double start = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const DashCellPiece &piece = cell.pieces[i];
        const QSizeF size = sizes[i];
        // With a room of 100, pieces of 60 and 50 and a gap of 4, the first leaves start at 64, so
        // 36 is left and the second is cut to that.
        const double left = room - start;
        const double top = box.center().y() - size.height() / 2;
        if (size.width() <= left) {
            placed.push_back({&piece, at(start, size.width(), top, size.height()), piece.text});
            start += size.width() + gap;
            continue;
        }
        // Short of room the piece that reaches past the end is cut there and nothing follows
        // it; a pin or an icon is not cut.
        const bool whole
            = piece.kind == DashCellPiece::Kind::Pin || piece.kind == DashCellPiece::Kind::Icon;
        // The gap can use up the room: 60 placed in a room of 62 moves start to 64 and leaves −2,
        // and then nothing more is placed.
        if (!whole && left > 0) {
            // Only a line gets an ellipsis here. Other kinds keep their words in a narrower box,
            // and are still marked cut so that the hint gives the whole text.
            placed.push_back(
                {&piece, at(start, left, top, size.height()),
                 piece.kind == DashCellPiece::Kind::Line ? cutTo(piece, left) : piece.text, true});
        }
        break;
    }
}

} // namespace

// The placed pieces point into `cell`, so it must outlive the result and its pieces must not be
// added to or removed meanwhile; a temporary cell would leave them dangling. The lead, when there
// is one, comes first.
std::vector<DashPlacedPiece> dashPlacePieces(const DashCellPieces &cell, const QRectF &box,
                                             bool rightToLeft, DashAlign columnAlign)
{
    const DashAlign align = cell.align.value_or(columnAlign);
    std::vector<DashPlacedPiece> placed;
    placed.reserve(cell.pieces.size() + 1);
    if (!cell.lead) {
        placeBody(cell, box, rightToLeft, align, placed);
        return placed;
    }
    // The lead and the rest are one block at the alignment; the rest takes the room after it.
    const QSizeF lead = sizeOf(*cell.lead);
    // dashPiecesWidth counts the lead, its gap and the rest, so the spare is that of the whole
    // block.
    const double spare = std::max(0.0, box.width() - dashPiecesWidth(cell));
    const double indent = align == DashAlign::End      ? spare
                          : align == DashAlign::Center ? spare / 2
                                                       : 0;
    // In a box narrower than the lead, the lead is squeezed to the box's width and is not marked
    // as cut.
    const double leadEnd = std::min(box.width(), indent + lead.width());
    placed.push_back({&*cell.lead,
                      QRectF(rightToLeft ? box.right() - leadEnd : box.left() + indent,
                             box.center().y() - lead.height() / 2, leadEnd - indent, lead.height()),
                      cell.lead->text});
    // With a box of 100, a lead of 24, a lead gap of 8 and a body of 40 at the end, the spare is
    // 28: the lead stands from 28 to 52, taken is 60 and the rest gets exactly 40. The limit keeps
    // the rest from having a negative width.
    const double taken = std::min(box.width(), leadEnd + cell.leadGap);
    const QRectF rest = rightToLeft ? box.adjusted(0, 0, -taken, 0) : box.adjusted(taken, 0, 0, 0);
    // The alignment is already in the lead's indent. Passing Center again would move the body a
    // second time, away from its lead.
    placeBody(cell, rest, rightToLeft, DashAlign::Start, placed);
    return placed;
}

// `context.colors` must be set, as it is read without a check. The painter is not saved or
// restored: its pen, brush and font stay as the last piece left them.
void dashPaintPieces(QPainter &painter, const DashCellPieces &cell, const QRectF &box,
                     const DashCellContext &context, DashAlign align)
{
    const design::VeltoColors &c = *context.colors;
    const bool rtl = context.rightToLeft;
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    for (const DashPlacedPiece &at : dashPlacePieces(cell, box, rtl, align)) {
        const DashCellPiece &piece = *at.piece;
        switch (piece.kind) {
        case DashCellPiece::Kind::Pill:
            DashStatusPill::paintFace(painter, at.box, piece.text, piece.tone, piece.icon, false,
                                      direction, c);
            break;
        case DashCellPiece::Kind::Badge:
            DashBadge::paintFace(painter, at.box, piece.text, piece.tone, false, piece.outline, c);
            break;
        case DashCellPiece::Kind::Pin:
            design::paintVeltoIcon(painter, at.box, QStringLiteral("map-pin"), c.textMuted,
                                   c.surface, rtl);
            break;
        case DashCellPiece::Kind::Initials: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.surfaceMuted);
            painter.drawEllipse(at.box);
            painter.setFont(faceOf(DashCellPiece::Look::Body).font);
            painter.setPen(c.text);
            painter.drawText(at.box, Qt::AlignCenter, piece.text);
            break;
        }
        case DashCellPiece::Kind::Icon: {
            const QPointF middle = at.box.center();
            design::paintVeltoIcon(painter,
                                   QRectF(middle.x() - piece.glyph / 2,
                                          middle.y() - piece.glyph / 2, piece.glyph, piece.glyph),
                                   piece.text, c.textMuted, c.surface, rtl);
            break;
        }
        case DashCellPiece::Kind::Line: {
            if (at.shown.isEmpty())
                break;
            const QFont &font = faceOf(piece.look).font;
            // The direction comes from the whole text, so a line does not turn round when its cut
            // drops the words that decide it. An uncut line asks with the same font, text and
            // direction as sizeOf did. The reference is used up before the next line is asked for.
            const DashShapedLine &line = dashKeptLine(font, at.shown, directionOf(piece.text));
            painter.setFont(font);
            const bool muted = piece.look == DashCellPiece::Look::Muted
                               || piece.look == DashCellPiece::Look::Quiet;
            painter.setPen(muted ? c.textMuted : c.text);
            // From the start edge in the page's direction, in the middle of its line.
            const double x = rtl ? at.box.right() - line.advance : at.box.left();
            // drawStaticText takes the top left corner, not the baseline, so half the text's
            // height is taken off the middle.
            const double y = at.box.center().y() - line.text.size().height() / 2;
            painter.drawStaticText(QPointF(x, y), line.text);
            break;
        }
        }
    }
}

// The lead's gap is counted even when no pieces follow the lead, as dashPlacePieces does when it
// places them.
double dashPiecesWidth(const DashCellPieces &cell)
{
    const double body = bodyWidth(cell);
    return cell.lead ? sizeOf(*cell.lead).width() + cell.leadGap + body : body;
}

// Stacked lines of 20 and 16 with no gap and a padding of 6 ask for 36 + 12 = 48; a lead of 40
// beside them raises that to 40 + 12 = 52. The padding is only asked for here, and placing does
// not take it off the box.
double dashPiecesHeight(const DashCellPieces &cell)
{
    double height = 0;
    for (std::size_t i = 0; i < cell.pieces.size(); ++i) {
        const double h = sizeOf(cell.pieces[i]).height();
        height = cell.stacked ? height + h + (i > 0 ? gapOf(cell) : 0) : std::max(height, h);
    }
    if (cell.lead)
        height = std::max(height, sizeOf(*cell.lead).height());
    return height + 2 * cell.padding;
}

// The box, direction and alignment must be those the cell was painted with, or the point is held
// against other boxes. Where two boxes touch, the earlier piece answers; a point between pieces
// gives an empty string.
QString dashPiecesHint(const DashCellPieces &cell, const QRectF &box, const QPointF &point,
                       bool rightToLeft, DashAlign align)
{
    for (const DashPlacedPiece &at : dashPlacePieces(cell, box, rightToLeft, align)) {
        if (!at.box.contains(point))
            continue;
        return at.cut ? at.piece->text : at.piece->hint;
    }
    return QString();
}

} // namespace velto::kit
