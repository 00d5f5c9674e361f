#include "menu/packaging_page.h"

#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/label_grid.h"
#include "menu/menu_controls.h"
#include "menu/modeling.h"

#include "pages/confirm.h"
#include "pages/dialog_frame.h"
#include "pages/form_view.h"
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
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

const QString kRulesEditRight = QStringLiteral("menu.items.edit");
constexpr int kRuleCriteriaWide = 640;
const QString kRulesApplyRight = QStringLiteral("menu.packaging_rules.apply");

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

void PackagingRulesPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool canEdit = authz.can(kRulesEditRight);
    const bool canApply = authz.can(kRulesApplyRight);
    const QString shape
        = t.language() + QLatin1Char('|') + QString::number(canEdit) + QString::number(canApply);
    if (shape != m_shape) {
        m_shape = shape;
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
            m_new->setAction(
                [this] { (void)showRuleDialog(this, m_container, m_orgId, std::nullopt); });
            header.actions.push_back(m_new);
        }
        m_list.build(this, std::move(header));
        m_list.body()->setSpacing(16);
    }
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
        if (!m_alert) {
            m_alert = new ModelingAlert(title, text);
            m_alert->setObjectName(QStringLiteral("packaging-applied"));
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
    if (m_orgId) {
        (void)m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        const auto loaded = m_watcher.watch(packagingRulesProvider(*m_orgId));
        rules = loaded.value();
        error = loaded.error();
        retrying = loaded.isLoading();
        failed = loaded.hasError();
    }
    const QString stateKey = modelingListState(m_orgId.has_value(), failed, retrying, rules,
                                               rules && rules->isEmpty());

    // The rows' texts, to rebuild only when they change.
    QStringList lines;
    QStringList subtitles;
    if (rules) {
        for (const api::PackagingRuleOut &rule : *rules) {
            subtitles << ruleLine(rule,
                                  {ruleMatchLabel(items, rule.matchItemId),
                                   ruleMatchLabel(categories, rule.matchCategoryId),
                                   rule.matchSizeLabel},
                                  t(QStringLiteral("modeling.packaging.matchAll")), t.isRtl());
            lines << rule.id + rule.name + QString::number(rule.isActive) + subtitles.last();
        }
    }
    const QString rowsShape = lines.join(QLatin1Char('\n'));
    if (stateKey == m_list.state() && rowsShape == m_rowsShape)
        return;
    m_rowsShape = rowsShape;
    ModelingListBodySpec body;
    body.name = QStringLiteral("packaging");
    if (stateKey == u"error") {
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
            if (canEdit) {
                spec.onEdit
                    = [this, rule] { (void)showRuleDialog(this, m_container, m_orgId, rule); };
                spec.onDelete = [this, rule] { deleteRule(rule); };
            }
            body.rows.emplace_back(QStringLiteral("rule-") + rule.id, std::move(spec));
        }
    }
    m_list.show(stateKey, std::move(body), m_alert ? 1 : 0);
}

void PackagingRulesPage::applyRules()
{
    if (m_applying)
        return;
    m_applying = true;
    apply();
    runApply(QPointer<PackagingRulesPage>(this), &m_container);
}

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
        error = state::requestErrorText(std::current_exception(), t);
    }
    if (result)
        state::markStale(*container, stale::catalog());
    if (!self)
        co_return;
    if (result)
        self->m_lastApply = result;
    else
        kit::DashToast::error(self, error);
    self->m_applying = false;
    self->apply();
}

void PackagingRulesPage::deleteRule(const api::PackagingRuleOut &rule)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = rule.name.toStdString();
    pages::confirmThen(
        this, t(QStringLiteral("modeling.packaging.deleteTitle"), named),
        t(QStringLiteral("modeling.packaging.deleteDesc")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true,
        [this, id = rule.id] { runDelete(QPointer<PackagingRulesPage>(this), &m_container, id); });
}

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

