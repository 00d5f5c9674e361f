// A list's or card's square picture with rounded corners: the image of the address scaled to cover
// it, or the placeholder icon (muted, centred) while there is none, while it loads and when it
// fails.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::platform::net_fetch {
class FetchCall;
} // namespace velto::platform::net_fetch

namespace velto::kit {

class DashImageTile : public QWidget
{
    Q_OBJECT
public:
    DashImageTile(const std::optional<QString> &url, const QString &icon, int size,
                  int iconSize = 18, QWidget *parent = nullptr);
    ~DashImageTile() override;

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

} // namespace velto::kit
