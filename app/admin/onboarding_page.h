// The page at "/onboarding": the top bar with Skip, the readiness line, and the current step's
// card beside the dashboard preview, with the step navigator at the start on wide windows. The
// current step follows the service's status until the user moves; completing skips, celebrates
// and leaves for "/" 1800 ms later.
#pragma once

#include "admin/data/onboarding_steps.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace velto::admin {

class OnbCelebration;
class OnbDashboardMirror;
class OnbStepNavigator;
class OnbStepPanel;
} // namespace velto::admin

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::admin {

// The readiness bar: fills from the start edge, moving over 700 ms after it is first shown.
class OnbProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit OnbProgressBar(QWidget *parent = nullptr);
    void setReadiness(int readiness);
    [[nodiscard]] double fraction() const { return m_shown; }
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    // The fill's rectangle in the bar.
    [[nodiscard]] QRectF fillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_target;
    double m_shown = 0;
    QVariantAnimation *m_animation;
};

class OnboardingPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLeaveMs = 1800;
    static constexpr int kWideWidth = 1024;

    OnboardingPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   QWidget *parent = nullptr);
    ~OnboardingPage() override;

    void goTo(int position);
    // Asks first while the identity step holds unsaved typing, unless `asked`.
    void moveTo(OnbStep step, bool asked = false);
    void skip();
    void finish();

    [[nodiscard]] std::optional<OnbStep> selected() const { return m_selected; }
    [[nodiscard]] OnbStep current() const { return m_current; }
    [[nodiscard]] bool finishing() const { return m_finishing; }
    [[nodiscard]] bool celebrating() const { return m_celebrating; }
    [[nodiscard]] bool wide() const { return m_wide; }
    [[nodiscard]] const QTimer &leaveTimer() const { return m_leave; }
    [[nodiscard]] OnbStepPanel *panel() const;
    [[nodiscard]] OnbStepNavigator *navigator() const;
    [[nodiscard]] OnbDashboardMirror *mirror() const;
    [[nodiscard]] OnbProgressBar *progress() const { return m_bar; }
    [[nodiscard]] OnbCelebration *celebration() const;
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }
    [[nodiscard]] QString readinessText() const;
    [[nodiscard]] QString cheerText() const;

    // The completion's outcome, told by the request that may end after the page.
    void completed(const api::OnboardingStatus &status);
    void completionFailed(const std::exception_ptr &failure);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void update();
    void showBody(QWidget *body);
    void ensureContent(const QString &orgId);
    void arrange();
    [[nodiscard]] bool identityUnsaved() const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_pageNavigator;
    std::optional<OnbStep> m_selected;
    OnbStep m_current = OnbStep::orgProfile;
    bool m_finishing = false;
    bool m_celebrating = false;
    bool m_wide = false;
    std::optional<api::OnboardingStatus> m_completed;
    QTimer m_leave;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_readyLabel = nullptr;
    QLabel *m_cheerLabel = nullptr;
    OnbProgressBar *m_bar = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_content;
    std::optional<QString> m_contentOrg;
    QString m_bodyKind;
    QPointer<OnbStepPanel> m_panel;
    QPointer<QWidget> m_panelCard;
    QPointer<OnbStepNavigator> m_navigator;
    QPointer<OnbDashboardMirror> m_mirror;
    QPointer<OnbCelebration> m_celebration;
    std::optional<bool> m_arrangedWide;
    QWidget *m_page = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::admin
