// The device's carts as the store keeps them: one main cart and one cart per table, each
// record under its own key ("cart:lines", or "cart:lines@table:<id>" for a table). Readers give
// a record's empty value for anything unreadable (kept first under "<key>:unreadable:<ms>") and
// report only store failures; writers write whole records. Nothing is cached and nothing is locked
// here: callers that must not overlap hold the core's cart lock. Any thread.
#pragma once

#include "core/error.h"
#include "core/ledger/approval.h"
#include "core/store/store.h"

#include "base/json_record.h"

#include <boost/json/array.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::core {

// A cart scope: the main cart (none, or an empty id) or a table's cart.
using CartScope = std::optional<std::string>;

struct StoredAddon
{
    std::string addon_item_id;
    std::string name;
    int64_t price_modifier_minor = 0;
    int64_t qty = 0;
    bool operator==(const StoredAddon &) const = default;
};

struct StoredOptional
{
    std::string optional_field_id;
    std::string name;
    int64_t price_minor = 0;
    bool operator==(const StoredOptional &) const = default;
};

struct StoredPick
{
    std::string slot_id;
    std::string slot_name;
    std::string item_id;
    std::string name;
    std::optional<std::string> size_label;
    int64_t qty = 0;
    int64_t unit_price_minor = 0;
    int64_t share_minor = 0;
    int64_t surcharge_minor = 0;
    std::vector<StoredAddon> addons;
    std::vector<StoredOptional> optionals;
    std::optional<std::string> notes;
    bool operator==(const StoredPick &) const = default;
};

struct StoredCombo
{
    std::vector<StoredPick> picks;
    bool operator==(const StoredCombo &) const = default;
};

// The staff-drink mark of a line.
struct StoredStaffMark
{
    std::string id;
    std::string note;
    std::optional<ApprovalView> approval;
    int64_t free_per_unit_minor = 0;
    bool operator==(const StoredStaffMark &) const = default;
};

struct StoredLine
{
    std::string item_id;
    std::string name;
    int64_t unit_price_minor = 0;
    int64_t qty = 0;
    std::optional<std::string> size_label;
    std::vector<StoredAddon> addons;
    std::vector<StoredOptional> optionals;
    std::optional<std::string> notes;
    std::optional<StoredStaffMark> staff_drink;
    std::optional<StoredCombo> combo;
    int64_t deal_cut = 0;
    std::optional<std::string> deal_name;
    bool operator==(const StoredLine &) const = default;
};

// The cart's header; every field has a default, so any subset of keys reads.
struct CartMeta
{
    std::string name;
    std::optional<std::string> draft_id;
    std::optional<std::string> booking_id;
    std::optional<std::string> table_label;
    std::optional<std::string> guest_name;
    std::optional<std::string> started_at;
    std::optional<int32_t> covers;
    std::optional<std::string> customer_id;
    bool operator==(const CartMeta &) const = default;
};

struct CartOwner
{
    std::string user_id;
    std::string name;
    std::optional<ApprovalView> approval;
    bool operator==(const CartOwner &) const = default;
};

// "<base>" for the main cart, "<base>@table:<id>" for a table.
[[nodiscard]] std::string cart_scope_key(std::string_view base_key, const CartScope &scope);

// What the cart charges for a line, before any deal: qty × (unit price + addons × their qty +
// optionals), or for a combo qty × Σ picks (share + pick qty × (surcharge + the pick's addons
// and optionals)). None when it does not fit 64 bits.
[[nodiscard]] std::optional<int64_t> stored_line_amount(const StoredLine &line);
// The line's deal cut held between 0 and its amount (a negative amount counts as 0).
[[nodiscard]] int64_t stored_line_deal_cut(const StoredLine &line, int64_t amount);

// The lines of one JSON array of lines (white space may follow); an error otherwise, also for
// a line whose amount does not fit.
[[nodiscard]] tl::expected<std::vector<StoredLine>, std::string>
parse_stored_lines(std::string_view text);
[[nodiscard]] std::string stored_lines_text(const std::vector<StoredLine> &lines);

