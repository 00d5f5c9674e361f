/*
 * Describes the void form as data (fields, request, texts) and hands it to the form host to run.
 * showVoidDialog builds a VoidOrderDialog, whose constructor turns the page's VoidDraft into the
 * fields' starting values. While the dialog is open, changed() copies the form's values back into
 * that same draft. The draft is shared by the page's caller, the dialog and the save callbacks, so
 * it lives as long as the last of them.
 */
#include "orders/void_dialog.h"

#include "orders/data/orders_queries.h"
#include "pages/declared_dialogs.h"

#include "pages/form_view.h"

#include "kit/form_fields.h"
#include "kit/select.h"
#include "state/errors/request_error.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QCoroTask>

namespace velto::orders {

namespace {

namespace voidKeys {
// changed() and the constructor spell these keys again as plain strings, so a renamed key must be
// renamed there too.
inline constexpr state::FormKey<QString> reason{"reason"};
inline constexpr state::FormKey<QString> note{"note"};
// The request carries this one as "restore_inventory", the wire name set in voidForm.
inline constexpr state::FormKey<bool> restore{"restore"};
} // namespace voidKeys

// Must equal the matching code in kVoidReasons, or choosing that reason would no longer make the
// note required.
const QString kVoidOther = QStringLiteral("other");

// Takes its arguments by value because the coroutine keeps them across the co_await, when a
// caller's references might be gone. If the request throws, the co_return is never reached and the
// draft keeps what was entered.
QCoro::Task<pages::FormSaved> sendVoid(std::shared_ptr<api::DashboardApi> api, QString orderId,
                                       std::shared_ptr<VoidDraft> pageDraft,
                                       boost::json::object body)
{
    (void)co_await api->orders().voidOrder(orderId, state::requestOf<api::VoidOrderRequest>(body));
    // The draft changes only when this callback runs, and the captured pointer keeps it alive
    // until then.
    co_return pages::FormSaved{std::nullopt, {}, [pageDraft] {
                                   pageDraft->reason = QStringLiteral("customer_request");
                                   pageDraft->note.clear();
                               }};
}

pages::FormHostSpec voidHost(platform::ProviderContainer &container, const QString &orderId,
                             std::shared_ptr<VoidDraft> pageDraft, QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("void-dialog");
    host.fieldPrefix = QStringLiteral("void");
    host.stale = stale::orderVoided(orderId);
    host.successText = t(QStringLiteral("orders.voidedToast"));
    host.errorText
        = [t](const std::exception_ptr &failure) { return state::requestErrorText(failure, t); };
    host.toastFallback = std::move(opener);
    // The captures are copied into each call, not moved out, so another save after a failed one
    // still has the order id and the draft.
    host.save
        = [orderId, pageDraft](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
              return sendVoid(std::move(api), orderId, pageDraft, std::move(body));
          };
    return host;
}

pages::FormDialogSpec voidFrame(const state::Translator &t, const QString &orderLabel)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("orders.voidTitle")) + QLatin1Char(' ') + orderLabel;
    frame.description = t(QStringLiteral("orders.voidDesc"));
    frame.saveLabel = t(QStringLiteral("orders.void"));
    frame.saveKey = QStringLiteral("void-submit");
    frame.destructive = true;
    return frame;
}

} // namespace

state::FormSpec voidForm(const VoidDraft &draft)
{
    std::vector<state::FieldOption> reasons;
    // Each code also ends its text key: "other" reads "orders.voidReasons.other", so a new code
    // needs a text there.
    for (const QString &code : kVoidReasons)
        reasons.push_back(state::fieldOption(code, QStringLiteral("orders.voidReasons.") + code));
    state::FormSpec spec;
    spec.fields = {
        state::selectField(voidKeys::reason, QStringLiteral("orders.voidReason"),
                           std::move(reasons))
            .startingAt(draft.reason),
        state::textField(voidKeys::note, QStringLiteral("orders.voidNote"))
            .placeholder(QStringLiteral("orders.voidNotePh"))
            .lines(3, 3)
            .startingAt(draft.note)
            .check([](const QVariant &value, const state::FormDraft &form) {
                // Reads the reason from the form being checked. With "other", a note of two spaces
                // trims to empty and gives the message; with "wrong_order" the same note passes.
                return form.value(voidKeys::reason) == kVoidOther
                               && value.toString().trimmed().isEmpty()
                           ? std::optional(QStringLiteral("orders.voidNoteRequired"))
                           : std::nullopt;
            }),
        state::switchField(voidKeys::restore, QStringLiteral("orders.restoreInventory"))
            .wireName(QStringLiteral("restore_inventory"))
            .startingAt(draft.restoreInventory),
    };
    return spec;
}

// The base is initialized before m_pageDraft, so the draft is read and copied for the form and
// host before it is moved from.
VoidOrderDialog::VoidOrderDialog(platform::ProviderContainer &container,
                                 std::shared_ptr<VoidDraft> draft, QString orderId,
                                 QString orderLabel, kit::DashOverlayRoute *route,
                                 QPointer<QWidget> opener)
    : FormDialog(container, route, voidForm(*draft),
                 voidHost(container, orderId, draft, std::move(opener)),
                 voidFrame(container.read(state::tProvider), orderLabel))
    , m_pageDraft(std::move(draft))
{
    // No edit has happened yet, so this marks the note as required when the draft already starts
    // at "other". A virtual call made by the base constructor could not have reached this
    // override.
    changed(QStringLiteral("reason"));
}

kit::DashSelectField *VoidOrderDialog::reasonField() const
{
    return form()->selectField(voidKeys::reason);
}

kit::DashTextField *VoidOrderDialog::noteField() const
{
    return form()->textField(voidKeys::note);
}

kit::DashSwitchField *VoidOrderDialog::restoreField() const
{
    return form()->switchField(voidKeys::restore);
}

bool VoidOrderDialog::noteMissing() const
{
    return draft().checkMessage(voidKeys::note).has_value();
}

// The page keeps what was entered for the next time the dialog opens.
void VoidOrderDialog::changed(const QString &key)
{
    const state::FormDraft &values = draft();
    // The values are copied whichever key changed, and before the note's mark is set, which reads
    // the new reason from the draft.
    m_pageDraft->reason = values.text(QStringLiteral("reason"));
    m_pageDraft->note = values.value(QStringLiteral("note")).toString();
    m_pageDraft->restoreInventory = values.flag(QStringLiteral("restore"));
    // An empty key counts as a possible change of reason. The mark follows the reason alone and
    // stays on once the note is filled; noteMissing() tells whether text is still needed.
    if (key.isEmpty() || key == voidKeys::reason)
        if (kit::DashTextField *note = noteField())
            note->setRequired(m_pageDraft->reason == kVoidOther);
}

kit::DashOverlayRoute *showVoidDialog(QWidget *context, platform::ProviderContainer &container,
                                      std::shared_ptr<VoidDraft> draft, const QString &orderId,
                                      const QString &orderLabel)
{
    // Becomes null if the widget is destroyed, where a raw pointer would dangle. The container is
    // captured by reference and must outlive the dialog.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, draft, orderId, orderLabel, opener](kit::DashOverlayRoute *route) {
            return new VoidOrderDialog(container, draft, orderId, orderLabel, route, opener);
        });
}

} // namespace velto::orders

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kVoidOpens("void-dialog", "/orders", "row:orders-table", "",
                                              "order-void");

} // namespace
