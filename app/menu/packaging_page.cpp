/*
 * Keeps a page of packaging rules and its edit dialog in step with watched providers.
 * PackagingRulesPage::apply() is the page's one drawing pass: provider changes run it, the apply
 * request calls it by hand, and it rebuilds the frame, the notice or the rows only where their
 * text keys differ. Writes go through detached coroutines or the dialog's save and then mark reads
 * stale, so new data comes back through the watchers and not through the widgets. RuleDialog puts
 * the fields of ruleForm() into its own layout, and its follow() feeds them fresh rules,
 * ingredients and select options.
 */
#include "menu/packaging_page.h"

#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/ingredient_lines_spec.h"
#include "menu/menu_controls.h"
#include "menu/modeling.h"

#include "pages/confirm.h"
#include "pages/form_dialog.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "state/errors/request_error.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/window_watch.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/declared_dialogs.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/format/size_names.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

namespace ruleKeys {
// The RuleDialog constructor repeats three of these keys as plain strings, and ruleForm() writes
// "lines" into the body by name, so a renamed key has to be changed in those places too.
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> match_category_id{"match_category_id"};
inline constexpr state::FormKey<QString> match_size_label{"match_size_label"};
inline constexpr state::FormKey<QString> match_item_id{"match_item_id"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace ruleKeys

// This right governs the new button and each row's edit and delete; the apply button depends on
// kRulesApplyRight alone, so a user may hold either without the other.
const QString kRulesEditRight = QStringLiteral("menu.items.edit");
// Compared with the width of the window in pixels: 640 still gives a row, 639 stacks the criteria.
constexpr int kRuleCriteriaWide = 640;
const QString kRulesApplyRight = QStringLiteral("menu.packaging_rules.apply");

// Gives an empty list without an organisation and while the categories have not arrived. The watch
// subscribes the caller, so their arrival runs its pass again and the options fill in then.
std::vector<kit::DashOption> ruleCategoryOptions(platform::widgets::ProviderWatcher &watcher,
                                                 const std::optional<QString> &orgId,
                                                 const QString &language)
{
    std::vector<kit::DashOption> options;
    if (!orgId)
        return options;
    const auto categories = watcher.watch(menuCategoriesProvider(*orgId));
    if (const QList<api::Category> *list = categories.value()) {
        for (const api::Category &category : *list)
            options.push_back(kit::dashOption(
                category.id,
                state::translatedName(category.name, category.nameTranslations, language)));
    }
    return options;
}

// Works as ruleCategoryOptions() does, but shows the item's name as it stands, so it needs no
// language.
std::vector<kit::DashOption> ruleItemOptions(platform::widgets::ProviderWatcher &watcher,
                                             const std::optional<QString> &orgId)
{
    std::vector<kit::DashOption> options;
    if (!orgId)
        return options;
    const auto items = watcher.watch(packagingItemOptionsProvider(*orgId));
    if (const QList<api::MenuItemWithCosts> *list = items.value()) {
        for (const api::MenuItemWithCosts &item : *list)
            options.push_back(kit::dashOption(item.id, item.name));
    }
    return options;
}

// Tells three cases apart: no value means the criterion is not set and gives nullopt, a known id
// gives its label, and an id absent from the options gives a dash. With one option c1 "Drinks", c1
// reads "Drinks" and c9 reads "—". The dash also stands in while the options are still loading;
// their arrival changes the row's text and so redraws it.
std::optional<QString> ruleMatchLabel(const std::vector<kit::DashOption> &options,
                                      const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    for (const kit::DashOption &option : options) {
        if (option.value.toString() == *value)
            return option.label;
    }
    return QStringLiteral("—");
}

// Names the same path as the stale list in ruleHost(), so a delete and a save refresh the same
// reads.
void invalidateRuleList(platform::ProviderContainer &container)
{
    state::markStale(container, {QStringLiteral("/packaging-rules")});
}

} // namespace

PackagingRulesPage::PackagingRulesPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("packaging-rules-page"));
    // The layout must exist before the first apply(), as m_list.build() works on the layout of the
    // page it is given.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

QList<ModelingRow *> PackagingRulesPage::rows() const
{
    return m_list.rows();
}

QString PackagingRulesPage::stateName() const
{
    return m_list.state();
}

