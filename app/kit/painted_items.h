// Items a widget paints itself (cells of a week, blocks of a timeline) given to assistive
// technology as children of the widget, each with its name, place and press.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

namespace velto::kit {

// A widget that paints its items derives from this beside QWidget and calls
// installPaintedItemsAccessibility() once before it is shown.
class DashPaintedItems
{
public:
    virtual ~DashPaintedItems() = default;
    [[nodiscard]] virtual int itemCount() const = 0;
    [[nodiscard]] virtual QString itemName(int item) const = 0;
    // In the widget's pixels.
    [[nodiscard]] virtual QRect itemRect(int item) const = 0;
    [[nodiscard]] virtual bool itemPressable(int item) const = 0;
    [[nodiscard]] virtual bool itemFocused(int item) const = 0;
    virtual void pressItem(int item) = 0;
    // Told as selected (a table picked on the floor); none by default.
    [[nodiscard]] virtual bool itemSelected(int) const { return false; }
    // What the widget itself is to assistive technology.
    [[nodiscard]] virtual QAccessible::Role itemsRole() const { return QAccessible::Client; }
};

void installPaintedItemsAccessibility();

} // namespace velto::kit
