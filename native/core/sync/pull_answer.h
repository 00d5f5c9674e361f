// The change-feed pull answer: its control members, incremental changes and checksums as
// records, and the bulk rows of `data` kept as slices of the answer body, parsed only when a row
// is stored. A decoded answer therefore lives no longer than the body it was decoded from.
#pragma once

#include "core/error.h"

#include "base/json_record.h"
#include "base/uuid.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

// Members of the three records below in declaration order, the order of their array forms.
struct PullChange
{
    boost::json::value data;
    base::Uuid id;
    std::string op;
    std::int64_t seq = 0;
    std::string type;
};

struct TypeChecksum
{
    std::string checksum;
    std::int64_t count = 0;
    bool operator==(const TypeChecksum &) const = default;
};

struct SnapshotCursor
{
    std::int64_t after_seq = 0;
    std::int64_t horizon = 0;
    std::string started_at;
    std::string window_from;
    bool operator==(const SnapshotCursor &) const = default;
};

struct LedgerWindow
{
    std::string from;
    bool operator==(const LedgerWindow &) const = default;
};

struct AssetBundleRef
{
    std::int64_t bytes = 0;
    std::int64_t seq = 0;
    std::string sha256;
    std::string url;
    bool operator==(const AssetBundleRef &) const = default;
};

struct PullResponse
{
    std::optional<AssetBundleRef> asset_bundle;
    std::optional<std::vector<PullChange>> changes;
    std::optional<std::map<std::string, TypeChecksum>> checksums;
    bool full = false;
    bool has_more = false;
    std::optional<LedgerWindow> ledger_window;
    std::optional<std::int64_t> next;
    std::optional<bool> resync_required;
    std::string server_time;
    std::optional<std::int64_t> since;
    std::optional<SnapshotCursor> snapshot_cursor;
    std::optional<std::vector<std::string>> types;
};

// Rows of each sync type, each the exact text of one element of the type's array, in order.
using PullData = std::map<std::string, std::vector<std::string_view>, std::less<>>;

struct DecodedPull
{
    PullResponse response;
    std::optional<PullData> data; // none when `data` is absent or null
};

// Internal "decode: …" when the body is not a pull answer; nothing is used then.
[[nodiscard]] CoreResult<DecodedPull> pull_response_from_json(std::string_view body);

} // namespace velto::core

namespace velto::base::json {

template<> struct Record<core::PullChange>
{
    using T = core::PullChange;
    static constexpr std::string_view name = "PullChange";
    static constexpr auto fields = std::make_tuple(
        required("data", &T::data), required("id", &T::id), required("op", &T::op),
        required("seq", &T::seq), required("type", &T::type));
};

template<> struct Record<core::TypeChecksum>
{
    using T = core::TypeChecksum;
    static constexpr std::string_view name = "TypeChecksum";
    static constexpr auto fields
        = std::make_tuple(required("checksum", &T::checksum), required("count", &T::count));
};

template<> struct Record<core::SnapshotCursor>
{
    using T = core::SnapshotCursor;
    static constexpr std::string_view name = "SnapshotCursor";
    static constexpr auto fields = std::make_tuple(
        required("after_seq", &T::after_seq), required("horizon", &T::horizon),
        required("started_at", &T::started_at), required("window_from", &T::window_from));
};

template<> struct Record<core::LedgerWindow>
{
    using T = core::LedgerWindow;
    static constexpr std::string_view name = "LedgerWindow";
    static constexpr auto fields = std::make_tuple(required("from", &T::from));
};

template<> struct Record<core::AssetBundleRef>
{
    using T = core::AssetBundleRef;
    static constexpr std::string_view name = "AssetBundleRef";
    static constexpr auto fields
        = std::make_tuple(required("bytes", &T::bytes), required("seq", &T::seq),
                          required("sha256", &T::sha256), required("url", &T::url));
};

} // namespace velto::base::json
