#pragma once
// The bare page scaffold of the design system: the canvas colour behind a body that takes all the
// height, with no chrome.

#include <QWidget>

namespace velto::design {

class VeltoPageScaffold : public QWidget
{
public:
    explicit VeltoPageScaffold(QWidget *body, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velto::design