// Safe to run at any time and as often as needed: each part compares a key or a pointer before it
// touches widgets. The order matters, since the frame must stand before the notice goes into its
// body, and the notice must be settled before the list's index is chosen.
void PackagingRulesPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool canEdit = authz.can(kRulesEditRight);
    const bool canApply = authz.can(kRulesApplyRight);
    // What the frame depends on: "en|10" is English with the edit right and without the apply
    // right. A change of language or of either right gives another text and a new frame; a change
    // of organisation does not.
    const QString shape
        = t.language() + QLatin1Char('|') + QString::number(canEdit) + QString::number(canApply);
    if (shape != m_shape) {
        m_shape = shape;
        // build() below empties the page's layout, so the pointers to the old notice and buttons
        // are dropped first. The notice is then made anew from m_lastApply, which outlives the
        // frame.
        m_alert = nullptr;
        kit::DashPageHeaderSpec header;
        header.title = t(QStringLiteral("modeling.packaging.title"));
        header.subtitle = t(QStringLiteral("modeling.packaging.subtitle"));
        m_new = nullptr;
        m_apply = nullptr;
        if (canApply) {
            m_apply = new kit::DashButton(t(QStringLiteral("modeling.packaging.apply")));
            m_apply->setObjectName(QStringLiteral("packaging-apply"));
            m_apply->setButtonSize(kit::DashButtonSize::Compact);
            m_apply->setIcon(QStringLiteral("play"));
            m_apply->setAction([this] { applyRules(); });
            header.actions.push_back(m_apply);
        }
        if (canEdit) {
            m_new = new kit::DashButton(t(QStringLiteral("modeling.packaging.new")));
            m_new->setObjectName(QStringLiteral("packaging-new"));
            m_new->setVariant(kit::DashButtonVariant::Primary);
            m_new->setButtonSize(kit::DashButtonSize::Compact);
            m_new->setIcon(QStringLiteral("plus"));
            // Reads m_orgId when pressed, so the dialog opens for the organisation selected at
            // that moment; nullopt as the rule makes it a new one.
            m_new->setAction(
                [this] { (void)showRuleDialog(this, m_container, m_orgId, std::nullopt); });
            header.actions.push_back(m_new);
        }
        // The reads are worked out on each call from the current m_orgId, which lets the line over
        // the body follow a change of organisation although the frame is not rebuilt for one.
        m_list.build(this, std::move(header), &m_container,
                     [this]() -> std::vector<pages::ShownRead> {
                         if (m_orgId)
                             return {packagingRulesProvider(*m_orgId),
                                     state::inventoryCatalogProvider(*m_orgId)};
                         return {};
                     });
        m_list.body()->setSpacing(16);
    }
    // Null without the apply right. The busy state is set on every pass, so a button made anew
    // while a request is running shows it as well.
    if (m_apply) {
        m_apply->setLoading(m_applying);
        m_apply->setPressEnabled(!m_applying);
    }
    if (m_lastApply) {
        state::TranslateOptions counts;
        counts.args["seen"] = m_lastApply->sizesSeen;
        counts.args["withRule"] = m_lastApply->sizesWithRule;
        counts.args["changed"] = m_lastApply->sizesChanged;
        counts.args["manual"] = m_lastApply->sizesWithManualPackaging;
        const QString title = t(QStringLiteral("modeling.packaging.appliedTitle"));
        const QString text = t(QStringLiteral("modeling.packaging.appliedBody"), counts);
        // Made on the first answer and afterwards only reworded. Comparing the body is enough: the
        // title depends on the language alone, and a new language has already replaced the frame
        // and cleared m_alert.
        if (!m_alert) {
            m_alert = new ModelingAlert(title, text);
            m_alert->setObjectName(QStringLiteral("packaging-applied"));
            // Goes in at the top and pushes a body already shown down to index 1, which is the
            // index the show() call at the end uses once there is a notice.
            m_list.body()->insertWidget(0, m_alert);
        } else if (m_alert->body() != text) {
            m_alert->setTexts(title, text);
        }
    }

    const std::vector<kit::DashOption> categories
        = ruleCategoryOptions(m_watcher, m_orgId, t.language());
    const std::vector<kit::DashOption> items = ruleItemOptions(m_watcher, m_orgId);
    const QList<api::PackagingRuleOut> *rules = nullptr;
    std::exception_ptr error;
    bool retrying = false;
    bool failed = false;
    // The catalogue's value is not used here, only watched, so that a change in it runs this pass;
    // build() lists it among the page's reads too. Without an organisation rules stays null and
    // failed stays false.
    if (m_orgId) {
        (void)m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        const auto loaded = m_watcher.watch(packagingRulesProvider(*m_orgId));
        rules = loaded.value();
        error = loaded.error();
        retrying = loaded.isLoading();
        failed = loaded.hasError();
    }
    // The null test must come first, as rules has no list to ask before the first answer.
    const QString stateKey = modelingListState(m_orgId.has_value(), failed, retrying, rules,
                                               rules && rules->isEmpty());

    // The rows' texts, to rebuild only when they change.
    QStringList lines;
    QStringList subtitles;
    if (rules) {
        for (const api::PackagingRuleOut &rule : *rules) {
            // One subtitle is added per rule, in the rules' order, which is what lets the row loop
            // below take subtitles.at(i) for rules->at(i).
            subtitles << ruleLine(rule,
                                  {ruleMatchLabel(items, rule.matchItemId),
                                   ruleMatchLabel(categories, rule.matchCategoryId),
                                   // Named as the items and pricing pages name a size.
                                   rule.matchSizeLabel ? std::optional<QString>(
                                       state::sizeName(t, *rule.matchSizeLabel))
                                                       : std::nullopt},
                                  t(QStringLiteral("modeling.packaging.matchAll")), t.isRtl());
            // Rule r1 named Cup, active, with the subtitle Lid gives "r1Cup1Lid". A category
            // renamed or loaded late changes the subtitle and with it this key, so the row is
            // redrawn although the rule itself is the same.
            lines << rule.id + rule.name + QString::number(rule.isActive) + subtitles.last();
        }
    }
    const QString rowsShape = lines.join(QLatin1Char('\n'));
    // After build() the list's state is empty and matches no state key, so a new frame gets its
    // body even when the rows read the same. Otherwise equal keys leave the row widgets untouched.
    if (stateKey == m_list.state() && rowsShape == m_rowsShape)
        return;
    m_rowsShape = rowsShape;
    ModelingListBodySpec body;
    body.name = QStringLiteral("packaging");
    if (stateKey == u"error") {
        // There is a value to take: failed is set only inside the branch that has an organisation.
        // The copy ties the retry to the organisation whose load failed, whatever m_orgId holds
        // when it is pressed.
        const QString orgId = *m_orgId;
        body.errorText = state::requestErrorText(error, t);
        body.retrying = retrying;
        body.onRetry = [this, orgId] { m_container.invalidate(packagingRulesProvider(orgId)); };
        body.errorTitle = t(QStringLiteral("modeling.packaging.loadError"));
        body.retryLabel = t(QStringLiteral("common.retry"));
    } else if (stateKey == u"empty") {
        body.emptyTitle = t(QStringLiteral("modeling.packaging.empty"));
        body.emptyHint = t(QStringLiteral("modeling.packaging.emptyHint"));
        body.emptyIcon = QStringLiteral("package");
    } else if (stateKey == u"list") {
        for (qsizetype i = 0; i < rules->size(); ++i) {
            const api::PackagingRuleOut &rule = rules->at(i);
            ModelingRowSpec spec;
            spec.title = rule.name;
            spec.subtitle = subtitles.at(i);
            spec.active = rule.isActive;
            spec.inactiveLabel = t(QStringLiteral("common.inactive"));
            spec.oneLineSubtitle = true;
            spec.editLabel = t(QStringLiteral("common.edit"));
            spec.deleteLabel = t(QStringLiteral("common.delete"));
            // Without the right both callbacks stay empty, and a row given no callback has no
            // button for it.
            if (canEdit) {
                // Although rule is a reference here, capturing it by value copies the whole rule,
                // so the button does not depend on the list staying in memory.
                spec.onEdit
                    = [this, rule] { (void)showRuleDialog(this, m_container, m_orgId, rule); };
                spec.onDelete = [this, rule] { deleteRule(rule); };
            }
            body.rows.emplace_back(QStringLiteral("rule-") + rule.id, std::move(spec));
        }
    }
    // Index 1 leaves the notice above the body; without a notice the body comes first.
    m_list.show(stateKey, std::move(body), m_alert ? 1 : 0);
}

