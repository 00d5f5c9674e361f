/*
 * Draws the brand's symbol and name, and the text links and footer that go with them. The still
 * symbol paints a V with an accent dot from fractions of its size; the animated one inherits from
 * it and changes only the dot's alpha, driven by a timer that syncMotion() starts and stops. The
 * composed wordmark, the legal links and the footer share one pattern: the constructor makes the
 * layout and calls rebuild(), which watches providers, drops the old children and adds new ones,
 * and the watcher calls rebuild() again. Colours handed to child widgets are therefore fixed until
 * the next rebuild, while the symbol and the footer's background look up the theme at each paint.
 */
#include "shell/brand.h"

#include "shell/services.h"

#include "state/i18n/providers.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/decorative.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/window_watch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace velto::shell {

namespace d = velto::design;

// ---- Symbol -----------------------------------------------------------------------------------

VeltoSymbol::VeltoSymbol(double size, bool reversed, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_reversed(reversed)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a constructor this calls VeltoSymbol's own sizeHint(), so an override in a subclass
    // would not count here. m_size has to be set by then.
    setFixedSize(sizeHint());
}

void VeltoSymbol::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

QSize VeltoSymbol::sizeHint() const
{
    // Rounded up so that a fractional size is not clipped: 20.5 gives a 21-px widget, while
    // paintEvent still draws in a 20.5-px box.
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
}

namespace {

// The accent dot at the V's upper right.
void paintSymbolDot(QPainter &painter, const QRectF &box, const QColor &accent)
{
    const double s = box.width();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    // The centre is the end point of the V's right arm in paintSymbol, so move both together. In a
    // 28-px box it lies at (22.96, 6.16) with a radius of 2.52.
    painter.drawEllipse(QPointF(box.left() + 0.82 * s, box.top() + 0.22 * s), 0.09 * s, 0.09 * s);
}

// Only the box's width sets the scale, so the box should be square. The dot comes last to lie over
// the stroke's end; a transparent accent leaves the V alone.
void paintSymbol(QPainter &painter, const QRectF &box, const QColor &ink, const QColor &accent)
{
    const double s = box.width();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath v;
    v.moveTo(box.left() + 0.18 * s, box.top() + 0.22 * s);
    v.lineTo(box.left() + 0.5 * s, box.top() + 0.80 * s);
    v.lineTo(box.left() + 0.82 * s, box.top() + 0.22 * s);
    // The floor of 1.5 takes over below a 10-px box; at 28 px the stroke is 4.2 px wide.
    QPen pen(ink, std::max(1.5, 0.15 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(v);
    paintSymbolDot(painter, box, accent);
}

} // namespace

void VeltoSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::of(this);
    // A colour given through setColor wins; without one the choice between sidebar and page text
    // is made at each paint.
    const QColor ink = m_color.value_or(m_reversed ? colors.sidebarText : colors.text);
    paintSymbol(painter, QRectF(0, 0, m_size, m_size), ink, colors.accent);
}

namespace {

// Length of one full cycle, in which the phase runs from 0 to 1.
constexpr int kBreathMs = 6000;
// Steps of the dot's alpha across its range: finer than the eye tells apart on a 28-px dot,
// coarse enough that the mark repaints about ten times a second, not at the screen's rate.
constexpr int kBreathLevels = 32;
// The next tick is set for the next step, found to within this many milliseconds: the fastest
// stretch of the curve takes about 60 ms a step, the slowest several hundred, so the mark wakes
// about as often as it repaints.
constexpr int kStepSearchMs = 10;

// Expects a level from 0 to kBreathLevels: 0 gives 0.55, 16 gives 0.775 and 32 gives full alpha.
double breathAlpha(int level)
{
    return 0.55 + 0.45 * double(level) / kBreathLevels;
}

} // namespace

AnimatedBrandMark::AnimatedBrandMark(double size, const QColor &color, QWidget *parent)
    : VeltoSymbol(size, true, parent)
    , m_tick(new QTimer(this))
{
    setColor(color);
    // Single shot, because the delay differs from step to step and tick() sets the next one. A
    // late timeout does no lasting harm, as the phase is read from the clock and not counted in
    // ticks.
    m_tick->setSingleShot(true);
    m_tick->setTimerType(Qt::CoarseTimer);
    connect(m_tick, &QTimer::timeout, this, [this] { tick(); });
}

// The cosine starts at the bright end: phase 0 gives level 32, 0.25 gives 16 and 0.5 gives 0. It
// repeats, so msToNextLevel may pass a phase above 1.
int AnimatedBrandMark::levelAt(double phase)
{
    const double wave = 0.5 + 0.5 * std::cos(phase * 2 * std::numbers::pi);
    return int(std::lround(wave * kBreathLevels));
}

bool AnimatedBrandMark::running() const
{
    return m_tick->isActive();
}

void AnimatedBrandMark::tick()
{
    // Started from phase 0, 9000 ms of running gives 1.5, which wraps to 0.5, the dimmest point.
    m_phase = std::fmod(m_phaseAtStart + double(m_clock.elapsed()) / kBreathMs, 1.0);
    const int level = levelAt(m_phase);
    if (level != m_level) {
        m_level = level;
        // Painted here, in this wake-up: an update would post a request and wake the loop again.
        repaint();
    }
    m_tick->start(msToNextLevel(m_phase));
}

void AnimatedBrandMark::setBackdrop(const QColor &backdrop)
{
    m_backdrop = backdrop;
    // An opaque widget gets no background painted behind it, so this may be set only when the
    // backdrop covers every pixel. With a translucent backdrop the parent still has to show
    // through.
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop.alpha() == 255);
    update();
}

