// A line at the top of a card whose figures are a saved answer because its own read could not
// be renewed: the text the page gives ("Saved at 09:05, could not be refreshed") and a compact
// retry. It says so whatever the window's offline banner shows.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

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

} // namespace velto::kit