// Empty for an absent or unreadable value, an unreadable one first copied to
// "<key>:unreadable:<ms>" (held_quarantine); a store failure, that copy's included, is returned.
[[nodiscard]] CoreResult<std::vector<StoredLine>> cart_load_lines(Store &store,
                                                                  const CartScope &scope);
[[nodiscard]] CoreResult<CartMeta> cart_load_meta(Store &store, const CartScope &scope);
[[nodiscard]] CoreResult<std::optional<CartOwner>> cart_load_owner(Store &store,
                                                                   const CartScope &scope);
[[nodiscard]] CoreResult<std::vector<std::string>> cart_load_context_tables(Store &store);
// The scope's note as stored; none when absent, empty or only white space.
[[nodiscard]] CoreResult<std::optional<std::string>> cart_load_note(Store &store,
                                                                    const CartScope &scope);
// Stores the note trimmed of Unicode white space, the empty text for none or a blank one; the
// table is not recorded in "cart:context_tables" for a note alone.
[[nodiscard]] CoreResult<void> cart_save_note(Store &store, const CartScope &scope,
                                              const std::optional<std::string> &note);
// These record a table in "cart:context_tables" first; a failure there writes nothing else.
// Lines the readers would refuse (an amount that does not fit) are Invalid, nothing written.
[[nodiscard]] CoreResult<void> cart_save_lines(Store &store, const CartScope &scope,
                                               const std::vector<StoredLine> &lines);
[[nodiscard]] CoreResult<void> cart_save_meta(Store &store, const CartScope &scope,
                                              const CartMeta &meta);
[[nodiscard]] CoreResult<void> cart_save_owner(Store &store, const CartScope &scope,
                                               const std::optional<CartOwner> &owner);
[[nodiscard]] CoreResult<void> cart_remember_table(Store &store, const CartScope &scope);
// The main cart, then every table listed in "cart:context_tables".
[[nodiscard]] CoreResult<std::vector<CartScope>> cart_scopes(Store &store);
// The listed tables whose cart holds lines; the first store failure ends the walk.
[[nodiscard]] CoreResult<std::vector<std::string>> cart_tables_with_lines(Store &store);
// Resets every record of the scope in a fixed order; the first failure is returned and the
// writes before it stay.
[[nodiscard]] CoreResult<void> cart_clear(Store &store, const CartScope &scope);
// The same on a connection the caller holds (inside its transaction); throws what the database
// throws.
void cart_clear(Store::Lock &l, const CartScope &scope);
// A line that lost its staff-drink mark: its name, and whether a table's bill was the reason.
struct StaffDropNotice
{
    std::string name;
    bool at_table = false;
    bool operator==(const StaffDropNotice &) const = default;
};

// Takes the staff-drink marks off the scope's lines (a table's bill cannot carry one), folds the
// lines that became the same line into one and saves them, in one transaction; nothing is
// written when no line carried a mark. One notice per unmarked line, in line order.
[[nodiscard]] CoreResult<std::vector<StaffDropNotice>>
cart_drop_staff_drinks(Store &store, const CartScope &scope);
// The same on a connection the caller holds; throws what the database throws.
[[nodiscard]] std::vector<StaffDropNotice> cart_drop_staff_drinks(Store::Lock &l,
                                                                  const CartScope &scope);
// The same on lines already loaded, changed in place; nothing is written.
[[nodiscard]] std::vector<StaffDropNotice>
cart_lines_drop_staff_drinks(std::vector<StoredLine> &lines);
// The scope's lines on a held connection: empty when absent or unreadable (then copied aside
// first); throws what the database throws.
[[nodiscard]] std::vector<StoredLine> cart_load_lines(Store::Lock &l, const CartScope &scope);

// The scope's draft id when present and not empty; a failed read gives none.
[[nodiscard]] std::optional<std::string> cart_draft_id(Store &store, const CartScope &scope);

// Walks the given scopes lazily and yields, for each scope whose cart has lines, its context
// text (the header's draft id) when present and not empty; unreadable scopes are skipped.
class BusyCartContexts
{
public:
    BusyCartContexts(Store &store, std::vector<CartScope> scopes)
        : store_(store)
        , scopes_(std::move(scopes))
    {}
    [[nodiscard]] std::optional<std::string> next();

private:
    Store &store_;
    std::vector<CartScope> scopes_;
    std::size_t at_ = 0;
};

