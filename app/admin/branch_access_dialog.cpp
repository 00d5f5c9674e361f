#include "admin/branch_access_dialog.h"

#include "admin/admin_form_host.h"
#include "admin/admin_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/roles_queries.h"
#include "admin/data/users_queries.h"
#include "pages/declared_dialogs.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"

#include "api/client/facade.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// The most of a person's name the subtitle shows: the rest of the sentence fits beside it on the
// narrowest dialog.
constexpr int kNameWidth = 200;

state::FormSpec accessForm()
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {
        state::textField(branchAccessLineKeys::branch, QString()),
        state::textField(branchAccessLineKeys::name, QString()),
        state::textField(branchAccessLineKeys::address, QString()),
        // Labelled by the branch's name, line by line.
        state::switchField(branchAccessLineKeys::assigned, QStringLiteral("users.branchAccess")),
    };
    state::FormSpec spec;
    spec.fields = {state::subFormsField(branchAccessKeys::branches, QString(), line).notSent()};
    return spec;
}

// One change: the assignment sent under the host's key, then the user's branches read again, so
// the switch shows what the service reports once it is free.
QCoro::Task<pages::FormSaved> sendAccessChange(platform::ProviderContainer *container,
                                               std::shared_ptr<api::DashboardApi> api,
                                               QString userId, QString branchId, bool assign)
{
    co_await setUserBranch(std::move(api), userId, branchId, assign);
    // Marked before the reload, so that it asks the service again.
    state::StaleMarker(*container, stale::users())();
    try {
        (void)co_await platform::readFuture(*container, userBranchesProvider(userId));
    } catch (...) {
        // The write went through; the dialog's own read shows its state, the log says why.
        state::logFailure("the user's branches did not reload after a change",
                          std::current_exception());
    }
    co_return pages::FormSaved{};
}

// Done: every change is saved already.
QCoro::Task<pages::FormSaved> savedNothing()
{
    co_return pages::FormSaved{};
}

pages::FormDialogSpec accessFrame(const state::Translator &t, const api::UserPublic &user)
{
    // A long name is cut with an ellipsis: one unbroken word, a wrapped subtitle cannot break it
    // and it ran past the dialog's edge.
    const QFontMetrics metrics(design::DashType::body().font());
    state::TranslateOptions name;
    name.args["name"] = metrics.elidedText(user.name, Qt::ElideRight, kNameWidth).toStdString();
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("users.branchAccess"));
    frame.description = t(QStringLiteral("users.branchAccessHint"), name);
    frame.saveLabel = t(QStringLiteral("common.done"));
    frame.saveKey = QStringLiteral("branch-access-done");
    return frame;
}

} // namespace

BranchAccessDialog::BranchAccessDialog(platform::ProviderContainer &container, api::UserPublic user,
                                       kit::DashOverlayRoute *route, QWidget *parent)
    : FormDialog(container, route, accessForm(),
                 adminFormHost(container, {}, QStringLiteral("branch-access-dialog"),
                               QStringLiteral("branch-access"), {}),
                 accessFrame(container.read(state::tProvider), user), parent)
    , m_user(std::move(user))
{
    const state::Translator t = container.read(state::tProvider);
    if (cancelButton())
        cancelButton()->hide();
    pages::FormLinesSpec lines;
    lines.fixed = true;
    lines.boxed = true;
    lines.label = [](const pages::FormLine &line, const QString &) {
        return line.value(branchAccessLineKeys::name);
    };
    lines.hint = [](const pages::FormLine &line, const QString &) {
        return line.value(branchAccessLineKeys::address);
    };
    // A switch whose change is on its way takes no press: a second one sends nothing.
    lines.enabled = [this](const pages::FormLine &line, const QString &) {
        return m_assignedLoaded && !isBusy(line.value(branchAccessLineKeys::branch));
    };
    m_lines = new pages::FormLines(*form(), branchAccessKeys::branches, t, std::move(lines));
    BranchAccessDialog::follow();
}

BranchAccessDialog::~BranchAccessDialog() = default;

kit::DashSwitch *BranchAccessDialog::branchSwitch(const QString &branchId) const
{
    const QVariantList lines = draft().value(branchAccessKeys::branches);
    for (int index = 0; index < int(lines.size()); ++index) {
        if (lines[index].toMap().value(branchAccessLineKeys::branch.name()) != branchId)
            continue;
        auto *field = dynamic_cast<kit::DashSwitchField *>(
            m_lines->field(index, branchAccessLineKeys::assigned));
        return field ? field->toggle() : nullptr;
    }
    return nullptr;
}

bool BranchAccessDialog::isBusy(const QString &branchId) const
{
    return fieldBusy(writeId(branchId));
}

void BranchAccessDialog::toggle(const QString &branchId, bool wasOn)
{
    if (!m_listed || !m_assignedLoaded || isBusy(branchId))
        return;
    QVariantList lines = draft().value(branchAccessKeys::branches);
    for (QVariant &entry : lines) {
        QVariantMap values = entry.toMap();
        if (values.value(branchAccessLineKeys::branch.name()) == branchId) {
            values.insert(branchAccessLineKeys::assigned.name(), !wasOn);
            entry = values;
        }
    }
    (void)draft().setValue(branchAccessKeys::branches, lines);
}

QString BranchAccessDialog::writeId(const QString &branchId)
{
    return branchAccessKeys::branches.name() + QLatin1Char('/') + branchId;
}

