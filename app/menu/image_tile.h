// A card's square picture: the stored image of the address, or the placeholder icon while there
// is none, while it loads and when it fails.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::platform::net_fetch {
class FetchCall;
} // namespace velto::platform::net_fetch

namespace velto::menu {

class MenuImageTile : public QWidget
{
public:
    MenuImageTile(const std::optional<QString> &url, const QString &icon, int size,
                  QWidget *parent = nullptr);
    ~MenuImageTile() override;

    // The decoded picture at the size the tile draws it, null while the icon shows.
    [[nodiscard]] const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load(const QString &url);
    void showImage(const QImage &image);

    QWidget *m_icon = nullptr;
    QImage m_image;
    std::shared_ptr<platform::net_fetch::FetchCall> m_fetch;
};

} // namespace velto::menu
