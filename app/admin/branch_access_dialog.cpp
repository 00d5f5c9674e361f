#include "admin/branch_access_dialog.h"

#include "admin/admin_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/users_queries.h"

#include "pages/dialog_frame.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/toast.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// The most of a person's name the subtitle shows: the rest of the sentence fits beside it on the
// narrowest dialog.
constexpr int kNameWidth = 200;

QCoro::Task<> runBranchToggle(QPointer<BranchAccessDialog> dialog,
                              platform::ProviderContainer *container, QString userId,
                              QString branchId, bool assign)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await setUserBranch(*container, userId, branchId, assign);
    } catch (...) {
        if (dialog) {
            kit::DashToast::error(dialog, adminErrorText(std::current_exception(), t));
            dialog->endBusy(branchId);
        }
        co_return;
    }
    if (!dialog)
        co_return;
    // The switch shows what the service reports: it waits for the user's branches read again.
    try {
        (void)co_await platform::readFuture(*container, userBranchesProvider(userId));
    } catch (...) {
        // The write went through; the dialog's own read shows its state, the log says why.
        state::logFailure("the user's branches did not reload after a change",
                          std::current_exception());
    }
    if (dialog)
        dialog->endBusy(branchId);
}

} // namespace

BranchAccessDialog::BranchAccessDialog(platform::ProviderContainer &container, api::UserPublic user,
                                       kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_user(std::move(user))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("branch-access-dialog"));
    const state::Translator t = container.read(state::tProvider);
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::md);
    // A long name is cut with an ellipsis: one unbroken word, a wrapped subtitle cannot break it
    // and it ran past the dialog's edge.
    const QFontMetrics metrics(design::DashType::body().font());
    state::TranslateOptions name;
    name.args["name"] = metrics.elidedText(m_user.name, Qt::ElideRight, kNameWidth).toStdString();
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("users.branchAccess"));
    spec.description = t(QStringLiteral("users.branchAccessHint"), name);
    spec.body = m_body;
    spec.submitLabel = t(QStringLiteral("common.done"));
    spec.submitKey = QStringLiteral("branch-access-done");
    QPointer<kit::DashOverlayRoute> closing(route);
    spec.onSubmit = [closing] {
        if (closing)
            closing->pop();
    };
    (void)pages::buildDialogFrame(this, route, std::move(spec));
    apply();
}

BranchAccessDialog::~BranchAccessDialog() = default;

kit::DashSwitch *BranchAccessDialog::branchSwitch(const QString &branchId) const
{
    const auto found = m_switches.find(branchId);
    return found == m_switches.end() ? nullptr : found->second;
}

void BranchAccessDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId
        = m_user.orgId && !m_user.orgId->isEmpty() ? m_user.orgId : std::nullopt;
    platform::AsyncValue<QList<api::Branch>> branches
        = platform::AsyncValue<QList<api::Branch>>::error(nullptr);
    if (orgId)
        branches = m_watcher.watch(adminBranchesProvider(*orgId));
    const auto assigned = m_watcher.watch(userBranchesProvider(m_user.id));
    m_assigned.clear();
    m_assignedLoaded = assigned.hasValue();
    if (const auto *list = assigned.value()) {
        for (const api::UserBranch &branch : *list)
            m_assigned.insert(branch.branchId);
    }
    const bool awaiting = (orgId && !branches.hasValue() && !branches.hasError())
                          || (!assigned.hasValue() && !assigned.hasError());
    QString shown = t.language() + QLatin1Char('|');
    if (awaiting)
        shown += QStringLiteral("loading");
    else if (!branches.hasValue() || branches.value()->isEmpty())
        shown += QStringLiteral("none");
    else if (!assigned.hasValue())
        shown += QStringLiteral("error") + QString::number(assigned.isLoading());
    else
        for (const api::Branch &branch : *branches.value())
            shown += branch.id + QLatin1Char('\x1f') + branch.name + QLatin1Char('\x1f')
                     + branch.address.value_or(QString()) + QLatin1Char('\x1e');
    if (shown != m_shown) {
        m_shown = shown;
        m_switches.clear();
        clearHostLayout(m_body);
        auto *column = static_cast<QVBoxLayout *>(m_body->layout());
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        if (awaiting) {
            for (int i = 0; i < 2; ++i)
                column->addWidget(kit::dashSkeleton(std::nullopt, 56, 8, m_body));
        } else if (!branches.hasValue() || branches.value()->isEmpty()) {
            QLabel *none = kit::plainTextLabel(t(QStringLiteral("common.noResults")),
                                               design::DashType::small(), colors.textMuted, m_body);
            none->setAlignment(Qt::AlignCenter);
            none->setContentsMargins(0, design::VeltoSpace::xl, 0, design::VeltoSpace::xl);
            column->addWidget(none);
        } else if (!assigned.hasValue()) {
            // Without the user's branches every switch would read as off: retry instead.
            auto *error = new kit::DashErrorState(
                adminErrorText(assigned.error(), t),
                [this] { m_container.invalidate(userBranchesProvider(m_user.id)); },
                assigned.isLoading(), true, m_body, {}, t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("branch-access-error"));
            column->addWidget(error);
        } else {
            for (const api::Branch &branch : *branches.value()) {
                auto *row = new QFrame(m_body);
                row->setObjectName(QStringLiteral("branch-row"));
                row->setMinimumHeight(56);
                row->setStyleSheet(
                    QStringLiteral("#branch-row { border: 1px solid %1; border-radius: 10px; }")
                        .arg(colors.border.name()));
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(design::VeltoSpace::lg, design::VeltoSpace::lg,
                                         design::VeltoSpace::lg, design::VeltoSpace::lg);
                auto *text = new QWidget(row);
                auto *lines = new QVBoxLayout(text);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->setSpacing(design::VeltoSpace::xxs);
                lines->addWidget(
                    kit::plainTextLabel(branch.name, design::DashType::body(), colors.text, text));
                if (branch.address && !branch.address->isEmpty())
                    lines->addWidget(kit::plainTextLabel(*branch.address, design::DashType::small(),
                                                         colors.textMuted, text));
                line->addWidget(text, 1);
                auto *control = new kit::DashSwitch(row);
                control->setObjectName(QStringLiteral("branch-access-") + branch.id);
                control->setLabel(branch.name);
                control->setOnChanged(
                    [this, id = branch.id](bool) { this->toggle(id, m_assigned.count(id) > 0); });
                line->addWidget(control);
                m_switches[branch.id] = control;
                column->addWidget(row);
            }
        }
    }
    applySwitches();
}

void BranchAccessDialog::applySwitches()
{
    for (const auto &[id, toggle] : m_switches) {
        toggle->setValue(m_assigned.count(id) > 0);
        toggle->setControlEnabled(m_assignedLoaded && !m_busy.count(id));
    }
}

void BranchAccessDialog::toggle(const QString &branchId, bool wasOn)
{
    if (!m_assignedLoaded || m_busy.count(branchId) || !m_switches.count(branchId))
        return;
    m_busy.insert(branchId);
    applySwitches();
    runBranchToggle(QPointer<BranchAccessDialog>(this), &m_container, m_user.id, branchId, !wasOn);
}

void BranchAccessDialog::endBusy(const QString &branchId)
{
    m_busy.erase(branchId);
    applySwitches();
}

kit::DashOverlayRoute *showBranchAccessDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              api::UserPublic user)
{
    return kit::showDashDialog(context, [&container, user](kit::DashOverlayRoute *route) {
        return new BranchAccessDialog(container, user, route);
    });
}

} // namespace velto::admin
