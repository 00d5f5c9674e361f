// The sign-in page's brand orbit: the product's modules as chips on three rings that turn once
// every 160 seconds, waking the app only as often as the outer ring moves a pixel.
#include "shell/sign_in.h"

#include "shell/brand.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::shell {

namespace d = velto::design;

double orbitSide(double availableWidth, double availableHeight, double windowHeight)
{
    double side = std::min({availableWidth, windowHeight / 2, 448.0});
    if (std::isfinite(availableHeight))
        side = std::min(side, availableHeight);
    return std::max(0.0, side);
}

namespace {

struct Body
{
    const char *id;
    const char *label;
    double radius; // % of the side
    double angle;  // degrees
    const char *icon;
};
constexpr Body kBodies[] = {{"till", "Till", 25, -70, "receipt"},
                            {"kitchen", "Kitchen", 25, 110, "chef-hat"},
                            {"dashboard", "Dashboard", 37, -160, "layout-dashboard"},
                            {"ordering", "Ordering", 37, 20, "shopping-bag"},
                            {"rewards", "Rewards", 48, -25, "gift"},
                            {"sulvane", "Sulvane", 48, 155, nullptr}};

class OrbitChip : public QWidget
{
public:
    OrbitChip(const QString &label, const char *icon, QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const auto &colors = d::VeltoColors::dark();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(kit::dashDirectionalMargins(8, 6, 12, 6, layoutDirection()));
        row->setSpacing(6);
        if (icon != nullptr) {
            auto *glyph = new d::VeltoIcon(QString::fromLatin1(icon), 14, this);
            glyph->setColor(colors.sidebarText);
            row->addWidget(glyph);
        } else {
            row->addWidget(new VeltoSymbol(14, true, this));
        }
        row->addWidget(kit::styledLabel(label, d::DashType::small(), colors.sidebarText, this));
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto &colors = d::VeltoColors::dark();
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.sidebarRaised);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
};

} // namespace

namespace {
constexpr double kTurnMs = 160000; // one whole turn
} // namespace

int orbitFrameInterval(double side)
{
    // The outer ring's speed in pixels a millisecond; a frame for each pixel it travels.
    const double speed = 2 * std::numbers::pi * side * 0.48 / kTurnMs;
    constexpr int kFastest = 16;
    constexpr int kSlowest = 250;
    if (!(speed > 0))
        return kSlowest;
    return std::clamp(int(std::lround(1 / speed)), kFastest, kSlowest);
}

BrandOrbit::BrandOrbit(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] {
        if (m_painted)
            makeChips();
    })
{
    // Decoration only.
    setAccessibleName(QString());
    setAccessibleDescription(QStringLiteral("hidden"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setTimerType(Qt::CoarseTimer);
    m_frames.setInterval(orbitFrameInterval(0));
    connect(&m_frames, &QTimer::timeout, this, [this] { frame(); });
    auto *center = new VeltoSymbol(64, true, this);
    center->setObjectName(QStringLiteral("orbit-center"));
    (void)m_watcher.watch(state::tProvider);
}

void BrandOrbit::makeChips()
{
    for (auto *chip : m_chips)
        chip->deleteLater();
    m_chips.clear();
    const auto t = m_watcher.watch(state::tProvider);
    for (const auto &body : kBodies) {
        auto *chip
            = new OrbitChip(tx(t, QStringLiteral("auth.orbit.") + QString::fromLatin1(body.id),
                               QString::fromLatin1(body.label)),
                            body.icon, this);
        chip->show();
        m_chips.push_back(chip);
    }
    place();
}

double BrandOrbit::side() const
{
    return orbitSide(width(), height(), window()->height());
}

double BrandOrbit::turnValue() const
{
    if (!m_clock.isValid())
        return m_base;
    return std::fmod(m_base + double(m_clock.elapsed()) / kTurnMs, 1.0);
}

void BrandOrbit::pause()
{
    m_base = turnValue();
    m_clock.invalidate();
    m_frames.stop();
}

void BrandOrbit::syncMotion()
{
    if (d::DashMotion::reduced() || !isVisible()) {
        if (turning())
            pause();
        return;
    }
    if (turning())
        return;
    m_frames.setInterval(orbitFrameInterval(side()));
    m_clock.start();
    m_frames.start();
}

void BrandOrbit::frame()
{
    // The switch has no signal of its own: the turn notices it on its next frame.
    if (d::DashMotion::reduced()) {
        pause();
        return;
    }
    place();
}

void BrandOrbit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_painted)
        syncMotion();
    place();
}

