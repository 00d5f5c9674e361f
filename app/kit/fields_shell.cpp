#include "kit/fields.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"

#include <QBoxLayout>
#include <QCache>
#include <QCoreApplication>
#include <QHashFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

using design::lerpColor;
using design::withAlpha;

DashFieldShell::DashFieldShell(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setSpacing(VeltoSpace::sm);
    m_row->setContentsMargins(VeltoSpace::mdPlus, 0, VeltoSpace::mdPlus, 0);
    setMinimumHeight(VeltoSize::touch);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(VeltoSize::touch);
}

void DashFieldShell::setContent(QWidget *content)
{
    m_content = content;
    rebuild();
}

void DashFieldShell::setLeading(QWidget *leading)
{
    m_leading = leading;
    rebuild();
}

void DashFieldShell::setTrailing(QWidget *trailing)
{
    m_trailing = trailing;
    rebuild();
}

void DashFieldShell::setCompact(bool compact)
{
    m_compact = compact;
    setSizePolicy(compact ? QSizePolicy::Maximum : QSizePolicy::Expanding,
                  sizePolicy().verticalPolicy());
    rebuild();
}

void DashFieldShell::setFocusedState(bool focused)
{
    m_focused = focused;
    update();
}

void DashFieldShell::setInvalid(bool invalid)
{
    // A field marked on every key repaints only when its mark changes.
    if (m_invalid == invalid)
        return;
    m_invalid = invalid;
    update();
}

void DashFieldShell::setWarning(bool warning)
{
    if (m_warning == warning)
        return;
    m_warning = warning;
    update();
}

void DashFieldShell::setShellEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    update();
}

void DashFieldShell::setMultiline(bool multiline)
{
    m_multiline = multiline;
    if (multiline) {
        setMinimumHeight(VeltoSize::touch);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        m_row->setContentsMargins(VeltoSpace::mdPlus, VeltoSpace::md, VeltoSpace::mdPlus,
                                  VeltoSpace::md);
    } else {
        setFixedHeight(VeltoSize::touch);
        m_row->setContentsMargins(VeltoSpace::mdPlus, 0, VeltoSpace::mdPlus, 0);
    }
    rebuild();
}

void DashFieldShell::rebuild()
{
    while (m_row->count() > 0)
        delete m_row->takeAt(0);
    const Qt::Alignment vertical = m_multiline ? Qt::AlignTop : Qt::AlignVCenter;
    if (m_leading) {
        m_leading->setParent(this);
        m_row->addWidget(m_leading, 0, vertical);
    }
    if (m_content) {
        m_content->setParent(this);
        m_row->addWidget(m_content, m_compact ? 0 : 1, vertical);
    }
    if (m_trailing) {
        m_trailing->setParent(this);
        m_row->addWidget(m_trailing, 0, vertical);
    }
    for (QWidget *w : {m_leading.data(), m_content.data(), m_trailing.data()})
        if (w)
            w->show();
}

QColor DashFieldShell::borderColor() const
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    if (m_invalid)
        return c.danger;
    if (m_warning)
        return withAlpha(c.warning, 0.6);
    if (m_focused)
        return lerpColor(c.border, c.text, 0.5);
    return c.border;
}

namespace {

// What a shell's whole look depends on, for the shared cache of looks.
struct ShellLook
{
    QSize size;
    int ratio = 1;
    QRgb surface = 0;
    QRgb border = 0;
    QRgb glow = 0;
    bool focused = false;
    bool enabled = true;
    bool operator==(const ShellLook &) const = default;
};

size_t qHash(const ShellLook &look, size_t seed = 0)
{
    return qHashMulti(seed, look.size.width(), look.size.height(), look.ratio, look.surface,
                      look.border, look.glow, look.focused, look.enabled);
}

// A look larger than this (a tall multiline box) is drawn each time rather than kept.
constexpr int kMostCachedPixels = 64 * 1024;

// Looks by what they depend on, shared by every shell (UI thread): the fields of a form or a grid
// mostly share a few. Bounded by their pixels.
QCache<ShellLook, QPixmap> &shellLooks()
{
    static QCache<ShellLook, QPixmap> looks(16 * kMostCachedPixels);
    // Pixmaps go with the application, never after it at the program's exit.
    static const bool cleared = [] {
        qAddPostRoutine([] { looks.clear(); });
        return true;
    }();
    (void)cleared;
    return looks;
}

void drawShell(QPainter &painter, const QRect &rect, const QColor &surface, const QColor &border,
               const QColor &glow, bool focused, bool enabled)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter.setOpacity(0.5);
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(surface);
    painter.drawRoundedRect(box, VeltoRadius::md, VeltoRadius::md);
    if (focused) {
        // The glow sits just inside the edge, as the widget clips to its rectangle.
        painter.setPen(QPen(glow, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), VeltoRadius::md - 1,
                                VeltoRadius::md - 1);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, VeltoRadius::md, VeltoRadius::md);
}

} // namespace

