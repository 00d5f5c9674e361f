/*
 * Checks the user texts that requestErrorText picks and the lines that logFailure writes. Failures
 * are built by hand as exception pointers and read against a small English table, so no service is
 * needed. A table of rows covers the order of the sources, and further tests cover retry times,
 * held writes and oversized exports. The log test swaps Qt's process-wide message handler for one
 * that collects lines, and puts the former one back.
 */
#include "state/errors/request_error.h"

#include "state/exports/gather.h"

#include "api/exception.h"
#include "api/held_write.h"

#include <QDateTime>

#include <boost/json/object.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace velto;
namespace json = boost::json;

namespace {

// No two keys share a text, so the text that comes back tells which branch chose it.
state::Translator texts()
{
    state::StringTable table{
        {"errors.unknown", "Something went wrong"},
        {"errors.networkError", "No connection"},
        {"errors.tooManyRequests", "Slow down"},
        {"errors.unauthorized", "Not allowed"},
        {"errors.sessionExpired", "Signed out"},
        {"errors.notFound", "Not there"},
        {"errors.conflict", "Conflict"},
        {"errors.validation", "Check the form"},
        {"errors.server", "Server trouble"},
        {"errors.codes.TILL_OPEN", "{{name}} is still open"},
        {"errors.unreadable", "Cannot read this"},
        {"errors.answerTooLarge", "Too large for this version"},
        {"errors.busy", "Busy; asking again at {{time}}"},
        {"errors.busyWrite", "Busy; it takes this from {{time}}"},
        {"errors.codes.outcome_unknown", "It may have been recorded"},
        {"errors.codes.certificate_expired", "The certificate of {{host}} expired"},
    };
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{{"en", table}}),
                             QStringLiteral("en"));
}

// Wraps the failure in a pointer without throwing it, which is the form requestErrorText takes.
// Without details, a translated code has no variables to fill in.
std::exception_ptr failed(int status, std::optional<QString> code, QString message,
                          std::optional<json::object> details = std::nullopt)
{
    return std::make_exception_ptr(
        api::ApiException(status, std::move(code), std::move(message), std::move(details)));
}

} // namespace

TEST(RequestErrorText, OneTextPerFailure)
{
    // Used by two rows, with status 409 and status 0, to show that a translated code wins over
    // both the service's message and the no-connection text.
    const json::object named{{"vars", json::object{{"name", "Front till"}}}};
    struct Row
    {
        // Printed when a row fails, since all rows share one expectation.
        const char *name;
        std::exception_ptr error;
        const char *text;
    };
    // The rows differ in as little as one part: the same 409 gives the translated code, the
    // service's words or the status's text, depending on whether the code has a translation and
    // whether the message says more than the status.
    const Row rows[] = {
        {"translated code with its variables", failed(409, "TILL_OPEN", "Conflict: open", named),
         "Front till is still open"},
        {"untranslated code keeps the service's words without the kind",
         failed(409, "NEW_THING", "Conflict: Already there"), "Already there"},
        {"too many without a code", failed(429, std::nullopt, "HTTP 429"), "Slow down"},
        {"forbidden without a code, whatever the message", failed(403, std::nullopt, "no"),
         "Not allowed"},
        {"no answer", failed(0, std::nullopt, "Connection refused"), "No connection"},
        {"no answer, translated code", failed(0, "TILL_OPEN", "", named),
         "Front till is still open"},
        {"bare 401", failed(401, std::nullopt, "HTTP 401"), "Signed out"},
        {"bare 404", failed(404, std::nullopt, ""), "Not there"},
        {"bare 409", failed(409, std::nullopt, "HTTP 409"), "Conflict"},
        {"bare 400", failed(400, "validation", "HTTP 400"), "Check the form"},
        {"bare 422", failed(422, std::nullopt, ""), "Check the form"},
        {"other 4xx keeps its message", failed(418, std::nullopt, "HTTP 418"), "HTTP 418"},
        // An empty text on screen would read as nothing having gone wrong.
        {"other 4xx without a message", failed(418, std::nullopt, ""), "Something went wrong"},
        {"bare 5xx", failed(503, std::nullopt, "HTTP 503"), "Server trouble"},
        // What the service sent that this version cannot read: the app's words, never the
        // decoder's place and type.
        {"an answer that does not read",
         failed(200, "decode", "Unexpected server data at Till.branch_id: expected a string"),
         "Cannot read this"},
        {"a lost answer", failed(0, "outcome_unknown", "no answer"), "It may have been recorded"},
        // The service answered: never said as no connection, whatever the core's own words.
        {"an answer too large to read",
         failed(0, "answer_too_large", "The service's answer was too large",
                json::object{{"reason", "answer too large: larger than 67108864 bytes"}}),
         "Too large for this version"},
        {"a certificate names its host",
         failed(0, "certificate_expired", "x",
                json::object{{"vars", json::object{{"host", "pos.x"}}}}),
         "The certificate of pos.x expired"},
        // A request's own path is no words for a user.
        {"a path as the message", failed(404, std::nullopt, "/tills/t1/report"), "Not there"},
        {"a bare verb and path", failed(418, std::nullopt, "PUT /menu-items/m1"),
         "Something went wrong"},
        {"not a request failure", std::make_exception_ptr(std::runtime_error("parse")),
         "Something went wrong"},
        {"nothing thrown", std::exception_ptr(), "Something went wrong"},
    };
    const state::Translator t = texts();
    // A mismatch does not stop the loop, so one run reports every row that is wrong.
    for (const Row &row : rows)
        EXPECT_EQ(state::requestErrorText(row.error, t), QString::fromUtf8(row.text)) << row.name;
}

