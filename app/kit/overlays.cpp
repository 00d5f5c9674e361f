/*
 * Shows dialogs, side panels and confirmations above a window, and lays out the titled surface
 * that can fill them. A show function creates a route, builds the content around it and hands both
 * to pushOverlay, which places the frame on the overlay layer and ties its removal to the route
 * finishing. Controls close through the route: pop delivers a result, while dismiss asks the close
 * guard first and then finishes without one. The surface mode travels as a dynamic property on the
 * root widget and is found by walking up the parents, so a DashSurface builds its contents once it
 * is in place, not in its constructor.
 */
#include "kit/overlays.h"
#include "kit/heading_role.h"

#include "kit/foundation/wrap_layout.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/clipped_text.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

#include <optional>

namespace velto::kit {

using design::VeltoSize;

using design::VeltoRadius;

using design::VeltoSpace;

namespace {

// One key shared by the scope's setter, its lookup and the search for open panels; a different
// spelling in one of them would make modes silently go missing.
const char *const kModeProperty = "dashSurfaceMode";

QLabel *overlayLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                     QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(style.font());
    label->setWordWrap(true);
    // The colour goes into the label's own palette, so it is fixed when the label is made and does
    // not follow a later theme change by itself.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The dialog or panel box around overlay content.
class OverlayFrame : public QWidget
{
public:
    // The frame will live under the overlay layer, not under the context, so direction and locale
    // are copied from the context by hand. The content is reparented into the frame by the layout
    // and goes away with it.
    OverlayFrame(QWidget *content, DashSurfaceMode mode, QWidget *context)
        : m_mode(mode)
    {
        setLayoutDirection(context->layoutDirection());
        setLocale(context->locale());
        QPalette palette = this->palette();
        // The window's colours, which the frame paints with, not the opener's: a dialog opened
        // from the dark header (the command palette) filled its list dark under dark text.
        const design::VeltoColors &colors = design::VeltoColors::of(context->window());
        palette.setColor(QPalette::Window, colors.canvas);
        palette.setColor(QPalette::Base, colors.canvas);
        setPalette(palette);
        DashSurfaceScope::set(this, mode);
        // A panel or a full screen fills all of itself: what changes in it repaints it alone,
        // not the barrier, the shadows and the page under it too.
        setAttribute(Qt::WA_OpaquePaintEvent, mode != DashSurfaceMode::Dialog);
        auto *layout = new QVBoxLayout(this);
        // One hairline of margin on each side keeps the content from covering the border painted
        // by the frame.
        layout->setContentsMargins(VeltoSpace::hairline, VeltoSpace::hairline, VeltoSpace::hairline,
                                   VeltoSpace::hairline);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_mode == DashSurfaceMode::FullScreen) {
            painter.fillRect(rect(), c.canvas);
            return;
        }
        if (m_mode == DashSurfaceMode::Panel) {
            painter.fillRect(rect(), c.canvas);
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            // The hairline along the edge that faces the page.
            constexpr int line = VeltoSpace::hairline;
            painter.fillRect(rtl ? QRect(width() - line, 0, line, height())
                                 : QRect(0, 0, line, height()),
                             c.divider);
            return;
        }
        painter.setPen(QPen(c.divider, 1));
        painter.setBrush(c.canvas);
        // A one-pixel pen is centred on its path, so the path is moved in by half a pixel to keep
        // the whole line inside the widget: at a width of 400 it runs from 0.5 to 399.5 and the
        // border fills the first and last pixel columns.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::lg,
                                VeltoRadius::lg);
    }

private:
    DashSurfaceMode m_mode;
};

