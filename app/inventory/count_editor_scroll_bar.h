// The count editor's scroll bars: each keeps the picture it last painted while nothing it draws
// has changed, so painting the whole window again (a key typed in a line, the window shown
// again) copies it instead of running the style's tall gradient fills once more (Fusion hands
// each of them to the paint thread pool in strips, which costs far more than the fill).
#pragma once

#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <optional>

namespace velto::inventory {

class CountScrollBar : public QScrollBar
{
public:
    explicit CountScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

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

} // namespace velto::inventory
