#include "kit/painted_items.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace velto::kit {

namespace {

// One painted item for assistive technology.
class PaintedItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PaintedItemAccessible(QWidget *surface, DashPaintedItems *items, int item)
        : m_surface(surface)
        , m_items(items)
        , m_item(item)
    {}

    [[nodiscard]] int item() const { return m_item; }
    [[nodiscard]] bool isValid() const override
    {
        return m_surface && m_item < m_items->itemCount();
    }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return m_surface ? m_surface->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return m_surface ? QAccessible::queryAccessibleInterface(m_surface) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *focusChild() const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? m_items->itemName(m_item) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    [[nodiscard]] QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_items->itemRect(m_item);
        return {m_surface->mapToGlobal(local.topLeft()), local.size()};
    }
    [[nodiscard]] QAccessible::Role role() const override
    {
        return isValid() && m_items->itemPressable(m_item) ? QAccessible::Button
                                                           : QAccessible::Cell;
    }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = m_items->itemPressable(m_item);
        state.focused = m_items->itemFocused(m_item);
        state.selected = m_items->itemSelected(m_item);
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
    [[nodiscard]] QStringList actionNames() const override
    {
        return isValid() && m_items->itemPressable(m_item) ? QStringList{pressAction()}
                                                           : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid() && m_items->itemPressable(m_item))
            m_items->pressItem(m_item);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QWidget> m_surface;
    DashPaintedItems *m_items;
    int m_item;
};

// A surface with its painted items as children, each made when first asked for.
class PaintedSurfaceAccessible : public QAccessibleWidget
{
public:
    PaintedSurfaceAccessible(QWidget *surface, DashPaintedItems *items)
        : QAccessibleWidget(surface, items->itemsRole())
        , m_items(items)
    {}
    ~PaintedSurfaceAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    [[nodiscard]] int childCount() const override
    {
        return QAccessibleWidget::childCount() + m_items->itemCount();
    }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= m_items->itemCount())
            return QAccessibleWidget::child(index - m_items->itemCount());
        const auto kept = m_children.constFind(index);
        if (kept != m_children.constEnd())
            return QAccessible::accessibleInterface(*kept);
        auto *made = new PaintedItemAccessible(widget(), m_items, index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const auto *item = dynamic_cast<const PaintedItemAccessible *>(child))
            return item->item();
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + m_items->itemCount();
    }
    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        for (int item = 0; widget()->hasFocus() && item < m_items->itemCount(); ++item)
            if (m_items->itemFocused(item))
                return child(item);
        return QAccessibleWidget::focusChild();
    }

private:
    DashPaintedItems *m_items;
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *paintedItemsFactory(const QString &, QObject *object)
{
    auto *surface = qobject_cast<QWidget *>(object);
    auto *items = dynamic_cast<DashPaintedItems *>(object);
    return surface && items ? new PaintedSurfaceAccessible(surface, items) : nullptr;
}

} // namespace

void installPaintedItemsAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(paintedItemsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velto::kit
