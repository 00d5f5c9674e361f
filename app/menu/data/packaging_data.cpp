/*
 * Picks the packaging rule that applies to an item's size and turns it into lines for the recipe
 * grid, rows for the recipe draft or seed lines for editing. packagingRuleFor answers a pointer
 * into the caller's list, or null when nothing matches, and the functions taking that pointer
 * answer an empty list for null. ruleRequest goes the other way, from edited fields to the body
 * that is sent.
 */
#include "menu/data/packaging_data.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/query/service_read.h"

#include <QSet>

namespace velto::menu {

namespace {

// Blank text is taken as 0 without being parsed; other text is read as a number and written out
// again, so equal amounts are spelled alike.
QString quantityText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return state::jsNumberText(trimmed.isEmpty() ? 0.0 : state::jsNumber(trimmed));
}

QCoro::Task<QList<api::PackagingRuleOut>> loadRules(platform::Ref ref, QString)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/packaging-rules"));
    return api->menu().listRules();
}

QCoro::Task<QList<api::MenuItemWithCosts>> loadItemOptions(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/costing/catalog"));
    // One request for up to 500 items with no filter; readMenuForExport is the reader that goes on
    // through further pages.
    const api::PaginatedMenuItems page = co_await api->menu().listMenuCatalog(orgId, 500);
    co_return page.data;
}

} // namespace

const api::PackagingRuleOut *packagingRuleFor(const QList<api::PackagingRuleOut> &rules,
                                              const std::optional<QString> &itemId,
                                              const QString &categoryId, const QString &sizeLabel)
{
    // Points into rules, so the caller must keep that list alive and unchanged for as long as it
    // uses the result.
    const api::PackagingRuleOut *best = nullptr;
    int bestScore = -1;
    for (const api::PackagingRuleOut &rule : rules) {
        if (!rule.isActive)
            continue;
        // A criterion the rule leaves out matches anything. One on the item also fails when the
        // caller has no item id to compare.
        if (rule.matchItemId && (!itemId || *rule.matchItemId != *itemId))
            continue;
        if (rule.matchCategoryId && *rule.matchCategoryId != categoryId)
            continue;
        if (rule.matchSizeLabel && *rule.matchSizeLabel != sizeLabel)
            continue;
        // Weights of 4, 2 and 1 make the order strict: an item match alone (4) beats category and
        // size together (3), and a category alone (2) beats a size alone (1). A rule without
        // criteria scores 0 and serves as the fallback.
        const int score = (rule.matchItemId ? 4 : 0) + (rule.matchCategoryId ? 2 : 0)
                          + (rule.matchSizeLabel ? 1 : 0);
        // On equal scores the lower sort wins, and on equal sort the rule met first stays. best is
        // never null when it is read here: the lowest score, 0, already exceeds the starting -1,
        // so a tie needs an earlier match.
        if (score > bestScore || (score == bestScore && rule.sort < best->sort)) {
            best = &rule;
            bestScore = score;
        }
    }
    return best;
}

QList<GridLine> packagingLines(const api::PackagingRuleOut *rule, const QList<GridLine> &lines)
{
    QList<GridLine> out;
    if (!rule)
        return out;
    // An ingredient the recipe already lists is left out of the rule's lines, so its own quantity
    // stands and it is not counted twice.
    QSet<QString> taken;
    for (const GridLine &line : lines)
        taken.insert(line.ingredientId);
    for (const api::PackagingRuleLineOut &line : rule->lines) {
        if (line.ingredientId.isEmpty() || taken.contains(line.ingredientId))
            continue;
        // Marking the ingredient as taken also drops a second line for it within the same rule.
        taken.insert(line.ingredientId);
        out << GridLine{line.ingredientId, line.usableQuantity, line.unit, LineSource::Rule};
    }
    return out;
}

