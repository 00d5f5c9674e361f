/*
 * Shows one of three states for a device slot: a note while the slot is not enabled, a button that
 * asks for a code, or the issued code with its expiry. The state is never stored as such:
 * rebuild() derives it from the enabled flag and the held code, so each change sets the fields
 * first and then rebuilds. A click goes through issue(), which marks the widget busy and starts
 * issueTask() detached. The task awaits the service and touches the widget again only if it still
 * exists.
 */
#include "admin/builder/setup_code.h"

#include "admin/builder/inspector_parts.h"
#include "admin/data/admin_errors.h"
#include "admin/data/plan_queries.h"

#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
#include "kit/toast.h"

#include "api/client/facade.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/future.h"
#include "platform/provider_container.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// The issued code's box, on the muted surface with a border.
class SetupCodeBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const VeltoColors &colors = VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.surfaceMuted);
        // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside: at width 100 the path runs from 0.5 to 99.5 and the border covers 0 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                design::VeltoRadius::sm, design::VeltoRadius::sm);
    }
};

} // namespace

SetupCode::SetupCode(platform::ProviderContainer &container, QString branchId, QString slotId,
                     bool enabled, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branchId(std::move(branchId))
    , m_slotId(std::move(slotId))
    , m_enabled(enabled)
    , m_column(new QVBoxLayout(this))
{
    // Uses the member because the slotId parameter has already been moved from.
    setObjectName(QStringLiteral("bb-code-") + m_slotId);
    m_column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Null in the states that have no button, and replaced on every rebuild, so callers should not
// hold on to it.
kit::DashButton *SetupCode::button() const
{
    return m_button;
}

// A code already issued is kept while the slot is disabled, and shows again once it is enabled.
void SetupCode::setEnabledSlot(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rebuild();
}

void SetupCode::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            // Deletion is deferred because rebuild() can run inside the click of the very button
            // being removed, by way of issue().
            widget->deleteLater();
        }
        delete item;
    }
    // The old button lives until its deferred deletion, so the QPointer would not be null yet by
    // itself.
    m_button = nullptr;
    const state::Translator t = m_container.read(state::tProvider);
    if (!m_enabled) {
        m_column->addWidget(new InspectorEmptyBox(t(QStringLiteral("builder.saveForCode")), this));
        return;
    }
    if (!m_code) {
        m_button = new kit::DashButton(t(QStringLiteral("builder.getCode")), this);
        m_button->setObjectName(QStringLiteral("bb-get-code"));
        m_button->setVariant(kit::DashButtonVariant::Outline);
        m_button->setIcon(QStringLiteral("key-round"));
        m_button->setLoading(m_busy);
        m_button->setAction([this] { issue(); });
        m_column->addWidget(m_button);
        return;
    }
    const VeltoColors &colors = VeltoColors::of(this);
    auto *box = new SetupCodeBox(this);
    box->setObjectName(QStringLiteral("bb-slot-code"));
    auto *lines = new QVBoxLayout(box);
    lines->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    lines->setSpacing(VeltoSpace::xs);
    lines->addWidget(kit::styledLabel(t(QStringLiteral("builder.codeFor")), DashType::small(),
                                      colors.textMuted, box));
    QLabel *code = kit::styledLabel(
        m_code->code, DashType::monoStrong().withSize(24).withLetterSpacing(4.8), colors.text, box);
    code->setObjectName(QStringLiteral("bb-slot-code-text"));
    code->setTextFormat(Qt::PlainText);
    // Keeps the characters in reading order under a right-to-left language; leading alignment then
    // means left.
    code->setLayoutDirection(Qt::LeftToRight);
    code->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(code);
    state::TranslateOptions expires;
    expires.args["when"] = m_container.read(state::formatProvider)
                               .fmtStamp(state::DateValue(state::Instant(m_code->expiresAt)))
                               .toStdString();
    QLabel *when = kit::styledLabel(t(QStringLiteral("builder.codeExpires"), expires),
                                    DashType::small(), colors.textMuted, box);
    when->setObjectName(QStringLiteral("bb-slot-code-expires"));
    lines->addWidget(when);
    m_column->addWidget(box);
}

void SetupCode::issue()
{
    if (m_busy || !m_enabled)
        return;
    // Set before the task starts, because the task clears it at its end, and before rebuild(),
    // which reads it for the button's loading state.
    m_busy = true;
    rebuild();
    platform::runDetached(issueTask(QPointer(this)), "issue the set-up code");
}

// Static, with a QPointer instead of this, because the widget may be destroyed during the await.
// Everything needed from it is read before that point.
QCoro::Task<> SetupCode::issueTask(QPointer<SetupCode> self)
{
    platform::ProviderContainer &container = self->m_container;
    const state::Translator t = container.read(state::tProvider);
    const auto api = container.read(state::apiProvider);
    // Every device read, the codes list among them; taken now so it runs after the page went.
    const state::StaleMarker devicesStale(container, stale::setupCode());
    api::CreateActivationCodeRequest request;
    request.branchId = self->m_branchId;
    request.slotId = self->m_slotId;
    std::optional<api::ActivationCode> issued;
    std::exception_ptr failure;
    try {
        issued = co_await api->devices().createCode(std::move(request));
    } catch (...) {
        // The exception is stored, not handled here, so success and failure share the liveness
        // check below. After the try block exactly one of issued and failure is set.
        failure = std::current_exception();
    }
    // Runs before the liveness check, so device reads are refreshed even when the widget has gone.
    if (issued)
        devicesStale();
    if (!self)
        co_return;
    if (issued)
        self->m_code = std::move(issued);
    else
        kit::DashToast::error(self, adminErrorText(failure, t));
    // Cleared on both paths before rebuilding, so after a failure the button returns ready for
    // another try.
    self->m_busy = false;
    self->rebuild();
}

} // namespace velto::admin
