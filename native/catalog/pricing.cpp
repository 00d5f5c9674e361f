/*
 * Prices one order line: the chosen options and optionals are matched against a catalog view, and
 * the result is written as JSON. price_line parses both texts and hands them to
 * catalog_price_line, which first collapses picks of one swap family, then prices each remaining
 * pick, then the optionals, and adds up the totals last. An option that swaps an ingredient is
 * charged only for what it costs above the base option it is compared with. Unknown options and
 * overflowing amounts end the pricing with an error, while optionals that do not fit only leave a
 * note. No state outlives a call.
 */
#include "catalog/pricing.h"

#include "base/checked.h"
#include "base/json_writer.h"

#include <boost/json/value.hpp>

#include <algorithm>

namespace velto::catalog {
namespace {

// The pointer refers into view.options, so it is valid only while the view lives and that vector
// is unchanged. Null means an unknown id; collapse_families tolerates it and catalog_price_line
// turns it into an error.
const OptionView *find_option(const CatalogView &view, std::string_view id)
{
    for (const auto &option : view.options) {
        if (option.id == id) {
            return &option;
        }
    }
    return nullptr;
}

std::optional<SwapTarget> target_of(const OptionView &option)
{
    return catalog_swap_target(option.kind, option.effect, option.swap_category_id,
                               option.swap_category_slug);
}

// Two absent texts do not match, unlike with a plain comparison of optionals. Without this, a
// candidate with no category or group would pass as a match for an option that has none either.
bool same_text(const std::optional<std::string> &a, const std::optional<std::string> &b)
{
    return a && b && *a == *b;
}

// The base option a swap is priced against, searched among the candidates of its ingredient.
std::optional<OverOption> find_over(const ItemView &item, const std::string &base_ingredient,
                                    const OptionView &option, const SwapTarget &target)
{
    const auto entry = std::find_if(item.bases.begin(), item.bases.end(), [&](const auto &b) {
        return b.ingredient_id == base_ingredient;
    });
    if (entry == item.bases.end() || entry->candidates.empty()) {
        return std::nullopt;
    }
    // A swap by category compares category ids; a swap known only by its kind has no category id
    // and compares the kinds instead.
    const auto matches = [&](const BaseCandidate &candidate) {
        if (target.category_id) {
            return same_text(candidate.swap_category_id, target.category_id);
        }
        return candidate.kind == option.kind;
    };
    // Two passes in candidate order: a match in the option's own group wins even if a match from
    // another group stands earlier, and only then does the first match of any group count. The
    // order of candidates therefore decides the price difference when several match.
    const BaseCandidate *found = nullptr;
    if (option.group_id) {
        for (const auto &candidate : entry->candidates) {
            if (matches(candidate) && same_text(candidate.group_id, option.group_id)) {
                found = &candidate;
                break;
            }
        }
    }
    if (found == nullptr) {
        for (const auto &candidate : entry->candidates) {
            if (matches(candidate)) {
                found = &candidate;
                break;
            }
        }
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    return OverOption{found->option_id, found->name, found->price};
}

void write_optional_text(base::json::Writer &writer, const std::optional<std::string> &text)
{
    if (text) {
        writer.string(*text);
    } else {
        writer.null();
    }
}

} // namespace

// Gives category swaps for these two slugs the same family as options recognised by kind alone, so
// a "milk" category swap and a "milk_type" option collapse together. Other slugs keep the caller's
// fallback.
std::string catalog_family_of_slug(std::string_view slug, std::string_view fallback)
{
    if (slug == "coffee_bean") {
        return "coffee_type";
    }
    if (slug == "milk") {
        return "milk_type";
    }
    return std::string(fallback);
}

// An explicit swap effect is tried before the kind, and it needs both slug and id; if either is
// absent, the kind decides. An option of kind "milk_type" that swaps category 7 with slug "syrup"
// gets the family "category:7", not "milk_type". An empty result means the option is a plain
// extra.
std::optional<SwapTarget> catalog_swap_target(std::string_view kind,
                                              const std::optional<std::string> &effect,
                                              const std::optional<std::string> &swap_category_id,
                                              const std::optional<std::string> &swap_category_slug)
{
    if (effect && *effect == "swaps" && swap_category_slug && swap_category_id) {
        return SwapTarget{
            *swap_category_slug, swap_category_id,
            catalog_family_of_slug(*swap_category_slug, "category:" + *swap_category_id)};
    }
    if (kind == "milk_type") {
        return SwapTarget{"milk", std::nullopt, "milk_type"};
    }
    if (kind == "coffee_type") {
        return SwapTarget{"coffee_bean", std::nullopt, "coffee_type"};
    }
    return std::nullopt;
}

// A key is dropped when the same key comes again later, so the last of each key stays. Entries
// without a key are kept: milk, none, milk gives false, true, true. The mask has one entry per
// key, in the same order, which collapse_families relies on to index its picks.
std::vector<bool> catalog_collapse_mask(const std::vector<std::optional<std::string>> &keys)
{
    std::vector<bool> keep(keys.size(), true);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i]) {
            continue;
        }
        for (size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[j] && *keys[j] == *keys[i]) {
                keep[i] = false;
                break;
            }
        }
    }
    return keep;
}

