#include "reports/target_editor.h"

#include "reports/data/fin_targets.h"
#include "reports/data/financial.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

FinTargetForm::FinTargetForm(platform::ProviderContainer &container, QString orgId,
                             std::optional<QString> branchId, std::function<void()> close,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
    , m_close(std::move(close))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("fin-target-form"));
    const state::Translator t = container.read(state::tProvider);
    m_draft = std::make_unique<state::FormDraft>(finTargetForm(m_branchId.has_value()), t);
    m_draft->load(finTargetRecord({}, m_branchId));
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
    m_view = new pages::FormView(*m_draft, t, QStringLiteral("fin-target"));
    m_view->setOnChanged([this](const QString &) { refreshSave(); });
    column->addWidget(m_view);
    m_save = new kit::DashButton(t(QStringLiteral("common.save")));
    m_save->setObjectName(QStringLiteral("fin-target-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setButtonSize(kit::DashButtonSize::Compact);
    m_save->setAction([this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignRight);
    apply();
}

FinTargetForm::~FinTargetForm() = default;

void FinTargetForm::apply()
{
    const auto value = m_watcher.watch(finTargetsProvider(m_orgId));
    const api::MarginTargets *targets = value.value();
    if (targets) {
        const boost::json::object record = finTargetRecord(*targets, m_branchId);
        m_storedOrg = QString::fromUtf8(record.at("org").as_string().c_str());
        m_storedBranch = QString::fromUtf8(record.at("branch").as_string().c_str());
        // An untouched form takes the newest answer; typing stays.
        m_draft->load(record);
        m_seeded = true;
    }
    const QString builtin
        = targets ? finPctString(targets->builtinDefaultPct) : QStringLiteral("60");
    m_view->setPlaceholder(QStringLiteral("org"), builtin);
    if (m_branchId) {
        const QString org = m_draft->text(QStringLiteral("org")).trimmed();
        m_view->setPlaceholder(QStringLiteral("branch"), org.isEmpty() ? builtin : org);
    }
    refreshSave();
}

void FinTargetForm::refreshSave()
{
    std::optional<QString> branch;
    if (m_branchId)
        branch = m_draft->text(QStringLiteral("branch"));
    const auto writes = finTargetWrites(m_draft->text(QStringLiteral("org")), m_storedOrg, branch,
                                        m_storedBranch);
    m_save->setPressEnabled(!m_saving && writes && writes->any());
    m_save->setLoading(m_saving);
}

void FinTargetForm::save()
{
    std::optional<QString> branch;
    if (m_branchId)
        branch = m_draft->text(QStringLiteral("branch"));
    const auto writes = finTargetWrites(m_draft->text(QStringLiteral("org")), m_storedOrg, branch,
                                        m_storedBranch);
    if (m_saving || !writes || !writes->any())
        return;
    m_saving = true;
    refreshSave();
    QPointer<FinTargetForm> self(this);
    platform::ProviderContainer *container = &m_container;
    const state::Translator t = m_container.read(state::tProvider);
    auto run = [](QPointer<FinTargetForm> self, platform::ProviderContainer *container,
                  state::Translator t, QString orgId, std::optional<QString> branchId,
                  FinTargetWrites writes) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await finSaveTargets(*container, orgId, branchId, writes);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_saving = false;
        self->refreshSave();
        if (failure) {
            kit::DashToast::error(self, state::requestErrorText(failure, t));
            co_return;
        }
        kit::DashToast::success(self, t(QStringLiteral("common.savedChanges")));
        if (self->m_close)
            self->m_close();
    };
    platform::runDetached(run(self, container, t, m_orgId, m_branchId, *writes), "margin target");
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
