#include "offers/deal_dialog.h"

#include "offers/combo_form.h"
#include "offers/data/deal_queries.h"
#include "offers/data/deal_texts.h"
#include "offers/data/fingerprint.h"
#include "offers/data/offers_format.h"
#include "offers/deal_pool_lines.h"
#include "offers/error_label.h"
#include "offers/sale_window_lines.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "state/forms/form_draft.h"

#include "api/client/facade.h"
#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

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

QCoro::Task<pages::FormSaved> runDealSave(platform::ProviderContainer *container,
                                          std::shared_ptr<api::DashboardApi> api,
                                          std::optional<QString> id, api::DealWrite body,
                                          QList<BranchChange> branches,
                                          std::function<void(const api::DealRule &)> dealSaved)
{
    auto saved = std::make_shared<std::optional<api::DealRule>>();
    std::exception_ptr failure;
    try {
        // The branch requests are writes of their own: they go without the deal's key.
        (void)co_await saveDeal(*container, std::move(api), container->read(state::apiProvider), id,
                                std::move(body), std::move(branches), saved);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*saved && dealSaved)
        dealSaved(**saved);
    if (failure)
        std::rethrow_exception(failure);
    // A change is named; a new deal says so in the host's own words.
    QString text;
    if (id) {
        state::TranslateOptions named;
        named.args["name"] = (*saved)->name.toStdString();
        text = container->read(state::tProvider)(QStringLiteral("deals.saved"), named);
    }
    co_return pages::FormSaved{(*saved)->toJson(), text, {}};
}

pages::FormHostSpec dealHost(const state::Translator &t, bool creating, QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("deal-dialog");
    host.fieldPrefix = QStringLiteral("deal");
    host.stale = stale::offers();
    if (creating)
        host.successText = t(QStringLiteral("deals.created"));
    host.errorText = [t](const std::exception_ptr &failure) { return dealErrorText(failure, t); };
    host.toastFallback = std::move(opener);
    return host;
}

// Someone who may only read is not told they edit, and has nothing to save.
pages::FormDialogSpec dealFrame(const state::Translator &t, bool editing, bool canEdit)
{
    pages::FormDialogSpec frame;
    frame.title = t(!editing  ? QStringLiteral("deals.new")
                    : canEdit ? QStringLiteral("deals.edit")
                              : QStringLiteral("deals.viewTitle"));
    frame.description = t(QStringLiteral("deals.dialogHint"));
    frame.cancelLabel
        = t(canEdit ? QStringLiteral("common.cancel") : QStringLiteral("common.close"));
    frame.saveLabel = t(editing ? QStringLiteral("common.save") : QStringLiteral("deals.create"));
    frame.saveKey = QStringLiteral("deal-submit");
    return frame;
}

QLabel *sectionTitle(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(design::DashType::bodyStrong().font());
    label->setAccessibleName(text);
    return label;
}

// The count as the form reads and sends it when it reads and is not zero, else the fallback.
double numberOr(const QString &text, double fallback)
{
    const std::optional<qint64> value = wholeNumber(text);
    return value && *value != 0 ? double(*value) : fallback;
}

} // namespace

DealDialog::DealDialog(platform::ProviderContainer &container, QString orgId, bool canEdit,
                       std::optional<api::DealRule> deal, kit::DashOverlayRoute *route,
                       QPointer<QWidget> opener, QWidget *parent)
    : FormDialog(container, route, dealForm(),
                 dealHost(container.read(state::tProvider), !deal, std::move(opener)),
                 dealFrame(container.read(state::tProvider), deal.has_value(), canEdit), parent)
    , m_orgId(std::move(orgId))
    , m_canEdit(canEdit)
    , m_deal(std::move(deal))
    , m_seed(recordFingerprint(m_deal))
    , m_initialBranches(m_deal ? branchStatesOf(m_deal->branchOverrides) : BranchStates())
    , m_options(std::make_shared<MenuOptions>())
{
    m_spec.save = dealSave();
    if (m_deal)
        load(m_deal->toJson());
    build();
    DealDialog::follow();
}

DealDialog::~DealDialog() = default;

bool DealDialog::showingErrors() const
{
    return draft().tried();
}

