#include "team/attendance_cells.h"

#include "kit/display.h"
#include "kit/table_texts.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::team {

namespace {

// The room between pieces side by side, and the pin's side.
constexpr double kGap = 4;
constexpr double kPin = 12;

// A look's font and the height a one-line label of it asks for.
struct PieceFace
{
    QFont font;
    double lineHeight = 0;
};

const PieceFace &pieceFace(AtPiece::Look look)
{
    static const auto of = [](const design::VeltoTextStyle &style) {
        return PieceFace{style.font(), std::ceil(std::max(QFontMetricsF(style.font()).height(),
                                                          style.lineHeight()))};
    };
    static const PieceFace body = of(design::DashType::body());
    static const PieceFace small = of(design::DashType::small());
    static const PieceFace mono = of(design::DashType::mono());
    switch (look) {
    case AtPiece::Look::Muted:
        return small;
    case AtPiece::Look::Mono:
        return mono;
    case AtPiece::Look::Body:
        break;
    }
    return body;
}

const QFont &pieceFont(AtPiece::Look look)
{
    return pieceFace(look).font;
}

double pieceLineHeight(AtPiece::Look look)
{
    return pieceFace(look).lineHeight;
}

// Each line reads in its own text's direction.
Qt::LayoutDirection textDirection(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// A piece's size whole; a line's advance is kept with its shaped text, which its paint draws.
QSizeF pieceSize(const AtPiece &piece)
{
    switch (piece.kind) {
    case AtPiece::Kind::Pill:
        return kit::DashStatusPill::sizeFor(piece.text, false);
    case AtPiece::Kind::Badge:
        return kit::DashBadge::sizeFor(piece.text, false);
    case AtPiece::Kind::Pin:
        return {kPin, kPin};
    case AtPiece::Kind::Line:
        break;
    }
    if (piece.text.isEmpty())
        return {0, pieceLineHeight(piece.look)};
    const double advance
        = kit::dashKeptLine(pieceFont(piece.look), piece.text, textDirection(piece.text)).advance;
    return {std::ceil(advance) + 1, pieceLineHeight(piece.look)};
}

QString cutPieceText(const AtPiece &piece, double room)
{
    return QFontMetricsF(pieceFont(piece.look)).elidedText(piece.text, Qt::ElideRight, room);
}

} // namespace

std::vector<AtPlaced> atPlace(const AtCell &cell, const QRectF &box, bool rtl)
{
    std::vector<AtPlaced> placed;
    placed.reserve(cell.pieces.size());
    // The box of a piece `width` wide whose start edge is `start` from the cell's start edge.
    const auto at = [&](double start, double width, double top, double height) {
        return QRectF(rtl ? box.right() - start - width : box.left() + start, top, width, height);
    };
    if (cell.stacked) {
        double height = 0;
        for (const AtPiece &piece : cell.pieces)
            height += pieceSize(piece).height();
        double top = box.center().y() - height / 2;
        for (const AtPiece &piece : cell.pieces) {
            const QSizeF size = pieceSize(piece);
            const bool cut = size.width() > box.width();
            placed.push_back({&piece,
                              at(0, std::min(size.width(), box.width()), top, size.height()),
                              cut ? cutPieceText(piece, box.width()) : piece.text, cut});
            top += size.height();
        }
        return placed;
    }
    double start = 0;
    for (const AtPiece &piece : cell.pieces) {
        const QSizeF size = pieceSize(piece);
        const double room = box.width() - start;
        const double top = box.center().y() - size.height() / 2;
        if (size.width() <= room) {
            placed.push_back({&piece, at(start, size.width(), top, size.height()), piece.text});
            start += size.width() + kGap;
            continue;
        }
        // Short of room the piece that reaches past the end is cut there and nothing follows
        // it; a pin is not cut.
        if (piece.kind != AtPiece::Kind::Pin && room > 0) {
            placed.push_back(
                {&piece, at(start, room, top, size.height()),
                 piece.kind == AtPiece::Kind::Line ? cutPieceText(piece, room) : piece.text, true});
        }
        break;
    }
    return placed;
}

void atPaint(QPainter &painter, const AtCell &cell, const QRectF &box,
             const kit::DashCellContext &context)
{
    const design::VeltoColors &c = *context.colors;
    const bool rtl = context.rightToLeft;
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    for (const AtPlaced &at : atPlace(cell, box, rtl)) {
        const AtPiece &piece = *at.piece;
        switch (piece.kind) {
        case AtPiece::Kind::Pill:
            kit::DashStatusPill::paintFace(painter, at.box, piece.text, piece.tone, {}, false,
                                           direction, c);
            break;
        case AtPiece::Kind::Badge:
            kit::DashBadge::paintFace(painter, at.box, piece.text, piece.tone, false, true, c);
            break;
        case AtPiece::Kind::Pin:
            design::paintVeltoIcon(painter, at.box, QStringLiteral("map-pin"), c.textMuted,
                                   c.surface, rtl);
            break;
        case AtPiece::Kind::Line: {
            if (at.shown.isEmpty())
                break;
            const QFont &font = pieceFont(piece.look);
            const kit::DashShapedLine &line
                = kit::dashKeptLine(font, at.shown, textDirection(piece.text));
            painter.setFont(font);
            painter.setPen(piece.look == AtPiece::Look::Muted ? c.textMuted : c.text);
            // From the start edge in the page's direction, in the middle of its line.
            const double x = rtl ? at.box.right() - line.advance : at.box.left();
            const double y = at.box.center().y() - line.text.size().height() / 2;
            painter.drawStaticText(QPointF(x, y), line.text);
            break;
        }
        }
    }
}

double atWidth(const AtCell &cell)
{
    double width = 0;
    for (const AtPiece &piece : cell.pieces) {
        const double w = pieceSize(piece).width();
        width = cell.stacked ? std::max(width, w) : width + (width > 0 ? kGap : 0) + w;
    }
    return width;
}

double atHeight(const AtCell &cell)
{
    double height = 0;
    for (const AtPiece &piece : cell.pieces) {
        const double h = pieceSize(piece).height();
        height = cell.stacked ? height + h : std::max(height, h);
    }
    return height;
}

QString atHint(const AtCell &cell, const QRectF &box, const QPointF &point, bool rtl,
               const QString &pinHint)
{
    for (const AtPlaced &at : atPlace(cell, box, rtl)) {
        if (!at.box.contains(point))
            continue;
        if (at.piece->kind == AtPiece::Kind::Pin)
            return pinHint;
        return at.cut ? at.piece->text : QString();
    }
    return QString();
}

design::DashTone atTone(const QString &status)
{
    if (status == u"present")
        return design::DashTone::Success;
    if (status == u"late" || status == u"half_day")
        return design::DashTone::Warning;
    if (status == u"absent")
        return design::DashTone::Danger;
    if (status == u"on_leave")
        return design::DashTone::Info;
    return design::DashTone::Neutral;
}

} // namespace velto::team