// Tries later moments in 10-ms steps until the level differs. From phase 0, level 32 still holds
// at 230 ms and turns to 31 at 240 ms, so 240 is returned. The result is never below 10, so the
// timer cannot spin, and the search ends at a quarter of the cycle.
int AnimatedBrandMark::msToNextLevel(double phase)
{
    const int level = levelAt(phase);
    int ms = kStepSearchMs;
    while (ms < kBreathMs / 4 && levelAt(phase + double(ms) / kBreathMs) == level)
        ms += kStepSearchMs;
    return ms;
}

// Runs only while someone can see it: shown, in the active window, not minimised, motion on.
void AnimatedBrandMark::syncMotion()
{
    // Done before the early return below, so that a mark moved to another parent has its window
    // looked up again even if the timer's state stays the same.
    kit::dashWatchWindow(this, this, m_watchedWindow);
    QWidget *top = window();
    const bool wanted = isVisible() && isActiveWindow() && !(top && top->isMinimized())
                        && !d::DashMotion::reduced();
    // Several events can ask for the same state. Restarting the clock while running would drop the
    // elapsed time and make the dot jump back to m_phaseAtStart.
    if (wanted == running())
        return;
    if (wanted) {
        m_clock.start();
        tick();
    } else {
        // Keeps the phase of the last tick, so the breathing resumes from the alpha last shown,
        // however long the pause was.
        m_phaseAtStart = m_phase;
        m_tick->stop();
    }
}

void AnimatedBrandMark::showEvent(QShowEvent *event)
{
    VeltoSymbol::showEvent(event);
    syncMotion();
}

void AnimatedBrandMark::hideEvent(QHideEvent *event)
{
    VeltoSymbol::hideEvent(event);
    syncMotion();
}

void AnimatedBrandMark::changeEvent(QEvent *event)
{
    VeltoSymbol::changeEvent(event);
    // ParentChange matters because the new parent can bring another window to watch.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        syncMotion();
}

bool AnimatedBrandMark::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees an event before the window itself handles it, so the check waits for the next
    // turn of the event loop, when the window's state has settled. With this as context, the call
    // is dropped if the mark is destroyed first.
    if (watched == m_watchedWindow
        && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Hide
            || event->type() == QEvent::Show || event->type() == QEvent::WindowActivate
            || event->type() == QEvent::WindowDeactivate))
        QTimer::singleShot(0, this, [this] { syncMotion(); });
    return VeltoSymbol::eventFilter(watched, event);
}

