// A block set apart inside a form: the muted surface behind its children, in rounded corners, with
// room around them. Its layout is the caller's.
#pragma once

#include <QWidget>

namespace velto::kit {

class DashTintedBox : public QWidget
{
public:
    explicit DashTintedBox(QWidget *parent = nullptr);

    // The room a layout set on the box keeps around its children, each side.
    static constexpr int kPadding = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velto::kit
