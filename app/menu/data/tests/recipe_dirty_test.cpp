// The studio's unsaved recipe columns kept between edits: the same keys as worked out afresh
// after every kind of edit, with a column's signature worked out again only when its lines are
// others.
#include "menu/data/recipe_dirty.h"
#include "menu/data/studio_drafts.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::menu {
namespace {

// Drives one keeper through a chain of edits to a two-column grid and checks it against the plain
// function that works out the unsaved keys afresh. Signatures taken from the starting grid serve
// as the saved state for the whole chain. Each edit builds a new list from the last one, and the
// keeper's running count of computed signatures shows how much work the edit caused.
GridBlockPtr size(const char *key, QList<GridLine> lines)
{
    const QString k = QString::fromLatin1(key);
    return std::make_shared<SizeBlock>(k, k, k, std::nullopt, std::move(lines),
                                       QStringLiteral("50"), k, QStringLiteral("50"), std::nullopt);
}

GridLine own(const char *ingredient, const char *qty)
{
    return GridLine{QString::fromLatin1(ingredient), QString::fromLatin1(qty), QStringLiteral("g"),
                    LineSource::Own};
}

TEST(RecipeSigKeeper, KeepsTheUnsavedColumnsOfEveryEditAndSignsOnlyChangedLines)
{
    GridBlocks blocks{size("s", {own("milk", "200")}), size("l", {own("milk", "300")})};
    // Not updated below, so a column counts as unsaved by comparison with the starting grid, not
    // with the previous edit.
    const QMap<QString, QString> saved = recipeSigs(blocks);
    RecipeSigKeeper keeper;
    EXPECT_EQ(keeper.dirtyKeys(blocks, saved), QStringList());
    // A fresh keeper has to sign both columns once; the counts below are growth from here.
    EXPECT_EQ(keeper.computed(), 2);
    const auto withPrice = [](const GridBlocks &in, const QString &price) {
        GridBlocks out;
        // Only column s is replaced; the other pointer goes into the new list as it is.
        for (const GridBlockPtr &block : in)
            out << (block->key == QLatin1String("s") ? sizeOf(block).withPrice(price) : block);
        return out;
    };
    const auto withLabel = [](const GridBlocks &in, const QString &label) {
        GridBlocks out;
        for (const GridBlockPtr &block : in)
            out << (block->key == QLatin1String("l") ? sizeOf(block).withLabel(label) : block);
        return out;
    };
    struct Case
    {
        const char *name;
        std::function<GridBlocks(const GridBlocks &)> edit;
        QStringList dirty;
        // How many signatures the edit costs; the underscore keeps the name clear of the C++
        // keyword.
        int signed_;
    };
    // Order matters, as each case edits the grid the previous one left. The rename of l is not
    // undone, so l stays among the expected keys from there to the end.
    const Case cases[] = {
        {"a price", [&](const GridBlocks &b) { return withPrice(b, QStringLiteral("60")); }, {}, 0},
        {"a quantity",
         [](const GridBlocks &b) {
             return setCell(b, QStringLiteral("s"), QStringLiteral("milk"), QStringLiteral("250"),
                            QStringLiteral("g"));
         },
         {QStringLiteral("s")},
         1},
        {"the same quantity again as typed the other way",
         [](const GridBlocks &b) {
             // 200.0 differs from 200 as text, so the lines are signed again, yet the signature
             // equals the saved one and s is no longer unsaved.
             return setCell(b, QStringLiteral("s"), QStringLiteral("milk"), QStringLiteral("200.0"),
                            QStringLiteral("g"));
         },
         {},
         1},
        {"a rename",
         [&](const GridBlocks &b) { return withLabel(b, QStringLiteral("Tall")); },
         {QStringLiteral("l")},
         0},
        {"a row added",
         [](const GridBlocks &b) {
             return addRow(b, QStringLiteral("beans"), QStringLiteral("g"));
         },
         // Its empty cells change nothing saved; the renamed column is signed only once renamed
         // back.
         {QStringLiteral("l")},
         1},
        {"a new column",
         [](const GridBlocks &b) { return addSizeBlock(b); },
         {QStringLiteral("l"), QStringLiteral("new")},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        blocks = c.edit(blocks);
        const int before = keeper.computed();
        const QStringList kept = keeper.dirtyKeys(blocks, saved);
        EXPECT_EQ(kept, recipeDirtyKeys(blocks, saved));
        QStringList named = kept;
        // A new column's key is made up: named by its start.
        for (QString &key : named) {
            if (key.startsWith(QLatin1String("new-")))
                key = QStringLiteral("new");
        }
        EXPECT_EQ(named, c.dirty);
        EXPECT_EQ(keeper.computed() - before, c.signed_);
        // Asked again without an edit: nothing is signed.
        EXPECT_EQ(keeper.dirtyKeys(blocks, saved), kept);
        EXPECT_EQ(keeper.computed() - before, c.signed_);
    }
}

} // namespace
} // namespace velto::menu