void AnimatedBrandMark::paintEvent(QPaintEvent *event)
{
    if (d::DashMotion::reduced()) {
        // With an opaque backdrop nothing else clears the widget, so the fill is needed here too.
        // The temporary painter ends with its statement, before the base class opens its own on
        // the same widget.
        if (m_backdrop)
            QPainter(this).fillRect(rect(), *m_backdrop);
        VeltoSymbol::paintEvent(event);
        return;
    }
    // A gentle breathing of the accent dot; the V itself stays put, so it is drawn once into a
    // picture (with the backdrop) and each step draws that and the dot.
    const auto &colors = d::VeltoColors::of(this);
    const qreal ratio = devicePixelRatioF();
    const QRgb backdrop = m_backdrop ? m_backdrop->rgba() : 0;
    // The picture is kept until its size, pixel ratio, ink or backdrop changes. Its size is in
    // device pixels: a 28-px mark at ratio 1.5 needs 42. Anything new that is drawn into it has to
    // join this test, or an old picture stays on screen.
    if (m_still.isNull() || m_still.size() != size() * ratio || m_still.devicePixelRatio() != ratio
        || m_stillInk != colors.sidebarText.rgba() || m_stillBackdrop != backdrop) {
        m_still = QPixmap(size() * ratio);
        // Set before painting, so that the painter below works in the widget's logical
        // coordinates.
        m_still.setDevicePixelRatio(ratio);
        m_still.fill(m_backdrop ? *m_backdrop : QColor(Qt::transparent));
        QPainter still(&m_still);
        paintSymbol(still, QRectF(rect()), colors.sidebarText, Qt::transparent);
        m_stillInk = colors.sidebarText.rgba();
        m_stillBackdrop = backdrop;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_still);
    QColor accent = colors.accent;
    // A negative m_level is no usable step, so the level then comes from the phase.
    accent.setAlphaF(breathAlpha(m_level < 0 ? levelAt(m_phase) : m_level));
    paintSymbolDot(painter, QRectF(rect()), accent);
}

// ---- Wordmark ---------------------------------------------------------------------------------

VeltoWordmark::VeltoWordmark(double width, bool dark, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_dark(dark)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize VeltoWordmark::sizeHint() const
{
    // Keeps the proportions 800 to 243: a width of 80 gives a height of 24.3, rounded up to 25.
    return QSize(int(std::ceil(m_width)), int(std::ceil(m_width * 243.0 / 800.0)));
}

void VeltoWordmark::setNameCentred(bool centred)
{
    m_centred = centred;
    update();
}

void VeltoWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = m_dark ? d::VeltoColors::dark() : d::VeltoColors::light();
    // The name alone: callers that want the symbol beside it place one themselves.
    const QString name = QStringLiteral("velto");
    const double h = height();
    QFont font = d::VeltoType::h2().font();
    // The floor of 1 matters because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(h * 0.8)));
    font.setWeight(QFont::DemiBold);
    const double advance = QFontMetricsF(font).horizontalAdvance(name);
    // Shrinks the font in proportion and rounds down: 22 px with an advance of 100 in a width of
    // 93 becomes 20 px.
    if (advance > width())
        font.setPixelSize(std::max(1, int(font.pixelSize() * width() / advance)));
    painter.setFont(font);
    painter.setPen(m_dark ? colors.sidebarText : colors.text);
    // Qt swaps left and right in right-to-left layouts; AlignAbsolute keeps the name at the left
    // edge there as well.
    const Qt::Alignment across = m_centred ? Qt::AlignHCenter : Qt::AlignLeft | Qt::AlignAbsolute;
    painter.drawText(QRectF(0, 0, width(), h), Qt::AlignVCenter | across, name);
}

