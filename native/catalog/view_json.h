// The JSON field tables of the catalogue records (field order is the positional form's order).
// Internal to the catalogue library: it pulls in the record layer.
#pragma once

#include "catalog/view.h"

#include "base/json_record.h"

namespace velto::base::json {

// Gives the generic JSON layer one compile-time table per catalogue type, pairing each key with a
// pointer to the member that holds its value. Nothing here runs by itself: the record layer picks
// the specialization by type and works from its tuple. Entries made with required() and with
// field() differ in whether the table insists on the key. Renaming a member stops the build until
// its pointer is changed, while renaming a key string alters the JSON with no compiler error. A
// specialization must be visible before the first use that would instantiate the template for that
// type.
template<> struct Record<catalog::GroupOption>
{
    using T = catalog::GroupOption;
    static constexpr std::string_view name = "GroupOption";
    // Inserting an entry ahead of others shifts them in the positional form: a new second entry
    // here would push price from position 2 to 3.
    static constexpr auto fields
        = std::make_tuple(required("id", &T::id), required("price", &T::price),
                          field("branch_price", &T::branch_price),
                          field("is_default", &T::is_default), field("is_active", &T::is_active));
};

// Only id is marked required, so this table accepts a group that leaves out min, included or
// options. SlotView is stricter and insists on its min.
template<> struct Record<catalog::GroupView>
{
    using T = catalog::GroupView;
    static constexpr std::string_view name = "GroupView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), field("min", &T::min), field("is_required", &T::is_required),
        field("effect", &T::effect), field("legacy_type", &T::legacy_type),
        field("included", &T::included), field("options", &T::options));
};

// All three entries are required, whereas IngredientLine holds the same keys in the same order but
// insists only on name and unit.
template<> struct Record<catalog::IngredientRef>
{
    using T = catalog::IngredientRef;
    static constexpr std::string_view name = "IngredientRef";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("name", &T::name), required("unit", &T::unit));
};

// id stays first even though it is the optional entry, so name and unit keep the positions they
// have in IngredientRef.
template<> struct Record<catalog::IngredientLine>
{
    using T = catalog::IngredientLine;
    static constexpr std::string_view name = "IngredientLine";
    static constexpr auto fields = std::make_tuple(field("id", &T::id), required("name", &T::name),
                                                   required("unit", &T::unit));
};

// The leading size_label moves id to second place, so a positional IngredientRef does not line up
// with a positional SizedLine.
template<> struct Record<catalog::SizedLine>
{
    using T = catalog::SizedLine;
    static constexpr std::string_view name = "SizedLine";
    static constexpr auto fields
        = std::make_tuple(required("size_label", &T::size_label), required("id", &T::id),
                          required("name", &T::name), required("unit", &T::unit));
};

// The four required entries form the head of the tuple and the optional ones follow, so a new
// optional entry at the end leaves the existing positions alone.
template<> struct Record<catalog::OptionView>
{
    using T = catalog::OptionView;
    static constexpr std::string_view name = "OptionView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("name", &T::name), required("kind", &T::kind),
        required("price", &T::price), field("group_id", &T::group_id), field("effect", &T::effect),
        field("swap_category_id", &T::swap_category_id),
        field("swap_category_slug", &T::swap_category_slug), field("replaces", &T::replaces),
        field("ingredients", &T::ingredients), field("sized", &T::sized));
};

// Only label is required. A size may come without price, unlike GroupOption and OptionView, whose
// tables insist on one.
template<> struct Record<catalog::SizeView>
{
    using T = catalog::SizeView;
    static constexpr std::string_view name = "SizeView";
    static constexpr auto fields = std::make_tuple(
        required("label", &T::label), field("price", &T::price), field("is_active", &T::is_active),
        field("branch_price", &T::branch_price));
};

// A line must name its size, but the table accepts it without category and without ingredient_id.
template<> struct Record<catalog::RecipeLine>
{
    using T = catalog::RecipeLine;
    static constexpr std::string_view name = "RecipeLine";
    static constexpr auto fields
        = std::make_tuple(required("size_label", &T::size_label), field("category", &T::category),
                          field("ingredient_id", &T::ingredient_id));
};

template<> struct Record<catalog::OptionalView>
{
    using T = catalog::OptionalView;
    static constexpr std::string_view name = "OptionalView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("price", &T::price), field("size_label", &T::size_label));
};

// The identifying key is option_id here, not id as in OptionView, so the two shapes are not
// interchangeable in the keyed form either.
template<> struct Record<catalog::BaseCandidate>
{
    using T = catalog::BaseCandidate;
    static constexpr std::string_view name = "BaseCandidate";
    static constexpr auto fields = std::make_tuple(
        required("option_id", &T::option_id), required("name", &T::name),
        required("kind", &T::kind), required("price", &T::price), field("group_id", &T::group_id),
        field("swap_category_id", &T::swap_category_id));
};

