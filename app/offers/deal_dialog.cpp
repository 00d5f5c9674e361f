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
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>
#include <QLabel>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace velto::offers {

// What the writes of a save read as they run.
struct DealSaving
{
    std::optional<QString> id; // the deal once made: a later write updates it
    qint64 sort = 0;           // its place in the list, as the save was pressed
};

namespace {

// The deal's own write: the update of the deal once made (its first write made it), else the
// deal made, at the place the save was pressed for.
QCoro::Task<pages::FormSaved> sendDeal(platform::ProviderContainer *container,
                                       std::shared_ptr<api::DashboardApi> api,
                                       std::shared_ptr<DealSaving> saving, boost::json::object body,
                                       std::function<void(const api::DealRule &)> made)
{
    const std::optional<QString> id = saving->id;
    const api::DealRule deal
        = co_await writeDeal(std::move(api), id, dealWrite(std::move(body), saving->sort));
    saving->id = deal.id;
    if (made)
        made(deal);
    // A change is named; a new deal says so in the host's own words.
    QString text;
    if (id) {
        state::TranslateOptions named;
        named.args["name"] = deal.name.toStdString();
        text = container->read(state::tProvider)(QStringLiteral("deals.saved"), named);
    }
    co_return pages::FormSaved{deal.toJson(), text, {}};
}

// One branch line's write, after the deal's.
QCoro::Task<pages::FormSaved> sendBranch(std::shared_ptr<api::DashboardApi> api,
                                         std::shared_ptr<DealSaving> saving, QString branchId,
                                         std::optional<bool> active, std::function<void()> went)
{
    // The deal's write goes first and ends the save when it fails: the deal is there.
    if (!saving->id)
        throw std::logic_error("a branch of a deal not made");
    co_await writeDealBranch(std::move(api), *saving->id, branchId, active);
    if (went)
        went();
    co_return pages::FormSaved{};
}

// A line a branch: its name in words, and whether the deal runs there (as its own switch, on or
// off).
pages::FormLinesSpec dealBranchLines()
{
    pages::FormLinesSpec spec;
    spec.fixed = true;
    spec.heading = false;
    spec.pick = dealKeys::branch.name();
    spec.rows = {{dealKeys::branch.name(), dealKeys::branchState.name()}};
    return spec;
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
    , m_saving(std::make_shared<DealSaving>())
    , m_options(std::make_shared<MenuOptions>())
{
    if (m_deal)
        m_saving->id = m_deal->id;
    const MenuOptions options = m_container.read(menuOptionsProvider);
    for (const auto &[id, name] : options.branches())
        m_branchIds << id;
    if (m_deal)
        load(recordOf(*m_deal));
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
    return m_saving->id;
}

boost::json::object DealDialog::recordOf(const api::DealRule &deal) const
{
    return withBranchLines(deal.toJson(), m_branchIds);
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
    m_rule = new QLabel;
    m_rule->setObjectName(QStringLiteral("deal-rule"));
    m_rule->setWordWrap(true);
    // The rule in words stands in a rounded box of its own under the figures it reads.
    auto *ruleBox = new kit::DashCard(m_rule, nullptr, design::VeltoSpace::md);
    ruleBox->setObjectName(QStringLiteral("deal-rule-box"));
    column->addWidget(ruleBox);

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

// A line a branch, each with its select; made when the branches are known (lineBranches).
void DealDialog::buildBranches(QVBoxLayout *column)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_branchBox = new QWidget;
    auto *branchColumn = new QVBoxLayout(m_branchBox);
    branchColumn->setContentsMargins(0, 0, 0, 0);
    branchColumn->addWidget(sectionTitle(t(QStringLiteral("deals.fields.branches"))));
    branchColumn->addWidget(hintLine(t(QStringLiteral("deals.branchesHint"))));
    m_branches = new pages::FormLines(*formView(), dealKeys::branches, t, dealBranchLines());
    branchColumn->addWidget(formView()->takeField(dealKeys::branches));
    column->addWidget(m_branchBox);
    lineBranches(m_branchIds);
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
    QStringList branchIds;
    for (const auto &[id, name] : options.branches())
        branchIds << id;
    lineBranches(branchIds);
    m_branchBox->setVisible(!branchIds.isEmpty());
    std::vector<kit::DashOption> names;
    for (const auto &[id, name] : options.branches())
        names.push_back(kit::dashOption(id, name));
    m_branches->setOptions(dealKeys::branch, std::move(names));
    m_branches->setEditable(m_canEdit);
    m_branches->refresh();
    refresh();
}

void DealDialog::lineBranches(const QStringList &branchIds)
{
    if (branchIds == m_branchIds && m_writes)
        return;
    m_branchIds = branchIds;
    // The deal, then each branch set on or off, then each back to following the deal: each its
    // own record, under a key of its own, its refusal under its line.
    const MenuOptions options = m_container.read(menuOptionsProvider);
    QPointer<DealDialog> self(this);
    platform::ProviderContainer *container = &m_container;
    std::vector<pages::FormWrite> writes;
    writes.push_back({{},
                      [container, saving = m_saving, self](std::shared_ptr<api::DashboardApi> api,
                                                           boost::json::object body) {
                          return sendDeal(container, std::move(api), saving, std::move(body),
                                          [self](const api::DealRule &deal) {
                                              if (self)
                                                  self->dealSaved(deal);
                                          });
                      }});
    for (const bool set : {true, false}) {
        for (int index = 0; index < branchIds.size(); ++index) {
            const QString id = branchIds[index];
            const QString member = set ? setBranchMember(id) : clearBranchMember(id);
            pages::FormWrite write;
            write.members = {member};
            write.send = [saving = m_saving, self, id, member,
                          set](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
                const std::optional<bool> active
                    = set ? std::optional(body.at(member.toStdString()).as_bool()) : std::nullopt;
                return sendBranch(std::move(api), saving, id, active, [self, id, active] {
                    if (self)
                        self->branchWent(id, active);
                });
            };
            write.label = options.branchName(id).value_or(id);
            write.apart = true;
            write.field = dealKeys::branches.name();
            write.entry = index;
            write.entryField = dealKeys::branchState.name();
            writes.push_back(std::move(write));
        }
    }
    m_writes = pages::severalWrites(std::move(writes));
    // What the user chose stays; a branch new to the list shows what the record holds. (The
    // writes are in place first: the refill tells the dialog, which asks for the lines again.)
    const QVariantList chosen = draft().value(dealKeys::branches);
    if (m_deal)
        refill(recordOf(*m_deal));
    if (!m_deal || userSet(dealKeys::branches))
        fill(dealKeys::branches,
             branchLines(branchIds, chosen,
                         m_deal ? m_deal->branchOverrides : QList<api::DealBranchOverride>()));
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
            sayRule(t(QStringLiteral("deals.rule.refused")));
            return;
        }
    }
    const TypedMoney price = moneyIn(draft().value(dealKeys::price));
    // Blank is 0 until a price is typed; a text that does not read shows no amount.
    const std::optional<state::Piastres> priceValue
        = price.isInvalid() ? std::nullopt
                            : std::optional(price.piastres.value_or(state::Piastres()));
    sayRule(dealRuleText(t, format, numberOr(draft().value(dealKeys::percent), 100),
                         numberOr(draft().value(dealKeys::get), 1), draft().value(dealKeys::kind),
                         priceValue, numberOr(draft().value(dealKeys::qty), 0)));
}

