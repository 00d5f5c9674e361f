/*
 * Paints the floor plan with QPainter and keeps rendered images between paints so that unchanged
 * tables are copied instead of redrawn. paintFloor drives it: ground and grid first, then each
 * table in scene order, then the handles, then the marquee. With a cache it asks glyph() once per
 * table and stamps the image it returns; on null it paints the table in place through
 * paintTableGlyph, which is also what fills the cached images. endPaint() has to close each cached
 * paint, because it drops unused images and rewinds the slot counter that pairs tables with last
 * paint's entries.
 */
#include "floor/painter.h"

#include "floor/shadow.h"

#include "floor/data/glyphs.h"

#include "selling/dashes.h"

#include "design/icons.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::floor {

namespace {

// Floor units, not pixels: at zoom 2 the lines stand 100 pixels apart.
constexpr double kGridStep = 50;
// Limits on pixel data, counted at 4 bytes per pixel: 48 MiB for the glyphs together and 1 MiB for
// one of them, which is 262144 pixels or a 512 by 512 image. ground() and shadowOf() keep their
// images outside this count.
constexpr qint64 kGlyphCacheBytes = 48LL << 20;
constexpr qint64 kGlyphImageBytes = 1LL << 20;

// Width and height come in already multiplied by the zoom; the zoom is passed only so that the
// corner radius of 10 floor units grows with them.
QPainterPath bodyPath(bool circle, double width, double height, double zoom)
{
    QPainterPath path;
    if (circle)
        path.addEllipse(QRectF(0, 0, width, height));
    else
        path.addRoundedRect(QRectF(0, 0, width, height), 10 * zoom, 10 * zoom);
    return path;
}

// One line of text; `point` is the centre of its baseline unless anchored at its top-left.
void paintText(QPainter &painter, const QString &text, const design::VeltoTextStyle &style,
               const QColor &color, const QPointF &point, Qt::LayoutDirection direction,
               bool anchorTopLeft = false)
{
    // At small zooms text is left out: an 18 unit label at zoom 0.027 has size 0.486 and is
    // skipped. Written as a negation, the test also turns away a size that is not a number.
    if (!(style.size > 0.5))
        return;
    // Font, pen and layout direction stay set on the painter afterwards; paintTableGlyph undoes
    // them with its closing restore().
    const QFont font = style.font();
    painter.setFont(font);
    painter.setPen(color);
    // A text laid out by its own first strong letter: a Latin name in an Arabic page keeps its
    // start, and its cut end, where a reader of it looks.
    const bool strong = std::any_of(text.begin(), text.end(), [](QChar c) {
        // Digits and punctuation are not strong, so a label such as "12" takes the direction of
        // the page.
        const auto d = c.direction();
        return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
    });
    painter.setLayoutDirection(strong ? (text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight)
                                      : direction);
    // drawText starts at the left end of the baseline, so centring moves back half the advance: a
    // text 40 wide centred on x 100 starts at 80.
    const QFontMetricsF metrics(font);
    QPointF at = point;
    if (anchorTopLeft)
        at += QPointF(0, metrics.ascent());
    else
        at -= QPointF(metrics.horizontalAdvance(text) / 2, 0);
    painter.drawText(at, text);
}

// The blurred shadow of a body of one size, kept: it is the costliest part of a glyph.
const QImage &shadowOf(bool circle, double width, double height, double zoom, const QColor &color)
{
    // The key rounds sizes to one decimal and zoom to three, so bodies 80.02 and 80.04 pixels wide
    // share a shadow. The returned reference points into this hash and may dangle after the next
    // call, which can clear or regrow it; draw the image before asking for another.
    static QHash<QString, QImage> kept;
    const QString key = QStringLiteral("%1:%2:%3:%4:%5")
                            .arg(circle)
                            .arg(width, 0, 'f', 1)
                            .arg(height, 0, 'f', 1)
                            .arg(zoom, 0, 'f', 3)
                            .arg(color.rgba());
    const auto it = kept.constFind(key);
    if (it != kept.constEnd())
        return *it;
    // Clearing comes before the insert, so the entry about to be returned survives it. The hash
    // reaches 257 images, and the next miss empties it.
    if (kept.size() > 256)
        kept.clear();
    return *kept.insert(key,
                        blurredShadow(bodyPath(circle, width, height, zoom), color, 2.5 * zoom));
}

// Covers each colour that fields() lists, whether or not a glyph uses it, so a change to one of
// them redraws the glyphs.
QString styleKey(const FloorPaintStyle &style)
{
    QStringList parts{style.seatsShort, QString::number(int(style.direction))};
    for (const QColor *color : style.colors.fields())
        parts << QString::number(color->rgba());
    return parts.join(QLatin1Char(':'));
}

// Whether a kept key is the one the table would be drawn with, compared in place.
bool keyShows(const FloorGlyphCache::GlyphKey &key, const FloorTableVisual &visual, double zoom,
              double pixelRatio, quint64 style)
{
    // The same fields as GlyphKey, with the cheap numbers ahead of the strings. A field added to
    // the key has to be added here too, or a slot would go on stamping an outdated image. Position
    // is absent on purpose, since a moved table looks the same; sizes and zoom are compared
    // exactly, so the slightest change is a miss.
    return key.style == style && key.zoom == zoom && key.ratio == pixelRatio
           && key.w == visual.geo.w && key.h == visual.geo.h && key.rot == visual.geo.rot
           && key.seats == visual.seats && key.held == visual.held && key.label == visual.label
           && key.status == visual.status && key.shape == visual.shape
           && key.occupant == visual.occupant && key.hint == visual.hint;
}

} // namespace

