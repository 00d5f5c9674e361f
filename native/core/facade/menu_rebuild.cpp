/*
 * Turns a branch's synced rows into the key-value caches and the floor and transfer mirrors, then
 * feeds the tax and table settings to the core. Rows of one type are read whole, reshaped and
 * written whole, except the unified catalogue, which is patched in place. What this device still
 * has queued in the outbox wins over the served rows: table and booking commands are replayed on
 * the rebuilt floor, and transfers with a queued command keep their local copy. Each step logs its
 * own failure and returns nothing, so a failed step does not stop the ones after it.
 */
#include "core/facade/menu_rebuild.h"

#include "core/facade/floor_mirror.h"
#include "core/ledger/order_items.h"
#include "core/outbox/commands.h"
#include "core/outbox/core.h"
#include "core/outbox/payload.h"
#include "core/session/authz_rows.h"
#include "core/session/core.h"
#include "core/store/changes.h"
#include "core/store/outbox_queue.h"
#include "core/store/stored_json.h"
#include "core/sync/rows.h"

#include "base/text_utf8.h"
#include "base/time_rfc3339.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace velto::core {

namespace json = boost::json;

namespace {

using Rows = std::vector<json::value>;

// The branch's rows of a type; none (logged) when they cannot be read, so no step writes an
// empty cache over a good one.
std::optional<Rows> rows_of(Core &core, const std::string &branch, std::string_view type)
{
    auto rows = sync_rows_of_type(core.store(), branch, type);
    if (!rows) {
        core.log("warn",
                 "menu caches: " + std::string(type) + " rows not read, " + rows.error().display());
        return std::nullopt;
    }
    return std::move(*rows);
}

// A failed write is logged and goes no further, so a caller cannot tell and simply carries on with
// its next step.
void put(Core &core, const std::string &key, const std::string &value)
{
    if (auto written = core.store().kv_put(key, value); !written)
        core.log("warn", "menu caches: " + key + " not written, " + written.error().display());
}

// Takes the rows by value and moves each one into the array, so callers pass std::move and must
// not use their rows afterwards. No rows give "[]".
std::string array_text(Rows rows)
{
    return json::serialize(
        json::array(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())));
}

void without(Rows &rows, std::string_view key)
{
    for (json::value &row : rows)
        if (auto *object = row.if_object())
            object->erase(key);
}

// Sort key of a table: its label in lower case, or the empty string when the row is no object or
// has no text label, which puts such tables first. The order is that of text, not of numbers:
// "T10" becomes "t10" and comes before "t2".
std::string label_key(const json::value &table)
{
    const auto *object = table.if_object();
    const auto *label = object ? object->if_contains("label") : nullptr;
    return label && label->is_string() ? base::to_lower(label->get_string()) : std::string();
}

void log_failure(Core &core, std::string_view what, const CoreResult<void> &result)
{
    if (!result)
        core.log("warn", "menu caches: " + std::string(what) + ", " + result.error().display());
}

void rebuild_floor(Core &core, const std::string &branch, const std::string &now)
{
    auto sections = rows_of(core, branch, "floor_section");
    auto tables = rows_of(core, branch, "floor_table");
    if (!sections || !tables)
        return;
    std::vector<std::pair<std::string, json::value>> keyed;
    keyed.reserve(tables->size());
    // The std::move here is only a cast; the value moves inside emplace_back, after label_key has
    // read it. Keys are worked out once per table instead of at each comparison.
    for (json::value &table : *tables)
        keyed.emplace_back(label_key(table), std::move(table));
    // Stable, so tables with the same key keep the order in which their rows were read.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    Rows sorted;
    sorted.reserve(keyed.size());
    for (auto &[key, table] : keyed)
        sorted.push_back(std::move(table));
    const std::string sections_text = array_text(std::move(*sections));
    const std::string tables_text = array_text(std::move(sorted));
    // The rebuild and the replay of queued commands commit together: a table held between
    // them would otherwise show free until the next pull.
    log_failure(core, "floor mirror not rebuilt",
                mirror_transaction(core.store(), [&](Store::Lock &l) -> CoreResult<void> {
                    // A failed rebuild skips the replay and is returned as the transaction's
                    // result, which log_failure then reports.
                    auto rebuilt = floor_mirror_rebuild(l, sections_text, tables_text);
                    if (rebuilt)
                        floor_replay_pending_ops(l, now);
                    return rebuilt;
                }));
}

