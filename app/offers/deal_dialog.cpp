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

QCoro::Task<> runDealSave(QPointer<DealDialog> self, platform::ProviderContainer *container,
                          std::optional<QString> id, api::DealWrite body,
                          QList<BranchChange> branches, DealToastFn toast,
                          std::function<void(std::optional<api::DealRule>, bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    auto saved = std::make_shared<std::optional<api::DealRule>>();
    const bool creating = !id;
    try {
        (void)co_await saveDeal(*container, id, std::move(body), std::move(branches), saved);
        if (toast)
            toast(DealToast::Success, t(creating ? QStringLiteral("deals.created")
                                                 : QStringLiteral("common.savedChanges")));
        if (self)
            done(*saved, true);
    } catch (...) {
        if (toast)
            toast(DealToast::Error, dealErrorText(std::current_exception(), t));
        if (self)
            done(*saved, false);
    }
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
    , m_draft(m_deal ? DealDraft::fromWire(*m_deal) : DealDraft::empty())
    , m_initialBranches(m_draft.branches)
    , m_toast(std::move(toast))
    , m_route(route)
{
    setObjectName(QStringLiteral("deal-dialog"));
    build();
    followList();
}

std::optional<QString> DealDialog::dealId() const
{
    return m_deal ? std::optional(m_deal->id) : std::nullopt;
}

void DealDialog::build()
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title = t(m_deal ? QStringLiteral("deals.edit") : QStringLiteral("deals.new"));
    spec.description = t(QStringLiteral("deals.dialogHint"));
    spec.cancelLabel
        = t(m_canEdit ? QStringLiteral("common.cancel") : QStringLiteral("common.close"));
    if (m_canEdit) {
        spec.submitLabel
            = t(m_deal ? QStringLiteral("common.save") : QStringLiteral("deals.create"));
        spec.submitKey = QStringLiteral("deal-submit");
        spec.onSubmit = [this] { submit(); };
    }
    const pages::DialogFrame frame = pages::buildDialogFrame(this, m_route, std::move(spec));
    m_submit = frame.submit;
    // Escape, the barrier, close and cancel ask before dropping edits.
    if (m_canEdit)
        pages::guardLeavingWhile(
            m_route, this, [this] { return !m_closing && !untouched(); }, t);
    QVBoxLayout *column = frame.column;
    const auto submitOnDone = [this](const QString &) { submit(); };
    const auto textField = [&](const char *name, const QString &label, const QString &value,
                               bool number, std::function<void(DealDraft &, const QString &)> set) {
        auto *field = new kit::DashTextField;
        field->setObjectName(QLatin1String(name));
        field->setLabel(label);
        field->setValue(value);
        field->input()->setInputEnabled(m_canEdit);
        field->input()->setOnSubmitted(submitOnDone);
        if (number) {
            field->input()->setTextDirection(Qt::LeftToRight);
            field->input()->setMono(true);
        }
        field->setOnChanged([this, field, number, set](const QString &typed) {
            QString kept = typed;
            if (number) {
                const std::optional<QString> clean = kit::numberTextInput(typed);
                kept = clean.value_or(field->value());
                field->setValue(kept);
            }
            set(m_draft, kept);
            refresh();
        });
        return field;
    };

    auto *names = new QHBoxLayout;
    m_name = textField("deal-name", t(QStringLiteral("deals.fields.name")), m_draft.name, false,
                       [](DealDraft &d, const QString &v) { d.name = v; });
    names->addWidget(m_name, 1, Qt::AlignTop);
    state::TranslateOptions arabic;
    arabic.args["label"] = t(QStringLiteral("deals.fields.name")).toStdString();
    m_nameAr
        = textField("deal-name-ar", t(QStringLiteral("bilingualField.arabicLabel"), arabic),
                    m_draft.nameAr, false, [](DealDraft &d, const QString &v) { d.nameAr = v; });
    m_nameAr->input()->setTextDirection(Qt::RightToLeft);
    names->addWidget(m_nameAr, 1, Qt::AlignTop);
    column->addLayout(names);

    // Two kinds side by side: a choice seen at once, not behind a list.
    m_kind = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("n_for_price"), t(QStringLiteral("deals.kind.nForPrice"))),
         kit::dashOption(QStringLiteral("buy_get"), t(QStringLiteral("deals.kind.buyGet")))});
    m_kind->setObjectName(QStringLiteral("deal-kind"));
    m_kind->setLabel(t(QStringLiteral("deals.fields.kind")));
    m_kind->setValue(m_draft.kind);
    m_kind->setControlEnabled(m_canEdit);
    m_kind->setOnChanged([this](const QVariant &value) {
        edit([kind = value.toString()](DealDraft &d) { d.kind = kind; });
    });
    auto *kindField = new kit::DashFormField;
    kindField->setLabel(t(QStringLiteral("deals.fields.kind")));
    kindField->setInput(m_kind, [](bool) {});
    column->addWidget(kindField);

    m_numbers = new QWidget;
    auto *numbers = new QHBoxLayout(m_numbers);
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->setSpacing(12);
    m_qty = textField("deal-qty", QString(), m_draft.qty, true,
                      [](DealDraft &d, const QString &v) { d.qty = v; });
    m_price = textField("deal-price", t(QStringLiteral("deals.fields.price")), m_draft.price, true,
                        [](DealDraft &d, const QString &v) { d.price = v; });
    m_getQty = textField("deal-get", t(QStringLiteral("deals.fields.get")), m_draft.getQty, true,
                         [](DealDraft &d, const QString &v) { d.getQty = v; });
    m_getPercent = textField("deal-percent", t(QStringLiteral("deals.fields.getPercent")),
                             m_draft.getPercent, true,
                             [](DealDraft &d, const QString &v) { d.getPercent = v; });
    m_getPercent->setDescription(t(QStringLiteral("deals.fields.percentHint")));
    for (kit::DashTextField *field : {m_qty, m_price, m_getQty, m_getPercent})
        numbers->addWidget(field, 1, Qt::AlignTop);
    column->addWidget(m_numbers);
    m_rule = new QLabel;
    m_rule->setObjectName(QStringLiteral("deal-rule"));
    m_rule->setWordWrap(true);
    column->addWidget(m_rule);

    column->addWidget(sectionTitle(t(QStringLiteral("deals.fields.pool"))));
    m_pool = new PoolEditor(QStringLiteral("deal-pool"), m_container);
    m_pool->setOnChanged([this](const QList<PoolEntryDraft> &entries) {
        edit([&entries](DealDraft &d) { d.pool = entries; });
    });
    column->addWidget(m_pool);
    m_poolEmpty = offersErrorText(this);
    column->addWidget(m_poolEmpty);
    column->addWidget(hintLine(t(QStringLiteral("deals.pool.hint"))));

    buildReward(column);

    m_maxPerOrder
        = textField("deal-max", t(QStringLiteral("deals.fields.maxPerOrder")), m_draft.maxPerOrder,
                    true, [](DealDraft &d, const QString &v) { d.maxPerOrder = v; });
    m_maxPerOrder->setDescription(t(QStringLiteral("deals.fields.maxHint")));
    m_maxPerOrder->setMaximumWidth(192);
    column->addWidget(m_maxPerOrder, 0, Qt::AlignLeading);

    column->addWidget(sectionTitle(t(QStringLiteral("combos.sections.availability"))));
    m_windows = new WindowsEditor(m_container);
    m_windows->setOnChanged([this](const QList<WindowDraft> &windows) {
        edit([&windows](DealDraft &d) { d.windows = windows; });
    });
    column->addWidget(m_windows);

    buildBranches(column);

    m_active = new kit::DashSwitchField(t(QStringLiteral("deals.fields.active")));
    m_active->setObjectName(QStringLiteral("deal-active"));
    m_active->toggle()->setControlEnabled(m_canEdit);
    m_active->toggle()->setOnChanged(
        [this](bool on) { edit([on](DealDraft &d) { d.isActive = on; }); });
    column->addWidget(m_active);

    rebuildNumbers();
}

