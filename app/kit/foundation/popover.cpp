#include "kit/foundation/popover.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace velto::kit {

using design::VeltoSize;

using design::VeltoRadius;

using design::VeltoSpace;

void DashPopoverController::open()
{
    if (m_open)
        return;
    m_open = true;
    emit changed();
}

void DashPopoverController::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit changed();
}

void DashPopoverController::toggle()
{
    if (m_open)
        close();
    else
        open();
}

DashPopoverPlacement dashPlacePopover(const DashPopoverGeometry &g, double contentHeight)
{
    // What can be seen: the overlay within the window, and of that what the screen leaves to
    // windows (a window taller than the screen goes on under a task bar).
    QRectF bounds = g.overlay.intersected(QRectF(QPointF(0, 0), g.screen));
    if (g.available) {
        const QRectF seen = bounds.intersected(*g.available);
        if (!seen.isEmpty())
            bounds = seen;
    }
    double w = g.width.value_or(288);
    if (g.matchAnchorWidth)
        w = std::max(w, g.anchor.width());
    w = std::min(w, bounds.width() - 32);
    const double above = g.anchor.top() - bounds.top() - 16;
    const double below = bounds.bottom() - g.anchor.bottom() - 16;
    const double cap = std::max(120.0, std::min(g.maxHeight, std::max(above, below)));

    double left = 0;
    switch (g.align) {
    case DashPopoverAlign::Center:
        left = g.anchor.center().x() - w / 2;
        break;
    case DashPopoverAlign::Start:
        left = g.rightToLeft ? g.anchor.right() - w : g.anchor.left();
        break;
    case DashPopoverAlign::End:
        left = g.rightToLeft ? g.anchor.left() : g.anchor.right() - w;
        break;
    }
    double lowest = bounds.left() + 16;
    double highest = bounds.right() - 16 - w;
    // A surface wider than its field would hang past the dialog's side: it is pushed in, when the
    // dialog is wide enough for it.
    if (g.container) {
        const double inLowest = std::max(lowest, g.container->left());
        const double inHighest = std::min(highest, g.container->right() - w);
        if (inLowest <= inHighest) {
            lowest = inLowest;
            highest = inHighest;
        }
    }
    left = std::clamp(left, lowest, std::max(lowest, highest));

    const double c = std::min(contentHeight, cap);
    double y = 0;
    if (c <= below)
        y = g.anchor.bottom() + 8;
    else if (c <= above)
        y = g.anchor.top() - 8 - c;
    else if (above > below)
        y = g.anchor.top() - 8 - c;
    else
        y = g.anchor.bottom() + 8;
    // Where neither side holds even the least height, the surface still stays in sight.
    y = std::clamp(y, bounds.top() + 8, std::max(bounds.top() + 8, bounds.bottom() - 8 - c));
    return DashPopoverPlacement{QRectF(left, y, w, c), cap};
}

std::vector<design::VeltoShadow> DashShadows::popover(bool dark)
{
    return {{QColor(0, 0, 0, int(255 * (dark ? 0.45 : 0.12))), QPointF(0, 8), 24, 0}};
}

std::vector<design::VeltoShadow> DashShadows::modal(bool dark)
{
    return {{QColor(0, 0, 0, int(255 * (dark ? 0.5 : 0.1))), QPointF(0, 10), 15, -3},
            {QColor(0, 0, 0, int(255 * (dark ? 0.4 : 0.1))), QPointF(0, 4), 6, -4}};
}

namespace {

// The rounded surface that holds popover content.
class PopoverSurface : public QWidget
{
public:
    PopoverSurface(QWidget *content, double cap)
        : m_cap(cap)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(VeltoSpace::hairline, VeltoSpace::hairline, VeltoSpace::hairline,
                                   VeltoSpace::hairline);
        layout->addWidget(content);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        QSize hint = QWidget::sizeHint();
        hint.setHeight(std::min(hint.height(), int(m_cap)));
        return hint;
    }
    // Content that wraps (a row of preset buttons) is as tall as it wraps at the popover's width,
    // not at the width it would take on one line.
    [[nodiscard]] int heightForWidth(int width) const override
    {
        return std::min(QWidget::heightForWidth(width), int(m_cap));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.divider, 1));
        painter.setBrush(colors.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::lg,
                                VeltoRadius::lg);
    }

private:
    double m_cap;
};

class MenuRow : public DashPressable
{
public:
    // Keeps the icon's slot before the label when the row has no icon of its own.
    void setIconSlot(bool slot) { m_iconSlot = slot; }
    [[nodiscard]] bool iconSlot() const { return m_iconSlot; }