void DashFieldShell::paintEvent(QPaintEvent *event)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QColor border = borderColor();
    const QColor glow = m_invalid ? withAlpha(c.danger, 0.2) : c.ring();
    QPainter painter(this);
    // A key repaints the text under the caret, which spans the shell's height: clear of the
    // rounded corners the shell is straight bands of border, glow and fill, filled here without
    // drawing its antialiased outlines, which cost more than the rest of the repaint. A whole
    // repaint (a field tinted or marked on a key) and the corners lay the shell's look, drawn
    // once and kept; a screen whose pixels do not fall on the bands' edges draws it each time.
    const bool whole = event->region().rectCount() == 1 && event->rect().contains(rect());
    const QTransform toDevice = painter.deviceTransform();
    const auto wholeNumber = [](qreal value) { return value == std::floor(value); };
    const bool onPixels = toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22()
                          && wholeNumber(toDevice.m11()) && wholeNumber(toDevice.dx())
                          && wholeNumber(toDevice.dy());
    if (!whole && onPixels && m_enabled && border.alpha() == 255 && c.surface.alpha() == 255) {
        // The corner's curve reaches into the column where it meets the straight edge.
        const int corner = VeltoRadius::md + 1;
        const QRect straight = rect().adjusted(corner, 0, -corner, 0);
        // The border's pen covers the outer row, the glow's (when focused) the two inside it.
        const int glowRows = m_focused ? 2 : 0;
        const QRect top(0, 0, width(), 1);
        const QRect bottom(0, height() - 1, width(), 1);
        const QRect topGlow(0, 1, width(), glowRows);
        const QRect bottomGlow(0, height() - 1 - glowRows, width(), glowRows);
        for (const QRect &part : event->region() & straight) {
            painter.fillRect(part, c.surface);
            painter.fillRect(part & topGlow, glow);
            painter.fillRect(part & bottomGlow, glow);
            painter.fillRect(part & top, border);
            painter.fillRect(part & bottom, border);
        }
        const QRegion curved = event->region() - straight;
        if (curved.isEmpty())
            return;
        painter.setClipRegion(curved);
    }
    const int ratio = int(toDevice.m11());
    if (onPixels && ratio >= 1 && width() * height() * ratio * ratio <= kMostCachedPixels) {
        // Drawn into a clear pixmap and laid over the background, the look blends as drawn in
        // place: its parts are laid over one another in the same order either way.
        ShellLook key;
        key.size = size();
        key.ratio = ratio;
        key.surface = c.surface.rgba();
        key.border = border.rgba();
        key.glow = m_focused ? glow.rgba() : 0;
        key.focused = m_focused;
        key.enabled = m_enabled;
        QPixmap *look = shellLooks().object(key);
        if (!look) {
            look = new QPixmap(size() * ratio);
            look->setDevicePixelRatio(ratio);
            look->fill(Qt::transparent);
            QPainter onLook(look);
            drawShell(onLook, rect(), c.surface, border, glow, m_focused, m_enabled);
            onLook.end();
            const int pixels = look->width() * look->height();
            if (!shellLooks().insert(key, look, pixels)) {
                drawShell(painter, rect(), c.surface, border, glow, m_focused, m_enabled);
                return;
            }
        }
        painter.drawPixmap(0, 0, *look);
        return;
    }
    drawShell(painter, rect(), c.surface, border, glow, m_focused, m_enabled);
}

} // namespace velto::kit
