#include "kit/image_tile.h"

#include "kit/icon.h"
#include "kit/uploader.h"
#include "platform/net_fetch/fetch.h"

#include "design/theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velto::kit {

namespace {

constexpr double kTileRadius = 12;

} // namespace

DashImageTile::DashImageTile(const std::optional<QString> &url, const QString &icon, int size,
                             int iconSize, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("image-tile"));
    setFixedSize(size, size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new DashIcon(icon, iconSize);
    glyph->setColor(design::VeltoTheme::of(this).colors().textMuted);
    m_icon = glyph;
    m_icon->setObjectName(QStringLiteral("image-tile-icon"));
    layout->addWidget(m_icon, 0, Qt::AlignCenter);
    if (url && !url->isEmpty())
        load(*url);
}

DashImageTile::~DashImageTile()
{
    if (m_fetch)
        m_fetch->abort();
}

void DashImageTile::load(const QString &url)
{
    // Kept at the size the tile draws it, its box on this screen covered: a picture at the
    // service's size was scaled down smoothly at every paint of every card. The icon shows until
    // it is decoded.
    m_fetch = dashLoadImage(
        url, this,
        [this](const QImage &image) {
            m_fetch.reset();
            showImage(image);
        },
        dashDevicePixels(*this, size()));
}

void DashImageTile::showImage(const QImage &image)
{
    m_image = image;
    m_icon->setVisible(m_image.isNull());
    update();
}

void DashImageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        // The square under the glyph, in the surface fill.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().surface);
        painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
        return;
    }
    dashPaintCoverImage(painter, *this, m_image, kTileRadius, 0);
}

} // namespace velto::kit
