/*
 * Builds the dialog that creates or edits a supplier from three parts handed to the form base
 * class: the fields with their checks, the host that saves them, and the frame with its texts.
 * Whether a supplier was passed in settles the mode for all three: it adds the active switch,
 * picks the title and turns the save from a create into an update. When editing, the form is first
 * loaded from that supplier and then refilled from the watched supplier list, matched by id.
 */
#include "inventory/supplier_dialog.h"

#include "inventory/data/inventory_queries.h"

#include "state/format/email_text.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/till.h"

#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>

namespace velto::inventory {

namespace {

namespace supplierKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> contact_name{"contact_name"};
inline constexpr state::FormKey<QString> email{"email"};
inline constexpr state::FormKey<QString> phone{"phone"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
} // namespace supplierKeys

constexpr int kSupplierDialogWidth = 512;

// Takes its arguments by value because a coroutine outlives the call that starts it: a reference
// could dangle once the first co_await suspends.
QCoro::Task<pages::FormSaved> saveSupplier(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                           std::optional<QString> supplierId,
                                           boost::json::object body, state::Translator t)
{
    api::Supplier saved;
    // The id alone picks the request: with one, the update is addressed by supplier and orgId goes
    // unused; without one, the create is addressed by organisation.
    if (supplierId)
        saved = co_await api->purchasing().updateSupplier(
            state::requestOf<api::UpdateSupplierRequest>(body), *supplierId);
    else
        saved = co_await api->purchasing().createSupplier(
            state::requestOf<api::CreateSupplierRequest>(body), orgId);
    // The toast names the supplier as the service returned it, not as it was typed.
    state::TranslateOptions named;
    named.args["name"] = saved.name.toStdString();
    co_return pages::FormSaved{
        saved.toJson(), t(QStringLiteral("inventory.purchasing.supplierSaved"), named), {}};
}

pages::FormHostSpec supplierHost(platform::ProviderContainer &container, const QString &orgId,
                                 const std::optional<api::Supplier> &supplier,
                                 QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("supplier-dialog");
    host.fieldPrefix = QStringLiteral("supplier");
    host.stale = stale::stock();
    host.toastFallback = std::move(opener);
    // Everything is captured by value, since the save runs long after this function's reference
    // parameters are gone. Only the id of the supplier is kept: editing one with id "s1" captures
    // "s1" and leads to an update, while a new supplier captures nullopt and leads to a create.
    host.save = [orgId, id = supplier ? std::optional<QString>(supplier->id) : std::nullopt,
                 t](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveSupplier(std::move(api), orgId, id, std::move(body), t);
    };
    return host;
}

pages::FormDialogSpec supplierFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("inventory.purchasing.editSupplier")
                            : QStringLiteral("inventory.purchasing.newSupplier"));
    frame.description = t(QStringLiteral("inventory.purchasing.suppliers"));
    frame.saveKey = QStringLiteral("supplier-save");
    return frame;
}

} // namespace

state::FormSpec supplierForm(bool editing, const state::PhoneRule &phones)
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(supplierKeys::name, QStringLiteral("inventory.purchasing.supplier"))
            .required()
            .maxLength(120)
            .focusedFirst(),
        state::textField(supplierKeys::contact_name,
                         QStringLiteral("inventory.purchasing.contactName"))
            .emptyAs(state::EmptyAs::Null)
            .maxLength(120),
        // "bad@" and "hello" were saved as a supplier's e-mail and phone: both go through the
        // rules every e-mail and phone field checks with.
        state::textField(supplierKeys::email, QStringLiteral("inventory.purchasing.email"))
            .emptyAs(state::EmptyAs::Null)
            .maxLength(160)
            .leftToRight()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Trimmed first, so a field holding only spaces counts as empty and passes. The
                // check returns a translation key, not the text to show.
                const QString email = value.toString().trimmed();
                if (!email.isEmpty() && !state::isEmailAddress(email))
                    return QStringLiteral("auth.errors.invalidEmail");
                return std::nullopt;
            }),
        state::textField(supplierKeys::phone, QStringLiteral("inventory.purchasing.phone"))
            .emptyAs(state::EmptyAs::Null)
            .maxLength(40)
            .leftToRight()
            .check([phones](const QVariant &value,
                            const state::FormDraft &) -> std::optional<QString> {
                const QString phone = value.toString().trimmed();
                // Without a phone rule, as with the default argument, any text passes. The
                // canonical form is only tested for here; it does not replace what was typed.
                if (!phone.isEmpty() && phones && !state::canonicalPhone(phones, phone))
                    return QStringLiteral("inputs.phoneBad");
                return std::nullopt;
            }),
    };
    // These strings must spell the names of the email and phone keys above; the compiler does not
    // tie them together.
    spec.sideBySide = {{{QStringLiteral("email"), QStringLiteral("phone")}}};
    if (editing) {
        // Added after the list is assigned, because that assignment would overwrite it; this also
        // makes the switch the last field.
        spec.fields.push_back(
            state::switchField(supplierKeys::is_active,
                               QStringLiteral("inventory.purchasing.supplierActive"))
                .startingAt(true));
        // The switch stands apart from the supplier's details, in a bordered box of its own.
        spec.blocks = {{QStringLiteral("supplier-active-box"), {supplierKeys::is_active.name()}}};
    }
    return spec;
}

// The base class is built before the members, so its arguments still read orgId and supplier
// intact; moving either into the base call would leave the members with emptied values.
SupplierDialog::SupplierDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<api::Supplier> supplier, kit::DashOverlayRoute *route,
                               QPointer<QWidget> opener)
    : FormDialog(container, route,
                 supplierForm(supplier.has_value(), state::tillPhoneRule(container)),
                 supplierHost(container, orgId, supplier, std::move(opener)),
                 supplierFrame(container.read(state::tProvider), supplier.has_value()))
    , m_orgId(std::move(orgId))
    , m_supplier(std::move(supplier))
{
    // The given copy is loaded before following, so the form is filled even while the supplier
    // list is still loading.
    if (m_supplier)
        load(m_supplier->toJson());
    // Named with its class because a virtual call from a constructor would not reach a further
    // override anyway.
    SupplierDialog::follow();
}

// A newer copy of the supplier refills the form while the user has not typed.
void SupplierDialog::follow()
{
    if (!m_supplier)
        return;
    const auto suppliers = m_watcher.watch(inventorySuppliersProvider(m_orgId));
    if (!suppliers.value() || suppliers.isLoading())
        return;
    // A supplier absent from the list leaves the form as it stands. m_supplier is not replaced by
    // the newer row; only its id matters here.
    for (const api::Supplier &row : *suppliers.value()) {
        if (row.id == m_supplier->id) {
            refill(row.toJson());
            return;
        }
    }
}

// The builder holds the container by reference, so the container has to outlive it; the other
// values are copies.
kit::DashOverlayRoute *showSupplierDialog(QWidget *context, platform::ProviderContainer &container,
                                          QString orgId, std::optional<api::Supplier> supplier)
{
    // A QPointer turns null if the widget is destroyed while the dialog is open, where a plain
    // pointer would dangle.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, orgId, supplier, opener](kit::DashOverlayRoute *route) {
            return new SupplierDialog(container, orgId, supplier, route, opener);
        },
        kSupplierDialogWidth);
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kSupplierDialogOpens("supplier-dialog", "/inventory/purchasing",
                                                        "purchasing-tabs-suppliers", "",
                                                        "purchasing-new-supplier");

} // namespace