    MenuRow(const DashMenuItem &item, std::optional<bool> *checkState, QWidget *parent)
        : DashPressable(parent)
        , m_item(item)
        , m_check(checkState)
    {
        setMinimumHeight(VeltoSize::menuRow);
        setPressEnabled(item.enabled);
        setSemanticLabel(item.label);
        setChecked(m_check->has_value() ? m_check->value() : std::optional<bool>());
        setButtonRole(true);
        if (item.onIntent)
            setOnIntent(item.onIntent);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF body(design::DashType::body().font());
        return QSize(int(fixedWidth() + body.horizontalAdvance(m_item.label)) + 1,
                     VeltoSize::menuRow);
    }
    // The label gives way to the menu's width: it is cut short at paint, whole in the hint.
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return QSize(int(fixedWidth()) + 1, VeltoSize::menuRow);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        DashPressable::resizeEvent(event);
        const QFontMetricsF body(design::DashType::body().font());
        const bool cut = body.horizontalAdvance(m_item.label) > labelSpan(width()).second;
        if (cut != m_cut) {
            m_cut = cut;
            setHint(cut ? m_item.label : QString());
        }
    }

    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        if (state.focused || (state.enabled && (state.hovered || state.pressed))) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.inkSoft);
            painter.drawRoundedRect(rect, VeltoRadius::sm, VeltoRadius::sm);
        }
        const QColor rowColor = !m_item.enabled      ? c.textFaint
                                : m_item.destructive ? c.errorText()
                                                     : c.text;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const auto slot = [&](double from, double w) {
            return rtl ? QRectF(rect.right() - from - w, 0, w, rect.height())
                       : QRectF(rect.left() + from, 0, w, rect.height());
        };
        const QRectF iconSlot = slot(8, 16);
        const QRectF iconBox(iconSlot.left(), rect.center().y() - 8, 16, 16);
        if (m_check->has_value()) {
            if (**m_check)
                design::paintVeltoIcon(painter, iconBox, "check", rowColor, c.surface, rtl);
        } else if (design::iconExists(m_item.icon)) {
            design::paintVeltoIcon(painter, iconBox, m_item.icon,
                                   m_item.destructive ? rowColor : c.textMuted, c.surface, rtl);
        }
        const auto [x, labelWidth] = labelSpan(rect.width());
        const double trailingWidth = this->trailingWidth();
        const QFont font = design::DashType::body().font();
        painter.setFont(font);
        painter.setPen(rowColor);
        const QString shown
            = QFontMetricsF(font).elidedText(m_item.label, Qt::ElideRight, labelWidth);
        painter.drawText(slot(x, labelWidth), Qt::AlignVCenter | dashStartEdge(layoutDirection()),
                         shown);
        if (!m_item.trailing.isEmpty()) {
            painter.setFont(design::DashType::small().font());
            painter.setPen(c.textFaint);
            painter.drawText(slot(x + labelWidth + 8, trailingWidth - 8),
                             Qt::AlignVCenter | dashStartEdge(layoutDirection()), m_item.trailing);
        }
    }

private:
    [[nodiscard]] bool hasIcon() const
    {
        return m_check->has_value() || design::iconExists(m_item.icon) || m_iconSlot;
    }
    // The trailing text and its gap; 0 without one.
    [[nodiscard]] double trailingWidth() const
    {
        const QFontMetricsF small(design::DashType::small().font());
        return m_item.trailing.isEmpty() ? 0 : small.horizontalAdvance(m_item.trailing) + 8;
    }
    // Where the label starts and how wide it may be in a row that wide.
    [[nodiscard]] std::pair<double, double> labelSpan(double width) const
    {
        const double x = 8 + (hasIcon() ? 24 : 0);
        return {x, std::max(0.0, width - x - 8 - trailingWidth())};
    }
    // Everything but the label: the paddings, the icon's slot and the trailing text.
    [[nodiscard]] double fixedWidth() const
    {
        return VeltoSpace::md + VeltoSize::icon + VeltoSpace::md + VeltoSpace::md + trailingWidth();
    }

    DashMenuItem m_item;
    std::optional<bool> *m_check;
    bool m_iconSlot = false;
    bool m_cut = false;
};

// Qt's scroll area asks for room for a scroll bar's arrows and handle (about 68 pixels), and a
// layout grows an item to that: a menu of one row stood over 20 pixels of blank. The menu's own
// minimum, its rows up to the cap, is set on it instead.
class MenuScroll : public QScrollArea
{
public:
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        return {QScrollArea::minimumSizeHint().width(), 0};
    }
};

