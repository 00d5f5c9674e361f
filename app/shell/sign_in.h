// The sign-in page at "/login": the form (e-mail and password, checked on submit), the brand
// panel with its orbit of the product's modules on wide windows, and the entrance animation.
#pragma once

#include "platform/widgets/providers.h"
#include "platform/widgets/router.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <vector>

namespace velto::kit {
class DashButton;
class DashTextInput;
} // namespace velto::kit

namespace velto::shell {

// What the sign-in takes: an e-mail address (state::isEmailAddress), or a login name without "@" or
// white space (the platform staff's "platform" has no address).
[[nodiscard]] bool isValidSignInLogin(const QString &text);

struct SignInLayout
{
    bool wide = false;     // the brand panel shows
    double brandWidth = 0; // its width
    int brandMargin = 48;  // its inner margins
    double headline = 36;  // its headline size
};
[[nodiscard]] SignInLayout signInLayout(double windowWidth);

// The orbit's square side for the space it gets.
[[nodiscard]] double orbitSide(double availableWidth, double availableHeight, double windowHeight);

// The form's entrance: fades in while it rises from 6 px below, 160 ms; none under reduced motion.
class PageFade;
PageFade *playFadeUp(QWidget *child);

// How often the orbit moves: about one pixel of travel on the outer ring a frame, so a slow turn
// wakes the app a few times a second instead of at the display's rate.
[[nodiscard]] int orbitFrameInterval(double side);

class BrandOrbit : public QWidget
{
public:
    explicit BrandOrbit(platform::ProviderContainer &container, QWidget *parent = nullptr);
    // Call when the reduced-motion switch changes: stops or resumes the turn.
    void syncMotion();
    [[nodiscard]] bool turning() const { return m_frames.isActive(); }
    // The turn's value, 0 to 1, one whole turn every 160 seconds.
    [[nodiscard]] double turnValue() const;
    [[nodiscard]] int frameInterval() const { return m_frames.interval(); }
    [[nodiscard]] double side() const;

protected:
    // The turn starts, and the module chips join, once the first frame is on screen.
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pause();
    void frame();
    void place();
    void makeChips();
    [[nodiscard]] QRect dotRect(double value) const;
    [[nodiscard]] const QPixmap &rings();
    void paintRings(QPainter &painter) const;

    platform::widgets::ProviderWatcher m_watcher;
    QTimer m_frames;
    QElapsedTimer m_clock; // runs while turning, from the value in m_base
    double m_base = 0;
    double m_shown = 0; // the value last drawn
    QPixmap m_rings;    // the rings do not change as they turn: drawn once per size
    std::vector<QWidget *> m_chips;
    bool m_painted = false;
};

class DashSignInPage : public QWidget
{
public:
    DashSignInPage(platform::ProviderContainer &container,
                   const platform::widgets::RouteState &state, QWidget *parent = nullptr);

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QWidget *brandPanel() const { return m_brand; }
    // The form's parts; none until the form is made, which under its entrance is once the page's
    // first frame is up.
    [[nodiscard]] kit::DashTextInput *emailField() const { return m_email; }
    [[nodiscard]] kit::DashTextInput *passwordField() const { return m_password; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    [[nodiscard]] QLabel *emailError() const { return m_emailError; }
    [[nodiscard]] QLabel *passwordError() const { return m_passwordError; }
    // Why the last sign-in failed, under the button until the next try.
    [[nodiscard]] QLabel *failureText() const { return m_failure; }
    void submit();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Loads the figure fonts of `sizes` one a wake-up, each after the loop has rested.
    void prepareFigureFonts(QString sample, std::vector<double> sizes);
    void build();
    void buildForm();
    void applyTexts();
    void relayout();
    bool validate();
    static QCoro::Task<void> run(QPointer<DashSignInPage> self,
                                 platform::ProviderContainer *container, QString email,
                                 QString password, std::optional<QString> returnPath);

    platform::widgets::ProviderWatcher m_watcher;
    platform::widgets::RouteState m_state;
    SignInLayout m_layout;
    QWidget *m_brand = nullptr;
    QWidget *m_formPanel = nullptr;
    QWidget *m_column = nullptr;
    kit::DashTextInput *m_email = nullptr;
    kit::DashTextInput *m_password = nullptr;
    kit::DashButton *m_submit = nullptr;
    QLabel *m_emailError = nullptr;
    QLabel *m_passwordError = nullptr;
    QLabel *m_failure = nullptr;
    QLabel *m_reason = nullptr; // why the session ended, when the user did not end it
    QLabel *m_heading = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_narrowCopyright = nullptr;
    QLabel *m_brandHeadline = nullptr;
    QWidget *m_brandInner = nullptr;
    QString m_emailText;
    QString m_passwordText;
    bool m_passwordShown = false;
    bool m_busy = false;
    bool m_entered = false;
};

} // namespace velto::shell