// Lines for the chosen size override the general ones by ingredient id, and sized lines with a new
// id are added. With no size, or no line for that size, the general lines return in their stored
// order. Order matters to catalog_price_line, which may take the first line as the replacement.
std::vector<IngredientLine> catalog_option_lines(const OptionView &option,
                                                 const std::optional<std::string> &size_label)
{
    if (!size_label) {
        return option.ingredients;
    }
    std::vector<IngredientLine> sized;
    for (const auto &line : option.sized) {
        if (line.size_label == *size_label) {
            sized.push_back(IngredientLine{line.id, line.name, line.unit});
        }
    }
    if (sized.empty()) {
        return option.ingredients;
    }
    std::vector<IngredientLine> merged;
    merged.reserve(option.ingredients.size() + sized.size());
    for (const auto &line : option.ingredients) {
        const IngredientLine *replacement = nullptr;
        // A general line without an id cannot be overridden, so it stays as it is.
        if (line.id) {
            for (const auto &candidate : sized) {
                if (candidate.id == line.id) {
                    replacement = &candidate;
                    break;
                }
            }
        }
        merged.push_back(replacement != nullptr ? *replacement : line);
    }
    for (const auto &line : sized) {
        // The check runs against the growing list, so a sized id that already replaced a line, or
        // was just added, does not appear twice.
        const bool present = std::any_of(merged.begin(), merged.end(),
                                         [&](const auto &m) { return m.id && *m.id == *line.id; });
        if (!present) {
            merged.push_back(line);
        }
    }
    // Sorting by name makes the merged order independent of how the two lists were stored; in this
    // path the first name in order is the one lines.front() yields.
    std::stable_sort(merged.begin(), merged.end(), [](const auto &a, const auto &b) {
        if (a.name != b.name) {
            return a.name < b.name;
        }
        return a.id < b.id; // an absent id sorts before any present one
    });
    return merged;
}

