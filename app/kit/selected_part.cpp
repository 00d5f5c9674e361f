/*
 * Presents plain widgets to assistive technology as selectable list items. dashSelectedPart keeps
 * the selected flag in a dynamic property and the label in the accessible name. The factory
 * recognises a marked widget by that property, and the interface it makes reads the flag at each
 * state query.
 */
#include "kit/selected_part.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace velto::kit {

namespace {

constexpr const char *kSelectedProperty = "dashSelectedPart";

class SelectedPartAccessible : public QAccessibleWidget
{
public:
    explicit SelectedPartAccessible(QWidget *part)
        : QAccessibleWidget(part, QAccessible::ListItem)
    {}

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = widget()->property(kSelectedProperty).toBool();
        return state;
    }
};

QAccessibleInterface *selectedPartFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // An unset property reads as an invalid variant, so a widget that was never marked gets no
    // interface from here.
    if (!widget || !widget->property(kSelectedProperty).isValid())
        return nullptr;
    return new SelectedPartAccessible(widget);
}

} // namespace

void dashSelectedPart(QWidget *part, bool selected, const QString &label)
{
    static const bool installed = [] {
        QAccessible::installFactory(selectedPartFactory);
        return true;
    }();
    (void)installed;
    part->setProperty(kSelectedProperty, selected);
    part->setAccessibleName(label);
}

} // namespace velto::kit
