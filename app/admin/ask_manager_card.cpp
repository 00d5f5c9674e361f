/*
 * Shows a two-way choice for each approval capability and saves a flip at once as its own write.
 * apply() follows the policy and builds the rows, while applyControls() sets values and locks on
 * rows that already stand. change() locks one capability and starts a detached coroutine, which
 * writes, waits for the policy to be read again and calls endPending(). Answers that come while
 * the card is hidden are noted in m_owed and drawn by showEvent().
 */
#include "admin/ask_manager_card.h"

#include "admin/admin_widgets.h"
#include "admin/data/admin_errors.h"
#include "admin/data/capability_groups.h"
#include "admin/data/roles_queries.h"
#include "platform/future.h"
#include "state/errors/request_error.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

QCoro::Task<> runPolicyChange(QPointer<AskManagerCard> card, platform::ProviderContainer *container,
                              api::PolicyEntry entry)
{
    const state::Translator t = container->read(state::tProvider);
    // Copied first, because entry is moved away by the call below and the name is still needed to
    // release the lock.
    const QString capability = entry.capability;
    try {
        co_await changePolicy(*container, std::move(entry));
    } catch (...) {
        // The card may be destroyed during any wait, so the pointer is tested again after each
        // one.
        if (card) {
            kit::DashToast::error(card, adminErrorText(std::current_exception(), t));
            // Releasing the lock also sets the control from m_asked, so a refused flip goes back
            // to the last policy read.
            card->endPending(capability);
        }
        co_return;
    }
    if (!card)
        co_return;
    // The lock is held until this read ends, so the control is not freed while it still shows the
    // old answer. A failed read is logged and not passed on, so the lock is released then too.
    try {
        (void)co_await platform::readFuture(*container, rolesPolicyProvider);
    } catch (...) {
        // The page shows the read's own state; the log says why.
        state::logFailure("the roles policy did not reload after a change",
                          std::current_exception());
    }
    if (card)
        card->endPending(capability);
}

} // namespace

AskManagerCard::AskManagerCard(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("ask-manager"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new kit::DashCard(m_body, this));
    apply();
}

AskManagerCard::~AskManagerCard() = default;

// Null when the capability has no row, as while loading, after an error or before the card is
// first drawn. The pointer is good until apply() rebuilds the rows.
kit::DashSegmentedControl *AskManagerCard::control(const QString &capability) const
{
    const auto found = m_controls.find(capability);
    return found == m_controls.end() ? nullptr : found->second;
}

