#include "reports/target_editor.h"

#include "reports/data/fin_targets.h"
#include "reports/data/financial.h"

#include "pages/form_view.h"

#include "state/forms/form_draft.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

QCoro::Task<pages::FormSaved> saveTargets(platform::ProviderContainer *container, QString orgId,
                                          std::optional<QString> branchId, boost::json::object body)
{
    // Two writes to one address: each goes as its own request, not under one submission's key.
    if (const auto writes = finTargetWritesOf(body); writes && writes->any())
        co_await finSaveTargets(*container, orgId, branchId, *writes);
    co_return pages::FormSaved{};
}

pages::FormHostSpec targetsHost(platform::ProviderContainer &container, const QString &orgId,
                                const std::optional<QString> &branchId)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("fin-target-form");
    host.fieldPrefix = QStringLiteral("fin-target");
    host.successText = container.read(state::tProvider)(QStringLiteral("common.savedChanges"));
    host.save = [container = &container, orgId, branchId](std::shared_ptr<api::DashboardApi>,
                                                          boost::json::object body) {
        return saveTargets(container, orgId, branchId, std::move(body));
    };
    return host;
}

} // namespace

FinTargetForm::FinTargetForm(platform::ProviderContainer &container, QString orgId,
                             std::optional<QString> branchId, std::function<void()> close)
    : FormHost(container, finTargetForm(branchId.has_value()),
               targetsHost(container, orgId, branchId), nullptr)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
    , m_close(std::move(close))
    , m_builtin(QStringLiteral("60"))
{
    const state::Translator t = container.read(state::tProvider);
    refill(finTargetRecord({}, m_branchId));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *title = new QLabel(t(QStringLiteral("reports.target.title")));
    title->setFont(design::DashType::bodyMedium().font());
    column->addWidget(title);
    auto *hint = new QLabel(t(QStringLiteral("reports.target.hint")));
    hint->setWordWrap(true);
    hint->setFont(design::DashType::small().font());
    column->addWidget(hint);
    buildForm(column);
    m_save = new kit::DashButton(t(QStringLiteral("common.save")));
    m_save->setObjectName(QStringLiteral("fin-target-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setButtonSize(kit::DashButtonSize::Compact);
    m_save->setAction([this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignRight);
    FinTargetForm::follow();
    stateChanged();
}

// An untouched form takes the newest answer; typing stays and compares with it.
void FinTargetForm::follow()
{
    const auto value = m_watcher.watch(finTargetsProvider(m_orgId));
    if (const api::MarginTargets *targets = value.value()) {
        refill(finTargetRecord(*targets, m_branchId));
        m_builtin = finPctString(targets->builtinDefaultPct);
    }
    showPlaceholders();
    stateChanged();
}

void FinTargetForm::changed(const QString &)
{
    showPlaceholders();
}

// Each field shows, while empty, the target that holds without it.
void FinTargetForm::showPlaceholders()
{
    if (!form())
        return;
    form()->setPlaceholder(QStringLiteral("org"), m_builtin);
    if (m_branchId) {
        const QString org = draft().text(QStringLiteral("org")).trimmed();
        form()->setPlaceholder(QStringLiteral("branch"), org.isEmpty() ? m_builtin : org);
    }
}

// Pressable while there is a valid change to write.
void FinTargetForm::stateChanged()
{
    if (!m_save)
        return;
    const auto writes = finTargetWritesOf(draft().body());
    m_save->setPressEnabled(!busy() && writes && writes->any());
    m_save->setLoading(busy());
}

void FinTargetForm::finished(const QString &toast)
{
    if (!toast.isEmpty())
        kit::DashToast::success(this, toast);
    if (m_close)
        m_close();
}

FinTargetEditor::FinTargetEditor(platform::ProviderContainer &container, QString orgId,
                                 std::optional<QString> branchId, double pct, const QString &source,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
{
    setObjectName(QStringLiteral("fin-target"));
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    auto *row = new QVBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_trigger = new kit::DashButton(finTargetText(t, format, source, pct));
    m_trigger->setObjectName(QStringLiteral("fin-target-trigger"));
    m_trigger->setVariant(kit::DashButtonVariant::Ghost);
    m_trigger->setIcon(QStringLiteral("target"));
    m_trigger->setAction([this] { toggle(); });
    m_trigger->setOnIntent(
        [this] { state::DashPrefetcher(m_container).warm(finTargetsProvider(m_orgId)); });
    row->addWidget(m_trigger, 0, Qt::AlignLeft);
    m_popover = new kit::DashPopover(m_trigger, [this](kit::DashPopoverController *controller) {
        auto *form = new FinTargetForm(m_container, m_orgId, m_branchId,
                                       [controller] { controller->close(); });
        m_form = form;
        return form;
    });
    m_popover->setWidth(320);
    m_popover->setMaxHeight(360);
    m_popover->setAlign(kit::DashPopoverAlign::Start);
}

void FinTargetEditor::toggle()
{
    m_popover->controller()->toggle();
}

} // namespace velto::reports
