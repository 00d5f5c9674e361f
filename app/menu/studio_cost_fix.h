// The pill beside a recipe-grid ingredient that has no cost in the catalogue: it opens a popover
// where the cost per unit is typed in pounds and saved straight into the organisation's
// ingredient catalogue, after which the catalogue and the studio are read again and the pill goes.
#pragma once

#include "api/client/inventory_catalog.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/press.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velto::kit {
class DashPopover;
} // namespace velto::kit

namespace velto::menu {

class StudioFixCostButton : public kit::DashPressable
{
public:
    StudioFixCostButton(platform::ProviderContainer &container, api::OrgIngredient ingredient,
                        std::optional<QString> orgId, QWidget *parent = nullptr);

    void setIngredient(const api::OrgIngredient &ingredient, const std::optional<QString> &orgId);
    // Saves the typed cost; does nothing without an organisation.
    void submit();

    [[nodiscard]] kit::DashPopover *popover() const { return m_popover; }
    // The popover's controls while it is open.
    [[nodiscard]] kit::DashTextInput *costInput() const { return m_input; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }
    [[nodiscard]] const QString &costText() const { return m_costText; }
    [[nodiscard]] bool busy() const { return m_busy; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    static QCoro::Task<> runSave(QPointer<StudioFixCostButton> self,
                                 platform::ProviderContainer *container, QString ingredientId,
                                 QString orgId, double piastres);
    QWidget *buildContent();
    void setBusy(bool busy);

    platform::ProviderContainer &m_container;
    api::OrgIngredient m_ingredient;
    std::optional<QString> m_orgId;
    QString m_costText;
    bool m_busy = false;
    kit::DashPopover *m_popover;
    QPointer<kit::DashTextInput> m_input;
    QPointer<kit::DashButton> m_save;
};

} // namespace velto::menu
