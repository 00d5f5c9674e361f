// The transfers' shared rules: the keys a scope makes, the status words, which actions a viewer
// may take on a transfer from where it acts, what a received transfer gained or lost in transit,
// and a transfer's one-line summary.
#include "inventory/data/transfers_data.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "platform/testing/run_task.h"
#include "state/data/core_providers.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <gtest/gtest.h>

namespace velto::inventory {
namespace transfers_data_tests {

using Action = TransferAction;

// Sets just the status and the two branch ids, and leaves the lines empty for a test to fill. The
// ids "src" and "dst" are the words the viewer cases use for their locations and rights, so
// renaming one here empties the offers expected there.
api::StockTransfer transferIn(const char *status)
{
    api::StockTransfer transfer;
    transfer.status = api::TransferStatus(status);
    transfer.sourceBranchId = QStringLiteral("src");
    transfer.destinationBranchId = QStringLiteral("dst");
    return transfer;
}

// An absent received quantity or unit cost is kept as no value, which is not the same as 0: the
// transit value leaves such a line out, where a receipt of 0 would be a full loss. The name and
// unit are read as Latin-1, so text in another script would come out garbled.
api::StockTransferLine line(const char *name, double sent, std::optional<double> received,
                            std::optional<double> unitCost, const char *unit = "kg")
{
    api::StockTransferLine out;
    out.ingredientName = QString::fromLatin1(name);
    out.qtySent = sent;
    out.qtyReceived = received;
    out.unitCost = unitCost;
    out.unit = QString::fromLatin1(unit);
    return out;
}

// Each case fixes a status, the locations the viewer acts from and the rights it holds, then
// compares the whole list of actions. A QList compares in order, so the order of the offered
// actions is part of the rule: a draft seen from both sides gives Edit, Dispatch, Cancel.
TEST(TransfersData, AViewerIsOfferedOnlyTheStepsItsSideAndRightsAllow)
{
    struct Case
    {
        const char *name;
        const char *status;
        QSet<QString> locations;
        QSet<QString> rights; // capability@location
        QList<Action> offered;
    };
    // Joins capability and location as "capability@location". The lookup passed to transferActions
    // builds the same text, so the two must change together or every right would seem to be
    // missing.
    const auto at = [](const char *capability, const char *location) {
        return QString::fromLatin1(capability) + u'@' + QString::fromLatin1(location);
    };
    // Create is held at both ends, so in the cases that use this set an action that is not offered
    // is withheld for the status, the side or a different right, not for want of create.
    const QSet<QString> createBoth{at("inventory.transfers.create", "src"),
                                   at("inventory.transfers.create", "dst")};
    // The first two cases differ only in the location: with the same status and rights, the source
    // may accept or decline and the destination may edit or cancel. The case with the right at the
    // other side acts from "src" but holds create at "dst", and gets nothing, so a right counts
    // only where it is held. A status outside the known words offers nothing, even to a viewer
    // with create at both ends.
    const Case cases[] = {
        {"a request seen by its source",
         "requested",
         {QStringLiteral("src")},
         createBoth,
         {Action::Accept, Action::Decline}},
        {"a request seen by its destination",
         "requested",
         {QStringLiteral("dst")},
         createBoth,
         {Action::Edit, Action::Cancel}},
        {"a draft seen from both sides",
         "draft",
         {QStringLiteral("src"), QStringLiteral("dst")},
         createBoth,
         {Action::Edit, Action::Dispatch, Action::Cancel}},
        {"in transit, received with the edit right",
         "dispatched",
         {QStringLiteral("dst")},
         {at("inventory.transfers.edit", "dst")},
         {Action::Receive}},
        // Cancelling stock on its way needs the delete right; the create right is not enough.
        {"in transit, the source with create only",
         "dispatched",
         {QStringLiteral("src")},
         createBoth,
         {}},
        {"in transit, the source with delete",
         "dispatched",
         {QStringLiteral("src")},
         {at("inventory.transfers.delete", "src")},
         {Action::Cancel}},
        {"a right held at the other side only",
         "draft",
         {QStringLiteral("src")},
         {at("inventory.transfers.create", "dst")},
         {}},
        {"received", "received", {QStringLiteral("src"), QStringLiteral("dst")}, createBoth, {}},
        {"cancelled", "cancelled", {QStringLiteral("src"), QStringLiteral("dst")}, createBoth, {}},
        {"a status this app does not know", "lost", {QStringLiteral("src")}, createBoth, {}},
    };
    state::testing::LocalCatalogPort rules;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda captures its own copy of the set, so the check it makes does not depend on
        // how long the case lives.
        const QSet<QString> rights = c.rights;
        const TransferCan can = [rights](const QString &capability, const QString &location) {
            return rights.contains(capability + u'@' + location);
        };
        EXPECT_EQ(transferActions(rules, transferIn(c.status), c.locations, can), c.offered);
    }
}

// Milk lost 0.5 of 10 at a cost of 2000, so it adds (9.5 - 10) * 2000 = -1000: a loss is negative.
// Sugar has no cost and Cups no receipt, so neither changes the sum. A transfer without lines is
// worth 0.
TEST(TransfersData, TheTransitValueCountsOnlyLinesWithACostAndAReceipt)
{
    api::StockTransfer transfer = transferIn("received");
    transfer.lines = {line("Milk", 10, 9.5, 2000), line("Sugar", 4, 3, std::nullopt),
                      line("Cups", 5, std::nullopt, 100)};
    EXPECT_DOUBLE_EQ(transitValue(transfer), -1000);
    EXPECT_DOUBLE_EQ(transitValue(transferIn("received")), 0);
}

// The differences of a period are asked with its bounds as instants; a period that does not
// read fails the read and asks nothing, never the differences of 1970.
TEST(TransfersData, TheDifferencesAskForThePeriodAndAnUnreadablePeriodFails)
{
    struct Case
    {
        const char *name;
        const char *from;
        const char *to;
        // Says whether a request must reach the transport, and with it which half of the checks
        // below applies: a value, or a validation failure.
        bool asked;
    };
    const Case cases[] = {
        {"a period", "2026-03-01T00:00:00.000Z", "2026-03-31T23:59:59.999Z", true},
        {"no period yet", "", "", false},
        {"an end that does not read", "2026-03-01T00:00:00.000Z", "soon", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Answers with an empty JSON list and records each request. A new transport and container
        // are made for each case, so the count starts from zero and nothing loaded by one case can
        // serve the next.
        auto transport = std::make_shared<state::testing::FakeTransport>(
            [](const api::ApiRequest &) { return state::testing::jsonAnswer("[]"); });
        platform::ProviderContainer container(
            {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(transport))});
        // The fields are filled by position: start, organisation, end. All three are strings, so a
        // swapped pair would still compile and would show up only in the query checked below.
        const TransferDifferencesKey key{QString::fromLatin1(c.from), QStringLiteral("o1"),
                                         QString::fromLatin1(c.to)};
        // The subscription lasts to the end of the case, so the provider has a listener while the
        // turns below run and when its value is read.
        const auto kept
            = container.listen(transferDifferencesProvider(key), [](const auto *, const auto &) {});
        // The read finishes over several turns of the event loop. The count is fixed, so a load
        // that came to need more than five turns would still be pending at the checks.
        for (int turn = 0; turn < 5; ++turn)
            platform::testing::settleOnce();
        const auto value = container.read(transferDifferencesProvider(key));
        // An ASSERT, not an EXPECT, because front() on an empty list is undefined. It ends the
        // whole test, so the cases after a failing one do not run.
        ASSERT_EQ(transport->requests.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const api::ApiRequest &request = transport->requests.front();
            EXPECT_EQ(request.path, QStringLiteral("/inventory/orgs/o1/transfer-differences"));
            // The bounds must go out exactly as the key holds them, milliseconds included, and
            // with "from" ahead of "to", since the pairs are compared as an ordered list.
            EXPECT_EQ(request.query.pairs(),
                      (QList<std::pair<QString, QString>>{
                          {QStringLiteral("from"), QStringLiteral("2026-03-01T00:00:00.000Z")},
                          {QStringLiteral("to"), QStringLiteral("2026-03-31T23:59:59.999Z")}}));
            EXPECT_TRUE(value.hasValue());
        } else {
            ASSERT_TRUE(value.hasError());
            // The pointer is checked before it is used, because the error may be of another kind.
            // The validation code tells a refused period from a failed request.
            const api::ApiException *failure = api::apiExceptionOf(value.error());
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->code(), QString::fromLatin1(api::kApiCodeValidation));
        }
    }
}

