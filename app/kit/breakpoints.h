#pragma once
// The phone breakpoint: below it a page lays itself out for a phone-sized window.

class QWidget;

namespace velto::kit {

struct DashBreakpoints
{
    static constexpr double kPhoneWidth = 760;
    // True when the window holding the widget is narrower than 760 logical pixels.
    [[nodiscard]] static bool isPhone(const QWidget *context);
    [[nodiscard]] static bool isPhoneWidth(double width) { return width < kPhoneWidth; }
};

} // namespace velto::kit
