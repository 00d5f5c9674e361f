/*
 * Opens the add and edit dialog for a customer and saves what it holds. One optional customer
 * decides the mode everywhere: with a record the form starts filled, follows the stored detail and
 * saves as an update; without one it starts blank and saves as a create. The helpers give the
 * shared form dialog its host (how to save and what to announce) and its frame (title and labels),
 * while customerForm supplies the fields. After a save the caller's callback travels back inside
 * the result.
 */
#include "customers/dialogs.h"

#include "selling/phone_rule.h"

#include "pages/form_view.h"

#include "kit/form_fields.h"
#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/customers.h"
#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>

namespace velto::customers {

namespace {

// Parameters are taken by value because a coroutine can outlive its caller's locals; the copies
// live in its frame across the awaits.
QCoro::Task<pages::FormSaved> saveCustomer(std::shared_ptr<api::DashboardApi> api,
                                           std::optional<QString> customerId,
                                           boost::json::object body,
                                           std::function<void(const api::CustomerDetail &)> onSaved)
{
    // Awaited one at a time: GCC 12 mishandles an await on each side of a conditional.
    api::CustomerDetail saved;
    // An id means update that customer, none means create one. Both answers land in the same
    // CustomerDetail, so the code below needs no second branch.
    if (customerId)
        saved = co_await api->customers().updateCustomer(
            *customerId, state::requestOf<api::UpdateCustomerRequest>(body));
    else
        saved = co_await api->customers().createCustomer(
            state::requestOf<api::CreateCustomerRequest>(body));
    // The closure copies the callback and the saved detail, so it can run after this coroutine has
    // ended.
    co_return pages::FormSaved{saved.customer.toJson(), {}, [onSaved, saved] {
                                   // Calling an empty std::function throws std::bad_function_call,
                                   // so a dialog opened without a callback skips the call.
                                   if (onSaved)
                                       onSaved(saved);
                               }};
}

// The customer is read only for its presence and its id; nothing in the returned host refers back
// to it.
pages::FormHostSpec customerHost(platform::ProviderContainer &container,
                                 const std::optional<api::Customer> &customer,
                                 std::function<void(const api::CustomerDetail &)> onSaved,
                                 QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("customer-dialog");
    host.fieldPrefix = QStringLiteral("customer");
    host.stale = stale::people();
    host.successText
        = t(customer ? QStringLiteral("customers.saved") : QStringLiteral("customers.created"));
    host.toastFallback = std::move(opener);
    // The id is fixed when the dialog opens, so a later refill cannot change which customer is
    // updated. The lambda is not mutable, so each call passes a copy of onSaved and a second
    // attempt still has it.
    host.save = [id = customer ? std::optional<QString>(customer->id) : std::nullopt,
                 onSaved = std::move(onSaved)](std::shared_ptr<api::DashboardApi> api,
                                               boost::json::object body) {
        return saveCustomer(std::move(api), id, std::move(body), onSaved);
    };
    return host;
}

pages::FormDialogSpec customerFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(editing ? QStringLiteral("customers.editTitle") : QStringLiteral("customers.addTitle"));
    frame.description = t(QStringLiteral("customers.formHint"));
    frame.saveLabel = t(editing ? QStringLiteral("common.save") : QStringLiteral("customers.add"));
    frame.saveKey = QStringLiteral("customer-submit");
    return frame;
}

} // namespace

// The base is initialised before m_customer, so form, host and frame all read customer before it
// is moved away. Keep the move in the member initialiser: moving it into a base argument could
// leave the others reading a moved-from value.
CustomerDialog::CustomerDialog(platform::ProviderContainer &container,
                               std::optional<api::Customer> customer,
                               std::function<void(const api::CustomerDetail &)> onSaved,
                               kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route,
                 customerForm(selling::phoneRuleOf(container), customer.has_value()),
                 customerHost(container, customer, std::move(onSaved), std::move(opener)),
                 customerFrame(container.read(state::tProvider), customer.has_value()))
    , m_customer(std::move(customer))
{
    // The record passed in fills the form first, so an edit shows values even before the watched
    // detail has any.
    if (m_customer)
        load(m_customer->toJson());
    CustomerDialog::follow();
}

kit::DashTextField *CustomerDialog::nameField() const
{
    return form()->textField(customerKeys::name);
}

kit::DashTextField *CustomerDialog::phoneField() const
{
    return form()->textField(customerKeys::phone);
}

kit::DashTextField *CustomerDialog::notesField() const
{
    return form()->textField(customerKeys::notes);
}

// A newer record refills the form while the user has not typed.
void CustomerDialog::follow()
{
    // A customer being added has no id to watch yet.
    if (!m_customer)
        return;
    const auto detail = m_watcher.watch(customerDetailProvider(m_customer->id));
    // The watched detail may hold no value; the form then keeps what it shows.
    if (const auto *value = detail.value())
        refill(value->customer.toJson());
}

kit::DashOverlayRoute *showCustomerDialog(QWidget *context, platform::ProviderContainer &container,
                                          std::optional<api::Customer> customer,
                                          std::function<void(const api::CustomerDetail &)> onSaved)
{
    // QPointer turns null if the opening widget is destroyed, where a raw pointer would dangle.
    // The container is captured by reference, so it must outlive the builder below.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, customer, onSaved, opener](kit::DashOverlayRoute *route) {
            return new CustomerDialog(container, customer, onSaved, route, opener);
        });
}

} // namespace velto::customers

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kCustomerDialogOpens("customer-dialog", "/customers",
                                                        "customers-add");

} // namespace
