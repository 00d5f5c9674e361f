/*
 * Converts a modifier group between what the form edits, the fields the service stores and the
 * text keys a row shows. A form choice goes out through formPickRule and pickRuleToSelection, and
 * selectionToPickRule reads stored fields back, also for pickBadge. groupEffect trusts the group's
 * own effect text first and the older add-on type second. An option's typed lines become records
 * whose signature shows whether a recipe changed, or are priced straight from the draft. No state
 * is kept between calls.
 */
#include "menu/data/group_model.h"

#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::menu {

namespace {

// A line's typed quantity as the number grammar reads it; blank is 0, unreadable NaN.
double lineQuantity(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // NaN keeps unreadable text apart from a blank: recipeSig writes it as a marker of its own,
    // and optionLinesCost gives no cost for it.
    return state::readNumber(text).value.value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

QString PickRule::text() const
{
    switch (kind) {
    case PickKind::ExactlyOne:
        return QStringLiteral("exactlyOne");
    case PickKind::UpTo:
        return QStringLiteral("upTo(%1)").arg(max);
    case PickKind::Any:
        break;
    }
    return QStringLiteral("any");
}

PickRule formPickRule(GroupEffect effect, PickKind pick, int upToCount)
{
    // A swapping group takes exactly one option, whatever was picked. The up-to count passes
    // through as given; pickRuleToSelection raises it to at least 1.
    if (effect == GroupEffect::Swaps || pick == PickKind::ExactlyOne)
        return kExactlyOne;
    if (pick != PickKind::UpTo)
        return kAnyPick;
    return PickRule{PickKind::UpTo, upToCount};
}

Selection pickRuleToSelection(const PickRule &rule)
{
    switch (rule.kind) {
    case PickKind::ExactlyOne:
        return Selection{true, 1, 1, QStringLiteral("single")};
    case PickKind::UpTo: {
        // UpTo 0 becomes max 1 and "single"; UpTo 3 gives max 3, min 0 and "multi".
        const int n = std::max(rule.max, 1);
        return Selection{false, n, 0, n == 1 ? QStringLiteral("single") : QStringLiteral("multi")};
    }
    case PickKind::Any:
        break;
    }
    return Selection{false, std::nullopt, 0, QStringLiteral("multi")};
}

PickRule selectionToPickRule(bool isRequired, std::optional<int> maxSelections, int minSelections,
                             const QString &selectionType)
{
    // A limit of 1 with the required flag or a minimum is exactly one; the same limit without
    // either falls through to up to 1. A missing limit does not equal 1, so it reaches the next
    // test.
    if (maxSelections == 1 && (isRequired || minSelections >= 1))
        return kExactlyOne;
    if (!maxSelections)
        return selectionType == QLatin1String("single") ? kUpToOne : kAnyPick;
    return PickRule{PickKind::UpTo, *maxSelections};
}

std::pair<QString, std::optional<int>> pickBadge(const api::GroupOut &group)
{
    const std::optional<int> max = group.maxSelections
                                       ? std::optional<int>(static_cast<int>(*group.maxSelections))
                                       : std::nullopt;
    const PickRule rule = selectionToPickRule(
        group.isRequired, max, static_cast<int>(group.minSelections), group.selectionType);
    switch (rule.kind) {
    case PickKind::ExactlyOne:
        return {QStringLiteral("menu.groups.pick.exactlyOneShort"), std::nullopt};
    case PickKind::UpTo:
        return {QStringLiteral("menu.groups.pick.upToShort"), rule.max};
    case PickKind::Any:
        break;
    }
    return {QStringLiteral("menu.groups.pick.anyShort"), std::nullopt};
}

GroupEffect legacyTypeToEffect(const std::optional<QString> &legacyType, bool hasRecipe)
{
    if (isSwapType(legacyType))
        return GroupEffect::Swaps;
    return hasRecipe ? GroupEffect::Adds : GroupEffect::None;
}

GroupEffect groupEffect(bool hasRecipe, const QString &effect,
                        const std::optional<QString> &legacyType)
{
    // A recognised effect text settles it. An empty or unknown one falls back on the older type,
    // where a swap type beats having a recipe.
    if (effect == QLatin1String("none"))
        return GroupEffect::None;
    if (effect == QLatin1String("adds"))
        return GroupEffect::Adds;
    if (effect == QLatin1String("swaps"))
        return GroupEffect::Swaps;
    return legacyTypeToEffect(legacyType, hasRecipe);
}

bool isSwapType(const std::optional<QString> &type)
{
    return type == QLatin1String("milk_type") || type == QLatin1String("coffee_type");
}

bool groupSwaps(const api::GroupOut &group)
{
    // Either sign is enough, so a group known only by its older add-on type still counts as
    // swapping.
    return group.effect == QLatin1String("swaps") || isSwapType(group.legacyAddonType);
}

QString effectToLegacyType(GroupEffect, const QString &name, const QStringList &takenTypes)
{
    QString slug;
    bool gap = false;
    // Only ASCII letters and digits are kept. A run of anything else becomes one underscore,
    // written when the next kept character arrives: "Iced & Tea!" gives "iced_tea". A name wholly
    // in Arabic script leaves the slug empty and ends as "extra".
    for (const QChar c : name.trimmed().toLower()) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (kept) {
            if (gap && !slug.isEmpty())
                slug += u'_';
            slug += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    // Leading runs were never written and trailing ones are only pending: the slug is stripped.
    if (slug.isEmpty() || isSwapType(slug))
        return QStringLiteral("extra");
    // The bare words and their underscore forms are ruled out too: "milk" and "milk_foam" become
    // "extra", while "milkshake" stays.
    for (const QLatin1String swap : {QLatin1String("milk"), QLatin1String("coffee")}) {
        if (slug == swap || slug.startsWith(swap + QLatin1Char('_')))
            return QStringLiteral("extra");
    }
    if (!takenTypes.contains(slug))
        return slug;
    // The taken list is finite, so a free number is found: with "syrup" and "syrup_2" taken, the
    // result is "syrup_3".
    for (int n = 2;; ++n) {
        const QString candidate = slug + QLatin1Char('_') + QString::number(n);
        if (!takenTypes.contains(candidate))
            return candidate;
    }
}

QString effectBadgeKey(const api::GroupOut &group)
{
    if (groupSwaps(group)) {
        const QString slug = group.swapCategorySlug.value_or(QString());
        // Beans are tested first, so the older coffee type wins over whatever category slug the
        // group has. An empty slug ends as milk.
        if (slug == QLatin1String("coffee_bean")
            || group.legacyAddonType == QLatin1String("coffee_type"))
            return QStringLiteral("menu.groups.effect.swapsBeans");
        if (!slug.isEmpty() && slug != QLatin1String("milk"))
            return QStringLiteral("menu.groups.effect.swapsOther");
        return QStringLiteral("menu.groups.effect.swapsMilk");
    }
    if (group.effect == QLatin1String("adds"))
        return QStringLiteral("menu.groups.effect.adds");
    if (group.effect == QLatin1String("none"))
        return QStringLiteral("menu.groups.effect.none");
    return QStringLiteral("menu.groups.effect.addsOrNothing");
}

QList<api::GroupOut> sharedGroups(const QList<api::GroupOut> &groups)
{
    QList<api::GroupOut> out;
    for (const api::GroupOut &group : groups) {
        if (group.legacyAddonType)
            out << group;
    }
    // Stable, so groups equal in both sort and lower-cased name keep the order they came in.
    std::stable_sort(out.begin(), out.end(), [](const api::GroupOut &a, const api::GroupOut &b) {
        if (a.sort != b.sort)
            return a.sort < b.sort;
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

QString shownName(const QString &name, const boost::json::value &translations,
                  const QString &locale)
{
    const QString arabic = state::arOf(translations).trimmed();
    // The prefix test accepts regional locales such as "ar-EG"; a blank Arabic name falls back on
    // the plain one.
    if (locale.startsWith(QLatin1String("ar")) && !arabic.isEmpty())
        return arabic;
    return name;
}

QList<RecipeLineRecord>
optionRecipeLines(GroupEffect effect, const QList<OptionLineDraft> &lines,
                  const QString &swapIngredientId,
                  const std::function<std::optional<QString>(const QString &)> &unitOf)
{
    QList<RecipeLineRecord> out;
    if (effect == GroupEffect::Swaps) {
        // A swap's recipe is one line of quantity 1 for the replacement, and the draft's own lines
        // are ignored. Without a chosen ingredient it is empty.
        if (!swapIngredientId.isEmpty())
            out << RecipeLineRecord{swapIngredientId, 1.0, std::nullopt,
                                    unitOf(swapIngredientId).value_or(QStringLiteral("pcs"))};
        return out;
    }
    if (effect != GroupEffect::Adds)
        return out;
    for (const OptionLineDraft &line : lines) {
        if (line.ingredientId.isEmpty())
            continue;
        // An empty label and a missing one both become none, so they give the same signature.
        const bool labelled = line.sizeLabel && !line.sizeLabel->isEmpty();
        out << RecipeLineRecord{line.ingredientId, lineQuantity(line.quantity),
                                labelled ? line.sizeLabel : std::nullopt, line.unit};
    }
    return out;
}

QString recipeSig(const QList<RecipeLineRecord> &lines)
{
    QStringList records;
    for (const RecipeLineRecord &line : lines) {
        // JSON has no NaN, so it is written as quoted text. Two unreadable quantities then sign
        // alike, though NaN never equals NaN.
        const QString quantity = std::isnan(line.quantity) ? QStringLiteral("\"NaN\"")
                                                           : state::jsNumberText(line.quantity);
        records << QLatin1Char('[') + state::jsonStringText(line.ingredientId) + QLatin1Char(',')
                       + quantity + QLatin1Char(',') + state::jsonStringText(line.unit)
                       + QLatin1Char(',')
                       + (line.sizeLabel ? state::jsonStringText(*line.sizeLabel)
                                         : QStringLiteral("null"))
                       + QLatin1Char(']');
    }
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

std::optional<double>
optionLinesCost(const QList<OptionLineDraft> &lines,
                const std::function<std::optional<IngredientCostOf>(const QString &)> &lookup)
{
    if (lines.isEmpty())
        return std::nullopt;
    double cost = 0;
    for (const OptionLineDraft &line : lines) {
        const std::optional<IngredientCostOf> ingredient = lookup(line.ingredientId);
        const double amount = lineQuantity(line.quantity);
        // One line that cannot be priced drops the whole cost instead of leaving a partial sum. A
        // blank quantity counts as 0 but still needs a known cost and the matching unit. For
        // example, 18 at 2.5 plus 200 at 0.5 gives 45 + 100 = 145.
        if (!ingredient || !ingredient->costPerUnit || !std::isfinite(amount)
            || line.unit != ingredient->unit)
            return std::nullopt;
        cost += *ingredient->costPerUnit * amount;
    }
    return cost;
}

} // namespace velto::menu
