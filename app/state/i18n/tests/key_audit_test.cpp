/*
 * Audits a small Arabic and English table set in which some keys are sound and others carry a
 * fault, and checks that sound keys give no problem while a faulty one gives a line with the
 * expected fragment. Each faulty key is audited in its own call, so a problem of one key cannot
 * satisfy the row of another. A separate test pins how placeholder names are read out of a text.
 */
#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

// Each row is a fault a string file can carry; the audit must name its key.
TEST(KeyAuditTest, NamesEveryKeyThatDoesNotResolveInBothLanguages)
{
    // The Arabic "ok.count" has no "_zero" entry and must still pass, while "bad.arabicForms" with
    // only "_one" and "_other" must not.
    const Strings strings{StringTables{
        {"en",
         {{"ok.plain", "Hello {{name}}"},
          {"ok.count_one", "{{count}} item"},
          {"ok.count_other", "{{count}} items"},
          {"bad.nested.one", "{count} item"}, // plural written as a nested object
          {"bad.nested.other", "{count} items"},
          {"bad.braces", "About {count} orders"},
          {"bad.onlyEnglish", "English"},
          {"bad.names", "For {{name}}"},
          {"bad.arabicForms_one", "one"},
          {"bad.arabicForms_other", "{{count}} many"}}},
        {"ar",
         {{"ok.plain", QStringLiteral(u"مرحبا {{name}}")},
          {"ok.count_one", QStringLiteral(u"عنصر واحد")},
          {"ok.count_two", QStringLiteral(u"عنصران")},
          {"ok.count_few", QStringLiteral(u"{{count}} عناصر")},
          {"ok.count_many", QStringLiteral(u"{{count}} عنصرًا")},
          {"ok.count_other", QStringLiteral(u"{{count}} عنصر")},
          {"bad.nested.one", QStringLiteral(u"عنصر")},
          {"bad.nested.other", QStringLiteral(u"{count} عنصر")},
          {"bad.braces", QStringLiteral(u"نحو {count} طلب")},
          {"bad.names", QStringLiteral(u"لـ {{customer}}")},
          {"bad.arabicForms_one", QStringLiteral(u"واحد")},
          {"bad.arabicForms_other", QStringLiteral(u"{{count}} كثير")}}},
    }};
    EXPECT_TRUE(auditTextKeys(strings, {"ok.plain", "ok.count"}).empty());

    const struct
    {
        const char *key;
        const char *expected; // a fragment of the problem line
    } rows[] = {
        {"bad.nested", "bad.nested (en): missing"},
        {"bad.braces", "bad.braces (en): placeholder left unfilled"},
        {"bad.onlyEnglish", "bad.onlyEnglish (ar): missing"},
        {"bad.names", "different placeholders"},
        {"bad.arabicForms", "no plural form \"few\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        const auto problems = auditTextKeys(strings, {QString::fromLatin1(row.key)});
        // Stops here on an empty list, because the failure message below reads problems.front().
        ASSERT_FALSE(problems.empty());
        bool found = false;
        // One key can give several lines, so the expected fragment may stand in any of them.
        for (const auto &problem : problems)
            found = found || problem.contains(QString::fromUtf8(row.expected));
        EXPECT_TRUE(found) << problems.front().toStdString();
    }
}

TEST(KeyAuditTest, NamesThePlaceholdersOfAText)
{
    // Spaces around a name and a format after the comma are dropped, and single braces name
    // nothing.
    EXPECT_EQ(placeholderNames(QStringLiteral("{{ name }} and {{count, number}} {single}")),
              (std::set<QString>{"name", "count"}));
}

} // namespace
