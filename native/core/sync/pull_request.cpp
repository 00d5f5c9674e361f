/*
 * Builds and sends one pull. The request is first turned into query pairs and a JSON body by a
 * function that does no I/O, so a bad branch id fails before anything is sent; the coroutine then
 * adds the headers, awaits the answer and sorts it into error or body by status.
 */
#include "core/sync/pull_request.h"

#include "core/net/errors.h"
#include "core/session/core.h"

#include "base/json_writer.h"
#include "base/uuid.h"

namespace velto::core {

CoreResult<PullExchange> pull_exchange_of(const PullRequest &request, std::string_view device_id)
{
    // Parsing also normalises: the body carries the hyphenated form of the parsed id, not the
    // caller's spelling.
    const auto branch = base::Uuid::parse(request.branch_id);
    if (!branch)
        return tl::unexpected(CoreError::invalid("branch_id", "session branch is not a UUID"));
    PullExchange out;
    // The position travels in the query, not the body: a since of 42 gives the pair ("since",
    // "42").
    if (request.since)
        out.query.emplace_back("since", std::to_string(*request.since));
    base::json::Writer w;
    w.begin_object();
    w.key("branch_id").string(branch->hyphenated());
    if (const auto device = base::Uuid::parse(device_id))
        w.key("device_id").string(device->hyphenated());
    // Sent for both the first and the later pages of a full snapshot; only the later ones also
    // carry a cursor.
    if (!std::holds_alternative<SnapshotIncremental>(request.snapshot))
        w.key("ledger_page_size").integer(kPullLedgerPageSize);
    if (request.limit)
        w.key("limit").integer(*request.limit);
    if (const auto *next = std::get_if<SnapshotContinue>(&request.snapshot)) {
        w.key("snapshot_cursor");
        base::json::write_to(w, next->cursor);
    }
    // A present but empty list is still written, as `[]`; only an absent one leaves the member
    // out.
    if (request.types) {
        w.key("types").begin_array();
        for (const auto &type : *request.types)
            w.string(type);
        w.end_array();
    }
    w.end_object();
    out.body = std::move(w).text();
    return out;
}

// The request is taken by value, so the coroutine owns it across the wait; `core` is a reference
// and must outlive the task.
base::Task<CoreResult<std::string>> sync_pull_request(Core &core, PullRequest request)
{
    auto exchange = pull_exchange_of(request, core.lan_device_id());
    if (!exchange)
        co_return tl::unexpected(exchange.error());
    NetClient &net = core.net();
    // Read once, so the user agent, token and client of this exchange come from the same
    // configuration.
    const ApiConfig config = net.api_config();
    auto url = net.url_of("/sync/pull", exchange->query);
    if (!url)
        co_return tl::unexpected(url.error());
    base::HttpRequest http;
    http.method = "POST";
    http.url = std::move(*url);
    http.headers.emplace_back("User-Agent", config.user_agent);
    if (config.bearer_token)
        http.headers.emplace_back("Authorization", "Bearer " + *config.bearer_token);
    http.headers.emplace_back("Content-Type", "application/json");
    http.body = std::move(exchange->body);
    auto sending = net.send_built(config.client, std::move(http));
    auto answer = co_await std::move(sending);
    if (!answer)
        co_return tl::unexpected(answer.error());
    if (answer->status >= 400 && answer->status <= 599)
        co_return tl::unexpected(net_error_from_response(answer->status, answer->body));
    co_return std::string(answer->body.begin(), answer->body.end());
}

} // namespace velto::core
