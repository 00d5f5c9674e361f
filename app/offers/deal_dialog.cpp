#include "offers/deal_dialog.h"

#include "offers/combo_form.h"
#include "offers/data/deal_queries.h"
#include "offers/data/deal_texts.h"
#include "offers/data/fingerprint.h"
#include "offers/data/offers_format.h"
#include "offers/error_text.h"
#include "offers/pool_editor.h"
#include "offers/windows_editor.h"
#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/forms/form_draft.h"

#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/number_text.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>

#include <cmath>
#include <limits>

namespace velto::offers {

namespace {

QCoro::Task<>
runDealSave(QPointer<DealDialog> self, platform::ProviderContainer *container,
            std::optional<QString> id, api::DealWrite body, QList<BranchChange> branches,
            DealToastFn toast,
            std::function<void(std::optional<api::DealRule>, std::exception_ptr)> done)
{
    const state::Translator t = container->read(state::tProvider);
    auto saved = std::make_shared<std::optional<api::DealRule>>();
    const bool creating = !id;
    std::exception_ptr failure;
    try {
        (void)co_await saveDeal(*container, id, std::move(body), std::move(branches), saved);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && toast)
        toast(DealToast::Success, t(creating ? QStringLiteral("deals.created")
                                             : QStringLiteral("common.savedChanges")));
    // A failure is told by the dialog (under its field, or in the page's toast); a closed
    // dialog's by the page.
    if (self)
        done(*saved, failure);
    else if (failure && toast)
        toast(DealToast::Error, dealErrorText(failure, t));
}

QLabel *sectionTitle(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(design::DashType::bodyStrong().font());
    label->setAccessibleName(text);
    return label;
}

// jsNumber when finite and not zero, else the fallback.
double numberOr(const QString &text, double fallback)
{
    const double value = offersNumber(text);
    return std::isfinite(value) && value != 0 ? value : fallback;
}

} // namespace

DealDialog::DealDialog(platform::ProviderContainer &container, QString orgId, bool canEdit,
                       std::optional<api::DealRule> deal, DealToastFn toast,
                       kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { followList(); })
    , m_orgId(std::move(orgId))
    , m_canEdit(canEdit)
    , m_deal(std::move(deal))
    , m_seed(recordFingerprint(m_deal))
    , m_form(std::make_unique<state::FormDraft>(dealForm(), container.read(state::tProvider)))
    , m_initialBranches(m_deal ? branchStatesOf(m_deal->branchOverrides) : BranchStates())
    , m_toast(std::move(toast))
    , m_route(route)
{
    setObjectName(QStringLiteral("deal-dialog"));
    if (m_deal)
        m_form->load(m_deal->toJson());
    build();
    followList();
}

DealDialog::~DealDialog() = default;

bool DealDialog::saving() const
{
    return m_form->submitting();
}

bool DealDialog::showingErrors() const
{
    return m_form->tried();
}

std::optional<QString> DealDialog::dealId() const
{
    return m_deal ? std::optional(m_deal->id) : std::nullopt;
}

void DealDialog::build()
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    // Someone who may only read is not told they edit.
    spec.title = t(!m_deal     ? QStringLiteral("deals.new")
                   : m_canEdit ? QStringLiteral("deals.edit")
                               : QStringLiteral("deals.viewTitle"));
    spec.description = t(QStringLiteral("deals.dialogHint"));
    spec.cancelLabel
        = t(m_canEdit ? QStringLiteral("common.cancel") : QStringLiteral("common.close"));
    if (m_canEdit) {
        spec.submitLabel
            = t(m_deal ? QStringLiteral("common.save") : QStringLiteral("deals.create"));
        spec.submitKey = QStringLiteral("deal-submit");
        spec.onSubmit = [this] { submit(); };
    }
    pages::DialogFrame frame = pages::buildDialogFrame(this, m_route, std::move(spec));
    // Read-only, the frame's main action has nothing to do: no blank button beside Close.
    if (!m_canEdit) {
        frame.submit->hide();
        frame.submit = nullptr;
    }
    m_submit = frame.submit;
    // Escape, the barrier, close and cancel ask before dropping edits.
    if (m_canEdit)
        pages::guardLeavingWhile(
            m_route, this, [this] { return !m_closing && !untouched(); }, t);
    QVBoxLayout *column = frame.column;
    buildGeneral(column);
    m_rule = new QLabel;
    m_rule->setObjectName(QStringLiteral("deal-rule"));
    m_rule->setWordWrap(true);
    column->addWidget(m_rule);

