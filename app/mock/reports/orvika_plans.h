// The demo assistant's scripted answers: a question routed by its keywords to one plan, which
// reads the demo's orders and menu for the turn's branches and period and writes a short answer
// in the turn's language with the result blocks the assistant page draws.
#pragma once

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::reports::orvika {

// One question being answered.
struct Turn
{
    QString question;
    QString locale; // "ar" or "en"
    QString userId;
    QString orgId;
    std::optional<QString> conversationId;
    std::vector<QString> allowedBranches; // seed branch ids, in seed order
    std::optional<QString> branch;        // the request's branch, when allowed
    qint64 nowMs = 0;

    [[nodiscard]] bool arabic() const { return locale == QLatin1String("ar"); }
};

struct Plan
{
    QString kind; // "answer", "clarify" or "incomplete"
    QString text; // the clarifying question for "clarify"
    boost::json::array results;
};

// The plan the question's first matching keyword row picks; the clarifying question when none.
[[nodiscard]] Plan planFor(MockDb &db, const Turn &turn);

// A block's scope, and the "branch" its spec names when the question names branches.
struct Scope
{
    std::vector<QString> branchIds;
    boost::json::object scope;
    std::optional<QString> branch;
};
[[nodiscard]] Scope scopeOf(const Turn &turn);

// The first question as a title: at most 80 code points, cut at a late space, with "…".
[[nodiscard]] QString titleFrom(const QString &text);

} // namespace velto::mock::reports::orvika
