// The customer's loyalty card drawn in the organisation's brand: logo and name, the programme,
// an optional image band, stamps earned against the target, orders to go and the member's name.
// The brand page previews it; the loyalty page shows the same face.
#pragma once

#include "settings/data/brand.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

namespace velto::platform::net_fetch {
class FetchCall;
} // namespace velto::platform::net_fetch

namespace velto::settings {

enum class StampState { Filled, Next, Open };

// The stamp row over a width: the diameter, the progress line's length from the first stamp's
// centre, and each stamp's state and centre.
struct StampLayout
{
    double diameter = 0;
    double progress = 0;
    std::vector<StampState> stamps;
    std::vector<double> centres;
};
[[nodiscard]] StampLayout stampLayout(double width, int filled, int count = 5);

// The two accent circles past the card's corners, cut by it: past the top end corner, then past
// the bottom start corner.
[[nodiscard]] std::array<QRectF, 2> cardCircles(const QSizeF &card, bool rtl);

// The card's muted colour: white at 72 % on light text, else black at 60 %.
[[nodiscard]] QColor cardMuted(const CardBrand &brand);

class BrandCardFace : public QWidget
{
public:
    BrandCardFace(CardBrand brand, int filled, int target, int toGo, QString member,
                  QWidget *parent = nullptr);
    ~BrandCardFace() override;

    void setBrand(CardBrand brand);
    [[nodiscard]] const CardBrand &brand() const { return m_brand; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    // The card inside the widget, clear of the room its shadow takes.
    [[nodiscard]] QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadImages();

    CardBrand m_brand;
    int m_filled;
    int m_target;
    int m_toGo;
    QString m_member;
    QImage m_logo;
    QImage m_band;
    std::shared_ptr<platform::net_fetch::FetchCall> m_logoLoad;
    std::shared_ptr<platform::net_fetch::FetchCall> m_bandLoad;
};

} // namespace velto::settings
