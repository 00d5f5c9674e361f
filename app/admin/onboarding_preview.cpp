/*
 * Builds and paints a small dashboard preview that fills in as set-up steps are finished. The
 * constructor lays out the fixed frame; setSteps then stores the step map, remakes a tile whose
 * locked or live state changed, passes new counts to live tiles that stay, and moves the coverage
 * ring. update refreshes the name and mark from the watched organisation, the translator and the
 * stored steps. A live tile comes wrapped in a reveal that covers it with an animated picture
 * once. Counts, reveals and the ring each animate by storing a drawn value in a valueChanged
 * handler and repainting from it.
 */
#include "admin/onboarding_preview.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/decorative.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/stats.h"
#include "kit/uploader.h"
#include "platform/async_value.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVariantAnimation>

#include <array>
#include <cmath>

namespace velto::admin {

namespace {

// Names a colour pair without holding colours, so the tile table can be constexpr; mirrorAccent
// looks up the real colours in the theme when a live tile is built.
enum class MirrorAccent { primary, info, brand, success, warning };

struct MirrorTileSpec
{
    // Key into the step map, and also the key under which the mirror keeps this tile, its live
    // flag and its count, so it must be unique in the table.
    const char *step;
    // Translation key, not shown text; tile() passes it through the translator.
    const char *label;
    const char *icon;
    MirrorAccent accent;
};

// The order here is the reading order in the grid. The size is written out: an eighth entry needs
// the 7 raised to compile, while a size above the number of entries would leave null strings at
// the end.
constexpr std::array<MirrorTileSpec, 7> kMirrorTiles{{
    {"branch", "onboarding.mirror.branches", "building-2", MirrorAccent::primary},
    {"payment_methods", "onboarding.mirror.payments", "credit-card", MirrorAccent::info},
    {"categories", "onboarding.mirror.categories", "tags", MirrorAccent::brand},
    {"menu_items", "onboarding.mirror.items", "coffee", MirrorAccent::brand},
    {"ingredients", "onboarding.mirror.ingredients", "sprout", MirrorAccent::success},
    {"addons", "onboarding.mirror.addons", "plus-circle", MirrorAccent::warning},
    {"team", "onboarding.mirror.team", "users", MirrorAccent::info},
}};

// Returns the fill of the glyph square first and the ink of the glyph second; tile() unpacks them
// in that order.
std::pair<QColor, QColor> mirrorAccent(MirrorAccent accent, const design::VeltoColors &c)
{
    switch (accent) {
    case MirrorAccent::primary:
        return {design::withAlpha(c.text, 0.1), c.text};
    case MirrorAccent::info:
        return {c.infoSoft, c.info};
    case MirrorAccent::brand:
        return {design::withAlpha(c.accent, 0.1), c.accent};
    case MirrorAccent::success:
        return {c.successSoft, c.success};
    case MirrorAccent::warning:
        return {c.warningSoft, c.warning};
    }
    // Reached only by a value outside the enumerators, since the switch has no default. Leaving
    // default out lets the compiler warn when a new accent has no case.
    return {c.surfaceMuted, c.text};
}

// The one style for tile figures. OnbAnimatedCount both measures and paints with it, so the size
// hint matches the drawn digits, and the dash on a locked tile gets the same height.
design::VeltoTextStyle mirrorFigure()
{
    design::VeltoTextStyle style = design::VeltoType::h2().withSize(24).withWeight(600);
    style.mono = true;
    return style;
}

// A rounded square holding a glyph.
QWidget *glyphSquare(const QString &icon, int side, const QColor &fill, const QColor &ink,
                     QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setFixedSize(side, side);
    // A plain QWidget paints no style sheet background without this attribute.
    box->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha, which the 10 % fills from mirrorAccent depend on. The radius is a
    // quarter of the side and the glyph half of it: a side of 28 gives a radius of 7 and a 14 px
    // glyph.
    box->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;")
                           .arg(fill.name(QColor::HexArgb))
                           .arg(side / 4));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new kit::DashIcon(icon, side / 2.0, box);
    glyph->setColor(ink);
    layout->addWidget(glyph, 0, Qt::AlignCenter);
    return box;
}

// A tile's frame: a surface with a solid or dashed outline.
class MirrorFrame : public QWidget
{
public:
    MirrorFrame(bool dashed, QWidget *parent)
        : QWidget(parent)
        , m_dashed(dashed)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a pixel in, so the 1 px pen centred on the path covers whole pixels and stays
        // inside the widget.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        path.addRoundedRect(area, 12, 12);
        painter.fillPath(path, m_dashed ? design::withAlpha(c.surfaceMuted, 0.6) : c.surface);
        if (m_dashed) {
            // Takes the full rect, not area, because onbPaintDashed makes the half-pixel inset
            // itself. Its default radius of 12 matches the filled path above; change one and the
            // outline leaves the fill.
            onbPaintDashed(painter, QRectF(rect()), c.border);
        } else {
            painter.setPen(QPen(c.border, 1));
            painter.drawPath(path);
        }
    }

private:
    bool m_dashed;
};

} // namespace

