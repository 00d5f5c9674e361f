/*
 * Looks up functions by name in a shared library, once in the C library and once in a library that
 * is not installed. Each lookup fills a typed function pointer and returns whether it succeeded,
 * and the library object remembers a failure for complete() and error(). The first test therefore
 * checks the successful lookup before it asks for missing names.
 */
#include "platform/opened_library.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace velto::platform {
namespace {

using Length = std::size_t (*)(const char *);

TEST(OpenedLibraryTest, FindsFunctionsAndNamesWhatIsMissing)
{
    OpenedLibrary libc("libc.so.6");
    Length length = nullptr;
    ASSERT_TRUE(libc.find(length, "strlen"));
    EXPECT_EQ(length("seven!!"), 7U);
    EXPECT_TRUE(libc.complete());
    EXPECT_TRUE(libc.error(QStringLiteral("The C library")).isEmpty());

    // The first name missing is the one reported, and the library is no longer complete.
    Length first = nullptr;
    Length second = nullptr;
    EXPECT_FALSE(libc.find(first, "velto_no_such_function"));
    EXPECT_FALSE(libc.find(second, "velto_another_missing_one"));
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(libc.complete());
    EXPECT_EQ(libc.error(QStringLiteral("The C library")),
              QStringLiteral("The C library libc.so.6 does not export velto_no_such_function"));
}

TEST(OpenedLibraryTest, ALibraryThatIsNotThereFindsNothingAndSaysWhy)
{
    OpenedLibrary absent("libvelto-not-installed.so.9");
    // Starts as a non-null dummy, never called, so that the null check below proves find() clears
    // the pointer on failure.
    Length length = reinterpret_cast<Length>(1);
    EXPECT_FALSE(absent.find(length, "strlen"));
    EXPECT_EQ(length, nullptr);
    EXPECT_FALSE(absent.complete());
    const QString error = absent.error(QStringLiteral("The encoder"));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("The encoder libvelto-not-installed.so.9 could not be loaded: ")))
        << error.toStdString();
    // Longer than the fixed prefix, so some reason follows the colon; its wording is left open.
    EXPECT_GT(error.size(), QStringLiteral("The encoder libvelto-not-installed.so.9 could not be "
                                           "loaded: ")
                                .size());
}

} // namespace
} // namespace velto::platform
