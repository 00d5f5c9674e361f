#include "settings/card_face.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/uploader.h"
#include "platform/net_fetch/fetch.h"
#include "state/i18n/providers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velto::settings {

namespace {

constexpr double kRadius = 28;
constexpr double kSide = 24;
constexpr double kBandRatio = 2.6;
// The white box the logo is drawn in.
constexpr int kLogoBox = 48;
constexpr int kHeader = 48;
constexpr int kFigure = 56;

// The card stands inside the widget by the room its shadow takes.
QMargins shadowRoom()
{
    // Asks for the light theme's shadow whatever theme is painted, so the height, the maximum
    // width and `cardRect` all subtract the same margins.
    return kit::dashShadowReach(kit::DashShadows::popover(false));
}

// A negative `weight` keeps the weight of the style; the pixel size is cut to a whole number.
QFont sized(const design::VeltoTextStyle &style, double pixels, int weight = -1)
{
    QFont font = style.font();
    font.setPixelSize(int(pixels));
    if (weight >= 0)
        font.setWeight(QFont::Weight(weight));
    return font;
}

// Draws one line, elided to the width of `rect`. Spacing is dropped for right-to-left text because
// gaps would break the joins of Arabic script. It is set before the metrics are read, so the
// elision counts it. The spaced font stays on the painter afterwards, so set a font before the
// next text.
void drawSpaced(QPainter &painter, const QRectF &rect, const QString &text, double spacing,
                bool rtl, int flags)
{
    QFont font = painter.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, rtl ? 0 : spacing);
    painter.setFont(font);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width()));
    painter.drawText(rect, flags | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

} // namespace

// Centres run from half a diameter inside the left edge to half a diameter inside the right. For
// width 332 with 3 of 5 filled, the diameter is 40, the step 292 / 4 = 73 and the centres 20, 93,
// 166, 239 and 312. Progress is 292 * 2 / 4 = 146, which from the first centre ends exactly on the
// third.
StampLayout stampLayout(double width, int filled, int count)
{
    StampLayout layout;
    // Keeping 16 back leaves gaps between the stamps on a narrow card: at width 200 five stamps
    // are 36.8 across, with 4 between neighbours.
    layout.diameter = std::min(40.0, (width - 16) / count);
    // With none or one filled there is no second stamp to reach, so the line has no length.
    layout.progress = filled >= 2 ? (width - layout.diameter) * (filled - 1) / (count - 1) : 0;
    const double step = count > 1 ? (width - layout.diameter) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        layout.stamps.push_back(i < filled    ? StampState::Filled
                                : i == filled ? StampState::Next
                                              : StampState::Open);
        layout.centres.push_back(layout.diameter / 2 + step * i);
    }
    return layout;
}

// On a card 380 wide read left to right, the end circle spans x 220 to 444 and the start circle
// -80 to 144. Right to left they span -64 to 160 and 236 to 460.
std::array<QRectF, 2> cardCircles(const QSizeF &card, bool rtl)
{
    constexpr double d = 224;
    // Measured from the edges they lie past: 64 beyond the end edge, 80 beyond the start edge.
    const double endX = rtl ? -64 : card.width() + 64 - d;
    const double startX = rtl ? card.width() + 80 - d : -80;
    return {QRectF(endX, -96, d, d), QRectF(startX, card.height() + 112 - d, d, d)};
}

QColor cardMuted(const CardBrand &brand)
{
    return brand.lightText ? QColor(255, 255, 255, int(0.72 * 255))
                           : QColor(0, 0, 0, int(0.6 * 255));
}

