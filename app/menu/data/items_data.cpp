/*
 * Turns typed or pasted text and catalogue records into what the menu items area compares, creates
 * and shows. Both sides of a search go through the same folding, so case and accents cannot keep
 * them apart. The row check and the price and category conversions share the same private helpers,
 * so a row that passes the check converts against the same category list. Nothing here keeps state
 * between calls.
 */
#include "menu/data/items_data.h"

#include "state/format/amount_text.h"

namespace velto::menu {

namespace {

QChar foldedLetter(QChar c)
{
    // Holds lower-case letters only, so the text must be lowered first: "É" would come back
    // unchanged. The terminating null of each string ends the inner loop.
    static const struct
    {
        const char16_t *letters;
        char16_t base;
    } kFolds[] = {{u"àáâãäå", u'a'}, {u"ç", u'c'},     {u"èéêë", u'e'}, {u"ìíîï", u'i'},
                  {u"ñ", u'n'},      {u"òóôõö", u'o'}, {u"ùúûü", u'u'}, {u"ýÿ", u'y'}};
    for (const auto &fold : kFolds) {
        for (const char16_t *letter = fold.letters; *letter; ++letter) {
            if (c.unicode() == *letter)
                return QChar(fold.base);
        }
    }
    return c;
}

QString cell(const PastedRow &row, const char *key)
{
    return row.value(QString::fromLatin1(key));
}

// A pasted price reads as a typed one ("1,250.50" grouped, "12,50" and "15 EGP" refused), rounded
// to the piastre as a spreadsheet's figure may carry more decimals.
std::optional<state::Piastres> pastedPiastres(const PastedRow &row)
{
    return state::readAmount(cell(row, "base_price")).amount();
}

std::optional<QString> categoryIdOf(const PastedRow &row, const QList<api::Category> &categories)
{
    // Both sides are trimmed and lowered, so " Hot Drinks" finds "hot drinks"; when two categories
    // match, the first in the list wins.
    const QString wanted = cell(row, "category").trimmed().toLower();
    for (const api::Category &category : categories) {
        if (category.name.trimmed().toLower() == wanted)
            return category.id;
    }
    return std::nullopt;
}

} // namespace

QString normalizeSearch(const QString &text)
{
    QString out;
    const QString lower = text.toLower();
    out.reserve(lower.size());
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        // Skips combining marks, so "e" followed by U+0301 and the single letter "é" both end as
        // "e".
        if ((u >= 0x0300 && u <= 0x036F) || (u >= 0x064B && u <= 0x0652))
            continue;
        out += foldedLetter(c);
    }
    return out.trimmed();
}

std::optional<QString> pasteRowError(const PastedRow &row, const QList<api::Category> &categories)
{
    if (cell(row, "name").trimmed().isEmpty())
        return QStringLiteral("menu.grid.nameRequired");
    if (!pastedPiastres(row))
        return QStringLiteral("menu.grid.priceInvalid");
    if (!categoryIdOf(row, categories))
        return QStringLiteral("menu.grid.categoryUnknown");
    return std::nullopt;
}

state::Piastres pastePricePiastres(const PastedRow &row)
{
    // An unreadable price becomes zero without any sign of it, so pasteRowError has to run first.
    return pastedPiastres(row).value_or(state::Piastres());
}

std::optional<QString> pasteCategoryId(const PastedRow &row, const QList<api::Category> &categories)
{
    return categoryIdOf(row, categories);
}

std::optional<QString> menuImageUrl(const std::optional<api::AssetGroupRef> &image,
                                    const std::optional<QString> &imageUrl)
{
    if (image) {
        if (const auto *ready = image->as<api::AssetGroupRefReadyGroupRef>()) {
            const api::VariantSet &variants = ready->value.variants;
            // Tile, then full, then thumb. A picked variant with an empty url does not give way to
            // the next variant; the plain address below is tried instead.
            const std::optional<api::VariantRef> &picked = variants.tile   ? variants.tile
                                                           : variants.full ? variants.full
                                                                           : variants.thumb;
            if (picked && !picked->url.isEmpty())
                return picked->url;
        }
    }
    if (imageUrl && !imageUrl->isEmpty())
        return imageUrl;
    return std::nullopt;
}

} // namespace velto::menu
