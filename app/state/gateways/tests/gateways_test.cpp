/*
 * Checks the JSON preferences, the save routines and the frame texts. The gateways are in-memory
 * ones whose stored values and saved files the tests read directly, and runTask() drives a task to
 * its result. Order matters inside the file test, as each save adds one entry to the same list.
 */
#include "state/gateways/files.h"
#include "state/gateways/preferences.h"
#include "state/gateways/realtime.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

TEST(PreferencesJsonTest, ReadsJsonAndRejectsBrokenText)
{
    velto::state::testing::MemoryPreferences preferences;
    velto::state::testing::runTask(setJson(preferences, "k", boost::json::array{1, 2}));
    EXPECT_EQ(preferences.values.at("k"), "[1,2]");
    EXPECT_EQ(getJson(preferences, "k"), boost::json::value(boost::json::array{1, 2}));
    // Written straight into the map, since setJson() can only store well-formed text.
    preferences.values["broken"] = "[1, 2";
    EXPECT_EQ(getJson(preferences, "broken"), std::nullopt);
    EXPECT_EQ(getJson(preferences, "absent"), std::nullopt);
    // A removal is visible at once.
    auto removal = preferences.setString("k", std::nullopt);
    // Asked before the task is run to its end: the new value must not wait for storage.
    EXPECT_EQ(preferences.value("k"), std::nullopt);
    velto::state::testing::runTask(std::move(removal));
}

TEST(FileRoutinesTest, SaveTextAndDataUris)
{
    velto::state::testing::MemoryFileGateway files;
    EXPECT_EQ(velto::state::testing::runTask(saveText(files, "", "empty.csv")),
              QString("/saved/empty.csv"));
    // An assertion that stops the test, because the next lines index the list.
    ASSERT_EQ(files.saved.size(), 1u);
    // Even an empty text gets the mark: U+FEFF is these three bytes in UTF-8.
    EXPECT_EQ(files.saved[0].bytes, QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(files.saved[0].mimeType, "text/csv;charset=utf-8");

    (void)velto::state::testing::runTask(saveText(files, QStringLiteral(u"اسم,1"), "a.csv"));
    // UTF-8 after the byte-order mark, which Excel on Windows needs to read it as UTF-8.
    EXPECT_EQ(files.saved[1].bytes, QByteArray("\xEF\xBB\xBF") + QStringLiteral(u"اسم,1").toUtf8());

    (void)velto::state::testing::runTask(
        saveDataUri(files, "data:image/png;base64,iVBORw==", "qr.png"));
    EXPECT_EQ(files.saved[2].mimeType, "image/png");
    EXPECT_EQ(files.saved[2].bytes, QByteArray::fromBase64("iVBORw=="));
    (void)velto::state::testing::runTask(saveDataUri(files, "data:text/plain,a%20b", "t.txt"));
    // Without ";base64" the body is percent-decoded, so %20 becomes a space.
    EXPECT_EQ(files.saved[3].bytes, "a b");

    try {
        (void)velto::state::testing::runTask(
            saveDataUri(files, "https://velto.app/qr.png", "qr.png"));
        // Reached only when nothing was thrown.
        FAIL() << "expected a format error";
    } catch (const FormatError &error) {
        EXPECT_STREQ(error.what(), "not a data: URI");
        EXPECT_EQ(error.source(), "https://velto.app/qr.png");
    }
    files.cancelSave = true;
    EXPECT_EQ(velto::state::testing::runTask(saveText(files, "x", "x.csv")), std::nullopt);
}

TEST(RealtimeFrameTest, TextFormAndEncoding)
{
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ((RealtimeFrame{"floor.updated", "{}", QString("7")}).toString(),
              "RealtimeFrame(floor.updated, id: 7)");
    EXPECT_EQ((RealtimeFrame{"resync", "{}", std::nullopt}).toString(),
              "RealtimeFrame(resync, id: null)");
    EXPECT_EQ(encodeRealtimeFrame("till.closed", "{\"a\":1}"),
              R"({"event":"till.closed","data":"{\"a\":1}"})");
}

} // namespace
