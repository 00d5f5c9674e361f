// The fade a routed page enters with: over 220 ms the page rises from the page background to
// full opacity (none under reduced motion). A veil of the background colour over the page thins
// out, which looks the same as fading the page and needs no opacity effect around a whole page.
// The sign-in form's entrance is the same veil with a short rise.
#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <chrono>

class QVariantAnimation;

namespace velto::shell {

class PageFade : public QWidget
{
    Q_OBJECT
public:
    struct Style
    {
        std::chrono::milliseconds duration{220};
        QEasingCurve curve{QEasingCurve::Linear};
        int rise = 0; // pixels the content comes up from
        // How far into the fade its first frame is (0: its first frame is the whole veil).
        std::chrono::milliseconds firstFrameAt{0};
    };

    // Starts the fade of the page when it is first shown; nothing under reduced motion.
    static PageFade *play(QWidget *page);
    static PageFade *play(QWidget *page, const Style &style);
    // The fade running (or waiting to run) over the page, or nullptr.
    [[nodiscard]] static PageFade *of(const QWidget *page);

    // How much of the page shows: 0 at the start, 1 at the end.
    [[nodiscard]] double opacity() const { return m_opacity; }
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PageFade(QWidget *page, const Style &style);
    void start();
    void apply(double opacity);

    QPointer<QWidget> m_page;
    Style m_style;
    void finish();

    QVariantAnimation *m_animation;
    double m_opacity = 0;
    bool m_done = false;
};

} // namespace velto::shell
