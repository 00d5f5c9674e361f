#include "kit/decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace velto::kit {

namespace {

constexpr const char *kDecorativeProperty = "dashDecorative";
constexpr const char *kGroupProperty = "dashGroup";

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
    [[nodiscard]] QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override {}
};

// A named group: the widget's own children, as any widget's, under the group's role.
class GroupAccessible : public QAccessibleWidget
{
public:
    explicit GroupAccessible(QWidget *section)
        : QAccessibleWidget(section, QAccessible::Grouping)
    {}
};

QAccessibleInterface *partsFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (widget->property(kDecorativeProperty).toBool())
        return new DecorativeAccessible(widget);
    if (widget->property(kGroupProperty).toBool())
        return new GroupAccessible(widget);
    return nullptr;
}

// Marks `widget` and drops a view a reader was given before it was marked, so the next one asked
// is the mark's.
template<typename View> void mark(QWidget *widget, const char *property)
{
    static const bool installed = [] {
        QAccessible::installFactory(partsFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(property, true);
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        made && !dynamic_cast<View *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void dashDecorative(QWidget *picture)
{
    mark<DecorativeAccessible>(picture, kDecorativeProperty);
}

bool dashIsDecorative(const QWidget *widget)
{
    return widget && widget->property(kDecorativeProperty).toBool();
}

void dashGroup(QWidget *section, const QString &name)
{
    section->setAccessibleName(name);
    mark<GroupAccessible>(section, kGroupProperty);
}

} // namespace velto::kit