void onbPaintDashed(QPainter &painter, const QRectF &rect, const QColor &colour, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QPen pen(colour, 1);
    // Qt counts dashes in pen widths: 4 on, 3 off.
    pen.setDashPattern({4, 3});
    // Qt's default square cap adds half a pen width to both ends of a dash, which would turn 4 on
    // and 3 off into 5 on and 2 off.
    pen.setCapStyle(Qt::FlatCap);
    // Callers go on with their own painter, so the pen, brush and hint set here are undone by the
    // restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    // drawPath also fills with the current brush; with none, the caller's background stays as
    // painted.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

OnbDashedNote::OnbDashedNote(const QString &text, bool warning, QWidget *parent)
    : QWidget(parent)
    , m_warning(warning)
{
    setObjectName(warning ? QStringLiteral("onb-note-warning") : QStringLiteral("onb-note"));
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    m_label
        = kit::styledLabel(text, design::DashType::body(), warning ? c.warning : c.textMuted, this);
    m_label->setWordWrap(true);
    // A warning reads from the leading edge, which follows the layout direction; a plain note is
    // centred.
    m_label->setAlignment(warning ? Qt::AlignLeading | Qt::AlignVCenter : Qt::AlignCenter);
    layout->addWidget(m_label);
}

QString OnbDashedNote::text() const
{
    return m_label->text();
}

void OnbDashedNote::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The fill goes first so that the dashes lie on top of it.
    painter.fillPath(path, m_warning ? design::withAlpha(c.warning, 0.08)
                                     : design::withAlpha(c.surfaceMuted, 0.6));
    onbPaintDashed(painter, QRectF(rect()),
                   m_warning ? design::withAlpha(c.warning, 0.5) : c.border);
}

OnbImage::OnbImage(const QString &source, int side, QWidget *parent)
    : QWidget(parent)
{
    // Must come before the load, which derives the decode size from size().
    setFixedSize(side, side);
    // With no source nothing is loaded, and the null m_image makes paintEvent draw the store
    // glyph. The same glyph stands while a load is under way.
    if (source.trimmed().isEmpty())
        return;
    (void)kit::dashLoadImage(
        source, this,
        [this](const QImage &image) {
            m_image = image;
            QWidget::update();
        },
        kit::dashDevicePixels(*this, size()));
}

void OnbImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image.isNull()) {
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        const QRectF glyph(QPointF(width() / 2.0 - 10, height() / 2.0 - 10), QSizeF(20, 20));
        // The last argument tells the icon painter whether the layout runs right to left.
        design::paintVeltoIcon(painter, glyph, QStringLiteral("store"), c.textMuted, c.surface,
                               layoutDirection() == Qt::RightToLeft);
        return;
    }
    // Cover: fill the box, cropping what stands out.
    const QSizeF scaled
        = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // Centres the scaled image, so the offset is negative on the side that overflows. A 200 x 100
    // image in a 36 px box scales to 72 x 36 and starts at x = -18, which cuts 18 px from the left
    // and from the right.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                        scaled);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    // Rounds the corners and also cuts off the overflow of the target rectangle.
    painter.setClipPath(clip);
    painter.drawImage(target, m_image);
}