TEST(TransfersData, KeysStatusesAndTheLineSummary)
{
    state::Scope scope;
    scope.orgId = QStringLiteral("o1");
    // No branch is set on this scope, yet the key still has a branch id, the nil UUID, so a scope
    // without a branch makes a usable key.
    EXPECT_EQ(transfersKey(scope).branchId, QStringLiteral("00000000-0000-0000-0000-000000000000"));
    scope.orgId = std::nullopt;
    // Without an organisation there is no key at all, rather than a key with a blank organisation
    // in it.
    EXPECT_FALSE(differencesKey(scope).has_value());
    // A tab named after a status filters by that status; "all" and "differences" are tabs but not
    // statuses, so they give no filter.
    EXPECT_EQ(tabStatus(QStringLiteral("draft")), QStringLiteral("draft"));
    EXPECT_FALSE(tabStatus(QStringLiteral("all")).has_value());
    EXPECT_FALSE(tabStatus(QStringLiteral("differences")).has_value());

    // The string tables are empty, so a label that comes back can only be the fallback: an unknown
    // status is shown as the service sent it.
    const state::Translator t{std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en")};
    EXPECT_EQ(transferStatusLabel(t, QStringLiteral("lost")), QStringLiteral("lost"));

    const state::DashFormat format(QStringLiteral("en"), "Africa/Cairo", nullptr);
    api::StockTransfer transfer = transferIn("draft");
    // Qt treats a null and an empty string as equal, so this accepts either one for a transfer
    // without lines.
    EXPECT_EQ(lineSummary(format, t, transfer), QString());
    transfer.lines = {line("Milk", 2.5, std::nullopt, std::nullopt)};
    // A single line shows its name and its quantity. With two lines, as further down, the
    // quantities go and just the names are joined.
    EXPECT_TRUE(lineSummary(format, t, transfer).startsWith(QStringLiteral("Milk · ")));
    EXPECT_TRUE(lineSummary(format, t, transfer).contains(QStringLiteral("2.5")));
    transfer.lines.append(line("Sugar", 1, std::nullopt, std::nullopt));
    EXPECT_EQ(lineSummary(format, t, transfer), QStringLiteral("Milk, Sugar"));
}

// Every case is checked against a line of 2 sent. Typing 2.5 is over and is refused until a note
// is given; 1.5 is a shortfall and passes without one. 2.0004 differs by less than a thousandth
// and counts as sent in full.
TEST(TransfersData, AReceivedLineNeedsANoteOnlyWhenMoreArrivedThanWasSent)
{
    struct Case
    {
        const char *name;
        QString typed;
        std::optional<QString> note;
        bool ok;
        bool over;
        bool shortfall;
        // Set only when more arrived and no usable note came with it, a note of blanks being no
        // note. Text that does not read is refused with this flag off, so the two refusals can be
        // told apart.
        bool needsNote;
    };
    // The Arabic-Indic text is 1.5, written with that script's digits and decimal separator, so it
    // must give the same result as the plain "1.5" case.
    const Case cases[] = {
        {"as sent", QStringLiteral("2"), std::nullopt, true, false, false, false},
        {"within a thousandth", QStringLiteral("2.0004"), std::nullopt, true, false, false, false},
        {"short", QStringLiteral("1.5"), std::nullopt, true, false, true, false},
        {"over without a note", QStringLiteral("2.5"), std::nullopt, false, true, false, true},
        {"over with blanks", QStringLiteral("2.5"), QStringLiteral("   "), false, true, false,
         true},
        {"over with a note", QStringLiteral("2.5"), QStringLiteral("extra tray"), true, true, false,
         false},
        {"Arabic-Indic short", QStringLiteral("١٫٥"), std::nullopt, true, false, true, false},
        {"emptied", QString(), std::nullopt, false, false, false, false},
        {"a point alone", QStringLiteral("."), std::nullopt, false, false, false, false},
        {"a minus", QStringLiteral("-1"), std::nullopt, false, false, false, false},
    };
    state::testing::LocalCatalogPort rules;
    const api::StockTransferLine sent = line("Milk", 2, std::nullopt, std::nullopt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReceivedLine checked = checkReceivedLine(rules, sent, c.typed, c.note);
        EXPECT_EQ(checked.ok, c.ok);
        EXPECT_EQ(checked.over, c.over);
        EXPECT_EQ(checked.shortfall, c.shortfall);
        EXPECT_EQ(checked.needsNote, c.needsNote);
    }
}

TEST(TransfersData, TheReceiptSendsEveryLineWithItsTrimmedNoteAndNothingWhileOneIsRefused)
{
    namespace keys = receiveTransferLineKeys;
    state::testing::LocalCatalogPort rules;
    api::StockTransfer transfer = transferIn("dispatched");
    transfer.lines
        = {line("Milk", 2, std::nullopt, std::nullopt), line("Ice", 4, std::nullopt, std::nullopt)};
    // The ids tie each entry of the dialog to its line of the transfer, so they must be set before
    // the dialog's lines are made from it.
    transfer.lines[0].id = QStringLiteral("l1");
    transfer.lines[1].id = QStringLiteral("l2");
    // The dialog opens with everything received as sent.
    QVariantList lines = receiveTransferLines(transfer);
    const auto opened = receiveRequest(rules, transfer, lines);
    ASSERT_TRUE(opened);
    EXPECT_DOUBLE_EQ(opened->lines[1].qtyReceived, 4);
    // toMap() returns a copy, so the changed map has to be put back into the list; without the
    // last step the typed text would be lost.
    const auto typed = [&lines](int index, const state::FormKey<QString> &key, QString text) {
        QVariantMap line = lines[index].toMap();
        line.insert(key.name(), std::move(text));
        lines[index] = line;
    };
    typed(0, keys::received, QStringLiteral("2.5"));
    // Milk is now 2.5 against 2 sent and has no note. That one line holds back the whole request,
    // although Ice is still in order.
    EXPECT_FALSE(receiveRequest(rules, transfer, lines).has_value());
    typed(0, keys::note, QStringLiteral("  extra tray "));
    const auto request = receiveRequest(rules, transfer, lines);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->lines.size(), 2);
    EXPECT_DOUBLE_EQ(request->lines[0].qtyReceived, 2.5);
    EXPECT_EQ(request->lines[0].note, QStringLiteral("extra tray"));
    EXPECT_FALSE(request->lines[1].note.has_value());
    // A line without a note names it among its explicit nulls as well as leaving the value unset.
    EXPECT_TRUE(request->lines[1].explicitNulls.contains(QStringLiteral("note")));
    // Lines that are not the transfer's, or not all of them, send nothing.
    EXPECT_FALSE(receiveRequest(rules, transfer, lines.mid(0, 1)).has_value());
    // Both entries still belong to the transfer and only their order has changed. Matched by id
    // they would pass as before, so the refusal shows that entry n has to belong to line n.
    std::swap(lines[0], lines[1]);
    EXPECT_FALSE(receiveRequest(rules, transfer, lines).has_value());

    // The closing note follows the same rule as a line's: blanks are no note, and other text is
    // trimmed.
    EXPECT_FALSE(closeRequest(QStringLiteral("  ")).note.has_value());
    EXPECT_EQ(closeRequest(QStringLiteral(" late ")).note, QStringLiteral("late"));
}

} // namespace transfers_data_tests
} // namespace velto::inventory
