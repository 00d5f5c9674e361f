// The studio's unsaved recipe columns, worked out on every edit of its grid: a new column, one
// whose own lines differ from their saved signature, and a renamed one.
#pragma once

#include "menu/data/grid_model.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace velto::menu {

class RecipeDirtKeeper
{
public:
    // The saved signature of every column by key (recipeSigs).
    void setSaved(QMap<QString, QString> sigs);
    [[nodiscard]] const QMap<QString, QString> &saved() const { return m_saved; }
    // As recipeDirtyKeys.
    [[nodiscard]] QStringList keysOf(const GridBlocks &blocks);

private:
    QMap<QString, QString> m_saved;
};

} // namespace velto::menu
