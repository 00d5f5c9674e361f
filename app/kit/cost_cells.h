#pragma once
// Cost cells of the menu grids: the cost of a size or add-on, a chip with the food-cost share in
// its band (from the native rules), and a warning control when ingredient costs are missing.

#include "kit/foundation/press.h"

#include "design/tokens/colors.h"
#include "state/format/piastres.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {

struct DashSkuCost
{
    QString name;
    std::optional<state::Piastres> cost;
    state::Piastres price;
    bool costMissing = false;
};

// The tone and icon of a band answer; none for anything but "good", "fair" and "poor".
struct DashCostBand
{
    design::DashTone tone;
    QString icon;
};
[[nodiscard]] std::optional<DashCostBand> dashCostBand(const std::optional<QString> &band);

class DashRulesPort;

// The band comes from the rules given (a page passes its formats' rules()).
class DashFoodCostChip : public QWidget
{
    Q_OBJECT
public:
    DashFoodCostChip(DashRulesPort &rules, state::Piastres cost, state::Piastres price,
                     QWidget *parent = nullptr);
    [[nodiscard]] const std::optional<DashCostBand> &band() const { return m_band; }
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<DashCostBand> m_band;
    QString m_text;
};

class DashCostMissingLink : public DashPressable
{
    Q_OBJECT
public:
    explicit DashCostMissingLink(std::function<void()> onFix, QWidget *parent = nullptr);

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;
};

class DashItemCostCell : public QWidget
{
    Q_OBJECT
public:
    DashItemCostCell(DashRulesPort &rules, std::vector<DashSkuCost> skus,
                     std::function<void()> onFix, QWidget *parent = nullptr);
};

class DashAddonCostCell : public QWidget
{
    Q_OBJECT
public:
    DashAddonCostCell(DashRulesPort &rules, std::optional<state::Piastres> cost,
                      state::Piastres price, bool costMissing, std::function<void()> onFix,
                      QWidget *parent = nullptr);
};

} // namespace velto::kit
