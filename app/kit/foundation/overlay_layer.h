#pragma once
// One in-window overlay layer per top-level window. Popovers, dialogs, side panels, confirmations
// and menus are entries stacked on it: the top entry gets Escape and clicks outside its surface,
// keyboard focus is kept inside it and handed back when it goes.

#include "design/tokens/elevation.h"

#include <QPointer>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {

enum class DashOverlayTransition { None, FadeScale, SlideFromEnd };

struct DashOverlayOptions
{
    // Barrier colour behind the surface; transparent for popovers.
    QColor barrier = Qt::transparent;
    // A click on the barrier or Escape dismisses the entry.
    bool barrierDismissible = true;
    // Called to dismiss (barrier click, Escape when dismissible); the owner removes the entry.
    std::function<void()> onDismiss;
    // Places the surface given the host's size and the surface's preferred size.
    std::function<QRect(const QSize &host, const QSize &surface)> place;
    // Shadows drawn under the surface, with its corner radius.
    std::vector<design::VeltoShadow> shadows;
    double shadowRadius = 12;
    // Focus moves into the surface when shown and is kept there.
    bool autofocus = true;
    // Entrance, run through DashMotion (none under reduced motion) on the kit's curve.
    DashOverlayTransition transition = DashOverlayTransition::None;
    int transitionMs = 0;
    bool rightToLeft = false;
    // Set (to the host's margin) for a surface that keeps its place: a change of its own size (a
    // message under a field) keeps its top where it was, within that margin, so it grows and
    // shrinks downward only. A host resize, or content replacing a loading state, places it
    // afresh.
    std::optional<int> keepTopAsItGrows;
    // A press outside the surface closes the entry and still reaches what it falls on, as with
    // the entry closed: a list under a field that keeps the focus, whose first press on a
    // dialog's Save must also press Save.
    bool passOutsideClicks = false;
};

class DashOverlayEntry : public QWidget
{
    Q_OBJECT
public:
    DashOverlayEntry(QWidget *surface, DashOverlayOptions options, QWidget *parent);

    [[nodiscard]] QWidget *surface() const { return m_surface; }
    [[nodiscard]] const DashOverlayOptions &options() const { return m_options; }
    void dismiss();
    void relayout();
    void focusFirst();
    // The entrance animation while it runs, else null.
    [[nodiscard]] QVariantAnimation *transition() const { return m_transition; }
    void startTransition();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DashOverlayLayer;
    // Where a press that passes outside clicks stays with the entry: its surface and shadows.
    void maskToSurface(const QRect &shown);
    [[nodiscard]] int shadowReach() const;

    QPointer<QWidget> m_surface;
    DashOverlayOptions m_options;
    QPointer<QWidget> m_previousFocus;
    QPointer<QVariantAnimation> m_transition;
    double m_progress = 1.0;
    std::optional<QRect> m_placed;
    QSize m_placedHost;
    bool m_placedLoading = false;
    // The size the entry was last updated whole at.
    QSize m_paintedSize;
};

class DashOverlayLayer : public QWidget
{
    Q_OBJECT
public:
    ~DashOverlayLayer() override;
    // The layer of the context's window, created on first use.
    static DashOverlayLayer *of(QWidget *context);

    // Shows a surface (reparented to the layer) and returns its entry.
    DashOverlayEntry *push(QWidget *surface, DashOverlayOptions options);
    // Removes the entry and deletes its surface; focus returns to where it was.
    void remove(DashOverlayEntry *entry);
    [[nodiscard]] DashOverlayEntry *top() const;
    [[nodiscard]] int count() const { return int(m_entries.size()); }

signals:
    void entriesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DashOverlayEntry;
    explicit DashOverlayLayer(QWidget *window);
    void onFocusChanged(QWidget *old, QWidget *now);
    void refresh();
    // Only entries that pass outside clicks: presses fall through to the window but on them.
    void refreshMask();

    std::vector<QPointer<DashOverlayEntry>> m_entries;
};

// Paints soft shadows around a rounded rectangle (a blur approximated by layered fills), outside
// what `dashShadowCovered` gives: a box large enough from one small rendering of its kind's
// shadows, any other layer by layer.
void paintDashShadows(QPainter &painter, const QRectF &rect, double radius,
                      const std::vector<design::VeltoShadow> &shadows);
// The layers themselves, under the box as well.
void paintDashShadowLayers(QPainter &painter, const QRectF &rect, double radius,
                           const std::vector<design::VeltoShadow> &shadows);
// Logical pixels the shadows reach past each side of their box, an antialiased pixel included: the
// room a box painted with its own shadows leaves around itself.
[[nodiscard]] QMargins dashShadowReach(const std::vector<design::VeltoShadow> &shadows);
// The whole pixels inside a rounded rectangle, clear of its edge and of its corners.
[[nodiscard]] QRegion dashShadowCovered(const QRectF &rect, double radius);

} // namespace velto::kit
