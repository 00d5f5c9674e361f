// The legend of the four link kinds that floats over the canvas: a short sample of each kind's
// line (its dashes in pixels, unscaled) beside the kind's text, in a row that wraps.
#pragma once

#include "admin/builder/canvas/link_routing.h"

#include <QWidget>

#include <functional>

namespace velto::admin::builder {

class LinkLegend : public QWidget
{
public:
    explicit LinkLegend(std::function<QString(LinkKind)> linkLabel, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // Each entry's rectangle (sample and text) when laid out `width` wide, in kind order.
    [[nodiscard]] std::vector<QRectF> entryRects(double width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QString(LinkKind)> m_linkLabel;
};

} // namespace velto::admin::builder
