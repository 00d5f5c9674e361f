// The close-till dialog: loads the service's close preview, asks for the counted closing cash, a
// note and, for every non-cash payment method, whether its system total is confirmed or disputed
// (with the counted amount and a note); checks the rows against the native reconciliation rule,
// sends the close with one idempotency key for every try, and afterwards shows the last-till
// warning when the service reports one.
#pragma once

#include "tills/data/tills_queries.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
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

class CloseTillDialog : public QWidget
{
public:
    CloseTillDialog(platform::ProviderContainer &container, api::Till till,
                    kit::DashOverlayRoute *route,
                    std::shared_ptr<std::optional<api::LastTillWarning>> outcome,
                    QWidget *parent = nullptr);

    [[nodiscard]] const std::vector<CheckRow> &rows() const { return m_rows; }
    [[nodiscard]] bool attempted() const { return m_attempted; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool cashValid() const;
    [[nodiscard]] const QString &idempotencyKey() const { return m_key; }
    // "close-preview-loading", "close-preview-error" or "close-form".
    [[nodiscard]] QString shownBody() const { return m_bodyKind; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    [[nodiscard]] QLabel *cashError() const { return m_cashError; }

    void setCashText(const QString &text);
    void setNoteText(const QString &text);
    void setDisagreed(const QString &method, bool disagreed);
    void setRowAmount(const QString &method, const QString &text);
    void setRowNote(const QString &method, const QString &text);
    void submit();
    void clearBusy();

private:
    void apply();
    void buildForm(const api::CloseTillPreview &preview);
    void rebuildRows(const api::CloseTillPreview &preview);
    void refresh();
    CheckRow *rowOf(const QString &method);

    platform::ProviderContainer &m_container;
    api::Till m_till;
    QPointer<kit::DashOverlayRoute> m_route;
    std::shared_ptr<std::optional<api::LastTillWarning>> m_outcome;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_key;
    QString m_cashText;
    QString m_noteText;
    std::vector<CheckRow> m_rows;
    QStringList m_rowMethods;
    bool m_attempted = false;
    bool m_busy = false;
    QString m_bodyKind;
    QString m_stateSignature;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    kit::DashTextField *m_cash = nullptr;
    QLabel *m_cashLabel = nullptr;
    QLabel *m_cashError = nullptr;
    QLabel *m_expected = nullptr;
    kit::DashTextField *m_note = nullptr;
    kit::DashButton *m_cancel = nullptr;
    kit::DashButton *m_submit = nullptr;
};

// Opens the dialog for the till; after a close whose answer carried a last-till warning, shows
// the warning while the context is still there.
kit::DashOverlayRoute *showCloseTillDialog(QWidget *context, platform::ProviderContainer &container,
                                           const api::Till &till);
kit::DashOverlayRoute *showLastTillWarning(QWidget *context, platform::ProviderContainer &container,
                                           const api::LastTillWarning &warning);

} // namespace velto::tills
