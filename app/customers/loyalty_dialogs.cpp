#include "customers/dialogs.h"

#include "customers/data/pretty_json.h"
#include "selling/data/labels.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/number_input.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

QCoro::Task<> sendAdjust(QPointer<AdjustDialog> dialog, platform::ProviderContainer *container,
                         QString key, api::AdjustRequest request,
                         QPointer<kit::DashOverlayRoute> route)
{
    const state::Translator t = container->read(state::tProvider);
    const state::StaleMarker invalidate(*container, stale::people());
    std::exception_ptr failure;
    try {
        const auto api
            = state::apiWithIdempotencyKey(container->read(state::transportProvider), key);
        (void)co_await api->loyalty().loyaltyAdjust(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (dialog)
            dialog->finish(failure);
        co_return;
    }
    invalidate();
    if (!dialog)
        co_return;
    dialog->finish(nullptr);
    kit::DashToast::success(dialog, t(QStringLiteral("loyalty.adjusted")));
    if (route)
        route->pop();
}

} // namespace

AdjustDialog::AdjustDialog(platform::ProviderContainer &container, api::MemberView member,
                           QList<api::Branch> branches, std::optional<QString> branchId,
                           kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_member(std::move(member))
    , m_route(route)
    , m_key(state::mintIdempotencyKey())
{
    setObjectName(QStringLiteral("adjust-dialog"));
    const state::Translator t = container.read(state::tProvider);
    if (branchId)
        m_draft.branchId = *branchId;
    else if (branches.size() == 1)
        m_draft.branchId = branches.front().id;
    m_draft.branchShown = !(branches.size() < 2 && !m_draft.branchId.isEmpty());
    const QString unit = selling::loyaltyUnitLabel(t, m_member.mode, m_member.balance);

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("loyalty.adjustTitle"));
    spec.description = selling::translateWith(
        t, QStringLiteral("loyalty.adjustBody"),
        {{"name", m_member.name}, {"balance", QString::number(m_member.balance)}, {"unit", unit}});
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("loyalty.adjustConfirm"));
    spec.submitKey = QStringLiteral("adjust-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;

    m_direction = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("add"), t(QStringLiteral("loyalty.adjustAdd"))),
         kit::dashOption(QStringLiteral("deduct"), t(QStringLiteral("loyalty.adjustDeduct")))});
    m_direction->setObjectName(QStringLiteral("adjust-direction"));
    m_direction->setValue(QStringLiteral("add"));
    m_direction->setOnChanged([this](const QVariant &value) {
        m_draft.deduct = value.toString() == QLatin1String("deduct");
        m_direction->setValue(value);
        showErrors();
    });
    frame.column->addWidget(m_direction);

    m_amount = new kit::DashTextField;
    m_amount->setObjectName(QStringLiteral("adjust-amount"));
    m_amount->setLabel(t(QStringLiteral("loyalty.adjustAmount")) + QStringLiteral(" (")
                       + selling::loyaltyUnitLabel(t, m_member.mode) + QStringLiteral(")"));
    m_amount->input()->setMono(true);
    m_amount->input()->setTextDirection(Qt::LeftToRight);
    m_amount->setOnChanged([this](const QString &text) {
        m_draft.amount = kit::dashParseNumber(text);
        showErrors();
    });
    m_amount->input()->setOnSubmitted([this](const QString &) { submit(); });
    frame.column->addWidget(m_amount);

    if (m_draft.branchShown) {
        std::vector<kit::DashOption> options;
        for (const api::Branch &branch : branches)
            options.push_back(kit::dashOption(branch.id, branch.name));
        m_branch = new kit::DashSelectField(std::move(options),
                                            t(QStringLiteral("loyalty.adjustBranch")));
        m_branch->setObjectName(QStringLiteral("adjust-branch"));
        m_branch->select()->setPlaceholder(t(QStringLiteral("loyalty.adjustPickBranch")));
        if (!m_draft.branchId.isEmpty())
            m_branch->select()->setValue(m_draft.branchId);
        m_branch->select()->setOnChanged([this](const QVariant &value) {
            m_draft.branchId = value.toString();
            m_branch->select()->setValue(value);
            showErrors();
        });
        frame.column->addWidget(m_branch);
    }

    m_reason = new kit::DashTextField;
    m_reason->setObjectName(QStringLiteral("adjust-reason"));
    m_reason->setLabel(t(QStringLiteral("loyalty.adjustReason")));
    m_reason->setPlaceholder(t(QStringLiteral("loyalty.adjustReasonPlaceholder")));
    m_reason->setMultiline(2, 4);
    m_reason->input()->setMaxLength(kAdjustReasonMax);
    m_reason->setOnChanged([this](const QString &text) {
        m_draft.reason = text;
        m_reasonRefusal.reset();
        showErrors();
    });
    frame.column->addWidget(m_reason);
    showErrors();
}

void AdjustDialog::showErrors()
{
    const state::Translator t = m_container.read(state::tProvider);
    const AdjustErrors errors = m_tried ? checkAdjust(m_draft, m_member.balance) : AdjustErrors{};
    const QString unit = selling::loyaltyUnitLabel(t, m_member.mode, m_member.balance);
    const auto text = [&](const std::optional<QString> &key) -> std::optional<QString> {
        if (!key)
            return std::nullopt;
        return selling::translateWith(
            t, *key, {{"balance", QString::number(m_member.balance)}, {"unit", unit}});
    };
    m_amount->setErrorText(text(errors.amount));
    if (m_branch)
        m_branch->setErrorText(text(errors.branch));
    m_reason->setErrorText(m_reasonRefusal ? m_reasonRefusal : text(errors.reason));
    m_submit->setLoading(m_submitting);
}