// The reward pool behind its switch, in a card.
void DealDialog::buildReward(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *rewardInner = new QWidget;
    auto *reward = new QVBoxLayout(rewardInner);
    reward->setContentsMargins(0, 0, 0, 0);
    m_reward = new kit::DashCard(rewardInner, nullptr, 12);
    m_useReward = new kit::DashSwitchField(t(QStringLiteral("deals.fields.rewardPool")),
                                           t(QStringLiteral("deals.reward.hint")));
    m_useReward->setObjectName(QStringLiteral("deal-use-reward"));
    m_useReward->toggle()->setControlEnabled(m_canEdit);
    m_useReward->toggle()->setOnChanged(
        [this](bool on) { edit([on](DealDraft &d) { d.useRewardPool = on; }); });
    reward->addWidget(m_useReward);
    m_rewardPool = new PoolEditor(QStringLiteral("deal-reward"), m_container);
    m_rewardPool->setOnChanged([this](const QList<PoolEntryDraft> &entries) {
        edit([&entries](DealDraft &d) { d.rewardPool = entries; });
    });
    reward->addWidget(m_rewardPool);
    m_rewardEmpty = offersErrorText(this);
    reward->addWidget(m_rewardEmpty);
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
    column->addWidget(m_branchBox);
}

void DealDialog::edit(const std::function<void(DealDraft &)> &change)
{
    change(m_draft);
    rebuildNumbers();
}

