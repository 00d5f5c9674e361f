// The form host's checks as typed (FormTypedCheck): a field's reason once it is left or whole,
// and the service's word on it after a pause in the typing.
#include "pages/form_host.h"

#include "pages/form_view.h"

#include "platform/future.h"
#include "state/forms/form_draft.h"

#include <QTimer>

namespace velto::pages {

namespace {

bool holds(const QWidget *field, const QWidget *widget)
{
    return widget && (field == widget || field->isAncestorOf(widget));
}

bool blank(const QVariant &value)
{
    return value.toString().trimmed().isEmpty();
}

QCoro::Task<> runTypedAsk(QPointer<FormHost> host, QString key, QVariant value, int generation,
                          std::function<QCoro::Task<std::optional<QString>>(QVariant value)> ask)
{
    std::optional<QString> reason;
    try {
        reason = co_await ask(value);
    } catch (...) {
        // A check the service could not answer says nothing: the save will tell.
        co_return;
    }
    if (host)
        host->typedAnswered(key, value, generation, reason);
}

} // namespace

const FormTypedCheck *FormHost::typedCheck(const QString &key) const
{
    for (const FormTypedCheck &check : m_spec.typedChecks)
        if (check.key == key)
            return &check;
    return nullptr;
}

void FormHost::showTypedReason(const QString &key)
{
    // Once shown, the draft follows the typing: the reason goes as soon as the value reads.
    if (m_draft->checkMessage(key) && !m_draft->error(key))
        (void)m_draft->tryFields({key});
}

void FormHost::typedChanged(const QString &key)
{
    const FormTypedCheck *check = typedCheck(key);
    if (!check)
        return;
    if (check->whole && check->whole(m_draft->value(key)))
        showTypedReason(key);
    askLater(*check);
}

void FormHost::typedLeft(QWidget *old, QWidget *now)
{
    if (!m_form)
        return;
    for (const FormTypedCheck &check : m_spec.typedChecks) {
        const QString key = check.key.name();
        const QWidget *field = m_form->fieldWidget(key);
        if (!field || !holds(field, old) || holds(field, now))
            continue;
        // Passing through a field says nothing of it; what the user typed there is judged.
        if (userSet(key))
            showTypedReason(key);
        const auto ask = m_typedAsks.constFind(key);
        if (ask != m_typedAsks.constEnd() && ask->pause && ask->pause->isActive()) {
            ask->pause->stop();
            askNow(key);
        }
    }
}

void FormHost::askLater(const FormTypedCheck &check)
{
    if (!check.ask)
        return;
    const QString key = check.key.name();
    TypedAsk &ask = m_typedAsks[key];
    // An answer on its way is for a value the field no longer holds.
    ++ask.generation;
    if (!ask.pause) {
        ask.pause = new QTimer(this);
        ask.pause->setSingleShot(true);
        ask.pause->setInterval(kTypedAskPause);
        connect(ask.pause, &QTimer::timeout, this, [this, key] { askNow(key); });
    }
    ask.pause->stop();
    const QVariant value = m_draft->value(key);
    if (blank(value) || m_draft->checkMessage(key) || (check.asks && !check.asks(*m_draft)))
        return;
    ask.pause->start();
}

void FormHost::askNow(const QString &key)
{
    const FormTypedCheck *check = typedCheck(key);
    if (!check || !check->ask || m_finished)
        return;
    platform::runDetached(runTypedAsk(QPointer<FormHost>(this), key, m_draft->value(key),
                                      m_typedAsks.value(key).generation, check->ask),
                          "ask the service about a field");
}

void FormHost::typedAnswered(const QString &key, const QVariant &value, int generation,
                             const std::optional<QString> &reason)
{
    if (m_finished || !reason || busy())
        return;
    if (m_typedAsks.value(key).generation != generation || m_draft->value(key) != value)
        return;
    m_filling = true;
    m_draft->refuse(key, *reason);
    m_filling = false;
}

} // namespace velto::pages
