/*
 * Carries a money dialog from its first values to the end of its request. The constructor joins a
 * form draft, the dialog frame and the change callbacks; save() checks the form, takes a call from
 * the subclass's request(), and hands it to the free coroutine mfRun, which reaches the dialog
 * through a QPointer after the wait. The draft holds the submitting state that busy() reads, and
 * mfRun reports the outcome back to it. Edits by the user and writes by fill() arrive at the same
 * callback, where m_filling tells them apart.
 */
#include "team/payroll_money_frame.h"

#include "team/data/staff_queries.h"
#include "team/employee_controls.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::team {

namespace {

constexpr int kMoneyDialogWidth = 512;

// The arguments are taken by value because the coroutine keeps its own copies in its frame while
// it waits; references to the dialog's members would dangle once it closed. The container is a
// plain pointer, so it has to outlive the request.
QCoro::Task<> mfRun(QPointer<MoneyDialog> dialog, QPointer<kit::DashOverlayRoute> route,
                    platform::ProviderContainer *container, std::shared_ptr<api::DashboardApi> api,
                    MoneyCall call, PayrollErrorContext errors)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    // Taken now: the reads are marked even when the dialog has gone by the answer.
    const state::StaleMarker staffStale(*container, stale::staff());
    QString toast;
    try {
        toast = co_await call(std::move(api));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (dialog) {
            (void)dialog->draft().submitFailed(failure);
            // save() turned the button off; this callback turns it on again so the same dialog,
            // with the same key, can try once more.
            pages::dialogFailed(dialog.data(), sulvaneErrorMessage(failure, t, format, errors),
                                [dialog] { dialog->saveButton()->setEnabled(true); });
        }
        co_return;
    }
    staffStale();
    if (dialog) {
        dialog->draft().submitSucceeded();
        // The toast comes before the pop because it takes the dialog as its context. The true
        // handed to pop is the result the route closes with.
        if (route) {
            kit::DashToast::success(dialog.data(), toast);
            route->pop(QVariant(true));
        }
    }
}

} // namespace

MoneyDialog::MoneyDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                         state::FormSpec form, MoneyFrameSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { follow(); })
    , m_route(route)
    , m_spec(std::move(spec))
    , m_key(state::mintIdempotencyKey())
{
    setObjectName(m_spec.name);
    const state::Translator t = container.read(state::tProvider);
    m_draft = std::make_unique<state::FormDraft>(std::move(form), t);
    m_draft->loadNew();
    pages::DialogFrameSpec frame;
    frame.title = m_spec.title;
    frame.cancelLabel = t(QStringLiteral("common.cancel"));
    frame.cancelVariant = kit::DashButtonVariant::Ghost;
    frame.submitLabel
        = m_spec.saveLabel.isEmpty() ? t(QStringLiteral("common.save")) : m_spec.saveLabel;
    frame.submitKey = m_spec.name + QStringLiteral("-save");
    frame.submitVariant = m_spec.destructive ? kit::DashButtonVariant::Destructive
                                             : kit::DashButtonVariant::Primary;
    frame.onSubmit = [this] { save(); };
    const pages::DialogFrame built = pages::buildDialogFrame(this, route, std::move(frame));
    m_save = built.submit;
    m_column = built.column;
    m_column->setSpacing(12);
    // The label is made even for an empty hint, only hidden, so setHint() can show a text later
    // without touching the layout.
    m_hint = teamNote(m_spec.hint, false, this);
    m_hint->setObjectName(m_spec.name + QStringLiteral("-hint"));
    m_hint->setVisible(!m_spec.hint.isEmpty());
    m_column->addWidget(m_hint);
    m_form = new pages::FormView(*m_draft, t, m_spec.name);
    m_form->setOnSubmit([this] { save(); });
    // Runs for user edits and for fill() alike: only the former are recorded as the user's, but
    // changed() hears of both.
    m_form->setOnChanged([this](const QString &key) {
        if (!m_filling) {
            m_userEdited = true;
            m_userKeys.insert(key);
        }
        // An edit made while the request runs must not bring the button back, or a second press
        // would look possible.
        m_save->setEnabled(!busy());
        changed(key);
    });
    m_column->addWidget(m_form);
    // A choice among a few words is a row of segments, not a list to open.
    for (const state::FormField &field : m_draft->spec().fields)
        if (field.kind == state::FieldKind::Select)
            segment(field, t);
    // The first focus inside the form counts as touching it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // now is null when no widget has the focus. The form widget is not its own ancestor, so
        // the focus has to land on something inside it.
        if (now && m_form->isAncestorOf(now))
            m_focused = true;
    });
}