// The common end of the show functions. The order matters: the frame is pushed first so that it
// has a window and parents, then its surfaces are built, then it is placed again and focused, and
// last the route learns of its entry and how to remove it.
DashOverlayRoute *pushOverlay(QWidget *context, QWidget *frame, bool barrierDismissible,
                              std::function<QRect(const QSize &, const QSize &)> place,
                              DashOverlayRoute *route, bool panel,
                              std::optional<bool> panelOnLeft = std::nullopt)
{
    // A panel slides in from the edge it stands at: the end edge unless it is told which.
    const bool rightToLeft = panelOnLeft.value_or(context->layoutDirection() == Qt::RightToLeft);
    DashOverlayLayer *layer = DashOverlayLayer::of(context);
    const bool dark = design::VeltoTheme::of(context).isDark();
    DashOverlayOptions options;
    options.barrier = design::VeltoColors::of(context).scrim();
    options.barrierDismissible = barrierDismissible;
    // The layer keeps this callback with the entry, and the route may be deleted first, so the
    // callback holds a guarded pointer instead of keeping the route alive.
    QPointer<DashOverlayRoute> guard(route);
    options.onDismiss = [guard] {
        if (guard)
            guard->dismiss();
    };
    options.place = std::move(place);
    options.shadows = DashShadows::modal(dark);
    // A panel has square corners, so its shadow has too; a dialog's shadow follows the radius its
    // frame is painted with.
    options.shadowRadius = panel ? 0 : VeltoRadius::lg;
    options.transition
        = panel ? DashOverlayTransition::SlideFromEnd : DashOverlayTransition::FadeScale;
    options.transitionMs = panel ? 320 : 220;
    // For a panel this carries the side it stands at, not the reading direction: a start-edge
    // panel in a left-to-right window passes true and so moves in from the left.
    options.rightToLeft = rightToLeft;
    // A dialog keeps its place as messages come and go in it: it grows downward only.
    if (!panel)
        options.keepTopAsItGrows = VeltoSpace::xl;
    DashOverlayEntry *entry = layer->push(frame, std::move(options));
    // A surface lays itself out from its scope and window, which it now has.
    for (DashSurface *surface : frame->findChildren<DashSurface *>())
        surface->ensureBuilt();
    // The push measured surfaces that were still empty; now that they hold their controls, the
    // entry is placed again with their real size. Focus comes after, since the controls to receive
    // it did not exist before.
    entry->relayout();
    entry->focusFirst();
    route->attach(entry);
    QPointer<DashOverlayLayer> layerGuard(layer);
    QPointer<DashOverlayEntry> entryGuard(entry);
    // Either object can be gone by the time the route finishes, for instance while the window is
    // torn down, so both are checked. If the builder already popped the route, onFinished calls
    // this at once and the entry is removed straight away.
    route->onFinished([layerGuard, entryGuard](const std::optional<QVariant> &) {
        if (layerGuard && entryGuard)
            layerGuard->remove(entryGuard);
    });
    return route;
}

// Takes the width from the caller and only the height from the content, each cut to what the
// margins leave. With a host 1000 wide and a width of 480, and margins that fit, x is (1000 - 480)
// / 2 = 260. In a host smaller than its margins the size stops at zero instead of going negative.
QRect centredDialogRect(const QSize &host, const QSize &preferred, int width)
{
    // A dialog keeps a margin to the window's edges on every side.
    constexpr int margins = 2 * VeltoSpace::xl;
    const int w = std::min(width, std::max(0, host.width() - margins));
    const int h = std::min(preferred.height(), std::max(0, host.height() - margins));
    return QRect((host.width() - w) / 2, (host.height() - h) / 2, w, h);
}

} // namespace

void DashSurfaceScope::set(QWidget *root, DashSurfaceMode mode)
{
    root->setProperty(kModeProperty, int(mode));
}

std::optional<DashSurfaceMode> DashSurfaceScope::maybeOf(const QWidget *widget)
{
    // The nearest marked ancestor wins, starting with the widget itself, so a surface nested in
    // another overlay gets its own mode. An unset property gives an invalid QVariant, which keeps
    // "no mode" apart from a mode stored as 0.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kModeProperty);
        if (value.isValid())
            return DashSurfaceMode(value.toInt());
    }
    return std::nullopt;
}

DashOverlayRoute::DashOverlayRoute(QObject *parent)
    : QObject(parent)
{}

DashOverlayRoute::~DashOverlayRoute()
{
    // A route that goes without a result still wakes whoever waits for it.
    if (!m_finished)
        pop(std::nullopt);
}