// Value, start and shown number begin equal and the animation isn't started, so a new count stands
// at its value at once.
OnbAnimatedCount::OnbAnimatedCount(qint64 value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_from(value)
    , m_shown(value)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(1100);
    // The animation runs from 0 to 1 as plain progress, not over the numbers themselves; the
    // handler maps it onto the range from m_from to m_value, so these end points never need to
    // change.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = kit::dashCountUp(v.toDouble());
        // From 3 to 10, an eased t of 0.5 gives 3 + 7 * 0.5 = 6.5, which rounds to 7. The
        // difference may be negative, so the same line counts down.
        m_shown = qint64(std::round(double(m_from) + double(m_value - m_from) * t));
        QWidget::update();
    });
    setObjectName(QStringLiteral("onb-count"));
}

void OnbAnimatedCount::setValue(qint64 value)
{
    // setSteps sends the count of a kept live tile on every call; without this test an unchanged
    // number would restart the animation.
    if (value == m_value)
        return;
    m_value = value;
    if (design::DashMotion::reduced()) {
        // A count may still be running from before motion was reduced, and its next tick would
        // overwrite m_shown.
        m_animation->stop();
        m_shown = value;
        QWidget::update();
        return;
    }
    // Taken from the shown number, not the old target, so a change in mid-count doesn't jump: if 7
    // is showing on the way to 10 and 20 arrives, it counts on from 7. It must be set before
    // start, as the handler reads it from the first tick.
    m_from = m_shown;
    m_animation->stop();
    m_animation->start();
}

QSize OnbAnimatedCount::sizeHint() const
{
    const QFontMetrics metrics(mirrorFigure().font());
    // Uses the larger of target and shown number so that a count going down still fits: from 100
    // to 5, room is kept for three digits while they show.
    return {metrics.horizontalAdvance(QString::number(std::max(m_value, m_shown))) + 4,
            metrics.height()};
}

void OnbAnimatedCount::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setFont(mirrorFigure().font());
    painter.setPen(c.text);
    painter.drawText(rect(), int(Qt::AlignLeading | Qt::AlignVCenter), QString::number(m_shown));
}

namespace {

// Over the tile while it enters: the card's surface with the tile's one picture on it, growing
// and fading in. Opaque, so a frame repaints only this, neither the tile nor the card under it.
class OnbRevealVeil : public QWidget
{
public:
    explicit OnbRevealVeil(QWidget *parent)
        : QWidget(parent)
    {
        // Tells Qt not to clear or paint what lies behind, so paintEvent has to cover the whole
        // rect itself, which its first fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QPixmap picture;
    double opacity = 0;
    double scale = 0.9;
    double rise = 8;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), design::VeltoTheme::of(this).colors().surface);
        // With no picture yet, the plain surface alone hides the tile; this is the state between
        // showing and the grab in OnbReveal::showEvent.
        if (picture.isNull() || opacity <= 0)
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(std::min(1.0, opacity));
        const QSizeF size = QSizeF(this->size()) * scale;
        // Centres the scaled picture, then pushes it down by rise, which shrinks to 0. In a 100 px
        // wide veil at scale 0.9 the picture is 90 px wide and starts at x = 5.
        const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2 + rise);
        // The source rect is in the pixmap's own pixels, which on a high-density screen outnumber
        // the logical pixels of the target.
        painter.drawPixmap(QRectF(at, size), picture, QRectF(picture.rect()));
    }
};

} // namespace

// Takes the child into its own layout and puts the veil beside it as a sibling outside that
// layout, so the veil can lie over the child and doesn't appear in the child's grab.
OnbReveal::OnbReveal(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_animation(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    child->setParent(this);
    layout->addWidget(child);
    m_veil = new OnbRevealVeil(this);
    m_animation->setDuration(500);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { apply(v.toDouble()); });
    // Sets the starting state before the first show: covered at 0, or finished with the veil
    // hidden under reduced motion. It needs m_veil to exist.
    apply(design::DashMotion::reduced() ? 1.0 : 0.0);
}

