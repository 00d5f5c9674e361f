#include "menu/bases_page.h"

#include "menu/data/base_writes.h"
#include "menu/data/label_model.h"
#include "menu/data/menu_queries.h"
#include "menu/label_grid.h"
#include "menu/menu_controls.h"
#include "menu/modeling.h"
#include "menu/studio_sections.h"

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
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/session/org_selection.h"

#include "design/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

const QString kBasesEditRight = QStringLiteral("menu.items.edit");

state::TranslateOptions baseCount(qint64 count)
{
    state::TranslateOptions options;
    options.count = int(count);
    options.args["count"] = count;
    return options;
}

QString baseAffects(const state::Translator &t, qint64 items, qint64 sizes)
{
    // Figures inside Arabic text stay left to right.
    const auto figure = [&](qint64 value) {
        const QString text = QString::number(value);
        return (t.isRtl() ? state::ltr(text) : text).toStdString();
    };
    state::TranslateOptions options;
    options.args["items"] = figure(items);
    options.args["sizes"] = figure(sizes);
    return t(QStringLiteral("modeling.bases.affects"), options);
}

state::ScaleQty baseScaleRule(platform::ProviderContainer &container)
{
    const std::shared_ptr<state::CatalogPort> rules = container.read(state::catalogPortProvider);
    return [rules](double quantity, double factor) { return rules->scaleQty(quantity, factor); };
}

} // namespace

RecipeBasesPage::RecipeBasesPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("recipe-bases-page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

QList<ModelingRow *> RecipeBasesPage::rows() const
{
    return m_list.rows();
}

QString RecipeBasesPage::stateName() const
{
    return m_list.state();
}

void RecipeBasesPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const bool canEdit = m_watcher.watch(state::authzProvider).can(kBasesEditRight);
    const QString shape = t.language() + QLatin1Char('|') + QString::number(canEdit);
    if (shape != m_shape) {
        m_shape = shape;
        kit::DashPageHeaderSpec header;
        header.title = t(QStringLiteral("modeling.bases.title"));
        header.subtitle = t(QStringLiteral("modeling.bases.subtitle"));
        m_new = nullptr;
        if (canEdit) {
            m_new = new kit::DashButton(t(QStringLiteral("modeling.bases.new")));
            m_new->setObjectName(QStringLiteral("bases-new"));
            m_new->setVariant(kit::DashButtonVariant::Primary);
            m_new->setButtonSize(kit::DashButtonSize::Compact);
            m_new->setIcon(QStringLiteral("plus"));
            m_new->setAction(
                [this] { (void)showBaseEditor(this, m_container, std::nullopt, m_orgId); });
            header.actions = {m_new};
        }
        m_list.build(this, std::move(header));
    }

    const QList<api::RecipeBaseOut> *bases = nullptr;
    platform::AsyncValue<QList<api::RecipeBaseOut>> loaded;
    if (m_orgId) {
        (void)m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
        loaded = m_watcher.watch(recipeBasesProvider(*m_orgId));
        bases = loaded.value();
    }
    const QString stateKey
        = modelingListState(m_orgId.has_value(), loaded.hasError(), loaded.isLoading(), bases,
                            bases && bases->isEmpty());
    if (stateKey == m_list.state() && (stateKey != u"list" || bases == m_shown))
        return;
    m_shown = bases;
    ModelingListBodySpec body;
    body.name = QStringLiteral("bases");
    if (stateKey == u"error") {
        const QString orgId = *m_orgId;
        body.errorText = state::requestErrorText(loaded.error(), t);
        body.retrying = loaded.isLoading();
        body.onRetry = [this, orgId] { m_container.invalidate(recipeBasesProvider(orgId)); };
        body.errorTitle = t(QStringLiteral("modeling.bases.loadError"));
        body.retryLabel = t(QStringLiteral("common.retry"));
    } else if (stateKey == u"empty") {
        body.emptyTitle = t(QStringLiteral("modeling.bases.empty"));
        body.emptyHint = t(QStringLiteral("modeling.bases.emptyHint"));
        body.emptyIcon = QStringLiteral("layers-3");
    } else if (stateKey == u"list") {
        for (const api::RecipeBaseOut &base : *bases) {
            ModelingRowSpec spec;
            spec.title = base.name;
            spec.subtitle
                = baseAffects(t, base.itemCount, base.sizeCount) + QStringLiteral(" · ")
                  + t(QStringLiteral("modeling.bases.lineCount"), baseCount(base.lines.size()));
            spec.active = base.isActive;
            spec.inactiveLabel = t(QStringLiteral("common.inactive"));
            spec.editLabel = t(QStringLiteral("common.edit"));
            spec.deleteLabel = t(QStringLiteral("common.delete"));
            if (canEdit) {
                spec.onEdit
                    = [this, base] { (void)showBaseEditor(this, m_container, base, m_orgId); };
                spec.onDelete = [this, base] { deleteBase(base); };
            }
            spec.onEditIntent = [this, id = base.id] {
                state::DashPrefetcher(m_container).warm(baseUsageProvider(id));
            };
            body.rows.emplace_back(QStringLiteral("base-") + base.id, std::move(spec));
        }
    }
    m_list.show(stateKey, std::move(body));
}

