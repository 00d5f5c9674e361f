// The builder's cards as the canvas gets them, over the demo service's Heliopolis plan: their
// titles, addresses, hosts and shared screens, the slots' presence, the sections' counts and
// default; and a line between two cards, refused with a word or taken as one edit.
#include "admin/builder/builder_editor.h"

#include "admin/builder/canvas/builder_canvas.h"

#include "editor_harness.h"

#include "kit/toast.h"
#include "mock/seed_ids.h"
#include "state/branch_plan/edits.h"
#include "state/format/dash_format.h"
#include "state/scope/state.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velto::admin {
namespace builder_cards_tests {

using builder_testing::EditorHarness;
using pages::testing::settle;

// One edit on the draft prepares every case at once: a screen shared by the sections, a printer
// hanging on a host, a network printer without an address, and two pieces without a usable name.
// The cards are then looked up by key and compared with texts built from the edited plan and the
// translator, so no seeded name is written here.
TEST(BranchBuilder, CardsDescribeAddressesHostsAndSharedScreens)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    // A copy, because the change below replaces the builder's plan; the ids taken from it stay
    // good afterwards.
    const state::BuilderPlan shown = *builder->plan();
    const QString screen = shown.devices.back().id;
    const QString till = shown.devices.front().id;
    builder->draft().change([&](const state::PlanPtr &plan) {
        state::BuilderPlan next = *plan;
        // The screen is added only where it is missing, so no section lists it twice and each one
        // holds it afterwards.
        for (state::BuilderSection &section : next.sections)
            if (!section.screenIds.contains(screen))
                section.screenIds << screen;
        next.printers[0].connection = QStringLiteral("usb");
        next.printers[0].hostDeviceId = till;
        next.printers[1].connection = QStringLiteral("network");
        next.printers[1].ip = std::nullopt;
        next.printers[1].name = QString();
        next.sections.back().name = QStringLiteral("  ");
        // The edit works on a copy and hands back a new shared plan. The plan passed in is left as
        // it was, which is what lets an undo return to it.
        return state::sharePlan(next);
    });
    settle();
    // Read after settle(), so the cards are those of the edited plan and not of the plan first
    // loaded.
    const auto &cards = *builder->canvas()->scene().pieces;
    // Cards are found by the key pieceKey makes from kind and id, not by position, so the order of
    // the scene's list does not matter. The view is returned as a copy.
    const auto card = [&cards](const QString &key) {
        return *std::find_if(cards.begin(), cards.end(),
                             [&key](const auto &view) { return view.box.key == key; });
    };
    const state::BuilderPlan &plan = *builder->plan();
    // The subtitle joins the names of the sections that use the screen, in plan order, as "first ·
    // second". The second name is two spaces by now and is joined as it stands: the word for
    // unnamed pieces belongs to titles.
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Device, screen)).subtitle,
              plan.sections[0].name + QStringLiteral(" · ") + plan.sections[1].name);
    // The host is told by its name, found through hostDeviceId, after the word for the connection.
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Printer, plan.printers[0].id)).detail,
              h.t()(QStringLiteral("builder.connection.usb")) + QStringLiteral(" · ")
                  + plan.devices.front().name);
    // With no ip set, a network printer's card shows a fixed text where the address would stand.
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Printer, plan.printers[1].id)).detail,
              h.t()(QStringLiteral("builder.noAddress")));
    // A name of nothing or only spaces is told as unnamed; a named piece keeps its name.
    const QString unnamed = h.t()(QStringLiteral("builder.unnamed"));
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Section, plan.sections.back().id)).title,
              unnamed);
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Printer, plan.printers[1].id)).title, unnamed);
    EXPECT_EQ(card(state::pieceKey(state::PieceKind::Section, plan.sections[0].id)).title,
              plan.sections[0].name);
}

// A line between pieces that cannot work together is told and changes nothing; one that can is
// one undoable edit.
TEST(BranchBuilder, ALineThePlanRefusesIsToldAndOneItTakesIsAnEdit)
{
    EditorHarness h;
    BranchBuilder *builder = h.builder();
    builder->setEditing(true);
    // The pointer is kept, not a copy of the plan, so the comparisons below ask for the very same
    // plan object: a refused line may not even swap in an equal one.
    const state::PlanPtr plan = builder->plan();
    const state::PieceRef section{state::PieceKind::Section, plan->sections.back().id};
    // The two devices stand for the two answers: a section cannot be tied to a "pos" device, but
    // it can to a "kitchen" one.
    const auto till = std::find_if(plan->devices.begin(), plan->devices.end(),
                                   [](const auto &device) { return device.kind == "pos"; });
    const auto screen = std::find_if(plan->devices.begin(), plan->devices.end(),
                                     [](const auto &device) { return device.kind == "kitchen"; });
    ASSERT_NE(till, plan->devices.end());
    ASSERT_NE(screen, plan->devices.end());
    // The link must be new; were the screen already in the section, the second half would prove
    // nothing.
    ASSERT_FALSE(plan->sections.back().screenIds.contains(screen->id));

    builder->link(section, {state::PieceKind::Device, till->id});
    settle();
    EXPECT_EQ(builder->plan(), plan);
    // A refused line leaves no empty step in the history either.
    EXPECT_FALSE(builder->draft().canUndo());
    const auto toasts = h.toasts();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts.front()->kind, kit::DashToastKind::Message);
    EXPECT_EQ(toasts.front()->title, h.t()(QStringLiteral("builder.cantLink")));

    builder->link(section, {state::PieceKind::Device, screen->id});
    settle();
    // Still the one toast from the refusal: a line that is taken is not announced.
    EXPECT_EQ(h.toasts().size(), 1U);
    EXPECT_TRUE(builder->plan()->sections.back().screenIds.contains(screen->id));
    // A single undo leads back to the starting plan object, so the link was exactly one step.
    builder->draft().undo();
    EXPECT_EQ(builder->plan(), plan);
}