QString FloorTableVisual::title(const QString &seatsShort) const
{
    return tableTitle(label, seats, seatsShort, occupant, hint);
}

QString toneName(TableTone tone)
{
    // Without a default label a compiler can warn when a new tone is not handled; Available leaves
    // the switch for the shared return below.
    switch (tone) {
    case TableTone::Held:
        return QStringLiteral("held");
    case TableTone::Seated:
        return QStringLiteral("seated");
    case TableTone::Dirty:
        return QStringLiteral("dirty");
    case TableTone::Available:
        break;
    }
    return QStringLiteral("available");
}

// In a glyph the success colour shows only as the ring of the chip, because a free table takes its
// seats and outline from textMuted and border.
QColor toneColor(const design::VeltoColors &colors, TableTone tone)
{
    switch (tone) {
    case TableTone::Held:
        return colors.warning;
    case TableTone::Seated:
        return colors.ink;
    case TableTone::Dirty:
        return colors.danger;
    case TableTone::Available:
        break;
    }
    return colors.success;
}

// Layers go from back to front: seats, shadow, body, sheen, stripes, outline, icon, texts, chip.
// Geometry is held in floor units and multiplied by z at each use, so the painter itself must not
// be scaled by the zoom.
void paintTableGlyph(QPainter &painter, const FloorTableVisual &visual,
                     const FloorPaintStyle &style, double zoom)
{
    const design::VeltoColors &colors = style.colors;
    const double w = visual.geo.w;
    const double h = visual.geo.h;
    const double z = zoom;
    const TableTone tone = visual.tone();
    const QColor c = toneColor(colors, tone);
    const QPainterPath body = bodyPath(visual.circle(), w * z, h * z, z);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Seats under the body.
    const SeatMetrics seat = seatMetrics(w, h);
    const QColor seatFill = tone == TableTone::Available ? design::withAlpha(colors.textMuted, 0.35)
                                                         : design::withAlpha(c, 0.55);
    // Each seat is a pill centred on its slot, with a corner radius of half its thickness for
    // round ends. The inner save and restore keep one seat's shift and turn from adding to the
    // next.
    for (const SeatSlot &slot : seatSlots(visual.circle(), visual.seats, w, h)) {
        painter.save();
        painter.translate(slot.x * z, slot.y * z);
        painter.rotate(slot.angle);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(-seat.length * z / 2, -seat.thickness * z / 2, seat.length * z,
                                   seat.thickness * z),
                            seat.thickness * z / 2, seat.thickness * z / 2);
        painter.fillPath(pill, seatFill);
        painter.restore();
    }

    const QImage &shadow
        = shadowOf(visual.circle(), w * z, h * z, z, design::withAlpha(colors.text, 0.16));
    // Offsets the image by three times the blur of 2.5 z, rounded up, so the 2.5 here must match
    // the one in shadowOf. At zoom 1 the margin is 8 and the image starts at (-8, -6.5); the 1.5 z
    // lets the shadow fall slightly below the body.
    const double margin = std::ceil(3 * 2.5 * z);
    painter.drawImage(QPointF(-margin, 1.5 * z - margin), shadow);

    // The plain surface goes down first so that the translucent tint lies on it and not on the
    // shadow and seats. A free table gets no tint.
    painter.fillPath(body, colors.surface);
    if (tone == TableTone::Seated)
        painter.fillPath(body, design::withAlpha(c, 0.22));
    else if (tone != TableTone::Available)
        painter.fillPath(body, design::withAlpha(c, 0.1));

    // Shades the top and bottom edges and fades to nothing at 55% of the height. The gradient
    // lives in the table's own coordinates, so it turns with the table.
    QLinearGradient sheen(0, 0, 0, h * z);
    sheen.setColorAt(0, design::withAlpha(colors.text, 0.05));
    sheen.setColorAt(0.55, design::withAlpha(colors.text, 0));
    sheen.setColorAt(1, design::withAlpha(colors.text, 0.06));
    painter.fillPath(body, sheen);

    // Diagonal stripes 8 units apart, each running as far right as it runs down. A body 100 by 80
    // at zoom 1 gets 45 lines starting from -180 to 172; the clip cuts off whatever falls outside.
    // The restore lifts the clip before the outline is drawn, which would otherwise lose its outer
    // half.
    if (tone == TableTone::Dirty) {
        painter.save();
        painter.setClipPath(body);
        painter.setPen(QPen(design::withAlpha(colors.danger, 0.28), 2.5 * z));
        for (double b = -(w + h) * z; b < (w + h) * z; b += 8 * z)
            painter.drawLine(QPointF(b, 0), QPointF(b + h * z, h * z));
        painter.restore();
    }

    // With no brush, drawPath strokes the outline and leaves the fills below visible.
    painter.setBrush(Qt::NoBrush);
    if (tone == TableTone::Available) {
        painter.setPen(QPen(colors.border, 1.5 * z));
        painter.drawPath(body);
    } else if (tone == TableTone::Held) {
        painter.setPen(QPen(c, 2 * z, Qt::SolidLine, Qt::FlatCap));
        selling::drawDashed(painter, body, 6 * z, 4 * z);
    } else {
        painter.setPen(QPen(c, 2 * z));
        painter.drawPath(body);
    }

    const QString icon = tone == TableTone::Held     ? QStringLiteral("calendar-clock")
                         : tone == TableTone::Seated ? QStringLiteral("users")
                         : tone == TableTone::Dirty  ? QStringLiteral("sparkles")
                                                     : QString();
    if (!icon.isEmpty())
        design::paintVeltoIcon(painter, QRectF(7 * z, 7 * z, 16 * z, 16 * z), icon, c,
                               colors.surface, false);

    // Measured in floor units, so zooming does not switch the arrangement. A table 60 high drops
    // the seat count and has its label baseline at 36; one 80 high and at least 72 wide has the
    // label at 38 and the count at 56.
    const bool compact = h < 64 || w < 72;
    const design::VeltoTextStyle labelStyle
        = design::DashType::body().withSize(18 * z).withWeight(700).withHeight(1);
    paintText(painter, visual.label, labelStyle, colors.text,
              QPointF(w * z / 2, compact ? h * z / 2 + 6 * z : h * z / 2 - 2 * z), style.direction);
    if (!compact)
        paintText(painter, QString::number(visual.seats) + QLatin1Char(' ') + style.seatsShort,
                  design::DashType::body().withSize(12 * z).withWeight(400).withHeight(1),
                  colors.textMuted, QPointF(w * z / 2, h * z / 2 + 16 * z), style.direction);

    if (const auto chip = chipTextFor(visual.occupant, visual.hint, tone, w)) {
        // The width is estimated at 8 units per character plus 18, not measured, and capped at the
        // table's width less 12, or at 48 for narrow tables. On a table 80 wide, 5 characters give
        // 58 and 10 characters are held to 68. The chip reaches 10 units below the bottom edge,
        // which fits inside kMargin.
        const double cw = std::min(std::max(w - 12, 48.0), double(chip->size()) * 8 + 18);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(w * z / 2 - cw * z / 2, (h - 14) * z, cw * z, 24 * z), 12 * z,
                            12 * z);
        painter.fillPath(pill, colors.surface);
        painter.setPen(QPen(c, 1.5 * z));
        painter.drawPath(pill);
        paintText(painter, *chip,
                  design::DashType::body().withSize(13 * z).withWeight(600).withHeight(1),
                  colors.text, QPointF(w * z / 2, (h + 3) * z), style.direction);
    }
    painter.restore();
}

