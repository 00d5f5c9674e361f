// The ticket customer links a pulled page of open tickets settles: dropped once the mirrored
// ticket shows the service caught up (and nothing is queued), or once the ticket is voided or
// settled; ids are matched as themselves, never as patterns.
#include "core/testing/store_test_support.h"

#include "core/sync/apply.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

const std::string kLinkBranch = "b-1";

std::string link_ticket_uuid(int n)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
    return buffer;
}

class TicketLinks : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }
    // One incremental page carrying the ticket at `seq` with `data`.
    void pull_ticket(const std::string &id, int64_t seq, const std::string &data)
    {
        const std::string body
            = R"({"full":false,"has_more":false,"server_time":"x","next":)" + std::to_string(seq)
              + R"(,"changes":[{"type":"open_ticket","id":")" + id + R"(","op":"upsert","seq":)"
              + std::to_string(seq) + R"(,"data":)" + data + "}]}";
        auto page = pull_response_from_json(body);
        ASSERT_TRUE(page) << page.error().display();
        auto applied = sync_apply_page(*store_, kLinkBranch, *page, {}, {});
        ASSERT_TRUE(applied) << applied.error().display();
    }
    void link(const std::string &ticket, const std::string &value = R"({"sent_seq":12})")
    {
        ASSERT_TRUE(store_->kv_put("ticket_customer:" + ticket, value));
    }
    void queue(const std::string &id, const std::string &status)
    {
        sql_exec(*store_, "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, "
                          "enqueued_at, status) VALUES ('"
                              + id + "', 'set_ticket_customer', 'k-" + id + "', '{}', 'e', 'q', '"
                              + status + "')");
    }
    bool linked(const std::string &ticket)
    {
        auto value = store_->kv_get("ticket_customer:" + ticket);
        return value && *value;
    }
    std::shared_ptr<Store> store_;
};

TEST_F(TicketLinks, ALinkGoesOnceTheServiceCaughtUpOrTheTicketEnded)
{
    const std::string t = link_ticket_uuid(1);
    const struct
    {
        const char *name;
        int64_t seq;
        std::string data;
        std::string queued_id;
        std::string queued_status;
        bool kept;
    } rows[] = {
        {"behind the change", 11, R"({"customer_id":"c"})", "", "", true},
        {"caught up", 12, R"({"customer_id":"c"})", "", "", false},
        {"null customer counts", 12, R"({"customer_id":null})", "", "", false},
        {"no customer member", 12, R"({"note":"x"})", "", "", true},
        {"change still queued", 12, R"({"customer_id":"c"})", "ticket-customer:" + t + ":2",
         "pending", true},
        {"bare id queued, dead", 12, R"({"customer_id":"c"})", "ticket-customer:" + t, "dead",
         true},
        {"acknowledged", 12, R"({"customer_id":"c"})", "ticket-customer:" + t, "acked", false},
        {"settled while queued", 3, R"({"status":"settled","customer_id":"c"})",
         "ticket-customer:" + t, "pending", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        link(t);
        if (!row.queued_id.empty())
            queue(row.queued_id, row.queued_status);
        pull_ticket(t, row.seq, row.data);
        EXPECT_EQ(linked(t), row.kept);
    }
}

// A pulled page's topics are told once it committed, with the store free for the listener; a
// page that fails tells nothing.
TEST_F(TicketLinks, APageTellsItsTopicsOnceItCommitted)
{
    std::vector<std::vector<std::string>> heard;
    int64_t rows_seen = -1;
    auto listening = store_->changes().listen([&](const std::vector<std::string> &topics) {
        heard.push_back(topics);
        rows_seen = sql_int(*store_, "SELECT COUNT(*) FROM sync_rows");
    });
    pull_ticket(link_ticket_uuid(1), 4, R"({"customer_id":"c"})");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::vector<std::string>{"open_tickets"});
    EXPECT_EQ(rows_seen, 1);

    sql_exec(*store_, "CREATE TRIGGER no_rows BEFORE INSERT ON sync_rows BEGIN "
                      "SELECT RAISE(ABORT, 'disk says no'); END");
    auto page = pull_response_from_json(
        R"({"full":false,"has_more":false,"server_time":"x","next":5,"changes":[{"type":)"
        R"("open_ticket","id":")"
        + link_ticket_uuid(2) + R"(","op":"upsert","seq":5,"data":{}}]})");
    ASSERT_TRUE(page);
    EXPECT_FALSE(sync_apply_page(*store_, kLinkBranch, *page, {}, {}));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(TicketLinks, IdsAreMatchedAsThemselvesNeverAsPatterns)
{
    // A ticket with no mirrored row keeps its link; a look-alike key is never touched.
    link(link_ticket_uuid(9));
    ASSERT_TRUE(store_->kv_put("ticketXcustomer:" + link_ticket_uuid(2), "{}"));
    // The queued change of ticket "...0a2" must not count for ticket "..._2" read as a pattern.
    const std::string odd = "00000000-0000-4000-8000-0000000000_2";
    const std::string other = "00000000-0000-4000-8000-0000000000a2";
    link(odd, R"({"sent_seq":1})");
    queue("ticket-customer:" + other + ":1", "pending");
    sql_exec(*store_, "INSERT INTO sync_rows(type,id,branch_id,seq,data) VALUES('open_ticket','"
                          + odd + "','" + kLinkBranch + R"(',5,'{"customer_id":"c"}'))");
    pull_ticket(link_ticket_uuid(2), 7, R"({"customer_id":"c"})");
    EXPECT_TRUE(linked(link_ticket_uuid(9)));
    EXPECT_FALSE(linked(odd));
    EXPECT_EQ(sql_int(*store_, "SELECT COUNT(*) FROM kv WHERE k LIKE 'ticketXcustomer:%'"), 1);
}

} // namespace