QList<RecipeDraftRow> packagingRows(const api::PackagingRuleOut *rule, const QString &sizeLabel,
                                    const QList<RecipeDraftRow> &own)
{
    QList<RecipeDraftRow> rows;
    if (!rule)
        return rows;
    QSet<QString> taken;
    // Only rows of this size count: a lid entered for Small does not hold back the rule's lid for
    // Large. Rows with no ingredient chosen yet are passed over.
    for (const RecipeDraftRow &row : own)
        if (row.sizeLabel == sizeLabel && row.orgIngredientId)
            taken.insert(*row.orgIngredientId);
    int id = -1;
    for (const api::PackagingRuleLineOut &line : rule->lines) {
        if (line.ingredientId.isEmpty() || taken.contains(line.ingredientId))
            continue;
        taken.insert(line.ingredientId);
        RecipeDraftRow row;
        // Ids count down from -1, so two added rows get -1 and -2. They are unique only within one
        // call, as the next call starts from -1 again.
        row.id = id--;
        row.sizeLabel = sizeLabel;
        row.orgIngredientId = line.ingredientId;
        row.ingredientName = line.ingredientName;
        row.ingredientUnit = line.unit;
        row.quantity = line.usableQuantity;
        rows << row;
    }
    return rows;
}

const MenuQuery<QList<api::PackagingRuleOut>, QString> packagingRulesProvider{
    "packagingRulesProvider", loadRules, platform::kAutoDispose};
const MenuQuery<QList<api::MenuItemWithCosts>, QString> packagingItemOptionsProvider{
    "packagingItemOptionsProvider", loadItemOptions, platform::kAutoDispose};

QString ruleLine(const api::PackagingRuleOut &rule,
                 const std::array<std::optional<QString>, 3> &matchLabels, const QString &matchAll,
                 bool rightToLeft)
{
    QStringList matches;
    for (const std::optional<QString> &label : matchLabels) {
        // Each label is isolated separately, as is each line below, so that its own text direction
        // can't reorder the separators around it.
        if (label && !label->isEmpty())
            matches << state::isolate(*label);
    }
    QStringList lines;
    // Shows the rule's quantity, whereas the grid, draft and seed lines take usableQuantity.
    for (const api::PackagingRuleLineOut &line : rule.lines)
        lines << state::isolate(line.ingredientName + QLatin1Char(' ')
                                + quantityText(line.quantity));
    // A rule for Cold and Large with two lines reads "Cold · Large → 8oz cup 1, lid 1". With no
    // labels matchAll takes the left part, and with no lines a dash takes the right.
    return (matches.isEmpty() ? matchAll : matches.join(QStringLiteral(" · ")))
           + (rightToLeft ? QStringLiteral(" ← ") : QStringLiteral(" → "))
           + (lines.isEmpty()
                  ? QStringLiteral("—")
                  // Right to left, a Latin comma between isolated Latin lines reads as
                  // stuck to the next line's start ("lid 1 ,8oz cup 1").
                  : lines.join(rightToLeft ? QString::fromUtf8("، ") : QStringLiteral(", ")));
}

QList<IngredientLine> ruleSeedLines(const api::PackagingRuleOut *rule)
{
    QList<IngredientLine> lines;
    if (rule) {
        for (const api::PackagingRuleLineOut &line : rule->lines)
            lines << IngredientLine{QString(), line.ingredientId, quantityText(line.usableQuantity),
                                    line.unit};
    }
    return lines;
}

api::CreatePackagingRuleRequest ruleRequest(const QString &name, const QString &categoryId,
                                            const QString &sizeLabel, const QString &itemId,
                                            bool active, const QList<IngredientLine> &lines)
{
    api::CreatePackagingRuleRequest request;
    request.isActive = active;
    request.name = name.trimmed();
    // An empty field is listed in explicitNulls under its JSON key as well as left unset, so the
    // request can tell a cleared criterion from one not mentioned. The key passed in must be the
    // one that belongs to the field.
    const auto criterion
        = [&](std::optional<QString> &field, const QString &value, const char *key) {
              if (value.isEmpty())
                  request.explicitNulls << QString::fromLatin1(key);
              else
                  field = value;
          };
    criterion(request.matchCategoryId, categoryId, "match_category_id");
    // Trimmed before the empty check, so a label of spaces counts as no criterion. A stray space
    // kept here would also spoil the exact comparison in packagingRuleFor.
    criterion(request.matchSizeLabel, sizeLabel.trimmed(), "match_size_label");
    criterion(request.matchItemId, itemId, "match_item_id");
    // The payload's size label is not carried over: a rule's size applies to all its lines through
    // matchSizeLabel.
    for (const LabelLineOut &line : ingredientPayload(lines))
        request.lines << api::PackagingRuleLineInput{line.ingredientId, line.quantity, line.unit};
    return request;
}

} // namespace velto::menu