void BranchAccessDialog::follow()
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
    if (const auto *list = assigned.value())
        for (const api::UserBranch &branch : *list)
            m_assigned.insert(branch.branchId);
    const bool awaiting = (orgId && !branches.hasValue() && !branches.hasError())
                          || (!assigned.hasValue() && !assigned.hasError());
    m_listed
        = !awaiting && branches.hasValue() && !branches.value()->isEmpty() && assigned.hasValue();
    QString shown = t.language() + QLatin1Char('|');
    if (awaiting)
        shown += QStringLiteral("loading");
    else if (!branches.hasValue() || branches.value()->isEmpty())
        shown += QStringLiteral("none");
    else if (!assigned.hasValue())
        shown += QStringLiteral("error") + QString::number(assigned.isLoading());
    if (shown != m_shown || m_listed) {
        m_shown = shown;
        delete m_state;
        m_state = nullptr;
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        if (awaiting) {
            m_state = new QWidget;
            auto *column = new QVBoxLayout(m_state);
            column->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 2; ++i)
                column->addWidget(kit::dashSkeleton(std::nullopt, 56, 8, m_state));
        } else if (!branches.hasValue() || branches.value()->isEmpty()) {
            QLabel *none = kit::plainTextLabel(t(QStringLiteral("common.noResults")),
                                               design::DashType::small(), colors.textMuted);
            none->setAlignment(Qt::AlignCenter);
            none->setContentsMargins(0, design::VeltoSpace::xl, 0, design::VeltoSpace::xl);
            m_state = none;
        } else if (!assigned.hasValue()) {
            // Without the user's branches every switch would read as off: retry instead.
            auto *error = new kit::DashErrorState(
                adminErrorText(assigned.error(), t),
                [this] { m_container.invalidate(userBranchesProvider(m_user.id)); },
                assigned.isLoading(), true, nullptr, {}, t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("branch-access-error"));
            m_state = error;
        }
        if (m_state)
            column()->insertWidget(column()->indexOf(form()), m_state);
    }
    form()->setVisible(m_listed);
    m_branches = m_listed ? *branches.value() : QList<api::Branch>();
    fill(branchAccessKeys::branches, shownLines());
    m_lines->refresh();
}

QVariantList BranchAccessDialog::shownLines() const
{
    // A switch whose change is on its way shows the change; every other what the service holds.
    // The change goes as the form host's field write, which shows it at once and a refusal under
    // the switch, as every switch that saves itself does, rather than the old state and a toast.
    QHash<QString, bool> sending;
    for (const QVariant &entry : draft().value(branchAccessKeys::branches)) {
        const QVariantMap values = entry.toMap();
        const QString branch = values.value(branchAccessLineKeys::branch.name()).toString();
        if (isBusy(branch))
            sending.insert(branch, values.value(branchAccessLineKeys::assigned.name()).toBool());
    }
    QVariantList lines;
    for (const api::Branch &branch : m_branches) {
        const bool on = sending.value(branch.id, m_assigned.count(branch.id) > 0);
        lines.append(
            QVariantMap{{branchAccessLineKeys::branch.name(), branch.id},
                        {branchAccessLineKeys::name.name(), branch.name},
                        {branchAccessLineKeys::address.name(), branch.address.value_or(QString())},
                        {branchAccessLineKeys::assigned.name(), on}});
    }
    return lines;
}

void BranchAccessDialog::changed(const QString &key)
{
    if (key != branchAccessKeys::branches || !m_listed)
        return;
    // A switch the user flipped: its change goes at once, as a write of the host's of its own.
    const QVariantList now = draft().value(branchAccessKeys::branches);
    for (int index = 0; index < int(now.size()); ++index) {
        const QVariantMap values = now[index].toMap();
        const QString branch = values.value(branchAccessLineKeys::branch.name()).toString();
        const bool on = values.value(branchAccessLineKeys::assigned.name()).toBool();
        if (on == (m_assigned.count(branch) > 0) || isBusy(branch))
            continue;
        pages::FieldWrite write;
        write.field = branchAccessKeys::branches.name();
        write.entry = index;
        write.entryField = branchAccessLineKeys::assigned.name();
        write.id = writeId(branch);
        write.sent = {{"branch_id", branch.toStdString()}, {"assigned", on}};
        write.send = [container = &m_container, user = m_user.id, branch,
                      on](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendAccessChange(container, std::move(api), user, branch, on);
        };
        QPointer<BranchAccessDialog> self(this);
        // Gone through, the service holds it whatever the reload not yet shown says; refused, the
        // switch goes back to what the service holds with the reason under it.
        write.done = [self, branch, on](const std::exception_ptr &failure) {
            if (!self)
                return;
            if (!failure && on)
                self->m_assigned.insert(branch);
            else if (!failure)
                self->m_assigned.erase(branch);
            self->fill(branchAccessKeys::branches, self->shownLines());
            self->m_lines->refresh();
        };
        (void)writeField(std::move(write));
    }
    m_lines->refresh();
}

std::optional<pages::FormSave> BranchAccessDialog::saving()
{
    return pages::FormSave(
        [](std::shared_ptr<api::DashboardApi>, boost::json::object) { return savedNothing(); });
}

kit::DashOverlayRoute *showBranchAccessDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              api::UserPublic user)
{
    return pages::showFormDialog(context, [&container, user](kit::DashOverlayRoute *route) {
        return new BranchAccessDialog(container, user, route);
    });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kBranchAccessOpens("branch-access-dialog", "/access/users",
                                                      "user-branches-*");

} // namespace