    column->addWidget(sectionTitle(t(QStringLiteral("deals.fields.pool"))));
    m_pool
        = new PoolEditor(QStringLiteral("deal-pool"), m_container, *m_form, QStringLiteral("pool"));
    m_view->setEditor(QStringLiteral("pool"), m_pool->formEditor(), m_pool->entryFocus());
    column->addWidget(m_view->takeField(QStringLiteral("pool")));
    column->addWidget(hintLine(t(QStringLiteral("deals.pool.hint"))));

    buildReward(column);

    QWidget *limit = m_view->takeField(QStringLiteral("max"));
    limit->setMaximumWidth(192);
    column->addWidget(limit, 0, Qt::AlignLeading);

    column->addWidget(sectionTitle(t(QStringLiteral("combos.sections.availability"))));
    // The windows are the form's list of sub-forms.
    m_windows = new WindowsEditor(m_container, *m_form);
    m_view->setEditor(QStringLiteral("windows"), m_windows->formEditor(), m_windows->entryFocus());
    column->addWidget(m_view->takeField(QStringLiteral("windows")));

    buildBranches(column);
    column->addWidget(m_view->takeField(QStringLiteral("active")));

    rebuildNumbers();
}

// The declared fields: names side by side, the kind as segments, the numbers in one row; the
// limit and the switches are placed by build and buildReward.
void DealDialog::buildGeneral(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_view = new pages::FormView(*m_form, t, QStringLiteral("deal"));
    m_view->placeSideBySide({QStringLiteral("name"), QStringLiteral("name-ar")}, 0);
    m_view->placeSideBySide({QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("get"),
                             QStringLiteral("percent")},
                            0);
    state::TranslateOptions arabic;
    arabic.args["label"] = t(QStringLiteral("deals.fields.name")).toStdString();
    m_view->textField(QStringLiteral("name-ar"))
        ->setLabel(t(QStringLiteral("bilingualField.arabicLabel"), arabic));
    m_view->textField(QStringLiteral("name-ar"))->input()->setTextDirection(Qt::RightToLeft);
    for (const char *key : {"qty", "price", "get", "percent", "max"})
        m_view->textField(QLatin1String(key))->input()->setMono(true);

    // Two kinds side by side: a choice seen at once, not behind a list.
    m_kind = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("n_for_price"), t(QStringLiteral("deals.kind.nForPrice"))),
         kit::dashOption(QStringLiteral("buy_get"), t(QStringLiteral("deals.kind.buyGet")))});
    m_kind->setObjectName(QStringLiteral("deal-kind"));
    m_kind->setLabel(t(QStringLiteral("deals.fields.kind")));
    m_kind->setOnChanged([this](const QVariant &value) {
        m_form->setValue(QStringLiteral("kind"), value.toString());
    });
    auto *kindField = new kit::DashFormField;
    kindField->setLabel(t(QStringLiteral("deals.fields.kind")));
    kindField->setInput(m_kind, [](bool) {});
    QPointer<kit::DashSegmentedControl> kind(m_kind);
    m_view->setEditor(
        QStringLiteral("kind"),
        {kindField,
         [kind, shown = std::make_shared<QVariant>()](const QVariant &value) {
             if (kind && *shown != value) {
                 *shown = value;
                 kind->setValue(value);
             }
         },
         [kindField](const std::optional<QString> &error) { kindField->setErrorText(error); }});
    // The editor's name stays with the segments, where it always was.
    kindField->setObjectName(QString());
    m_kind->setObjectName(QStringLiteral("deal-kind"));
    if (!m_canEdit) {
        for (const state::FormField &field : m_form->spec().fields)
            m_view->setFieldEnabled(field.key, false);
        m_kind->setControlEnabled(false);
    }
    // Only the kind and the reward switch change what the lists show.
    m_view->setOnChanged([this](const QString &key) {
        if (key.isEmpty() || key == QLatin1String("kind") || key == QLatin1String("use-reward"))
            rebuildNumbers();
        else
            refresh();
    });
    m_view->setOnSubmit([this] { submit(); });
    column->addWidget(m_view);
}

// The reward pool behind its switch, in a card.
void DealDialog::buildReward(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *rewardInner = new QWidget;
    auto *reward = new QVBoxLayout(rewardInner);
    reward->setContentsMargins(0, 0, 0, 0);
    m_reward = new kit::DashCard(rewardInner, nullptr, 12);
    reward->addWidget(m_view->takeField(QStringLiteral("use-reward")));
    m_rewardPool = new PoolEditor(QStringLiteral("deal-reward"), m_container, *m_form,
                                  QStringLiteral("reward"));
    m_view->setEditor(QStringLiteral("reward"), m_rewardPool->formEditor(),
                      m_rewardPool->entryFocus());
    reward->addWidget(m_view->takeField(QStringLiteral("reward")));
    column->addWidget(m_reward);
}

