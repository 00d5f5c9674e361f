// The purchase order dialog, on the form host with its lines: a new order for one branch
// (supplier, expected day, reference and its lines of catalogue ingredients, each with a purchase
// unit, a quantity and a line total in pounds, estimated from the ingredient's cost until the user
// types one). A line that is not blank and does not read says why under it and nothing goes; the
// grand total is what will be sent. A retry of the same order goes under the same key.
#pragma once

#include "inventory/data/purchasing_data.h"

#include "pages/form_dialog.h"

#include "api/client/inventory_catalog.h"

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

class PoNumberField;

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

class PurchaseOrderDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                        std::optional<PurchaseOrderPrefill> prefill, kit::DashOverlayRoute *route,
                        QPointer<QWidget> opener = {});
    ~PurchaseOrderDialog() override;

    // One line as its controls show it.
    struct LineBox
    {
        int id = 0;
        QWidget *box = nullptr;
        kit::DashSelect *ingredient = nullptr;
        kit::DashSelect *unit = nullptr;
        PoNumberField *quantity = nullptr;
        PoNumberField *total = nullptr;
        QLabel *unitCost = nullptr;
        QLabel *error = nullptr; // why the line does not read, once Order was pressed
        kit::DashButton *remove = nullptr;
        PoLineText text;
        bool totalEdited = false;
    };

    [[nodiscard]] kit::DashButton *orderButton() const { return saveButton(); }
    [[nodiscard]] kit::DashButton *addLineButton() const { return m_addLine; }
    [[nodiscard]] kit::DashSelect *supplierSelect() const;
    [[nodiscard]] kit::DashTextInput *referenceInput() const;
    [[nodiscard]] QLabel *grandTotal() const { return m_total; }
    [[nodiscard]] const std::vector<std::unique_ptr<LineBox>> &lines() const { return m_lines; }

    void addLine();
    void removeLine(int id);
    void chooseIngredient(int id, const QString &ingredientId);
    void chooseUnit(int id, const QString &unit);
    void typeQuantity(int id, const QString &text);
    void typeTotal(int id, const QString &text);
    void submit() { press(); }

private:
    PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                        std::optional<PurchaseOrderPrefill> prefill, kit::DashOverlayRoute *route,
                        QPointer<QWidget> opener,
                        std::shared_ptr<QList<api::OrgIngredient>> catalog);
    void follow() override;
    void changed(const QString &key) override;
    void failureTold(const QString &text) override;
    // The lines' values in the draft after the user's edit of one.
    void keepLines();
    void apply();
    LineBox &appendLine(const std::optional<QString> &ingredientId, const QString &quantity);
    void layOutLines();
    void estimate(LineBox &line);
    void showLine(LineBox &line);
    void refresh();
    [[nodiscard]] LineBox *line(int id) const;
    [[nodiscard]] const api::OrgIngredient *ingredient(const std::optional<QString> &id) const;

    QString m_branchId;
    QString m_orgId;
    // Shared with the form's body, which names a line's unit by its ingredient.
    std::shared_ptr<QList<api::OrgIngredient>> m_catalog;
    std::vector<std::unique_ptr<LineBox>> m_lines;
    int m_nextLineId = 0;
    QWidget *m_linesBox = nullptr;
    QVBoxLayout *m_lineColumn = nullptr;
    QLabel *m_linesError = nullptr;
    kit::DashButton *m_addLine = nullptr;
    QLabel *m_total = nullptr;
};

// Opens the dialog 672 wide; its route finishes with true once the order is made, false after
// Cancel.
kit::DashOverlayRoute *showPurchaseOrderDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               QString branchId,
                                               std::optional<PurchaseOrderPrefill> prefill = {});

} // namespace velto::inventory
