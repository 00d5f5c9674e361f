// The overlay laid over the onboarding page once the service took the completion: the page
// grabbed and blurred under an 85 % veil, a party glyph with a title and a message, and, unless
// motion is reduced, 28 confetti pieces falling over 3240 ms.
#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace velto::admin {

class OnbConfetti : public QWidget
{
    Q_OBJECT

public:
    explicit OnbConfetti(QWidget *parent = nullptr);
    [[nodiscard]] QVariantAnimation *animation() const { return m_animation; }
    [[nodiscard]] double elapsedMs() const { return m_elapsed; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_animation;
    double m_elapsed = 0;
};

class OnbCelebration : public QWidget
{
    Q_OBJECT

public:
    // Covers `page`, whose look at this moment it blurs behind the veil.
    explicit OnbCelebration(QWidget *page);
    [[nodiscard]] OnbConfetti *confetti() const { return m_confetti; }
    [[nodiscard]] QWidget *backdrop() const { return m_backdrop; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_backdrop = nullptr;
    OnbConfetti *m_confetti = nullptr;
};

} // namespace velto::admin
