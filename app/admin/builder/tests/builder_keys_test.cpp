// The builder's shortcuts as a table: which key asks for what, in edit mode and locked, with
// repeats, and which events go on to the enclosing handlers.
#include "admin/builder/builder_keys.h"

#include <gtest/gtest.h>

namespace velto::admin {
namespace builder_keys_tests {

// No widget or key event is made here: each row hands plain values to builderKeyAction and checks
// both the action it names and whether the event stops there.
TEST(BuilderKeyAction, MapsEachKeyAsTheEditorAnswersIt)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Just the toggle row uses Meta, so the table pins Meta as equal to Ctrl for E and for no
    // other key.
    const Qt::KeyboardModifiers cmd = Qt::MetaModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // What the key press types, apart from its key code: Key_BracketRight with "+" must zoom
        // in, though its code alone says nothing of zoom.
        const char *text;
        bool repeat;
        // False means locked. Ctrl+Z is Undo when true and Swallowed when false, while Delete
        // falls from Remove to None.
        bool editing;
        BuilderKey expected;
        // Checked apart from the key because an action may still let the event through: Escape
        // gives Deselect with false, whereas Swallowed does nothing yet gives true.
        bool handled;
    };
    // Rows are filled by position, and repeat stands right before editing: swapping these two
    // bools still compiles but tests another case.
    const Row rows[] = {
        {"ctrl+E toggles", Qt::Key_E, ctrl, "", false, false, BuilderKey::ToggleEdit, true},
        {"cmd+E toggles", Qt::Key_E, cmd, "", false, true, BuilderKey::ToggleEdit, true},
        // Held down, it toggled once.
        {"ctrl+E repeat", Qt::Key_E, ctrl, "", true, true, BuilderKey::Swallowed, true},
        {"ctrl+Z undoes", Qt::Key_Z, ctrl, "", false, true, BuilderKey::Undo, true},
        {"ctrl+shift+Z redoes", Qt::Key_Z, ctrl | Qt::ShiftModifier, "", false, true,
         BuilderKey::Redo, true},
        {"ctrl+Z locked", Qt::Key_Z, ctrl, "", false, false, BuilderKey::Swallowed, true},
        {"ctrl+Y redoes", Qt::Key_Y, ctrl, "", false, true, BuilderKey::Redo, true},
        {"ctrl+S reviews", Qt::Key_S, ctrl, "", false, true, BuilderKey::Review, true},
        {"ctrl+S repeat", Qt::Key_S, ctrl, "", true, true, BuilderKey::Swallowed, true},
        {"plus typed", Qt::Key_Plus, none, "+", false, false, BuilderKey::ZoomIn, true},
        // A layout whose "=" key types "+" with shift, or any key typing "+".
        {"equals key", Qt::Key_Equal, none, "=", false, false, BuilderKey::ZoomIn, true},
        {"plus on another key", Qt::Key_BracketRight, Qt::ShiftModifier, "+", false, false,
         BuilderKey::ZoomIn, true},
        {"numpad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", false, false, BuilderKey::ZoomIn,
         true},
        {"minus", Qt::Key_Minus, none, "-", false, false, BuilderKey::ZoomOut, true},
        {"underscore", Qt::Key_Underscore, Qt::ShiftModifier, "_", false, false,
         BuilderKey::ZoomOut, true},
        {"zero fits", Qt::Key_0, none, "0", false, false, BuilderKey::Fit, true},
        {"ctrl+0 fits", Qt::Key_0, ctrl, "", false, false, BuilderKey::Fit, true},
        {"escape deselects and goes on", Qt::Key_Escape, none, "", false, false,
         BuilderKey::Deselect, false},
        {"delete removes", Qt::Key_Delete, none, "", false, true, BuilderKey::Remove, true},
        {"backspace removes", Qt::Key_Backspace, none, "", false, true, BuilderKey::Remove, true},
        {"delete locked goes on", Qt::Key_Delete, none, "", false, false, BuilderKey::None, false},
        {"arrow locked is still the builder's", Qt::Key_Left, none, "", false, false,
         BuilderKey::Swallowed, true},
        {"ctrl+Q is not the builder's", Qt::Key_Q, ctrl, "", false, true, BuilderKey::None, false},
        {"a letter", Qt::Key_A, none, "a", false, true, BuilderKey::None, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const BuilderKeyAction action = builderKeyAction(
            row.key, row.modifiers, QString::fromLatin1(row.text), row.repeat, row.editing);
        // EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it.
        EXPECT_EQ(action.key, row.expected);
        EXPECT_EQ(action.handled(), row.handled);
    }
}

TEST(BuilderKeyAction, ArrowsNudgeByTenOrByOneWithShiftAndOnEveryRepeat)
{
    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        // Direction only, with y growing downwards: up is 0, -1. The distance stands apart in
        // step, so shift+right is 1, 0 with step 1.
        int dx;
        int dy;
        int step;
    };
    // Unlike Ctrl+E and Ctrl+S, a held arrow keeps acting: "down held" has repeat true and still
    // expects a full step of 10. Ctrl leaves the step at 10 too.
    const Row rows[] = {
        {"left", Qt::Key_Left, Qt::NoModifier, false, -1, 0, 10},
        {"right", Qt::Key_Right, Qt::NoModifier, false, 1, 0, 10},
        {"up", Qt::Key_Up, Qt::NoModifier, false, 0, -1, 10},
        {"down held", Qt::Key_Down, Qt::NoModifier, true, 0, 1, 10},
        {"shift right", Qt::Key_Right, Qt::ShiftModifier, false, 1, 0, 1},
        {"ctrl+left still moves", Qt::Key_Left, Qt::ControlModifier, false, -1, 0, 10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Editing is fixed to true, since a locked arrow is Swallowed and not a Nudge. The text is
        // empty, so the key code alone must pick the direction.
        const BuilderKeyAction action
            = builderKeyAction(row.key, row.modifiers, QString(), row.repeat, true);
        EXPECT_EQ(action.key, BuilderKey::Nudge);
        EXPECT_EQ(action.dx, row.dx);
        EXPECT_EQ(action.dy, row.dy);
        EXPECT_EQ(action.step, row.step);
    }
}

} // namespace builder_keys_tests
} // namespace velto::admin
