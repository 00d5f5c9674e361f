/*
 * Compares the whole list of problem texts from serverCheck with an expected list, so wording,
 * count and order all matter. The main test starts from one plan without problems, replaces a
 * single stretch of its JSON text per case, parses the result and checks it. The other two tests
 * write their own JSON, one for repeated texts and one for rules that look across sections. A
 * spoiled piece can also cause a problem in a piece that refers to it, and the expected lists
 * include those follow-on texts.
 */
#include "mock/admin/plan_check.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace velto::mock::admin {
namespace {

using state::BuilderPlan;

// Malformed text, or text that is not a JSON object, makes Boost.JSON throw. A replacement that
// breaks the syntax therefore ends the test with an exception and is not mistaken for a plan
// problem.
BuilderPlan planOf(std::string_view text)
{
    return BuilderPlan::fromJson(boost::json::parse(text).as_object());
}

// A till with its receipt printer, a kitchen screen, a kitchen printer and one default section:
// a plan with no problem, which each case below spoils in one place.
constexpr std::string_view kSound = R"({
  "devices":[
    {"id":"till","kind":"pos","name":"Till","receipt_printer_id":"rp","device_id":"dev1","x":0,"y":0},
    {"id":"scr","kind":"kitchen","name":"Screen","x":680,"y":0}],
  "printers":[
    {"id":"rp","role":"receipt","name":"Receipt","connection":"network","ip":"10.0.0.5","port":9100,
     "paper_mm":80,"x":0,"y":180},
    {"id":"kp","role":"kitchen","name":"Grill printer","connection":"usb","host_device_id":"till",
     "paper_mm":58,"x":680,"y":120}],
  "sections":[
    {"id":"sec","name":"Grill","is_default":true,"category_ids":["c1"],"screen_ids":["scr"],
     "printer_ids":["kp"],"x":340,"y":0}]})";

// Replaces the first match and leaves later ones alone, so the pattern must be long enough to
// reach the intended piece. For example, "name":"Screen", with its comma hits the kitchen slot.
std::string spoiled(std::string_view from, std::string_view to)
{
    std::string text(kSound);
    const std::size_t at = text.find(from);
    // The ASSERT macros need a function that returns void, so this one expects and goes on with
    // the sound text. The pattern is printed because the case table is built before a case name is
    // put in the trace.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(PlanServerCheckTest, ProblemTextsInPlanOrder)
{
    struct Case
    {
        const char *name;
        std::string plan;
        // The complete list in order; an empty list means that the plan must pass.
        QStringList problems;
    };
    // Patterns that span two lines of kSound must match its line breaks and indentation, so
    // reformatting that text breaks them. A follow-on example: with kind "kds" the slot scr gets
    // its own text, then Grill, which still lists scr, is told that the piece is not a kitchen
    // screen. For ports, 65535 passes while 0 and 70000 fail.
    const Case cases[] = {
        {"sound plan", std::string(kSound), {}},
        {"empty plan", "{}", {}},
        {"slot id equal to a section id, told once when the section's id is taken",
         spoiled(R"("id":"sec")", R"("id":"scr")"),
         {"Piece scr appears twice in the plan"}},
        {"unknown slot kind",
         spoiled(R"("kind":"kitchen")", R"("kind":"kds")"),
         {"Device scr has an unknown kind 'kds'", "'Grill' shows on a piece that is not a kitchen "
                                                  "screen"}},
        {"till printing receipts on a kitchen printer",
         spoiled(R"("receipt_printer_id":"rp")", R"("receipt_printer_id":"kp")"),
         {"'Till' prints receipts on a piece that is not a receipt printer"}},
        {"till whose receipt printer is not in the plan",
         spoiled(R"("receipt_printer_id":"rp")", R"("receipt_printer_id":"gone")"),
         {"'Till' prints receipts on a piece that is not a receipt printer"}},
        {"kitchen screen with a receipt printer",
         spoiled(R"("name":"Screen",)", R"("name":" Screen ","receipt_printer_id":"rp",)"),
         {"'Screen' prints receipts on a piece that is not a receipt printer"}},
        {"one device in two slotPlan",
         spoiled(R"("name":"Screen",)", R"("name":"Screen","device_id":"dev1",)"),
         {"One device can fill only one slot"}},
        {"unknown role and connection",
         spoiled(R"("role":"kitchen","name":"Grill printer","connection":"usb")",
                 R"("role":"bar","name":"Grill printer","connection":"wifi")"),
         {"Printer kp has an unknown role 'bar'", "Printer kp has an unknown connection 'wifi'",
          "'Grill' prints on a piece that is not a kitchen printer"}},
        {"printer without a name, odd paper and a port of 0",
         spoiled(R"("name":"Receipt","connection":"network","ip":"10.0.0.5","port":9100,
     "paper_mm":80)",
                 R"("name":"  ","connection":"network","ip":"10.0.0.5","port":0,"paper_mm":76)"),
         {"Every printer needs a name", "'' must use 58 or 80 mm paper",
          "'' has a port outside 1-65535"}},
        {"port above the range",
         spoiled(R"("port":9100)", R"("port":70000)"),
         {"'Receipt' has a port outside 1-65535"}},
        {"highest port passes", spoiled(R"("port":9100)", R"("port":65535)"), {}},
        {"address with spaces around it passes",
         spoiled(R"("ip":"10.0.0.5")", R"("ip":" 10.0.0.5 ")"),
         {}},
        {"address with a leading zero",
         spoiled(R"("ip":"10.0.0.5")", R"("ip":"010.0.0.5")"),
         {"'Receipt' is on the network but has no valid IP address"}},
        {"network printer without an address",
         spoiled(R"("ip":"10.0.0.5",)", ""),
         {"'Receipt' is on the network but has no valid IP address"}},
        {"plugged-in printer on a piece that is not a slot",
         spoiled(R"("host_device_id":"till")", R"("host_device_id":"rp")"),
         {"'Grill printer' is plugged in but not into a device in this plan"}},
        {"section without outputs",
         spoiled(R"("screen_ids":["scr"],
     "printer_ids":["kp"])",
                 R"("screen_ids":[],"printer_ids":[])"),
         {"'Grill' has no screen or printer, so its orders would go nowhere"}},
        {"section printing on the receipt printer",
         spoiled(R"("screen_ids":["scr"],
     "printer_ids":["kp"])",
                 R"("printer_ids":["rp"])"),
         {"'Grill' prints on a piece that is not a kitchen printer"}},
        {"section without a default",
         spoiled(R"("is_default":true)", R"("is_default":false)"),
         {"Exactly one section must take the items no other section claims"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serverCheck(planOf(c.plan)), c.problems);
    }
}

