// The margin target in force under the profitability title; pressed, a small form in a popover
// edits the shop's default and, with a branch in scope, that branch's override.
#pragma once

#include "api/client/insights.h"
#include "state/forms/form_draft.h"

#include "platform/widgets/providers.h"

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

class FinTargetForm : public QWidget
{
public:
    FinTargetForm(platform::ProviderContainer &container, QString orgId,
                  std::optional<QString> branchId, std::function<void()> close,
                  QWidget *parent = nullptr);
    ~FinTargetForm() override;

    [[nodiscard]] pages::FormView *view() const { return m_view; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] bool saving() const { return m_saving; }
    void save();

private:
    void apply();
    void refreshSave();

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<QString> m_branchId;
    std::function<void()> m_close;
    std::unique_ptr<state::FormDraft> m_draft;
    // What the form was last filled from, as the form writes it.
    QString m_storedOrg;
    QString m_storedBranch;
    bool m_seeded = false;
    bool m_saving = false;
    pages::FormView *m_view = nullptr;
    kit::DashButton *m_save = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

class FinTargetEditor : public QWidget
{
public:
    FinTargetEditor(platform::ProviderContainer &container, QString orgId,
                    std::optional<QString> branchId, double pct, const QString &source,
                    QWidget *parent = nullptr);

    [[nodiscard]] kit::DashButton *trigger() const { return m_trigger; }
    [[nodiscard]] FinTargetForm *form() const { return m_form; }
    void toggle();

private:
    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<QString> m_branchId;
    kit::DashButton *m_trigger = nullptr;
    kit::DashPopover *m_popover = nullptr;
    QPointer<FinTargetForm> m_form;
};

} // namespace velto::reports
