// The ingredient drawer: one catalogue ingredient and, with a branch chosen, that branch's stock of
// it: the on-hand figure with a count of this one item, the reorder levels (a form page saved in
// place; leaving the drawer over unsaved levels asks first) and the latest movements. Its route
// finishes with "edit" when the user asks to edit the ingredient, "recordWaste" to record its
// waste at the branch, else with nothing.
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
#include <vector>

namespace velto::kit {
class DashBadge;
class DashButton;
class DashOverlayRoute;
class DashSurface;
class OnHandFigure;
} // namespace velto::kit

namespace velto::pages {
class FormPage;
class ShownRead;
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
    // The branch's reorder levels, saved in place; none without a branch.
    [[nodiscard]] pages::FormPage *pars() const { return m_pars; }
    [[nodiscard]] QWidget *history() const { return m_history; }
    [[nodiscard]] kit::DashButton *wasteButton() const { return m_waste; }
    void countThisItem();
    void countEnded(std::exception_ptr failure, bool started);

private:
    void apply();
    [[nodiscard]] std::vector<pages::ShownRead> shownReads() const;
    // The drawer's actions that close it ask first while levels are typed and not saved.
    void leaveThen(std::function<void()> leave);
    void showHistory(const platform::AsyncValue<QList<api::StockMovement>> &movements);
    [[nodiscard]] QString costLine(const api::BranchStockRow *row) const;

    platform::ProviderContainer &m_container;
    QString m_orgId;
    std::optional<QString> m_branchId;
    api::OrgIngredient m_item;
    std::function<void(const QString &)> m_navigate;
    QPointer<kit::DashOverlayRoute> m_route;
    kit::DashSurface *m_surface = nullptr;
    kit::DashBadge *m_badge = nullptr;
    kit::OnHandFigure *m_onHand = nullptr;
    QLabel *m_counted = nullptr;
    kit::DashButton *m_count = nullptr;
    kit::DashButton *m_waste = nullptr;
    pages::FormPage *m_pars = nullptr;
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