namespace {

// Of the picks that swap within one family only the first is kept, once; a note says so.
std::vector<Pick> collapse_families(const CatalogView &view, std::vector<Pick> picks,
                                    std::vector<LineNote> &notes)
{
    if (picks.size() < 2) {
        return picks;
    }
    std::vector<std::optional<std::string>> keys;
    keys.reserve(picks.size());
    for (const auto &pick : picks) {
        const OptionView *option = find_option(view, pick.id);
        std::optional<SwapTarget> target = option ? target_of(*option) : std::nullopt;
        // An unknown option gets no key and so survives the collapse, which leaves it for
        // catalog_price_line to refuse by id.
        keys.push_back(target ? std::optional<std::string>(target->family) : std::nullopt);
    }
    const std::vector<bool> keep = catalog_collapse_mask(keys);
    std::vector<Pick> kept;
    for (size_t i = 0; i < picks.size(); ++i) {
        if (!keep[i]) {
            continue;
        }
        Pick pick = picks[i];
        if (keys[i]) {
            pick.quantity = 1;
        }
        kept.push_back(std::move(pick));
    }
    // One note covers the whole line, however many picks were dropped.
    if (kept.size() != picks.size()) {
        notes.push_back(LineNote{LineNote::Kind::CollapsedFamily, {}, {}});
    }
    return kept;
}

// The line's option and optional totals, or the first amount whose sum leaves the 64-bit range.
std::optional<LineError> add_line_totals(PricedLine &priced)
{
    // Sums are built in locals and stored only after both loops succeed, so an overflow leaves the
    // totals in priced untouched. Two units at 60 and one at 30 make an option total of 150.
    int64_t option_total = 0;
    for (const auto &option : priced.options) {
        const auto product = base::checked_mul(option.quantity, option.unit_price);
        const auto sum = product ? base::checked_add(option_total, *product) : std::nullopt;
        if (!sum) {
            return LineError{LineError::Kind::AmountOverflow, option.id};
        }
        option_total = *sum;
    }
    int64_t optional_total = 0;
    for (const auto &optional : priced.optionals) {
        const auto sum = base::checked_add(optional_total, optional.price);
        if (!sum) {
            return LineError{LineError::Kind::AmountOverflow, optional.id};
        }
        optional_total = *sum;
    }
    priced.option_total = option_total;
    priced.optional_total = optional_total;
    return std::nullopt;
}

} // namespace

