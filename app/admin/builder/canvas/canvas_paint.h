// Painting the builder canvas in one pass, bottom to top: the grid (1 px at any zoom), the links
// with their arrowheads and the link being drawn, the cards, every port above every card, and
// the chip of the hovered link. Cards are filled and bordered straight into the image behind the
// painter when it allows (rasterRoundedRect), else with QPainter. Never mirrored.
#pragma once

#include "admin/builder/canvas/link_routing.h"
#include "platform/canvas/camera.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QSizeF>
#include <QStaticText>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace velto::admin::builder {

struct PiecePresence
{
    QString label;
    PresenceTone tone = PresenceTone::Online;
};

// One card as the editor describes it; the canvas only reads it.
struct PieceView
{
    state::PieceBox box;
    QString icon; // a VeltoIcon glyph name
    QString title;
    QString subtitle;
    std::optional<QString> detail;
    std::optional<PiecePresence> presence;
    std::optional<QString> badge;
    bool unclaimed = false; // a device slot with no claimed device: dashed outline
    std::optional<PieceProblem> problem;
};

// What a card says to a screen reader and in its tooltip: the non-empty texts among its title,
// subtitle, detail and presence, joined by ", " (the badge is not part of it).
[[nodiscard]] QString pieceLabel(const PieceView &view);

struct CanvasColors
{
    QColor background;
    QColor surface;
    QColor surfaceMuted;
    QColor border;
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor primary;
    QColor primarySoft;
    QColor success;
    QColor danger;
    QColor warning;
    QColor ring;       // primary at 35 %
    bool dark = false; // the chips' popover shadows follow the theme
};

// The design's colours as the canvas names them.
[[nodiscard]] CanvasColors canvasColors(const QWidget *widget);

// What one frame shows.
struct CanvasScene
{
    platform::canvas::View view;
    QSizeF size;
    const std::vector<PieceView> *pieces = nullptr;
    const std::vector<RoutedLink> *routes = nullptr;
    QSet<QString> selected;
    bool editing = false;
    std::optional<PlanLink> selectedLink;
    // While a link is drawn: its source key, the curve to the pointer, the accepting card under
    // the pointer, and which cards would accept it.
    std::optional<QString> linkSource;
    std::optional<Curve> newLink;
    std::optional<QString> linkTarget;
    std::function<bool(const QString &)> accepts;
    // The hovered link's chip: where the pointer is (screen) and the link's label.
    std::optional<std::pair<QPointF, QString>> hoverChip;
};

// Texts laid out once and reused while they and their width stay the same.
class CardTextCache
{
public:
    const QStaticText &text(const QString &text, const QFont &font, double width);
    void clear() { m_texts.clear(); }

private:
    QHash<QString, QStaticText> m_texts;
};

inline constexpr double kPortHitRadius = 22;
inline constexpr double kPortDiameter = 11;

// The screen centre of a card's port: the middle of its right edge in every direction.
[[nodiscard]] QPointF portCentre(const state::PieceBox &box, const platform::canvas::View &view);

// The grid over an opaque `background` of that colour.
void paintGrid(QPainter &painter, const platform::canvas::View &view, const QSizeF &size,
               const QColor &color, const QColor &background);
void paintLinks(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors);
void paintCards(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors,
                CardTextCache &texts);
void paintPorts(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors);
// A slot's presence mark in `mark` (8 × 8 on a card): a filled dot, a faded dot, a dashed ring.
void paintPresenceMark(QPainter &painter, const QRectF &mark, PresenceTone tone,
                       const CanvasColors &colors);
// The width of a chip holding the label, with room for a trailing button when `trailing` > 0.
[[nodiscard]] double chipWidth(const QString &label, double trailing = 0);
// A rounded chip holding the label, its top-left corner at `at`; answers its rectangle.
QRectF paintChip(QPainter &painter, const QPointF &at, const QString &label,
                 const CanvasColors &colors, double trailing = 0);
void paintScene(QPainter &painter, const CanvasScene &scene, const CanvasColors &colors,
                CardTextCache &texts);

} // namespace velto::admin::builder
