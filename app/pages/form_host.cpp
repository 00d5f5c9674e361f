#include "pages/form_host.h"

#include "pages/business_day.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/unknown_writes.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/exception.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "state/scope/state.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <utility>

namespace velto::pages {

namespace {

using FailureWording = std::function<QString(const std::exception_ptr &)>;
// Tells, on the widget given, the writes of their own that failed.
using WritesFailedTeller = std::function<void(QWidget *on, const FormWritesFailed &failed)>;

const FormWritesFailed *writesFailedOf(const std::exception_ptr &failure)
{
    if (!failure)
        return nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const FormWritesFailed &failed) {
        // The exception object lives as long as the pointer that holds it.
        return &failed;
    } catch (...) {
        return nullptr;
    }
}

// A save of writes stopped at a failure after some of its writes went through: the failure as it
// came, and how many went through (what the reads show of them is out of date).
class WritesStopped final : public std::exception
{
public:
    WritesStopped(std::exception_ptr failure, std::size_t through)
        : failure(std::move(failure))
        , through(through)
    {}
    [[nodiscard]] const char *what() const noexcept override { return "writes stopped"; }

    std::exception_ptr failure;
    std::size_t through;
};

// The failure as the host tells it, and how many writes of the save went through before it.
std::pair<std::exception_ptr, std::size_t> stoppedFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WritesStopped &stopped) {
        return {stopped.failure, stopped.through};
    } catch (...) {
        return {std::move(failure), 0};
    }
}

// The one toast of writes of their own where some failed: how many stand saved and how many
// failed, and why the first failed (named when it stands under no field).
void tellWritesFailed(QWidget *on, const FormWritesFailed &failed,
                      const std::function<QString(std::size_t, std::size_t)> &title,
                      const FailureWording &wording, const state::Translator &t)
{
    const FormWritesFailed::Failure &first = failed.failures.front();
    QString reason = wording(first.failure);
    if (first.field.isEmpty() && !first.label.isEmpty()) {
        state::TranslateOptions named;
        named.args["field"] = first.label.toStdString();
        named.args["reason"] = reason.toStdString();
        reason = t(QStringLiteral("common.forms.fieldRefused"), named);
    }
    QString heading;
    if (title) {
        heading = title(failed.saved, failed.failures.size());
    } else {
        state::TranslateOptions counts;
        counts.args["ok"] = failed.saved;
        counts.args["failed"] = failed.failures.size();
        heading = t(QStringLiteral("common.forms.savedPartial"), counts);
    }
    kit::DashToast::error(on, heading, reason);
}

