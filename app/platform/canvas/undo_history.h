// A bounded undo and redo history of immutable snapshots, shared by the app's canvases. Pure
// values: every step returns a new history and the caller keeps it. A snapshot is whatever the
// canvas restores on undo (a shared pointer to const, so holding one costs nothing).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace velto::platform::canvas {

template<typename T> struct UndoHistory
{
    std::vector<T> past;   // oldest first; the last is the next undo
    std::vector<T> future; // the first is the next redo
};

// The most snapshots the undo side keeps; the oldest go first.
inline constexpr std::size_t kUndoDepth = 100;

// `snapshot` becomes the next undo, the oldest beyond the depth are dropped and the redo side
// empties: an edit after an undo forgets what was undone.
template<typename T> [[nodiscard]] UndoHistory<T> pushHistory(UndoHistory<T> history, T snapshot)
{
    history.past.push_back(std::move(snapshot));
    if (history.past.size() > kUndoDepth)
        history.past.erase(history.past.begin(),
                           history.past.begin() + std::ptrdiff_t(history.past.size() - kUndoDepth));
    history.future.clear();
    return history;
}

// The history after one undo and the snapshot to show, with `current` first on the redo side;
// none when there is nothing to undo.
template<typename T>
[[nodiscard]] std::optional<std::pair<UndoHistory<T>, T>> applyUndo(UndoHistory<T> history,
                                                                    T current)
{
    if (history.past.empty())
        return std::nullopt;
    T snapshot = std::move(history.past.back());
    history.past.pop_back();
    history.future.insert(history.future.begin(), std::move(current));
    return std::make_pair(std::move(history), std::move(snapshot));
}

// The history after one redo and the snapshot to show, with `current` last on the undo side (not
// cut: a redo only gives back what an undo took); none when there is nothing to redo.
template<typename T>
[[nodiscard]] std::optional<std::pair<UndoHistory<T>, T>> applyRedo(UndoHistory<T> history,
                                                                    T current)
{
    if (history.future.empty())
        return std::nullopt;
    T snapshot = std::move(history.future.front());
    history.future.erase(history.future.begin());
    history.past.push_back(std::move(current));
    return std::make_pair(std::move(history), std::move(snapshot));
}

} // namespace velto::platform::canvas
