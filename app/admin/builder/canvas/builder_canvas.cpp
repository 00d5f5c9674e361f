/*
 * Keeps the pieces, the plan's link routes and the view state of the canvas together and paints
 * them as one scene. Most setters store their value, reposition the remove button through
 * placePill and ask for a repaint through updateFrame; paintEvent then gathers everything into a
 * CanvasScene. m_boxIndex maps a piece's key to its place in m_pieces, and routes, pill and focus
 * ring find their boxes through it, so it must be rebuilt whenever the pieces are replaced.
 * m_layout counts such rebuilds, which lets a running drag notice that its cached indices are
 * stale. User choices leave through the callbacks, and the canvas does not alter its own selection
 * when it reports one.
 */
#include "admin/builder/canvas/builder_canvas.h"

#include "admin/builder/canvas/canvas_accessible.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace velto::admin::builder {

// The viewport is held by reference and shared with the pinch handler, so it has to stay alive
// while the canvas uses it.
BuilderCanvas::BuilderCanvas(state::BuilderViewport &viewport, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_viewport(viewport)
    , m_callbacks(std::move(callbacks))
    , m_pinch(viewport, true)
    , m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("bb-canvas"));
    installCanvasAccessibility();
    // Never mirrored: a plan reads the same in every language.
    setLayoutDirection(Qt::LeftToRight);
    // Without tracking, Qt sends mouse moves only while a button is held, and hovering over a link
    // would go unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Promises Qt that each paint covers the whole widget, so Qt does not clear it first.
    // paintEvent keeps the promise by filling its rectangle before drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // m_plan is never null from here on: rebuild dereferences it unchecked, and setPlan swaps a
    // null argument for an empty plan.
    m_plan = std::make_shared<const state::BuilderPlan>();
    // The camera outlives no canvas it serves, but a canvas may go first: the listener checks.
    std::weak_ptr<bool> alive = m_alive;
    // The lambda holds a weak pointer, so it does not keep the flag alive. Once the canvas and its
    // m_alive are gone, lock() returns null and this is not touched.
    m_viewport.listen([alive, this] {
        if (alive.lock()) {
            placePill();
            updateFrame();
        }
    });
    updateCursor();
}

BuilderCanvas::~BuilderCanvas() = default;

// Takes a plan whose links may have changed and recomputes the routes from it. Plans are compared
// by pointer, so a change has to arrive as a new object; handing back the same one does nothing.
void BuilderCanvas::setPlan(std::shared_ptr<const state::BuilderPlan> plan)
{
    if (!plan)
        plan = std::make_shared<const state::BuilderPlan>();
    if (plan == m_plan)
        return;
    m_plan = std::move(plan);
    m_routes.update(*m_plan, boxLookup());
    // Route ends may be numbered differently after the update, so a drag in progress must look its
    // spots up again.
    ++m_layout;
    // A hovered or selected link may have gone with the old plan.
    if (m_hover && !hitLine(m_viewport.toWorld(m_hover->position)))
        m_hover.reset();
    placePill();
    updateFrame();
}

// The quick path for moving pieces: it shifts the boxes and the route ends named in moves and
// skips the full route update. The new plan must therefore have the same links as the old one.
// m_layout stays as it is because no index changes.
void BuilderCanvas::setPlan(std::shared_ptr<const state::BuilderPlan> plan,
                            const QHash<QString, QPointF> &moves)
{
    // A null or unchanged plan goes to the other overload, and the moves are then not applied.
    if (!plan || plan == m_plan)
        return setPlan(std::move(plan));
    m_plan = std::move(plan);
    if (!moveDragged(moves)) {
        for (auto it = moves.constBegin(); it != moves.constEnd(); ++it) {
            // A key without a piece on the canvas is skipped; the other moves still apply.
            const auto index = m_boxIndex.constFind(it.key());
            if (index == m_boxIndex.constEnd())
                continue;
            state::PieceBox &box = m_pieces[std::size_t(*index)].box;
            box.x = it->x();
            box.y = it->y();
            m_routes.moveEnd(m_routes.endOf(it.key()), box.x, box.y);
        }
    }
    placePill();
    updateFrame();
}