// The branches' own switches, filled by rebuildNumbers.
void DealDialog::buildBranches(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_branchBox = new QWidget;
    auto *branchColumn = new QVBoxLayout(m_branchBox);
    branchColumn->setContentsMargins(0, 0, 0, 0);
    branchColumn->addWidget(sectionTitle(t(QStringLiteral("deals.fields.branches"))));
    branchColumn->addWidget(hintLine(t(QStringLiteral("deals.branchesHint"))));
    auto *rowsInner = new QWidget;
    m_branchRows = new QVBoxLayout(rowsInner);
    m_branchRows->setContentsMargins(0, 0, 0, 0);
    branchColumn->addWidget(new kit::DashCard(rowsInner, nullptr, 12));
    QPointer<DealDialog> self(this);
    const auto follow = [self] {
        if (self)
            self->rebuildBranches();
    };
    m_view->setEditor(QStringLiteral("branches"),
                      {m_branchBox, [follow](const QVariant &) { follow(); },
                       [follow](const std::optional<QString> &) { follow(); }});
    column->addWidget(m_view->takeField(QStringLiteral("branches")));
}

// The controls that show more than their own text: pools, branches, the kind's fields.
void DealDialog::rebuildNumbers()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool nForPrice = isNForPrice(*m_form);
    m_view->textField(QStringLiteral("qty"))
        ->setLabel(t(nForPrice ? QStringLiteral("deals.fields.qtyN")
                               : QStringLiteral("deals.fields.qtyBuy")));
    m_view->setFieldVisible(QStringLiteral("price"), nForPrice);
    m_view->setFieldVisible(QStringLiteral("get"), !nForPrice);
    m_view->setFieldVisible(QStringLiteral("percent"), !nForPrice);
    m_reward->setVisible(!nForPrice);
    m_rewardPool->setVisible(m_form->flag(QStringLiteral("use-reward")));

    const MenuOptions options = m_container.read(menuOptionsProvider);
    for (PoolEditor *pool : {m_pool, m_rewardPool}) {
        pool->setOptions(options);
        pool->setEditable(m_canEdit);
    }
    m_windows->setBranches(options.branches());
    m_windows->setEditable(m_canEdit);
    m_branchSignature.clear();
    rebuildBranches();
    refresh();
}

// The branches' switches as the form holds them, one row per branch of the menu's options.
void DealDialog::rebuildBranches()
{
    const state::Translator t = m_container.read(state::tProvider);
    const MenuOptions options = m_container.read(menuOptionsProvider);
    const BranchStates states = branchStatesOf(m_form->value(QStringLiteral("branches")));
    QStringList parts{t.language()};
    for (const auto &[id, name] : options.branches())
        parts << id << name << QString::number(int(branchStateOf(states, id)));
    const QString signature = parts.join(QChar(0x1f));
    if (signature == m_branchSignature)
        return;
    m_branchSignature = signature;
    // The switch just chosen keeps the keyboard in its row made again.
    QString focusName;
    for (QWidget *focus = window()->focusWidget(); focus && m_branchBox->isAncestorOf(focus);
         focus = focus->parentWidget())
        if (qobject_cast<kit::DashSelect *>(focus)) {
            focusName = focus->objectName();
            break;
        }
    while (QLayoutItem *item = m_branchRows->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_branchBox->setVisible(!options.branches().isEmpty());
    for (const auto &[id, name] : options.branches()) {
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->addWidget(new QLabel(name), 1);
        auto *state = new kit::DashSelect(
            {kit::dashOption(QStringLiteral("inherit"), t(QStringLiteral("deals.branch.follow"))),
             kit::dashOption(QStringLiteral("on"), t(QStringLiteral("combos.settings.on"))),
             kit::dashOption(QStringLiteral("off"), t(QStringLiteral("combos.settings.off")))},
            name);
        state->setObjectName(QStringLiteral("deal-branch-") + id);
        state->setTriggerWidth(160);
        const BranchState current = branchStateOf(states, id);
        state->setValue(current == BranchState::On    ? QStringLiteral("on")
                        : current == BranchState::Off ? QStringLiteral("off")
                                                      : QStringLiteral("inherit"));
        state->setSelectEnabled(m_canEdit);
        state->setOnChanged([this, id = id](const QVariant &value) {
            const QString chosen = value.toString();
            const BranchState next = chosen == QLatin1String("on")    ? BranchState::On
                                     : chosen == QLatin1String("off") ? BranchState::Off
                                                                      : BranchState::Inherit;
            QPointer<DealDialog> self(this);
            QTimer::singleShot(0, this, [self, id, next] {
                if (!self)
                    return;
                const BranchStates held
                    = branchStatesOf(self->m_form->value(QStringLiteral("branches")));
                self->m_form->setValue(QStringLiteral("branches"),
                                       branchEntries(withBranchState(held, id, next)));
            });
        });
        row->addWidget(state);
        m_branchRows->addWidget(line);
        if (state->objectName() == focusName)
            state->trigger()->setFocus(Qt::OtherFocusReason);
    }
}

// The rule in words and the save button.
void DealDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const TypedMoney price = moneyIn(m_form->text(QStringLiteral("price")));
    std::optional<double> priceValue = 0.0;
    if (price.isInvalid())
        priceValue = std::numeric_limits<double>::quiet_NaN();
    else if (price.piastres)
        priceValue = double(*price.piastres);
    m_rule->setText(dealRuleText(t, format, numberOr(m_form->text(QStringLiteral("percent")), 100),
                                 numberOr(m_form->text(QStringLiteral("get")), 1),
                                 m_form->text(QStringLiteral("kind")), priceValue,
                                 numberOr(m_form->text(QStringLiteral("qty")), 0)));
    m_rule->setAccessibleDescription(m_rule->text());
    if (m_submit)
        m_submit->setLoading(saving());
}

