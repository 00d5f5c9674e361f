#include "menu/data/recipe_dirty.h"

#include "menu/data/studio_drafts.h"

namespace velto::menu {

void RecipeDirtKeeper::setSaved(QMap<QString, QString> sigs)
{
    m_saved = std::move(sigs);
}

QStringList RecipeDirtKeeper::keysOf(const GridBlocks &blocks)
{
    return recipeDirtyKeys(blocks, m_saved);
}

} // namespace velto::menu
