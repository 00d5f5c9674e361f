/*
 * Drives the stored-object dialog of a loyalty member inside a real main window, with canned
 * answers in place of the server. A harness registers the answer to the dialog's load, opens it
 * and lets events settle; the tests then find widgets by object name and compare their colours and
 * weights with the live theme. One test varies the loaded answer, the other saves repeatedly and
 * checks that each result takes the place of the one before. A harness has to be opened before its
 * dialog or theme colours are read.
 */
#include "customers/dialogs.h"

#include "pages/testing/area_fixture.h"

#include "kit/disclosure.h"
#include "kit/disclosure_line.h"
#include "kit/foundation/press.h"
#include "platform/widgets/providers.h"
#include "state/testing/fake_transport.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::customers {
namespace {

using pages::testing::settle;

struct WalletHarness : pages::testing::AreaFixture
{
    // Being a member of the derived struct, the window is destroyed before the fixture base that
    // holds the container its widgets are given.
    QMainWindow window;

    WalletHarness()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {}
    void open(const std::string &dump)
    {
        // The answer is registered before the dialog exists, because opening it requests this
        // route.
        answer(QStringLiteral("GET /loyalty/members/m1/google-object"), dump);
        start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        // The window takes ownership of this empty widget, which serves both as the dialog's
        // context and as the place the theme is read from.
        window.setCentralWidget(new QWidget);
        window.show();
        showGoogleObjectDialog(window.centralWidget(), *container, QStringLiteral("m1"),
                               QStringLiteral("Mona"));
        settle();
    }
    [[nodiscard]] pages::FormDialog *dialog() const
    {
        // Null when no widget has that name and also when one has it but is another type, so tests
        // assert the result before using it.
        return dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("wallet-dialog")));
    }
    // The colour a figure's number is drawn in.
    [[nodiscard]] QColor figureColour(const char *name) const
    {
        const auto *pair = window.findChild<QWidget *>(QString::fromLatin1(name));
        const auto *number
            = pair ? pair->findChild<QLabel *>(QStringLiteral("wallet-figure-number")) : nullptr;
        // A missing figure gives an invalid colour, which equals no theme colour, so the
        // comparison fails instead of crashing.
        return number ? number->palette().color(QPalette::WindowText) : QColor();
    }
    // The weight a figure's name is set in.
    [[nodiscard]] int figureWeight(const char *name) const
    {
        const auto *pair = window.findChild<QWidget *>(QString::fromLatin1(name));
        // The name is the first label in the pair that isn't the number; -1 stands for a missing
        // pair or name and matches no font weight.
        for (const QLabel *part : pair ? pair->findChildren<QLabel *>() : QList<QLabel *>())
            if (part->objectName() != QStringLiteral("wallet-figure-number"))
                return part->font().weight();
        return -1;
    }
    [[nodiscard]] const design::VeltoColors &colours() const
    {
        return design::VeltoTheme::of(window.centralWidget()).colors();
    }
    [[nodiscard]] QColor tone(design::DashTone which) const
    {
        return design::DashToneColors::foreground(which, colours());
    }
};

// The counts agree at 2 and 2, so only the absent object can keep this from being a success.
const char *kStoredWithout
    = R"({"expected_locations":2,"stored_locations":2,"error":"no object yet"})";
const char *kStoredMatching
    = R"({"expected_locations":2,"stored_locations":2,"object":{"id":"obj","locations":[1,2]}})";

// The stored count is a success only with an object that carries as many as expected.
TEST(WalletDialog, StoredCountIsASuccessOnlyWithAMatchingObject)
{
    struct Case
    {
        const char *name;
        const char *dump;
        bool success;
        bool json;
    };
    // The last case has an object but stores 2 of 3: the JSON shows while the count is in the
    // danger tone, so the two depend on different things.
    for (const Case c : {Case{"no object", kStoredWithout, false, false},
                         Case{"matching", kStoredMatching, true, true},
                         Case{"short", R"({"expected_locations":3,"stored_locations":2,
                                           "object":{"id":"obj"}})",
                              false, true}}) {
        SCOPED_TRACE(c.name);
        WalletHarness harness;
        harness.open(c.dump);
        ASSERT_TRUE(harness.dialog());
        EXPECT_EQ(harness.figureColour("wallet-stored-locations"),
                  harness.tone(c.success ? design::DashTone::Success : design::DashTone::Danger));
        // Coloured, never set heavier: only a flagged figure of a refresh is.
        EXPECT_EQ(harness.figureWeight("wallet-stored-locations"),
                  design::DashType::body().font().weight());
        EXPECT_EQ(harness.window.findChild<QWidget *>(QStringLiteral("wallet-json")) != nullptr,
                  c.json);
    }
}