ShellWordmark::ShellWordmark(platform::ProviderContainer &container, double size, bool animated,
                             std::optional<bool> dark, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_animated(animated)
    , m_dark(dark)
    , m_watcher(this, container, [this] { rebuild(); })
{
    // Has to exist before rebuild(), which casts layout() without a null check.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(size / 4));
    setAccessibleDescription(QStringLiteral("image"));
    rebuild();
}

void ShellWordmark::rebuild()
{
    const auto t = m_watcher.watch(state::tProvider);
    const QString language = m_watcher.watch(state::localeProvider);
    const bool dark = m_dark.value_or(d::VeltoTheme::of(this).isDark());
    const QString name = tx(t, QStringLiteral("app.name"), QStringLiteral("Velto"));
    setAccessibleName(name);
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // Deleting a layout item does not delete its widget, so each is handled on its own. The
    // widgets go through deleteLater, so one whose event is still being handled survives until
    // control is back in the event loop.
    while (auto *item = layout->takeAt(0)) {
        if (auto *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const auto &colors = dark ? d::VeltoColors::dark() : d::VeltoColors::light();
    const QColor markColor = dark ? colors.sidebarText : colors.text;
    const bool arabic = language == QLatin1String("ar");
    QStringList parts;
    // Four outcomes, as recorded in m_composition: animated Arabic gives "animated+name", still
    // Arabic "symbol+name", another language "animated+wordmark" when animated and plain
    // "wordmark" when still.
    if (arabic || m_animated) {
        if (m_animated) {
            auto *mark = new AnimatedBrandMark(m_size, markColor, this);
            // The dark wordmark stands on the sidebar's own colour.
            if (dark && m_dark)
                mark->setBackdrop(colors.sidebar);
            layout->addWidget(mark);
            parts << QStringLiteral("animated");
        } else {
            auto *symbol = new VeltoSymbol(m_size, dark, this);
            symbol->setColor(markColor);
            layout->addWidget(symbol);
            parts << QStringLiteral("symbol");
        }
        if (arabic) {
            // VeltoWordmark always draws the Latin name, so Arabic shows the translated one in a
            // label.
            auto *label = kit::styledLabel(
                name, d::VeltoType::h2().withSize(0.82 * m_size).withHeight(1.0), markColor, this);
            layout->addWidget(label);
            parts << QStringLiteral("name");
        } else {
            // The inverse of the ratio in VeltoWordmark::sizeHint, so the wordmark comes out about
            // as high as the symbol: size 28 asks for a width of 92.2.
            layout->addWidget(new VeltoWordmark(m_size * 800.0 / 243.0, dark, this));
            parts << QStringLiteral("wordmark");
        }
    } else {
        // Alone, the name stands where the whole artwork would: a centred mark is centred.
        auto *wordmark = new VeltoWordmark(m_size * 800.0 / 243.0, dark, this);
        wordmark->setNameCentred(true);
        layout->addWidget(wordmark);
        parts << QStringLiteral("wordmark");
    }
    m_composition = parts.join(QLatin1Char('+'));
}

// ---- Links ------------------------------------------------------------------------------------

ShellTextLink::ShellTextLink(const QString &text, const QColor &color, QWidget *parent)
    : kit::DashPressable(parent)
    , m_text(text)
    , m_color(color)
{
    setSemanticLabel(text);
    setMinimumHeight(44);
    // Maximum lets a layout make the link narrower than its hint but not wider; paintFace then
    // shortens the text with an ellipsis.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The link stores its colours instead of reading the theme at paint, so they have to be converted
// when the palette changes.
void ShellTextLink::carryColors(const d::VeltoColors &from, const d::VeltoColors &to)
{
    m_color = d::carryColor(m_color, from, to);
    if (m_hover)
        m_hover = d::carryColor(*m_hover, from, to);
    update();
}

QSize ShellTextLink::sizeHint() const
{
    const QFontMetrics metrics(d::DashType::small().font());
    // The 18 is the 14-px icon and a 4-px gap, and must match paintFace. A 60-px text with an icon
    // asks for 80: the text gets 62 and the icon the last 14.
    const int icon = m_icon.isEmpty() ? 0 : 18;
    return QSize(metrics.horizontalAdvance(m_text) + icon + 2, 44);
}

void ShellTextLink::paintFace(QPainter &painter, const QRectF &rect,
                              const kit::DashPressState &state)
{
    QFont font = d::DashType::small().font();
    const bool active = state.hovered || state.pressed;
    font.setUnderline(m_always || active);
    painter.setFont(font);
    const QColor color = active && m_hover ? *m_hover : m_color;
    painter.setPen(color);
    // In right-to-left layouts the icon moves to the left edge and the text gives up its 18 px on
    // that side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF textRect
        = m_icon.isEmpty() ? rect : rect.adjusted(rtl ? 18 : 0, 0, rtl ? 0 : -18, 0);
    const QString shown
        = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, int(textRect.width()));
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
    if (!m_icon.isEmpty()) {
        const double x = rtl ? rect.left() : rect.right() - 14;
        d::paintVeltoIcon(painter, QRectF(x, rect.center().y() - 7, 14, 14), m_icon, m_color,
                          Qt::transparent, rtl);
    }
}

DashLegalLinks::DashLegalLinks(platform::ProviderContainer &container, bool centred,
                               std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , m_centred(centred)
    , m_color(std::move(color))
    , m_watcher(this, container, [this] { rebuild(); })
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    rebuild();
}

void DashLegalLinks::rebuild()
{
    auto &container = m_watcher.container();
    const auto t = m_watcher.watch(state::tProvider);
    const auto links = m_watcher.watch(shellLinksProvider);
    setAccessibleName(tx(t, QStringLiteral("legal.label"), QStringLiteral("Legal")));
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    while (auto *item = layout->takeAt(0)) {
        if (auto *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QColor color = m_color.value_or(d::VeltoColors::of(this).textMuted);
    // With a stretch at both ends the links sit in the middle; with only the closing one they stay
    // at the leading edge.
    if (m_centred)
        layout->addStretch(1);
    auto *privacy = new ShellTextLink(t(QStringLiteral("legal.privacy")), color, this);
    privacy->setObjectName(QStringLiteral("legal-privacy"));
    // The address is copied because links is a local of rebuild(). The container is held by
    // reference and has to outlive the link.
    privacy->setOnTap([&container, url = links.privacy] { openLink(container, url); });
    layout->addWidget(privacy);
    auto *dot = kit::styledLabel(QStringLiteral("·"), d::DashType::small(), color, this);
    kit::dashDecorative(dot);
    layout->addWidget(dot);
    auto *terms = new ShellTextLink(t(QStringLiteral("legal.terms")), color, this);
    terms->setObjectName(QStringLiteral("legal-terms"));
    terms->setOnTap([&container, url = links.terms] { openLink(container, url); });
    layout->addWidget(terms);
    layout->addStretch(1);
}

// Reads the translation once and does not watch it, so the text stays as built. DashFooter keeps
// it current by making a new credit in each rebuild.
PoweredByVelto::PoweredByVelto(platform::ProviderContainer &container, const QColor &color,
                               QWidget *parent)
    : ShellTextLink(tx(container.read(state::tProvider),
                       QStringLiteral("publicShell.poweredBy.generic"),
                       QStringLiteral("Powered by Velto")),
                    color, parent)
{
    const auto t = container.read(state::tProvider);
    setAlwaysUnderlined(true);
    setTrailingIcon(QStringLiteral("arrow-up-right"));
    // Replaces the label set by the base constructor, so it has to come after it.
    setSemanticLabel(
        tx(t, QStringLiteral("publicShell.poweredBy.generic"), QStringLiteral("Powered by Velto"))
        + QLatin1Char(' ') + t(QStringLiteral("common.opensInNewTab")));
    setOnTap([&container] {
        // Links and language are read at the tap, not at construction, so the address follows
        // their current values.
        openLink(container,
                 veltoSiteHref(container.read(shellLinksProvider),
                               container.read(state::localeProvider), QStringLiteral("dashboard")));
    });
}

// ---- Footer -----------------------------------------------------------------------------------

DashFooter::DashFooter(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { rebuild(); })
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);
    setObjectName(QStringLiteral("DashFooter"));
    rebuild();
}

void DashFooter::rebuild()
{
    // The next two watches discard their values: they are there so that a change of translation or
    // year runs rebuild() again, since the credit only reads its text.
    auto &container = m_watcher.container();
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(copyrightYearProvider);
    const auto brand = m_watcher.watch(publicBrandProvider);
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    while (auto *item = layout->takeAt(0)) {
        if (auto *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const auto &colors = d::VeltoColors::of(this);
    m_copyright
        = kit::styledLabel(copyrightLine(container), d::DashType::small(), colors.textMuted, this);
    m_copyright->setMinimumWidth(0);
    m_copyright->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_copyright, 1);
    // The previous credit was handed to deleteLater above, so its pointer must not be kept when no
    // new one is made.
    m_credit = nullptr;
    // The credit needs a value that is there, a brand inside it and custom branding turned on;
    // without any one of these it is left out.
    if (const auto *value = brand.value(); value && *value && (*value)->customBranding) {
        m_credit = new PoweredByVelto(container, colors.textMuted, this);
        layout->addWidget(m_credit);
    }
    layout->addWidget(new DashLegalLinks(container, false, std::nullopt, this));
    // Leaves room for the links, whose minimum height is 44.
    setFixedHeight(48);
}

void DashFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto &colors = d::VeltoColors::of(this);
    painter.fillRect(rect(), colors.canvas);
    // Drawn after the fill, which would otherwise cover this one-pixel line along the top.
    painter.fillRect(QRect(0, 0, width(), 1), colors.border);
}

} // namespace velto::shell