size_t qHash(const FloorGlyphCache::GlyphKey &key, size_t seed)
{
    // Shape, held and ratio are left out, which is allowed: equal keys still hash alike, and
    // operator== tells apart those that differ only there.
    return qHashMulti(seed, key.label, key.status, key.seats, key.w, key.h, key.rot, key.zoom,
                      key.occupant.value_or(QString()), key.hint.value_or(QString()), key.style);
}

// Tries the slot at this table's place, then the hash, then draws a new image. Call it once per
// table, in a steady order, since each call takes the next slot even when it returns null. The
// pointer is good until endPaint(), which may drop the entry behind it.
const QImage *FloorGlyphCache::glyph(const FloorTableVisual &visual, const FloorPaintStyle &style,
                                     double zoom, double pixelRatio)
{
    // Runs at the first glyph of a paint only, so all glyphs of one paint must share a style. The
    // long style text is thus built once, and keys carry just its number.
    if (m_styleFor != m_paint) {
        m_styleFor = m_paint;
        QString current = styleKey(style);
        if (current != m_style) {
            m_style = std::move(current);
            ++m_styleNumber;
        }
    }
    const std::size_t place = m_nextSlot++;
    if (place < m_slots.size() && m_slots[place].entry
        && keyShows(m_slots[place].key, visual, zoom, pixelRatio, m_styleNumber)) {
        // Marking the entry with the current paint is what saves it from endPaint().
        Entry &entry = *m_slots[place].entry;
        entry.used = m_paint;
        return &entry.image;
    }
    // A key of fields, not of text: printing its numbers for every table cost more than the
    // drag step's stamping.
    GlyphKey key{visual.shape, visual.label, visual.status, visual.occupant, visual.hint,
                 visual.seats, visual.held,  visual.geo.w,  visual.geo.h,    visual.geo.rot,
                 zoom,         pixelRatio,   m_styleNumber};
    // The resize may move the slots, so the reference below is taken after it.
    if (place >= m_slots.size())
        m_slots.resize(place + 1);
    Slot &slot = m_slots[place];
    // Reached when a table changed its place in the order, or when another table looks just the
    // same; both slots then share one image.
    if (const auto it = m_images.constFind(key); it != m_images.constEnd()) {
        slot.key = std::move(key);
        slot.entry = *it;
        slot.entry->used = m_paint;
        return &slot.entry->image;
    }
    // The glyph is drawn turned: turning a kept image at every paint resamples it, which costs
    // far more than copying it upright.
    const double angle = visual.geo.rot * std::numbers::pi / 180.0;
    // The image must hold the turned box, margins included, so its sides are those of the upright
    // rectangle round it. The 2 extra pixels leave room for rounding. A table 100 by 60, unturned
    // at zoom 1 and ratio 1, gives 138 by 98 pixels, or 54096 bytes; at zoom 5 it gives 682 by
    // 482, over the limit for one image.
    const double boxW = (visual.geo.w + 2 * kMargin) * zoom;
    const double boxH = (visual.geo.h + 2 * kMargin) * zoom;
    const double turnedW = std::abs(boxW * std::cos(angle)) + std::abs(boxH * std::sin(angle));
    const double turnedH = std::abs(boxW * std::sin(angle)) + std::abs(boxH * std::cos(angle));
    const QSize pixels(int(std::ceil(turnedW * pixelRatio)) + 2,
                       int(std::ceil(turnedH * pixelRatio)) + 2);
    const qint64 bytes = qint64(pixels.width()) * pixels.height() * 4;
    // m_bytes still includes images of the last paint until endPaint() runs, so right after a zoom
    // old and new glyphs compete for the same room and some tables may be drawn directly for one
    // paint.
    if (pixels.isEmpty() || bytes > kGlyphImageBytes || m_bytes + bytes > kGlyphCacheBytes) {
        // Drawn directly: the slot keeps nothing the eviction no longer counts.
        slot = Slot{};
        return nullptr;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds undefined pixels, so it has to be cleared before blending into it.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is moved into its entry; a QPainter must not
        // outlive its device.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Puts the table's centre on the image's centre and turns about it. paintFloor relies on
        // this when it lines up the two centres.
        painter.translate(pixels.width() / pixelRatio / 2, pixels.height() / pixelRatio / 2);
        painter.rotate(visual.geo.rot);
        painter.translate(-visual.geo.w * zoom / 2, -visual.geo.h * zoom / 2);
        paintTableGlyph(painter, visual, style, zoom);
    }
    // Equals the sizeInBytes() that endPaint() subtracts, as this format has 4 bytes per pixel and
    // no row padding.
    m_bytes += bytes;
    auto entry = std::make_shared<Entry>(Entry{std::move(image), m_paint});
    // Copies the key, so it must come before the move into the slot.
    m_images.insert(key, entry);
    slot.key = std::move(key);
    slot.entry = std::move(entry);
    return &slot.entry->image;
}

