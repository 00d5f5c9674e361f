// The dialog that creates or edits a deal: names, kind and numbers with the rule in words, the
// pool, the reward pool of a buy-and-get deal, the limit per order, the sale windows, the
// per-branch switches and the deal's own switch, all the deal's declared form (dealForm). A save
// writes the deal, then each changed branch switch in turn. Without the right to edit it shows
// the same read-only.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/deal_draft.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::offers {

class PoolEditor;
class WindowsEditor;

enum class DealToast { Success, Error };
using DealToastFn = std::function<void(DealToast kind, const QString &message)>;

class DealDialog : public QWidget
{
public:
    DealDialog(platform::ProviderContainer &container, QString orgId, bool canEdit,
               std::optional<api::DealRule> deal, DealToastFn toast, kit::DashOverlayRoute *route,
               QWidget *parent = nullptr);
    ~DealDialog() override;

    // The deal as typed.
    [[nodiscard]] state::FormDraft &form() const { return *m_form; }
    [[nodiscard]] pages::FormView *formView() const { return m_view; }
    void submit();
    void closeDialog();
    [[nodiscard]] bool saving() const;
    [[nodiscard]] bool showingErrors() const;
    [[nodiscard]] std::optional<QString> dealId() const;

private:
    void build();
    void buildReward(QVBoxLayout *column);
    void buildBranches(QVBoxLayout *column);
    void buildGeneral(QVBoxLayout *column);
    void rebuildNumbers();
    void rebuildBranches();
    void refresh();
    void followList();
    // The form is as the deal it was filled from (a new deal: as a new deal starts).
    [[nodiscard]] bool untouched() const;
    void finishSave(std::optional<api::DealRule> saved, std::exception_ptr failure);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_orgId;
    bool m_canEdit;
    std::optional<api::DealRule> m_deal;
    QString m_seed;
    std::unique_ptr<state::FormDraft> m_form;
    // The branch switches as the newest record holds them: what a save's requests change.
    BranchStates m_initialBranches;
    DealToastFn m_toast;
    QPointer<kit::DashOverlayRoute> m_route;
    bool m_closing = false;

    pages::FormView *m_view = nullptr;
    kit::DashSegmentedControl *m_kind = nullptr;
    QLabel *m_rule = nullptr;
    PoolEditor *m_pool = nullptr;
    QWidget *m_reward = nullptr;
    PoolEditor *m_rewardPool = nullptr;
    WindowsEditor *m_windows = nullptr;
    QWidget *m_branchBox = nullptr;
    QVBoxLayout *m_branchRows = nullptr;
    QString m_branchSignature;
    kit::DashButton *m_submit = nullptr;
};

kit::DashOverlayRoute *showDealDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, bool canEdit,
                                      const std::optional<api::DealRule> &deal, DealToastFn toast,
                                      QPointer<DealDialog> *made = nullptr);

} // namespace velto::offers
