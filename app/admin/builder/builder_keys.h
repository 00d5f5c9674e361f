// What a key pressed in the builder asks for: edit mode, undo and redo, the review, zoom and
// fit, clearing the selection, nudging it and removing it. Keys are read as logical keys, and
// zoom and fit also by the typed character, so they work where those characters sit elsewhere.
#pragma once

#include <QString>
#include <Qt>

namespace velto::admin {

enum class BuilderKey {
    None, // not the builder's: the event goes on
    ToggleEdit,
    Undo,
    Redo,
    Review,
    ZoomIn,
    ZoomOut,
    Fit,
    Deselect, // clears the selection, and the event still goes on
    Nudge,
    Remove,
    Swallowed, // the builder's key, with nothing to do now
};

struct BuilderKeyAction
{
    BuilderKey key = BuilderKey::None;
    int dx = 0;
    int dy = 0;
    int step = 0;
    // Whether the event stops at the builder.
    [[nodiscard]] bool handled() const
    {
        return key != BuilderKey::None && key != BuilderKey::Deselect;
    }
};

// The action of one key press (never a release); `editing`: the builder is in edit mode.
[[nodiscard]] BuilderKeyAction builderKeyAction(int key, Qt::KeyboardModifiers modifiers,
                                                const QString &text, bool repeat, bool editing);

} // namespace velto::admin
