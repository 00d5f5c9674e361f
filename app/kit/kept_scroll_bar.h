// A scroll bar that keeps the picture it last painted while nothing it draws has changed, so
// painting what lies under or around it again (a key typed in a line, rows repainted under a bar
// standing over them) copies it instead of running the style's tall gradient fills once more
// (Fusion hands each of them to the paint thread pool in strips, which costs far more than the
// fill). Hovered, held or at another scale it paints as a plain bar.
#pragma once

#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <optional>

namespace velto::kit {

class DashKeptScrollBar : public QScrollBar
{
public:
    explicit DashKeptScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Drawn
    {
        QStyleOptionSlider option;
        const QStyle *style = nullptr;
    };
    [[nodiscard]] bool drawsAs(const Drawn &drawn) const;

    std::optional<Drawn> m_drawn;
    QPixmap m_picture;
};

} // namespace velto::kit
