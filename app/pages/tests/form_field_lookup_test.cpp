// A page asks its form's view for a field by its key; a key the form does not declare (a field
// renamed in its form, the page left behind) must fail wherever it is asked, not hand the page a
// null widget to crash on later. Through a field's typed handle, a wrong kind or value type is a
// compile error.
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "state/forms/form_draft.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace velto::pages {
namespace {

state::FormSpec smallForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("label"), QStringLiteral("common.name")),
        state::selectField(
            QStringLiteral("shape"), QStringLiteral("common.type"),
            {state::fieldOption(QStringLiteral("rect"), QStringLiteral("common.none"))}),
        state::switchField(QStringLiteral("active"), QStringLiteral("common.active")),
    };
    return spec;
}

TEST(FormFieldLookup, AnUndeclaredKeyFailsWhicheverWayItIsAsked)
{
    const state::Translator t(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
    state::FormDraft draft(smallForm(), t);
    FormView view(draft, t, QStringLiteral("t"));

    EXPECT_NE(view.textField(QStringLiteral("label")), nullptr);
    EXPECT_NE(view.selectField(QStringLiteral("shape")), nullptr);
    EXPECT_NE(view.switchField(QStringLiteral("active")), nullptr);
    // Declared, but not of the kind asked for: nothing, and no fault of the form's.
    EXPECT_EQ(view.textField(QStringLiteral("active")), nullptr);
    // Asking first, or showing a field only some forms declare, is no fault either.
    EXPECT_TRUE(view.declares(QStringLiteral("label")));
    EXPECT_FALSE(view.declares(QStringLiteral("labelRenamed")));
    view.setFieldVisible(QStringLiteral("labelRenamed"), false);

    const struct
    {
        const char *name;
        std::function<const void *()> ask;
    } rows[] = {
        {"text", [&] { return view.textField(QStringLiteral("labelRenamed")); }},
        {"select", [&] { return view.selectField(QStringLiteral("labelRenamed")); }},
        {"switch", [&] { return view.switchField(QStringLiteral("labelRenamed")); }},
        {"segments", [&] { return view.segments(QStringLiteral("labelRenamed")); }},
        {"widget", [&] { return view.fieldWidget(QStringLiteral("labelRenamed")); }},
        {"taken", [&] { return view.takeField(QStringLiteral("labelRenamed")); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const void *found = &row;
        EXPECT_NONFATAL_FAILURE(found = row.ask(), "no field \"labelRenamed\"");
        EXPECT_EQ(found, nullptr);
    }
}

namespace handleKeys {
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<QString> shape{"shape"};
inline constexpr state::FormKey<bool> active{"active"};
inline constexpr state::FormKey<QStringList> names{"names"};
} // namespace handleKeys

// What the handle refuses at build time: each line holds only while the wrong use stays a
// compile error.
template<typename Key, typename Value>
concept DraftTakes = requires(state::FormDraft &draft, Key key, Value value)
{
    draft.setValue(key, value);
};
template<typename Key>
concept TextFieldOf = requires(const FormView &view, Key key)
{
    view.textField(key);
};
template<typename Key>
concept SwitchFieldOf = requires(const FormView &view, Key key)
{
    view.switchField(key);
};
template<typename Key>
concept MakesText = requires(Key key)
{
    state::textField(key, QString());
};
template<typename Key>
concept MakesSwitch = requires(Key key)
{
    state::switchField(key, QString());
};

static_assert(DraftTakes<state::FormKey<bool>, bool>);
static_assert(!DraftTakes<state::FormKey<bool>, QString>);
static_assert(!DraftTakes<state::FormKey<QString>, QStringList>);
static_assert(TextFieldOf<state::FormKey<QString>> && !TextFieldOf<state::FormKey<bool>>);
static_assert(SwitchFieldOf<state::FormKey<bool>> && !SwitchFieldOf<state::FormKey<QString>>);
static_assert(MakesText<state::FormKey<QString>> && !MakesText<state::FormKey<bool>>);
static_assert(MakesSwitch<state::FormKey<bool>> && !MakesSwitch<state::FormKey<QStringList>>);
static_assert(std::is_same_v<
              decltype(std::declval<const state::FormDraft &>().value(handleKeys::active)), bool>);

TEST(FormFieldLookup, AHandleReachesTheFieldItDeclaredWithItsKindsValue)
{
    const state::Translator t(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
    state::FormSpec spec;
    spec.fields = {
        state::textField(handleKeys::label, QStringLiteral("common.name")).required(),
        state::switchField(handleKeys::active, QStringLiteral("common.active")).startingAt(true),
        state::bilingualField(handleKeys::names, QStringLiteral("common.name")),
    };
    state::FormDraft draft(spec, t);
    FormView view(draft, t, QStringLiteral("t"));

    // The handle names the same field the text key does.
    ASSERT_NE(spec.field(handleKeys::label.name()), nullptr);
    EXPECT_EQ(view.textField(handleKeys::label), view.textField(QStringLiteral("label")));
    EXPECT_EQ(view.switchField(handleKeys::active), view.switchField(QStringLiteral("active")));
    EXPECT_TRUE(draft.value(handleKeys::active));

    EXPECT_TRUE(draft.setValue(handleKeys::label, QStringLiteral("Bar")));
    EXPECT_EQ(draft.value(QStringLiteral("label")).toString(), QStringLiteral("Bar"));
    EXPECT_TRUE(draft.dirty(handleKeys::label));
    EXPECT_TRUE(draft.setValue(handleKeys::names, QStringList{QStringLiteral("Bar"), QString()}));
    EXPECT_EQ(draft.value(handleKeys::names).value(0), QStringLiteral("Bar"));
    // A page's own value goes in through the handle without counting as an edit.
    EXPECT_TRUE(draft.assign(handleKeys::active, false));
    EXPECT_FALSE(draft.dirty(handleKeys::active) && draft.value(handleKeys::active));

    (void)draft.setValue(handleKeys::label, QString());
    EXPECT_FALSE(draft.beginSubmit());
    EXPECT_TRUE(draft.error(handleKeys::label).has_value());
    EXPECT_TRUE(handleKeys::label == QStringLiteral("label"));
    EXPECT_FALSE(handleKeys::label == QStringLiteral("labels"));
    // A handle of a field another form declares is as loud as a text key.
    const void *found = &draft;
    EXPECT_NONFATAL_FAILURE(found = view.selectField(handleKeys::shape), "no field \"shape\"");
    EXPECT_EQ(found, nullptr);
}

} // namespace
} // namespace velto::pages