// Picks are handled in order, because an earlier swap can use up a recipe category that a later
// one would otherwise be priced against. The result holds copies of ids and texts, while the
// recipe pointers used on the way refer into the view.
tl::expected<PricedLine, LineError> catalog_price_line(const CatalogView &view,
                                                       const Selection &selection)
{
    const ItemView &item = view.item;
    // These fallbacks serve the recipe only. Option lines and sized optionals below look at
    // selection.size_label itself, so with no size chosen they do not follow the default recipe
    // size.
    const std::string recipe_label = selection.size_label       ? *selection.size_label
                                     : item.default_recipe_size ? *item.default_recipe_size
                                                                : std::string("one_size");
    std::vector<const RecipeLine *> recipe_lines;
    for (const auto &line : item.recipe) {
        if (line.size_label == recipe_label) {
            recipe_lines.push_back(&line);
        }
    }

    PricedLine priced;
    const std::vector<Pick> picks = collapse_families(view, selection.options, priced.notes);

    // Slugs whose recipe ingredient has already been swapped. Picks can still share a slug after
    // the collapse if their families differ, as with one slug under two category ids.
    std::vector<std::string> consumed_slugs;
    for (const auto &pick : picks) {
        const OptionView *option = find_option(view, pick.id);
        if (option == nullptr) {
            return tl::unexpected(LineError{LineError::Kind::UnknownOption, pick.id});
        }
        const std::vector<IngredientLine> lines
            = catalog_option_lines(*option, selection.size_label);

        PricedOption out;
        out.id = pick.id;
        // A quantity of 0 or below counts as 1, so a listed option is charged at least once.
        out.quantity = pick.quantity < 1 ? 1 : pick.quantity;
        out.unit_price = option->price;

        const auto target = target_of(*option);
        // No target means a plain extra: it keeps its full price and skips the swap steps.
        if (!target) {
            out.has_ingredients = !lines.empty();
            priced.options.push_back(std::move(out));
            continue;
        }

        const bool slug_consumed
            = std::find(consumed_slugs.begin(), consumed_slugs.end(), target->slug)
              != consumed_slugs.end();
        std::optional<std::string> base_ingredient;
        // The first recipe line of the category names the ingredient being swapped out. If the
        // slug is used up, base_ingredient stays empty, no base option is looked up and the pick
        // pays its full price.
        if (!slug_consumed) {
            for (const RecipeLine *line : recipe_lines) {
                if (line->category && *line->category == target->slug) {
                    base_ingredient = line->ingredient_id;
                    break;
                }
            }
        }

        std::optional<IngredientLine> replacement;
        // A category swap that names its ingredient prefers the option's own line for that id,
        // which may be the sized one, and falls back to the details in replaces. Other swaps take
        // the first line.
        if (target->category_id && option->replaces) {
            for (const auto &line : lines) {
                if (line.id && *line.id == option->replaces->id) {
                    replacement = line;
                    break;
                }
            }
            if (!replacement) {
                replacement = IngredientLine{option->replaces->id, option->replaces->name,
                                             option->replaces->unit};
            }
        } else if (!lines.empty()) {
            replacement = lines.front();
        }
        out.target = target;
        out.base_ingredient = base_ingredient;
        // With nothing to swap in, the option keeps its full price and leaves before the slug is
        // used up, so a later pick can still be priced against the recipe.
        if (!replacement) {
            priced.options.push_back(std::move(out));
            continue;
        }
        out.replacement = replacement;

        // Choosing the ingredient the recipe already contains costs nothing, whatever the option's
        // price. This must come before the price comparison, which could leave a charge if no base
        // option is found.
        if (replacement->id && base_ingredient && *replacement->id == *base_ingredient) {
            out.unit_price = 0;
            out.is_swap = true;
            out.is_base = true;
            priced.options.push_back(std::move(out));
            continue;
        }

        if (base_ingredient) {
            out.over = find_over(item, *base_ingredient, *option, *target);
        }
        // Only the extra cost over the base option is charged: 80 over 50 gives 30, while 30 over
        // 50 gives -20 and is raised to 0, so a cheaper swap earns no discount. With no base
        // option, 0 is subtracted and the full price stands.
        const auto difference
            = base::checked_sub<int64_t>(option->price, out.over ? out.over->price : 0);
        if (!difference) {
            return tl::unexpected(LineError{LineError::Kind::AmountOverflow, pick.id});
        }
        out.unit_price = *difference > 0 ? *difference : 0;
        out.is_swap = true;

        if (!slug_consumed) {
            const bool in_recipe = std::any_of(
                recipe_lines.begin(), recipe_lines.end(), [&](const RecipeLine *line) {
                    return line->category && *line->category == target->slug;
                });
            // A slug is used up only if this recipe has a line for it; otherwise there was no
            // ingredient to take.
            if (in_recipe) {
                consumed_slugs.push_back(target->slug);
            }
        }
        priced.options.push_back(std::move(out));
    }

    // Each listed id is looked up on its own, so an id given twice is charged twice.
    for (const auto &id : selection.optionals) {
        const auto found = std::find_if(item.optionals.begin(), item.optionals.end(),
                                        [&](const auto &optional) { return optional.id == id; });
        if (found == item.optionals.end()) {
            priced.notes.push_back(LineNote{LineNote::Kind::OptionalNotFound, id, {}});
            continue;
        }
        // An optional without a size fits any selection. One with a size needs that same size
        // chosen explicitly; with no size selected it ends in the mismatch note.
        if (!found->size_label
            || (selection.size_label && *selection.size_label == *found->size_label)) {
            priced.optionals.push_back(PricedOptional{id, found->price});
            continue;
        }
        priced.notes.push_back(
            LineNote{LineNote::Kind::OptionalSizeMismatch, id, *found->size_label});
    }

    if (auto overflow = add_line_totals(priced)) {
        return tl::unexpected(std::move(*overflow));
    }
    return priced;
}

// Tries the full locale, its language part, then English: "pt_BR" looks up "pt_BR", "pt" and "en".
// Entries that are empty or not strings are passed over, and the default text serves when none is
// left or translations is not an object.
std::string catalog_pick_translation(const boost::json::value &translations,
                                     std::string_view default_text, std::string_view locale)
{
    const auto *object = translations.if_object();
    if (object != nullptr) {
        const size_t cut = locale.find_first_of("_-");
        const std::string_view language
            = cut == std::string_view::npos ? locale : locale.substr(0, cut);
        for (std::string_view key : {locale, language, std::string_view("en")}) {
            const auto *value = object->if_contains(key);
            if (value != nullptr && value->is_string() && !value->get_string().empty()) {
                return std::string(value->get_string());
            }
        }
    }
    return std::string(default_text);
}