// Ties a list of candidates to one ingredient_id. The list itself is optional, so an ingredient
// may arrive with no candidates key.
template<> struct Record<catalog::BaseCandidates>
{
    using T = catalog::BaseCandidates;
    static constexpr std::string_view name = "BaseCandidates";
    static constexpr auto fields = std::make_tuple(required("ingredient_id", &T::ingredient_id),
                                                   field("candidates", &T::candidates));
};

// Everything but id is optional, so an item with no sizes, recipe or groups still satisfies the
// table.
template<> struct Record<catalog::ItemView>
{
    using T = catalog::ItemView;
    static constexpr std::string_view name = "ItemView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), field("branch_price", &T::branch_price), field("sizes", &T::sizes),
        field("default_recipe_size", &T::default_recipe_size), field("recipe", &T::recipe),
        field("bases", &T::bases), field("optionals", &T::optionals), field("groups", &T::groups));
};

// Wraps one required item together with the options that stand beside it rather than inside it.
template<> struct Record<catalog::CatalogView>
{
    using T = catalog::CatalogView;
    static constexpr std::string_view name = "CatalogView";
    static constexpr auto fields
        = std::make_tuple(required("item", &T::item), field("options", &T::options));
};

// No entry is required, so the table itself accepts a window with no bounds at all.
template<> struct Record<catalog::Window>
{
    using T = catalog::Window;
    static constexpr std::string_view name = "Window";
    static constexpr auto fields
        = std::make_tuple(field("branch_id", &T::branch_id), field("weekdays", &T::weekdays),
                          field("starts_at", &T::starts_at), field("ends_at", &T::ends_at),
                          field("valid_from", &T::valid_from), field("valid_to", &T::valid_to));
};

template<> struct Record<catalog::SizeSurcharge>
{
    using T = catalog::SizeSurcharge;
    static constexpr std::string_view name = "SizeSurcharge";
    static constexpr auto fields = std::make_tuple(required("size_label", &T::size_label),
                                                   required("surcharge", &T::surcharge));
};

// Nothing is required, so this table does not enforce that a choice carries menu_item_id or
// category_id. Code that needs one of them has to test for it.
template<> struct Record<catalog::ChoiceView>
{
    using T = catalog::ChoiceView;
    static constexpr std::string_view name = "ChoiceView";
    static constexpr auto fields
        = std::make_tuple(field("id", &T::id), field("menu_item_id", &T::menu_item_id),
                          field("category_id", &T::category_id), field("surcharge", &T::surcharge),
                          field("included_size_label", &T::included_size_label),
                          field("size_surcharges", &T::size_surcharges), field("sort", &T::sort));
};

// min, max and choices are required although optional entries stand between them. Grouping the
// required ones together would change the positional form.
template<> struct Record<catalog::SlotView>
{
    using T = catalog::SlotView;
    static constexpr std::string_view name = "SlotView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), field("name", &T::name), field("sort", &T::sort),
        required("min", &T::min), required("max", &T::max),
        field("default_item_id", &T::default_item_id),
        field("default_size_label", &T::default_size_label), required("choices", &T::choices));
};

// A combo must carry its slots, while windows may be left out.
template<> struct Record<catalog::ComboView>
{
    using T = catalog::ComboView;
    static constexpr std::string_view name = "ComboView";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("price", &T::price), field("is_active", &T::is_active),
        required("slots", &T::slots), field("windows", &T::windows));
};

template<> struct Record<catalog::Pick>
{
    using T = catalog::Pick;
    static constexpr std::string_view name = "Pick";
    static constexpr auto fields
        = std::make_tuple(required("id", &T::id), field("quantity", &T::quantity));
};

// All entries are optional, so a selection with no size, options or optionals satisfies the table.
template<> struct Record<catalog::Selection>
{
    using T = catalog::Selection;
    static constexpr std::string_view name = "Selection";
    static constexpr auto fields
        = std::make_tuple(field("size_label", &T::size_label), field("options", &T::options),
                          field("optionals", &T::optionals));
};

// slot_id and view are required. The optional selection is declared between category_id and
// quantity, which fixes quantity as the fifth position.
template<> struct Record<catalog::PickIn>
{
    using T = catalog::PickIn;
    static constexpr std::string_view name = "PickIn";
    static constexpr auto fields
        = std::make_tuple(required("slot_id", &T::slot_id), required("view", &T::view),
                          field("category_id", &T::category_id), field("selection", &T::selection),
                          field("quantity", &T::quantity));
};

} // namespace velto::base::json
