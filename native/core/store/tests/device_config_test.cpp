// The device configuration's stored text: written whole in its fixed order, read by the record
// layer with defaults for what is missing, and refused whole for a repeated, mistyped or
// out-of-range member.
#include "core/store/device_config.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// What a fresh configuration writes: optional members appear as null rather than being left out,
// and the flags as false. The comparison is byte for byte, so a member added, renamed or moved
// must change this text too.
constexpr const char *kDefaultText
    = R"({"branch_id":null,"branch_name":null,"station_id":null,"printer_host":null,)"
      R"("printer_port":null,"printer_brand":null,"printer_transport":null,)"
      R"("printer_bt_address":null,"printer_bt_name":null,"printer_paper_dots":null,)"
      R"("reconfiguring":false,"lan_hub":null,"scan_camera":null,"hide_receipt_stub":false,)"
      R"("hide_receipt_get_velto":false})";

TEST(DeviceConfigText, WritesEveryMemberInOrderAndReadsItBack)
{
    EXPECT_EQ(device_config_to_json(DeviceConfig{}), kDefaultText);
    EXPECT_EQ(device_config_from_json(kDefaultText), DeviceConfig{});
    // Blanks around the object are accepted, and an object with no members gives the defaults.
    EXPECT_EQ(device_config_from_json(" {} \n"), DeviceConfig{});

    DeviceConfig full;
    // The blanks at both ends must survive the round trip: neither writing nor reading trims.
    full.branch_id = " b1 ";
    full.printer_host = "10.0.0.9";
    // This and the paper width are the largest values of 16 and 32 bits; 4294967296, one above the
    // second, is refused in the next test.
    full.printer_port = 65535;
    full.printer_paper_dots = 4294967295u;
    full.reconfiguring = true;
    full.lan_hub = "10.0.0.5:7788";
    full.scan_camera = "rear";
    full.hide_receipt_get_velto = true;
    EXPECT_EQ(device_config_from_json(device_config_to_json(full)), full);

    // The unknown member `extra` is skipped with all it nests. Port 0 must come back as a value,
    // distinct from a port that is not set.
    auto partial = device_config_from_json(
        R"({"branch_id":"b1","printer_host":"h","printer_port":0,"extra":[1,{"a":2}],)"
        R"("lan_hub":"10.0.0.5:7788","reconfiguring":false})");
    ASSERT_TRUE(partial) << partial.error().message();
    EXPECT_EQ(partial->printer_port, 0);
    EXPECT_EQ(partial->lan_hub, "10.0.0.5:7788");
    EXPECT_FALSE(partial->station_id);
    EXPECT_FALSE(partial->hide_receipt_stub);
}

TEST(DeviceConfigText, RefusesTheWholeTextForOneBadMember)
{
    // Some near misses: 9100.0 is refused though it is a whole number, a flag does not take the
    // null that optional members do, and a repeated member is refused even when both values agree.
    // The last two cases are a complete object with text after it and one cut short.
    const std::pair<const char *, const char *> kCases[] = {
        {R"({"printer_port":70000})", "invalid value: integer `70000`"},
        {R"({"printer_port":-1})", "invalid value: integer `-1`"},
        {R"({"printer_port":9100.0})", "invalid type: floating point"},
        {R"({"printer_port":"9100"})", "invalid type: string"},
        {R"({"printer_paper_dots":-1})", "invalid value: integer `-1`"},
        {R"({"printer_paper_dots":4294967296})", "invalid value"},
        {R"({"reconfiguring":null})", "invalid type: null, expected a boolean"},
        {R"({"hide_receipt_stub":0})", "expected a boolean"},
        {R"({"lan_hub":true})", "invalid type: boolean `true`, expected a string"},
        {R"({"scan_camera":1})", "expected a string"},
        {R"({"lan_hub":"h","lan_hub":"h"})", "duplicate field `lan_hub`"},
        {R"({"branch_id":5})", "expected a string"},
        {R"("config")", "expected struct DeviceConfig"},
        {R"(null)", "expected struct DeviceConfig"},
        {R"([null])", "expected struct DeviceConfig"},
        {R"({} x)", "trailing characters"},
        {R"({)", "EOF while parsing"},
    };
    for (const auto &[text, expected] : kCases) {
        auto read = device_config_from_json(text);
        // Stops the test here, since a text that was accepted has no error to look into below.
        ASSERT_FALSE(read) << text;
        // Only a part of the message is matched, so the words around it may change.
        EXPECT_NE(read.error().message().find(expected), std::string::npos)
            << text << " gave " << read.error().message();
    }
}

} // namespace
