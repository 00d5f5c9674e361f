// The purchase order dialog, on the form host with its lines: a new order for one branch
// (supplier, expected day, reference and its lines of catalogue ingredients, each with a purchase
// unit, a quantity and a line total in pounds, estimated from the ingredient's cost until the user
// types one). A line that is not blank and does not read says why under its field and nothing
// goes; the total under the lines is what will be sent. A retry of the same order goes under the
// same key, and the success says what the service saved (a draft is a draft).
#pragma once

#include "inventory/data/purchasing_data.h"

#include "pages/form_dialog.h"

#include "api/client/inventory_catalog.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashOverlayRoute;
class DashSelect;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
class FormLines;
} // namespace velto::pages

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

class PurchaseOrderDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                        std::optional<PurchaseOrderPrefill> prefill, kit::DashOverlayRoute *route,
                        QPointer<QWidget> opener = {});
    ~PurchaseOrderDialog() override;

    [[nodiscard]] kit::DashButton *orderButton() const { return saveButton(); }
    [[nodiscard]] pages::FormLines *lines() const { return m_lines; }
    [[nodiscard]] kit::DashSelect *supplierSelect() const;
    [[nodiscard]] kit::DashTextInput *referenceInput() const;
    void submit() { press(); }

private:
    using Catalog = std::shared_ptr<QList<api::OrgIngredient>>;

    PurchaseOrderDialog(platform::ProviderContainer &container, QString branchId,
                        std::optional<PurchaseOrderPrefill> prefill, kit::DashOverlayRoute *route,
                        QPointer<QWidget> opener, Catalog catalog);
    void follow() override;

    QString m_orgId;
    // Shared with the form's body and the lines' hooks, which read a line's ingredient in it.
    Catalog m_catalog;
    pages::FormLines *m_lines = nullptr;
};

// Opens the dialog 672 wide; its route finishes with true once the order is made, false after
// Cancel.
kit::DashOverlayRoute *showPurchaseOrderDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               QString branchId,
                                               std::optional<PurchaseOrderPrefill> prefill = {});

} // namespace velto::inventory
