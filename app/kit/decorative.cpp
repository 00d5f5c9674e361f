#include "kit/decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace velto::kit {

namespace {

constexpr const char *kDecorativeProperty = "dashDecorative";

// Not shown to a reader, and with no parts of its own for one to walk into.
class DecorativeAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeAccessible(QWidget *picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {}

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text) const override { return {}; }
};

} // namespace

void dashDecorative(QWidget *picture)
{
    if (picture->property(kDecorativeProperty).toBool())
        return;
    picture->setProperty(kDecorativeProperty, true);
    // Registered as the reader's view of the widget, not offered through a factory: Qt's own
    // factory answers for its classes (a QLabel) before any the app installs.
    QAccessible::registerAccessibleInterface(new DecorativeAccessible(picture));
}

} // namespace velto::kit
