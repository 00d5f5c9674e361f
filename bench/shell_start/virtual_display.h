// A virtual X server of a benchmark's own, with a window manager on it when one is installed, so
// a program started on it has a window the way a user's desktop gives one: managed, activated and
// given the input focus when it opens.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace velto::bench {

class VirtualDisplay
{
public:
    // Starts Xvfb on a display number it picks itself (a free one), then the window manager.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Whether the server runs; why not, when it does not.
    [[nodiscard]] bool running() const { return !m_display.isEmpty(); }
    [[nodiscard]] const QString &failure() const { return m_failure; }
    // ":<n>", and the window manager's name (empty when none was found).
    [[nodiscard]] const QString &display() const { return m_display; }
    [[nodiscard]] const QString &windowManager() const { return m_windowManager; }
    // The environment with this display in place of any other and the X platform plugin.
    [[nodiscard]] QProcessEnvironment on(QProcessEnvironment environment) const;

private:
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_manager;
    QString m_display;
    QString m_windowManager;
    QString m_failure;
};

} // namespace velto::bench
