/*
 * Acts on key presses sent to the floor body's window, wherever in it they land. An
 * application-wide filter drops presses meant for a text field and hands the rest to onKey, which
 * looks at visibility, overlays and focus before it calls the body, its geometry, its viewport or
 * the editor. A true result ends the delivery of the press, a false one lets it travel on.
 */
#include "floor/keys.h"

#include "floor/editor.h"
#include "floor/page.h"

#include "kit/foundation/overlay_layer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velto::floor {

FloorKeys::FloorKeys(FloorBody &body, FloorEditor &editor)
    : m_body(body)
    , m_editor(editor)
{
    // A filter on the application sees the events of every object, so eventFilter has to narrow
    // them to this window itself.
    qApp->installEventFilter(this);
}

FloorKeys::~FloorKeys()
{
    qApp->removeEventFilter(this);
}

bool FloorKeys::typing(const QWidget *receiver) const
{
    // The key's own receiver counts as much as the focus: a key sent to a field is typing.
    if (receiver && receiver != QApplication::focusWidget() && typing(nullptr))
        return true;
    // The walk goes up through the parents because the receiver may be a part of the field, such
    // as the line edit inside a spin box or the viewport of a text edit.
    for (const QWidget *widget = receiver ? receiver : QApplication::focusWidget(); widget;
         widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
            || qobject_cast<const QPlainTextEdit *>(widget)
            || qobject_cast<const QAbstractSpinBox *>(widget))
            return true;
    }
    return false;
}

bool FloorKeys::topmost() const
{
    return kit::DashOverlayLayer::of(&m_body)->count() == 0;
}

bool FloorKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check comes first, as the cast after it is only valid for widgets.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_body.window()) {
        if (typing(static_cast<QWidget *>(watched)))
            return false;
        return onKey(static_cast<QKeyEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool FloorKeys::onKey(QKeyEvent *event)
{
    if (!m_body.isVisible() || !topmost() || typing(nullptr))
        return false;
    int key = event->key();
    // Under another keyboard layout the letter keys answer with their own letters.
    if (key > 0xFF) {
        // Example: Ctrl with the Cyrillic Ya reports 0x42F, which is over 0xFF; where the native
        // code is 0x5A, the key becomes Key_Z and undoes. Qt's letter keys have the upper-case
        // codes, hence toUpper.
        const quint32 native = event->nativeVirtualKey();
        if ((native >= 'a' && native <= 'z') || (native >= 'A' && native <= 'Z'))
            key = int(QChar(char16_t(native)).toUpper().unicode());
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // A combination not listed here leaves the switch and goes on to the plain keys below, so
    // Ctrl+Plus zooms as Plus does.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        switch (key) {
        case Qt::Key_E:
            m_body.setEditing(!m_body.editing());
            return true;
        case Qt::Key_Z:
            if (modifiers & Qt::ShiftModifier)
                m_body.geometry().redo();
            else
                m_body.geometry().undo();
            return true;
        case Qt::Key_Y:
            m_body.geometry().redo();
            return true;
        case Qt::Key_C:
            m_editor.copy();
            return true;
        case Qt::Key_V:
            m_editor.paste();
            return true;
        case Qt::Key_A: {
            QSet<QString> all;
            for (const api::FloorTable &table : m_body.visibleTables())
                all.insert(table.id);
            m_body.setSelection(all);
            return true;
        }
        default:
            break;
        }
    }
    const bool fine = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        // The two zoom factors cancel out: 1.25 times 0.8 is 1.
        m_body.viewport().zoomBy(1.25);
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        m_body.viewport().zoomBy(0.8);
        return true;
    case Qt::Key_0:
        m_body.fit();
        return true;
    case Qt::Key_Escape:
        m_body.setSelection({});
        // False although the selection was cleared, so that other handlers of Escape still get the
        // key.
        return false;
    case Qt::Key_Left:
        m_editor.nudge(-1, 0, fine);
        return true;
    case Qt::Key_Right:
        m_editor.nudge(1, 0, fine);
        return true;
    case Qt::Key_Up:
        m_editor.nudge(0, -1, fine);
        return true;
    case Qt::Key_Down:
        m_editor.nudge(0, 1, fine);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        m_editor.deleteSelection();
        return true;
    default:
        return false;
    }
}

} // namespace velto::floor