// A slot's presence on its card: seen ten minutes ago or less is online, earlier offline with the
// time it was seen, bound to a device the branch no longer lists unclaimed (dashed). Sections say
// their categories and what is cooking there; the default carries its badge.
TEST(BranchBuilder, CardsTellPresenceCookingAndTheDefault)
{
    // The two times lie one microsecond apart, on either side of the limit: 09:50:00 still counts
    // as online, 09:49:59.999999 no longer does. The limit itself is therefore online, and a
    // comparison cut to whole seconds or milliseconds would blur the edge.
    const struct
    {
        const char *seen;
        bool online;
    } rows[] = {{"2026-05-12T09:50:00Z", true}, {"2026-05-12T09:49:59.999999Z", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.seen);
        // The callback rewrites the plan's answer before the builder reads it, so each row needs a
        // harness of its own.
        EditorHarness h(
            QStringLiteral("en"), mock::SeedIds::heliopolis(), [&row](api::ApiResponse answer) {
                boost::json::object view
                    = boost::json::parse(answer.body.toStdString()).as_object();
                boost::json::array &registered = view["devices"].as_array();
                boost::json::array &pieces = view["plan"].as_object()["devices"].as_array();
                // The first registered device gets the row's time, and the first slot is bound to
                // it, whatever the seed had there.
                registered.front().as_object()["last_seen_at"] = row.seen;
                pieces[0].as_object()["device_id"] = registered.front().as_object()["id"];
                // An id that no registered device carries makes the second slot unclaimed.
                pieces[1].as_object()["device_id"] = "no-longer-listed";
                answer.body = QByteArray::fromStdString(boost::json::serialize(view));
                return answer;
            });
        BranchBuilder *builder = h.builder();
        ASSERT_NE(builder->view(), nullptr);
        const state::BuilderPlan &plan = *builder->plan();
        ASSERT_GE(plan.devices.size(), 2);
        const auto &cards = *builder->canvas()->scene().pieces;
        const auto card = [&cards](const QString &key) {
            return *std::find_if(cards.begin(), cards.end(),
                                 [&key](const auto &view) { return view.box.key == key; });
        };
        const builder::PieceView seen
            = card(state::pieceKey(state::PieceKind::Device, plan.devices[0].id));
        ASSERT_TRUE(seen.presence);
        EXPECT_FALSE(seen.unclaimed);
        if (row.online) {
            EXPECT_EQ(seen.presence->tone, state::PresenceTone::Online);
            EXPECT_EQ(seen.presence->label, h.t()(QStringLiteral("builder.online")));
        } else {
            EXPECT_EQ(seen.presence->tone, state::PresenceTone::Offline);
            const state::DashFormat format = h.container->read(state::formatProvider);
            state::TranslateOptions when;
            // The expected stamp goes through the same formatter and the harness's clock, so the
            // test holds neither a time zone nor a wording.
            when.args["when"]
                = format
                      .fmtStamp(
                          state::DateValue(
                              state::Instant(builder->view()->devices.front().lastSeenAt)),
                          state::Instant(std::chrono::time_point_cast<std::chrono::microseconds>(
                              h.clock->now())))
                      .toStdString();
            EXPECT_EQ(seen.presence->label, h.t()(QStringLiteral("builder.seenAt"), when));
        }
        const builder::PieceView gone
            = card(state::pieceKey(state::PieceKind::Device, plan.devices[1].id));
        EXPECT_TRUE(gone.unclaimed);
        ASSERT_TRUE(gone.presence);
        EXPECT_EQ(gone.presence->tone, state::PresenceTone::Unclaimed);
        EXPECT_EQ(gone.presence->label, h.t()(QStringLiteral("builder.notSetUpShort")));
        // The answer did name a device for this slot. Reading the plan drops a binding to a device
        // that is not listed, so the slot comes out as not bound at all.
        EXPECT_EQ(plan.devices[1].deviceId, std::nullopt);

        // A section missing from openItems reads as 0 through the map's operator[], and so is
        // expected to have no cooking line.
        std::map<QString, qint64> cooking;
        for (const api::SectionCount &count : builder->view()->openItems)
            cooking[count.sectionId] = count.count;
        for (const state::BuilderSection &section : plan.sections) {
            SCOPED_TRACE(section.name.toStdString());
            const builder::PieceView shown
                = card(state::pieceKey(state::PieceKind::Section, section.id));
            state::TranslateOptions categories;
            categories.count = double(section.categoryIds.size());
            categories.args["count"] = section.categoryIds.size();
            EXPECT_EQ(shown.subtitle, h.t()(QStringLiteral("builder.categoriesCount"), categories));
            // The badge follows isDefault in both directions: present on a default section, absent
            // on the others.
            EXPECT_EQ(shown.badge.has_value(), section.isDefault);
            // One open item is enough for the detail line; at zero there is no line, not a line
            // saying zero.
            EXPECT_EQ(shown.detail.has_value(), cooking[section.id] >= 1);
        }
    }
}

} // namespace builder_cards_tests
} // namespace velto::admin
