// The purchase order dialog: a new order for one branch (supplier, expected day, reference and
// its lines of catalogue ingredients, each with a purchase unit, a quantity and a line total in
// pounds, estimated from the ingredient's cost until the user types one). A line that is not
// blank and does not read is marked and keeps Order disabled; the grand total is what will be
// sent. Every try of one opening goes under one idempotency key.
#pragma once

#include "inventory/data/purchasing_data.h"

#include "api/client/inventory_catalog.h"
#include "platform/widgets/providers.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDateField;
class DashOverlayRoute;
class DashSelect;
class DashTextInput;
} // namespace velto::kit

namespace velto::inventory {

struct PurchaseOrderPrefillLine
{
    QString orgIngredientId;
    double quantity = 0;
};

struct PurchaseOrderPrefill
{
    std::optional<QString> supplierId;
    QList<PurchaseOrderPrefillLine> lines;
};

class PurchaseOrderDialog : public QWidget
{
    Q_OBJECT
public:
    PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                        std::optional<PurchaseOrderPrefill> prefill, kit::DashOverlayRoute *route,
                        QWidget *parent = nullptr);
    ~PurchaseOrderDialog() override;

    // One line as its controls show it.
    struct LineBox
    {
        int id = 0;
        QWidget *box = nullptr;
        kit::DashSelect *ingredient = nullptr;
        kit::DashSelect *unit = nullptr;
        kit::DashTextInput *quantity = nullptr;
        kit::DashTextInput *total = nullptr;
        QLabel *unitCost = nullptr;
        kit::DashButton *remove = nullptr;
        PoLineText text;
        bool totalEdited = false;
    };

    [[nodiscard]] kit::DashButton *orderButton() const { return m_submit; }
    [[nodiscard]] kit::DashButton *addLineButton() const { return m_addLine; }
    [[nodiscard]] kit::DashSelect *supplierSelect() const { return m_supplier; }
    [[nodiscard]] kit::DashTextInput *referenceInput() const { return m_reference; }
    [[nodiscard]] QLabel *grandTotal() const { return m_total; }
    [[nodiscard]] const std::vector<std::unique_ptr<LineBox>> &lines() const { return m_lines; }
    [[nodiscard]] const QString &idempotencyKey() const { return m_key; }

    void addLine();
    void removeLine(int id);
    void chooseIngredient(int id, const QString &ingredientId);
    void chooseUnit(int id, const QString &unit);
    void typeQuantity(int id, const QString &text);
    void typeTotal(int id, const QString &text);
    void submit();
    void finish(std::exception_ptr failure, const api::PurchaseOrder &saved = {});

private:
    void apply();
    LineBox &appendLine(const std::optional<QString> &ingredientId, const QString &quantity);
    void layOutLines();
    void estimate(LineBox &line);
    void showLine(LineBox &line);
    void refresh();
    [[nodiscard]] LineBox *line(int id) const;
    [[nodiscard]] const api::OrgIngredient *ingredient(const std::optional<QString> &id) const;

    platform::ProviderContainer &m_container;
    QString m_branchId;
    QString m_orgId;
    QPointer<kit::DashOverlayRoute> m_route;
    QString m_key;
    QList<api::OrgIngredient> m_catalog;
    std::optional<QString> m_supplierId;
    std::optional<QDate> m_expected;
    std::vector<std::unique_ptr<LineBox>> m_lines;
    int m_nextLineId = 0;
    bool m_busy = false;
    kit::DashSelect *m_supplier = nullptr;
    kit::DashDateField *m_expectedField = nullptr;
    kit::DashTextInput *m_reference = nullptr;
    QVBoxLayout *m_lineColumn = nullptr;
    kit::DashButton *m_addLine = nullptr;
    QLabel *m_total = nullptr;
    kit::DashButton *m_submit = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

// Opens the dialog 672 wide; its route finishes with true once the order is made, false after
// Cancel.
kit::DashOverlayRoute *showPurchaseOrderDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               QString branchId,
                                               std::optional<PurchaseOrderPrefill> prefill = {});

} // namespace velto::inventory