// m_applying lets one request run at a time, so a second press does nothing until runApply()
// clears it. The direct apply() shows the button as busy at once, since a plain member notifies no
// watcher.
void PackagingRulesPage::applyRules()
{
    if (m_applying)
        return;
    m_applying = true;
    apply();
    platform::runDetached(runApply(QPointer<PackagingRulesPage>(this), &m_container),
                          "apply the change");
}

// Static and given a QPointer, because the page can be destroyed while the request is under way.
// The translator and the client are read before the wait and held by the coroutine; the container
// is a raw pointer and must outlive it.
QCoro::Task<> PackagingRulesPage::runApply(QPointer<PackagingRulesPage> self,
                                           platform::ProviderContainer *container)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    std::optional<api::ApplyPackagingRulesResult> result;
    QString error;
    try {
        result = co_await api->menu().applyRules();
    } catch (...) {
        // Only the text is kept here. The handling waits until after the stale marking and the
        // check of self, and both outcomes then pass the line that clears m_applying.
        error = state::requestErrorText(std::current_exception(), t);
    }
    // Comes before the check of self: the server has changed the catalogue even if the page is
    // gone, and other readers need to load it again.
    if (result)
        state::markStale(*container, stale::catalog());
    if (!self)
        co_return;
    // A failure leaves m_lastApply alone, so the counts of an earlier success stay on show beside
    // the error toast.
    if (result)
        self->m_lastApply = result;
    else
        kit::DashToast::error(self, error);
    self->m_applying = false;
    self->apply();
}

