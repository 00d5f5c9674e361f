// The dialog that creates or edits a deal: names, kind and numbers with the rule in words, the
// pool, the reward pool of a buy-and-get deal, the limit per order, the sale windows, the
// per-branch switches and the deal's own switch. A save writes the deal, then each changed branch
// switch in turn. Without the right to edit it shows the same read-only.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/deal_draft.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSegmentedControl;
class DashSwitchField;
class DashTextField;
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

    [[nodiscard]] const DealDraft &draft() const { return m_draft; }
    // One edit of the draft, as the controls make them; the dialog shows the result.
    void edit(const std::function<void(DealDraft &)> &change);
    void submit();
    void closeDialog();
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool showingErrors() const { return m_showErrors; }
    [[nodiscard]] std::optional<QString> dealId() const;

private:
    void build();
    void buildReward(QVBoxLayout *column);
    void buildBranches(QVBoxLayout *column);
    void rebuildNumbers();
    void refresh();
    void followList();
    void reseed(const api::DealRule &deal);
    // The form is as the deal it was filled from (a new deal: as a new deal starts).
    [[nodiscard]] bool untouched() const;
    void finishSave(std::optional<api::DealRule> saved, bool succeeded);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_orgId;
    bool m_canEdit;
    std::optional<api::DealRule> m_deal;
    QString m_seed;
    // A newer record met while the form had unsaved input: kept aside, the input kept.
    std::optional<api::DealRule> m_newer;
    DealDraft m_draft;
    BranchStates m_initialBranches;
    DealToastFn m_toast;
    QPointer<kit::DashOverlayRoute> m_route;
    bool m_showErrors = false;
    bool m_saving = false;
    bool m_closing = false;

    kit::DashTextField *m_name = nullptr;
    kit::DashTextField *m_nameAr = nullptr;
    kit::DashSegmentedControl *m_kind = nullptr;
    QWidget *m_numbers = nullptr;
    kit::DashTextField *m_qty = nullptr;
    kit::DashTextField *m_price = nullptr;
    kit::DashTextField *m_getQty = nullptr;
    kit::DashTextField *m_getPercent = nullptr;
    QLabel *m_rule = nullptr;
    PoolEditor *m_pool = nullptr;
    QLabel *m_poolEmpty = nullptr;
    QWidget *m_reward = nullptr;
    kit::DashSwitchField *m_useReward = nullptr;
    PoolEditor *m_rewardPool = nullptr;
    QLabel *m_rewardEmpty = nullptr;
    kit::DashTextField *m_maxPerOrder = nullptr;
    WindowsEditor *m_windows = nullptr;
    QWidget *m_branchBox = nullptr;
    QVBoxLayout *m_branchRows = nullptr;
    kit::DashSwitchField *m_active = nullptr;
    kit::DashButton *m_submit = nullptr;
};

kit::DashOverlayRoute *showDealDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, bool canEdit,
                                      const std::optional<api::DealRule> &deal, DealToastFn toast,
                                      QPointer<DealDialog> *made = nullptr);

} // namespace velto::offers
