// The margin target in force under the profitability title; pressed, a small form in a popover
// edits the shop's default and, with a branch in scope, that branch's override.
#pragma once

#include "pages/form_host.h"

#include "kit/foundation/press.h"

#include "api/client/insights.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashPopover;
} // namespace velto::kit

namespace velto::reports {
class FinTargetTrigger;
} // namespace velto::reports

namespace velto::reports {

// The popover's form on the page layer's form host: its own save button, closing once saved.
class FinTargetForm : public pages::FormHost
{
public:
    FinTargetForm(platform::ProviderContainer &container, QString orgId,
                  std::optional<QString> branchId, std::function<void()> close);

    [[nodiscard]] pages::FormView *view() const { return form(); }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] bool saving() const { return busy(); }

protected:
    void follow() override;
    void changed(const QString &key) override;
    void stateChanged() override;
    void finished(const QString &toast) override;

private:
    void showPlaceholders();

    QString m_orgId;
    std::optional<QString> m_branchId;
    std::function<void()> m_close;
    QString m_builtin; // the built-in default, shown while no target is set
    kit::DashButton *m_save = nullptr;
    QWidget *m_loading = nullptr; // a bar a field while the first answer is awaited
};

// The target in force as a quiet link: the "target" icon and its text, muted until the pointer
// rests on it, underlined with a dotted line.
class FinTargetTrigger : public kit::DashPressable
{
public:
    explicit FinTargetTrigger(const QString &text, QWidget *parent = nullptr);
    [[nodiscard]] const QString &label() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_text;
};

class FinTargetEditor : public QWidget
{
public:
    FinTargetEditor(platform::ProviderContainer &container, QString orgId,
                    std::optional<QString> branchId, double pct, const QString &source,
                    QWidget *parent = nullptr);

    [[nodiscard]] FinTargetTrigger *trigger() const { return m_trigger; }
    [[nodiscard]] FinTargetForm *form() const { return m_form; }
    void toggle();

private:
    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<QString> m_branchId;
    FinTargetTrigger *m_trigger = nullptr;
    kit::DashPopover *m_popover = nullptr;
    QPointer<FinTargetForm> m_form;
};

} // namespace velto::reports
