#include "customers/dialogs.h"

#include "customers/data/pretty_json.h"
#include "pages/declared_dialogs.h"
#include "selling/data/labels.h"
#include "selling/data/loyalty.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"
#include "state/forms/form_body.h"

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
#include "state/data/stale_paths.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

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

QCoro::Task<pages::FormSaved> sendAdjust(std::shared_ptr<api::DashboardApi> api,
                                         boost::json::object body)
{
    (void)co_await api->loyalty().loyaltyAdjust(state::requestOf<api::AdjustRequest>(body));
    co_return pages::FormSaved{};
}

QString memberUnitLabel(const state::Translator &t, const api::MemberView &member)
{
    return selling::loyaltyUnitLabel(t, member.mode, member.balance);
}

pages::FormHostSpec adjustHost(const state::Translator &t, const api::MemberView &member,
                               QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("adjust-dialog");
    host.fieldPrefix = QStringLiteral("adjust");
    host.stale = stale::people();
    host.successText
        = selling::translateWith(t, QStringLiteral("loyalty.adjusted"), {{"name", member.name}});
    // Nothing closes the dialog while the adjustment is sent (the host's rule for every form), so
    // a cancel mid-request never leaves the answer untold.
    host.toastFallback = std::move(opener);
    host.save = sendAdjust;
    return host;
}

pages::FormDialogSpec adjustFrame(const state::Translator &t, const api::MemberView &member)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("loyalty.adjustTitle"));
    frame.description = selling::translateWith(t, QStringLiteral("loyalty.adjustBody"),
                                               {{"name", member.name},
                                                {"balance", QString::number(member.balance)},
                                                {"unit", memberUnitLabel(t, member)}});
    frame.saveLabel = t(QStringLiteral("loyalty.adjustConfirm"));
    frame.saveKey = QStringLiteral("adjust-confirm");
    return frame;
}

QString startBranch(const QList<api::Branch> &branches, const std::optional<QString> &branchId)
{
    if (branchId)
        return *branchId;
    return branches.size() == 1 ? branches.front().id : QString();
}

} // namespace

AdjustDialog::AdjustDialog(platform::ProviderContainer &container, api::MemberView member,
                           QList<api::Branch> branches, std::optional<QString> branchId,
                           kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : AdjustDialog(container, std::move(member), branches, startBranch(branches, branchId),
                   // One branch to book at, already chosen: nothing to ask.
                   !(branches.size() < 2 && !startBranch(branches, branchId).isEmpty()), route,
                   std::move(opener))
{}

AdjustDialog::AdjustDialog(platform::ProviderContainer &container, api::MemberView member,
                           const QList<api::Branch> &branches, QString branchId, bool branchShown,
                           kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route,
                 adjustForm({member.id, member.balance,
                             memberUnitLabel(container.read(state::tProvider), member), branchId}),
                 adjustHost(container.read(state::tProvider), member, std::move(opener)),
                 adjustFrame(container.read(state::tProvider), member))
    , m_branchShown(branchShown)
{
    const state::Translator t = container.read(state::tProvider);
    // The amount's unit is named on its own, never in a counted form.
    amountField()->setLabel(t(QStringLiteral("loyalty.adjustAmount")) + QStringLiteral(" (")
                            + selling::loyaltyUnitLabel(t, member.mode) + QStringLiteral(")"));
    std::vector<kit::DashOption> options;
    for (const api::Branch &branch : branches)
        options.push_back(kit::dashOption(branch.id, branch.name));
    form()->setOptions(customerKeys::branch, std::move(options));
    form()->setFieldVisible(customerKeys::branch, m_branchShown);
    // The service asks for a written reason in words only: it is placed under the reason.
    m_spec.errorText = [this, t, id = member.id](const std::exception_ptr &failure) {
        // The write may have been booked before the answer was lost: the member is read again to
        // show it, and pressing again is the user's choice under the same key (recorded once).
        if (selling::unanswered(failure)) {
            state::markStale(m_container, {QStringLiteral("/loyalty/members/") + id,
                                           QStringLiteral("/customers/") + id});
            return t(QStringLiteral("loyalty.errors.adjustMaybeBooked"));
        }
        const auto [text, reasonAsked]
            = loyaltyServerError(failure, t, state::requestErrorText(failure, t));
        if (reasonAsked) {
            reasonField()->setErrorText(t(QStringLiteral("loyalty.errors.serverNoteRequired")));
            form()->focusField(customerKeys::reason);
        }
        return text;
    };
}

kit::DashTextField *AdjustDialog::amountField() const
{
    return form()->textField(customerKeys::amount);
}

kit::DashTextField *AdjustDialog::reasonField() const
{
    return form()->textField(customerKeys::reason);
}

kit::DashSelectField *AdjustDialog::branchField() const
{
    return m_branchShown ? form()->selectField(customerKeys::branch) : nullptr;
}

kit::DashSegmentedControl *AdjustDialog::directionControl() const
{
    return form()->segments(customerKeys::direction);
}

kit::DashOverlayRoute *showAdjustDialog(QWidget *context, platform::ProviderContainer &container,
                                        const QList<api::Branch> &branches,
                                        const std::optional<QString> &branchId,
                                        const api::MemberView &member)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, branches, branchId, member, opener](kit::DashOverlayRoute *route) {
            return new AdjustDialog(container, member, branches, branchId, route, opener);
        });
}