// Finishes the route once; later calls do nothing. The result passes through the mapper first, so
// callbacks and late listeners see the mapped value. The route deletes itself on a later turn of
// the event loop, so whoever keeps a pointer to it longer needs a guarded one.
void DashOverlayRoute::pop(std::optional<QVariant> result)
{
    if (m_finished)
        return;
    // Set before the mapper and the callbacks run, so that one of them calling pop or dismiss
    // again returns at once instead of finishing twice.
    m_finished = true;
    m_result = m_mapper ? m_mapper(std::move(result)) : std::move(result);
    // The list is moved out before the loop, so callbacks run from a local copy. One that
    // registers another listener meanwhile has it called immediately by onFinished, without
    // touching the list being walked.
    const auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (const auto &callback : callbacks)
        callback(m_result);
    emit finished();
    deleteLater();
}

void DashOverlayRoute::dismiss()
{
    // The guard is asked only on this way out. A control that calls pop directly closes the
    // surface whatever the guard says, so a save button is not held back by a check for unsaved
    // changes.
    if (m_finished || (m_mayClose && !m_mayClose()))
        return;
    pop(std::nullopt);
}

void DashOverlayRoute::setCloseGuard(std::function<bool()> mayClose)
{
    m_mayClose = std::move(mayClose);
}

void DashOverlayRoute::onFinished(std::function<void(const std::optional<QVariant> &)> callback)
{
    // A listener added after the end is called on the spot with the stored result, so callers need
    // not care whether the content finished the route while it was being built.
    if (m_finished) {
        callback(m_result);
        return;
    }
    m_callbacks.push_back(std::move(callback));
}

void DashOverlayRoute::setResultMapper(
    std::function<std::optional<QVariant>(std::optional<QVariant>)> mapper)
{
    // Takes effect only if set before pop, which applies it once and stores what it returns.
    m_mapper = std::move(mapper);
}

DashOverlayRoute *showDashDialog(QWidget *context, const DashOverlayBuilder &builder,
                                 bool barrierDismissible, int width)
{
    // The route is a child of the context, so it ends with it at the latest; its destructor then
    // reports an empty result to those still waiting.
    auto *route = new DashOverlayRoute(context);
    // The builder runs before the overlay exists. It gets the route so its controls can close the
    // dialog later, but the content has no overlay parents yet and cannot read its surface mode
    // here.
    auto *frame = new OverlayFrame(builder(route), DashSurfaceMode::Dialog, context);
    return pushOverlay(
        context, frame, barrierDismissible,
        [width](const QSize &host, const QSize &preferred) {
            return centredDialogRect(host, preferred, width);
        },
        route, false);
}

// Places the panel at the left when rightToLeft is true, at the right otherwise, over the full
// height. Outside the full-screen case, a host 1000 wide and a width of 480 give x = 520 or 0; a
// width of 1200 is cut to 900, so a tenth of the page stays visible, and x becomes 100.
QRect dashSidePanelRect(const QSize &host, int width, bool rightToLeft, bool fullScreenOnPhone)
{
    if (fullScreenOnPhone && DashBreakpoints::isPhoneWidth(host.width()))
        return QRect(QPoint(0, 0), host);
    const int w = std::clamp(width, 0, int(host.width() * 0.9));
    return rightToLeft ? QRect(0, 0, w, host.height())
                       : QRect(host.width() - w, 0, w, host.height());
}

namespace {

// Surfaces are found under the overlay layer; their contents are not searched.
void collectPanels(const QWidget *parent, const QWidget *window, std::vector<QRect> &panels)
{
    // The children include layouts and other plain objects, hence the cast. A hidden widget is
    // skipped with its whole subtree, and the descent ends at the first widget that carries a
    // mode, whichever mode it is.
    for (const QObject *child : parent->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || !widget->isVisible())
            continue;
        const QVariant mode = widget->property(kModeProperty);
        if (!mode.isValid())
            collectPanels(widget, window, panels);
        else if (DashSurfaceMode(mode.toInt()) == DashSurfaceMode::Panel)
            panels.emplace_back(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }
}

} // namespace

// Gives the visible panels' rectangles in the window's coordinates. The list is empty when the
// window has no overlay layer; dialogs and full-screen surfaces are left out.
std::vector<QRect> dashOpenSidePanels(QWidget *window)
{
    std::vector<QRect> panels;
    if (auto *layer = window->findChild<DashOverlayLayer *>(QStringLiteral("DashOverlayLayer"),
                                                            Qt::FindDirectChildrenOnly))
        collectPanels(layer, window, panels);
    return panels;
}

