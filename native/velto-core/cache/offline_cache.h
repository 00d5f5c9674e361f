// The offline answer cache: successful GET answers per user in the store's api_cache table,
// and for a short window in memory the answers that narrower requests can be cut from.
#pragma once

#include "velto-core/core_error.h"
#include "velto-core/net/net_client.h"
#include "velto-core/store/store.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velto::native {

struct CacheRequest {
    std::string method;
    std::string path;
    std::vector<TextPair> query;
    std::vector<TextPair> headers;
};

// An id left as nullopt and an empty string are different values here, so code that fills a scope
// has to pick one form for "none" and keep to it.
struct CacheScope {
    std::string user_id;
    std::optional<std::string> org_id;
    std::optional<std::string> branch_id;
};

struct CachedAnswer {
    std::vector<uint8_t> body;
    int64_t saved_at = 0;
};

// zone_of wraps this in a second optional. An empty result and a ZoneOf whose branch_id is empty
// are therefore two separate answers, and callers must test both levels.
struct ZoneOf {
    std::optional<std::string> branch_id;
};

// The defaulted comparison orders by prefix first and query second, so in the maps below entries
// sharing a prefix sit next to each other and can be walked as one range.
struct AnswerKey {
    std::string prefix;
    std::string query;
    auto operator<=>(const AnswerKey &) const = default;
};

class OfflineCache {
public:
    static constexpr int64_t kCap = 67'108'864;

    // Creates the table over the store; a store failure is "db: …".
    static CoreResult<std::shared_ptr<OfflineCache>> create(std::shared_ptr<Store> store,
                                                            int64_t window_ms);
    static CoreResult<std::shared_ptr<OfflineCache>> in_memory(int64_t window_ms);

    CoreResult<void> claim(const std::string &user_id);
    void forget_recent();
    // Returns a bare optional, unlike saved, so a miss is the only negative outcome a caller can
    // see.
    std::optional<std::vector<uint8_t>> recent(const CacheScope &scope, const CacheRequest &request,
                                               int64_t now_ms, const std::optional<std::string> &zone);
    CoreResult<void> save(const CacheScope &scope, const CacheRequest &request,
                          const std::vector<TextPair> &headers, const std::vector<uint8_t> &body,
                          int64_t now_ms);
    // There are three outcomes to tell apart: an error, success holding nullopt, and success
    // holding an answer. Testing the outer result alone does not prove that an answer exists.
    CoreResult<std::optional<CachedAnswer>> saved(const CacheScope &scope, const CacheRequest &request,
                                                  const std::optional<std::string> &zone);
    CoreResult<void> wipe();
    static std::optional<ZoneOf> zone_of(const std::string &path);

    std::optional<std::string> claimed_user() const;

private:
    // Private, so outside code obtains instances through create or in_memory, and std::make_shared
    // cannot call it.
    OfflineCache(std::shared_ptr<Store> store, int64_t window_ms)
        : store_(std::move(store)), window_(window_ms)
    {
    }

    struct Remembered {
        std::vector<TextPair> query;
        std::vector<uint8_t> body;
        int64_t saved_at = 0;
    };

    void prune_recent(int64_t now_ms);

    std::shared_ptr<Store> store_;
    int64_t window_;
    // Mutable so that const members such as claimed_user can lock it.
    mutable std::mutex memory_;
    std::optional<std::string> claimed_;
    std::map<AnswerKey, Remembered> recent_;
    std::map<AnswerKey, int64_t> derived_;
};

// Exposed for tests: key building and the request rules.
bool cache_request_cacheable(const CacheRequest &request);
AnswerKey cache_answer_key(const CacheScope &scope, const std::string &path,
                           const std::vector<TextPair> &query);

}  // namespace velto::native
