// The category form: the English name is what a category needs, and a newer record refills only
// an untouched form.
#include "menu/data/category_form.h"

#include "state/forms/form_draft.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

// A fresh draft for each call, over an empty string table: these tests look at validity and
// values, not at message texts.
state::FormDraft categoryDraft()
{
    return state::FormDraft(
        categoryForm(), state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                          QStringLiteral("en")));
}

// Shaped like the service's record: the Arabic name sits under name_translations, and the form
// joins it to the English one in a single value.
boost::json::object record(const char *name, const char *arabic, bool active)
{
    boost::json::object out = boost::json::parse(R"({"id":"c1"})").as_object();
    out["name"] = name;
    out["name_translations"] = boost::json::object{{"ar", arabic}};
    out["is_active"] = active;
    return out;
}

// The name field holds two strings, English first, and the rule looks at the first. Spaces count
// as no name, and 121 characters are too many.
TEST(CategoryForm, TheEnglishNameIsRequired)
{
    const struct
    {
        const char *name;
        QStringList names;
        bool valid;
    } cases[] = {{"both", {QStringLiteral("Drinks"), QStringLiteral("مشروبات")}, true},
                 {"English only", {QStringLiteral("Drinks"), QString()}, true},
                 {"spaces", {QStringLiteral("   "), QString()}, false},
                 {"Arabic only", {QString(), QStringLiteral("مشروبات")}, false},
                 {"too long", {QString(121, u'x'), QString()}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        state::FormDraft draft = categoryDraft();
        draft.setValue(QStringLiteral("name"), c.names);
        EXPECT_EQ(draft.valid(), c.valid);
    }
    // A new category starts active.
    EXPECT_TRUE(categoryDraft().flag(QStringLiteral("is_active")));
}

// Each draft is loaded twice. The second load plays a newer record arriving while the form is
// open; whether a value was set in between decides if it takes effect.
TEST(CategoryForm, ANewerRecordRefillsOnlyAnUntouchedForm)
{
    state::FormDraft untouched = categoryDraft();
    untouched.load(record("Drinks", "مشروبات", true));
    EXPECT_EQ(untouched.value(QStringLiteral("name")).toStringList(),
              (QStringList{QStringLiteral("Drinks"), QStringLiteral("مشروبات")}));
    untouched.load(record("Hot drinks", "", false));
    // value(0) yields an empty string on an empty list, so a lost name fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(untouched.value(QStringLiteral("name")).toStringList().value(0),
              QStringLiteral("Hot drinks"));
    EXPECT_FALSE(untouched.flag(QStringLiteral("is_active")));

    state::FormDraft edited = categoryDraft();
    edited.load(record("Drinks", "مشروبات", true));
    // Changing the English name alone is enough to keep the typed text when the newer record
    // comes.
    edited.setValue(QStringLiteral("name"),
                    QStringList{QStringLiteral("Warm drinks"), QStringLiteral("مشروبات")});
    edited.load(record("Hot drinks", "", false));
    EXPECT_EQ(edited.value(QStringLiteral("name")).toStringList().value(0),
              QStringLiteral("Warm drinks"));
}

} // namespace
} // namespace velto::menu