DashOverlayRoute *showDashSidePanel(QWidget *context, const DashOverlayBuilder &builder, int width,
                                    bool fullScreenOnPhone, bool startEdge)
{
    auto *route = new DashOverlayRoute(context);
    // The mode is read once by the content as it builds, so it follows the width at opening.
    const bool full = fullScreenOnPhone && DashBreakpoints::isPhone(context);
    auto *frame = new OverlayFrame(
        builder(route), full ? DashSurfaceMode::FullScreen : DashSurfaceMode::Panel, context);
    // The end edge is the left one in a right-to-left window; the start edge the other.
    const bool rtl = (context->layoutDirection() == Qt::RightToLeft) != startEdge;
    return pushOverlay(
        context, frame, true,
        [width, rtl, full](const QSize &host, const QSize &) {
            // Passes the decision made at opening, not the caller's flag, so a panel opened in a
            // wide window stays a panel when the window is narrowed to a phone's width.
            return dashSidePanelRect(host, width, rtl, full);
        },
        route, true, rtl);
}

DashOverlayRoute *showDashConfirm(QWidget *context, const QString &title, const QString &message,
                                  const QString &confirmLabel, const QString &cancelLabel,
                                  bool destructive)
{
    auto *route = new DashOverlayRoute(context);
    // Makes the outcome a plain yes or no: leaving by the barrier gives no result, which becomes
    // false just like Cancel, so the caller can read a bool without checking for an empty value.
    route->setResultMapper([](std::optional<QVariant> result) -> std::optional<QVariant> {
        return QVariant(result && result->toBool());
    });
    // Chosen once from the window's width at opening; resizing the window afterwards does not
    // rearrange the icon, texts and buttons.
    const bool wide = context->window()->width() >= VeltoSize::windowSm;
    auto *dialog = new DashConfirmDialog(title, message, confirmLabel, cancelLabel, destructive,
                                         wide, route);
    dialog->setLayoutDirection(context->layoutDirection());
    dialog->setLocale(context->locale());
    // The confirmation paints its own box and is pushed without an OverlayFrame, so the direction,
    // locale and mode that a frame would carry are set on it here.
    DashSurfaceScope::set(dialog, DashSurfaceMode::Dialog);
    return pushOverlay(
        context, dialog, true,
        [](const QSize &host, const QSize &preferred) {
            return centredDialogRect(host, preferred, VeltoSize::dialog);
        },
        route, false);
}

