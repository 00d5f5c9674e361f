// A page asks its form's view for a field by its key; a key the form does not declare (a field
// renamed in its form, the page left behind) must fail wherever it is asked, not hand the page a
// null widget to crash on later.
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "state/forms/form_draft.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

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

} // namespace
} // namespace velto::pages