RuleDialog::RuleDialog(platform::ProviderContainer &container, std::optional<QString> orgId,
                       std::optional<api::PackagingRuleOut> rule, kit::DashOverlayRoute *route,
                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_rule(std::move(rule))
    , m_route(route)
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("rule-dialog"));
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title = t(m_rule ? QStringLiteral("modeling.packaging.edit")
                          : QStringLiteral("modeling.packaging.new"));
    spec.description = t(QStringLiteral("modeling.packaging.matchHelp"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("rule-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;

    m_nameField = new kit::DashTextField;
    m_nameField->setLabel(t(QStringLiteral("common.name")));
    m_nameField->setOnChanged([this](const QString &text) {
        m_name = text;
        edited();
    });
    m_nameField->input()->setOnSubmitted([this](const QString &) { save(); });
    frame.column->addWidget(m_nameField);

    auto *criteria = new QWidget;
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight, criteria);
    m_criteria = row;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_categoryField
        = new kit::DashSelectField({}, t(QStringLiteral("modeling.packaging.matchCategory")));
    m_categoryField->select()->setSearchable(true, t(QStringLiteral("common.search")));
    m_categoryField->select()->setEmptyText(t(QStringLiteral("common.noResults")));
    m_categoryField->select()->setOnChanged([this](const QVariant &value) {
        m_category = value.toString();
        edited();
    });
    row->addWidget(m_categoryField, 1, Qt::AlignTop);
    m_sizeField = new kit::DashTextField;
    m_sizeField->setLabel(t(QStringLiteral("modeling.packaging.matchSize")));
    m_sizeField->setPlaceholder(t(QStringLiteral("modeling.packaging.any")));
    m_sizeField->setOnChanged([this](const QString &text) {
        m_sizeLabel = text;
        edited();
    });
    m_sizeField->input()->setOnSubmitted([this](const QString &) { save(); });
    row->addWidget(m_sizeField, 1, Qt::AlignTop);
    m_itemField = new kit::DashSelectField({}, t(QStringLiteral("modeling.packaging.matchItem")));
    m_itemField->select()->setSearchable(true, t(QStringLiteral("common.search")));
    m_itemField->select()->setEmptyText(t(QStringLiteral("common.noResults")));
    m_itemField->select()->setOnChanged([this](const QVariant &value) {
        m_item = value.toString();
        edited();
    });
    row->addWidget(m_itemField, 1, Qt::AlignTop);
    frame.column->addWidget(criteria);

    m_activeField = new kit::DashSwitchField(t(QStringLiteral("common.active")));
    m_activeField->toggle()->setOnChanged([this](bool on) {
        m_active = on;
        edited();
    });
    frame.column->addWidget(m_activeField);
    m_grid = new LabelGridEditor;
    // A dialog's body has no ancestor holding the container until it is shown.
    platform::widgets::setProviderContainer(m_grid, &container);
    frame.column->addWidget(m_grid);
    seed();
    follow();
    // Escape, the barrier, close and cancel ask before edits are dropped.
    pages::guardLeavingWhile(
        route, this, [this] { return m_edited; }, t);
}

bool RuleDialog::criteriaInRow() const
{
    return m_criteria->direction() == QBoxLayout::LeftToRight
           || m_criteria->direction() == QBoxLayout::RightToLeft;
}

void RuleDialog::arrangeCriteria()
{
    // The window's width decides, not the dialog's, which stays 512 wide either side of 640.
    const QWidget *top = window();
    const bool wide = !top || top == this || top->width() >= kRuleCriteriaWide;
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_criteria->direction() != direction)
        m_criteria->setDirection(direction);
}

void RuleDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    kit::dashWatchWindow(this, this, m_watchedWindow);
    arrangeCriteria();
}

bool RuleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        arrangeCriteria();
    return QWidget::eventFilter(watched, event);
}

void RuleDialog::seed()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_name = m_rule ? m_rule->name : QString();
    m_category = m_rule ? m_rule->matchCategoryId.value_or(QString()) : QString();
    m_sizeLabel = m_rule ? m_rule->matchSizeLabel.value_or(QString()) : QString();
    m_item = m_rule ? m_rule->matchItemId.value_or(QString()) : QString();
    m_active = m_rule ? m_rule->isActive : true;
    m_blocks = ruleSeedBlocks(m_rule ? &*m_rule : nullptr, t(QStringLiteral("recipes.quantity")));
}

void RuleDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    if (m_rule && m_orgId) {
        const auto list = m_watcher.watch(packagingRulesProvider(*m_orgId));
        // A newer copy of the rule reaches the dialog until the user edits.
        if (list.value() && list.value() != m_seenList) {
            m_seenList = list.value();
            for (const api::PackagingRuleOut &fresh : *list.value()) {
                if (fresh.id == m_rule->id && !m_edited) {
                    m_rule = fresh;
                    seed();
                }
            }
        }
    }
    m_ingredients.clear();
    if (m_orgId) {
        const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        if (catalog.value())
            m_ingredients = *catalog.value();
    }
    const kit::DashOption any
        = kit::dashOption(QString(), t(QStringLiteral("modeling.packaging.any")));
    std::vector<kit::DashOption> categories{any};
    for (kit::DashOption &option : ruleCategoryOptions(m_watcher, m_orgId, t.language()))
        categories.push_back(std::move(option));
    std::vector<kit::DashOption> items{any};
    for (kit::DashOption &option : ruleItemOptions(m_watcher, m_orgId))
        items.push_back(std::move(option));
    m_categoryField->select()->setOptions(std::move(categories));
    m_itemField->select()->setOptions(std::move(items));
    refresh();
}

void RuleDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    if (m_nameField->value() != m_name)
        m_nameField->setValue(m_name);
    m_nameField->setErrorText(m_submitted && m_name.trimmed().isEmpty() ? std::optional<QString>(
                                  t(QStringLiteral("common.requiredField")))
                                                                        : std::nullopt);
    if (m_sizeField->value() != m_sizeLabel)
        m_sizeField->setValue(m_sizeLabel);
    m_categoryField->select()->setValue(m_category);
    m_itemField->select()->setValue(m_item);
    m_activeField->toggle()->setValue(m_active);
    LabelGridSpec spec;
    spec.blocks = m_blocks;
    for (const auto &[id, ingredient] : ingredientsById(m_ingredients))
        spec.ingredientsById.insert(id, ingredient);
    spec.options = ingredientOptions(m_ingredients, t);
    spec.onChanged = [this](GridBlocks blocks) {
        m_blocks = std::move(blocks);
        edited();
    };
    spec.onSubmit = [this] { save(); };
    m_grid->setSpec(std::move(spec));
    m_save->setLoading(m_saving);
}

void RuleDialog::edited()
{
    m_edited = true;
    refresh();
}

void RuleDialog::setName(const QString &name)
{
    m_name = name;
    edited();
}

void RuleDialog::setCategory(const QString &categoryId)
{
    m_category = categoryId;
    edited();
}

void RuleDialog::setSizeLabel(const QString &label)
{
    m_sizeLabel = label;
    edited();
}

void RuleDialog::setItem(const QString &itemId)
{
    m_item = itemId;
    edited();
}

void RuleDialog::save()
{
    if (m_saving)
        return;
    m_submitted = true;
    if (m_name.trimmed().isEmpty()) {
        refresh();
        return;
    }
    if (refuseUnreadQuantities(this, m_container, m_grid))
        return;
    m_saving = true;
    refresh();
    runSave(QPointer<RuleDialog>(this), m_route, &m_container,
            m_rule ? std::optional<QString>(m_rule->id) : std::nullopt,
            ruleRequest(m_name, m_category, m_sizeLabel, m_item, m_active, m_blocks));
}

QCoro::Task<> RuleDialog::runSave(QPointer<RuleDialog> self, QPointer<kit::DashOverlayRoute> route,
                                  platform::ProviderContainer *container,
                                  std::optional<QString> ruleId,
                                  api::CreatePackagingRuleRequest request)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    try {
        if (ruleId) {
            api::PatchPackagingRuleRequest patch;
            patch.isActive = request.isActive;
            patch.lines = request.lines;
            patch.matchCategoryId = request.matchCategoryId;
            patch.matchItemId = request.matchItemId;
            patch.matchSizeLabel = request.matchSizeLabel;
            patch.name = request.name;
            patch.explicitNulls = request.explicitNulls;
            (void)co_await api->menu().patchRule(patch, *ruleId);
        } else {
            (void)co_await api->menu().createRule(request);
        }
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        pages::dialogFailed(self.data(), error, [self] {
            if (!self)
                return;
            self->m_saving = false;
            self->refresh();
        });
        co_return;
    }
    invalidateRuleList(*container);
    if (!self)
        co_return;
    kit::DashToast::success(self, t(QStringLiteral("modeling.packaging.saved")));
    if (route)
        route->pop(QVariant(true));
}

kit::DashOverlayRoute *showRuleDialog(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<QString> &orgId,
                                      const std::optional<api::PackagingRuleOut> &rule)
{
    return kit::showDashDialog(
        context,
        [&container, orgId, rule](kit::DashOverlayRoute *route) {
            return new RuleDialog(container, orgId, rule, route);
        },
        true, 672);
}

} // namespace velto::menu