// Returns true when it has applied the moves itself, false when the caller must look up each key.
// It recognises the drag's own hash by shared storage, not by comparing contents, so an equal hash
// built separately takes the slower path.
bool BuilderCanvas::moveDragged(const QHash<QString, QPointF> &moves)
{
    // The drag's own moves, handed back: the spots hold them, so no key is looked up.
    auto *drag = m_gesture ? std::get_if<Drag>(&*m_gesture) : nullptr;
    if (!drag || !moves.isSharedWith(drag->moves))
        return false;
    // Piece and end numbers are cached per layout. The loop walks the hash and the spots in step,
    // so spots must have been filled in the hash's iteration order, one per entry. A piece that
    // has gone gets -1 and is passed over below.
    if (drag->layout != m_layout) {
        auto key = drag->moves.constBegin();
        for (DragSpot &spot : drag->spots) {
            spot.piece = m_boxIndex.value(key.key(), -1);
            spot.end = m_routes.endOf(key.key());
            ++key;
        }
        drag->layout = m_layout;
    }
    for (const DragSpot &spot : drag->spots) {
        if (spot.piece < 0)
            continue;
        state::PieceBox &box = m_pieces[std::size_t(spot.piece)].box;
        box.x = spot.at.x();
        box.y = spot.at.y();
        m_routes.moveEnd(spot.end, box.x, box.y);
    }
    return true;
}

void BuilderCanvas::setPieces(std::vector<PieceView> pieces)
{
    m_pieces = std::move(pieces);
    rebuild();
}

// The index has to be filled before the routes are updated, because boxLookup reads it. If two
// pieces share a key, the later one wins the index entry.
void BuilderCanvas::rebuild()
{
    m_boxIndex.clear();
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        m_boxIndex.insert(m_pieces[i].box.key, int(i));
    m_routes.update(*m_plan, boxLookup());
    ++m_layout;
    placePill();
    updateFrame();
}

// Returns null for an unknown key. The pointer leads into m_pieces, so it must not be kept across
// setPieces.
const state::PieceBox *BuilderCanvas::boxOf(const QString &key) const
{
    const auto index = m_boxIndex.constFind(key);
    return index == m_boxIndex.constEnd() ? nullptr : &m_pieces[std::size_t(*index)].box;
}

LinkRoutes::BoxOf BuilderCanvas::boxLookup() const
{
    return [this](const QString &key) { return boxOf(key); };
}

void BuilderCanvas::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Leaving edit mode ends a gesture in progress, so a drag cannot carry on in a read-only
    // canvas.
    if (!editing)
        endGesture();
    placePill();
    updateFrame();
}

// The pill depends on the selected link and not on the selected pieces, so a repaint is enough
// here.
void BuilderCanvas::setSelected(QSet<QString> selected)
{
    m_selected = std::move(selected);
    updateFrame();
}

void BuilderCanvas::setSelectedLink(std::optional<PlanLink> link)
{
    m_selectedLink = std::move(link);
    placePill();
    updateFrame();
}

void BuilderCanvas::setLabels(Labels labels)
{
    m_labels = std::move(labels);
    setAccessibleName(m_labels.canvasLabel);
    // The remove button is created on first need. Until then there is nothing to relabel, and
    // placePill gives it the current label when it makes it.
    if (m_remove) {
        m_remove->setToolTip(m_labels.removeLinkLabel);
        m_remove->setAccessibleName(m_labels.removeLinkLabel);
    }
    placePill();
    updateFrame();
}

std::optional<PlanLink> BuilderCanvas::hoverLink() const
{
    return m_hover ? std::optional<PlanLink>(m_hover->link) : std::nullopt;
}

// The values are matched to the fields of CanvasColors by position. Neighbours share a type, so a
// swapped pair would compile and merely paint the wrong colour; keep the order in step with the
// struct.
CanvasColors canvasColors(const QWidget *widget)
{
    const design::VeltoTheme &theme = design::VeltoTheme::of(widget);
    const design::VeltoColors &c = theme.colors();
    return {c.canvas, c.surface, c.surfaceMuted, c.border, c.text,    c.textMuted, c.textFaint,
            c.ink,    c.inkSoft, c.success,      c.danger, c.warning, c.ring(),    theme.isDark()};
}

CanvasColors BuilderCanvas::colors() const
{
    return canvasColors(this);
}

