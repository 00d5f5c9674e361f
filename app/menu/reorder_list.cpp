/*
 * Shows a column of rows known by key and lets the user reorder them by dragging a handle or
 * pressing up and down buttons. Both ways end in move(), which only reports the two positions to
 * the owner; m_keys changes in setRows() alone. During a drag m_dragOrder holds the provisional
 * order beside the stored one in m_keys, and dropping the row turns the difference into a single
 * move. While m_busy is set, the controls are disabled and no drag starts.
 */
#include "menu/reorder_list.h"

#include "kit/buttons.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

const char *const kKeyProperty = "reorderKey";

} // namespace

ReorderList::ReorderList(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

void ReorderList::setRows(const QStringList &keys,
                          const std::function<QWidget *(const QString &)> &create)
{
    // Rows whose key stays keep their widget. Keys must be unique, since a key stands for one
    // widget and one position.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        // Deletion is deferred because this call may come from a button inside the very row being
        // dropped, by way of move() and the owner's callback.
        if (it.value())
            it.value()->deleteLater();
        m_controls.remove(it.key());
        it = m_rows.erase(it);
    }
    for (const QString &key : keys) {
        if (!m_rows.value(key))
            m_rows.insert(key, create(key));
    }
    // Set before endDrag(), which lays the rows out by m_keys, and before refreshControls():
    // controls made inside create() for a new key found no position yet and were left with their
    // move buttons disabled.
    m_keys = keys;
    if (m_drag && !keys.contains(*m_drag))
        endDrag();
    layOut(m_drag ? m_dragOrder : m_keys);
    refreshControls();
}

QWidget *ReorderList::row(const QString &key) const
{
    return m_rows.value(key);
}

void ReorderList::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    refreshControls();
    // Assistive technology hears that the list is being stored, then that it settled.
    QAccessibleEvent event(this, QAccessible::StateChanged);
    QAccessible::updateAccessibility(&event);
}

kit::DashIconButton *ReorderList::makeHandle(const QString &key, const QString &label)
{
    auto *handle = new kit::DashIconButton(QStringLiteral("grip-vertical"), label);
    handle->setVariant(kit::DashButtonVariant::Ghost);
    handle->setCursor(Qt::OpenHandCursor);
    // The property marks the button as a handle for eventFilter() and tells it which row to drag.
    handle->setProperty(kKeyProperty, key);
    handle->installEventFilter(this);
    m_controls[key].handle = handle;
    refreshControls();
    return handle;
}

std::pair<kit::DashIconButton *, kit::DashIconButton *>
ReorderList::makeMoveButtons(const QString &key, const QString &upLabel, const QString &downLabel)
{
    auto *up = new kit::DashIconButton(QStringLiteral("arrow-up"), upLabel);
    auto *down = new kit::DashIconButton(QStringLiteral("arrow-down"), downLabel);
    for (kit::DashIconButton *button : {up, down}) {
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setShowTooltip(true);
    }
    // The position is looked up at the press, not when the button is made, as the order may have
    // changed since. A key that is gone gives -1, which move() rejects.
    up->setAction([this, key] {
        const int index = int(m_keys.indexOf(key));
        move(index, index - 1);
    });
    down->setAction([this, key] {
        const int index = int(m_keys.indexOf(key));
        move(index, index + 1);
    });
    m_controls[key].up = up;
    m_controls[key].down = down;
    refreshControls();
    return {up, down};
}

void ReorderList::move(int from, int to)
{
    // This also drops a press on the handle released without a change of order, where both
    // positions are equal.
    if (from < 0 || from >= m_keys.size() || to < 0 || to >= m_keys.size() || from == to)
        return;
    if (m_onMove)
        m_onMove(from, to);
}

void ReorderList::refreshControls()
{
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
        // Of three rows, position 0 can't go up and position 2 can't go down; a key not in the
        // list has -1 and can do neither.
        const int index = int(m_keys.indexOf(it.key()));
        if (it->handle)
            it->handle->setEnabled(!m_busy);
        if (it->up)
            it->up->setEnabled(!m_busy && index > 0);
        if (it->down)
            it->down->setEnabled(!m_busy && index >= 0 && index < m_keys.size() - 1);
    }
}

bool ReorderList::eventFilter(QObject *watched, QEvent *event)
{
    const QString key = watched->property(kKeyProperty).toString();
    if (key.isEmpty())
        return QWidget::eventFilter(watched, event);
    auto *handle = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_busy || !handle->isEnabled())
            break;
        startDrag(key);
        // The press is consumed, so the button itself never goes down. Qt still sends the
        // following moves and the release to the handle while the mouse button is held, even
        // outside it.
        return true;
    }
    case QEvent::MouseMove:
        if (m_drag) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Row geometry is in the list's coordinates, so the pointer's position in the handle
            // is mapped to them first.
            dragTo(handle->mapTo(this, mouse->position().toPoint()).y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_drag) {
            // Key and positions are copied first because endDrag() clears them. The drag ends
            // before move(), so an owner that calls setRows() from its callback finds none under
            // way. Dragging A below B in A, B, C reports 0 to 1.
            const QString dragged = *m_drag;
            const int from = int(m_keys.indexOf(dragged));
            const int to = int(m_dragOrder.indexOf(dragged));
            endDrag();
            move(from, to);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReorderList::startDrag(const QString &key)
{
    m_drag = key;
    m_dragOrder = m_keys;
    if (QWidget *dragged = m_rows.value(key)) {
        // The row owns its effect; endDrag() setting a null one deletes it and restores full
        // opacity.
        auto *effect = new QGraphicsOpacityEffect(dragged);
        effect->setOpacity(0.7);
        dragged->setGraphicsEffect(effect);
    }
}

void ReorderList::dragTo(int y)
{
    // The dragged row goes before the first other row whose middle is below the pointer.
    QStringList order = m_dragOrder;
    order.removeAll(*m_drag);
    // With A dragged and the middles of B and C at 60 and 100, a pointer at 70 stops at C, index 1
    // of B, C, which gives B, A, C. Below every middle the row goes last.
    qsizetype index = order.size();
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QWidget *other = m_rows.value(order[i]);
        if (other && y < other->geometry().center().y()) {
            index = i;
            break;
        }
    }
    order.insert(index, *m_drag);
    // Most pointer moves cross no middle and leave the layout untouched.
    if (order == m_dragOrder)
        return;
    m_dragOrder = order;
    layOut(m_dragOrder);
}

void ReorderList::endDrag()
{
    if (m_drag) {
        if (QWidget *dragged = m_rows.value(*m_drag))
            dragged->setGraphicsEffect(nullptr);
    }
    m_drag.reset();
    m_dragOrder.clear();
    // The owner hands the rows back in their stored order.
    layOut(m_keys);
}

void ReorderList::layOut(const QStringList &order)
{
    for (int i = 0; i < order.size(); ++i) {
        QWidget *widget = m_rows.value(order[i]);
        if (!widget)
            continue;
        // Going up from 0, the places before i are already settled and an insertion at i doesn't
        // disturb them. A new widget has index -1 and is inserted here for the first time; rows
        // awaiting deletion are pushed behind.
        if (m_layout->indexOf(widget) != i) {
            m_layout->removeWidget(widget);
            m_layout->insertWidget(i, widget);
        }
    }
}

} // namespace velto::menu