// "+7", "-3", "12"; 0 for anything else.
int64_t cursor_of(const std::optional<std::string> &text)
{
    if (!text || text->empty())
        return 0;
    // std::from_chars reads a minus sign but no plus, so one leading plus is taken off first: "+7"
    // is read as "7", while "++7" still starts with a plus and gives 0.
    std::string_view digits(*text);
    if (digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return 0;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed and must fit: "12a" stops early and a number beyond int64_t
    // sets an error, so both give 0.
    return ec == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void rebuild_transfers(Core &core, const std::string &branch)
{
    auto rows = rows_of(core, branch, "table_transfer");
    if (!rows)
        return;
    const std::vector<TransferWire> served = transfer_wires_from_values(*rows);
    auto next = core.store().kv_get("sync:next:" + branch);
    // A cursor that is missing or cannot be read counts as 0, which is stored below as "seq:0".
    const int64_t cursor = cursor_of(next ? *next : std::nullopt);
    log_failure(
        core, "transfers mirror not rebuilt",
        mirror_transaction(core.store(), [&](Store::Lock &l) -> CoreResult<void> {
            // Read inside the transaction that writes the mirror, so the queue and the kept copies
            // belong to the same state. With A queued and B not, and served rows A, B "accepted"
            // and C "waiting", the new mirror holds the local A and the served C; B drops out.
            const std::vector<std::string> queued = pending_transfer_ids(store_outbox_pending(l));
            const std::set<std::string, std::less<>> pending(queued.begin(), queued.end());
            std::vector<TransferWire> merged;
            for (TransferWire &kept : transfers_mirror_load(l))
                if (pending.contains(kept.id))
                    merged.push_back(std::move(kept));
            for (const TransferWire &transfer : served)
                if (!pending.contains(transfer.id) && transfer.status == "waiting")
                    merged.push_back(transfer);
            // Local copies were added first, so on an equal created_at they stay ahead of the
            // served ones.
            std::stable_sort(merged.begin(), merged.end(),
                             [](const TransferWire &a, const TransferWire &b) {
                                 return a.created_at < b.created_at;
                             });
            transfers_mirror_store(l, merged);
            // Stored with the mirror in one transaction, so the cursor cannot move on without the
            // transfers it goes with.
            Store::kv_upsert(l, "transfers:cursor", "seq:" + std::to_string(cursor), now_rfc3339());
            return {};
        }));
}

// The unified catalogue patched by the menu item rows: a new item is added (without its
// "seq"), an item's modifier groups follow its row unless they differ only in options' recipes;
// no item is removed nor otherwise changed. Written, and "catalog" published, only when it
// changed. No catalogue value is held in memory (nothing here fills one), so no cache of it is
// cleared.
void rebuild_unified_catalog(Core &core, const std::string &branch)
{
    auto rows = rows_of(core, branch, "menu_item");
    if (!rows)
        return;
    json::object document;
    bool stored_document = false;
    if (auto stored = core.store().kv_get("catalog:unified"); stored && *stored) {
        boost::json::error_code failed;
        json::value parsed = stored_json_parse(**stored, failed);
        if (!failed && parsed.is_object()) {
            document = std::move(parsed.get_object());
            stored_document = true;
        }
    }
    // Text that does not parse, or is no object, is treated like a missing document. The fresh one
    // is written only if a row adds an item to it, because `changed` is still false here.
    if (!stored_document) {
        document["catalog_revision"] = -1;
        document["items"] = json::array();
    }
    // operator[] adds a null "items" when the key is missing, and the next check turns it into an
    // array. `items` refers into `document` from here on, so no key may be added to the document
    // while the loop runs: that could move its members.
    json::value &items_value = document["items"];
    if (!items_value.is_array())
        items_value = json::array();
    json::array &items = items_value.get_array();
    bool changed = false;
    for (const json::value &row : *rows) {
        const auto *object = row.if_object();
        const auto *id = object ? object->if_contains("id") : nullptr;
        if (!id || !id->is_string())
            continue;
        const auto *groups = object->if_contains("modifier_groups");
        // A row without an array of groups counts as having none, so an item that still has groups
        // loses them.
        const json::value fresh = groups && groups->is_array() ? *groups : json::array();
        const auto found = std::find_if(items.begin(), items.end(), [id](const json::value &item) {
            const auto *held = item.if_object();
            const auto *held_id = held ? held->if_contains("id") : nullptr;
            return held_id && held_id->is_string() && held_id->get_string() == id->get_string();
        });
        // The copy joins `items` at once, so a second row with the same id finds it and can change
        // only its modifier groups, not add the item twice.
        if (found == items.end()) {
            json::object copy = *object;
            copy.erase("seq");
            items.push_back(std::move(copy));
            changed = true;
            continue;
        }
        auto *item = found->if_object();
        if (!item)
            continue;
        // Missing groups are added even when empty, so the next run compares equal and writes
        // nothing. When only a recipe differs, the stored groups keep the old recipe; any other
        // difference takes the fresh groups whole, recipes included. Order in the arrays counts as
        // a difference, the order of keys in an object does not.
        auto *held = item->if_contains("modifier_groups");
        if (!held) {
            (*item)["modifier_groups"] = fresh;
            changed = true;
        } else if (modifier_groups_without_recipes(*held)
                   != modifier_groups_without_recipes(fresh)) {
            *held = fresh;
            changed = true;
        }
    }
    if (!changed)
        return;
    if (auto written = core.store().kv_put("catalog:unified", json::serialize(document));
        !written) {
        core.log("warn", "menu caches: catalog:unified not written, " + written.error().display());
        return;
    }
    // Published after the write succeeded, so whoever reacts to the topic reads the new document.
    publish_topic_change(core.store(), "catalog");
}

// The result points into `rows`, which must outlive it and stay unchanged; null when no row has
// the branch's id.
const json::object *own_settings(const Rows &rows, const std::string &branch)
{
    for (const json::value &row : rows) {
        const auto *object = row.if_object();
        const auto *id = object ? object->if_contains("id") : nullptr;
        if (id && id->is_string() && id->get_string() == branch)
            return object;
    }
    return nullptr;
}

std::optional<double> number_of(const json::object &object, std::string_view key)
{
    const auto *value = object.if_contains(key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->to_number<double>();
}

// Tells "absent or not a boolean" from false, so a 0 or a null does not pass for a switched-off
// setting.
std::optional<bool> flag_of(const json::object &object, std::string_view key)
{
    const auto *value = object.if_contains(key);
    return value && value->is_bool() ? std::optional<bool>(value->get_bool()) : std::nullopt;
}

void apply_settings(Core &core, const std::string &branch)
{
    auto rows = rows_of(core, branch, "branch_settings");
    const json::object *settings = rows ? own_settings(*rows, branch) : nullptr;
    // Only whole numbers are cached; 12.5 or "12" leaves the key as it was. An unsigned value must
    // fit int64_t, so the cached text can be read back as one.
    if (const auto *prep = settings ? settings->if_contains("delivery_prep_minutes") : nullptr) {
        if (prep->is_int64())
            put(core, "cache:delivery_prep_minutes", std::to_string(prep->get_int64()));
        else if (prep->is_uint64() && prep->get_uint64() <= std::numeric_limits<int64_t>::max())
            put(core, "cache:delivery_prep_minutes", std::to_string(prep->get_uint64()));
    }
    // Stands before the early returns below, so it runs even when the settings row is missing or
    // its tax policy is incomplete.
    core.refresh_authz(branch);
    const auto *policy_value = settings ? settings->if_contains("tax_policy") : nullptr;
    const auto *policy = policy_value ? policy_value->if_object() : nullptr;
    if (!policy)
        return;
    const auto rate = number_of(*policy, "tax_rate");
    const auto inclusive = flag_of(*policy, "tax_inclusive");
    const auto service = number_of(*policy, "service_charge_rate");
    const auto service_taxable = flag_of(*policy, "service_charge_taxable");
    // All four or nothing: a policy lacking one of them is not applied with a made-up default, and
    // the table requirement is then not applied either.
    if (!rate || !inclusive || !service || !service_taxable)
        return;
    core.apply_org_config(*rate, *inclusive, *service, *service_taxable,
                          flag_of(*settings, "org_require_table_for_orders").value_or(false));
}

} // namespace

// Works on a copy, so the caller's groups keep their recipes. A value that is no array comes back
// as it is, and groups or options of another shape are passed over.
json::value modifier_groups_without_recipes(const json::value &groups)
{
    json::value copy = groups;
    if (auto *array = copy.if_array())
        for (json::value &group : *array) {
            auto *object = group.if_object();
            auto *options = object ? object->if_contains("options") : nullptr;
            if (!options || !options->is_array())
                continue;
            for (json::value &option : options->get_array())
                if (auto *fields = option.if_object())
                    fields->erase("recipe");
        }
    return copy;
}

// The key's presence is what counts, even with an empty value; a failed read counts as not seen.
bool menu_full_snapshot_seen(Core &core, const std::string &branch_id)
{
    auto seen = core.store().kv_get("sync:last_full_at:" + branch_id);
    return seen && seen->has_value();
}

// Applies the queued commands to the floor on the caller's connection, so they commit with
// whatever else the caller changes there. Bookings go first and table commands second, whatever
// their order in the queue, so a table command has the last word. A payload that cannot be read is
// skipped.
void floor_replay_pending_ops(Store::Lock &l, const std::string &now)
{
    const std::vector<OutboxRow> ops = store_outbox_pending(l);
    for (const OutboxRow &op : ops) {
        if (op.op_type == "seat_booking") {
            if (auto seat = parse_command<SeatBookingCommand>(op.payload))
                floor_booking_status_apply(l, seat->booking_id, "seated");
        } else if (op.op_type == "no_show_booking") {
            if (auto no_show = parse_command<NoShowBookingCommand>(op.payload))
                floor_booking_status_apply(l, no_show->booking_id, "no_show");
        }
    }
    for (const OutboxRow &op : ops) {
        if (op.op_type != "hold_table" && op.op_type != "release_table"
            && op.op_type != "clear_table")
            continue;
        auto command = base::json::read_text<TableStateCommand>(op.payload);
        if (!command)
            continue;
        // Commands run in list order: a "hold_table" followed by a "release_table" with "bus" true
        // for the same table applies "seated", then "dirty". Without a true "bus" the release
        // applies "free", as "clear_table" does.
        std::string status = op.op_type == "hold_table" ? "seated" : "free";
        if (op.op_type == "release_table") {
            const auto *request = command->request.if_object();
            const auto *bus = request ? request->if_contains("bus") : nullptr;
            if (bus && bus->is_bool() && bus->get_bool())
                status = "dirty";
        }
        floor_table_update_state(l, command->table_id, status, now);
    }
}

void menu_rebuild_from_sync(Core &core, const std::string &branch_id)
{
    // The caches are written whole from the rows, so nothing is rebuilt before a full snapshot is
    // recorded: a partial set of rows would replace a complete cache.
    if (!menu_full_snapshot_seen(core, branch_id))
        return;
    const std::string now = base::format_rfc3339(base::from_unix_millis(core_server_now_ms(core)),
                                                 base::Offset::Utc, base::Fraction::Auto);
    if (auto methods = rows_of(core, branch_id, "payment_method"))
        put(core, "catalog:payment_methods", array_text(std::move(*methods)));
    // An empty row list would be written as "[]", so the type must be listed for the branch before
    // its cache is replaced. Payment methods above have no such condition.
    if (sync_type_listed(core.store(), branch_id, "discount"))
        if (auto discounts = rows_of(core, branch_id, "discount"))
            put(core, "catalog:discounts", array_text(std::move(*discounts)));
    rebuild_floor(core, branch_id, now);
    rebuild_transfers(core, branch_id);
    if (sync_type_listed(core.store(), branch_id, "addon_item"))
        if (auto addons = rows_of(core, branch_id, "addon_item")) {
            // Only an explicit false removes an addon; one without the flag stays. This has to
            // come before the flag itself is erased below.
            std::erase_if(*addons, [](const json::value &row) {
                const auto *object = row.if_object();
                const auto *available = object ? object->if_contains("is_available") : nullptr;
                return available && available->is_bool() && !available->get_bool();
            });
            without(*addons, "is_available");
            without(*addons, "seq");
            put(core, "catalog:addons", array_text(std::move(*addons)));
        }
    if (sync_type_listed(core.store(), branch_id, "deal_rule"))
        if (auto deals = rows_of(core, branch_id, "deal_rule")) {
            without(*deals, "seq");
            put(core, "catalog:deals", array_text(std::move(*deals)));
        }
    if (sync_type_listed(core.store(), branch_id, "menu_item"))
        rebuild_unified_catalog(core, branch_id);
    apply_settings(core, branch_id);
}

} // namespace velto::core
