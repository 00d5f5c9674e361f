#include "customers/dialogs.h"

#include "selling/data/labels.h"
#include "selling/phone_rule.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

QCoro::Task<> sendCustomer(QPointer<CustomerDialog> dialog, QPointer<QWidget> host,
                           platform::ProviderContainer *container,
                           std::optional<QString> customerId, boost::json::object body,
                           std::function<void(const api::CustomerDetail &)> onSaved,
                           QPointer<kit::DashOverlayRoute> route)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker invalidate(*container, stale::people());
    const auto api = container->read(state::apiProvider);
    std::optional<api::CustomerDetail> saved;
    std::exception_ptr failure;
    try {
        if (customerId)
            saved = co_await api->customers().updateCustomer(
                *customerId, state::requestOf<api::UpdateCustomerRequest>(body));
        else
            saved = co_await api->customers().createCustomer(
                state::requestOf<api::CreateCustomerRequest>(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (dialog)
            dialog->finish(failure);
        co_return;
    }
    invalidate();
    QWidget *toastContext = dialog ? static_cast<QWidget *>(dialog.data()) : host.data();
    if (toastContext)
        kit::DashToast::success(toastContext, t(customerId ? QStringLiteral("customers.saved")
                                                           : QStringLiteral("customers.created")));
    if (dialog)
        dialog->finish(nullptr);
    if (route)
        route->pop();
    if (onSaved)
        onSaved(*saved);
}

} // namespace

CustomerDialog::CustomerDialog(platform::ProviderContainer &container,
                               std::optional<api::Customer> customer,
                               std::function<void(const api::CustomerDetail &)> onSaved,
                               kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_customer(std::move(customer))
    , m_onSaved(std::move(onSaved))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(
          customerForm(selling::phoneRuleOf(container), m_customer.has_value()),
          container.read(state::tProvider)))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("customer-dialog"));
    const state::Translator t = container.read(state::tProvider);
    const bool editing = m_customer.has_value();
    if (m_customer)
        m_draft->load(m_customer->toJson());
    pages::DialogFrameSpec spec;
    spec.title
        = t(editing ? QStringLiteral("customers.editTitle") : QStringLiteral("customers.addTitle"));
    spec.description = t(QStringLiteral("customers.formHint"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(editing ? QStringLiteral("common.save") : QStringLiteral("customers.add"));
    spec.submitKey = QStringLiteral("customer-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;
    const QString optional
        = QStringLiteral("(") + t(QStringLiteral("common.optional")) + QStringLiteral(")");

    m_form = new pages::FormView(*m_draft, t, QStringLiteral("customer"));
    phoneField()->setLabelNote(optional);
    phoneField()->input()->setMono(true);
    phoneField()->input()->setTextDirection(Qt::LeftToRight);
    notesField()->setLabelNote(optional);
    notesField()->setMultiline(3, 6);
    m_form->setOnChanged([this](const QString &) { m_submit->setLoading(saving()); });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
    apply();
}

CustomerDialog::~CustomerDialog() = default;

bool CustomerDialog::saving() const
{
    return m_draft->submitting();
}

kit::DashTextField *CustomerDialog::nameField() const
{
    return m_form->textField(QStringLiteral("name"));
}

kit::DashTextField *CustomerDialog::phoneField() const
{
    return m_form->textField(QStringLiteral("phone"));
}

kit::DashTextField *CustomerDialog::notesField() const
{
    return m_form->textField(QStringLiteral("notes"));
}

void CustomerDialog::apply()
{
    if (!m_customer)
        return;
    // A newer record refills the form while the user has not typed.
    const auto detail = m_watcher.watch(customerDetailProvider(m_customer->id));
    if (const auto *value = detail.value())
        m_draft->load(value->customer.toJson());
}

void CustomerDialog::submit()
{
    if (!m_form->submit())
        return;
    sendCustomer(QPointer<CustomerDialog>(this), m_host, &m_container,
                 m_customer ? std::optional<QString>(m_customer->id) : std::nullopt,
                 m_draft->body(), m_onSaved, m_route);
}

void CustomerDialog::finish(std::exception_ptr failure)
{
    if (failure)
        m_form->failed(failure);
    else
        m_draft->submitSucceeded();
}

kit::DashOverlayRoute *showCustomerDialog(QWidget *context, platform::ProviderContainer &container,
                                          std::optional<api::Customer> customer,
                                          std::function<void(const api::CustomerDetail &)> onSaved)
{
    QPointer<QWidget> host(context);
    return kit::showDashDialog(
        context, [&container, customer, onSaved, host](kit::DashOverlayRoute *route) {
            auto *dialog = new CustomerDialog(container, customer, onSaved, route);
            dialog->setHost(host);
            return dialog;
        });
}

} // namespace velto::customers