DashConfirmDialog::DashConfirmDialog(const QString &title, const QString &message,
                                     const QString &confirmLabel, const QString &cancelLabel,
                                     bool destructive, bool wide, DashOverlayRoute *route,
                                     QWidget *parent)
    : QWidget(parent)
{
    const design::VeltoColors &c = design::VeltoColors::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(VeltoSpace::xxxl, VeltoSpace::xxxl, VeltoSpace::xxxl,
                               VeltoSpace::xxxl);
    column->setSpacing(VeltoSpace::xl);
    QBoxLayout *top = wide ? static_cast<QBoxLayout *>(new QHBoxLayout)
                           : static_cast<QBoxLayout *>(new QVBoxLayout);
    top->setSpacing(wide ? VeltoSpace::xl : VeltoSpace::lg);
    if (destructive) {
        auto *icon = new QWidget(this);
        icon->setFixedSize(VeltoSize::touch, VeltoSize::touch);
        auto *glyph = new DashIcon("alert-triangle", VeltoSize::iconLg, icon);
        glyph->setColor(design::DashToneColors::foreground(design::DashTone::Danger, c));
        // Centred in the disc.
        constexpr int inset = (VeltoSize::touch - VeltoSize::iconLg) / 2;
        glyph->move(inset, inset);
        icon->setAutoFillBackground(false);
        // Marks the widget for paintEvent, which draws the round disc behind it. The disc shows
        // through because the widget does not fill its own background.
        icon->setProperty("dashDisc", true);
        top->addWidget(icon, 0, wide ? Qt::AlignTop : Qt::AlignHCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(VeltoSpace::md);
    // A title naming what is deleted stays one line, cut with an ellipsis, whatever the name.
    QLabel *heading = elidedStyledLabel(title, design::DashType::paneTitle(), c.text, this);
    dashHeading(heading);
    QLabel *body = overlayLabel(message, design::DashType::body(), c.textMuted, this);
    const Qt::Alignment align = wide ? Qt::AlignLeading : Qt::AlignHCenter;
    heading->setAlignment(align);
    body->setAlignment(align);
    texts->addWidget(heading);
    texts->addWidget(body);
    top->addLayout(texts, 1);
    column->addLayout(top);

    // The buttons' actions hold a guarded pointer, since the route may already be deleted while
    // the dialog is still around, and a click must then do nothing.
    QPointer<DashOverlayRoute> guard(route);
    auto *cancel
        = new DashButton(cancelLabel.isEmpty() ? dashStrings(parent).cancel() : cancelLabel, this);
    cancel->setVariant(DashButtonVariant::Outline);
    cancel->setAction([guard] {
        if (guard)
            guard->pop(false);
    });
    auto *confirm = new DashButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("dash-confirm-accept"));
    confirm->setVariant(destructive ? DashButtonVariant::Destructive : DashButtonVariant::Primary);
    confirm->setAction([guard] {
        if (guard)
            guard->pop(true);
    });
    m_cancel = cancel;
    m_confirm = confirm;
    // Side by side, Cancel comes first and the confirming button ends the row; stacked, the
    // confirming button is on top and both take the full width.
    if (wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(VeltoSpace::md);
        row->addStretch(1);
        row->addWidget(cancel);
        row->addWidget(confirm);
        column->addLayout(row);
    } else {
        confirm->setExpand(true);
        cancel->setExpand(true);
        auto *stack = new QVBoxLayout;
        stack->setSpacing(VeltoSpace::md);
        stack->addWidget(confirm);
        stack->addWidget(cancel);
        column->addLayout(stack);
    }
}

void DashConfirmDialog::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.divider, 1));
    painter.setBrush(c.canvas);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::lg,
                            VeltoRadius::lg);
    // Only direct children are searched, because their geometry is in this widget's coordinates
    // and can be drawn without mapping. Qt paints children after their parent, so the glyph lands
    // on top of the disc.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->property("dashDisc").toBool())
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.dangerSoft);
        painter.drawEllipse(child->geometry());
    }
}

// Only stores what it is given. The mode, colours, strings and phone check depend on the parents
// and the window, which are not settled yet, so the controls wait for ensureBuilt.
DashSurface::DashSurface(DashSurfaceSpec spec, DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_route(route)
{}

void DashSurface::showEvent(QShowEvent *event)
{
    // pushOverlay normally builds the surface earlier, so that it can be measured; this covers a
    // surface shown by another route, and does nothing if it is already built.
    ensureBuilt();
    QWidget::showEvent(event);
}

void DashSurface::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Margins and title alignment are stored as fixed sides, so they are worked out again when the
    // direction changes. This may arrive before the build, when there is no header, body or title
    // to adjust yet.
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyDirectionalMargins();
        alignTitles();
    }
}

// Watches the body and its scroll area, in dialogs only. Events are passed on, never swallowed.
// Comparing widths also matters because fitBody changes the scroll area's minimum height: the
// height-only resize that follows must not start another fitting.
bool DashSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (m_bodyScroll && watched == m_bodyScroll->widget() && event->type() == QEvent::LayoutRequest)
        fitBody();
    // Wrapped text takes another height at another width.
    if (m_bodyScroll && watched == m_bodyScroll && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize().width() != m_bodyScroll->width())
        fitBody();
    return QWidget::eventFilter(watched, event);
}

void DashSurface::fitBody()
{
    if (!m_bodyScroll || !m_bodyScroll->widget())
        return;
    QWidget *body = m_bodyScroll->widget();
    int wanted = body->sizeHint().height();
    // Text that wraps needs its lines at the width it is shown at, not at its preferred width:
    // by the hint alone a grown message scrolled in a dialog with room to spare.
    if (const int width = m_bodyScroll->width(); body->hasHeightForWidth() && width > 0)
        wanted = std::max(wanted, body->heightForWidth(width));
    // The minimum height is what pushes the dialog to grow, up to the cap; beyond it the body
    // scrolls. A hint of 120 with 180 needed at the shown width asks for 180, unless the cap is
    // lower.
    m_bodyScroll->setMinimumHeight(std::min(wanted, VeltoSize::dialogBody));
}