void OnbReveal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Moving a tile in the grid hides and shows it again, so show events repeat; m_started keeps
    // the entrance to a single run.
    if (m_started || m_value >= 1.0)
        return;
    m_started = true;
    if (design::DashMotion::reduced()) {
        apply(1.0);
        return;
    }
    // The short wait lets the layout give the child its size before it is grabbed. With
    // m_animation as context, the timer does nothing if this widget is destroyed first.
    QTimer::singleShot(20, m_animation, [this] {
        // The tile as it stands once laid out, drawn for every frame instead of the tile.
        static_cast<OnbRevealVeil *>(m_veil)->picture = m_child->grab();
        m_animation->start();
    });
}

void OnbReveal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The veil is in no layout, so its size has to be kept equal to the widget's here.
    m_veil->setGeometry(rect());
}

// Turns progress into the veil's look and is the only place that writes m_value. Opacity follows
// the plain progress; scale and rise follow the curve.
void OnbReveal::apply(double value)
{
    m_value = value;
    static const QEasingCurve overshoot = design::DashMotion::cubic(0.34, 1.56, 0.64, 1.0);
    const double t = overshoot.valueForProgress(std::clamp(value, 0.0, 1.0));
    // The header holds the veil as a plain QWidget because its class is local to this source file;
    // the cast holds since the constructor stores nothing else there.
    auto *veil = static_cast<OnbRevealVeil *>(m_veil);
    const bool done = value >= 1.0;
    veil->opacity = std::clamp(value, 0.0, 1.0);
    // Grows from 0.9 about the centre and rises 8 px into place.
    veil->scale = std::min(1.0, 0.9 + 0.1 * t);
    veil->rise = std::max(0.0, std::round((1 - t) * 8));
    if (done)
        veil->picture = QPixmap();
    veil->setVisible(!done);
    veil->raise();
    veil->update();
}

OnbCoverageRing::OnbCoverageRing(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(76, 76);
    // The percent beside it is read instead.
    kit::dashDecorative(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_drawn = v.toDouble();
        QWidget::update();
    });
}

void OnbCoverageRing::setFraction(double fraction)
{
    // Adjusted before the comparison, so that two inputs with the same resulting coverage count as
    // no change.
    fraction = onbCoverage(fraction);
    if (m_target == fraction)
        return;
    // An empty m_target marks a ring that was never set. The first fraction is then placed without
    // motion, and even a first 0 gets past the test above.
    const bool first = !m_target;
    m_target = fraction;
    const auto duration = design::DashMotion::of(std::chrono::milliseconds(700));
    onbMoveTo(*m_animation, m_drawn, fraction, first ? std::chrono::milliseconds(0) : duration,
              *this);
}

void onbMoveTo(QVariantAnimation &animation, double &shown, double target,
               std::chrono::milliseconds duration, QWidget &widget)
{
    // Comes first in both cases: a running animation would otherwise overwrite the value placed at
    // once, or be changed in mid-run.
    animation.stop();
    if (duration.count() == 0) {
        shown = target;
        widget.update();
        return;
    }
    animation.setDuration(int(duration.count()));
    // The shown value is only read on this path; the caller's own valueChanged handler must write
    // it as the animation runs. Starting from it lets a new target take over in mid-move without a
    // jump.
    animation.setStartValue(shown);
    animation.setEndValue(target);
    animation.start();
}

double OnbCoverageRing::sweepDegrees() const
{
    // Clockwise in Qt is negative; right to left turns the other way.
    const double sweep = m_drawn * 360.0;
    return layoutDirection() == Qt::RightToLeft ? sweep : -sweep;
}

