// The cards: halo, frame (a dashed outline for an unclaimed slot), icon tile, title, subtitle
// with its badge, the problem mark and the presence and detail row. A card is laid out at its
// world size and drawn scaled, so its text grows and shrinks with the zoom.
#include "admin/builder/canvas/canvas_paint.h"

#include "design/icons.h"
#include "design/tokens/typography.h"
#include "platform/charts/raster.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace velto::admin::builder {

namespace {

// These sizes are in world units. Code that draws in screen pixels multiplies them by the zoom;
// `paintContent` uses them as they are, under a scaled painter.
constexpr double kCardRadius = 12;
constexpr double kCardPadding = 12;
constexpr double kTile = 36;
// Below this many pixels a line of text is no longer legible; it is left out.
constexpr double kLeastTextPixels = 3;

// How one card looks in this frame, worked out by `paintCards` from the selection and the link
// being drawn. `dimmed` and `ring` exclude each other, since a ring needs a card that accepts the
// link.
struct CardLook
{
    bool selected = false;
    bool dimmed = false;
    std::optional<CardRing> ring;
};

// Works in whatever units the painter has at the time: screen pixels for a card's frame, world
// units for the presence mark on a card. The inset of 0.5 and the dash length are in those units,
// and gaps are as long as dashes.
QPainterPath dashedOutline(const QRectF &rect, double radius, double dash)
{
    QPainterPath outline;
    outline.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return dashedPath(outline, {dash, dash});
}

// Paints a filled shape larger than the card, not a ring, so it must come before `paintFrame`,
// which covers the middle. The strong ring wins over selection, and an empty `ring` equals neither
// value.
void paintHalo(QPainter &painter, const QRectF &card, const CardLook &look, double zoom,
               const CanvasColors &colors)
{
    double spread = 0;
    QColor color;
    if (look.ring == CardRing::Strong) {
        spread = 3;
        color = colors.primary;
    } else if (look.ring == CardRing::Soft || look.selected) {
        spread = 2;
        color = colors.ring;
    }
    if (spread == 0)
        return;
    const double s = spread * zoom;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Adding the spread to the radius keeps the halo's corners concentric with the card's: at zoom
    // 2, a spread of 3 reaches 6 pixels out with radius 30.
    const double radius = (kCardRadius + spread) * zoom;
    painter.drawRoundedRect(card.adjusted(-s, -s, s, s), radius, radius);
}

void paintFrame(QPainter &painter, const QRectF &card, const PieceView &view, const CardLook &look,
                double zoom, const CanvasColors &colors)
{
    const double radius = kCardRadius * zoom;
    const QColor border = look.selected ? colors.primary : colors.border;
    // The direct route is given no opacity, so a dimmed card, painted at 0.4, has to go through
    // QPainter to come out faded.
    auto raster = look.dimmed ? std::nullopt : platform::charts::rasterTarget(painter);
    if (!raster && !look.dimmed)
        raster = platform::charts::rasterEngineTarget(painter);
    // The border scales with the card, as its text does.
    const double line = zoom;
    // A stroke is centred on its path, so insetting by half its width keeps it inside the card: at
    // zoom 2 the border is 2 pixels wide and its path runs 1 pixel in.
    const QRectF outline = card.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    // An unclaimed slot gets just the fill on both routes, since its dashed outline is drawn
    // afterwards on top.
    if (raster) {
        platform::charts::rasterRoundedRect(
            *raster->image,
            QRectF(raster->map(outline.topLeft()), raster->map(outline.bottomRight())),
            radius * raster->scale, colors.surface, view.unclaimed ? colors.surface : border,
            view.unclaimed ? 0 : line * raster->scale, raster->clip);
    } else {
        painter.setPen(view.unclaimed ? QPen(Qt::NoPen) : QPen(border, line));
        painter.setBrush(colors.surface);
        painter.drawRoundedRect(outline, radius, radius);
    }
    if (view.unclaimed) {
        // Width 0 with a cosmetic pen gives a one-pixel line at any zoom; the dash length is what
        // scales here.
        QPen pen(look.selected ? colors.primary : colors.textMuted, 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Dashes 4 long on the card, so they grow and shrink with it as its text does.
        painter.drawPath(dashedOutline(card, radius, 4 * zoom));
    }
}

// The card's content in world units, the painter scaled to the zoom and moved to the card.
void paintContent(QPainter &painter, const PieceView &view, double zoom, const CanvasColors &colors,
                  CardTextCache &texts)
{
    const double w = view.box.width, h = view.box.height;
    const bool secondRow = view.detail || view.presence;
    // Centres the content vertically: 36 for the tile, plus 18 when there is a second row. A box
    // 78 high starts its content at 21 with one row and at 12 with two.
    const double top = (h - (kTile + (secondRow ? 18 : 0))) / 2;
    const QRectF tile(kCardPadding, top, kTile, kTile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(view.unclaimed ? colors.surfaceMuted : colors.primarySoft);
    painter.drawRoundedRect(tile, 8, 8);
    design::paintVeltoIcon(painter, QRectF(tile.x() + 9, tile.y() + 9, 18, 18), view.icon,
                           view.unclaimed ? colors.textMuted : colors.primary, colors.primarySoft,
                           false);
    const double textLeft = tile.right() + 10;
    const double problemWidth = view.problem ? 16 + 10 : 0;
    // In a box 220 wide the text starts at 58 and gets 150, or 124 beside a problem mark. The
    // floor of 1 keeps the width positive on a very narrow card.
    const double textWidth = std::max(1.0, w - kCardPadding - textLeft - problemWidth);
    if (view.problem)
        design::paintVeltoIcon(painter, QRectF(w - kCardPadding - 16, top + 10, 16, 16),
                               QStringLiteral("triangle-alert"),
                               *view.problem == PieceProblem::Blocking ? colors.danger
                                                                       : colors.warning,
                               colors.surface, false);
    const auto &titleStyle = design::DashType::bodyStrong();
    const auto &smallStyle = design::DashType::small();
    // The smaller style decides for all the text, so the title disappears together with the
    // subtitle. The tile, icon and problem mark are already painted and remain at low zoom.
    if (smallStyle.size * zoom < kLeastTextPixels)
        return;
    const QFont titleFont = titleStyle.font();
    const QFont smallFont = smallStyle.font();
    const double titleHeight = titleStyle.size * 1.2;
    // Centres the title and subtitle as one block on the tile, not on the whole card, so a second
    // row does not change their place beside the icon.
    const double textTop = top + (kTile - titleHeight - smallStyle.lineHeight()) / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.text);
    painter.drawStaticText(QPointF(textLeft, textTop),
                           texts.text(view.title, titleFont, textWidth));
    painter.setFont(smallFont);
    painter.setPen(colors.textSecondary);
    double badgeWidth = 0;
    // The badge is measured before the subtitle is laid out, so that the subtitle is elided early
    // enough to leave it room. With 150 available and a badge text 20 wide, the badge takes 32 and
    // the subtitle at most 112. The font must match the one used for drawing below.
    if (view.badge) {
        QFont badgeFont = design::DashType::smallMedium().font();
        badgeFont.setPixelSize(10);
        badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(*view.badge) + 12;
    }
    const double subtitleWidth = std::max(1.0, textWidth - (badgeWidth > 0 ? badgeWidth + 6 : 0));
    // This reference into the cache is last used for placing the badge, before the next
    // `texts.text` call can move it.
    const QStaticText &subtitle = texts.text(view.subtitle, smallFont, subtitleWidth);
    const QPointF subtitleAt(textLeft, textTop + titleHeight);
    painter.drawStaticText(subtitleAt, subtitle);
    if (view.badge) {
        QFont badgeFont = design::DashType::smallMedium().font();
        badgeFont.setPixelSize(10);
        // Follows the subtitle's actual width, so the badge sits right after a short subtitle
        // instead of at the card's far edge.
        const QRectF badge(subtitleAt.x() + subtitle.size().width() + 6, subtitleAt.y() + 1,
                           badgeWidth, smallStyle.lineHeight() - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.surfaceMuted);
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setFont(badgeFont);
        painter.setPen(colors.text);
        painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, *view.badge);
    }
    if (!secondRow)
        return;
    // Equals 58, the left edge of the title and subtitle, so both rows line up.
    double x = kCardPadding + 46;
    const double rowTop = top + kTile + 2;
    if (view.presence) {
        paintPresenceMark(painter, QRectF(x, rowTop + 4, 8, 8), view.presence->tone, colors);
        // Steps past the 8-wide mark and a gap of 4.
        x += 12;
        painter.setFont(smallFont);
        painter.setPen(view.presence->tone == PresenceTone::Online ? colors.success
                                                                   : colors.textSecondary);
        const QStaticText &label
            = texts.text(view.presence->label, smallFont, w - kCardPadding - x);
        painter.drawStaticText(QPointF(x, rowTop), label);
        x += label.size().width() + 8;
    }
    // The detail takes what the presence leaves. In a card 220 wide, a label 40 wide moves `x`
    // from 58 to 118, leaving 90 up to the padding; when nothing is left, the detail is skipped.
    if (view.detail && x < w - kCardPadding) {
        painter.setFont(smallFont);
        painter.setPen(colors.textSecondary);
        painter.drawStaticText(QPointF(x, rowTop),
                               texts.text(*view.detail, smallFont, w - kCardPadding - x));
    }
}

} // namespace