// Sends nothing by itself: the request starts in the callback given to confirmThen(). That
// callback holds a copy of the id, as the rule passed in need not live as long as the question.
void PackagingRulesPage::deleteRule(const api::PackagingRuleOut &rule)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = rule.name.toStdString();
    pages::confirmThen(
        this, t(QStringLiteral("modeling.packaging.deleteTitle"), named),
        t(QStringLiteral("modeling.packaging.deleteDesc")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true, [this, id = rule.id] {
            platform::runDetached(runDelete(QPointer<PackagingRulesPage>(this), &m_container, id),
                                  "delete");
        });
}

// The id is taken by value so that it lives in the coroutine's frame across the wait. No row is
// removed by hand: success marks the list stale and the reload redraws it, while a failure leaves
// the list as it was.
QCoro::Task<> PackagingRulesPage::runDelete(QPointer<PackagingRulesPage> self,
                                            platform::ProviderContainer *container, QString id)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteRule(id);
    } catch (...) {
        if (self)
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    invalidateRuleList(*container);
}

namespace {

// A rule id means a patch, none means a create. The parameters are values because the coroutine
// outlives the call, and the shared pointer keeps the client alive during the wait. An exception
// from the request is not caught here and reaches whoever awaits the result.
QCoro::Task<pages::FormSaved> saveRule(std::shared_ptr<api::DashboardApi> api,
                                       std::optional<QString> ruleId, boost::json::object body)
{
    if (ruleId) {
        const auto patch = state::requestOf<api::PatchPackagingRuleRequest>(body);
        (void)co_await api->menu().patchRule(patch, *ruleId);
    } else {
        const auto create = state::requestOf<api::CreatePackagingRuleRequest>(body);
        (void)co_await api->menu().createRule(create);
    }
    co_return pages::FormSaved{};
}

pages::FormHostSpec ruleHost(platform::ProviderContainer &container, std::optional<QString> ruleId)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("rule-dialog");
    host.fieldPrefix = QStringLiteral("rule");
    host.stale = {QStringLiteral("/packaging-rules")};
    host.successText = t(QStringLiteral("modeling.packaging.saved"));
    // Captures the id alone, so whether saving patches or creates is settled when the dialog
    // opens, not by what the form holds later.
    host.save = [ruleId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveRule(std::move(api), ruleId, std::move(body));
    };
    return host;
}

pages::FormDialogSpec ruleFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("modeling.packaging.edit")
                            : QStringLiteral("modeling.packaging.new"));
    frame.description = t(QStringLiteral("modeling.packaging.matchHelp"));
    frame.saveKey = QStringLiteral("rule-save");
    return frame;
}

} // namespace

