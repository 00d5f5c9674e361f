// How a size label reads in each language.
#include "state/format/size_names.h"

#include <gtest/gtest.h>

namespace velto::state {
namespace {

// Builds a translator over a small table of its own, so the test does not depend on the wording of
// the application's strings. The label has to be matched to a key before the table can answer.
Translator arabic()
{
    StringTable table{
        {QStringLiteral("sizes.oneSize"), QString::fromUtf8("حجم واحد")},
        {QStringLiteral("sizes.small"), QString::fromUtf8("صغير")},
        {QStringLiteral("sizes.regular"), QString::fromUtf8("عادي")},
        {QStringLiteral("sizes.medium"), QString::fromUtf8("وسط")},
        {QStringLiteral("sizes.large"), QString::fromUtf8("كبير")},
        {QStringLiteral("sizes.single"), QString::fromUtf8("مفرد")},
        {QStringLiteral("sizes.double"), QString::fromUtf8("مزدوج")},
    };
    return Translator(std::make_shared<const Strings>(StringTables{{QStringLiteral("ar"), table}}),
                      QStringLiteral("ar"));
}

// Common names are compared without regard to case or outer spaces, and as a whole: " large "
// finds the Arabic word, "Large cup" does not. The reserved "one_size" is compared exactly, so
// "One_size" comes back as typed although the table has a text for it.
TEST(SizeNamesTest, CommonNamesReadInTheLanguageOthersAsTyped)
{
    const struct
    {
        const char *name;
        const char *label;
        const char *shown;
    } rows[] = {
        {"reserved one size", "one_size", "حجم واحد"},
        {"regular", "Regular", "عادي"},
        {"any case, outer spaces", " large ", "كبير"},
        {"small", "SMALL", "صغير"},
        {"medium", "Medium", "وسط"},
        // The seed's espresso and Turkish coffee shots.
        {"single", "Single", "مفرد"},
        {"double", "double", "مزدوج"},
        // Only the exact reserved label is the one size; a look-alike is a typed label.
        {"reserved label's case", "One_size", "One_size"},
        {"a typed label", "Extra hot 16oz", "Extra hot 16oz"},
        {"a common name inside a longer label", "Large cup", "Large cup"},
        {"empty", "", ""},
    };
    // One Arabic translator serves all rows, so an English result means that the label was passed
    // through.
    const Translator t = arabic();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sizeName(t, QString::fromUtf8(row.label)), QString::fromUtf8(row.shown));
    }
}

} // namespace
} // namespace velto::state
