// The close-till dialog, a form dialog: loads the service's close preview, asks for the counted
// closing cash, a note and, for every non-cash payment method, whether its system total is
// confirmed or disputed (with the counted amount and a note); checks the rows against the native
// reconciliation rule, sends the form's body once a submission, and afterwards shows the
// last-till warning when the service reports one.
#pragma once

#include "tills/data/tills_queries.h"

#include "pages/form_dialog.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::tills {

// One non-cash payment method's row of the close.
struct CheckRow
{
    QString method;
    bool disagreed = false;
    QString amountText;
    QString noteText;

    // A disagreed row needs an amount in range and a non-blank note.
    [[nodiscard]] bool valid(state::TillPort &rules) const;
    // The typed amount is a number past what a row can carry.
    [[nodiscard]] bool amountTooLarge() const;
    [[nodiscard]] api::ReconciliationInput toInput() const;
};

// The rows for a preview's non-cash methods, in its order, keeping the entries of rows whose
// method is still there.
[[nodiscard]] std::vector<CheckRow> syncCheckRows(const std::vector<CheckRow> &rows,
                                                  const QList<api::CloseTillMethod> &methods);

// The rows the dialog shows and the form's check and body read: the dialog's and its form's.
struct CloseRows
{
    std::vector<CheckRow> rows;
    state::TillPort *rules = nullptr;
};

class CloseTillDialog : public pages::FormDialog
{
public:
    CloseTillDialog(platform::ProviderContainer &container, api::Till till,
                    kit::DashOverlayRoute *route,
                    std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                    QWidget *parent = nullptr);

    [[nodiscard]] const std::vector<CheckRow> &rows() const { return m_rows->rows; }
    [[nodiscard]] bool attempted() const;
    // "close-preview-loading", "close-preview-error" or "close-form".
    [[nodiscard]] QString shownBody() const { return m_bodyKind; }
    [[nodiscard]] kit::DashTextField *cashField() const;

    // As typed by the user, through the fields' own typing rules.
    void setCashText(const QString &text);
    void setNoteText(const QString &text);
    void setDisagreed(const QString &method, bool disagreed);
    void setRowAmount(const QString &method, const QString &text);
    void setRowNote(const QString &method, const QString &text);
    void submit() { save(); }

protected:
    void follow() override;
    [[nodiscard]] bool prepare() override;
    void changed(const QString &key) override;

private:
    CloseTillDialog(platform::ProviderContainer &container, api::Till till,
                    kit::DashOverlayRoute *route,
                    std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                    std::shared_ptr<CloseRows> rows, QWidget *parent);
    void rebuildRows(const api::CloseTillPreview &preview);
    void refreshRows();
    // The rows changed by the user: the draft's value follows, so leaving asks first.
    void rowsEdited();
    CheckRow *rowOf(const QString &method);

    api::Till m_till;
    std::shared_ptr<CloseRows> m_rows;
    QStringList m_rowMethods;
    QString m_bodyKind;
    QString m_stateSignature;
    QWidget *m_status = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};

// Opens the dialog for the till; after a close whose answer carried a last-till warning, shows
// the warning while the context is still there.
kit::DashOverlayRoute *showCloseTillDialog(QWidget *context, platform::ProviderContainer &container,
                                           const api::Till &till);
kit::DashOverlayRoute *showLastTillWarning(QWidget *context, platform::ProviderContainer &container,
                                           const api::LastTillWarning &warning);

} // namespace velto::tills
