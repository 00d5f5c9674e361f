// The ingredient drawer: one catalogue ingredient and, with a branch chosen, that branch's stock of
// it: the on-hand figure with a count of this one item, the reorder levels with their save bar,
// and the latest movements. Its route finishes with "edit" when the user asks to edit the
// ingredient, "recordWaste" to record its waste at the branch, else with nothing.
#pragma once

#include "api/client/inventory_catalog.h"
#include "api/client/inventory_stock.h"
#include "platform/async_value.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashSaveBar;
class DashSurface;
class OnHandFigure;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

class QLabel;
class QVBoxLayout;

namespace velto::inventory {

inline constexpr const char *kDrawerEdit = "edit";
inline constexpr const char *kDrawerRecordWaste = "recordWaste";

class IngredientDrawer : public QWidget
{
public:
    IngredientDrawer(platform::ProviderContainer &container, QString orgId,
                     std::optional<QString> branchId, api::OrgIngredient ingredient,
                     std::function<void(const QString &path)> navigate,
                     kit::DashOverlayRoute *route, QWidget *parent = nullptr);
    ~IngredientDrawer() override;

    [[nodiscard]] kit::DashSurface *surface() const { return m_surface; }
    [[nodiscard]] kit::OnHandFigure *onHand() const { return m_onHand; }
    [[nodiscard]] pages::FormView *pars() const { return m_parForm; }
    [[nodiscard]] state::FormDraft *parDraft() const { return m_parDraft.get(); }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_saveBar; }
    [[nodiscard]] QWidget *history() const { return m_history; }
    [[nodiscard]] kit::DashButton *wasteButton() const { return m_waste; }
    void savePars();
    void countThisItem();
    // The par save's end, told by its request.
    void parsSaved(std::exception_ptr failure);
    void countEnded(std::exception_ptr failure, bool started);

private:
    void apply();
    void showHistory(const platform::AsyncValue<QList<api::StockMovement>> &movements);
    void refreshBar();
    [[nodiscard]] QString costLine(const api::BranchStockRow *row) const;

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<QString> m_branchId;
    api::OrgIngredient m_item;
    std::function<void(const QString &)> m_navigate;
    QPointer<kit::DashOverlayRoute> m_route;
    kit::DashSurface *m_surface = nullptr;
    QLabel *m_badge = nullptr;
    kit::OnHandFigure *m_onHand = nullptr;
    QLabel *m_counted = nullptr;
    kit::DashButton *m_count = nullptr;
    kit::DashButton *m_waste = nullptr;
    std::unique_ptr<state::FormDraft> m_parDraft;
    pages::FormView *m_parForm = nullptr;
    kit::DashSaveBar *m_saveBar = nullptr;
    QWidget *m_history = nullptr;
    QVBoxLayout *m_historyLayout = nullptr;
    QString m_historyShown;
    bool m_counting = false;
    bool m_openCount = false;
    platform::widgets::ProviderWatcher m_watcher;
};

// Opens the drawer 448 wide at the end edge.
kit::DashOverlayRoute *showIngredientDrawer(QWidget *context,
                                            platform::ProviderContainer &container, QString orgId,
                                            std::optional<QString> branchId,
                                            api::OrgIngredient ingredient,
                                            std::function<void(const QString &path)> navigate);

} // namespace velto::inventory
