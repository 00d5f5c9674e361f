// The inspector's typed fields: what a commit hands over and when, the checks that refuse a
// typed text at its field, the port and address rules, and a set-up code issued for a saved slot
// against the demo service.
#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/inspector_fields.h"
#include "admin/builder/inspector_parts.h"
#include "admin/builder/setup_code.h"
#include "admin/data/devices_queries.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/toast.h"
#include "mock/admin/register.h"
#include "mock/branch_plan.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/providers.h"
#include "state/i18n/providers.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::admin {
namespace inspector_fields_tests {

using pages::testing::settle;

// Tests the typed fields from the bottom up: parsing and checking functions on tables of texts,
// then CommitField through its line edit, then SetupCode against the mock server. In the field
// tests a typed text reaches the callback on commit, and the test plays the plan by calling
// setValue with what was taken. Set-up code requests pass through a transport handler, which can
// fail the issuing call and otherwise lets the mock server answer, including the codes list that
// must be fetched again afterwards.
TEST(ParsePort, ReadsTheLeadingWholeNumberOrFallsBackTo9100)
{
    struct Row
    {
        const char *name;
        QString text;
        qint64 port;
    };
    // The range is held from both sides: 65535 is kept, while 65536 and 0 give 9100. Text after
    // the digits is dropped, so "8080abc" gives 8080, but text with no leading number falls back.
    const Row rows[] = {
        {"trailing letters ignored", QStringLiteral("8080abc"), 8080},
        {"plus sign", QStringLiteral("+80"), 80},
        {"leading space", QStringLiteral(" 515"), 515},
        {"highest port", QStringLiteral("65535"), 65535},
        {"zero", QStringLiteral("0"), 9100},
        {"negative", QStringLiteral("-1"), 9100},
        {"past the highest", QStringLiteral("65536"), 9100},
        {"no digits", QStringLiteral("abc"), 9100},
        {"empty", QString(), 9100},
        // Too long for 64 bits: must not wrap round into a port.
        {"thirty digits", QStringLiteral("100000000000000000000000009100"), 9100},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parsePort(row.text), row.port);
    }
}