void FloorGlyphCache::endPaint()
{
    // Whatever was not stamped in this paint goes, along with its share of m_bytes.
    for (auto it = m_images.begin(); it != m_images.end();) {
        if ((*it)->used != m_paint) {
            m_bytes -= qint64((*it)->image.sizeInBytes());
            it = m_images.erase(it);
        } else {
            ++it;
        }
    }
    // Every slot left was stamped from in this paint, so its entry is still kept.
    m_slots.resize(std::min(m_slots.size(), m_nextSlot));
    // The next paint starts at slot 0 again, and the new number makes its first glyph() call check
    // the style and leaves all kept entries unmarked.
    m_nextSlot = 0;
    ++m_paint;
}

void paintGrid(QPainter &painter, const FloorView &view, const QSizeF &size,
               const FloorPaintStyle &style)
{
    // view.x and view.y are the floor point at the top-left corner, and dividing the size by the
    // zoom gives the far edges. With x 130, zoom 2 and width 400 the right edge is 330; the first
    // line is 100, drawn off screen at -60, and the next is 150, at 40. Using floor keeps this
    // right for negative positions: -30 starts at -50.
    const double z = view.zoom;
    const double right = view.x + size.width() / z;
    const double bottom = view.y + size.height() / z;
    const QColor color = design::withAlpha(style.colors.border, 0.5);
    painter.save();
    // Each line as a one-pixel rectangle: the fill is far cheaper than stroking a line.
    for (double x = std::floor(view.x / kGridStep) * kGridStep; x <= right; x += kGridStep)
        painter.fillRect(QRectF(std::floor((x - view.x) * z), 0, 1, size.height()), color);
    for (double y = std::floor(view.y / kGridStep) * kGridStep; y <= bottom; y += kGridStep)
        painter.fillRect(QRectF(0, std::floor((y - view.y) * z), size.width(), 1), color);
    painter.restore();
}