std::optional<QString> DealDialog::dealId() const
{
    return m_deal ? std::optional(m_deal->id) : std::nullopt;
}

void DealDialog::build()
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::FormView *view = formView();
    // Read-only, the frame's main action has nothing to do: no blank button beside Close.
    if (!m_canEdit) {
        saveButton()->hide();
        for (const state::FormField &field : draft().spec().fields)
            view->setFieldEnabled(field.key, false);
    }
    QVBoxLayout *column = this->column();
    state::TranslateOptions arabic;
    arabic.args["label"] = t(QStringLiteral("deals.fields.name")).toStdString();
    view->textField(QStringLiteral("name-ar"))
        ->setLabel(t(QStringLiteral("bilingualField.arabicLabel"), arabic));
    m_rule = new QLabel;
    m_rule->setObjectName(QStringLiteral("deal-rule"));
    m_rule->setWordWrap(true);
    column->addWidget(m_rule);

    column->addWidget(sectionTitle(t(QStringLiteral("deals.fields.pool"))));
    m_pool = new pages::FormLines(*view, dealKeys::pool, t, dealPoolLines(t, m_options));
    column->addWidget(view->takeField(dealKeys::pool));
    column->addWidget(hintLine(t(QStringLiteral("deals.pool.hint"))));

    buildReward(column);

    QWidget *limit = view->takeField(dealKeys::max);
    limit->setMaximumWidth(192);
    column->addWidget(limit, 0, Qt::AlignLeading);

    column->addWidget(sectionTitle(t(QStringLiteral("combos.sections.availability"))));
    m_windows = new pages::FormLines(*view, saleWindowsKeys::windows, t, saleWindowLines(t));
    column->addWidget(view->takeField(saleWindowsKeys::windows));

    buildBranches(column);
    column->addWidget(view->takeField(dealKeys::active));

    rebuildNumbers();
}

// Only the kind and the reward switch change what the lists show.
void DealDialog::changed(const QString &key)
{
    if (!m_rule)
        return;
    if (key.isEmpty() || key == QLatin1String("kind") || key == QLatin1String("use-reward"))
        rebuildNumbers();
    else
        refresh();
}

// The reward pool behind its switch, in a card.
void DealDialog::buildReward(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *rewardInner = new QWidget;
    auto *reward = new QVBoxLayout(rewardInner);
    reward->setContentsMargins(0, 0, 0, 0);
    m_reward = new kit::DashCard(rewardInner, nullptr, 12);
    reward->addWidget(formView()->takeField(QStringLiteral("use-reward")));
    m_rewardPool
        = new pages::FormLines(*formView(), dealKeys::reward, t, dealPoolLines(t, m_options));
    reward->addWidget(formView()->takeField(dealKeys::reward));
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
    // A refusal of the branches stands under their switches.
    pages::FormEditor editor
        = pages::editorWithErrorBelow(m_branchBox, QStringLiteral("deal-branches-error"), this);
    editor.show = [follow](const QVariant &) { follow(); };
    editor.showError = [follow, shown = editor.showError](const std::optional<QString> &error) {
        shown(error);
        follow();
    };
    formView()->setEditor(QStringLiteral("branches"), std::move(editor));
    column->addWidget(formView()->takeField(QStringLiteral("branches")));
}