// Collects what one paint needs. Pieces and routes are passed as pointers to the canvas's own
// members, so the scene is meant for immediate use and must not outlive a change to them.
CanvasScene BuilderCanvas::scene() const
{
    CanvasScene scene;
    scene.view = m_viewport.view();
    scene.size = QSizeF(size());
    scene.pieces = &m_pieces;
    scene.routes = &m_routes.routes();
    scene.selected = m_selected;
    scene.editing = m_editing;
    scene.selectedLink = m_selectedLink;
    if (m_linkSource) {
        scene.linkSource = m_linkSource->key();
        scene.linkTarget = m_linkTarget;
        scene.accepts = [this](const QString &key) { return accepts(key); };
        const state::PieceBox *source = boxOf(*scene.linkSource);
        if (source && m_linkEnd) {
            std::optional<state::PieceBox> end;
            // The unfinished link snaps to the target's box when the target accepts it. Otherwise
            // it ends at the pointer, expressed as a box of zero size so that routeBetween can
            // treat both cases alike. An accepted target without a box yields no line.
            const state::PieceBox *target = m_linkTarget ? boxOf(*m_linkTarget) : nullptr;
            if (target && accepts(*m_linkTarget))
                end = *target;
            else if (!m_linkTarget || !accepts(*m_linkTarget))
                end = state::PieceBox{QString(), m_linkEnd->x(), m_linkEnd->y(), 0, 0};
            if (end)
                scene.newLink = routeBetween(*source, *end);
        }
    }
    if (m_hover && m_labels.linkLabel)
        scene.hoverChip = std::make_pair(m_hover->position, m_labels.linkLabel(m_hover->link.kind));
    return scene;
}

// An area of fixed screen size centred on the middle of the selected link's route, whatever the
// zoom. With the middle at (300, 200) it runs from (210, 178) to (390, 222). There is none if no
// link is selected or either end has no box.
std::optional<QRectF> BuilderCanvas::pillRect() const
{
    if (!m_selectedLink)
        return std::nullopt;
    const state::PieceBox *from = boxOf(m_selectedLink->from.key());
    const state::PieceBox *to = boxOf(m_selectedLink->to.key());
    if (!from || !to)
        return std::nullopt;
    const QPointF mid = routeBetween(*from, *to).mid;
    const QPointF m = m_viewport.toScreen(mid.x(), mid.y());
    return QRectF(m.x() - 90, m.y() - 22, 180, 44);
}

// The visible chip, centred in the pill and sized to its label. Edit mode adds 28 pixels for the
// remove button. The height is at least 28: a font height of 17 gives 25 and is raised to 28,
// while 24 gives 32.
std::optional<QRectF> BuilderCanvas::pillChipRect() const
{
    const auto pill = pillRect();
    if (!pill || !m_labels.linkLabel)
        return std::nullopt;
    const QString label = m_labels.linkLabel(m_selectedLink->kind);
    const double width = chipWidth(label, m_editing ? 28 : 0);
    const double height
        = std::max(28.0, QFontMetricsF(design::DashType::smallMedium().font()).height() + 8);
    return QRectF(pill->center().x() - width / 2, pill->center().y() - height / 2, width, height);
}

// Call this after any change to the selected link, edit mode, labels, boxes or camera, since the
// button is a real child widget and does not follow the painted chip by itself. It is hidden
// rather than deleted when not needed.
void BuilderCanvas::placePill()
{
    const auto rect = pillRect();
    if (!rect || !m_editing) {
        if (m_remove)
            m_remove->hide();
        return;
    }
    if (!m_remove) {
        auto *button = new kit::DashIconButton(QStringLiteral("x"), m_labels.removeLinkLabel, this);
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setObjectName(QStringLiteral("bb-link-remove"));
        button->setFixedSize(28, 28);
        button->setIconSizePx(14);
        // The link is read when the button is pressed, so the one button serves whichever link is
        // selected then.
        button->setAction([this] {
            if (m_selectedLink && m_callbacks.onRemoveLink)
                m_callbacks.onRemoveLink(*m_selectedLink);
        });
        m_remove = button;
    }
    // Without a chip, a 28 by 28 square around the pill's centre stands in. For a centre at x =
    // 300 it spans 286 to 314, and the button lands at 314 - 28 = 286, exactly centred.
    const QRectF chip
        = pillChipRect().value_or(QRectF(rect->center() - QPointF(14, 14), QSizeF(28, 28)));
    m_remove->move(int(chip.right() - 28), int(chip.center().y() - 14));
    m_remove->show();
    m_remove->raise();
}

// Merges several changes into one repaint request: while a frame is pending, further calls return
// at once. If the flag were set on a hidden canvas, no paint would come to clear it and later
// requests would be swallowed.
void BuilderCanvas::updateFrame()
{
    if (m_framePending)
        return;
    update();
    // Qt drops an update of a canvas it does not show; showing it again repaints it all.
    m_framePending = isVisible() && updatesEnabled();
}