namespace {

QCoro::Task<pages::FormSaved> leaveProgramme(platform::ProviderContainer *container,
                                             QString memberId)
{
    co_await container->read(state::apiProvider)->loyalty().deleteLoyaltyMember(memberId);
    const state::Translator t = container->read(state::tProvider);
    co_return pages::FormSaved{std::nullopt, t(QStringLiteral("loyalty.leave.done")), {}};
}

pages::FormHostSpec leaveHost(platform::ProviderContainer &container, const QString &memberId)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("leave-dialog");
    host.stale = stale::people();
    host.errorText = [t = container.read(state::tProvider)](const std::exception_ptr &failure) {
        return loyaltyServerError(failure, t, state::requestErrorText(failure, t)).first;
    };
    host.save = [container = &container, memberId](std::shared_ptr<api::DashboardApi>,
                                                   boost::json::object) {
        return leaveProgramme(container, memberId);
    };
    return host;
}

pages::FormDialogSpec leaveFrame(const state::Translator &t, const api::MemberView &member)
{
    pages::FormDialogSpec frame;
    frame.title
        = selling::translateWith(t, QStringLiteral("loyalty.leave.title"), {{"name", member.name}});
    frame.saveLabel = t(QStringLiteral("loyalty.leave.confirm"));
    frame.saveKey = QStringLiteral("leave-confirm");
    // In the danger tone, where a primary button was asked: the member's standing ends here.
    frame.destructive = true;
    // Leaving is answered by its two buttons only.
    frame.showClose = false;
    return frame;
}

// The host's confirmation: a form of no field whose save is the leave.
class LeaveProgrammeDialog : public pages::FormDialog
{
public:
    LeaveProgrammeDialog(platform::ProviderContainer &container, const api::MemberView &member,
                         kit::DashOverlayRoute *route)
        : FormDialog(container, route, state::FormSpec{}, leaveHost(container, member.id),
                     leaveFrame(container.read(state::tProvider), member))
    {
        // The dialog takes the keyboard when it opens, so Escape reaches it (its texts hold none).
        setFocusPolicy(Qt::StrongFocus);
        form()->hide();
        const state::Translator t = container.read(state::tProvider);
        for (const char *key :
             {"loyalty.leave.stops", "loyalty.leave.stays", "loyalty.leave.rejoin"}) {
            auto *text = new QLabel(t(QString::fromLatin1(key)));
            text->setWordWrap(true);
            text->setFont(design::DashType::body().font());
            QPalette palette = text->palette();
            palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
            text->setPalette(palette);
            column()->addWidget(text);
        }
        // Nothing typed to lose; while the leave is sent nothing closes it.
        if (route)
            route->setCloseGuard(
                [self = QPointer<LeaveProgrammeDialog>(this)] { return !self || !self->busy(); });
    }

protected:
    // A tap outside keeps the dialog, but Escape cancels it while nothing is being sent, as
    // Cancel does; the overlay leaves Escape to the dialog because the barrier may not close it.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            if (!busy() && route())
                route()->pop(QVariant(false));
            event->accept();
            return;
        }
        FormDialog::keyPressEvent(event);
    }

    void stateChanged() override
    {
        FormDialog::stateChanged();
        if (cancelButton())
            cancelButton()->setEnabled(!busy());
    }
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

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kAdjustPointsOpens("adjust-dialog", "/customers",
                                                      "row:customers-table", "", "member-adjust");
const velto::pages::DeclaredDialog kLeaveProgrammeOpens("leave-dialog", "/customers",
                                                        "row:customers-table", "", "member-leave");

} // namespace