// Leaves its pen and brush set on the painter, so callers must choose their own before drawing
// further.
void paintPresenceMark(QPainter &painter, const QRectF &mark, PresenceTone tone,
                       const CanvasColors &colors)
{
    painter.setPen(Qt::NoPen);
    if (tone == PresenceTone::Online) {
        painter.setBrush(colors.success);
        painter.drawEllipse(mark);
    } else if (tone == PresenceTone::Offline) {
        QColor muted = colors.textMuted;
        muted.setAlphaF(0.6f);
        painter.setBrush(muted);
        painter.drawEllipse(mark);
    } else {
        // Any tone other than online or offline gets the ring. Its dashes are a quarter of the
        // mark's width, 2 on a mark of 8, and a radius of half the width makes it a circle.
        QPen pen(colors.textMuted, 0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(dashedOutline(mark, mark.width() / 2, 2 / 8.0 * mark.width()));
    }
}

void paintCards(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors,
                CardTextCache &texts)
{
    if (!scene.pieces)
        return;
    const platform::canvas::View &v = scene.view;
    const QRectF screen(QPointF(0, 0), scene.size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Cards are painted in list order, so where two overlap the later one is on top.
    for (const PieceView &view : *scene.pieces) {
        const state::PieceBox &box = view.box;
        const QRectF card((box.x - v.x) * v.zoom, (box.y - v.y) * v.zoom, box.width * v.zoom,
                          box.height * v.zoom);
        // Nothing of a card out of sight, its halo included, is drawn.
        const double halo = 3 * v.zoom + 1;
        // The margin is the widest halo, 3 world units, plus one pixel for softened edges: 7
        // pixels at zoom 2.
        if (!card.adjusted(-halo, -halo, halo, halo).intersects(screen))
            continue;
        CardLook look;
        look.selected = scene.selected.contains(box.key);
        const bool linking = scene.linkSource.has_value();
        // An unset `accepts` must be tested before the call, as calling an empty `std::function`
        // throws. Without it no card accepts, and all but the source are dimmed.
        const bool accepts = linking && scene.accepts && scene.accepts(box.key);
        // The source card stays at full strength although it need not accept its own link.
        // `linkSource` is dereferenced last, once `linking` has shown that it holds a value.
        look.dimmed = linking && !accepts && box.key != *scene.linkSource;
        if (accepts)
            look.ring = scene.linkTarget == box.key ? CardRing::Strong : CardRing::Soft;
        // Set for each card, because otherwise a dimmed card's opacity would carry over to the
        // next one.
        painter.setOpacity(look.dimmed ? 0.4 : 1.0);
        paintHalo(painter, card, look, v.zoom, colors);
        paintFrame(painter, card, view, look, v.zoom, colors);
        painter.save();
        // Moves in screen pixels first and scales afterwards, so the zoom acts around the card's
        // corner; in the other order the offset would be multiplied by the zoom as well. The halo
        // and frame are already in pixels and must be painted before this.
        painter.translate(card.topLeft());
        painter.scale(v.zoom, v.zoom);
        paintContent(painter, view, v.zoom, colors, texts);
        painter.restore();
    }
    painter.setOpacity(1);
    painter.restore();
}

} // namespace velto::admin::builder
