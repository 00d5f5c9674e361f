// A line at the top of a card whose figures are a saved answer because its own read could not
// be renewed: the text the page gives ("Saved at 09:05, could not be refreshed") and a compact
// retry. It says so whatever the window's offline banner shows.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;

namespace velto::kit {

class DashButton;

class DashSavedNote : public QWidget
{
    Q_OBJECT
public:
    DashSavedNote(const QString &text, const QString &retryLabel, std::function<void()> onRetry,
                  QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] DashButton *retryButton() const { return m_retry; }

private:
    QLabel *m_text = nullptr;
    DashButton *m_retry = nullptr;
};

// The one note a frame shows at a place of its layout, made again only when its text changes.
class DashSavedNoteSlot
{
public:
    // Puts the note of the text at `index` of `layout` (made under `parent`) in place of the one
    // shown; none takes it away. False when the text is the one shown: nothing changed.
    bool set(QBoxLayout *layout, int index, QWidget *parent, const std::optional<QString> &text,
             const QString &retryLabel, std::function<void()> onRetry);
    [[nodiscard]] DashSavedNote *note() const { return m_note; }

private:
    QPointer<DashSavedNote> m_note;
    std::optional<QString> m_text;
};

} // namespace velto::kit