void DashSurface::alignTitles()
{
    // A label lines a text up by the text's own script, so a Latin name stood at the far edge
    // of an Arabic dialog; the titles start at the page's reading edge instead.
    const Qt::Alignment start
        = m_centredTitles ? Qt::AlignHCenter : dashStartEdge(layoutDirection());
    for (QLabel *label : m_titles)
        label->setAlignment(start);
}

void DashSurface::applyDirectionalMargins()
{
    // Called twice during the build: first with the header alone, then again once the body layout
    // exists, hence the separate checks. The side padding and header top must be set before the
    // first call.
    if (m_header)
        m_header->setContentsMargins(dashDirectionalMargins(
            m_sidePadding, m_headerTop, VeltoSpace::md, VeltoSpace::md, layoutDirection()));
    if (m_bodyLayout) {
        const QMargins body = m_spec.bodyPadding.value_or(
            QMargins(m_sidePadding, VeltoSpace::md, m_sidePadding, m_sidePadding));
        m_bodyLayout->setContentsMargins(dashDirectionalMargins(
            body.left(), body.top(), body.right(), body.bottom(), layoutDirection()));
    }
}

void DashSurface::setTitles(const QString &title, const QString &subtitle)
{
    // The spec is updated too, so a call before the build is not lost: build reads the titles from
    // it. The second label exists only if there was a subtitle when the surface was built.
    m_spec.title = title;
    m_spec.subtitle = subtitle;
    if (!m_titles.empty())
        m_titles[0]->setText(title);
    if (m_titles.size() > 1)
        m_titles[1]->setText(subtitle);
}

void DashSurface::ensureBuilt()
{
    if (!m_built)
        build();
}