void AdjustDialog::submit()
{
    if (m_submitting)
        return;
    m_reasonRefusal.reset();
    m_tried = true;
    showErrors();
    if (checkAdjust(m_draft, m_member.balance).any())
        return;
    m_submitting = true;
    showErrors();
    sendAdjust(QPointer<AdjustDialog>(this), &m_container, m_key,
               adjustRequest(m_draft, m_member.id), m_route);
}

void AdjustDialog::finish(std::exception_ptr failure)
{
    m_submitting = false;
    if (failure) {
        const state::Translator t = m_container.read(state::tProvider);
        const auto [text, reasonAsked]
            = loyaltyServerError(failure, t, state::requestErrorText(failure, t));
        if (reasonAsked) {
            m_reasonRefusal = t(QStringLiteral("loyalty.errors.serverNoteRequired"));
            m_reason->input()->focusEditor(Qt::OtherFocusReason);
        }
        kit::DashToast::error(this, text);
    }
    showErrors();
}

kit::DashOverlayRoute *showAdjustDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QList<api::Branch> &branches,
                                        const std::optional<QString> &branchId,
                                        const api::MemberView &member)
{
    return kit::showDashDialog(
        context, [&container, branches, branchId, member](kit::DashOverlayRoute *route) {
            return new AdjustDialog(container, member, branches, branchId, route);
        });
}

namespace {

class LeaveProgrammeDialog : public QWidget
{
public:
    LeaveProgrammeDialog(platform::ProviderContainer &container, api::MemberView member,
                         kit::DashOverlayRoute *route)
        : m_container(container)
        , m_member(std::move(member))
        , m_route(route)
    {
        setObjectName(QStringLiteral("leave-dialog"));
        // The dialog takes the keyboard when it opens, so Escape reaches it (its texts hold none).
        setFocusPolicy(Qt::StrongFocus);
        const state::Translator t = container.read(state::tProvider);
        pages::DialogFrameSpec spec;
        spec.title = selling::translateWith(t, QStringLiteral("loyalty.leave.title"),
                                            {{"name", m_member.name}});
        spec.cancelLabel = t(QStringLiteral("common.cancel"));
        spec.submitLabel = t(QStringLiteral("loyalty.leave.confirm"));
        spec.submitKey = QStringLiteral("leave-submit");
        spec.onSubmit = [this] { confirm(); };
        // Leaving is answered by its two buttons only; while it is sent nothing closes it.
        spec.showClose = false;
        const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
        m_submit = frame.submit;
        m_cancel = frame.cancel;
        if (route)
            route->setCloseGuard([self = QPointer<LeaveProgrammeDialog>(this)] {
                return !self || !self->m_leaving;
            });
        for (const char *key :
             {"loyalty.leave.stops", "loyalty.leave.stays", "loyalty.leave.rejoin"}) {
            auto *text = new QLabel(t(QString::fromLatin1(key)));
            text->setWordWrap(true);
            text->setFont(design::DashType::body().font());
            QPalette palette = text->palette();
            palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
            text->setPalette(palette);
            frame.column->addWidget(text);
        }
    }

protected:
    // A tap outside keeps the dialog, but Escape cancels it while nothing is being sent, as
    // Cancel does; the overlay leaves Escape to the dialog because the barrier may not close it.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            if (!m_leaving && m_route)
                m_route->pop(QVariant(false));
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

public:
    void confirm()
    {
        if (m_leaving)
            return;
        m_leaving = true;
        refresh();
        send(QPointer<LeaveProgrammeDialog>(this), &m_container, m_member.id, m_route);
    }

private:
    void refresh()
    {
        m_submit->setLoading(m_leaving);
        if (m_cancel)
            m_cancel->setEnabled(!m_leaving);
    }

    static QCoro::Task<> send(QPointer<LeaveProgrammeDialog> dialog,
                              platform::ProviderContainer *container, QString memberId,
                              QPointer<kit::DashOverlayRoute> route)
    {
        const state::Translator t = container->read(state::tProvider);
        const state::StaleMarker invalidate(*container, stale::people());
        try {
            co_await container->read(state::apiProvider)->loyalty().deleteLoyaltyMember(memberId);
        } catch (...) {
            const auto failure = std::current_exception();
            if (!dialog)
                co_return;
            kit::DashToast::error(
                dialog, loyaltyServerError(failure, t, state::requestErrorText(failure, t)).first);
            dialog->m_leaving = false;
            dialog->refresh();
            co_return;
        }
        invalidate();
        if (!dialog)
            co_return;
        kit::DashToast::success(dialog, t(QStringLiteral("loyalty.leave.done")));
        if (route)
            route->pop(QVariant(true));
    }

    platform::ProviderContainer &m_container;
    api::MemberView m_member;
    QPointer<kit::DashOverlayRoute> m_route;
    bool m_leaving = false;
    kit::DashButton *m_submit = nullptr;
    kit::DashButton *m_cancel = nullptr;
};

} // namespace

kit::DashOverlayRoute *showLeaveProgrammeDialog(QWidget *context,
                                                platform::ProviderContainer &container,
                                                const api::MemberView &member)
{
    auto *route = kit::showDashDialog(
        context,
        [&container, member](kit::DashOverlayRoute *route) {
            return new LeaveProgrammeDialog(container, member, route);
        },
        false);
    // Closed without an answer counts as staying.
    route->setResultMapper([](std::optional<QVariant> result) -> std::optional<QVariant> {
        return QVariant(result && result->toBool());
    });
    return route;
}

} // namespace velto::customers