void OnbCoverageRing::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 8 px pen, so the stroke ends at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPen track(c.surfaceMuted, 8);
    painter.setPen(track);
    painter.drawEllipse(box);
    // A round cap would leave a dot at 12 o'clock even for an arc of no length.
    if (m_drawn <= 0)
        return;
    QPen arc(c.accent, 8);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // drawArc counts in sixteenths of a degree from 3 o'clock, so 90 * 16 starts at the top. A
    // drawn value of 0.25 sweeps -90 degrees left to right, passed as -1440, and ends at 3
    // o'clock.
    painter.drawArc(box, 90 * 16, int(std::round(sweepDegrees() * 16)));
}

// Builds the parts that stay for the widget's life. The grid and the sales box are left empty
// until the first setSteps call.
OnbDashboardMirror::OnbDashboardMirror(platform::ProviderContainer &container, QString orgId,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("onb-mirror"));
    const state::Translator t = m_watcher.watch(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *frame = new MirrorFrame(false, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(16);

    m_header = new QWidget(frame);
    m_header->setObjectName(QStringLiteral("onb-mirror-header"));
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(10);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    // One line, cut with an ellipsis: a long name never widens the preview.
    m_name = kit::elidedStyledLabel(QString(), design::DashType::bodyStrong(), c.text, m_header);
    m_name->setObjectName(QStringLiteral("onb-mirror-name"));
    // A Latin name on an Arabic page still starts at the reading start, above "Dashboard".
    kit::dashKeepAtStart(m_name);
    names->addWidget(m_name);
    names->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.dashboard")),
                                      design::DashType::small(), c.textMuted, m_header));
    header->addLayout(names, 1);
    header->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.preview")),
                                       design::DashType::smallMedium(), c.textMuted, m_header));
    column->addWidget(m_header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(12);
    m_grid = new QGridLayout;
    m_grid->setSpacing(10);
    body->addLayout(m_grid);

    auto *ringCard = new MirrorFrame(false, frame);
    ringCard->setObjectName(QStringLiteral("onb-coverage"));
    auto *ringRow = new QHBoxLayout(ringCard);
    ringRow->setContentsMargins(14, 14, 14, 14);
    ringRow->setSpacing(14);
    m_ring = new OnbCoverageRing(ringCard);
    ringRow->addWidget(m_ring);
    auto *ringTexts = new QVBoxLayout;
    ringTexts->setSpacing(2);
    ringTexts->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.coverage")),
                                          design::DashType::bodyMedium(), c.text, ringCard));
    ringTexts->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.coverageHint")),
                                          design::DashType::small(), c.textMuted, ringCard));
    design::VeltoTextStyle percentStyle = design::VeltoType::h3();
    percentStyle.mono = true;
    m_percent = kit::styledLabel(QStringLiteral("0%"), percentStyle, c.text, ringCard);
    m_percent->setObjectName(QStringLiteral("onb-coverage-percent"));
    ringTexts->addWidget(m_percent);
    ringRow->addLayout(ringTexts, 1);
    body->addWidget(ringCard);
    m_salesBox = new QVBoxLayout;
    m_salesBox->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_salesBox);
    column->addLayout(body);
    column->addStretch(1);
    // Last, because it writes to m_name and puts the mark into m_header's layout.
    update();
}

QString OnbDashboardMirror::shownName() const
{
    return m_name->text();
}