// Absent parts of an option are written as null rather than left out, so each option object has
// the same keys and a reader need not test for missing ones.
void write_priced_line(base::json::Writer &writer, const PricedLine &line)
{
    writer.begin_object();
    writer.key("options").begin_array();
    for (const auto &option : line.options) {
        writer.begin_object();
        writer.key("id").string(option.id);
        writer.key("quantity").integer(option.quantity);
        writer.key("unit_price").integer(option.unit_price);
        writer.key("is_swap").boolean(option.is_swap);
        writer.key("is_base").boolean(option.is_base);
        writer.key("has_ingredients").boolean(option.has_ingredients);
        writer.key("target");
        if (option.target) {
            writer.begin_object();
            writer.key("slug").string(option.target->slug);
            writer.key("category_id");
            write_optional_text(writer, option.target->category_id);
            writer.key("family").string(option.target->family);
            writer.end_object();
        } else {
            writer.null();
        }
        writer.key("base_ingredient");
        write_optional_text(writer, option.base_ingredient);
        writer.key("replacement");
        if (option.replacement) {
            writer.begin_object();
            writer.key("id");
            write_optional_text(writer, option.replacement->id);
            writer.key("name").string(option.replacement->name);
            writer.key("unit").string(option.replacement->unit);
            writer.end_object();
        } else {
            writer.null();
        }
        writer.key("over");
        if (option.over) {
            writer.begin_object();
            writer.key("id").string(option.over->id);
            writer.key("name").string(option.over->name);
            writer.key("price").integer(option.over->price);
            writer.end_object();
        } else {
            writer.null();
        }
        writer.end_object();
    }
    writer.end_array();
    writer.key("optionals").begin_array();
    for (const auto &optional : line.optionals) {
        writer.begin_object();
        writer.key("id").string(optional.id);
        writer.key("price").integer(optional.price);
        writer.end_object();
    }
    writer.end_array();
    writer.key("option_total").integer(line.option_total);
    writer.key("optional_total").integer(line.optional_total);
    writer.key("notes").begin_array();
    for (const auto &note : line.notes) {
        writer.begin_object();
        // Only the optional notes carry an id, since a collapse concerns the line as a whole. A
        // new note kind needs its own case here, or it would be written as an empty object.
        switch (note.kind) {
        case LineNote::Kind::CollapsedFamily:
            writer.key("note").string("collapsed_family");
            break;
        case LineNote::Kind::OptionalNotFound:
            writer.key("note").string("optional_not_found");
            writer.key("id").string(note.id);
            break;
        case LineNote::Kind::OptionalSizeMismatch:
            writer.key("note").string("optional_size_mismatch");
            writer.key("id").string(note.id);
            writer.key("size_label").string(note.size_label);
            break;
        }
        writer.end_object();
    }
    writer.end_array();
    writer.end_object();
}

// Only unknown_option writes its id; an overflow error also holds one, but it stays out of the
// JSON.
void write_line_error(base::json::Writer &writer, const LineError &error)
{
    writer.begin_object();
    switch (error.kind) {
    case LineError::Kind::NoPricedSize:
        writer.key("error").string("no_priced_size");
        break;
    case LineError::Kind::UnknownOption:
        writer.key("error").string("unknown_option");
        writer.key("id").string(error.id);
        break;
    case LineError::Kind::AmountOverflow:
        writer.key("error").string("amount_overflow");
        break;
    }
    writer.end_object();
}

std::string price_line(std::string_view catalog_text, std::string_view selection_text)
{
    base::json::Writer writer;
    writer.begin_object();
    auto view = catalog_view_from_json(catalog_text);
    // The selection is parsed only once the view is good, so when both texts are bad the detail is
    // about the catalog. The placeholder's content is not used, because !view is tested first
    // below.
    auto selection = view ? selection_from_json(selection_text) : base::Result<Selection>{};
    if (!view || !selection) {
        const std::string detail = !view ? view.error().text() : selection.error().text();
        writer.key("Err").begin_object();
        writer.key("detail").string(detail);
        writer.key("error").string("bad_input");
        writer.end_object();
    } else if (auto line = catalog_price_line(*view, *selection)) {
        writer.key("Ok");
        write_priced_line(writer, *line);
    } else {
        writer.key("Err");
        write_line_error(writer, line.error());
    }
    writer.end_object();
    return std::move(writer).text();
}

} // namespace velto::catalog
