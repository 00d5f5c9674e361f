#include "pages/form_dialog.h"

#include "pages/dialog_frame.h"
#include "pages/form_step_row.h"
#include "pages/form_view.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::pages {

namespace {

// Eats the presses that land in the window for a double-click's time after a dialog closed:
// the press meant for the dialog's button must not reach the card under it.
class PressBarrier final : public QObject
{
public:
    explicit PressBarrier(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto *widget = qobject_cast<QWidget *>(watched);
            return widget && m_window && widget->window() == m_window;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

FormDialog::FormDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                       state::FormSpec form, FormHostSpec host, FormDialogSpec dialog,
                       QWidget *parent)
    : FormHost(container, std::move(form), std::move(host), parent)
    , m_route(route)
{
    const state::Translator t = container.read(state::tProvider);
    DialogFrameSpec frame;
    frame.title = dialog.title;
    frame.description = dialog.description;
    frame.cancelLabel
        = dialog.cancelLabel.isEmpty() ? t(QStringLiteral("common.cancel")) : dialog.cancelLabel;
    frame.cancelVariant = dialog.cancelVariant;
    frame.showClose = dialog.showClose;
    frame.submitLabel
        = dialog.saveLabel.isEmpty() ? t(QStringLiteral("common.save")) : dialog.saveLabel;
    frame.submitKey
        = dialog.saveKey.isEmpty() ? m_spec.name + QStringLiteral("-save") : dialog.saveKey;
    frame.submitVariant = dialog.destructive ? kit::DashButtonVariant::Destructive
                                             : kit::DashButtonVariant::Primary;
    frame.onSubmit = [this] { press(); };
    m_steps = std::move(dialog.steps);
    m_saveLabel = frame.submitLabel;
    m_nextLabel = t(QStringLiteral("common.next"));
    if (m_steps.size() > 1) {
        m_back = new kit::DashButton(t(QStringLiteral("common.back")));
        m_back->setObjectName(m_spec.name + QStringLiteral("-back"));
        m_back->setVariant(kit::DashButtonVariant::Ghost);
        m_back->setAction([this] { back(); });
        dialog.leadingActions.push_back(m_back);
    }
    frame.leadingActions = std::move(dialog.leadingActions);
    const DialogFrame built = buildDialogFrame(this, route, std::move(frame));
    // The body stands alone until the surface's first show places it: made at the size of the
    // window the dialog opens over, content that lays out by the window's width reads that
    // width, not an unplaced widget's default 640, on a first open as on a reopen.
    if (!built.body->parentWidget() && route)
        if (auto *context = qobject_cast<QWidget *>(route->parent()))
            built.body->resize(context->window()->size());
    m_save = built.submit;
    m_cancel = built.cancel;
    m_surface = built.surface;
    m_column = built.column;
    m_column->setSpacing(dialog.spacing);
    m_hint = new QLabel(dialog.hint);
    m_hint->setObjectName(m_spec.name + QStringLiteral("-hint"));
    m_hint->setWordWrap(true);
    m_hint->setFont(design::DashType::body().font());
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    m_hint->setPalette(palette);
    // Placed before it is shown: a label shown without a parent is a window of its own, which
    // takes the activation from the one the dialog stands in.
    m_column->addWidget(m_hint);
    m_hint->setVisible(!dialog.hint.isEmpty());
    if (m_steps.size() > 1) {
        QStringList titles;
        for (const FormStep &step : m_steps)
            titles << step.title;
        m_stepRow = new FormStepRow(titles, dialog.progressLabel.isEmpty()
                                                ? t(QStringLiteral("common.forms.progress"))
                                                : dialog.progressLabel);
        m_stepRow->setObjectName(m_spec.name + QStringLiteral("-steps"));
        m_column->addWidget(m_stepRow);
        m_stepLine = new QLabel;
        m_stepLine->setObjectName(m_spec.name + QStringLiteral("-step"));
        m_stepLine->setFont(design::DashType::bodyStrong().font());
        m_column->addWidget(m_stepLine);
    }
    buildForm(m_column);
    // Every way out asks alike; a dialog with more to lose than its form widens `editsToLose`.
    QPointer<FormDialog> self(this);
    guardLeavingWhile(
        route, this, [self] { return self && self->editsToLose(); }, t,
        [self] { return self && self->busy(); }, std::move(dialog.leaveWords));
    if (m_steps.size() > 1)
        showStep(0);
    // After the route's own work on finishing (the overlay removed, the focus given back).
    if (route)
        connect(route, &kit::DashOverlayRoute::finished, this, [this] { closing(); });
}

void FormDialog::closing()
{
    m_closed = true;
    ended();
    // Out of sight, a field an answer refuses later takes no focus from the page behind.
    if (form())
        form()->hide();
}

QStringList FormDialog::stepKeys(int step) const
{
    QStringList keys;
    if (step >= 0 && step < int(m_steps.size()))
        for (const state::AnyFormKey &key : m_steps[std::size_t(step)].keys)
            keys << key.name();
    return keys;
}

int FormDialog::stepOf(const QString &key) const
{
    for (int index = 0; index < int(m_steps.size()); ++index)
        if (stepKeys(index).contains(key))
            return index;
    return -1;
}

void FormDialog::back()
{
    if (m_steps.size() > 1 && m_step > 0 && !busy())
        showStep(m_step - 1);
}

void FormDialog::showStep(int step)
{
    m_step = step;
    for (int index = 0; index < int(m_steps.size()); ++index)
        for (const QString &key : stepKeys(index))
            form()->setFieldVisible(key, index == step);
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["current"] = step + 1;
    options.args["total"] = int(m_steps.size());
    QString line = t(QStringLiteral("common.forms.stepOf"), options);
    if (!m_steps[std::size_t(step)].title.isEmpty())
        line += QStringLiteral(" · ") + m_steps[std::size_t(step)].title;
    m_stepLine->setText(line);
    m_stepRow->setCurrent(step);
    m_back->setVisible(step > 0);
    m_save->setLabel(step + 1 < int(m_steps.size()) ? m_nextLabel : m_saveLabel);
    stepShown(step);
}

void FormDialog::press()
{
    if (busy())
        return;
    if (m_steps.size() <= 1 || m_step + 1 >= int(m_steps.size())) {
        save();
        return;
    }
    const QStringList keys = stepKeys(m_step);
    // A refusal on this step holds it until the field changes.
    if (refused() && keys.contains(refusedKey())) {
        pointAt(refusedKey());
        return;
    }
    if (!draft().tryFields(keys)) {
        for (const QString &key : keys)
            if (draft().error(key)) {
                pointAt(key);
                break;
            }
        return;
    }
    showStep(m_step + 1);
}

void FormDialog::reveal(const QString &key)
{
    if (const int step = stepOf(key); step >= 0 && step != m_step)
        showStep(step);
}

FormDialog::~FormDialog() = default;

kit::DashOverlayRoute *FormDialog::route() const
{
    return m_route;
}

void FormDialog::load(const boost::json::object &record)
{
    refill(record);
}

void FormDialog::setTitles(const QString &title, const QString &description)
{
    if (m_surface && (m_surface->title() != title || m_surface->subtitle() != description))
        m_surface->setTitles(title, description);
}

void FormDialog::setHint(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void FormDialog::stateChanged()
{
    if (m_save)
        m_save->setLoading(busy());
}

void FormDialog::finished(const QString &toast)
{
    ended();
    if (m_closed) {
        // Closed before the answer came: told where a host gone by now tells it.
        if (!toast.isEmpty() && m_spec.toastFallback)
            kit::DashToast::success(m_spec.toastFallback.data(), toast);
        return;
    }
    if (!m_route)
        return;
    if (QWidget *shown = window(); shown && shown != this)
        new PressBarrier(shown);
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
    m_route->pop(savedResult().isNull() ? QVariant(true) : savedResult());
}

void FormDialog::failureTold(const QString &text)
{
    // Closed before the answer came: as a host gone by now, it tells nobody.
    if (!m_closed)
        FormHost::failureTold(text);
}

kit::DashOverlayRoute *
showFormDialog(QWidget *context, std::function<QWidget *(kit::DashOverlayRoute *)> make, int width)
{
    return width > 0 ? kit::showDashDialog(context, std::move(make), true, width)
                     : kit::showDashDialog(context, std::move(make), true);
}

} // namespace velto::pages
