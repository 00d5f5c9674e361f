#include "pages/form_dialog.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::pages {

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
    frame.submitLabel
        = dialog.saveLabel.isEmpty() ? t(QStringLiteral("common.save")) : dialog.saveLabel;
    frame.submitKey
        = dialog.saveKey.isEmpty() ? m_spec.name + QStringLiteral("-save") : dialog.saveKey;
    frame.submitVariant = dialog.destructive ? kit::DashButtonVariant::Destructive
                                             : kit::DashButtonVariant::Primary;
    frame.onSubmit = [this] { save(); };
    frame.leadingActions = std::move(dialog.leadingActions);
    const DialogFrame built = buildDialogFrame(this, route, std::move(frame));
    m_save = built.submit;
    m_cancel = built.cancel;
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
    buildForm(m_column);
    if (dialog.guardLeaving)
        guardLeavingWhile(
            route, this, [this] { return unsaved(); }, t);
}

FormDialog::~FormDialog() = default;

void FormDialog::load(const boost::json::object &record)
{
    refill(record);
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
    if (!m_route)
        return;
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
    m_route->pop(savedResult().isNull() ? QVariant(true) : savedResult());
}

kit::DashOverlayRoute *
showFormDialog(QWidget *context, std::function<QWidget *(kit::DashOverlayRoute *)> make, int width)
{
    return width > 0 ? kit::showDashDialog(context, std::move(make), true, width)
                     : kit::showDashDialog(context, std::move(make), true);
}

} // namespace velto::pages
