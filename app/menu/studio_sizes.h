// The studio's sizes section: the base picker and the recipe link bar in one row, then the recipe
// grid and its hint. It reads what its top row needs (the organisation's recipe bases, the item's
// recipe link when the item follows or is followed) and tells the grid whose recipe it follows.
#pragma once

#include "menu/data/studio_drafts.h"

#include "api/client/menu_studio.h"
#include "platform/provider_container.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::menu {

class StudioBasePicker;
class StudioRecipeGrid;
class StudioRecipeLinkBar;

class StudioSizesSection : public QWidget
{
public:
    StudioSizesSection(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QString itemId,
                       QWidget *parent = nullptr);

    void setStudio(const api::StudioAggregate &studio);
    // The page's size drafts and whether the section has unsaved changes.
    void setSizes(const GridBlocks &blocks, bool sizesDirty);

    [[nodiscard]] StudioRecipeGrid *grid() const { return m_grid; }
    [[nodiscard]] StudioBasePicker *basePicker() const { return m_picker; }
    [[nodiscard]] StudioRecipeLinkBar *linkBar() const { return m_link; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_itemId;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<api::StudioAggregate> m_studio;
    GridBlocks m_blocks;
    bool m_sizesDirty = false;
    QWidget *m_placeholder;
    StudioBasePicker *m_picker;
    StudioRecipeLinkBar *m_link;
    StudioRecipeGrid *m_grid;
};

} // namespace velto::menu