// The rule's box is a live region: its words are told as they change.
void DealDialog::sayRule(const QString &text)
{
    m_rule->setText(text);
    m_rule->setAccessibleDescription(text);
    m_ruleSaid.said(m_rule, text);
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
        refill(recordOf(listed));
        if (draft().touched()) {
            state::FormDraft newer(draft().spec(), m_container.read(state::tProvider));
            newer.load(recordOf(listed));
            for (const QString &key : kept)
                fill(key, newer.value(key));
        }
        rebuildNumbers();
        return;
    }
}

std::optional<pages::FormSave> DealDialog::saving()
{
    // Asked as the save starts: where a new deal goes, and what the lines change of what the
    // service holds.
    if (m_deal) {
        m_saving->sort = m_deal->sort;
    } else if (const auto listed = m_container.read(dealsProvider(m_orgId)); listed.value()) {
        m_saving->sort = listed.value()->size();
    }
    boost::json::object changes
        = branchChanges(draft().value(dealKeys::branches),
                        m_deal ? m_deal->branchOverrides : QList<api::DealBranchOverride>());
    return pages::FormSave([writes = m_writes, changes = std::move(changes)](
                               std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        for (const auto &change : changes)
            body[change.key()] = change.value();
        return writes(std::move(api), std::move(body));
    });
}

void DealDialog::dealSaved(const api::DealRule &deal)
{
    if (m_deal && m_deal->id == deal.id)
        return;
    m_deal = deal;
    m_seed = recordFingerprint(m_deal);
    newSubmission();
}

void DealDialog::branchWent(const QString &branchId, std::optional<bool> active)
{
    if (!m_deal)
        return;
    QList<api::DealBranchOverride> &held = m_deal->branchOverrides;
    held.removeIf(
        [&branchId](const api::DealBranchOverride &entry) { return entry.branchId == branchId; });
    if (active)
        held.push_back({branchId, *active});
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