const QImage &FloorGlyphCache::ground(const FloorView &view, const QSizeF &size,
                                      const FloorPaintStyle &style, double pixelRatio)
{
    // Holds the two colours the ground is drawn with, so other palette changes do not redraw it.
    const GroundKey key{view.x,
                        view.y,
                        view.zoom,
                        size,
                        pixelRatio,
                        style.colors.surface.rgba(),
                        style.colors.border.rgba()};
    if (m_groundKey && *m_groundKey == key && !m_ground.isNull())
        return m_ground;
    m_groundKey = key;
    const QSize pixels(int(std::ceil(size.width() * pixelRatio)),
                       int(std::ceil(size.height() * pixelRatio)));
    // While panning or zooming only the content changes, so the buffer is reused and simply filled
    // over.
    if (m_ground.size() != pixels)
        m_ground = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_ground.setDevicePixelRatio(pixelRatio);
    m_ground.fill(style.colors.surface);
    QPainter painter(&m_ground);
    paintGrid(painter, view, size, style);
    return m_ground;
}

void paintFloor(QPainter &painter, const QSizeF &size, const FloorScene &scene,
                const FloorPaintStyle &style, FloorGlyphCache *cache)
{
    const design::VeltoColors &colors = style.colors;
    const FloorView &view = scene.view;
    const double z = view.zoom;
    painter.save();

    // The cached images are made for the device's own ratio, so that a stamp maps one pixel to one
    // pixel.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (cache) {
        // The ground is opaque: it replaces what was there, as fast as a copy.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), cache->ground(view, size, style, ratio));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        paintGrid(painter, view, size, style);
    }

    // No smooth image hint for the stamps: they land on whole device pixels unscaled, and the
    // hint turns off the raster engine's plain image blend for every one of them.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const FloorTableVisual &visual : scene.visuals) {
        const GeoItem &g = visual.geo;
        const QImage *image = cache ? cache->glyph(visual, style, z, ratio) : nullptr;
        // Tables turn about their centre, so it is the one point that needs no rotation: x 100 and
        // width 80 with the view at 40 and zoom 2 give 200.
        const QPointF centre((g.x + g.w / 2 - view.x) * z, (g.y + g.h / 2 - view.y) * z);
        if (image) {
            // The kept glyph is already turned; it lands on whole device pixels and is copied.
            const QPointF corner = centre - QPointF(image->width(), image->height()) / ratio / 2;
            // Rounds in device pixels and converts back: at ratio 2 a corner at 10.3 becomes 20.6,
            // then 21, then 10.5.
            painter.drawImage(QPointF(std::round(corner.x() * ratio) / ratio,
                                      std::round(corner.y() * ratio) / ratio),
                              *image);
        }
        const bool selected = scene.selected.contains(visual.id);
        // A stamped table needs no turned painter unless its selection is drawn round it.
        if (image && !selected)
            continue;
        painter.save();
        painter.translate(centre);
        painter.rotate(g.rot);
        painter.translate(-g.w * z / 2, -g.h * z / 2);
        if (!image) {
            // Drawn turned straight onto the floor: its shadow image is resampled.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            paintTableGlyph(painter, visual, style, z);
        }
        if (selected) {
            // The outline stands 4 floor units off the table and grows with the zoom, while its
            // pen and dashes keep their size on screen.
            QPainterPath outline;
            outline.addRect(QRectF(-4 * z, -4 * z, (g.w + 8) * z, (g.h + 8) * z));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colors.ink, 2, Qt::SolidLine, Qt::FlatCap));
            selling::drawDashed(painter, outline, 6, 4);
        }
        painter.restore();
    }
    // Comes after the last stamp, since it may free images. It runs for an empty scene too, which
    // then drops all kept glyphs.
    if (cache)
        cache->endPaint();

    if (scene.handles) {
        const GeoItem &g = *scene.handles;
        painter.save();
        // With the origin at the table's centre and the axes turned, the corners are plus or minus
        // half the size. Handles stay 12 pixels wide and the knob 28 pixels above the top edge at
        // any zoom, so they remain easy to grab.
        painter.translate((g.x + g.w / 2 - view.x) * z, (g.y + g.h / 2 - view.y) * z);
        painter.rotate(g.rot);
        const QPen pen(colors.ink, 1.5);
        const auto handle = [&](const QPointF &at) {
            QPainterPath square;
            square.addRoundedRect(QRectF(at.x() - 6, at.y() - 6, 12, 12), 2, 2);
            painter.fillPath(square, colors.canvas);
            painter.strokePath(square, pen);
        };
        for (const auto &[sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            handle(QPointF(sx * g.w * z / 2, sy * g.h * z / 2));
        const QPointF top(0, -g.h * z / 2);
        const QPointF knob(0, -g.h * z / 2 - 28);
        painter.setPen(pen);
        painter.drawLine(top, knob);
        // Filled after the line is drawn, so the knob covers its end.
        QPainterPath circle;
        circle.addEllipse(knob, 6, 6);
        painter.fillPath(circle, colors.canvas);
        painter.strokePath(circle, pen);
        painter.restore();
    }

    if (scene.marquee) {
        const FloorRect r = normalizedRect(*scene.marquee);
        // Converted from floor to screen units without any turn, and painted last so it lies over
        // the tables and handles.
        const QRectF onScreen((r.x - view.x) * z, (r.y - view.y) * z, r.w * z, r.h * z);
        painter.fillRect(onScreen, design::withAlpha(colors.ink, 0.08));
        painter.setPen(QPen(colors.ink, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(onScreen);
    }
    painter.restore();
}

} // namespace velto::floor
