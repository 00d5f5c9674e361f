#include "menu/image_tile.h"

#include "kit/misc.h"
#include "kit/uploader.h"
#include "platform/net_fetch/fetch.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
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
    m_fetch = kit::dashLoadImage(url, this, [this](const QImage &image) {
        m_fetch.reset();
        setImage(image);
    });
}

void MenuImageTile::setImage(const QImage &image)
{
    // Kept at the size the tile draws it, its box on this screen covered: a picture at the
    // service's size was scaled down smoothly at every paint of every card. Scaled once, on a
    // pool thread; the icon shows until then.
    const QSize box = (QSizeF(size()) * devicePixelRatioF()).toSize();
    const QSize cover = image.size().scaled(box, Qt::KeepAspectRatioByExpanding);
    if (image.isNull() || box.isEmpty()
        || (image.width() <= cover.width() && image.height() <= cover.height())) {
        showImage(image);
        return;
    }
    QObject *context = QCoreApplication::instance();
    if (!context) {
        showImage(image);
        return;
    }
    QPointer<MenuImageTile> self(this);
    // The application waits for the global pool before it goes, so the context outlives it.
    QThreadPool::globalInstance()->start([self, context, image, cover] {
        QImage scaled = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(context, [self, scaled = std::move(scaled)] {
            if (self)
                self->showImage(scaled);
        });
    });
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