// Up and Down move the keyboard focus between the rows of a menu.
class MenuList : public QWidget
{
public:
    MenuList() = default;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
                if (event->type() == QEvent::KeyPress)
                    moveFocus(key->key() == Qt::Key_Down);
                event->accept();
                return true;
            }
        }
        return QWidget::event(event);
    }

private:
    void moveFocus(bool down)
    {
        std::vector<DashPressable *> rows;
        for (DashPressable *row : findChildren<DashPressable *>())
            if (row->isActive())
                rows.push_back(row);
        if (rows.empty())
            return;
        int index = -1;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[std::size_t(i)]->hasFocus())
                index = i;
        index = index < 0 ? 0 : std::clamp(index + (down ? 1 : -1), 0, int(rows.size()) - 1);
        rows[std::size_t(index)]->setFocus(Qt::TabFocusReason);
    }
};

class MenuDivider : public QWidget
{
public:
    explicit MenuDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(9);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 4, width(), 1), design::VeltoColors::of(this).divider);
    }
};

} // namespace

DashPopover::DashPopover(QWidget *anchor, ContentBuilder contentBuilder,
                         DashPopoverController *controller)
    : QObject(anchor)
    , m_anchor(anchor)
    , m_builder(std::move(contentBuilder))
    , m_controller(controller ? controller : new DashPopoverController(this))
{
    connect(m_controller, &DashPopoverController::changed, this, &DashPopover::sync);
}

DashPopover::~DashPopover()
{
    if (m_entry) {
        if (auto *layer = qobject_cast<DashOverlayLayer *>(m_entry->parentWidget()))
            layer->remove(m_entry);
    }
}

QWidget *DashPopover::surface() const
{
    return m_entry ? m_entry->surface() : nullptr;
}

void DashPopover::sync()
{
    if (!m_anchor)
        return;
    if (m_controller->isOpen() && !m_entry) {
        DashOverlayLayer *layer = DashOverlayLayer::of(m_anchor);
        const DashPopoverGeometry geometry = currentGeometry();
        const double cap = dashPlacePopover(geometry, 0).heightCap;
        QWidget *content = m_builder(m_controller);
        auto *surface = new PopoverSurface(content, cap);
        // Anything in the content that fills its background fills it with the surface colour.
        QPalette palette = surface->palette();
        const design::VeltoColors &colors = design::VeltoColors::of(m_anchor);
        palette.setColor(QPalette::Window, colors.surface);
        palette.setColor(QPalette::Base, colors.surface);
        // Text without a colour of its own is written in the anchor's ink: a popover opened from
        // the dark header showed its month and dates dark on its dark surface.
        palette.setColor(QPalette::WindowText, colors.text);
        palette.setColor(QPalette::Text, colors.text);
        surface->setPalette(palette);
        surface->setLayoutDirection(m_anchor->layoutDirection());
        surface->setLocale(m_anchor->locale());
        const bool dark = design::VeltoTheme::of(m_anchor).isDark();
        if (dark != design::VeltoTheme::current().isDark())
            design::VeltoTheme::setThemeOverride(surface, dark);
        DashOverlayOptions options;
        options.barrier = Qt::transparent;
        options.onDismiss = [controller = QPointer(m_controller)] {
            if (controller)
                controller->close();
        };
        options.shadows = DashShadows::popover(dark);
        options.shadowRadius = 12;
        options.autofocus = m_autofocus;
        options.passOutsideClicks = m_passOutsideClicks;
        // Placed from the anchor's position at every layout, so it follows the anchor.
        options.place = [self = QPointer<DashPopover>(this), geometry](const QSize &,
                                                                       const QSize &preferred) {
            const DashPopoverGeometry now = self ? self->currentGeometry() : geometry;
            const DashPopoverPlacement placement = dashPlacePopover(now, preferred.height());
            return placement.surface.toAlignedRect();
        };
        m_entry = layer->push(surface, std::move(options));
        watchAnchor(true);
    } else if (!m_controller->isOpen() && m_entry) {
        auto *layer = qobject_cast<DashOverlayLayer *>(m_entry->parentWidget());
        DashOverlayEntry *entry = m_entry;
        m_entry = nullptr;
        watchAnchor(false);
        if (layer)
            layer->remove(entry);
    }
}