TEST(CommittedAddress, TrimsAndStoresNothingForBlank)
{
    EXPECT_EQ(committedAddress(QStringLiteral("  10.0.0.7 ")), QStringLiteral("10.0.0.7"));
    // Blank and null both give no value, so clearing the field stores the absence of an address
    // rather than an empty text.
    EXPECT_EQ(committedAddress(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(committedAddress(QString()), std::nullopt);
}

// The refusal messages are translated, so even this table of plain texts needs a started container
// with the admin strings.
struct FieldsHarness : pages::testing::AreaFixture
{
    FieldsHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        start();
    }
    [[nodiscard]] state::Translator t() const { return container->read(state::tProvider); }
};

TEST(InspectorFieldMessage, RefusesWhatDoesNotFitAndTakesWhatDoes)
{
    FieldsHarness harness;
    struct Row
    {
        const char *name;
        // Picks the rule for the text: a blank is accepted under "ip" and "name" but refused under
        // "port".
        const char *key;
        QString text;
        bool refused;
    };
    // Stricter than parsePort, which would take the leading 80 from "80abc" and turn "0" into
    // 9100. Here both are refused, so the user sees a message instead of a port they did not type.
    const Row rows[] = {
        {"dotted address", "ip", QStringLiteral("192.168.1.40"), false},
        {"address with spaces round it", "ip", QStringLiteral(" 10.0.0.1 "), false},
        {"blank address clears it", "ip", QStringLiteral("  "), false},
        {"octet past 255", "ip", QStringLiteral("10.0.0.256"), true},
        {"three octets", "ip", QStringLiteral("10.0.1"), true},
        {"a name is no address", "ip", QStringLiteral("printer.local"), true},
        {"port", "port", QStringLiteral("9100"), false},
        {"port zero", "port", QStringLiteral("0"), true},
        {"port past the highest", "port", QStringLiteral("65536"), true},
        {"port with letters", "port", QStringLiteral("80abc"), true},
        {"port with a fraction", "port", QStringLiteral("80.5"), true},
        {"empty port", "port", QString(), true},
        {"thirty-digit port", "port", QStringLiteral("100000000000000000000000009100"), true},
        {"name", "name", QStringLiteral("Bar printer"), false},
        {"empty name", "name", QString(), false},
        {"overlong name", "name", QString(200, QLatin1Char('x')), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto message
            = inspectorFieldMessage(QString::fromLatin1(row.key), row.text, harness.t());
        EXPECT_EQ(message.has_value(), row.refused) << message.value_or(QString()).toStdString();
        if (message) {
            // A message starting with the key prefix is a key that found no translation, which the
            // user must not see.
            EXPECT_FALSE(message->startsWith(QLatin1String("builder.")))
                << "raw key: " << message->toStdString();
        }
    }
}

// Types into the field as a user does, through the line edit.
void typeInto(CommitField &field, const QString &text)
{
    // QLineEdit does not emit textEdited from setText, so the signal is sent by hand. The text
    // goes in first, so a listener that reads the line edit finds the new one.
    field.input()->lineEdit()->setText(text);
    field.input()->lineEdit()->textEdited(text);
}

// Each test starts with a new field whose plan value is "Bar", and the list records both the
// number and the order of handovers. The field stands in no window here, so the tests call commit
// themselves in place of Enter or a lost focus.
struct CommitCase : ::testing::Test
{
    CommitField field{QStringLiteral("Name"), QStringLiteral("Bar")};
    QStringList commits;
    CommitCase()
    {
        field.setOnCommit([this](const QString &text) { commits << text; });
    }
};

TEST_F(CommitCase, SubmitThenLeaveHandsTheTextOverOnce)
{
    typeInto(field, QStringLiteral("Bar 2"));
    field.commit(); // Enter
    // No setValue came in between, so the plan's value is still "Bar". The field must remember
    // that it already handed over "Bar 2", or this call would send it again.
    field.commit(); // then the focus leaves
    EXPECT_EQ(commits, QStringList{QStringLiteral("Bar 2")});
}

// What counts is the text at commit time, not whether there was typing: "Bar x" went back to
// "Bar", which equals the plan's value.
TEST_F(CommitCase, LeavingWithThePlansTextHandsNothingOver)
{
    typeInto(field, QStringLiteral("Bar x"));
    typeInto(field, QStringLiteral("Bar"));
    field.commit();
    EXPECT_TRUE(commits.isEmpty());
}

// The spaces reach the callback untouched; trimming is the receiver's work. The trimmed value
// coming back differs from the old "Bar", so it replaces the text and becomes the new base for
// comparison.
TEST_F(CommitCase, TheValueThePlanTookReplacesTheTextAndIsNotHandedBack)
{
    typeInto(field, QStringLiteral("  Grill  "));
    field.commit();
    // The plan stored it trimmed; the field shows that and leaving again sends nothing.
    field.setValue(QStringLiteral("Grill"));
    EXPECT_EQ(field.text(), QStringLiteral("Grill"));
    // The editor's own text is checked too, since the field could hold the new value while still
    // showing the old one.
    EXPECT_EQ(field.input()->text(), QStringLiteral("Grill"));
    field.commit();
    EXPECT_EQ(commits, QStringList{QStringLiteral("  Grill  ")});
}

TEST_F(CommitCase, AnUnchangedValueKeepsWhatIsBeingTyped)
{
    typeInto(field, QStringLiteral("Ba"));
    // The new value is compared with the plan's previous value, not with the typed text. "Bar"
    // equals "Bar", so nothing is replaced and the half-typed "Ba" survives.
    field.setValue(QStringLiteral("Bar")); // a rebuild for another reason
    EXPECT_EQ(field.text(), QStringLiteral("Ba"));
}

TEST_F(CommitCase, UndoBringsBackTheOldTextAndItCanBeCommittedAgain)
{
    typeInto(field, QStringLiteral("Hot"));
    field.commit();
    field.setValue(QStringLiteral("Hot"));
    // Taking a changed value must also forget the last text handed over. Otherwise the second
    // "Hot" would look already sent and be dropped.
    field.setValue(QStringLiteral("Bar")); // undone
    typeInto(field, QStringLiteral("Hot"));
    field.commit();
    EXPECT_EQ(commits, (QStringList{QStringLiteral("Hot"), QStringLiteral("Hot")}));
}

TEST_F(CommitCase, ARefusedTextShowsItsMessageAndChangesNothing)
{
    field.setCheck([](const QString &text) -> std::optional<QString> {
        if (text.contains(QLatin1Char('!')))
            return QStringLiteral("No marks");
        return std::nullopt;
    });
    typeInto(field, QStringLiteral("Bar!"));
    field.commit();
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(field.message(), QStringLiteral("No marks"));
    // An accepted text takes the message away before a commit. The refused one was not handed
    // over, so the next commit sends "Bar 3" alone.
    typeInto(field, QStringLiteral("Bar 3"));
    EXPECT_EQ(field.message(), std::nullopt);
    field.commit();
    EXPECT_EQ(commits, QStringList{QStringLiteral("Bar 3")});
}

TEST(CommitField, LeavingTheFieldCommits)
{
    QMainWindow window;
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    auto *field = new CommitField(QStringLiteral("Name"), QStringLiteral("Bar"));
    // Gives the focus somewhere to go; without a second widget the field would not lose it.
    auto *other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    window.setCentralWidget(host);
    window.show();
    QStringList commits;
    field->setOnCommit([&commits](const QString &text) { commits << text; });
    // The field must hold the focus first, or moving it to the other widget would cause no focus
    // loss and so no commit.
    field->input()->focusEditor();
    settle(5);
    typeInto(*field, QStringLiteral("Bar 9"));
    other->setFocus();
    settle(5);
    EXPECT_EQ(commits, QStringList{QStringLiteral("Bar 9")});
}

// Sends the widget's requests to a mock server with the admin routes. The routes, the organisation
// and branch, and the handler are all set before start, so the first fetch already finds them.
struct SetupCodeHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<mock::MockServer> server
        = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>());
    // Read at each request, so a test can turn the failure on or off while the widget is open. It
    // touches just the POST that issues a code; lists still load.
    bool failIssue = false;

    SetupCodeHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("admin")))
    {
        mock::admin::registerAdminMocks(*server, server->context().db());
        scope.orgId = mock::SeedIds::oakrunOrg();
        scope.branchId = mock::SeedIds::heliopolis();
        transport->handler = [this](const api::ApiRequest &request) {
            if (failIssue && request.method == QLatin1String("POST")
                && request.path == QLatin1String("/devices/activation-codes"))
                return api::ApiResponse{503, {}, R"({"error":"down"})"};
            return platform::testing::runTask(server->send(request));
        };
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(400, 300);
    }
    [[nodiscard]] state::Translator t() const { return container->read(state::tProvider); }
    // The window owns the returned widget. Pass false for enabled to get the state of a slot that
    // is not saved yet.
    SetupCode *open(const QString &slot, bool enabled)
    {
        auto *code = new SetupCode(*container, *scope.branchId, slot, enabled);
        window.setCentralWidget(code);
        window.show();
        settle();
        return code;
    }
};