// A 429 whose Retry-After named a time: the page says the service is busy and when the app asks
// again, on the machine's own clock.
TEST(RequestErrorText, ABusyServiceSaysWhenTheAppAsksAgain)
{
    // Built in local time because the text is written in local time: the two conversions cancel
    // out and the expected text does not depend on the machine's zone. An hour past noon checks
    // both the marker and the padded hour, 14 becoming "02".
    const QDateTime at = QDateTime(QDate(2026, 10, 8), QTime(14, 5, 30), Qt::LocalTime);
    const std::chrono::system_clock::time_point when{
        std::chrono::milliseconds(at.toMSecsSinceEpoch())};
    // The failure carries both a wait of 30 seconds and a point in time; the expected text shows
    // only the latter.
    const auto error = std::make_exception_ptr(
        api::ApiException(429, std::nullopt, "busy").withRetry(std::chrono::seconds(30), when));
    EXPECT_EQ(state::requestErrorText(error, texts()),
              QStringLiteral("Busy; asking again at 02:05:30 PM"));
    // Without a named time, the plain words.
    EXPECT_EQ(state::requestErrorText(failed(429, std::nullopt, "busy"), texts()),
              QStringLiteral("Slow down"));
    // A held write is the user's to send again: the words say from when the service takes it,
    // whatever status asked to wait.
    for (const int status : {429, 503}) {
        // Both statuses must give the same words. Without the check for a held write, the 429
        // would say that the app asks again, and the 503 would show the bare message "busy".
        const auto held = std::make_exception_ptr(
            api::HeldWriteException(api::ApiException(status, std::nullopt, "busy")
                                        .withRetry(std::chrono::seconds(30), when)));
        EXPECT_EQ(state::requestErrorText(held, texts()),
                  QStringLiteral("Busy; it takes this from 02:05:30 PM"))
            << status;
    }
}

TEST(RequestErrorText, AnExportPastTheRowLimitSaysHowLarge)
{
    // The table above has no text for exports, so only the grouped figure is checked and not the
    // sentence around it.
    const QString text = state::requestErrorText(
        std::make_exception_ptr(state::ExportTooLargeError(250000)), texts());
    EXPECT_TRUE(text.contains(QStringLiteral("250,000"))) << text.toStdString();
}

namespace {

// Kept outside the test because Qt takes the handler as a plain function pointer, and a lambda
// that captures a local variable does not convert to one.
std::vector<QString> gLogged;

} // namespace

TEST(LogFailure, SaysWhatFailedAndWhy)
{
    gLogged.clear();
    // The handler serves the whole process, so the former one is kept and put back before the
    // assertions: ASSERT_EQ leaves the test at once when it fails, and would skip a later restore.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
              gLogged.push_back(text);
          });
    state::logFailure("the roles did not reload", failed(503, std::nullopt, "HTTP 503"));
    // An int is not a std::exception, so this takes the catch-all branch of logFailure.
    state::logFailure("the cancel did not reach the core", std::make_exception_ptr(7));
    qInstallMessageHandler(previous);
    // Fatal on purpose of the lines below, which index the list and need both entries.
    ASSERT_EQ(gLogged.size(), 2u);
    EXPECT_TRUE(gLogged[0].contains(QStringLiteral("the roles did not reload")));
    // The text handed to logFailure holds no digits, so the 503 must come from the exception's
    // what().
    EXPECT_TRUE(gLogged[0].contains(QStringLiteral("503"))) << gLogged[0].toStdString();
    EXPECT_TRUE(gLogged[1].contains(QStringLiteral("the cancel did not reach the core")));
}
