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

QAccessibleInterface *decorativeFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->property(kDecorativeProperty).toBool())
        return nullptr;
    return new DecorativeAccessible(widget);
}

} // namespace

void dashDecorative(QWidget *picture)
{
    static const bool installed = [] {
        QAccessible::installFactory(decorativeFactory);
        return true;
    }();
    (void)installed;
    picture->setProperty(kDecorativeProperty, true);
}

} // namespace velto::kit