BrandCardFace::BrandCardFace(CardBrand brand, int filled, int target, int toGo, QString member,
                             QWidget *parent)
    : QWidget(parent)
    , m_brand(std::move(brand))
    , m_filled(filled)
    , m_target(target)
    , m_toGo(toGo)
    , m_member(std::move(member))
{
    setObjectName(QStringLiteral("brand-card-face"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Caps the card itself at 420; the shadow's room comes on top.
    setMaximumWidth(420 + shadowRoom().left() + shadowRoom().right());
    loadImages();
}

BrandCardFace::~BrandCardFace() = default;

// An equal brand costs nothing. Pictures are fetched again only when one of their addresses
// changed, which has to be found out before `m_brand` is overwritten. The geometry is refreshed
// because gaining or losing the band changes the height.
void BrandCardFace::setBrand(CardBrand brand)
{
    if (brand == m_brand)
        return;
    const bool images = brand.logo != m_brand.logo || brand.cardImage != m_brand.cardImage;
    m_brand = std::move(brand);
    if (images)
        loadImages();
    updateGeometry();
    update();
}

void BrandCardFace::loadImages()
{
    // Cleared first, so the old brand's pictures are not painted while the new ones load.
    m_logo = {};
    m_band = {};
    // Dropping a load aborts nothing: the replaced brand's pictures would land later.
    for (const auto &load : {m_logoLoad, m_bandLoad}) {
        if (load)
            load->abort();
    }
    m_logoLoad.reset();
    m_bandLoad.reset();
    // Decoded at the size they are drawn at: the logo in its box, the band across a card up to
    // twice its usual width.
    if (m_brand.logo)
        m_logoLoad = kit::dashLoadImage(
            *m_brand.logo, this,
            [this](const QImage &image) {
                m_logo = image;
                update();
            },
            kit::dashDevicePixels(*this, {kLogoBox, kLogoBox}));
    const int bandWidth = 2 * sizeHint().width();
    if (m_brand.cardImage)
        m_bandLoad = kit::dashLoadImage(
            *m_brand.cardImage, this,
            [this](const QImage &image) {
                // A repaint is enough here: the height depends on the brand naming a band image,
                // not on the picture having arrived.
                m_band = image;
                update();
            },
            kit::dashDevicePixels(*this, {bandWidth, int(std::ceil(bandWidth / kBandRatio))}));
}

// Takes and returns outer sizes, shadow room included, and mirrors the steps of `paintEvent`. A
// card 380 wide without a band comes to 72 + 173 + 94 = 339; a band adds 20 + 146.2, rounded up to
// 506 in all.
int BrandCardFace::heightForWidth(int outer) const
{
    const QMargins room = shadowRoom();
    const int width = outer - room.left() - room.right();
    const double stamp = stampLayout(width - 2 * kSide, m_filled).diameter;
    double height = 24 + kHeader;
    if (m_brand.cardImage)
        height += 20 + width / kBandRatio;
    height += 24 + kFigure + 16 + stamp + 16 + 21;
    height += 24 + 16 + 14 + 2 + 18 + 20;
    return int(std::ceil(height)) + room.top() + room.bottom();
}

QSize BrandCardFace::sizeHint() const
{
    const QMargins room = shadowRoom();
    const int width = 380 + room.left() + room.right();
    return {width, heightForWidth(width)};
}

QRectF BrandCardFace::cardRect() const
{
    return QRectF(rect().marginsRemoved(shadowRoom()));
}

void BrandCardFace::paintEvent(QPaintEvent *)
{
    const state::Translator t = platform::widgets::containerOf(this).read(state::tProvider);
    const bool rtl = t.isRtl();
    const QColor background = design::hexColor(m_brand.background);
    const QColor foreground = design::hexColor(m_brand.foreground);
    const QColor accent = design::hexColor(m_brand.accent);
    const QColor muted = cardMuted(m_brand);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = design::VeltoTheme::of(this).isDark();
    // Painted before the clip is set, since the shadow lies outside the card's shape.
    kit::paintDashShadows(painter, cardRect(), kRadius, kit::DashShadows::popover(dark));
    // Drawn from the card's own corner on.
    painter.translate(cardRect().topLeft());
    const QRectF card(QPointF(0, 0), cardRect().size());
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter.fillPath(shape, background);
    // From here on everything is cut to the rounded card, which trims the circles that reach past
    // its corners.
    painter.setClipPath(shape);
    const double w = card.width();
    const std::array<QRectF, 2> circles = cardCircles(card.size(), rtl);
    // Same order as `cardCircles`: the top end circle is the stronger one.
    const double alphas[] = {0.2, 0.1};
    for (std::size_t i = 0; i < circles.size(); ++i) {
        QColor fill = accent;
        fill.setAlphaF(float(alphas[i]));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circles[i]);
    }

    double y = 24;
    double textStart = kSide;
    // The box shows as soon as the brand names a logo, so the name beside it does not shift when
    // the picture lands.
    if (!m_logo.isNull() || m_brand.logo) {
        const QRectF box(rtl ? w - kSide - kLogoBox : kSide, y, kLogoBox, kLogoBox);
        QPainterPath boxShape;
        boxShape.addRoundedRect(box, 16, 16);
        painter.fillPath(boxShape, Qt::white);
        if (!m_logo.isNull()) {
            const QRectF inner = box.adjusted(6, 6, -6, -6);
            // Fits the whole logo in the 36 px inner square: a 200 x 100 picture becomes 36 x 18,
            // centred.
            const QSizeF fitted = QSizeF(m_logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
            painter.drawImage(
                QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                m_logo);
        }
        textStart += 48 + 12;
    }
    // With a logo on a card 380 wide, `textStart` is 84 and the text is 272 wide: x 84 to 356, or
    // 24 to 296 right to left, 12 short of the box.
    const QRectF names(rtl ? kSide : textStart, y + 4, w - textStart - kSide, 20);
    painter.setPen(foreground);
    painter.setFont(sized(design::DashType::bodyStrong(), 15));
    drawSpaced(painter, names, m_brand.name, 0, rtl, Qt::AlignVCenter);
    painter.setPen(muted);
    painter.setFont(sized(design::DashType::smallMedium(), 11));
    drawSpaced(painter, names.translated(0, 22), m_brand.programme.toUpper(), 1.76, rtl,
               Qt::AlignVCenter);
    y += kHeader;

    if (m_brand.cardImage) {
        y += 20;
        const QRectF band(0, y, w, w / kBandRatio);
        if (!m_band.isNull()) {
            // Covers the band and crops the excess: a square picture on a 380 x 146 band is drawn
            // 380 x 380, cut equally above and below.
            const QSizeF covered
                = QSizeF(m_band.size()).scaled(band.size(), Qt::KeepAspectRatioByExpanding);
            painter.save();
            // Intersecting keeps the card's rounded clip in force; the restore below then lifts
            // the band's clip for the rest of the card.
            painter.setClipRect(band, Qt::IntersectClip);
            painter.drawImage(
                QRectF(band.center() - QPointF(covered.width() / 2, covered.height() / 2), covered),
                m_band);
            painter.restore();
        } else {
            design::paintVeltoIcon(painter, QRectF(band.center() - QPointF(10, 10), QSizeF(20, 20)),
                                   QStringLiteral("image"), design::VeltoColors::of(this).textFaint,
                                   background, rtl);
        }
        y += band.height();
    }

    y += 24;
    const double inner = w - 2 * kSide;
    painter.setPen(foreground);
    painter.setFont(sized(design::DashType::monoStrong(), kFigure));
    const QString figure = QString::number(m_filled);
    // Measured in the figure's own font, because the "of target" text starts 8 px after the
    // digits.
    const double figureWidth = painter.fontMetrics().horizontalAdvance(figure);
    const QRectF figureRect(rtl ? w - kSide - figureWidth : kSide, y, figureWidth, kFigure);
    painter.drawText(figureRect, Qt::AlignVCenter, figure);
    state::TranslateOptions of;
    of.args["n"] = m_target;
    of.args["unit"] = t(QStringLiteral("loyalty.unit.orders")).toStdString();
    painter.setPen(muted);
    painter.setFont(sized(design::DashType::body(), 14));
    const QRectF ofRect(rtl ? kSide : kSide + figureWidth + 8, y + kFigure - 24,
                        inner - figureWidth - 8, 20);
    drawSpaced(painter, ofRect, t(QStringLiteral("loyalty.ofTarget"), of), 0, rtl, Qt::AlignBottom);
    y += kFigure + 16;

    const StampLayout stamps = stampLayout(inner, m_filled);
    const double d = stamps.diameter;
    // Turns a distance along the row into an x on the card. With a width of 380, 20 along is x 44,
    // or 336 right to left.
    const auto xAt = [&](double along) { return rtl ? w - kSide - along : kSide + along; };
    QColor track = muted;
    track.setAlphaF(muted.alphaF() * 0.4f);
    const double lineY = y + (d - 3) / 2;
    const auto line = [&](double from, double length, const QColor &colour) {
        // Right to left the far end has the smaller x, hence the `min` and `abs`.
        const double a = xAt(from);
        const double b = xAt(from + length);
        painter.fillRect(QRectF(std::min(a, b), lineY, std::abs(b - a), 3), colour);
    };
    // The order matters: the accent line covers the track, and the discs then cover both lines
    // where they meet.
    line(d / 2, inner - d, track);
    line(d / 2, stamps.progress, accent);
    for (std::size_t i = 0; i < stamps.stamps.size(); ++i) {
        const QRectF disc(xAt(stamps.centres[i]) - d / 2, y, d, d);
        const StampState state = stamps.stamps[i];
        painter.setBrush(state == StampState::Filled ? accent : background);
        painter.setPen(state == StampState::Filled ? QPen(Qt::NoPen)
                       : state == StampState::Next ? QPen(accent, 2)
                                                   : QPen(muted, 1.5));
        // The 1 px inset keeps the 2 px outline of the next stamp inside its diameter.
        painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
        if (state == StampState::Filled) {
            design::paintVeltoIcon(painter, QRectF(disc.center() - QPointF(7, 7), QSizeF(14, 14)),
                                   QStringLiteral("check"), background, accent, rtl);
        } else {
            painter.setPen(muted);
            painter.setFont(sized(design::DashType::bodyStrong(), 13));
            painter.drawText(disc, Qt::AlignCenter, QString::number(i + 1));
        }
    }
    y += d + 16;
    state::TranslateOptions toGo;
    toGo.args["n"] = m_toGo;
    painter.setPen(foreground);
    painter.setFont(sized(design::DashType::body(), 15));
    drawSpaced(painter, QRectF(kSide, y, inner, 21), t(QStringLiteral("loyalty.ordersToGo"), toGo),
               0, rtl, Qt::AlignVCenter);
    y += 21 + 24;

    painter.fillRect(QRectF(kSide, y, inner, 1), muted);
    y += 16;
    painter.setPen(muted);
    painter.setFont(sized(design::DashType::smallMedium(), 10));
    drawSpaced(painter, QRectF(kSide, y, inner, 14), t(QStringLiteral("loyalty.member")).toUpper(),
               1.8, rtl, Qt::AlignVCenter);
    // The label's 14 px and a gap of 2. The name below takes 18, and `heightForWidth` adds the
    // last 20 as the bottom margin.
    y += 16;
    painter.setPen(foreground);
    painter.setFont(sized(design::DashType::bodyStrong(), 13));
    drawSpaced(painter, QRectF(kSide, y, inner, 18), m_member.toUpper(), 1.04, rtl,
               Qt::AlignVCenter);
}

} // namespace velto::settings
