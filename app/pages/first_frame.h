// Work a page holds back from its first frame: made before it, that work would stand between the
// click and the screen changing, and the frame is under the page's entrance veil anyway.
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QWidget;

namespace velto::pages {

class FirstFrame : public QObject
{
public:
    // Once `page` is first shown, `framed` runs after the window's next frame is painted and
    // flushed (the window's frame request hands it on: the page itself may get no paint under an
    // opaque scaffold) and the event loop has waited once, or after `fallback` when no frame comes
    // (a minimised window).
    FirstFrame(QWidget *page, std::function<void()> framed,
               std::chrono::milliseconds fallback = std::chrono::milliseconds(100));

    // Whether the first frame is out, or the fallback passed.
    [[nodiscard]] bool passed() const { return m_passed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void shown();
    void breathe();
    void pass();

    QWidget *m_page;
    QPointer<QWidget> m_window;
    std::function<void()> m_framed;
    std::chrono::milliseconds m_fallback;
    bool m_shown = false;
    bool m_passed = false;
};

} // namespace velto::pages
