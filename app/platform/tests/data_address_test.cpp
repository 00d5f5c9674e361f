// "data:" addresses: the type and bytes they carry, and the texts that are not one.
#include "platform/data_address.h"

#include <gtest/gtest.h>

namespace velto::platform {
namespace {

TEST(DataAddress, ReadsTheTypeAndTheBytesItCarries)
{
    struct Case
    {
        const char *name;
        const char *address;
        const char *mimeType;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"base64", "data:image/png;base64,UE5HIQ==", "image/png", "PNG!"},
        {"percent-encoded", "data:text/csv,a%2Cb%0A1", "text/csv", "a,b\n1"},
        // Parameters other than the encoding stay with the type.
        {"parameters kept", "data:text/plain;charset=utf-8;base64,aGk=", "text/plain;charset=utf-8",
         "hi"},
        {"no type", "data:,hi", "text/plain;charset=US-ASCII", "hi"},
        {"no type, base64", "data:;base64,aGk=", "text/plain;charset=US-ASCII", "hi"},
        {"scheme and encoding in capitals", "DATA:image/png;BASE64,UE5HIQ==", "image/png", "PNG!"},
        {"spaces around", "  data:image/png;base64,UE5HIQ==\n", "image/png", "PNG!"},
        {"empty payload", "data:image/png;base64,", "image/png", ""},
        // Only the first comma ends the header.
        {"commas in the payload", "data:text/csv,a,b", "text/csv", "a,b"},
        // "base64" names the encoding only as the last parameter.
        {"base64 not last", "data:text/plain;base64;x=1,aGk=", "text/plain;base64;x=1", "aGk="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DataAddress> read = parseDataAddress(QString::fromUtf8(c.address));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->mimeType, QString::fromUtf8(c.mimeType));
        EXPECT_EQ(read->bytes, c.bytes);
    }
}

TEST(DataAddress, RefusesTextThatIsNotOneOrDoesNotDecode)
{
    const char *const refused[] = {
        "",
        "https://img.example/latte.png",
        "image/png;base64,UE5HIQ==",
        // No comma: no payload at all.
        "data:image/png;base64",
        "data:image/png;base64,%%%",
        "data:image/png;base64,UE5H IQ==",
        " xdata:image/png;base64,UE5HIQ==",
    };
    for (const char *address : refused) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(parseDataAddress(QString::fromUtf8(address)).has_value());
    }
}

} // namespace
} // namespace velto::platform