void BuilderCanvas::paintEvent(QPaintEvent *)
{
    m_framePending = false;
    // The viewport must know the current size before scene() reads its view.
    m_viewport.layout(QSizeF(size()));
    QPainter painter(this);
    const CanvasColors palette = colors();
    painter.fillRect(rect(), palette.background);
    const CanvasScene frame = scene();
    paintScene(painter, frame, palette, m_texts);
    // A focused key whose piece has gone draws no ring. The ring sits 3 pixels outside the card
    // and its radius grows with the zoom: at zoom 0.5, a 200 by 100 card gets a 106 by 56 ring
    // with radius 12 * 0.5 + 3 = 9.
    if (const auto index = m_focusKey ? m_boxIndex.constFind(*m_focusKey) : m_boxIndex.constEnd();
        index != m_boxIndex.constEnd()) {
        const state::PieceBox &box = m_pieces[std::size_t(*index)].box;
        const QPointF at = m_viewport.toScreen(box.x, box.y);
        const double zoom = m_viewport.view().zoom;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.ring, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(at, QSizeF(box.width * zoom, box.height * zoom)).adjusted(-3, -3, 3, 3),
            12 * zoom + 3, 12 * zoom + 3);
    }
    if (const auto chip = pillChipRect())
        paintChip(painter, chip->topLeft(), m_labels.linkLabel(m_selectedLink->kind), palette,
                  m_editing ? 28 : 0);
}

void BuilderCanvas::resizeEvent(QResizeEvent *event)
{
    // With the flag cleared, the placePill and repaint work that follows a resize is not held back
    // by an older request.
    m_framePending = false;
    m_viewport.layout(QSizeF(size()));
    QWidget::resizeEvent(event);
    placePill();
}

// Setting the direction here sends another change event, but by then the direction is left to
// right, so the condition fails and the recursion stops.
void BuilderCanvas::changeEvent(QEvent *event)
{
    // A right-to-left parent hands its direction down; the canvas keeps its own.
    if (event->type() == QEvent::LayoutDirectionChange && layoutDirection() != Qt::LeftToRight)
        setLayoutDirection(Qt::LeftToRight);
    QWidget::changeEvent(event);
}

// Asks the owner to select this one card in place of the current selection; an unknown key is
// ignored.
void BuilderCanvas::selectCard(const QString &key)
{
    if (m_boxIndex.contains(key) && m_callbacks.onSelect)
        m_callbacks.onSelect({key});
}

void BuilderCanvas::focusCard(std::optional<QString> key)
{
    if (key == m_focusKey)
        return;
    // Stored before the callback runs, so a callback that focuses the same card again returns at
    // the top.
    m_focusKey = std::move(key);
    // A card that gains the focus becomes the selection unless it is already part of it.
    if (m_focusKey && !m_selected.contains(*m_focusKey) && m_callbacks.onSelect)
        m_callbacks.onSelect({*m_focusKey});
    updateFrame();
}

// Tabbing in starts at the first piece and tabbing backwards at the last. Focus gained in other
// ways, such as a click, leaves the focused card unset.
void BuilderCanvas::focusInEvent(QFocusEvent *event)
{
    if (!m_pieces.empty() && event->reason() == Qt::TabFocusReason)
        focusCard(m_pieces.front().box.key);
    else if (!m_pieces.empty() && event->reason() == Qt::BacktabFocusReason)
        focusCard(m_pieces.back().box.key);
    QWidget::focusInEvent(event);
}

void BuilderCanvas::focusOutEvent(QFocusEvent *event)
{
    m_focusKey.reset();
    updateFrame();
    // The release may go to whatever took the focus: the drag ends where it is.
    endGesture();
    QWidget::focusOutEvent(event);
}

void BuilderCanvas::hideEvent(QHideEvent *event)
{
    // A hidden canvas hears no release.
    endGesture();
    // Qt drops a pending repaint of a hidden widget, so a flag left set would block updateFrame
    // after the canvas is shown again.
    m_framePending = false;
    QWidget::hideEvent(event);
}

// Lets Tab step through the pieces in the order of m_pieces before leaving the canvas. With three
// pieces, Tab on index 1 goes to 2; the next would be 3, which is out of range, so Qt moves the
// focus to another widget.
bool BuilderCanvas::focusNextPrevChild(bool next)
{
    if (m_focusKey && hasFocus()) {
        const auto index = m_boxIndex.constFind(*m_focusKey);
        if (index != m_boxIndex.constEnd()) {
            const int to = *index + (next ? 1 : -1);
            if (to >= 0 && to < int(m_pieces.size())) {
                focusCard(m_pieces[std::size_t(to)].box.key);
                return true;
            }
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// Has to be called again whenever m_linkSource is set or cleared, as nothing else here switches
// the cursor.
void BuilderCanvas::updateCursor()
{
    setCursor(m_linkSource ? Qt::CrossCursor : Qt::OpenHandCursor);
}

} // namespace velto::admin::builder
