/*
 * Turns one key press into a BuilderKeyAction and keeps no state, so the caller carries the action
 * out. Control or Meta shortcuts are matched first, and what they leave falls through to the zoom
 * and fit characters and then to the other keys. Outside edit mode, undo, redo and the arrows are
 * swallowed, while Delete and Backspace go on past the builder.
 */
#include "admin/builder/builder_keys.h"

namespace velto::admin {

BuilderKeyAction builderKeyAction(int key, Qt::KeyboardModifiers modifiers, const QString &text,
                                  bool repeat, bool editing)
{
    const bool mod = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    const auto act = [](BuilderKey which) { return BuilderKeyAction{which}; };
    if (mod) {
        switch (key) {
        case Qt::Key_E:
            // A held key repeats, and toggling on each repeat would flip the mode back and forth.
            return act(repeat ? BuilderKey::Swallowed : BuilderKey::ToggleEdit);
        case Qt::Key_Z:
            if (!editing)
                return act(BuilderKey::Swallowed);
            return act(shift ? BuilderKey::Redo : BuilderKey::Undo);
        case Qt::Key_Y:
            return act(editing ? BuilderKey::Redo : BuilderKey::Swallowed);
        case Qt::Key_S:
            return act(repeat ? BuilderKey::Swallowed : BuilderKey::Review);
        default:
            break; // mod with "0" fits, mod with an arrow moves
        }
    }
    if (text == QLatin1String("+") || text == QLatin1String("=") || key == Qt::Key_Equal
        || key == Qt::Key_Plus)
        return act(BuilderKey::ZoomIn);
    if (text == QLatin1String("-") || text == QLatin1String("_") || key == Qt::Key_Minus)
        return act(BuilderKey::ZoomOut);
    if (text == QLatin1String("0") || key == Qt::Key_0)
        return act(BuilderKey::Fit);
    switch (key) {
    case Qt::Key_Escape:
        return act(BuilderKey::Deselect);
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!editing)
            return act(BuilderKey::Swallowed);
        BuilderKeyAction nudge{BuilderKey::Nudge};
        // Shift makes the step finer: Shift with Left gives dx -1, dy 0 and step 1, Left alone
        // step 10.
        nudge.dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        nudge.dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        nudge.step = shift ? 1 : 10;
        return nudge;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return act(editing ? BuilderKey::Remove : BuilderKey::None);
    default:
        return act(BuilderKey::None);
    }
}

} // namespace velto::admin