QCoro::Task<> runSave(QPointer<FormHost> host, state::StaleMarker stale,
                      std::shared_ptr<api::DashboardApi> api, FormSave save,
                      boost::json::object body, QString successText,
                      QPointer<QWidget> toastFallback,
                      std::function<bool(const std::exception_ptr &)> staleAfter,
                      FailureWording failureText, WritesFailedTeller tellWrites)
{
    FormSaved saved;
    std::exception_ptr failure;
    try {
        saved = co_await save(std::move(api), std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::size_t through = 0;
        std::tie(failure, through) = stoppedFailure(std::move(failure));
        const FormWritesFailed *failed = writesFailedOf(failure);
        if (failed)
            through = failed->through;
        // Writes that went through changed what the reads show, whatever failed after them.
        if (through > 0 || (staleAfter && staleAfter(failure)))
            stale();
        if (host)
            host->saveFailed(failure);
        else if (failed && !failed->failures.empty() && toastFallback)
            // Some were saved: which were not is still the user's to know.
            tellWrites(toastFallback.data(), *failed);
        else if (through > 0 && toastFallback)
            kit::DashToast::error(toastFallback.data(), failureText(failure));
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

// A field's own write: its stale paths marked once taken, even when the host has gone by then.
QCoro::Task<> runFieldWrite(QPointer<FormHost> host, state::StaleMarker stale,
                            std::shared_ptr<api::DashboardApi> api, FieldWrite write,
                            QPointer<QWidget> toastFallback)
{
    std::optional<FormSaved> saved;
    std::exception_ptr failure;
    try {
        saved = co_await write.send(std::move(api), write.sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        stale();
    if (host)
        host->fieldWriteEnded(write, saved, failure);
    else if (saved && !saved->toast.isEmpty() && toastFallback)
        kit::DashToast::success(toastFallback.data(), saved->toast);
    if (saved && saved->after)
        saved->after();
}

QCoro::Task<> runFieldRead(QPointer<FormHost> host, QString key,
                           std::function<QCoro::Task<QString>()> read)
{
    QString text;
    std::exception_ptr failure;
    try {
        text = co_await read();
    } catch (...) {
        failure = std::current_exception();
    }
    if (host)
        host->fieldReadEnded(key, text, failure);
}

// A refusal is the service's answer to this body; a failure to reach it (or a service too busy
// to answer) is not, and the same press may go again.
bool isRefusal(const std::exception_ptr &failure)
{
    const api::ApiException *answer = api::apiExceptionOf(failure);
    if (!answer)
        return false;
    const int status = answer->status();
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// What the writes of one save hold across its retries.
struct SaveWrites
{
    std::vector<FormWrite> writes;
    FormWritesMode mode = FormWritesMode::StopAtFailure;
    // What each write sent last time it went through, by index.
    std::vector<std::optional<boost::json::object>> sent;
    FormSaved gathered;
    std::vector<std::function<void()>> afters;
};

// A write's members of the body; for a write with none, the members no other write names.
boost::json::object membersOf(const boost::json::object &body, const QStringList &members,
                              const QStringList &named)
{
    if (members.isEmpty()) {
        boost::json::object rest = body;
        for (const QString &member : named)
            rest.erase(member.toStdString());
        return rest;
    }
    boost::json::object part;
    for (const QString &member : members)
        if (const boost::json::value *value = body.if_contains(member.toStdString()))
            part[member.toStdString()] = *value;
    return part;
}

QCoro::Task<FormSaved> saveSeveral(std::shared_ptr<SaveWrites> held,
                                   std::shared_ptr<api::DashboardApi> api, boost::json::object body)
{
    // Kept across a retry: the writes that went through before the failure are not sent again,
    // and their answers still make the record.
    FormSaved &all = held->gathered;
    QStringList named;
    for (const FormWrite &write : held->writes)
        named << write.members;
    FormWritesFailed failed;
    std::size_t taking = 0; // the writes this body holds a part of
    for (std::size_t index = 0; index < held->writes.size(); ++index) {
        const FormWrite &write = held->writes[index];
        const bool own = held->mode == FormWritesMode::EachOnItsOwn || write.apart;
        const boost::json::object part = membersOf(body, write.members, named);
        if (!write.members.isEmpty() && part.empty())
            continue;
        ++taking;
        if (held->sent[index] && *held->sent[index] == part)
            continue;
        // Each write under the key of its own request (the host's client), kept by its retries.
        FormSaved saved;
        try {
            saved = co_await write.send(api, write.members.isEmpty() ? part : body);
        } catch (...) {
            // The first failure ends the save; what went through before it is told with it.
            if (!own && failed.through == 0)
                throw;
            if (!own)
                throw WritesStopped(std::current_exception(), failed.through);
            failed.failures.push_back({index, write.label, std::current_exception(), write.field,
                                       write.entry, write.entryField});
            continue;
        }
        ++failed.through;
        held->sent[index] = part;
        if (saved.record) {
            if (!all.record)
                all.record = boost::json::object();
            for (const auto &member : *saved.record)
                (*all.record)[member.key()] = member.value();
        }
        if (!saved.toast.isEmpty())
            all.toast = saved.toast;
        if (!saved.result.isNull())
            all.result = saved.result;
        // A write that keeps the host open (one action among the dialog's) keeps it open.
        all.stays = all.stays || saved.stays;
        if (saved.after)
            held->afters.push_back(std::move(saved.after));
    }
    // What went through stays sent and gathered for the retry of the rest.
    if (!failed.failures.empty()) {
        failed.saved = taking - failed.failures.size();
        throw failed;
    }
    FormSaved out = std::move(all);
    if (!held->afters.empty())
        out.after = [afters = std::move(held->afters)] {
            for (const auto &after : afters)
                after();
        };
    // The next submission starts afresh.
    held->gathered = {};
    held->afters.clear();
    for (auto &sent : held->sent)
        sent.reset();
    co_return out;
}

} // namespace

FormSave severalWrites(std::vector<FormWrite> writes, FormWritesMode mode)
{
    auto held = std::make_shared<SaveWrites>();
    held->mode = mode;
    held->sent.resize(writes.size());
    held->writes = std::move(writes);
    return [held](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveSeveral(held, std::move(api), std::move(body));
    };
}

FormHost::FormHost(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec spec,
                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { follow(); })
    , m_spec(std::move(spec))
    , m_draft(std::make_unique<state::FormDraft>(std::move(form), container.read(state::tProvider)))
    , m_keys(std::make_shared<state::WriteKeys>())
{
    setObjectName(m_spec.name);
    if (m_spec.fieldPrefix.isEmpty())
        m_spec.fieldPrefix = m_spec.name;
    m_draft->loadNew();
    if (m_spec.savePause) {
        m_pause = new QTimer(this);
        m_pause->setSingleShot(true);
        m_pause->setInterval(*m_spec.savePause);
        connect(m_pause, &QTimer::timeout, this, [this] { pauseEnded(); });
    }
}

QString FormHost::idempotencyKey() const
{
    return m_keys->pressKeys().value(0);
}

void FormHost::newSubmission()
{
    m_keys->clear();
}

FormHost::~FormHost()
{
    disconnect(m_focusWatch);
}

void FormHost::buildForm(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_form = new FormView(*m_draft, t, m_spec.fieldPrefix, nullptr, m_spec.heldFields);
    if (const std::optional<QDate> today = businessToday(m_container))
        m_form->setToday(*today);
    m_form->setOnSubmit([this] { save(); });
    m_form->setOnChanged([this](const QString &key) {
        if (!key.isEmpty())
            m_refused = false;
        if (!m_filling && !key.isEmpty()) {
            m_userEdited = true;
            m_userKeys.insert(key);
            if (m_pause)
                m_pause->start();
        }
        stateChanged();
        changed(key);
        if (!m_filling && !key.isEmpty())
            typedChanged(key);
    });
    if (QWidget *warning = unknownOutcomeWarning(t))
        column->addWidget(warning);
    column->addWidget(m_form);
    // The first focus inside the form counts as touching it.
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
              if (now && m_form->isAncestorOf(now))
                  m_focused = true;
              if (old)
                  typedLeft(old, now);
          });
}

QWidget *FormHost::unknownOutcomeWarning(const state::Translator &t) const
{
    const auto at = m_container.read(state::unknownWritesProvider)
                        .recent(m_spec.name, m_container.read(platform::clockProvider)->now());
    if (!at)
        return nullptr;
    state::TranslateOptions options;
    options.args["time"]
        = m_container.read(state::formatProvider)
              .fmtTime(std::chrono::time_point_cast<std::chrono::microseconds>(*at))
              .toStdString();
    auto *label = new QLabel(t(QStringLiteral("common.forms.unknownOutcomeBefore"), options));
    label->setObjectName(m_spec.name + QStringLiteral("-unknown-outcome"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(design::DashType::small().font());
    const auto &colors = design::VeltoColors::of(this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colors.warning);
    label->setPalette(palette);
    return label;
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
    // What the service was asked about the typing no longer stands.
    for (TypedAsk &ask : m_typedAsks) {
        ++ask.generation;
        if (ask.pause)
            ask.pause->stop();
    }
    m_draft->reset();
    m_lastFailed = false;
    m_pauseOwed = false;
    if (m_pause)
        m_pause->stop();
    m_focused = false;
    m_userEdited = false;
    m_userKeys.clear();
    discarded();
    stateChanged();
}

void FormHost::save()
{
    if (m_finished || busy())
        return;
    if (m_refused) {
        // The same form would be refused again: the reason stays where it is.
        if (!m_refusedKey.isEmpty())
            pointAt(m_refusedKey);
        return;
    }
    if (!prepare())
        return;
    // What was typed last counts even if the field still holds the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (!m_form->submit()) {
        if (const std::optional<QString> key = m_draft->firstError())
            pointAt(*key);
        return;
    }
    std::optional<FormSave> save = saving();
    if (!save || !*save) {
        m_draft->submitSucceeded();
        stateChanged();
        return;
    }
    boost::json::object body = m_draft->body();
    if (m_pause) {
        m_sentValues.clear();
        for (const state::FormField &field : m_draft->spec().fields)
            m_sentValues.insert(field.key, m_draft->value(field.key));
    }
    // A retry of the same body is the same submission: each of its writes keeps its key, and the
    // service records it once; a changed body is another write.
    m_keys->nextPress();
    if (!m_spec.keyMember.isEmpty()) {
        body.erase(m_spec.keyMember.toStdString());
        const QByteArray key = m_keys->keyFor(body).toUtf8();
        body[m_spec.keyMember.toStdString()] = std::string_view(key.constData(), key.size());
    }
    stateChanged();
    auto api = state::apiWithWriteKeys(m_container.read(state::transportProvider), m_keys);
    platform::runDetached(
        runSave(
            QPointer<FormHost>(this), state::StaleMarker(m_container, m_spec.stale), std::move(api),
            std::move(*save), std::move(body), m_spec.successText, m_spec.toastFallback,
            m_spec.staleAfter, failureText(),
            [title = m_spec.writesFailedTitle, wording = failureText(),
             t = m_container.read(state::tProvider)](QWidget *on, const FormWritesFailed &failed) {
                tellWritesFailed(on, failed, title, wording, t);
            }),
        "save the form");
}

bool FormHost::saveOwed() const
{
    return m_pauseOwed || (m_pause && m_pause->isActive());
}

void FormHost::pauseEnded()
{
    if (m_finished)
        return;
    if (busy()) {
        m_pauseOwed = true;
        return;
    }
    save();
}

void FormHost::pauseAfterSave()
{
    // Changes made while the save ran wait their own pause.
    if (m_pauseOwed) {
        m_pauseOwed = false;
        if (m_pause && unsaved())
            m_pause->start();
    }
}

bool FormHost::writeField(FieldWrite write)
{
    if (write.id.isEmpty())
        write.id = write.field;
    if (m_finished || !write.send || m_fieldWrites.contains(write.id))
        return false;
    // A retry of what failed is the same write: the service records it once.
    auto &keys = m_fieldKeys[write.id];
    if (!keys)
        keys = std::make_shared<state::WriteKeys>();
    keys->nextPress();
    m_fieldWrites.insert(write.id);
    auto api = state::apiWithWriteKeys(m_container.read(state::transportProvider), keys);
    state::StaleMarker stale(m_container, write.stale.empty() ? m_spec.stale : write.stale);
    stateChanged();
    platform::runDetached(runFieldWrite(QPointer<FormHost>(this), std::move(stale), std::move(api),
                                        std::move(write), m_spec.toastFallback),
                          "write a field");
    return true;
}

void FormHost::fieldWriteEnded(const FieldWrite &write, const std::optional<FormSaved> &saved,
                               const std::exception_ptr &failure)
{
    m_fieldWrites.remove(write.id);
    // What the service holds now, not the user's edit. A line's field is put back by its page's
    // `done`, which knows what the service holds; the reason then stands under it.
    m_filling = true;
    if (failure && write.entry < 0) {
        m_draft->revert(write.field);
    } else if (!failure) {
        m_fieldKeys.remove(write.id);
        if (write.entry < 0 && saved && saved->record)
            m_draft->settleFrom(write.field, *saved->record);
        else if (write.entry < 0)
            m_draft->settle(write.field,
                            write.value.isValid() ? write.value : m_draft->value(write.field));
    }
    if (write.done)
        write.done(failure);
    if (failure)
        m_draft->refuse(write.field, failureText()(failure), write.entry, write.entryField);
    m_filling = false;
    stateChanged();
    const QString toast = saved ? saved->toast : QString();
    if (!failure && !toast.isEmpty())
        kit::DashToast::success(this, toast);
}

void FormHost::fillFromRead(const QString &key, std::function<QCoro::Task<QString>()> read)
{
    if (m_finished || !read || m_fieldWrites.contains(key))
        return;
    m_fieldWrites.insert(key);
    const state::FormField *field = m_draft->spec().field(key);
    if (field && !field->look.actionName.isEmpty())
        if (kit::DashButton *action = m_form->actionButton(field->look.actionName))
            action->setLoading(true);
    platform::runDetached(runFieldRead(QPointer<FormHost>(this), key, std::move(read)),
                          "read into a field");
}

void FormHost::fieldReadEnded(const QString &key, const QString &text,
                              const std::exception_ptr &failure)
{
    m_fieldWrites.remove(key);
    const state::FormField *field = m_draft->spec().field(key);
    if (field && !field->look.actionName.isEmpty())
        if (kit::DashButton *action = m_form->actionButton(field->look.actionName))
            action->setLoading(false);
    if (failure)
        m_draft->refuse(key, failureText()(failure));
    else
        (void)m_draft->setValue(key, text);
    stateChanged();
}

bool FormHost::focusOn(const QString &key)
{
    reveal(key);
    QWidget *widget = m_form->fieldWidget(key);
    if (!widget || !widget->isVisibleTo(this))
        return false;
    m_form->focusField(key);
    return true;
}

void FormHost::pointAt(const QString &key)
{
    if (focusOn(key))
        return;
    // Nowhere to be seen: the failure names the field with its reason.
    const state::FormField *field = m_draft->spec().field(key);
    const std::optional<QString> error = m_draft->error(key);
    if (!field || !error)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    if (field->labelKey.isEmpty()) {
        failureTold(*error);
        return;
    }
    state::TranslateOptions options;
    options.args["field"] = t(field->labelKey).toStdString();
    options.args["reason"] = error->toStdString();
    failureTold(t(QStringLiteral("common.forms.fieldRefused"), options));
}

void FormHost::saveFailed(const std::exception_ptr &failure)
{
    // Sent, with no answer: a new form of this kind warns for a while that it may be there.
    if (api::isOutcomeUnknown(failure)) {
        m_unknownAt = m_container.read(platform::clockProvider)->now();
        m_unknownKeys = m_keys->pressKeys();
        m_container.notifier(state::unknownWritesProvider).note(m_spec.name, *m_unknownAt);
    }
    m_refused = isRefusal(failure);
    m_refusedKey.clear();
    if (const std::optional<QString> placed = m_draft->submitFailed(failure, m_spec.errorText)) {
        m_refusedKey = *placed;
        pointAt(*placed);
    } else if (const FormWritesFailed *failed = writesFailedOf(failure);
               failed && !failed->failures.empty()) {
        // The toast has named the first failure already: its field only takes the focus.
        if (const std::optional<QString> under = placeWriteFailures(*failed)) {
            m_refusedKey = *under;
            (void)focusOn(*under);
        }
    } else {
        const bool refused = m_refused;
        std::vector<QVariant> before;
        for (const state::FormField &field : m_draft->spec().fields)
            before.push_back(m_draft->value(field.key));
        failureTold(failureText()(failure));
        // A host that only put the reason under a line of its own is still refused; one that
        // changed the form over the failure (asking the other way round) is not.
        std::size_t at = 0;
        bool same = true;
        for (const state::FormField &field : m_draft->spec().fields)
            same = same && m_draft->value(field.key) == before[at++];
        if (same)
            m_refused = refused;
    }
    m_lastFailed = true;
    pauseAfterSave();
    stateChanged();
}

std::optional<QString> FormHost::placeWriteFailures(const FormWritesFailed &failed)
{
    // Each reason under its own field. When every one stands under one, the same press again
    // is refused again until one changes.
    const FailureWording wording = failureText();
    std::optional<QString> first;
    bool refused = true;
    m_filling = true;
    for (const FormWritesFailed::Failure &one : failed.failures) {
        refused = refused && isRefusal(one.failure);
        if (one.field.isEmpty() || !m_draft->spec().field(one.field)) {
            refused = false;
            continue;
        }
        m_draft->refuse(one.field, wording(one.failure), one.entry, one.entryField);
        first = first.value_or(one.field);
    }
    m_filling = false;
    m_refused = refused;
    tellWritesFailed(this, failed, m_spec.writesFailedTitle, wording,
                     m_container.read(state::tProvider));
    return first;
}

std::function<QString(const std::exception_ptr &)> FormHost::failureText() const
{
    if (m_spec.errorText)
        return m_spec.errorText;
    return [t = m_container.read(state::tProvider)](const std::exception_ptr &failure) {
        return state::requestErrorText(failure, t);
    };
}

void FormHost::failureTold(const QString &text)
{
    kit::DashToast::error(this, text);
}

void FormHost::saveSucceeded(const FormSaved &saved)
{
    // Typed while the save ran (a form saved as it is typed): not what was saved, still to save.
    QHash<QString, QVariant> meanwhile;
    for (auto it = m_sentValues.cbegin(); it != m_sentValues.cend(); ++it)
        if (m_draft->value(it.key()) != it.value())
            meanwhile.insert(it.key(), m_draft->value(it.key()));
    m_draft->submitSucceeded(saved.record);
    for (auto it = meanwhile.cbegin(); it != meanwhile.cend(); ++it) {
        if (!saved.record) {
            m_filling = true;
            m_draft->settle(it.key(), m_sentValues.value(it.key()));
            m_filling = false;
        }
        (void)m_draft->setValue(it.key(), it.value());
    }
    m_sentValues.clear();
    m_result = saved.result;
    // Answered with every key the unanswered press sent: those writes are there once. A changed
    // body went under new keys, and what the lost press did stays unknown.
    if (m_unknownAt && !m_unknownKeys.isEmpty()
        && std::all_of(m_unknownKeys.cbegin(), m_unknownKeys.cend(),
                       [this](const QString &key) { return m_keys->pressKeys().contains(key); }))
        m_container.notifier(state::unknownWritesProvider).settled(m_spec.name, *m_unknownAt);
    m_unknownAt.reset();
    m_unknownKeys.clear();
    // The next submission is another write.
    m_keys->clear();
    m_refused = false;
    m_lastFailed = false;
    const QString toast = saved.toast.isEmpty() ? m_spec.successText : saved.toast;
    pauseAfterSave();
    if (saved.stays) {
        stateChanged();
        if (!toast.isEmpty())
            kit::DashToast::success(this, toast);
        return;
    }
    stateChanged();
    finished(toast);
}

} // namespace velto::pages
