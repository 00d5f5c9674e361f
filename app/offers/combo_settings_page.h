// The page at "/settings/combos": where the organisation sells combos and deals and the lowest
// combo margin, a declared form saved with the one save bar, and each selling branch's exceptions
// per channel, written as soon as one is chosen. A language switch keeps the typing.
#pragma once

#include "offers/data/combo_settings_data.h"

#include "pages/form_page.h"
#include "platform/widgets/providers.h"
#include "state/scope/state.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace velto::kit {
class DashSelect;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
} // namespace velto::pages

namespace velto::offers {

class ComboSettingsForm : public pages::FormPage
{
public:
    ComboSettingsForm(platform::ProviderContainer &container, QString orgId, bool canEdit,
                      QWidget *parent = nullptr);

    [[nodiscard]] const QString &orgId() const { return m_orgId; }
    // The select of one branch's channel ("cmb-cell-<branch>-<channel>"); none when not shown.
    [[nodiscard]] kit::DashSelect *cell(const QString &branchId, ComboChannel channel) const;
    // Chooses an exception as the user does; a choice equal to the shown one sends nothing.
    void chooseBranch(const QString &branchId, ComboChannel channel, ComboTri choice);
    [[nodiscard]] bool branchSaving(const QString &branchId) const;

protected:
    void follow() override;
    void resizeEvent(QResizeEvent *event) override;
    // Enter in the margin saves only what was edited.
    [[nodiscard]] bool prepare() override;

private:
    void showBranches();
    void branchWritten(const QString &branchId, bool taken);

    QString m_orgId;
    bool m_canEdit;
    std::optional<api::ComboSettings> m_settings;
    // Each branch whose write runs keeps its selects off until its answer and the reload.
    QSet<QString> m_saving;
    QSet<QString> m_awaitingReload;
    bool m_reloadSeen = false;
    platform::AsyncValue<state::BranchList> m_branchList;
    bool m_narrow = false;
    pages::FirstFrame *m_firstFrame = nullptr;
    QVBoxLayout *m_branchBox = nullptr;
    QPointer<QWidget> m_branchBody;
    std::optional<QString> m_branchShape;
};

class ComboSettingsPage : public QWidget
{
public:
    explicit ComboSettingsPage(QWidget *parent = nullptr);

    [[nodiscard]] ComboSettingsForm *form() const { return m_form; }

private:
    void update();

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    QPointer<ComboSettingsForm> m_form;
    std::optional<QString> m_built;
};

} // namespace velto::offers