// A text is dropped when it equals the one just before it, not when it occurred somewhere earlier
// in the list.
TEST(PlanServerCheckTest, ARepeatedTextIsListedAgainOnlyAfterAnother)
{
    // The first slot has an empty name and the second a single space; both count as nameless. The
    // kind of the second slot decides whether another text comes between the two.
    const auto slotPlan = [](const char *secondKind) {
        return planOf(std::string(R"({"devices":[{"id":"a","kind":"pos","name":"","x":0,"y":0},)")
                      + R"({"id":"b","kind":")" + secondKind + R"(","name":" ","x":0,"y":0}]})");
    };
    EXPECT_EQ(serverCheck(slotPlan("pos")), QStringList{"Every device needs a name"});
    // The kind of slot b is reported before its name, which separates the two equal texts, so both
    // stay.
    EXPECT_EQ(serverCheck(slotPlan("till")),
              (QStringList{"Every device needs a name", "Device b has an unknown kind 'till'",
                           "Every device needs a name"}));
}

TEST(PlanServerCheckTest, SectionsNamesCategoriesAndDefaults)
{
    // Bar, then "bar " with a trailing space; the one category in all three sections; three
    // defaults. The default text comes once, last.
    const BuilderPlan plan = planOf(R"({
      "devices":[{"id":"scr","kind":"kitchen","name":"Screen","x":0,"y":0}],
      "sections":[
        {"id":"a","name":"Bar","is_default":true,"category_ids":["c"],"screen_ids":["scr"],"x":0,"y":0},
        {"id":"b","name":"bar ","is_default":true,"category_ids":["c"],"screen_ids":["scr"],"x":0,"y":0},
        {"id":"c","name":"Grill","is_default":true,"category_ids":["c","c"],"screen_ids":["scr"],"x":0,"y":0}]})");
    // Names are compared without outer spaces and without regard to case, so "bar " clashes with
    // "Bar" and is quoted trimmed, in its own spelling. Grill lists the category twice itself, yet
    // gets one text for it.
    EXPECT_EQ(serverCheck(plan),
              (QStringList{"Two sections are called 'bar'",
                           "A category is in two sections (again in 'bar')",
                           "A category is in two sections (again in 'Grill')",
                           "Exactly one section must take the items no other section claims"}));
}

} // namespace
} // namespace velto::mock::admin
