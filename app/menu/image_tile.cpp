#include "menu/image_tile.h"

#include "kit/icon.h"
#include "kit/uploader.h"
#include "platform/net_fetch/fetch.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velto::menu {

MenuImageTile::MenuImageTile(const std::optional<QString> &url, const QString &icon, int size,
                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("menu-image-tile"));
    setFixedSize(size, size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_icon = new kit::DashIcon(icon, size / 2);
    m_icon->setObjectName(QStringLiteral("menu-image-tile-icon"));
    layout->addWidget(m_icon, 0, Qt::AlignCenter);
    if (url && !url->isEmpty())
        load(*url);
}

MenuImageTile::~MenuImageTile()
{
    if (m_fetch)
        m_fetch->abort();
}

void MenuImageTile::load(const QString &url)
{
    // Kept at the size the tile draws it, its box on this screen covered: a picture at the
    // service's size was scaled down smoothly at every paint of every card. The icon shows until
    // it is decoded.
    m_fetch = kit::dashLoadImage(
        url, this,
        [this](const QImage &image) {
            m_fetch.reset();
            showImage(image);
        },
        kit::dashDevicePixels(*this, size()));
}

void MenuImageTile::showImage(const QImage &image)
{
    m_image = image;
    m_icon->setVisible(m_image.isNull());
    update();
}

void MenuImageTile::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    kit::dashPaintCoverImage(painter, *this, m_image, 8, 0);
}

} // namespace velto::menu