void AskManagerCard::apply()
{
    // Both watch() calls come before the hidden check, so a hidden card still follows its
    // providers.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto policy = m_watcher.watch(rolesPolicyProvider);
    const auto capabilities = approvalCapabilities();
    // Collected anew on each run, so a capability that no longer asks a manager drops out.
    m_asked.clear();
    if (const auto *entries = policy.value()) {
        for (const api::PolicyEntry &entry : *entries) {
            if (entry.askManager)
                m_asked.insert(entry.capability);
        }
    }
    // Names which rows are needed, not their values: "en|value" stays the same when a reload
    // brings other answers, so the controls are kept and just updated. An error gives "en|error0",
    // and "en|error1" while a retry runs, which redraws the error with its loading mark.
    const QString shown
        = t.language() + QLatin1Char('|')
          + (policy.hasValue()   ? QStringLiteral("value")
             : policy.hasError() ? QStringLiteral("error") + QString::number(policy.isLoading())
                                 : QStringLiteral("loading"));
    if (isHidden()) {
        m_owed = true;
        return;
    }
    m_owed = false;
    if (shown != m_shown) {
        m_shown = shown;
        // Emptied before the widgets go, so the map holds no pointers to controls about to be
        // deleted.
        m_controls.clear();
        clearHostLayout(m_body);
        // Made under one widget and shown with it: one show, not one for each row.
        auto *rows = new QWidget(m_body);
        auto *column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(m_body->layout()->spacing());
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        QLabel *title = kit::styledLabel(t(QStringLiteral("access.askTitle")),
                                         design::DashType::bodyStrong(), colors.text, rows);
        title->setObjectName(QStringLiteral("ask-title"));
        title->setAccessibleDescription(QStringLiteral("heading"));
        column->addWidget(title);
        QLabel *hint = kit::styledLabel(t(QStringLiteral("access.askHint")),
                                        design::DashType::small(), colors.textMuted, rows);
        hint->setWordWrap(true);
        column->addWidget(hint);
        column->addSpacing(design::VeltoSpace::md);
        // A value wins over an error: if a later reload fails but the old value is still held, the
        // rows stay.
        if (!policy.hasValue() && policy.hasError()) {
            column->addWidget(new kit::DashErrorState(
                adminErrorText(policy.error(), t),
                [this] { m_container.invalidate(rolesPolicyProvider); }, policy.isLoading(), false,
                rows, {}, t(QStringLiteral("common.retry"))));
        } else if (!policy.hasValue()) {
            // One placeholder for each capability, so the card already has as many rows as it will
            // have when the policy arrives.
            for (std::size_t i = 0; i < capabilities.size(); ++i)
                column->addWidget(kit::dashSkeleton(std::nullopt, 44, 8, rows));
        } else {
            bool first = true;
            for (const state::CapabilityMeta *meta : capabilities) {
                const QString key = QString::fromStdString(meta->key);
                if (!first)
                    column->addWidget(new design::VeltoHairline(true, rows));
                first = false;
                auto *row = new QWidget(rows);
                auto *rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, design::VeltoSpace::sm, 0, design::VeltoSpace::sm);
                const QString label = capabilityLabel(*meta, t.language());
                rowLayout->addWidget(
                    kit::plainTextLabel(label, design::DashType::body(), colors.text, row), 1);
                auto *segments = new kit::DashSegmentedControl(
                    {kit::dashOption(false, t(QStringLiteral("access.hidden"))),
                     kit::dashOption(true, t(QStringLiteral("access.askManager")))},
                    row);
                segments->setObjectName(QStringLiteral("policy-") + key);
                segments->setLabel(label);
                segments->setOnChanged(
                    [this, key](const QVariant &value) { change(key, value.toBool()); });
                rowLayout->addWidget(segments);
                m_controls[key] = segments;
                column->addWidget(row);
            }
        }
        m_body->layout()->addWidget(rows);
    }
    // Runs even when no rows were rebuilt, since that is how new answers reach standing controls.
    // Fresh controls get their value and any lock here as well.
    applyControls();
}

void AskManagerCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the card again with nothing missed costs no rebuild.
    if (m_owed)
        apply();
}

void AskManagerCard::applyControls()
{
    for (const auto &[key, control] : m_controls) {
        // A capability the policy does not list reads as hidden.
        control->setValue(m_asked.count(key) > 0);
        control->setControlEnabled(!m_pending.count(key));
    }
}

void AskManagerCard::change(const QString &capability, bool askManager)
{
    // A second change to the same capability is ignored while its first is on the way, as is one
    // without a row. Other capabilities are free to change meanwhile.
    if (m_pending.count(capability) || !m_controls.count(capability))
        return;
    m_pending.insert(capability);
    // Locks the control and sets it from m_asked, so it shows the last policy read until the write
    // and reload are over.
    applyControls();
    api::PolicyEntry entry;
    entry.capability = capability;
    entry.askManager = askManager;
    platform::runDetached(
        runPolicyChange(QPointer<AskManagerCard>(this), &m_container, std::move(entry)),
        "change the policy");
}

void AskManagerCard::endPending(const QString &capability)
{
    // Removes this capability's lock alone; changes still running for others keep theirs.
    m_pending.erase(capability);
    applyControls();
}

} // namespace velto::admin
