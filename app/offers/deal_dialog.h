// The dialog that creates or edits a deal: names, kind and numbers with the rule in words, the
// pool, the reward pool of a buy-and-get deal, the limit per order, the sale windows, the
// per-branch switches and the deal's own switch, all the deal's declared form (dealForm) on the
// page layer's form dialog. A save writes the form's body as the deal, then each changed branch
// switch in turn. Without the right to edit it shows the same read-only.
#pragma once

#include "api/client/menu_deals.h"
#include "offers/data/deal_draft.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"

#include <QPointer>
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
    [[nodiscard]] bool saving() const { return busy(); }
    [[nodiscard]] bool showingErrors() const;
    [[nodiscard]] std::optional<QString> dealId() const;

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override { return m_canEdit; }

private:
    void build();
    void buildReward(QVBoxLayout *column);
    void buildBranches(QVBoxLayout *column);
    void rebuildNumbers();
    void rebuildBranches();
    void refresh();
    // The save of the form's body: the deal at its place, then the changed branch switches.
    [[nodiscard]] pages::FormSave dealSave();
    // The deal's own request went through: a later save updates it, as another write.
    void dealSaved(const api::DealRule &deal);

    QString m_orgId;
    bool m_canEdit;
    std::optional<api::DealRule> m_deal;
    QString m_seed;
    // The branch switches as the newest record holds them: what a save's requests change.
    BranchStates m_initialBranches;
    bool m_closing = false;

    QLabel *m_rule = nullptr;
    // The menu the pools' lines read their sizes from.
    std::shared_ptr<MenuOptions> m_options;
    pages::FormLines *m_pool = nullptr;
    QWidget *m_reward = nullptr;
    pages::FormLines *m_rewardPool = nullptr;
    pages::FormLines *m_windows = nullptr;
    QWidget *m_branchBox = nullptr;
    QVBoxLayout *m_branchRows = nullptr;
    QString m_branchSignature;
};

kit::DashOverlayRoute *showDealDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, bool canEdit,
                                      const std::optional<api::DealRule> &deal,
                                      QPointer<DealDialog> *made = nullptr);

} // namespace velto::offers