void RecipeBasesPage::deleteBase(const api::RecipeBaseOut &base)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = base.name.toStdString();
    pages::confirmThen(
        this, t(QStringLiteral("modeling.bases.deleteTitle"), named),
        t(QStringLiteral("modeling.bases.deleteDesc")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true,
        [this, id = base.id] { runDelete(QPointer<RecipeBasesPage>(this), &m_container, id); });
}

QCoro::Task<> RecipeBasesPage::runDelete(QPointer<RecipeBasesPage> self,
                                         platform::ProviderContainer *container, QString id)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteBase(id);
    } catch (...) {
        if (self)
            kit::DashToast::error(self, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    invalidateBases(*container);
    if (self)
        kit::DashToast::success(self, t(QStringLiteral("modeling.bases.deleted")));
}

BaseEditorDialog::BaseEditorDialog(platform::ProviderContainer &container,
                                   std::optional<QString> orgId,
                                   std::optional<api::RecipeBaseOut> base,
                                   kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_base(std::move(base))
    , m_route(route)
    , m_watcher(this, container, [this] { follow(); })
{
    setObjectName(QStringLiteral("base-editor"));
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title
        = t(m_base ? QStringLiteral("modeling.bases.edit") : QStringLiteral("modeling.bases.new"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("base-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;
    m_column = frame.column;

    m_descriptionLabel = new StudioHint(QString());
    m_column->addWidget(m_descriptionLabel);
    m_names = menuNameField(
        t(QStringLiteral("common.name")),
        [this](const QString &text) {
            m_name = text;
            edited();
        },
        [this](const QString &text) {
            m_nameAr = text;
            edited();
        },
        [this] { save(); });
    m_column->addWidget(m_names);
    m_activeField = new kit::DashSwitchField(t(QStringLiteral("common.active")));
    m_activeField->toggle()->setOnChanged([this](bool on) {
        m_active = on;
        edited();
    });
    m_column->addWidget(m_activeField);
    m_grid = new LabelGridEditor;
    // A dialog's body has no ancestor holding the container until it is shown.
    platform::widgets::setProviderContainer(m_grid, &container);
    m_column->addWidget(m_grid);
    seed();
    follow();
    // Escape, the barrier, close and cancel ask before edits are dropped.
    pages::guardLeavingWhile(
        route, this, [this] { return m_edited; }, t);
}

void BaseEditorDialog::seed()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_name = m_base ? m_base->name : QString();
    m_nameAr = m_base ? m_base->nameAr.value_or(QString()) : QString();
    m_active = m_base ? m_base->isActive : true;
    m_blocks
        = toLabelBlocks(m_base ? baseSeedLines(*m_base) : QList<LabelLine>(), {},
                        t(QStringLiteral("modeling.grid.allSizes")), baseScaleRule(m_container));
    m_pristine = baseLinesSig(baseLinePayload(m_blocks));
}

void BaseEditorDialog::follow()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    if (m_base && m_orgId) {
        const auto list = m_watcher.watch(recipeBasesProvider(*m_orgId));
        // A newer copy of the base reaches the dialog until the user edits.
        if (list.value() && list.value() != m_seenList) {
            m_seenList = list.value();
            for (const api::RecipeBaseOut &fresh : *list.value()) {
                if (fresh.id == m_base->id && !m_edited) {
                    m_base = fresh;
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
    m_description = t(QStringLiteral("modeling.bases.editorDesc"));
    if (m_base) {
        const auto usage = m_watcher.watch(baseUsageProvider(m_base->id));
        if (const api::RecipeBaseUsage *loaded = usage.value()) {
            m_description = baseAffects(t, loaded->itemCount, loaded->sizeCount);
            QString shape;
            for (const api::RecipeBaseUsageSize &size : loaded->sizes)
                shape += size.sizeId + size.menuItemName + size.sizeLabel + QLatin1Char('|');
            if (shape != m_usageShape && !loaded->sizes.isEmpty()) {
                m_usageShape = shape;
                if (m_usage)
                    m_usage->deleteLater();
                auto *lines = new QWidget;
                auto *column = new QVBoxLayout(lines);
                column->setContentsMargins(0, 0, 0, 0);
                for (const api::RecipeBaseUsageSize &size : loaded->sizes) {
                    const QString label = state::sizeName(t, size.sizeLabel);
                    auto *line = new QLabel(size.menuItemName + QStringLiteral(" · ") + label);
                    line->setObjectName(QStringLiteral("usage-") + size.sizeId);
                    column->addWidget(line);
                }
                m_usage = new ModelingDisclosure(t(QStringLiteral("modeling.bases.usedBy")), lines);
                m_column->addWidget(m_usage);
            }
        }
    }
    refresh();
}

void BaseEditorDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_descriptionLabel->setText(m_description);
    if (m_names->english()->value() != m_name)
        m_names->english()->setValue(m_name);
    if (m_names->arabic()->value() != m_nameAr)
        m_names->arabic()->setValue(m_nameAr);
    m_names->english()->setErrorText(
        m_submitted && m_name.trimmed().isEmpty()
            ? std::optional<QString>(t(QStringLiteral("common.requiredField")))
            : std::nullopt);
    m_activeField->toggle()->setValue(m_active);

    const QList<api::OrgIngredient> &ingredients = m_ingredients;
    LabelGridSpec spec;
    spec.blocks = m_blocks;
    for (const auto &[id, ingredient] : ingredientsById(ingredients))
        spec.ingredientsById.insert(id, ingredient);
    spec.options = ingredientOptions(ingredients, t);
    for (const GridBlockPtr &block : m_blocks) {
        if (block->key != u"*")
            spec.removableKeys.insert(block->key);
    }
    spec.onChanged = [this](GridBlocks blocks) {
        m_blocks = std::move(blocks);
        edited();
    };
    spec.onAddLabel = [this](QString label) {
        m_blocks = addLabelColumn(m_blocks, label);
        edited();
    };
    spec.onRemoveLabel = [this](QString key) {
        m_blocks = removeLabelColumn(m_blocks, key);
        edited();
    };
    spec.onSubmit = [this] { save(); };
    m_grid->setSpec(std::move(spec));
    m_save->setLoading(m_saving);
}

void BaseEditorDialog::edited()
{
    m_edited = true;
    refresh();
}

void BaseEditorDialog::setName(const QString &name)
{
    m_name = name;
    edited();
}

void BaseEditorDialog::setNameAr(const QString &nameAr)
{
    m_nameAr = nameAr;
    edited();
}

void BaseEditorDialog::setActive(bool active)
{
    m_active = active;
    edited();
}

QString BaseEditorDialog::description() const
{
    return m_description;
}

void BaseEditorDialog::save()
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
    runSave(QPointer<BaseEditorDialog>(this), m_route, &m_container, m_base, m_name, m_nameAr,
            m_active, baseLinePayload(m_blocks), m_pristine);
}

QCoro::Task<> BaseEditorDialog::runSave(QPointer<BaseEditorDialog> self,
                                        QPointer<kit::DashOverlayRoute> route,
                                        platform::ProviderContainer *container,
                                        std::optional<api::RecipeBaseOut> base, QString name,
                                        QString nameAr, bool active,
                                        QList<api::RecipeBaseLineInput> lines, QString pristine)
{
    const state::Translator t = container->read(state::tProvider);
    const std::shared_ptr<api::DashboardApi> api = container->read(state::apiProvider);
    QString message;
    bool patched = false;
    try {
        if (!base) {
            (void)co_await api->menu().createBase(createBaseRequest(name, nameAr, active, lines));
            message = t(QStringLiteral("modeling.bases.created"));
        } else {
            qint64 changed = self ? self->m_sizesSaved : 0;
            if (const auto patch = patchBaseRequest(*base, name, nameAr, active)) {
                const api::RecipeBaseSaveResult saved
                    = co_await api->menu().patchBase(*patch, base->id);
                changed += saved.sizesChanged;
                patched = true;
                // A retry after the lines fail sends only what is still unsaved.
                if (self && self->m_base) {
                    self->m_base->name = patch->name;
                    self->m_base->nameAr = patch->nameAr;
                    self->m_base->isActive = patch->isActive;
                    self->m_sizesSaved = changed;
                }
            }
            if (baseLinesSig(lines) != pristine) {
                api::PutRecipeBaseLinesRequest request;
                request.lines = lines;
                const api::RecipeBaseSaveResult saved
                    = co_await api->menu().putBaseLines(request, base->id);
                changed += saved.sizesChanged;
            }
            message = t(QStringLiteral("modeling.bases.saved"), baseCount(changed));
        }
    } catch (...) {
        const QString error = state::requestErrorText(std::current_exception(), t);
        // The name saved before the lines failed shows in the list already.
        if (patched)
            invalidateBases(*container);
        pages::dialogFailed(self.data(), error, [self] {
            if (!self)
                return;
            self->m_saving = false;
            self->refresh();
        });
        co_return;
    }
    invalidateBases(*container);
    if (!self)
        co_return;
    kit::DashToast::success(self, message);
    if (route)
        route->pop(QVariant(true));
}

kit::DashOverlayRoute *showBaseEditor(QWidget *context, platform::ProviderContainer &container,
                                      const std::optional<api::RecipeBaseOut> &base,
                                      const std::optional<QString> &orgId)
{
    return kit::showDashDialog(
        context,
        [&container, orgId, base](kit::DashOverlayRoute *route) {
            return new BaseEditorDialog(container, orgId, base, route);
        },
        true, 768);
}

} // namespace velto::menu