// The controls that show more than their own text: pools, branches, the kind's fields.
void DealDialog::rebuildNumbers()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool nForPrice = isNForPrice(draft());
    formView()->setFieldVisible(QStringLiteral("price"), nForPrice);
    formView()->setFieldVisible(QStringLiteral("get"), !nForPrice);
    formView()->setFieldVisible(QStringLiteral("percent"), !nForPrice);
    m_reward->setVisible(!nForPrice);
    m_rewardPool->setVisible(draft().flag(QStringLiteral("use-reward")));

    const MenuOptions options = m_container.read(menuOptionsProvider);
    *m_options = options;
    const state::DashFormat format = m_container.read(state::formatProvider);
    for (pages::FormLines *pool : {m_pool, m_rewardPool}) {
        setPoolOptions(*pool, options, format);
        pool->setEditable(m_canEdit);
        pool->refresh();
    }
    setWindowBranches(*m_windows, options.branches(), t);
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
    const BranchStates states = branchStatesOf(draft().value(dealKeys::branches));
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
                const BranchStates held = branchStatesOf(self->draft().value(dealKeys::branches));
                self->draft().setValue(dealKeys::branches,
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
    // A figure typed and refused tells no rule: the words would price what cannot be saved.
    const bool nForPrice = isNForPrice(draft());
    for (const QString &key : nForPrice ? QStringList{dealKeys::qty.name(), dealKeys::price.name()}
                                        : QStringList{dealKeys::qty.name(), dealKeys::get.name(),
                                                      dealKeys::percent.name()}) {
        if (!draft().text(key).trimmed().isEmpty() && draft().checkMessage(key)) {
            m_rule->setText(t(QStringLiteral("deals.rule.refused")));
            m_rule->setAccessibleDescription(m_rule->text());
            return;
        }
    }
    const TypedMoney price = moneyIn(draft().value(dealKeys::price));
    // Blank is 0 until a price is typed; a text that does not read shows no amount.
    const std::optional<state::Piastres> priceValue
        = price.isInvalid() ? std::nullopt
                            : std::optional(price.piastres.value_or(state::Piastres()));
    m_rule->setText(dealRuleText(t, format, numberOr(draft().value(dealKeys::percent), 100),
                                 numberOr(draft().value(dealKeys::get), 1),
                                 draft().value(dealKeys::kind), priceValue,
                                 numberOr(draft().value(dealKeys::qty), 0)));
    m_rule->setAccessibleDescription(m_rule->text());
}

void DealDialog::follow()
{
    // The menu may come after the dialog opened: the pools' pickers take it then.
    const MenuOptions options = m_watcher.watch(menuOptionsProvider);
    if (m_rule && poolOptionsSignature(options) != poolOptionsSignature(*m_options))
        rebuildNumbers();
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
        if (!draft().dirty())
            discard();
        QStringList kept;
        for (const QString &key : {QStringLiteral("pool"), QStringLiteral("reward"),
                                   QStringLiteral("branches"), QStringLiteral("windows")})
            if (!draft().dirty(key))
                kept << key;
        refill(listed.toJson());
        if (draft().touched()) {
            state::FormDraft newer(draft().spec(), m_container.read(state::tProvider));
            newer.load(listed.toJson());
            for (const QString &key : kept)
                fill(key, newer.value(key));
        }
        m_initialBranches = branchStatesOf(listed.branchOverrides);
        rebuildNumbers();
        return;
    }
}

pages::FormSave DealDialog::dealSave()
{
    return [self = QPointer<DealDialog>(this), container = &m_container](
               std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        // Asked as the save starts, while the dialog is there: where the deal goes and which
        // switches changed since the record it was filled from.
        qint64 sort = 0;
        std::optional<QString> id = self->dealId();
        if (self->m_deal) {
            sort = self->m_deal->sort;
        } else if (const auto listed = container->read(dealsProvider(self->m_orgId));
                   listed.value()) {
            sort = listed.value()->size();
        }
        QList<BranchChange> branches = branchChanges(
            self->m_initialBranches, branchStatesOf(self->draft().value(dealKeys::branches)));
        return runDealSave(container, std::move(api), std::move(id),
                           dealWrite(std::move(body), sort), std::move(branches),
                           [self](const api::DealRule &deal) {
                               if (self)
                                   self->dealSaved(deal);
                           });
    };
}

void DealDialog::dealSaved(const api::DealRule &deal)
{
    if (m_deal && m_deal->id == deal.id)
        return;
    m_deal = deal;
    m_seed = recordFingerprint(m_deal);
    newSubmission();
}

void DealDialog::closeDialog()
{
    if (m_closing)
        return;
    m_closing = true;
    if (route())
        route()->pop();
}

kit::DashOverlayRoute *showDealDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &orgId, bool canEdit,
                                      const std::optional<api::DealRule> &deal,
                                      QPointer<DealDialog> *made)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, orgId, canEdit, deal, made, opener](kit::DashOverlayRoute *route) {
            auto *dialog = new DealDialog(container, orgId, canEdit, deal, route, opener);
            if (made)
                *made = dialog;
            return dialog;
        },
        672);
}

} // namespace velto::offers

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kDealDialogOpens("deal-dialog", "/menu/deals", "deals-new");

} // namespace
