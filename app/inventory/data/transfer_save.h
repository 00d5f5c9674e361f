// The transfer dialog's rules without its widgets: which typed lines may be sent and which ask
// for more than the source holds, the request switch, and the save that remembers every step
// the service took so a second press repeats none of them.
#pragma once

#include "api/client/inventory_transfers.h"
#include "platform/provider_container.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>
#include <memory>
#include <optional>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::inventory {

enum class TransferDialogMode { Create, Edit, Accept };

struct TransferLineDraft
{
    int key = 0;
    QString ingredientId; // empty: a blank line
    QString quantity;     // exactly as typed
};

namespace transferKeys {
inline constexpr state::FormKey<QVariantList> lines{"lines"};
inline constexpr state::FormKey<QString> note{"note"};
} // namespace transferKeys

// One line: an ingredient and its quantity as typed.
namespace transferLineKeys {
inline constexpr state::FormKey<QString> ingredient{"ingredient"};
inline constexpr state::FormKey<QString> quantity{"quantity"};
} // namespace transferLineKeys

// The dialog's form: its lines (each an ingredient and its quantity as typed, a quantity that
// does not read above zero saying why under it, two lines of one ingredient refused under the
// lines) and its note. The sides and switches are the dialog's.
[[nodiscard]] state::FormSpec transferForm();
[[nodiscard]] QVariantList transferLinesValue(const QList<TransferLineDraft> &lines);
[[nodiscard]] QList<TransferLineDraft> transferLinesOf(const QVariant &lines);

// The quantity a line's text reads as when it is a number above zero; none otherwise.
[[nodiscard]] std::optional<double> transferQuantity(const QString &typed);
// Every line with an ingredient reads above zero and names an ingredient no other line does;
// blank lines are ignored.
[[nodiscard]] bool transferLinesValid(const QList<TransferLineDraft> &lines);
// Two lines with an ingredient name the same one.
[[nodiscard]] bool transferLinesDuplicate(const QList<TransferLineDraft> &lines);
// The lines with an ingredient, in order, as sent; none while any of them does not read.
[[nodiscard]] std::optional<QList<api::TransferLineInput>>
transferPayload(const QList<TransferLineDraft> &lines);
// More than the source holds, compared in thousandths; a line that does not read is never over.
[[nodiscard]] bool transferLineOver(const QString &typed, double onHand);

// The two sides and the switch after choosing an option of the request switch: a new option
// swaps the sides, the option already chosen changes nothing.
struct TransferSides
{
    QString sourceId;
    QString destinationId;
    bool asRequest = false;
};
[[nodiscard]] TransferSides chooseRequestOption(TransferSides sides, bool asRequest);

// What one press of a save button asks for.
struct TransferSavePlan
{
    TransferDialogMode mode = TransferDialogMode::Create;
    QString transferId; // edit and accept
    TransferSides sides;
    QList<api::TransferLineInput> lines;
    QString note; // trimmed on sending; blank goes as null
    bool dispatch = false;
    bool receive = false;
};

// What the service has taken so far, shared by every press of one opening.
struct TransferSaveProgress
{
    std::optional<api::StockTransfer> saved;
};

// Runs the steps the plan still needs after what progress holds (create, accept or update, then
// dispatch, then receive) through `api` (the form host's: each step under the key of its
// request, kept by a retry of the same), storing each answer in progress before the next step.
// Every stock read is marked stale once a step was taken or an answer was lost; a stale refusal is
// the caller's to mark.
[[nodiscard]] QCoro::Task<api::StockTransfer>
saveTransfer(std::shared_ptr<api::DashboardApi> api, platform::ProviderContainer *container,
             std::shared_ptr<TransferSaveProgress> progress, TransferSavePlan plan);

// The failure came with no answer, so the create may have been taken.
[[nodiscard]] bool transferAnswerLost(const std::exception_ptr &failure);

} // namespace velto::inventory

namespace velto::inventory {

// The replenishment form as filled from a branch's suggestions: a row is ticked with its
// suggested quantity when the service suggests sending some.
struct ReplenishForm
{
    QHash<QString, QString> quantities; // ingredient id → typed text
    QHash<QString, bool> ticked;
};
[[nodiscard]] ReplenishForm replenishSeed(const QList<api::ReplenishmentRow> &rows);

// The replenish dialog's form: one line a suggested row, its ingredient, whether it is ticked and
// the quantity to send as typed; a ticked line whose quantity does not read above zero says why
// under it. Nothing is sent: the chosen lines open the transfer dialog.
namespace replenishKeys {
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace replenishKeys
namespace replenishLineKeys {
inline constexpr state::FormKey<QString> ingredient{"ingredient"};
inline constexpr state::FormKey<bool> ticked{"ticked"};
inline constexpr state::FormKey<QString> quantity{"quantity"};
} // namespace replenishLineKeys
[[nodiscard]] state::FormSpec replenishForm();
[[nodiscard]] QVariantList replenishLinesValue(const QList<api::ReplenishmentRow> &rows,
                                               const ReplenishForm &form);
[[nodiscard]] ReplenishForm replenishFormOf(const QVariant &lines);

// The lines a replenishment sends: every ticked row, in list order. A ticked row whose quantity
// does not read above zero is not dropped: it is listed as unread, and nothing may be sent while
// any is.
struct ReplenishLines
{
    QList<api::TransferLineInput> lines;
    QStringList unread; // ingredient ids
    [[nodiscard]] bool sendable() const { return !lines.isEmpty() && unread.isEmpty(); }
};
[[nodiscard]] ReplenishLines replenishLines(const QList<api::ReplenishmentRow> &rows,
                                            const ReplenishForm &form);

} // namespace velto::inventory