// Hides QWidget::update within this class: it refreshes the name and mark and isn't a repaint
// request. It runs when a watched provider reports a change and at the end of setSteps.
void OnbDashboardMirror::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto org = m_watcher.watch(onbOrgProvider(m_orgId));
    const api::Org *loaded = org.value();
    const QString name = loaded ? loaded->name.trimmed() : QString();
    m_name->setText(name.isEmpty() ? t(QStringLiteral("onboarding.mirror.yourCafe")) : name);
    const QString logo = loaded ? loaded->logoUrl.value_or(QString()) : QString();
    const bool profileDone = onbDone(m_steps, QStringLiteral("org_profile"));
    // Sums up what the mark would look like: the logo's address, or which of two store glyphs.
    // With no logo, finishing org_profile turns "#neutral" into "#brand" and so swaps the muted
    // glyph for the accent one.
    const QString markKey
        = logo.isEmpty() ? (profileDone ? QStringLiteral("#brand") : QStringLiteral("#neutral"))
                         : logo;
    // Without this test every refresh would destroy the mark and load the logo again. m_markFor
    // starts empty, so the first call always builds one.
    if (m_markFor == markKey)
        return;
    m_markFor = markKey;
    delete m_mark;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    if (!logo.isEmpty()) {
        m_mark = new OnbImage(logo, 36, m_header);
    } else {
        m_mark = profileDone ? glyphSquare(QStringLiteral("store"), 36,
                                           design::withAlpha(c.accent, 0.1), c.accent, m_header)
                             : glyphSquare(QStringLiteral("store"), 36, c.surfaceMuted, c.textMuted,
                                           m_header);
    }
    m_mark->setObjectName(QStringLiteral("onb-mirror-mark"));
    // Index 0 places the mark before the names at the reading start, also when it replaces an
    // earlier one.
    static_cast<QHBoxLayout *>(m_header->layout())->insertWidget(0, m_mark);
}

void OnbDashboardMirror::setSteps(const OnbStepMap &steps, double coverage)
{
    // Stored first, because tile() reads the counts from m_steps and update() reads org_profile
    // from it.
    m_steps = steps;
    bool remade = false;
    for (int row = 0; row < int(kMirrorTiles.size()); ++row) {
        const QString key = QString::fromLatin1(kMirrorTiles[std::size_t(row)].step);
        const bool live = onbDone(steps, key);
        const auto found = m_tiles.find(key);
        // A tile is kept only while its live state stays the same. A live menu_items going from 3
        // to 5 keeps its tile and counts up; going from locked to live makes a new tile, which
        // enters with the reveal.
        if (found != m_tiles.end() && found->second && m_tileLive[key] == live) {
            if (live && m_counts[key])
                m_counts[key]->setValue(onbCount(steps, key));
            continue;
        }
        if (found != m_tiles.end())
            delete found->second;
        m_tiles[key] = tile(row, live);
        m_tileLive[key] = live;
        remade = true;
    }
    const bool salesLive = onbDone(steps, QStringLiteral("first_order"));
    // An empty m_salesLive differs from both true and false, so the first call always builds the
    // sales tile.
    if (m_salesLive != salesLive) {
        delete m_sales;
        m_sales = salesTile(salesLive);
        m_salesBox->addWidget(m_sales);
        m_salesLive = salesLive;
    }
    m_ring->setFraction(coverage);
    m_percent->setText(QString::number(onbCoveragePercent(coverage)) + QLatin1Char('%'));
    // The grid is laid again only for a tile made anew: each pass takes every tile out and in.
    if (remade) {
        // 0 never equals the 2 or 3 that layoutTiles works out, so its early return can't leave
        // the new tiles out of the grid.
        m_columns = 0;
        layoutTiles();
    }
    update();
}

// Returns a widget without a parent; layoutTiles gives it one. A locked tile is the dashed frame
// itself, a live one is the reveal around the frame, and the object name goes on whichever is
// returned.
QWidget *OnbDashboardMirror::tile(int row, bool live)
{
    const MirrorTileSpec &spec = kMirrorTiles[std::size_t(row)];
    const QString key = QString::fromLatin1(spec.step);
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *frame = new MirrorFrame(!live, nullptr);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    if (live) {
        const auto [fill, ink] = mirrorAccent(spec.accent, c);
        column->addWidget(glyphSquare(QString::fromLatin1(spec.icon), 28, fill, ink, frame), 0,
                          Qt::AlignLeading);
    } else {
        auto *lock = new kit::DashIcon(QStringLiteral("lock"), 16, frame);
        lock->setColor(c.textMuted);
        column->addWidget(lock, 0, Qt::AlignLeading);
    }
    column->addWidget(kit::styledLabel(t(QString::fromLatin1(spec.label)),
                                       design::DashType::small(), c.textMuted, frame));
    if (live) {
        auto *count = new OnbAnimatedCount(onbCount(m_steps, key), frame);
        m_counts[key] = count;
        column->addWidget(count);
    } else
        column->addWidget(
            kit::styledLabel(QStringLiteral("—"), mirrorFigure(), c.textMuted, frame));
    if (!live) {
        frame->setObjectName(QStringLiteral("onb-tile-") + key + QStringLiteral("-locked"));
        return frame;
    }
    auto *reveal = new OnbReveal(frame, nullptr);
    reveal->setObjectName(QStringLiteral("onb-tile-") + key + QStringLiteral("-live"));
    return reveal;
}