// Walks a cart's lines lazily and yields (position, mark id as a lower-case hyphenated UUID)
// for every line whose staff-drink mark names a valid id; positions count every line.
class StaffMarkedLines
{
public:
    explicit StaffMarkedLines(const std::vector<StoredLine> &lines)
        : lines_(lines)
    {}
    [[nodiscard]] std::optional<std::pair<std::size_t, std::string>> next();

private:
    const std::vector<StoredLine> &lines_;
    std::size_t at_ = 0;
};

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::StoredAddon>
{
    using T = core::StoredAddon;
    static constexpr std::string_view name = "StoredAddon";
    static constexpr auto fields = std::make_tuple(
        required("addon_item_id", &T::addon_item_id), required("name", &T::name),
        required("price_modifier_minor", &T::price_modifier_minor), required("qty", &T::qty));
};

template<> struct Record<core::StoredOptional>
{
    using T = core::StoredOptional;
    static constexpr std::string_view name = "StoredOptional";
    static constexpr auto fields
        = std::make_tuple(required("optional_field_id", &T::optional_field_id),
                          required("name", &T::name), required("price_minor", &T::price_minor));
};

template<> struct Record<core::StoredPick>
{
    using T = core::StoredPick;
    static constexpr std::string_view name = "StoredPick";
    static constexpr auto fields = std::make_tuple(
        required("slot_id", &T::slot_id), field("slot_name", &T::slot_name),
        required("item_id", &T::item_id), required("name", &T::name),
        field("size_label", &T::size_label), required("qty", &T::qty),
        required("unit_price_minor", &T::unit_price_minor),
        required("share_minor", &T::share_minor), required("surcharge_minor", &T::surcharge_minor),
        field("addons", &T::addons), field("optionals", &T::optionals), field("notes", &T::notes));
};

template<> struct Record<core::StoredCombo>
{
    using T = core::StoredCombo;
    static constexpr std::string_view name = "StoredCombo";
    static constexpr auto fields = std::make_tuple(required("picks", &T::picks));
};

template<> struct Record<core::StoredStaffMark>
{
    using T = core::StoredStaffMark;
    static constexpr std::string_view name = "StoredStaffMark";
    static constexpr auto fields = std::make_tuple(
        required("id", &T::id), required("note", &T::note), field("approval", &T::approval),
        field("free_per_unit_minor", &T::free_per_unit_minor));
};

template<> struct Record<core::StoredLine>
{
    using T = core::StoredLine;
    static constexpr std::string_view name = "StoredLine";
    static constexpr auto fields = std::make_tuple(
        required("item_id", &T::item_id), required("name", &T::name),
        required("unit_price_minor", &T::unit_price_minor), required("qty", &T::qty),
        field("size_label", &T::size_label), field("addons", &T::addons),
        field("optionals", &T::optionals), field("notes", &T::notes),
        field("staff_drink", &T::staff_drink, Skip::IfAbsent),
        field("combo", &T::combo, Skip::IfAbsent), field("deal_cut", &T::deal_cut, Skip::IfDefault),
        field("deal_name", &T::deal_name, Skip::IfAbsent));
};

template<> struct Record<core::CartMeta>
{
    using T = core::CartMeta;
    static constexpr std::string_view name = "CartMeta";
    static constexpr auto fields = std::make_tuple(
        field("name", &T::name), field("draft_id", &T::draft_id),
        field("booking_id", &T::booking_id), field("table_label", &T::table_label),
        field("guest_name", &T::guest_name), field("started_at", &T::started_at),
        field("covers", &T::covers), field("customer_id", &T::customer_id));
};

template<> struct Record<core::CartOwner>
{
    using T = core::CartOwner;
    static constexpr std::string_view name = "CartOwner";
    static constexpr auto fields = std::make_tuple(
        required("user_id", &T::user_id), field("name", &T::name), field("approval", &T::approval));
};

} // namespace velto::base::json
