// Work nobody awaits: a failure is logged rather than lost, and the result reaches its owner only
// while the owner is still there.
#include "platform/future.h"
#include "test_support.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace velto::platform {
namespace {

using testing::settle;

// The warnings logged while it lives.
class WarningLog
{
public:
    WarningLog()
    {
        // Set before the handler goes in, so that a warning logged straight after installation
        // already has a list to go to.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                // Messages of other types are swallowed, not passed on to the previous handler.
                if (type == QtWarningMsg && s_lines)
                    s_lines->append(message);
            });
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    [[nodiscard]] const QStringList &lines() const { return m_lines; }

private:
    // A Qt message handler is a plain function pointer and cannot capture, so it finds the list
    // through this static. Only one log may live at a time: a second would take over the pointer.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

QCoro::Task<int> answerOf(Completer<int> completer)
{
    // The completer is a by-value parameter, so the coroutine frame keeps its own copy while
    // suspended.
    co_return co_await completer.future();
}

TEST(Detached, FailureIsLoggedWithWhatFailed)
{
    WarningLog log;
    Completer<int> answer;
    runDetached(
        [](Completer<int> completer) -> QCoro::Task<void> {
            (void)co_await completer.future();
        }(answer),
        "load the till");
    answer.fail(std::make_exception_ptr(std::runtime_error("no connection")));
    settle();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().front(), QStringLiteral("Cannot load the till: no connection"));
}

TEST(Detached, ResultReachesOnlyAnOwnerStillThere)
{
    struct Row
    {
        const char *name;
        bool ownerCloses; // the page is closed while the task still waits
        bool fails;
        bool reached;
        int warnings;
    };
    const Row rows[] = {
        {"owner there, answer", false, false, true, 0},
        {"owner closed mid-task", true, false, false, 0},
        // The failure is logged even though nobody is left to hear of it.
        {"owner closed, then failure", true, true, false, 1},
        {"owner there, failure", false, true, false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        WarningLog log;
        auto owner = std::make_unique<QObject>();
        Completer<int> answer;
        // Shared with the callback, so it outlives both the task and its owner; an empty optional
        // means the callback never ran.
        auto reached = std::make_shared<std::optional<int>>();
        runDetached(answerOf(answer), owner.get(), "save the rule",
                    [reached](int value) { *reached = value; });
        // The task is already waiting on the completer here, so the owner goes away mid-task and
        // the outcome below arrives after it.
        if (row.ownerCloses)
            owner.reset();
        if (row.fails)
            answer.fail(std::make_exception_ptr(std::runtime_error("refused")));
        else
            answer.complete(7);
        settle();
        EXPECT_EQ(reached->has_value(), row.reached);
        if (row.reached) {
            EXPECT_EQ(**reached, 7);
        }
        EXPECT_EQ(log.lines().size(), row.warnings);
    }
}

TEST(Detached, VoidTaskAndAContinuationThatIgnoresTheResult)
{
    QObject owner;
    Completer<int> answer;
    Completer<> done;
    // The steps differ so that the sum tells which callbacks ran: 1 + 10 = 11, while a count
    // callback run twice would give 12.
    int ran = 0;
    runDetached(answerOf(answer), &owner, "count", [&ran] { ++ran; });
    runDetached(done.future(), &owner, "finish", [&ran] { ran += 10; });
    EXPECT_EQ(ran, 0) << "nothing runs before its task ends";
    answer.complete(1);
    done.complete();
    settle();
    EXPECT_EQ(ran, 11);
}

} // namespace
} // namespace velto::platform
