// The list of the ten set-up steps under their stage headings at the page's start edge: each
// step's state as the service reports it, the current one marked; going live stays locked until
// the service allows completing.
#pragma once

#include "admin/data/onboarding_steps.h"

#include "kit/foundation/press.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace velto::admin {

class OnbStepButton : public kit::DashPressable
{
    Q_OBJECT

public:
    OnbStepButton(OnbStep step, QWidget *parent = nullptr);

    // The entry (none for going live), whether current and whether locked; its texts.
    void setState(const api::OnboardingStep *entry, bool current, bool locked, const QString &title,
                  const QString &optionalText, const QString &countText);

    [[nodiscard]] OnbStep step() const { return m_step; }
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] bool optional() const { return m_optional; }
    [[nodiscard]] bool locked() const { return m_locked; }
    [[nodiscard]] bool current() const { return m_current; }
    [[nodiscard]] const QString &countText() const { return m_countText; }
    // "check" when done, "lock" when locked, else the step's own.
    [[nodiscard]] QString glyph() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    // The "Optional" chip goes under a title it would cut.
    [[nodiscard]] bool chipBelow(double textWidth) const;

    OnbStep m_step;
    bool m_done = false;
    bool m_optional = false;
    bool m_locked = false;
    bool m_current = false;
    QString m_title;
    QString m_optionalText;
    QString m_countText;
};

class OnbStepNavigator : public QWidget
{
    Q_OBJECT

public:
    OnbStepNavigator(std::function<void(OnbStep)> select, std::function<void(OnbStep)> warm,
                     QWidget *parent = nullptr);

    void setState(const OnbStepMap &steps, OnbStep current, bool canComplete);
    [[nodiscard]] OnbStepButton *button(OnbStep step) const;

private:
    std::function<void(OnbStep)> m_select;
    std::function<void(OnbStep)> m_warm;
    std::vector<OnbStepButton *> m_buttons;
};

} // namespace velto::admin
