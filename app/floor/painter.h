// Drawing the floor plan: the grid, each table as a glyph whose colours, fill, outline, icon and
// chip tell its live state, the selection outlines, the handles of the one selected table and
// the marquee. A table's glyph is drawn once into a small image kept while it looks the same, so
// a drag step only places images.
#pragma once

#include "floor/data/geometry.h"
#include "floor/data/layout.h"

#include "design/tokens/colors.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace velto::floor {

struct FloorTableVisual
{
    QString id;
    GeoItem geo;
    QString shape;
    QString label;
    qint64 seats = 0;
    QString status;
    std::optional<QString> occupant;
    std::optional<QString> hint;
    bool held = false;

    [[nodiscard]] TableTone tone() const { return toneFor(status, occupant, held); }
    [[nodiscard]] bool circle() const { return shape == QLatin1String("circle"); }
    [[nodiscard]] QString title(const QString &seatsShort) const;
};

struct FloorPaintStyle
{
    design::VeltoColors colors;
    QString seatsShort;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

struct FloorScene
{
    FloorView view;
    std::vector<FloorTableVisual> visuals;
    QSet<QString> selected;
    std::optional<GeoItem> handles; // the one selected table while editing
    std::optional<FloorRect> marquee;
};

// "available", "held", "seated" or "dirty".
[[nodiscard]] QString toneName(TableTone tone);
// success, warning, the primary ink and danger.
[[nodiscard]] QColor toneColor(const design::VeltoColors &colors, TableTone tone);

// One table, the painter's origin at its top-left corner and already turned.
void paintTableGlyph(QPainter &painter, const FloorTableVisual &visual,
                     const FloorPaintStyle &style, double zoom);

// What a paint keeps for the next: each glyph's image while the table looks the same (images
// not drawn in a paint are dropped), and the grid on the ground while the view stays.
class FloorGlyphCache
{
public:
    // Null when the glyph is too large to keep; it is then drawn directly.
    [[nodiscard]] const QImage *glyph(const FloorTableVisual &visual, const FloorPaintStyle &style,
                                      double zoom, double pixelRatio);
    // The ground in the surface colour with the grid drawn on it.
    [[nodiscard]] const QImage &ground(const FloorView &view, const QSizeF &size,
                                       const FloorPaintStyle &style, double pixelRatio);
    // The margin around the table inside a glyph's image, in floor units: room for the seats,
    // the chip under the bottom edge, the shadow and a label wider than its table.
    static constexpr double kMargin = 18;
    void endPaint();
    [[nodiscard]] qsizetype size() const { return m_images.size(); }

    // What a glyph's image depends on; the style is the number of the paint style it was drawn in.
    struct GlyphKey
    {
        QString shape;
        QString label;
        QString status;
        std::optional<QString> occupant;
        std::optional<QString> hint;
        qint64 seats = 0;
        bool held = false;
        double w = 0;
        double h = 0;
        double rot = 0;
        double zoom = 0;
        double ratio = 0;
        quint64 style = 0;

        [[nodiscard]] bool operator==(const GlyphKey &other) const = default;
    };

private:
    struct Entry
    {
        QImage image;
        quint64 used = 0;
    };
    // Shared so a slot can hold its entry across paints without a lookup.
    QHash<GlyphKey, std::shared_ptr<Entry>> m_images;
    // The entry the table in each place of the last paint's order was stamped from: a drag step
    // paints the same tables in the same order, so each is checked against its slot's key field
    // by field instead of hashing a key built afresh.
    struct Slot
    {
        GlyphKey key;
        std::shared_ptr<Entry> entry;
    };
    std::vector<Slot> m_slots;
    std::size_t m_nextSlot = 0;
    quint64 m_paint = 1;
    quint64 m_styleFor = 0;
    QString m_style;
    // Counts the paint styles met; a glyph's key holds the one it was drawn in.
    quint64 m_styleNumber = 0;
    qint64 m_bytes = 0;
    struct GroundKey
    {
        double x = 0;
        double y = 0;
        double zoom = 0;
        QSizeF size;
        double ratio = 0;
        QRgb surface = 0;
        QRgb border = 0;

        [[nodiscard]] bool operator==(const GroundKey &other) const = default;
    };
    QImage m_ground;
    std::optional<GroundKey> m_groundKey;
};

// The grid lines every 50 floor units, one pixel wide, on the ground.
void paintGrid(QPainter &painter, const FloorView &view, const QSizeF &size,
               const FloorPaintStyle &style);
// Without a cache the ground is left as it is and only the grid is drawn on it.
void paintFloor(QPainter &painter, const QSizeF &size, const FloorScene &scene,
                const FloorPaintStyle &style, FloorGlyphCache *cache = nullptr);

[[nodiscard]] size_t qHash(const FloorGlyphCache::GlyphKey &key, size_t seed = 0);

} // namespace velto::floor