void DealDialog::followList()
{
    if (!m_deal)
        return;
    const auto state = m_watcher.watch(dealsProvider(m_orgId));
    if (state.isLoading() || !state.value())
        return;
    for (const api::DealRule &listed : *state.value()) {
        if (listed.id != m_deal->id)
            continue;
        if (recordFingerprint(std::optional(listed)) == m_seed)
            return;
        m_deal = listed;
        m_seed = recordFingerprint(m_deal);
        // The form refills while nothing is unsaved and keeps its typing otherwise; a list the
        // user left as it was takes the newer record's, compared from now on with it.
        if (untouched())
            m_form->reset();
        const QStringList lists{QStringLiteral("pool"), QStringLiteral("reward"),
                                QStringLiteral("branches")};
        QStringList kept;
        for (const QString &key : lists)
            if (!m_form->dirty(key))
                kept << key;
        const state::Translator t = m_container.read(state::tProvider);
        loadOfferRecord(*m_form, listed.toJson(), t);
        if (m_form->touched()) {
            state::FormDraft newer(m_form->spec(), t);
            newer.load(listed.toJson());
            for (const QString &key : kept)
                m_form->assign(key, newer.value(key));
        }
        m_initialBranches = branchStatesOf(listed.branchOverrides);
        rebuildNumbers();
        return;
    }
}

bool DealDialog::untouched() const
{
    return !m_form->dirty();
}

void DealDialog::submit()
{
    if (!m_canEdit || saving())
        return;
    if (!m_view->submit()) {
        refresh();
        return;
    }
    qint64 sort = 0;
    if (m_deal) {
        sort = m_deal->sort;
    } else if (const auto listed = m_container.read(dealsProvider(m_orgId)); listed.value()) {
        sort = listed.value()->size();
    }
    const api::DealWrite body = dealWrite(*m_form, sort);
    QList<BranchChange> branches = branchChanges(
        m_initialBranches, branchStatesOf(m_form->value(QStringLiteral("branches"))));
    refresh();
    QPointer<DealDialog> self(this);
    runDealSave(self, &m_container, dealId(), body, std::move(branches), m_toast,
                [self](std::optional<api::DealRule> saved, std::exception_ptr failure) {
                    if (self)
                        self->finishSave(std::move(saved), failure);
                });
}

void DealDialog::finishSave(std::optional<api::DealRule> saved, std::exception_ptr failure)
{
    // The deal exists once its own request succeeded: a later save updates it.
    if (saved && (!m_deal || failure)) {
        m_deal = saved;
        m_seed = recordFingerprint(m_deal);
    }
    if (failure) {
        const state::Translator t = m_container.read(state::tProvider);
        if (const std::optional<QString> placed = m_form->submitFailed(failure))
            m_view->focusField(*placed);
        else if (m_toast)
            m_toast(DealToast::Error, dealErrorText(failure, t));
        refresh();
        return;
    }
    m_form->submitSucceeded();
    refresh();
    closeDialog();
}

void DealDialog::closeDialog()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_route)
        m_route->pop();
}

kit::DashOverlayRoute *showDealDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, bool canEdit,
                                      const std::optional<api::DealRule> &deal, DealToastFn toast,
                                      QPointer<DealDialog> *made)
{
    return kit::showDashDialog(
        context,
        [&container, orgId, canEdit, deal, toast, made](kit::DashOverlayRoute *route) {
            auto *dialog = new DealDialog(container, orgId, canEdit, deal, toast, route);
            if (made)
                *made = dialog;
            return dialog;
        },
        true, 672);
}

} // namespace velto::offers
