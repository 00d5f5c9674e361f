// A set of choices on the form host: a tick goes through the draft and is sent in the order it
// was ticked, the chips follow the draft, a check's or the service's refusal stands under the
// chips, and new choices keep what was ticked.
#include "pages/form_choices.h"

#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/controls.h"
#include "kit/form_fields.h"
#include "state/forms/form_draft.h"

#include <QMainWindow>
#include <QTest>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::pages {
namespace form_choices_tests {

namespace json = boost::json;
using pages::testing::settle;

namespace personKeys {
inline constexpr state::FormKey<QVariantList> branches{"branches"};
} // namespace personKeys

state::Translator english()
{
    return state::Translator(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
}

state::FormSpec personForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textListField(personKeys::branches, QStringLiteral("common.branch"),
                             QStringLiteral("branch_ids"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (state::textsOf(value).isEmpty())
                    return QStringLiteral("common.requiredField");
                return std::nullopt;
            }),
    };
    return spec;
}

struct Harness
{
    QMainWindow window;
    state::FormDraft draft{personForm(), english()};
    FormView *view = new FormView(draft, english(), QStringLiteral("person"));
    FormChoices *choices = nullptr;

    Harness()
    {
        window.setCentralWidget(view);
        window.resize(600, 400);
        draft.load(json::parse(R"({"branch_ids":["b2"]})").as_object());
        choices = new FormChoices(*view, personKeys::branches, english());
        choices->setOptions({kit::dashOption(QStringLiteral("b1"), QStringLiteral("Maadi")),
                             kit::dashOption(QStringLiteral("b2"), QStringLiteral("Zamalek")),
                             kit::dashOption(QStringLiteral("b3"), QStringLiteral("Dokki"))});
        window.show();
        settle();
    }

    [[nodiscard]] bool shownTicked(const char *value) const
    {
        const kit::DashCheckChip *chip = choices->chip(QLatin1String(value));
        return chip && chip->checked().value_or(false);
    }
    [[nodiscard]] std::string sent() const { return json::serialize(draft.body()); }
};

TEST(FormChoices, ATapIsTheDraftsAndGoesInTheOrderTicked)
{
    Harness h;
    EXPECT_EQ(h.choices->objectName(), QStringLiteral("person-branches"));
    ASSERT_NE(h.view->findChild<kit::DashCheckChip *>(QStringLiteral("person-branches-b3")),
              nullptr);
    EXPECT_TRUE(h.shownTicked("b2"));
    EXPECT_FALSE(h.draft.dirty());

    QTest::mouseClick(h.choices->chip(QStringLiteral("b3")), Qt::LeftButton);
    QTest::mouseClick(h.choices->chip(QStringLiteral("b1")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(h.draft.dirty());
    EXPECT_EQ(h.sent(), R"({"branch_ids":["b2","b3","b1"]})");
    EXPECT_TRUE(h.shownTicked("b1"));

    // Untick takes it out, wherever it stood; a value set from elsewhere shows on the chips.
    h.choices->tick(QStringLiteral("b2"), false);
    EXPECT_EQ(h.sent(), R"({"branch_ids":["b3","b1"]})");
    EXPECT_FALSE(h.shownTicked("b2"));
    (void)h.draft.setValue(personKeys::branches,
                           state::textListValue({QStringLiteral("b2")}).toList());
    settle();
    EXPECT_TRUE(h.shownTicked("b2"));
    EXPECT_FALSE(h.shownTicked("b1"));
    EXPECT_FALSE(h.shownTicked("b3"));
}

TEST(FormChoices, ARefusalStandsUnderTheChipsAndGoesWithTheNextTick)
{
    Harness h;
    h.choices->tick(QStringLiteral("b2"), false);
    EXPECT_FALSE(h.view->submit());
    settle();
    ASSERT_TRUE(h.choices->field()->message().has_value());

    h.choices->tick(QStringLiteral("b1"), true);
    settle();
    EXPECT_FALSE(h.choices->field()->message().has_value());

    // The service's refusal naming the member lands under the same chips.
    ASSERT_TRUE(h.view->submit());
    const api::ApiException refusal(400, QStringLiteral("VALIDATION_ERROR"),
                                    QStringLiteral("Not your branch"),
                                    json::object{{"vars", {{"field", "branch_ids"}}}});
    EXPECT_EQ(h.view->failed(std::make_exception_ptr(refusal)), personKeys::branches.name());
    settle();
    EXPECT_TRUE(h.choices->field()->message().has_value());
}

TEST(FormChoices, NewChoicesKeepWhatIsTickedAndReadOnlyTakesNoTap)
{
    Harness h;
    h.choices->tick(QStringLiteral("b1"), true);
    // The branches arrive again without Maadi: the chips go, the ticked value stays sent.
    h.choices->setOptions({kit::dashOption(QStringLiteral("b2"), QStringLiteral("Zamalek")),
                           kit::dashOption(QStringLiteral("b3"), QStringLiteral("Dokki"))});
    settle();
    EXPECT_EQ(h.choices->chip(QStringLiteral("b1")), nullptr);
    EXPECT_TRUE(h.shownTicked("b2"));
    EXPECT_EQ(h.sent(), R"({"branch_ids":["b2","b1"]})");

    h.choices->setEditable(false);
    QTest::mouseClick(h.choices->chip(QStringLiteral("b3")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(h.shownTicked("b3"));
    EXPECT_EQ(h.sent(), R"({"branch_ids":["b2","b1"]})");
}

// A choice's detail (a table's seats) is read with its label; the same choices arriving with
// another detail or closed to taps show the new ones, not the chips already made.
TEST(FormChoices, AChoiceShowsItsDetailAndFollowsItsChanges)
{
    Harness h;
    kit::DashOption table = kit::dashOption(QStringLiteral("b1"), QStringLiteral("T1"));
    table.detail = QStringLiteral("4");
    h.choices->setOptions({table});
    settle();
    ASSERT_TRUE(h.choices->chip(QStringLiteral("b1")));
    EXPECT_EQ(h.choices->chip(QStringLiteral("b1"))->accessibleName(), QStringLiteral("T1 · 4"));

    table.detail = QStringLiteral("6");
    h.choices->setOptions({table});
    settle();
    EXPECT_EQ(h.choices->chip(QStringLiteral("b1"))->accessibleName(), QStringLiteral("T1 · 6"));
    table.enabled = false;
    h.choices->setOptions({table});
    settle();
    QTest::mouseClick(h.choices->chip(QStringLiteral("b1")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(h.shownTicked("b1"));
}

} // namespace form_choices_tests
} // namespace velto::pages