TEST(WalletDialog, ARefreshShowsItsFiguresStepsAndClassAndAFailureReplacesThem)
{
    WalletHarness harness;
    // Picks the answer by call: the first refresh gives a full report, the second a smaller one
    // without a class, the third throws. The saves below depend on that order.
    int refreshes = 0;
    harness.routes[QStringLiteral("POST /loyalty/members/m1/google-refresh")]
        = [&refreshes](const api::ApiRequest &) -> api::ApiResponse {
        if (++refreshes == 3)
            throw api::ApiException(502, std::nullopt, QStringLiteral("wallet unreachable"));
        return state::testing::jsonAnswer(
            refreshes == 1
                ? R"({"sent_locations":3,"class_locations":3,"object_locations":2,
                      "class":{"id":"cls"},"steps":[
                      {"step":"class","status":204,"body":"{}"},
                      {"step":"object","status":404,"body":"missing"},
                      {"step":"notify","status":0,"body":""}]})"
                : R"({"sent_locations":1,"class_locations":1,"object_locations":1,"steps":[
                      {"step":"class","status":200,"body":"{}"}]})");
    };
    harness.open(kStoredMatching);
    pages::FormDialog *dialog = harness.dialog();
    ASSERT_TRUE(dialog);
    const QColor primary = harness.colours().text;
    const QColor danger = harness.tone(design::DashTone::Danger);

    dialog->save();
    settle();
    // 3, 3 and 2: only the object's count differs from what was sent.
    EXPECT_EQ(harness.figureColour("wallet-sent-locations"), primary);
    EXPECT_EQ(harness.figureColour("wallet-class-locations"), primary);
    EXPECT_EQ(harness.figureColour("wallet-object-locations"), danger);
    EXPECT_EQ(harness.figureWeight("wallet-object-locations"), 500);
    EXPECT_EQ(harness.figureWeight("wallet-class-locations"),
              design::DashType::body().font().weight());
    QStringList statuses;
    std::vector<QColor> statusColours;
    // The rows are compared in the order the widget tree yields them, which has to match the order
    // of the steps in the answer.
    for (const QLabel *status :
         harness.window.findChildren<QLabel *>(QStringLiteral("wallet-step-status"))) {
        statuses << status->text();
        statusColours.push_back(status->palette().color(QPalette::WindowText));
    }
    // A status of 0 is shown as a dash, not as a number.
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("204"), QStringLiteral("404"), QStringLiteral("—")}));
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(statusColours.size(), 3u);
    // 204 is muted, while both 404 and the 0 shown as a dash take the error colour.
    EXPECT_EQ(statusColours[0], harness.colours().textMuted);
    EXPECT_EQ(statusColours[1], harness.colours().errorText());
    EXPECT_EQ(statusColours[2], harness.colours().errorText());
    // The class stands closed under its title; its header opens it.
    auto *passClass
        = harness.window.findChild<kit::DashDisclosure *>(QStringLiteral("wallet-class"));
    ASSERT_TRUE(passClass);
    EXPECT_FALSE(passClass->isOpen());
    // Visibility is asked relative to the disclosure, so the result doesn't depend on whether the
    // widgets above it are shown.
    EXPECT_FALSE(passClass->body()->isVisibleTo(passClass));
    passClass->header()->activate();
    settle();
    EXPECT_TRUE(passClass->isOpen());
    EXPECT_TRUE(passClass->body()->isVisibleTo(passClass));

    // A second report replaces the first.
    dialog->save();
    settle();
    // One row, not four: the three from the first report must be gone from the tree, as the search
    // finds hidden widgets too.
    EXPECT_EQ(harness.window.findChildren<QLabel *>(QStringLiteral("wallet-step-status")).size(),
              1);
    // The second answer carries no class, so the section opened above must vanish, not linger with
    // old content.
    EXPECT_FALSE(harness.window.findChild<kit::DashDisclosure *>(QStringLiteral("wallet-class")));

    // A failed refresh leaves only its reason.
    dialog->save();
    settle();
    EXPECT_TRUE(harness.window.findChild<QWidget *>(QStringLiteral("wallet-refresh-failed")));
    EXPECT_TRUE(
        harness.window.findChildren<QLabel *>(QStringLiteral("wallet-step-status")).isEmpty());
    EXPECT_FALSE(harness.window.findChild<QWidget *>(QStringLiteral("wallet-sent-locations")));
    // The stored object stays as it was loaded.
    EXPECT_EQ(harness.transport->count(QStringLiteral("GET"),
                                       QStringLiteral("/loyalty/members/m1/google-object")),
              1);
}

} // namespace
} // namespace velto::customers