void DashSurface::build()
{
    // Set first, so that anything in the build that leads back to ensureBuilt does not add a
    // second set of controls.
    m_built = true;
    m_mode = DashSurfaceScope::maybeOf(this).value_or(DashSurfaceMode::Dialog);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const DashKitStrings strings = dashStrings(this);
    // The side padding depends on the mode and is reused for the header, the default body padding
    // and the action bar, so their edges line up.
    const int x = m_mode == DashSurfaceMode::Dialog  ? VeltoSpace::xxxl
                  : m_mode == DashSurfaceMode::Panel ? VeltoSpace::xxl
                                                     : VeltoSpace::xl;
    const bool full = m_mode == DashSurfaceMode::FullScreen;
    const bool centred = m_mode == DashSurfaceMode::Dialog && DashBreakpoints::isPhone(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    m_header = header;
    m_sidePadding = x;
    // Outside full screen the title block adds the same small step back as its own top margin, so
    // the title starts at x while the close button sits slightly higher, at x minus that step.
    m_headerTop = full ? VeltoSpace::md : x - VeltoSpace::xs;
    applyDirectionalMargins();
    header->setSpacing(0);
    const auto closeAction = [this] {
        // A caller's onClose replaces the dismissal entirely: the route is then left alone, and
        // closing it is up to that function.
        if (m_spec.onClose)
            m_spec.onClose();
        else if (m_route)
            m_route->dismiss();
    };
    // A full screen has its close button before the titles; the other modes put it after them and
    // after the trailing widget, at the top. At most one of the two branches runs, so m_close
    // names a single button.
    if (full && m_spec.showClose) {
        m_close = new DashIconButton("x", strings.close(), this);
        m_close->setVariant(DashButtonVariant::Ghost);
        m_close->setIconSizePx(VeltoSize::iconMd);
        m_close->setShowTooltip(true);
        m_close->setAction(closeAction);
        header->addWidget(m_close, 0, Qt::AlignVCenter);
        header->addSpacing(VeltoSpace::xs);
    }
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setContentsMargins(0, full ? 0 : VeltoSpace::xs, 0, 0);
    titleBlock->setSpacing(VeltoSpace::xs);
    // One line cut with an ellipsis: a long unbroken name ran past the surface's edge.
    QLabel *title
        = elidedStyledLabel(m_spec.title,
                            m_mode == DashSurfaceMode::Panel ? design::DashType::sectionTitle()
                                                             : design::DashType::paneTitle(),
                            c.text, this);
    dashHeading(title);
    m_titles = {title};
    m_centredTitles = centred;
    titleBlock->addWidget(title);
    if (!m_spec.subtitle.isEmpty()) {
        QLabel *subtitle
            = overlayLabel(m_spec.subtitle, design::DashType::body(), c.textMuted, this);
        m_titles.push_back(subtitle);
        titleBlock->addWidget(subtitle);
    }
    if (m_spec.underTitles) {
        // The layout adds its own small spacing before the next widget, so the amount here is
        // reduced by it and the gap comes to the medium space exactly.
        titleBlock->addSpacing(VeltoSpace::md - VeltoSpace::xs);
        titleBlock->addWidget(m_spec.underTitles, 0, Qt::AlignLeading);
    }
    // Runs after the labels are collected and the centring is decided, as it reads both.
    alignTitles();
    header->addLayout(titleBlock, 1);
    if (m_spec.headerTrailing)
        header->addWidget(m_spec.headerTrailing, 0, full ? Qt::AlignVCenter : Qt::AlignTop);
    if (!full && m_spec.showClose) {
        m_close = new DashIconButton("x", strings.close(), this);
        m_close->setVariant(DashButtonVariant::Ghost);
        m_close->setIconSizePx(VeltoSize::icon);
        m_close->setShowTooltip(true);
        m_close->setAction(closeAction);
        header->addWidget(m_close, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the viewport's width, so text wraps there instead of keeping its
    // preferred width.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *bodyHost = new QWidget;
    bodyHost->setAutoFillBackground(false);
    auto *bodyLayout = new QVBoxLayout(bodyHost);
    m_bodyLayout = bodyLayout;
    applyDirectionalMargins();
    // The body is added before setWidget, since Qt wants a scroll area's widget to have its layout
    // by then. Adding it also hands its ownership to the host widget.
    if (m_spec.body)
        bodyLayout->addWidget(m_spec.body);
    scroll->setWidget(bodyHost);
    // Only a dialog takes its height from its content. Panels and full screens are given theirs by
    // the window, so their body simply fills what the header and actions leave.
    if (m_mode == DashSurfaceMode::Dialog) {
        m_bodyScroll = scroll;
        fitBody();
        // A body that grows after opening (a preview, an opened section) takes the room it
        // needs up to the cap instead of scrolling in the height it opened with.
        bodyHost->installEventFilter(this);
        scroll->installEventFilter(this);
    }
    // The stretch gives spare height to the body; the header and the action bar keep their own.
    column->addWidget(scroll, 1);

    if (!m_spec.actions.empty()) {
        m_actionBar = new QWidget(this);
        auto *bar = new QVBoxLayout(m_actionBar);
        bar->setContentsMargins(x, full ? VeltoSpace::lg : x, x, full ? VeltoSpace::lg : x);
        if (m_mode != DashSurfaceMode::Dialog)
            column->addWidget(new design::VeltoHairline(true, this));
        if (full || centred) {
            bar->setSpacing(VeltoSpace::md);
            // The list is in row order with the main action last, so stacking goes backwards to
            // put it on top: Cancel, Save in a row becomes Save above Cancel. Actions that are not
            // a DashButton are stacked too, but not widened.
            for (auto it = m_spec.actions.rbegin(); it != m_spec.actions.rend(); ++it) {
                if (auto *button = qobject_cast<DashButton *>(*it))
                    button->setExpand(true);
                bar->addWidget(*it);
            }
        } else {
            // The actions wrap, end-aligned, when the bar is too narrow for one row.
            auto *wrapHost = new QWidget(m_actionBar);
            auto *wrap = new DashWrapLayout(wrapHost, VeltoSpace::md, VeltoSpace::md);
            wrap->setEndAligned(true);
            for (QWidget *action : m_spec.actions)
                wrap->addWidget(action);
            // Wrapping onto a second row changes the height, so the host declares that its height
            // depends on its width; otherwise the bar could reserve room for one row only.
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            wrapHost->setSizePolicy(policy);
            bar->addWidget(wrapHost);
        }
        column->addWidget(m_actionBar);
    }
}

} // namespace velto::kit