// Defined here because the header only declares FormDraft, and the unique_ptr needs the whole type
// to delete it.
MoneyDialog::~MoneyDialog() = default;

void MoneyDialog::segment(const state::FormField &field, const state::Translator &t)
{
    std::vector<kit::DashOption> options;
    for (const state::FieldOption &option : field.options)
        options.push_back(kit::dashOption(option.value, t(option.labelKey)));
    auto *control = new kit::DashSegmentedControl(std::move(options));
    control->setLabel(t(field.labelKey));
    control->setExpand(true);
    state::FormDraft *draft = m_draft.get();
    control->setOnChanged(
        [draft, key = field.key](const QVariant &value) { (void)draft->setValue(key, value); });
    // Drawn again after the event that chose it: a segment's own tap must not pull it from under
    // itself.
    QPointer<kit::DashSegmentedControl> shown(control);
    // Shared between calls of the editor's setter: the value last sent to the control. While it is
    // still invalid nothing has been sent, so the first value passes; a repeat of the same value
    // then queues nothing.
    auto last = std::make_shared<QVariant>();
    m_form->setEditor(field.key, {control,
                                  [shown, last](const QVariant &value) {
                                      if (!shown || (last->isValid() && *last == value))
                                          return;
                                      *last = value;
                                      QMetaObject::invokeMethod(
                                          shown.data(),
                                          [shown, value] {
                                              if (shown)
                                                  shown->setValue(value);
                                          },
                                          Qt::QueuedConnection);
                                  },
                                  {}});
}

bool MoneyDialog::busy() const
{
    return m_draft->submitting();
}

bool MoneyDialog::touched() const
{
    return m_focused || m_userEdited;
}

void MoneyDialog::setHint(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void MoneyDialog::fill(const QString &key, const QVariant &value)
{
    // Raised only around this write, so a change reported while setValue runs is not counted in
    // m_userKeys and leaves touched() as it was.
    m_filling = true;
    (void)m_draft->setValue(key, value);
    m_filling = false;
}

void MoneyDialog::save()
{
    if (busy())
        return;
    // What was typed last counts even if the field still holds the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    if (!m_form->submit())
        return;
    // Asked only after submit() has accepted the form, so request() can build on checked values.
    std::optional<MoneyCall> call = request();
    if (!call) {
        // Nothing to send: the draft is told it is finished, with no toast, no stale mark and no
        // pop from here.
        m_draft->submitSucceeded();
        return;
    }
    m_save->setEnabled(false);
    // A new client for each try, but with the key made in the constructor, so a repeat after a
    // failure is sent under the same key.
    auto api = state::apiWithIdempotencyKey(m_container.read(state::transportProvider), m_key);
    (void)mfRun(QPointer<MoneyDialog>(this), QPointer<kit::DashOverlayRoute>(m_route), &m_container,
                std::move(api), std::move(*call), m_spec.errors);
}

kit::DashOverlayRoute *showMoneyDialog(QWidget *context,
                                       std::function<QWidget *(kit::DashOverlayRoute *)> make)
{
    return kit::showDashDialog(context, std::move(make), true, kMoneyDialogWidth);
}

} // namespace velto::team