state::FormSpec ruleForm()
{
    state::FormSpec spec;
    // The three criteria go out as null when empty, not as an empty string. The "any" choice that
    // follow() puts first in both selects carries such an empty value, so picking it clears the
    // criterion.
    spec.fields = {
        state::textField(ruleKeys::name, QStringLiteral("common.name")).required(),
        state::providerSelectField(ruleKeys::match_category_id,
                                   QStringLiteral("modeling.packaging.matchCategory"))
            .emptyAs(state::EmptyAs::Null),
        // A size label of spaces matches any size: trimmed, it goes out as null.
        state::textField(ruleKeys::match_size_label, QStringLiteral("modeling.packaging.matchSize"))
            .emptyAs(state::EmptyAs::Null)
            .placeholder(QStringLiteral("modeling.packaging.any")),
        state::providerSelectField(ruleKeys::match_item_id,
                                   QStringLiteral("modeling.packaging.matchItem"))
            .emptyAs(state::EmptyAs::Null),
        state::switchField(ruleKeys::is_active, QStringLiteral("common.active")).startingAt(true),
        // The rule's lines are the form host's lines (one way for lines), not the one-column
        // label grid: each line its ingredient, quantity and unit, refused under itself.
        state::subFormsField(ruleKeys::lines, QStringLiteral("recipes.quantity"),
                             ingredientLineEntry(false))
            .readWith([](const boost::json::object &record) -> QVariant {
                // The form hands over the rule as JSON, which is what load() and refill() are
                // given, so it is parsed back into a rule before its lines are turned into the
                // field's value.
                const api::PackagingRuleOut rule = api::PackagingRuleOut::fromJson(record);
                return ingredientLinesValue(ruleSeedLines(&rule));
            })
            .writeWith([](boost::json::object &body, const QVariant &value) {
                // Builds a whole request with blank criteria only to borrow its encoding of the
                // lines. Just "lines" is copied into the body; the blank name and criteria are
                // thrown away, and the other fields write themselves.
                const api::CreatePackagingRuleRequest lines
                    = ruleRequest({}, {}, {}, {}, true, ingredientLinesOf(value));
                body["lines"] = lines.toJson().at("lines");
            }),
    };
    return spec;
}

// The base class is built first and reads rule for its id and its title, so moving rule into
// m_rule, which happens after that, takes nothing from it too early.
RuleDialog::RuleDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
                       std::optional<api::PackagingRuleOut> rule, kit::DashOverlayRoute *route,
                       QWidget *parent)
    : FormDialog(container, route, ruleForm(),
                 ruleHost(container, rule ? std::optional<QString>(rule->id) : std::nullopt),
                 ruleFrame(container.read(state::tProvider), rule.has_value()), parent)
    , m_orgId(std::move(orgId))
    , m_rule(std::move(rule))
{
    const state::Translator t = container.read(state::tProvider);
    for (const QString &key :
         {QStringLiteral("match_category_id"), QStringLiteral("match_item_id")}) {
        form()->selectField(key)->select()->setSearchable(true, t(QStringLiteral("common.search")));
        form()->selectField(key)->select()->setEmptyText(t(QStringLiteral("common.noResults")));
    }
    // The criteria stand in a row of their own that follows the window, under the name.
    auto *criteria = new QWidget;
    m_criteria = new QBoxLayout(QBoxLayout::LeftToRight, criteria);
    m_criteria->setContentsMargins(0, 0, 0, 0);
    m_criteria->setSpacing(12);
    // takeField() moves a field out of the form's own arrangement, yet it still answers to its
    // key, which follow() and the field getters rely on. Equal stretch gives the three the same
    // width, and top alignment keeps them level when one grows taller.
    for (const QString &key : {QStringLiteral("match_category_id"),
                               QStringLiteral("match_size_label"), QStringLiteral("match_item_id")})
        m_criteria->addWidget(form()->takeField(key), 1, Qt::AlignTop);
    column()->addWidget(criteria);
    column()->addWidget(form()->takeField(ruleKeys::is_active));

    // The editor shares m_ingredients, still empty at this point; follow() fills that same list
    // later.
    m_lines = new pages::FormLines(*form(), ruleKeys::lines, t,
                                   ingredientLinesSpec(t, m_ingredients, false));
    column()->addWidget(form()->takeField(ruleKeys::lines));
    // A new rule skips this and keeps the form's starting values, such as active switched on.
    if (m_rule)
        load(m_rule->toJson());
    // A virtual call made while the base class was being built could not reach this override, so
    // the first pass runs here, once m_lines and the fields exist.
    RuleDialog::follow();
}

kit::DashTextField *RuleDialog::nameField() const
{
    return form()->textField(ruleKeys::name);
}

kit::DashSelectField *RuleDialog::categoryField() const
{
    return form()->selectField(ruleKeys::match_category_id);
}

kit::DashTextField *RuleDialog::sizeField() const
{
    return form()->textField(ruleKeys::match_size_label);
}

kit::DashSelectField *RuleDialog::itemField() const
{
    return form()->selectField(ruleKeys::match_item_id);
}

