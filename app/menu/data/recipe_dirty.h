// The studio's unsaved recipe columns, worked out on every edit of its grid. Columns are immutable
// and an edit hands back the columns it did not touch as they were, with their very lines, so a
// column's own-recipe signature is worked out again only when its lines are others, and then only
// the records of the lines that changed.
#pragma once

#include "menu/data/grid_model.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace velto::menu {

class RecipeSigKeeper
{
public:
    // As recipeDirtyKeys (studio_drafts.h).
    [[nodiscard]] QStringList dirtyKeys(const GridBlocks &blocks,
                                        const QMap<QString, QString> &savedSigs);
    // Signatures worked out rather than kept.
    [[nodiscard]] int computed() const { return m_computed; }

private:
    [[nodiscard]] const QString &sigOf(const GridBlockPtr &block);

    struct Kept
    {
        // Held so that the lines a signature was made from stay the same storage.
        QList<GridLine> lines;
        // Each line's record in the signature, empty for a line the signature leaves out.
        QStringList records;
        QString sig;
    };
    QHash<QString, Kept> m_sigs;
    int m_computed = 0;
};

} // namespace velto::menu