// The controls that show more than their own text: pools, windows, branches, the kind's fields.
void DealDialog::rebuildNumbers()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool nForPrice = m_draft.isNForPrice();
    m_kind->setValue(m_draft.kind);
    m_qty->setLabel(
        t(nForPrice ? QStringLiteral("deals.fields.qtyN") : QStringLiteral("deals.fields.qtyBuy")));
    m_price->setVisible(nForPrice);
    m_getQty->setVisible(!nForPrice);
    m_getPercent->setVisible(!nForPrice);
    m_reward->setVisible(!nForPrice);
    m_useReward->toggle()->setValue(m_draft.useRewardPool);
    m_rewardPool->setVisible(m_draft.useRewardPool);
    m_active->toggle()->setValue(m_draft.isActive);

    const DealErrors errors = m_showErrors ? validateDeal(m_draft) : DealErrors();
    const MenuOptions options = m_container.read(menuOptionsProvider);
    m_pool->show(m_draft.pool, options, errors.pool, m_canEdit);
    m_rewardPool->show(m_draft.rewardPool, options, errors.rewardPool, m_canEdit);
    m_windows->show(m_draft.windows, options.branches(), errors.windows, m_canEdit);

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
        const BranchState current = branchStateOf(m_draft.branches, id);
        state->setValue(current == BranchState::On    ? QStringLiteral("on")
                        : current == BranchState::Off ? QStringLiteral("off")
                                                      : QStringLiteral("inherit"));
        state->setSelectEnabled(m_canEdit);
        state->setOnChanged([this, id = id](const QVariant &value) {
            const QString chosen = value.toString();
            const BranchState next = chosen == QLatin1String("on")    ? BranchState::On
                                     : chosen == QLatin1String("off") ? BranchState::Off
                                                                      : BranchState::Inherit;
            QTimer::singleShot(0, this, [this, id, next] {
                edit([&](DealDraft &d) { d.branches = withBranchState(d.branches, id, next); });
            });
        });
        row->addWidget(state);
        m_branchRows->addWidget(line);
    }
    refresh();
}

