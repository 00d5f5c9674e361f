#include "floor/page.h"

#include "floor/canvas.h"
#include "floor/chrome.h"
#include "floor/dialogs.h"
#include "floor/inspector.h"
#include "floor/transfers.h"

#include "floor/data/clipboard.h"
#include "floor/data/floor_queries.h"
#include "floor/data/forms.h"

#include "selling/customer_link.h"
#include "selling/data/branch.h"
#include "selling/data/labels.h"
#include "selling/data/tables.h"
#include "selling/status.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/clock.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::floor {

bool FloorBody::typing(const QWidget *receiver) const
{
    // The key's own receiver counts as much as the focus: a key sent to a field is typing.
    if (receiver && receiver != QApplication::focusWidget() && typing(nullptr))
        return true;
    for (const QWidget *widget = receiver ? receiver : QApplication::focusWidget(); widget;
         widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
            || qobject_cast<const QPlainTextEdit *>(widget)
            || qobject_cast<const QAbstractSpinBox *>(widget))
            return true;
    }
    return false;
}

bool FloorBody::topmost() const
{
    return kit::DashOverlayLayer::of(const_cast<FloorBody *>(this))->count() == 0;
}

bool FloorBody::viewMovedSinceFormFit() const
{
    return m_viewport.view() != m_formFitView;
}

bool FloorBody::eventFilter(QObject *watched, QEvent *event)
{
    // After a change of form the canvas takes its new size in steps as the layouts settle, each
    // after this filter: fit after each while the window keeps the size that changed the form.
    // A later resize of the window is the user's and keeps their view; so does any later size of
    // the canvas (a side panel opening) once the user has panned or zoomed.
    if (watched == m_canvas && event->type() == QEvent::Resize && m_refitForForm) {
        m_refitForForm = window()->size() == m_formWindowSize && !viewMovedSinceFormFit();
        if (m_refitForForm)
            QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
                if (!self || !self->m_refitForForm || self->m_visible.isEmpty())
                    return;
                if (self->viewMovedSinceFormFit()) {
                    self->m_refitForForm = false;
                    return;
                }
                self->fit();
                self->m_formFitView = self->m_viewport.view();
            });
    }
    // The side panel's content changed its size on its own (a table's history came in).
    if (watched == m_sideContent && event->type() == QEvent::LayoutRequest
        && kit::DashBreakpoints::isPhone(this))
        QTimer::singleShot(0, this, [self = QPointer<FloorBody>(this)] {
            if (self)
                self->applyLayout();
        });
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        if (typing(static_cast<QWidget *>(watched)))
            return false;
        return onKey(static_cast<QKeyEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool FloorBody::onKey(QKeyEvent *event)
{
    if (!isVisible() || !topmost() || typing(nullptr))
        return false;
    int key = event->key();
    // Under another keyboard layout the letter keys answer with their own letters.
    if (key > 0xFF) {
        const quint32 native = event->nativeVirtualKey();
        if ((native >= 'a' && native <= 'z') || (native >= 'A' && native <= 'Z'))
            key = int(QChar(char16_t(native)).toUpper().unicode());
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        switch (key) {
        case Qt::Key_E:
            setEditing(!m_editing);
            return true;
        case Qt::Key_Z:
            if (modifiers & Qt::ShiftModifier)
                m_geometry->redo();
            else
                m_geometry->undo();
            return true;
        case Qt::Key_Y:
            m_geometry->redo();
            return true;
        case Qt::Key_C:
            copy();
            return true;
        case Qt::Key_V:
            paste();
            return true;
        case Qt::Key_A: {
            QSet<QString> all;
            for (const api::FloorTable &table : m_visible)
                all.insert(table.id);
            setSelection(all);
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
        m_viewport.zoomBy(1.25);
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        m_viewport.zoomBy(0.8);
        return true;
    case Qt::Key_0:
        fit();
        return true;
    case Qt::Key_Escape:
        setSelection({});
        return false;
    case Qt::Key_Left:
        nudge(-1, 0, fine);
        return true;
    case Qt::Key_Right:
        nudge(1, 0, fine);
        return true;
    case Qt::Key_Up:
        nudge(0, -1, fine);
        return true;
    case Qt::Key_Down:
        nudge(0, 1, fine);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSelection();
        return true;
    default:
        return false;
    }
}

} // namespace velto::floor