DashPopoverGeometry DashPopover::currentGeometry() const
{
    DashPopoverGeometry geometry;
    geometry.anchor = QRectF(m_anchor->mapTo(m_anchor->window(), QPoint(0, 0)), m_anchor->size());
    geometry.screen = m_anchor->window()->size();
    geometry.overlay = QRectF(QPointF(0, 0), geometry.screen);
    geometry.width = m_width;
    geometry.matchAnchorWidth = m_matchAnchorWidth;
    geometry.align = m_align;
    geometry.maxHeight = m_maxHeight;
    geometry.rightToLeft = m_anchor->layoutDirection() == Qt::RightToLeft;
    QWidget *window = m_anchor->window();
    // The screen the anchor is on: a window across two screens opens each pop-up on its own.
    const QScreen *screen
        = QGuiApplication::screenAt(m_anchor->mapToGlobal(m_anchor->rect().center()));
    if (!screen)
        screen = window->screen();
    if (screen)
        geometry.available
            = QRectF(screen->availableGeometry().translated(-window->mapToGlobal(QPoint(0, 0))));
    for (QWidget *w = m_anchor->parentWidget(); w && w != window; w = w->parentWidget()) {
        const auto *entry = qobject_cast<DashOverlayEntry *>(w);
        if (!entry)
            continue;
        if (const QWidget *surface = entry->surface())
            geometry.container = QRectF(surface->mapTo(window, QPoint(0, 0)), surface->size());
        break;
    }
    return geometry;
}

void DashPopover::watchAnchor(bool watch)
{
    // The anchor moves when it or any ancestor moves or resizes (a scroll moves the scrolled
    // content, a window resize reflows the layouts).
    for (const QPointer<QWidget> &watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    if (!watch || !m_anchor)
        return;
    for (QWidget *w = m_anchor; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.emplace_back(w);
    }
}

bool DashPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (m_entry
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize
            || event->type() == QEvent::LayoutDirectionChange)) {
        m_entry->relayout();
    }
    if (m_entry && event->type() == QEvent::Hide && !event->spontaneous()
        && watched == m_anchor.data())
        m_controller->close();
    return QObject::eventFilter(watched, event);
}

DashMenu::DashMenu(QWidget *anchor, std::vector<DashMenuItem> items,
                   DashPopoverController *controller)
    : DashPopover(anchor, nullptr, controller)
    , m_items(std::move(items))
{
    setMatchAnchorWidth(false);
    setMaxHeight(VeltoSize::popoverList);
    setAutofocus(true);
    setAlign(DashPopoverAlign::End);
    setWidth(VeltoSize::menu);
    setContentBuilder([this](DashPopoverController *c) { return buildContent(c); });
}

QWidget *DashMenu::buildContent(DashPopoverController *controller)
{
    if (m_source)
        m_items = m_source();
    auto *scroll = new MenuScroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new MenuList;
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs);
    column->setSpacing(0);
    // Check states live while this menu is open.
    auto states = std::make_shared<std::vector<std::optional<bool>>>();
    states->reserve(m_items.size());
    for (const DashMenuItem &item : m_items)
        states->push_back(item.checked);
    // When any row shows an icon or a check, every label starts after the icon's slot, so the
    // labels line up.
    const bool withIcons
        = std::any_of(m_items.begin(), m_items.end(), [](const DashMenuItem &item) {
              return !item.divider && (item.checked.has_value() || design::iconExists(item.icon));
          });
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const DashMenuItem &item = m_items[i];
        if (item.divider) {
            column->addWidget(new MenuDivider(list));
            continue;
        }
        auto *row = new MenuRow(item, &(*states)[i], list);
        if (!item.name.isEmpty())
            row->setObjectName(item.name);
        row->setIconSlot(withIcons);
        QPointer<MenuRow> guard(row);
        QPointer<DashPopoverController> control(controller);
        row->setOnTap([states, i, item, guard, control] {
            if ((*states)[i].has_value()) {
                (*states)[i] = !*(*states)[i];
                if (guard) {
                    guard->setChecked(*(*states)[i]);
                    guard->update();
                }
            }
            if (!item.keepOpen && control)
                control->close();
            if (item.onTap)
                item.onTap();
        });
        column->addWidget(row);
    }
    column->addStretch();
    scroll->setWidget(list);
    // Rows give way to the menu's width rather than push the list past it.
    scroll->setMinimumWidth(list->minimumSizeHint().width());
    scroll->setMinimumHeight(std::min(list->sizeHint().height(), 352));
    return scroll;
}

} // namespace velto::kit
