/*
 * Answers for the widget's top-level window, and false for no widget.
 */
#include "kit/breakpoints.h"

#include <QWidget>

namespace velto::kit {

bool DashBreakpoints::isPhone(const QWidget *context)
{
    if (!context)
        return false;
    return isPhoneWidth(context->window()->width());
}

} // namespace velto::kit
