// The one e-mail rule every field that takes an address checks with.
#include "state/format/email_text.h"

#include <gtest/gtest.h>

#include <utility>

namespace velto::state {
namespace {

TEST(EmailText, TheWholeTextIsOneAddress)
{
    const std::pair<const char *, bool> rows[] = {
        {"a@b.co", true},
        {"a@b.c.", true}, // a trailing dot after such a part still passes
        {"a@b", false},   // no dot after the @
        {"bad@", false},
        {"@b.co", false},
        {"a@@b.co", false},
        {"a b@c.co", false},
        {"a@b.co\n", false}, // "$" matched before a final line break
        {"a@.co", false},
        {"a@b.", false},
        {" A@B.CO", false}, // neither trimmed nor
                            // lower-cased
        {"A@B.CO", true},
        {"hello", false},
        {"", false},
    };
    for (const auto &[text, valid] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(isEmailAddress(QString::fromUtf8(text)), valid);
    }
}

} // namespace
} // namespace velto::state
