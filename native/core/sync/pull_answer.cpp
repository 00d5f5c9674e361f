/*
 * Decodes a pull answer in two stages. The first walks the body once, keeping each top-level
 * member as a slice of text, and cuts `data` into row slices without building their values. The
 * second reads the control members it knows from their slices into a PullResponse, then checks
 * that the three mandatory ones were present. The row slices point into the caller's body, which
 * must outlive the result.
 */
#include "core/sync/pull_answer.h"

#include <utility>

namespace velto::core {

namespace {

namespace json = base::json;

// The shared "decode: " prefix marks every failure of this decoder, whether of syntax, of a
// member's type or of a missing member.
CoreError decode_error(std::string text)
{
    return CoreError::internal("decode: " + std::move(text));
}

// A member's value read from its own text; its failure names the member.
template<class T>
bool read_member(std::string_view key, std::string_view raw, T &out,
                 std::optional<CoreError> &error)
{
    // On failure `out` is left as it was and `error` is set, so the caller may dereference `error`
    // whenever this returns false.
    auto read = json::read_text<T>(raw);
    if (!read) {
        error = decode_error("`" + std::string(key) + "`: " + read.error().text());
        return false;
    }
    out = std::move(*read);
    return true;
}

} // namespace

CoreResult<DecodedPull> pull_response_from_json(std::string_view body)
{
    // One pass keeps every member's text; a repeated top-level key keeps its last value.
    std::map<std::string, std::string_view, std::less<>> members;
    // Stays empty when `data` is absent or null; an empty object gives a present but empty map, so
    // the two cases remain distinct.
    std::optional<PullData> data;
    try {
        json::TextReader reader(body);
        if (reader.peek() != json::Kind::Object)
            reader.invalid_type("a pull answer object");
        reader.begin_object();
        bool first = true;
        std::string_view key;
        std::string scratch;
        while (reader.next_key(first, key, scratch)) {
            std::string name(key);
            // Assignment, not insertion, is what lets a repeated key's last value win. The stored
            // view is a slice of the body, not a copy.
            members[name] = reader.raw_value();
        }
        reader.finish();

        if (auto it = members.find("data"); it != members.end()) {
            if (it->second != "null") {
                json::TextReader rows(it->second);
                if (rows.peek() != json::Kind::Object)
                    rows.invalid_type("a map of row arrays");
                rows.begin_object();
                PullData out;
                bool first_type = true;
                while (rows.next_key(first_type, key, scratch)) {
                    std::vector<std::string_view> texts;
                    if (rows.peek() != json::Kind::Array)
                        rows.invalid_type("an array of rows");
                    rows.begin_array();
                    bool first_row = true;
                    while (rows.next_element(first_row))
                        texts.push_back(rows.raw_value());
                    // A sync type named twice keeps its last array; the rows of the two are not
                    // merged. A type with an empty array is kept with no rows.
                    out.insert_or_assign(std::string(key), std::move(texts));
                }
                rows.finish();
                data = std::move(out);
            }
            members.erase(it);
        }
    } catch (const json::ReadFailure &failure) {
        return tl::unexpected(decode_error(json::failure_text(failure, body)));
    }

    DecodedPull out;
    PullResponse &r = out.response;
    std::optional<CoreError> error;
    // These record that a member was present and read, not its value: `"full": false` sets this
    // flag to true while r.full stays false.
    bool full = false;
    bool has_more = false;
    bool server_time = false;
    // The map runs in byte order of the names, so with both `changes` and `types` malformed the
    // error names `changes`. A name matched by no branch is ignored and does not fail the answer.
    for (const auto &[key, raw] : members) {
        bool ok = true;
        if (key == "asset_bundle")
            ok = read_member(key, raw, r.asset_bundle, error);
        else if (key == "changes")
            ok = read_member(key, raw, r.changes, error);
        else if (key == "checksums")
            ok = read_member(key, raw, r.checksums, error);
        else if (key == "full")
            ok = full = read_member(key, raw, r.full, error);
        else if (key == "has_more")
            ok = has_more = read_member(key, raw, r.has_more, error);
        else if (key == "ledger_window")
            ok = read_member(key, raw, r.ledger_window, error);
        else if (key == "next")
            ok = read_member(key, raw, r.next, error);
        else if (key == "resync_required")
            ok = read_member(key, raw, r.resync_required, error);
        else if (key == "server_time")
            ok = server_time = read_member(key, raw, r.server_time, error);
        else if (key == "since")
            ok = read_member(key, raw, r.since, error);
        else if (key == "snapshot_cursor")
            ok = read_member(key, raw, r.snapshot_cursor, error);
        else if (key == "types")
            ok = read_member(key, raw, r.types, error);
        if (!ok)
            return tl::unexpected(*error);
    }
    // Checked in this order, so an answer lacking all three reports `full`.
    for (const auto &[present, name] : {std::pair{full, "full"}, std::pair{has_more, "has_more"},
                                        std::pair{server_time, "server_time"}}) {
        if (!present)
            return tl::unexpected(decode_error(std::string("missing field `") + name + "`"));
    }
    out.data = std::move(data);
    return out;
}

} // namespace velto::core
