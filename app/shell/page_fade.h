// The fade a routed page enters with: over 220 ms the page rises from the page background to
// full opacity (none under reduced motion). A veil of the background colour over the page thins
// out, which looks the same as fading the page and needs no opacity effect around a whole page.
// A page that enters with the kit's entrance over the whole of it, or over a part marked as
// the page's place (the frame's page slot), is faded there by that entrance instead, from its one
// picture, and the veil covers only the rest: a veil over it repainted the page under it on every
// frame.
// The sign-in form's entrance is the same veil with a short rise.
#pragma once

#include "kit/entrance.h"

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
    // Marks a widget inside a page as the place of a page of its own (the frame's page slot):
    // an entrance over it carries the fade there.
    static void markPagePlace(QWidget *place);

    // How much of the page shows: 0 at the start, 1 at the end.
    [[nodiscard]] double opacity() const { return m_opacity; }
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    // The page's entrance that draws this fade, or nullptr while the veil draws it.
    [[nodiscard]] kit::DashEntrance *carrier() const { return m_carrier; }

    ~PageFade() override;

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
    // Hands the fade to an entrance over the whole page, when there is one.
    void carry();
    // Where the veil draws: all of the page but what a carrying entrance draws.
    [[nodiscard]] QRegion veiled() const;

    QVariantAnimation *m_animation;
    QPointer<kit::DashEntrance> m_carrier;
    // Whether an entrance took the fade (and may have gone since, with its page).
    bool m_carried = false;
    double m_opacity = 0;
    bool m_done = false;
};

} // namespace velto::shell
