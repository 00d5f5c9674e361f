#include "customers/dialogs.h"

#include "selling/data/labels.h"
#include "selling/phone_rule.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

QCoro::Task<> sendCustomer(QPointer<CustomerDialog> dialog, QPointer<QWidget> host,
                           platform::ProviderContainer *container,
                           std::optional<QString> customerId, CustomerDraft draft,
                           std::function<void(const api::CustomerDetail &)> onSaved,
                           QPointer<kit::DashOverlayRoute> route)
{
    const state::Translator t = container->read(state::tProvider);
    const auto invalidate = peopleInvalidator(*container);
    const auto api = container->read(state::apiProvider);
    std::optional<api::CustomerDetail> saved;
    std::exception_ptr failure;
    try {
        if (customerId)
            saved = co_await api->customers().updateCustomer(*customerId,
                                                             updateCustomerRequest(draft));
        else
            saved = co_await api->customers().createCustomer(createCustomerRequest(draft));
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
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("customer-dialog"));
    const state::Translator t = container.read(state::tProvider);
    const bool editing = m_customer.has_value();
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

    m_name = new kit::DashTextField;
    m_name->setObjectName(QStringLiteral("customer-name"));
    m_name->setLabel(t(QStringLiteral("customers.name")));
    m_name->input()->setMaxLength(kCustomerNameMax);
    m_name->setOnChanged([this](const QString &text) {
        m_draft.name = text;
        m_edited = true;
        showErrors();
    });
    frame.column->addWidget(m_name);

    m_phone = new kit::DashTextField;
    m_phone->setObjectName(QStringLiteral("customer-phone"));
    m_phone->setLabel(t(QStringLiteral("customers.phone")));
    m_phone->setLabelNote(optional);
    m_phone->input()->setMono(true);
    m_phone->input()->setTextDirection(Qt::LeftToRight);
    m_phone->setOnChanged([this](const QString &text) {
        m_draft.phone = text;
        m_edited = true;
        m_phoneRefusal.reset();
        showErrors();
    });
    frame.column->addWidget(m_phone);

    m_notes = new kit::DashTextField;
    m_notes->setObjectName(QStringLiteral("customer-notes"));
    m_notes->setLabel(t(QStringLiteral("customers.notes")));
    m_notes->setLabelNote(optional);
    m_notes->setMultiline(3, 6);
    m_notes->setOnChanged([this](const QString &text) {
        m_draft.notes = text;
        m_edited = true;
        showErrors();
    });
    frame.column->addWidget(m_notes);

    if (m_customer)
        fill(*m_customer);
    apply();
}

void CustomerDialog::fill(const api::Customer &customer)
{
    m_draft.name = customer.name;
    m_draft.phone = customer.phone.value_or(QString());
    m_draft.notes = customer.notes.value_or(QString());
    // Setting the fields reports changes; they are the service's, not the user's.
    const bool edited = m_edited;
    m_name->setValue(m_draft.name);
    m_phone->setValue(m_draft.phone);
    m_notes->setValue(m_draft.notes);
    m_edited = edited;
}

void CustomerDialog::apply()
{
    if (!m_customer)
        return;
    const auto detail = m_watcher.watch(customerDetailProvider(m_customer->id));
    const auto *value = detail.value();
    if (!value || m_edited)
        return;
    const QString shown = value->customer.toString();
    if (m_lastDetail == shown)
        return;
    m_lastDetail = shown;
    fill(value->customer);
}

void CustomerDialog::showErrors()
{
    const state::Translator t = m_container.read(state::tProvider);
    const CustomerDraftErrors errors
        = m_tried ? checkCustomerDraft(m_draft, selling::phoneRuleOf(m_container))
                  : CustomerDraftErrors{};
    const auto text = [&](const std::optional<QString> &key, int max) -> std::optional<QString> {
        if (!key)
            return std::nullopt;
        return selling::translateWith(t, *key, {{"max", QString::number(max)}});
    };
    m_name->setErrorText(text(errors.name, kCustomerNameMax));
    m_phone->setErrorText(m_phoneRefusal ? m_phoneRefusal : text(errors.phone, kCustomerNameMax));
    m_notes->setErrorText(text(errors.notes, kCustomerNotesMax));
    m_submit->setLoading(m_saving);
}

void CustomerDialog::submit()
{
    if (m_saving)
        return;
    m_phoneRefusal.reset();
    m_tried = true;
    showErrors();
    if (checkCustomerDraft(m_draft, selling::phoneRuleOf(m_container)).any())
        return;
    m_saving = true;
    showErrors();
    sendCustomer(QPointer<CustomerDialog>(this), m_host, &m_container,
                 m_customer ? std::optional<QString>(m_customer->id) : std::nullopt, m_draft,
                 m_onSaved, m_route);
}

void CustomerDialog::finish(std::exception_ptr failure)
{
    m_saving = false;
    if (failure) {
        const state::Translator t = m_container.read(state::tProvider);
        if (isPhoneTaken(failure)) {
            m_phoneRefusal = t(QStringLiteral("customers.errors.phoneTaken"));
            m_phone->input()->focusEditor(Qt::OtherFocusReason);
        } else {
            kit::DashToast::error(this, state::requestErrorText(failure, t));
        }
    }
    showErrors();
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