TEST(SetupCode, IssuesACodeBoundToTheSlotAndRefreshesTheDeviceLists)
{
    SetupCodeHarness harness;
    const QString slot = mock::BranchPlanSeed::slotId(u"counter");
    // The devices page's codes list, open beside the builder.
    std::optional<QList<api::ActivationCode>> codes;
    // Keeps the latest list that arrived. States without a value are skipped, so the previous list
    // stays in place during a reload.
    auto listening = harness.container->listen(activationCodesProvider(*harness.scope.branchId),
                                               [&codes](const auto *, const auto &state) {
                                                   if (const auto *value = state.value())
                                                       codes = *value;
                                               });
    settle();
    ASSERT_TRUE(codes.has_value());
    // The seed may already hold codes for this slot, so the test compares with this count instead
    // of expecting one.
    const auto before = std::count_if(codes->begin(), codes->end(),
                                      [&slot](const auto &code) { return code.slotId == slot; });
    SetupCode *code = harness.open(slot, true);
    ASSERT_NE(code->button(), nullptr);
    code->button()->activate();
    // Busy is set within the press itself, before the event loop runs. That is what stops the
    // second press below.
    EXPECT_TRUE(code->busy());
    // A second press while busy sends nothing more.
    code->button()->activate();
    settle();
    EXPECT_EQ(
        harness.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes")).size(),
        1U);
    const std::string body = pages::testing::bodyOf(
        harness.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes")).front());
    // The slot id is what ties the code to the device; kind and label must not be sent beside it.
    EXPECT_NE(body.find("\"slot_id\""), std::string::npos);
    EXPECT_EQ(body.find("\"kind\""), std::string::npos) << body;
    EXPECT_EQ(body.find("\"label\""), std::string::npos) << body;
    ASSERT_TRUE(code->code().has_value());
    EXPECT_FALSE(code->busy());
    auto *shown = code->findChild<QLabel *>(QStringLiteral("bb-slot-code-text"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), code->code()->code);
    EXPECT_EQ(shown->layoutDirection(), Qt::LeftToRight);
    // The codes list fetched again and holds the new code for the slot.
    const auto after = std::count_if(codes->begin(), codes->end(),
                                     [&slot](const auto &code) { return code.slotId == slot; });
    EXPECT_EQ(after, before + 1);
}

TEST(SetupCode, ASlotNotYetSavedOffersNoCodeAndSendsNothing)
{
    SetupCodeHarness harness;
    SetupCode *code = harness.open(QStringLiteral("new-slot"), false);
    // There is no button at all, not a disabled one: the slot is unknown to the service until the
    // plan is saved, and the box says so.
    EXPECT_EQ(code->button(), nullptr);
    auto *empty = code->findChild<InspectorEmptyBox *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->sentence(), harness.t()(QStringLiteral("builder.saveForCode")));
    EXPECT_TRUE(
        harness.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes")).empty());
}

TEST(SetupCode, AFailedIssueToastsAndLetsTheUserPressAgain)
{
    SetupCodeHarness harness;
    harness.failIssue = true;
    SetupCode *code = harness.open(mock::BranchPlanSeed::slotId(u"counter"), true);
    code->button()->activate();
    settle();
    EXPECT_FALSE(code->code().has_value());
    // Busy and loading must both end after the failure. A widget left busy would ignore the next
    // press, as the double press in the first test shows.
    EXPECT_FALSE(code->busy());
    ASSERT_NE(code->button(), nullptr);
    EXPECT_FALSE(code->button()->loading());
    // The toast's words are not read; finding a layer is the check.
    auto *layer = kit::DashToastLayer::of(code, false);
    ASSERT_NE(layer, nullptr);
    harness.failIssue = false;
    code->button()->activate();
    settle();
    EXPECT_TRUE(code->code().has_value());
}

TEST(SetupCode, AnAnswerAfterThePanelWentChangesNothingButStillRefreshes)
{
    SetupCodeHarness harness;
    const QString slot = mock::BranchPlanSeed::slotId(u"counter");
    int fetches = 0;
    auto listening = harness.container->listen(activationCodesProvider(*harness.scope.branchId),
                                               [&fetches](const auto *, const auto &state) {
                                                   // Counts the states that carry a list. One refresh
                                                   // may report more than one of them, so the end
                                                   // compares with greater than, not an exact number.
                                                   if (state.value())
                                                       ++fetches;
                                               });
    settle();
    const int before = fetches;
    SetupCode *code = harness.open(slot, true);
    code->button()->activate();
    // Deleted before the event loop runs again, so the answer finds no panel. It must not touch
    // the widget, and the refresh of the codes list has to come from something that outlives it.
    delete code;
    settle();
    // One request in total: deleting the panel neither takes back the press nor repeats it.
    EXPECT_EQ(
        harness.sent(QStringLiteral("POST"), QStringLiteral("/devices/activation-codes")).size(),
        1U);
    EXPECT_GT(fetches, before);
}

} // namespace inspector_fields_tests
} // namespace velto::admin
