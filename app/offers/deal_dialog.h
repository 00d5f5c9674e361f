// The dialog that creates or edits a deal: names, kind and numbers with the rule in words, the
// pool, the reward pool of a buy-and-get deal, the limit per order, the sale windows, a line a
// branch with its switch and the deal's own switch, all the deal's declared form (dealForm) on
// the page layer's form dialog. A save is the host's several writes: the form's body as the
// deal, then each changed branch line as a write of its own, whose refusal stands under that
// line. Without the right to edit it shows the same read-only.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/deal_draft.h"

#include "pages/form_dialog.h"

#include "kit/live_region.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::pages {
class FormLines;
class FormView;
} // namespace velto::pages

namespace velto::kit {
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::offers {

class MenuOptions;
struct DealSaving;

class DealDialog : public pages::FormDialog
{
public:
    DealDialog(platform::ProviderContainer &container, QString orgId, bool canEdit,
               std::optional<api::DealRule> deal, kit::DashOverlayRoute *route,
               QPointer<QWidget> opener = {}, QWidget *parent = nullptr);
    ~DealDialog() override;

    // The deal as typed.
    [[nodiscard]] state::FormDraft &form() const { return draft(); }
    [[nodiscard]] pages::FormView *formView() const { return FormHost::form(); }
    void submit() { save(); }
    void closeDialog();
    [[nodiscard]] bool showingErrors() const;
    [[nodiscard]] std::optional<QString> dealId() const;

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override { return m_canEdit; }
    // The deal at its place, then the branch lines that changed.
    [[nodiscard]] std::optional<pages::FormSave> saving() override;

private:
    void build();
    void buildReward(QVBoxLayout *column);
    void buildBranches(QVBoxLayout *column);
    void rebuildNumbers();
    void refresh();
    void sayRule(const QString &text);
    // A line a branch of the menu's, and the writes of a save for them.
    void lineBranches(const QStringList &branchIds);
    // The record as the form reads it: with a line a listed branch.
    [[nodiscard]] boost::json::object recordOf(const api::DealRule &deal) const;
    // The deal's own request went through: a later save updates it, as another write.
    void dealSaved(const api::DealRule &deal);
    // A branch's write went through: the service holds that override now.
    void branchWent(const QString &branchId, std::optional<bool> active);

    QString m_orgId;
    bool m_canEdit;
    // The deal as the service holds it, its branch overrides included: what a save changes.
    std::optional<api::DealRule> m_deal;
    QString m_seed;
    bool m_closing = false;
    // What the writes of a save read as they run (the deal once made, its place in the list),
    // and the writes, made again when the branches change.
    std::shared_ptr<DealSaving> m_saving;
    pages::FormSave m_writes;
    QStringList m_branchIds;

    QLabel *m_rule = nullptr;
    kit::DashLiveRegion m_ruleSaid;
    // The menu the pools' lines read their sizes from.
    std::shared_ptr<MenuOptions> m_options;
    pages::FormLines *m_pool = nullptr;
    QWidget *m_reward = nullptr;
    pages::FormLines *m_rewardPool = nullptr;
    pages::FormLines *m_windows = nullptr;
    QWidget *m_branchBox = nullptr;
    pages::FormLines *m_branches = nullptr;
};

kit::DashOverlayRoute *showDealDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, bool canEdit,
                                      const std::optional<api::DealRule> &deal,
                                      QPointer<DealDialog> *made = nullptr);

} // namespace velto::offers
