// Texts of records for the readers' table tests: a sound object with one member taken out,
// replaced or added, and the check that each text is refused with a given part of the message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velto::core::testing {

using Members = std::vector<std::pair<std::string, std::string>>; // key, JSON text of the value

// The object of `members` with `member` taken out when `value` is empty, else given `value`
// (added at the end when it is not one of them).
inline std::string object_text(const Members &members, const std::string &member = "",
                               const std::string &value = "")
{
    std::string out = "{";
    bool found = false;
    for (const auto &[key, sound] : members) {
        found = found || key == member;
        if (key == member && value.empty())
            continue;
        out += (out.size() > 1 ? "," : "") + ("\"" + key + "\":") + (key == member ? value : sound);
    }
    if (!found && !member.empty())
        out += (out.size() > 1 ? "," : "") + ("\"" + member + "\":") + value;
    return out + "}";
}

// The array form: the members' values in their order.
inline std::string array_text(const Members &members)
{
    std::string out = "[";
    for (const auto &[key, sound] : members)
        out += (out.size() > 1 ? "," : "") + sound;
    return out + "]";
}

struct Refusal
{
    std::string text;
    std::string expected; // a part of the refusal's message
};

// Each text refused by `read`, its message holding the expected part.
template<class Read> void expect_refusals(Read read, const std::vector<Refusal> &rows)
{
    for (const auto &row : rows) {
        auto result = read(row.text);
        ASSERT_FALSE(result) << row.text;
        EXPECT_NE(result.error().message().find(row.expected), std::string::npos)
            << row.text << " gave " << result.error().message();
    }
}

// Rows refusing each required key of `members` when absent and when null.
inline void add_required_refusals(std::vector<Refusal> &rows, const Members &members,
                                  const std::vector<std::string> &required)
{
    for (const auto &key : required) {
        rows.push_back({object_text(members, key), "missing field `" + key + "`"});
        rows.push_back({object_text(members, key, "null"), "invalid type: null"});
    }
}

} // namespace velto::core::testing
