#include "pages/form_host.h"

#include "pages/form_view.h"

#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QApplication>
#include <QVBoxLayout>

namespace velto::pages {

namespace {

QCoro::Task<> fhRun(QPointer<FormHost> host, state::StaleMarker stale,
                    std::shared_ptr<api::DashboardApi> api, FormSave save, boost::json::object body,
                    QString successText, QPointer<QWidget> toastFallback)
{
    FormSaved saved;
    std::exception_ptr failure;
    try {
        saved = co_await save(std::move(api), std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (host)
            host->saveFailed(failure);
        co_return;
    }
    // The service took it: the reads are marked even when the host has gone by the answer.
    stale();
    if (host) {
        host->saveSucceeded(saved);
    } else if (toastFallback) {
        const QString text = saved.toast.isEmpty() ? successText : saved.toast;
        if (!text.isEmpty())
            kit::DashToast::success(toastFallback.data(), text);
    }
    if (saved.after)
        saved.after();
}

} // namespace

FormHost::FormHost(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec spec,
                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { follow(); })
    , m_spec(std::move(spec))
    , m_draft(std::make_unique<state::FormDraft>(std::move(form), container.read(state::tProvider)))
{
    setObjectName(m_spec.name);
    if (m_spec.fieldPrefix.isEmpty())
        m_spec.fieldPrefix = m_spec.name;
    m_draft->loadNew();
}

FormHost::~FormHost()
{
    disconnect(m_focusWatch);
}

void FormHost::buildForm(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_form = new FormView(*m_draft, t, m_spec.fieldPrefix);
    m_form->setOnSubmit([this] { save(); });
    m_form->setOnChanged([this](const QString &key) {
        if (!m_filling && !key.isEmpty()) {
            m_userEdited = true;
            m_userKeys.insert(key);
        }
        stateChanged();
        changed(key);
    });
    column->addWidget(m_form);
    // The first focus inside the form counts as touching it.
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
              if (now && m_form->isAncestorOf(now))
                  m_focused = true;
          });
}

bool FormHost::busy() const
{
    return m_draft->submitting();
}

bool FormHost::touched() const
{
    return m_focused || m_userEdited;
}

void FormHost::fill(const QString &key, const QVariant &value)
{
    // The page's value, not the user's: a newer record may still replace it.
    m_filling = true;
    (void)m_draft->assign(key, value);
    m_filling = false;
}

bool FormHost::unsaved() const
{
    for (const QString &key : m_userKeys)
        if (m_draft->dirty(key))
            return true;
    return false;
}

void FormHost::refill(const boost::json::object &record)
{
    m_filling = true;
    (void)m_draft->load(record);
    m_filling = false;
}

void FormHost::discard()
{
    m_draft->reset();
    m_focused = false;
    m_userEdited = false;
    m_userKeys.clear();
    stateChanged();
}

void FormHost::save()
{
    if (busy() || !prepare())
        return;
    // What was typed last counts even if the field still holds the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (!m_form->submit())
        return;
    std::optional<FormSave> save = saving();
    if (!save || !*save) {
        m_draft->submitSucceeded();
        stateChanged();
        return;
    }
    boost::json::object body = m_draft->body();
    // A retry of the same body is the same submission: the service records it once.
    if (m_key.isEmpty() || body != m_keyBody) {
        m_key = state::mintIdempotencyKey();
        m_keyBody = body;
    }
    stateChanged();
    auto api = state::apiWithIdempotencyKey(m_container.read(state::transportProvider), m_key);
    (void)fhRun(QPointer<FormHost>(this), state::StaleMarker(m_container, m_spec.stale),
                std::move(api), std::move(*save), std::move(body), m_spec.successText,
                m_spec.toastFallback);
}

void FormHost::saveFailed(const std::exception_ptr &failure)
{
    if (const std::optional<QString> placed = m_draft->submitFailed(failure)) {
        m_form->focusField(*placed);
    } else {
        const state::Translator t = m_container.read(state::tProvider);
        failureTold(m_spec.errorText ? m_spec.errorText(failure)
                                     : state::requestErrorText(failure, t));
    }
    stateChanged();
}

void FormHost::failureTold(const QString &text)
{
    kit::DashToast::error(this, text);
}

void FormHost::saveSucceeded(const FormSaved &saved)
{
    m_draft->submitSucceeded(saved.record);
    m_result = saved.result;
    // The next submission is another write.
    m_key.clear();
    m_keyBody.clear();
    stateChanged();
    finished(saved.toast.isEmpty() ? m_spec.successText : saved.toast);
}

} // namespace velto::pages