// Follows the same pattern as tile(), but setSteps puts the result straight into the sales box,
// which gives it a parent.
QWidget *OnbDashboardMirror::salesTile(bool live)
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *frame = new MirrorFrame(!live, nullptr);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    if (!live) {
        auto *lock = new kit::DashIcon(QStringLiteral("lock"), 16, frame);
        lock->setColor(c.textMuted);
        top->addWidget(lock);
    }
    top->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.sales")),
                                    design::DashType::bodyMedium(), live ? c.text : c.textMuted,
                                    frame),
                   1);
    if (live) {
        auto *spark = new kit::DashIcon(QStringLiteral("sparkles"), 14, frame);
        spark->setColor(c.success);
        top->addWidget(spark);
        top->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.firstSale")),
                                        design::DashType::small(), c.success, frame));
    }
    column->addLayout(top);
    if (!live) {
        column->addWidget(kit::styledLabel(t(QStringLiteral("onboarding.mirror.salesLocked")),
                                           design::DashType::small(), c.textMuted, frame));
        frame->setObjectName(QStringLiteral("onb-sales-locked"));
        return frame;
    }
    auto *chart = new QWidget(frame);
    chart->setObjectName(QStringLiteral("onb-sales-chart"));
    chart->setFixedHeight(56);
    kit::dashDecorative(chart);
    auto *bars = new QHBoxLayout(chart);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(6);
    // The bar heights come from fixed shares, not from orders. Fractions are cut, so 0.8 of 56 px
    // is 44.8 and becomes 44.
    for (const double share : {0.4, 0.65, 0.5, 0.8, 0.55, 0.7, 0.45}) {
        auto *bar = new QWidget(chart);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(c.accent.name()));
        bar->setFixedHeight(int(56 * share));
        bars->addWidget(bar, 1, Qt::AlignBottom);
    }
    column->addWidget(chart);
    auto *reveal = new OnbReveal(frame, nullptr);
    reveal->setObjectName(QStringLiteral("onb-sales-live"));
    return reveal;
}

void OnbDashboardMirror::layoutTiles()
{
    const QWidget *top = window();
    // Measured on the whole window, not this widget: 640 px gives three columns, 639 gives two.
    const int columns = top && top->width() >= 640 ? 3 : 2;
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Deletes the layout items only; the tile widgets live on and are added again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    // Goes over all three columns so that the third loses its stretch on a change from three to
    // two and leaves no empty space.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    for (int row = 0; row < int(kMirrorTiles.size()); ++row) {
        // A layout pass before the first setSteps finds no tile and leaves a null entry under the
        // key, which is why setSteps also tests the pointer it finds.
        QWidget *tile = m_tiles[QString::fromLatin1(kMirrorTiles[std::size_t(row)].step)];
        if (!tile)
            continue;
        tile->setParent(this);
        // Index 4 falls in row 1, column 1 with three columns, and in row 2, column 0 with two.
        m_grid->addWidget(tile, row / columns, row % columns);
        // Changing a widget's parent hides it, so it has to be shown again.
        tile->show();
    }
}

void OnbDashboardMirror::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed after the event: a resize can come while the window paints the tiles.
    QMetaObject::invokeMethod(
        this, [this] { layoutTiles(); }, Qt::QueuedConnection);
}

bool OnbDashboardMirror::event(QEvent *event)
{
    // The ring's sweep depends on the layout direction, so the arc has to be drawn again when that
    // flips.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_ring->QWidget::update();
    return QWidget::event(event);
}

} // namespace velto::admin