void BrandOrbit::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden, minimised or left: nothing to draw, so no frames.
    if (turning())
        pause();
}

void BrandOrbit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_rings = QPixmap();
    if (turning())
        m_frames.setInterval(orbitFrameInterval(side()));
    place();
}

QRect BrandOrbit::dotRect(double value) const
{
    const double side = this->side();
    const double s = side / 200;
    const QPointF c(width() / 2.0, height() / 2.0);
    // On the outer ring at the top before the turn.
    const double r = side / 2 - 4 * s;
    const double angle = value * 2 * std::numbers::pi - std::numbers::pi / 2;
    const QPointF at = c + QPointF(r * std::cos(angle), r * std::sin(angle));
    const double radius = 2.2 * s + 1; // with the antialiased edge
    return QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void BrandOrbit::place()
{
    const double value = turnValue();
    const double s = side();
    const QPointF c(width() / 2.0, height() / 2.0);
    const double turn = value * 2 * std::numbers::pi;
    for (std::size_t i = 0; i < m_chips.size() && i < std::size(kBodies); ++i) {
        const auto &body = kBodies[i];
        const double theta = body.angle * std::numbers::pi / 180 + turn;
        const double r = s * body.radius / 100;
        const QPointF at = c + QPointF(r * std::cos(theta), r * std::sin(theta));
        QWidget *chip = m_chips[i];
        // A chip that stays on its pixel is not drawn again; one that moves repaints where it was
        // and where it is.
        chip->move(int(at.x() - chip->width() / 2.0), int(at.y() - chip->height() / 2.0));
    }
    if (auto *center = findChild<QWidget *>(QStringLiteral("orbit-center")))
        center->move(int(c.x() - 32), int(c.y() - 32));
    // Of the rings only the dot moves.
    if (const QRect before = dotRect(m_shown), after = dotRect(value); before != after)
        update(before.united(after));
    m_shown = value;
}

const QPixmap &BrandOrbit::rings()
{
    const qreal ratio = devicePixelRatioF();
    if (!m_rings.isNull() && m_rings.size() == size() * ratio)
        return m_rings;
    m_rings = QPixmap(size() * ratio);
    m_rings.setDevicePixelRatio(ratio);
    m_rings.fill(Qt::transparent);
    QPainter painter(&m_rings);
    paintRings(painter);
    return m_rings;
}

void BrandOrbit::paintRings(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side() / 200;
    const auto &colors = d::VeltoColors::dark();
    painter.setPen(QPen(d::withAlpha(colors.sidebarText, 0.10), std::max(1.0, 0.5 * s)));
    painter.setBrush(Qt::NoBrush);
    const QPointF c(width() / 2.0, height() / 2.0);
    for (const double radius : {50.0, 74.0, 96.0})
        painter.drawEllipse(c, radius * s, radius * s);
    painter.restore();
}

void BrandOrbit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_painted) {
        m_painted = true;
        // The chips join once the first frame is on screen: fitting their texts would hold it.
        QTimer::singleShot(0, this, [this] {
            makeChips();
            if (isVisible())
                syncMotion();
        });
        // The first frame draws the rings straight onto the page: a picture of them only pays
        // once the dot turns, and the sign-in page's first frame would wait for it.
        paintRings(painter);
    } else {
        painter.drawPixmap(0, 0, rings());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = this->side();
    const double s = side / 200;
    const QPointF c(width() / 2.0, height() / 2.0);
    painter.translate(c);
    painter.rotate(m_shown * 360);
    painter.setPen(Qt::NoPen);
    painter.setBrush(d::VeltoColors::dark().accent);
    // On the outer ring at the top before the turn.
    painter.drawEllipse(QPointF(0, 4 * s - side / 2), 2.2 * s, 2.2 * s);
}

} // namespace velto::shell