// Both horizontal directions count as a row, though arrangeCriteria() sets only LeftToRight: Qt
// mirrors such a box by itself in a right-to-left layout.
bool RuleDialog::criteriaInRow() const
{
    return m_criteria->direction() == QBoxLayout::LeftToRight
           || m_criteria->direction() == QBoxLayout::RightToLeft;
}

void RuleDialog::arrangeCriteria()
{
    // The window's width decides, not the dialog's, which stays 672 wide either side of 640.
    const QWidget *top = window();
    // With no window above it, or when the dialog is itself the window, there is no outer width to
    // go by and the row is kept.
    const bool wide = !top || top == this || top->width() >= kRuleCriteriaWide;
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Resizing sends many events, and only one that crosses the limit needs a new layout.
    if (m_criteria->direction() != direction)
        m_criteria->setDirection(direction);
}

void RuleDialog::showEvent(QShowEvent *event)
{
    FormDialog::showEvent(event);
    // The window around the dialog is looked up on showing, not in the constructor, where the
    // dialog need not be in its place yet. The call after it is needed because a width the window
    // already has sends no resize event.
    kit::dashWatchWindow(this, this, m_watchedWindow);
    arrangeCriteria();
}

// Only looks at the event and never swallows it: the answer is FormDialog's in every case.
bool RuleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        arrangeCriteria();
    return FormDialog::eventFilter(watched, event);
}

// Runs once from the constructor and again for changes in what it watches, so each step must bear
// repeating. The seen pointers tell a new answer from a pass caused by something else, such as a
// change of language.
void RuleDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    if (m_rule && m_orgId) {
        const auto list = m_watcher.watch(packagingRulesProvider(*m_orgId));
        // A newer copy of the rule fills the dialog until the user edits.
        if (list.value() && list.value() != m_seenList) {
            // Noted before the search, so a list without this rule is not searched again; the
            // dialog then keeps the copy it has.
            m_seenList = list.value();
            for (const api::PackagingRuleOut &fresh : *list.value()) {
                if (fresh.id == m_rule->id) {
                    m_rule = fresh;
                    refill(fresh.toJson());
                }
            }
        }
    }
    if (m_orgId && m_lines) {
        const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        // The lines pick from the catalogue once it is in.
        if (catalog.value() && catalog.value() != m_seenCatalog) {
            // The contents of the shared list are replaced, not the pointer, because the lines'
            // spec holds that same pointer. Only then does refresh() have the new ingredients to
            // offer.
            m_seenCatalog = catalog.value();
            *m_ingredients = *catalog.value();
            m_lines->refresh();
        }
    }
    // Its empty value stands for no criterion. It is made on every pass, so its label follows the
    // language, and it comes first even while the other options are still loading.
    const kit::DashOption any
        = kit::dashOption(QString(), t(QStringLiteral("modeling.packaging.any")));
    std::vector<kit::DashOption> categories{any};
    for (kit::DashOption &option : ruleCategoryOptions(m_watcher, m_orgId, t.language()))
        categories.push_back(std::move(option));
    std::vector<kit::DashOption> items{any};
    for (kit::DashOption &option : ruleItemOptions(m_watcher, m_orgId))
        items.push_back(std::move(option));
    form()->setOptions(ruleKeys::match_category_id, std::move(categories));
    form()->setOptions(ruleKeys::match_item_id, std::move(items));
}

// This setter and the three after it write to the draft by key and not to the widget; the result
// of setValue() is dropped on purpose.
void RuleDialog::setName(const QString &name)
{
    (void)draft().setValue(ruleKeys::name, name);
}

void RuleDialog::setCategory(const QString &categoryId)
{
    (void)draft().setValue(ruleKeys::match_category_id, categoryId);
}

void RuleDialog::setSizeLabel(const QString &label)
{
    (void)draft().setValue(ruleKeys::match_size_label, label);
}

void RuleDialog::setItem(const QString &itemId)
{
    (void)draft().setValue(ruleKeys::match_item_id, itemId);
}

// The organisation and the rule are copied into the factory, so the caller's values may go away
// and a later change of organisation does not move an open dialog. The container is held by
// reference and must outlive the dialog.
kit::DashOverlayRoute *showRuleDialog(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<QString> &orgId,
                                      const std::optional<api::PackagingRuleOut> &rule)
{
    return pages::showFormDialog(
        context,
        [&container, orgId, rule](kit::DashOverlayRoute *route) {
            return new RuleDialog(container, orgId, rule, route);
        },
        672);
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kPackagingRuleOpens("rule-dialog", "/menu/packaging",
                                                       "packaging-new");

} // namespace
