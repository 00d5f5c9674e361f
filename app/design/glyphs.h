#pragma once
// The app's own line glyphs: 69 icons written as SVG path data on a 24 × 24 grid, parsed once and
// painted with round 2.5-unit strokes. Direction-bearing glyphs are mirrored in right-to-left text.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <tl/expected.hpp>

#include <vector>

class QPainter;

namespace velto::design {

enum class VeltoGlyph {

    ChevronBack,
    ChevronForward,
    ArrowUpEnd,
    ArrowDownStart,
    Undo,
    SignOut,
    Backspace,
    ChevronUp,
    ChevronDown,
    ArrowUp,
    ArrowDown,
    Move,
    Close,
    Check,
    Plus,
    Minus,
    Search,
    More,
    Refresh,
    Edit,
    Trash,
    Printer,
    Camera,
    Scan,
    Split,
    Percent,
    Bag,
    Grid,
    Inbox,
    Wallet,
    Receipt,
    User,
    Users,
    Table,
    Flame,
    Bike,
    Bookmark,
    Settings,
    Globe,
    Bell,
    Tag,
    Star,
    Sparkle,
    Clock,
    Calendar,
    List,
    Menu,
    Note,
    Phone,
    Lock,
    Banknote,
    Card,
    Wifi,
    WifiOff,
    Pause,
    Chef,
    Half,
    Quarter,
    Hollow,
    Full,
    Ring,
    CheckCircle,
    XCircle,
    AlertCircle,
    AlertTriangle,
    SquareCheck,
    Square,
    Radio,
    Mark,
};

inline constexpr int kVeltoGlyphCount = 69;

// One stroke or fill of a glyph.
struct GlyphShape
{
    QString path;
    bool filled = false;
    bool dashed = false;
    bool knockout = false; // stroked in the knockout colour (the surface) instead of the glyph's
};

// "VeltoGlyph." followed by the member name.
[[nodiscard]] QString glyphName(VeltoGlyph glyph);
// True for the glyphs that follow the reading direction.
[[nodiscard]] bool glyphMirrored(VeltoGlyph glyph);
[[nodiscard]] const std::vector<GlyphShape> &glyphShapes(VeltoGlyph glyph);

// Parses SVG path data (M L H V C S Q A Z, absolute and relative). Unsupported commands give
// "unsupported path command X in "…"".
[[nodiscard]] tl::expected<QPainterPath, QString> parseSvgPath(const QString &text);
// The parsed path of a text, parsed on first use and kept for the process.
[[nodiscard]] const QPainterPath &cachedGlyphPath(const QString &text);

// Paints the glyph in the top-left square of side min(width, height) of the rectangle.
void paintGlyph(QPainter &painter, const QRectF &rect, VeltoGlyph glyph, const QColor &color,
                const QColor &knockout, bool rightToLeft);

} // namespace velto::design
