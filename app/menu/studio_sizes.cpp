/*
 * Puts the base picker and the recipe link bar in one row above the recipe grid, and feeds all
 * three from apply(). The two setters and the watcher's callback all end there: it reads the
 * providers again and hands over the whole set of inputs, so the order in which studio, sizes and
 * loaded data arrive doesn't matter. Nothing reaches the children until a studio has been set.
 */
#include "menu/studio_sizes.h"

#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/data/studio_drafts.h"
#include "menu/data/studio_links.h"
#include "menu/studio_grid.h"
#include "menu/studio_recipe_link.h"
#include "menu/studio_sections.h"

#include "state/authz/state.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::menu {

StudioSizesSection::StudioSizesSection(platform::ProviderContainer &container,
                                       std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                       QString itemId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_itemId(std::move(itemId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("studio-sizes"));
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_picker = new StudioBasePicker(container, navigator);
    row->addWidget(m_picker, 0, Qt::AlignTop);
    // An empty widget that takes the picker's place in the row while the item follows another
    // recipe.
    m_placeholder = new QWidget;
    m_placeholder->hide();
    row->addWidget(m_placeholder);
    row->addStretch(1);
    m_link = new StudioRecipeLinkBar(container, navigator);
    m_link->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(m_link, 1, Qt::AlignTop);
    column->addWidget(top);
    m_grid = new StudioRecipeGrid(container);
    column->addWidget(m_grid);
    column->addWidget(new StudioHint(t(QStringLiteral("modeling.grid.hint"))));
}

void StudioSizesSection::setStudio(const api::StudioAggregate &studio)
{
    m_studio = studio;
    apply();
}

void StudioSizesSection::setSizes(const GridBlocks &blocks, bool sizesDirty)
{
    m_blocks = blocks;
    m_sizesDirty = sizesDirty;
    apply();
}

void StudioSizesSection::apply()
{
    // Both watches stand before the early return, so changes of organisation and permission are
    // followed even before a studio is set.
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const bool canEdit
        = m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.items.edit"));
    if (!m_studio)
        return;
    const std::optional<QString> sourceId = m_studio->recipeSourceItemId;
    const QStringList copies = m_studio->linkedCopyIds.value_or(QList<QString>());

    // The link is read only when there is one to tell about.
    std::optional<api::RecipeLinkInfo> link;
    if (sourceId || !copies.isEmpty()) {
        const auto loaded = m_watcher.watch(recipeLinkProvider(m_itemId));
        if (loaded.value())
            link = *loaded.value();
    }
    // Both lists stay empty without an organisation or until their provider has a value; the
    // children still get their inputs then.
    QList<api::RecipeBaseOut> bases;
    QList<api::PackagingRuleOut> packaging;
    if (orgId) {
        const auto loaded = m_watcher.watch(recipeBasesProvider(*orgId));
        if (loaded.value())
            bases = *loaded.value();
        const auto rules = m_watcher.watch(packagingRulesProvider(*orgId));
        if (rules.value())
            packaging = *rules.value();
    }

    std::optional<QString> followedName;
    // The name has a value whenever there is a source, if only "…" while the link is loading or
    // names none. An unset name therefore tells the grid that the item follows nobody.
    if (sourceId) {
        followedName = link && link->recipeSourceItemName ? *link->recipeSourceItemName
                                                          : QStringLiteral("…");
    }
    QHash<QString, QString> baseNames;
    for (const api::RecipeBaseOut &base : std::as_const(bases))
        baseNames.insert(base.id, base.name);
    m_grid->setAccess(canEdit, followedName);
    m_grid->setBaseNames(baseNames);
    m_grid->setSwapGroups(studioSwapGroups(*m_studio));
    m_grid->setPackaging(packaging, m_itemId, m_studio->categoryId.value_or(QString()));

    // Only a block with an id and an active size counts as saved: of a stored active size, a
    // stored inactive one and a new draft, the picker is told of the first alone.
    QList<SavedSizeBase> saved;
    for (const GridBlockPtr &block : std::as_const(m_blocks)) {
        if (block->id && sizeOf(block).isActive)
            saved << SavedSizeBase{block->baseId, *block->id};
    }
    m_picker->setVisible(!sourceId);
    m_placeholder->setVisible(sourceId.has_value());
    // A hidden picker keeps its former inputs; the apply() that shows it again renews them.
    if (!sourceId)
        m_picker->setInputs(saved, bases, m_sizesDirty, canEdit);
    m_link->setInputs(m_itemId, sourceId, copies, link);
}

} // namespace velto::menu