// The text fields' errors, the empty-pool errors and the rule in words.
void DealDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const DealErrors errors = m_showErrors ? validateDeal(m_draft) : DealErrors();
    const auto shown = [&](const std::optional<QString> &key) -> std::optional<QString> {
        return key ? std::optional(t(*key)) : std::nullopt;
    };
    m_name->setErrorText(shown(errors.name));
    m_qty->setErrorText(shown(errors.qty));
    m_price->setErrorText(shown(errors.price));
    m_getQty->setErrorText(shown(errors.getQty));
    m_getPercent->setErrorText(shown(errors.getPercent));
    m_maxPerOrder->setErrorText(shown(errors.maxPerOrder));
    showOffersError(m_poolEmpty, shown(errors.poolEmpty));
    showOffersError(m_rewardEmpty, shown(errors.rewardEmpty));
    const TypedMoney price = moneyIn(m_draft.price);
    std::optional<double> priceValue = 0.0;
    if (price.isInvalid())
        priceValue = std::numeric_limits<double>::quiet_NaN();
    else if (price.piastres)
        priceValue = double(*price.piastres);
    m_rule->setText(dealRuleText(t, format, numberOr(m_draft.getPercent, 100),
                                 numberOr(m_draft.getQty, 1), m_draft.kind, priceValue,
                                 numberOr(m_draft.qty, 0)));
    m_rule->setAccessibleDescription(m_rule->text());
    if (m_submit)
        m_submit->setLoading(m_saving);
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
        // Only a form still as it was filled takes the newer record; typing is never dropped.
        if (untouched())
            reseed(listed);
        else
            m_newer = listed;
        return;
    }
}

bool DealDialog::untouched() const
{
    // A new deal is untouched while it is as a new deal starts.
    const DealDraft seeded = m_deal ? DealDraft::fromWire(*m_deal) : DealDraft::empty();
    const auto text = [](const DealDraft &draft) {
        boost::json::object shown = api::writeModel(draft.toWire(0));
        shown["use_reward_pool"] = draft.useRewardPool;
        boost::json::array rewards;
        for (const PoolEntryDraft &entry : draft.rewardPool)
            rewards.push_back(api::writeModel(entry.toWire()));
        shown["kept_reward_pool"] = std::move(rewards);
        boost::json::array branches;
        for (const auto &[id, state] : draft.branches)
            branches.push_back(
                boost::json::array{boost::json::string(id.toStdString()), int(state)});
        shown["branches"] = std::move(branches);
        return boost::json::serialize(shown);
    };
    return text(m_draft) == text(seeded);
}

void DealDialog::reseed(const api::DealRule &deal)
{
    m_newer.reset();
    m_deal = deal;
    m_seed = recordFingerprint(m_deal);
    m_draft = DealDraft::fromWire(deal);
    m_initialBranches = m_draft.branches;
    m_showErrors = false;
    m_name->setValue(m_draft.name);
    m_nameAr->setValue(m_draft.nameAr);
    m_qty->setValue(m_draft.qty);
    m_price->setValue(m_draft.price);
    m_getQty->setValue(m_draft.getQty);
    m_getPercent->setValue(m_draft.getPercent);
    m_maxPerOrder->setValue(m_draft.maxPerOrder);
    rebuildNumbers();
}

void DealDialog::submit()
{
    if (!m_canEdit || m_saving)
        return;
    if (!validateDeal(m_draft).isEmpty()) {
        m_showErrors = true;
        rebuildNumbers();
        return;
    }
    qint64 sort = 0;
    if (m_deal) {
        sort = m_deal->sort;
    } else if (const auto listed = m_container.read(dealsProvider(m_orgId)); listed.value()) {
        sort = listed.value()->size();
    }
    const api::DealWrite body = m_draft.toWire(sort);
    QList<BranchChange> branches = branchChanges(m_initialBranches, m_draft.branches);
    m_saving = true;
    refresh();
    QPointer<DealDialog> self(this);
    runDealSave(self, &m_container, dealId(), body, std::move(branches), m_toast,
                [self](std::optional<api::DealRule> saved, bool succeeded) {
                    if (self)
                        self->finishSave(std::move(saved), succeeded);
                });
}

void DealDialog::finishSave(std::optional<api::DealRule> saved, bool succeeded)
{
    m_saving = false;
    // The deal exists once its own request succeeded: a later save updates it.
    if (saved && (!m_deal || !succeeded)) {
        m_deal = saved;
        m_seed = recordFingerprint(m_deal);
    }
    refresh();
    if (succeeded)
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
