#include "admin/branch_access_dialog.h"

#include "admin/admin_form_host.h"
#include "admin/admin_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/users_queries.h"
#include "pages/declared_dialogs.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"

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

// One change: the assignment sent, then the user's branches read again, so the switch shows what
// the service reports once it is free.
QCoro::Task<pages::FormSaved> sendAccessChange(platform::ProviderContainer *container,
                                               QString userId, QString branchId, bool assign,
                                               std::shared_ptr<bool> taken)
{
    co_await setUserBranch(*container, userId, branchId, assign);
    *taken = true;
    try {
        (void)co_await platform::readFuture(*container, userBranchesProvider(userId));
    } catch (...) {
        // The write went through; the dialog's own read shows its state, the log says why.
        state::logFailure("the user's branches did not reload after a change",
                          std::current_exception());
    }
    pages::FormSaved saved;
    saved.stays = true;
    co_return saved;
}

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
    return m_sending == branchId;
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
    // A change the service now holds waits no more.
    for (auto it = m_wishes.begin(); it != m_wishes.end();)
        it = it->second == (m_assigned.count(it->first) > 0) && !isBusy(it->first)
                 ? m_wishes.erase(it)
                 : std::next(it);
    fill(branchAccessKeys::branches, shownLines());
    m_lines->refresh();
}

QVariantList BranchAccessDialog::shownLines() const
{
    QVariantList lines;
    for (const api::Branch &branch : m_branches) {
        const auto wish = m_wishes.find(branch.id);
        const bool on = wish != m_wishes.end() ? wish->second : m_assigned.count(branch.id) > 0;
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
    // A switch the user flipped: its branch's wish, sent in its turn.
    const QVariantList shown = shownLines();
    const QVariantList now = draft().value(branchAccessKeys::branches);
    for (int index = 0; index < int(now.size()) && index < int(shown.size()); ++index) {
        const QVariantMap values = now[index].toMap();
        const bool on = values.value(branchAccessLineKeys::assigned.name()).toBool();
        if (on != shown[index].toMap().value(branchAccessLineKeys::assigned.name()).toBool())
            m_wishes[values.value(branchAccessLineKeys::branch.name()).toString()] = on;
    }
    sendNext();
}

void BranchAccessDialog::sendNext()
{
    if (m_sending || busy())
        return;
    for (const api::Branch &branch : m_branches) {
        const auto wish = m_wishes.find(branch.id);
        if (wish != m_wishes.end() && wish->second != (m_assigned.count(branch.id) > 0)) {
            m_sending = branch.id;
            break;
        }
    }
    if (!m_sending)
        return;
    m_lines->refresh();
    // Sent once the change that led here has returned.
    QPointer<BranchAccessDialog> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->save();
        },
        Qt::QueuedConnection);
}

std::optional<pages::FormSave> BranchAccessDialog::saving()
{
    if (!m_sending)
        return pages::FormSave(
            [](std::shared_ptr<api::DashboardApi>, boost::json::object) { return savedNothing(); });
    const bool on = m_wishes.count(*m_sending) ? m_wishes.at(*m_sending) : false;
    *m_taken = false;
    return pages::FormSave(
        [container = &m_container, user = m_user.id, branch = *m_sending, on,
         taken = m_taken](std::shared_ptr<api::DashboardApi>, boost::json::object) {
            return sendAccessChange(container, user, branch, on, taken);
        });
}

void BranchAccessDialog::stateChanged()
{
    FormDialog::stateChanged();
    // A change ended, gone through or not: the next one waiting goes.
    if (m_sending && !busy() && m_started) {
        m_started = false;
        const QString sent = *m_sending;
        m_sending.reset();
        // Gone through, the service holds it whatever the reload not yet shown says; refused,
        // the switch goes back to what the service holds.
        if (const auto wish = m_wishes.find(sent); wish != m_wishes.end()) {
            if (*m_taken && wish->second)
                m_assigned.insert(sent);
            else if (*m_taken)
                m_assigned.erase(sent);
            m_wishes.erase(wish);
        }
        fill(branchAccessKeys::branches, shownLines());
        m_lines->refresh();
        sendNext();
    } else if (m_sending && busy()) {
        m_started = true;
    }
}

void BranchAccessDialog::failureTold(const QString &text)
{
    FormDialog::failureTold(text);
    // Pressing the switch again tries again.
    if (m_sending)
        editedBeside();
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
