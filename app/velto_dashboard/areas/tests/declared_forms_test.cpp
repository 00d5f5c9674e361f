// Every form an area declares must open: its view builds a widget for each declared field, and
// whatever the view asks of the form while building is a key the form declares (a stray key fails
// the test through the forms' log), each label and hint reads in both languages, and a refusal the
// service may send names a field the form still holds.
#include "admin/data/branch_form.h"
#include "admin/data/devices_queries.h"
#include "admin/data/onboarding_steps.h"
#include "admin/data/org_form.h"
#include "admin/data/role_form.h"
#include "admin/data/user_form.h"
#include "bookings/data/form.h"
#include "bookings/data/settings_form.h"
#include "customers/data/forms.h"
#include "floor/data/forms.h"
#include "inventory/data/count_start.h"
#include "inventory/data/ingredient_forms.h"
#include "inventory/data/settings_data.h"
#include "inventory/data/waste_record.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "menu/data/addon_form.h"
#include "menu/data/category_form.h"
#include "menu/data/group_form.h"
#include "menu/data/ingredient_writes.h"
#include "menu/data/item_create.h"
#include "menu/data/studio_form.h"
#include "offers/data/combo_draft.h"
#include "offers/data/combo_settings_data.h"
#include "offers/data/deal_draft.h"
#include "offers/data/discount_model.h"
#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"
#include "reports/data/fin_targets.h"
#include "settings/data/delivery.h"
#include "settings/data/integrations.h"
#include "settings/data/kitchen.h"
#include "settings/data/loyalty_program.h"
#include "settings/data/loyalty_rewards.h"
#include "settings/data/payment_methods.h"
#include "settings/data/qr.h"
#include "settings/data/staff_pool.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"
#include "team/data/employee_form.h"
#include "team/data/payroll_forms.h"
#include "team/data/rules_form.h"
#include "team/data/shift_form.h"
#include "tills/data/forms.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace velto;

// Puts one table of form makers through two tests. The first opens each listed form in English and
// Arabic and checks its widgets, text keys and refusals. The second opens each form in English,
// puts a set of awkward texts into its figure fields through the line edit, and reads the outcome
// back from the draft. A draft and a view built on it are made afresh for each form, so nothing
// typed into one form reaches the next. A form gets into either test only by standing in the
// table.
std::optional<QString> anyPhone(const QString &raw)
{
    // Hands the text back as it came, with a value even for an empty string, so no phone rule
    // takes part in these tests.
    return raw;
}

// Holds a maker and not a finished spec: each test and each language pass calls it for a spec of
// its own, and no form is made while the table itself is being initialised.
struct DeclaredForm
{
    // Goes into the failure trace only, so it has to tell one variant of a form from another.
    const char *name;
    std::function<state::FormSpec()> make;
};

// A maker that takes flags may stand here several times, once for each variant to be opened; a new
// variant needs a line of its own. The ids passed in, such as b1 or e1, are plain sample texts.
const DeclaredForm kForms[] = {
    {"admin device", [] { return admin::deviceForm(); }},
    {"admin issue code", [] { return admin::issueCodeForm(); }},
    {"admin new user", [] { return admin::userForm(true, true); }},
    {"admin user", [] { return admin::userForm(false); }},
    {"admin new role", [] { return admin::roleForm(true); }},
    {"admin role", [] { return admin::roleForm(false); }},
    {"admin new branch",
     [] { return admin::branchForm(false, true, QStringLiteral("branch"), anyPhone); }},
    {"admin branch",
     [] { return admin::branchForm(true, false, QStringLiteral("branch"), anyPhone); }},
    {"admin org", [] { return admin::orgEditForm(false); }},
    {"admin platform org", [] { return admin::orgEditForm(true); }},
    {"admin provision", [] { return admin::provisionForm(); }},
    {"admin onboarding identity", [] { return admin::onbIdentityForm(); }},
    {"booking new",
     [] {
         // The day is a fixed text and not today's date, so the form is made from the same values
         // on every run.
         return bookings::bookingForm(anyPhone, QStringLiteral("b1"), QStringLiteral("2026-03-02"),
                                      false);
     }},
    {"booking edit",
     [] {
         // Same arguments as the new booking apart from the last flag, so a failure in just one of
         // the two points at what that flag changes.
         return bookings::bookingForm(anyPhone, QStringLiteral("b1"), QStringLiteral("2026-03-02"),
                                      true);
     }},
    {"booking settings", [] { return bookings::bookingSettingsForm(); }},
    {"customer new", [] { return customers::customerForm(anyPhone, false); }},
    {"customer edit", [] { return customers::customerForm(anyPhone, true); }},
    {"customer merge", [] { return customers::mergeForm(); }},
    {"customer points",
     [] {
         return customers::adjustForm(
             {QStringLiteral("m1"), 120, QStringLiteral("points"), QString()});
     }},
    {"floor table",
     [] {
         return floor::addTableForm(QStringLiteral("T1"), std::nullopt, QStringLiteral("b1"), {});
     }},
    {"floor section", [] { return floor::sectionForm(); }},
    {"floor fulfil", [] { return floor::fulfilForm(); }},
    {"inventory waste", [] { return inventory::wasteForm(); }},
    {"inventory new ingredient", [] { return inventory::ingredientForm(false); }},
    {"inventory ingredient",
     [] { return inventory::ingredientForm(true, {QStringLiteral("b1")}); }},
    {"inventory par", [] { return inventory::parForm(); }},
    {"inventory threshold", [] { return inventory::thresholdForm(); }},
    {"inventory delete category", [] { return inventory::deleteCategoryForm(false); }},
    {"inventory delete category reassigning", [] { return inventory::deleteCategoryForm(true); }},
    {"inventory count start", [] { return inventory::countStartForm(); }},
    {"menu group", [] { return menu::groupForm(); }},
    {"menu studio", [] { return menu::studioForm(); }},
    {"menu new ingredient",
     [] {
         // A single option is enough for the form to open. The first test looks up the label and
         // hint keys of fields, not the texts of their options.
         return menu::newIngredientForm(
             {state::fieldOption(QStringLiteral("kg"), QStringLiteral("common.none"))});
     }},
    {"menu new addon", [] { return menu::addonForm(false); }},
    {"menu addon", [] { return menu::addonForm(true); }},
    {"menu new item", [] { return menu::newItemForm(); }},
    {"menu new item in a category", [] { return menu::newItemForm(QStringLiteral("c1")); }},
    {"menu category", [] { return menu::categoryForm(); }},
    {"offers combo", [] { return offers::comboForm(); }},
    {"offers deal", [] { return offers::dealForm(); }},
    {"offers new discount", [] { return offers::discountForm(false); }},
    {"offers discount", [] { return offers::discountForm(true); }},
    {"offers combo settings", [] { return offers::comboSettingsForm(); }},
    {"reports target", [] { return reports::finTargetForm(false); }},
    {"reports branch target", [] { return reports::finTargetForm(true); }},
    {"settings rewards and earning items",
     [] { return settings::rewardsTabForm(std::make_shared<settings::RewardFormScope>()); }},
    {"settings station", [] { return settings::stationForm(); }},
    {"settings staff pool", [] { return settings::staffPoolForm(); }},
    {"settings credential", [] { return settings::credentialForm(); }},
    {"settings delivery", [] { return settings::deliveryForm(); }},
    {"settings zone", [] { return settings::zoneForm(3.0); }},
    {"settings qr place", [] { return settings::qrPlaceForm(); }},
    {"settings loyalty",
     [] {
         // The scope is made inside the maker, so each opening gets a new one and nothing left in
         // it by one test or language carries over to another.
         return settings::loyaltyProgramForm(std::make_shared<settings::LoyaltyProgramScope>());
     }},
    {"settings new payment method", [] { return settings::paymentMethodForm(false); }},
    {"settings payment method", [] { return settings::paymentMethodForm(true); }},
    {"team new employee", [] { return team::newEmployeeForm(anyPhone); }},
    {"team employee", [] { return team::employeeForm(anyPhone); }},
    {"team rules", [] { return team::rulesForm(); }},
    {"team shift", [] { return team::shiftForm(); }},
    {"team shift in a branch", [] { return team::shiftForm(QStringLiteral("b1")); }},
    {"team reason", [] { return team::payrollReasonForm(false); }},
    {"team optional reason", [] { return team::payrollReasonForm(true); }},
    {"team mark paid", [] { return team::markPaidForm(); }},
    {"team override", [] { return team::overrideForm(); }},
    {"team adjustment", [] { return team::adjustmentForm(std::nullopt); }},
    {"team adjustment for one", [] { return team::adjustmentForm(QStringLiteral("e1")); }},
    {"team record advance", [] { return team::recordAdvanceForm(); }},
    {"team review advance", [] { return team::reviewAdvanceForm(); }},
    {"team expense advance", [] { return team::expenseAdvanceForm(QStringLiteral("2026-03-02")); }},
    {"team correct tag", [] { return team::correctTagForm(QStringLiteral("e1")); }},
    {"tills open", [] { return tills::openTillForm(QStringLiteral("t1")); }},
    {"tills cash movement", [] { return tills::cashMovementForm(QStringLiteral("ref-1")); }},
};

TEST(DeclaredFormsTest, EveryDeclaredFormOpensWithAWidgetPerField)
{
    // Loaded once and used for both translators; only the language differs between the passes.
    const auto strings = pages::testing::bundledAreaStrings();
    // The whole table runs once per language, since a key may have its text in one and lack it in
    // the other.
    for (const char *language : {"en", "ar"}) {
        // Made outside the form loop, so it outlives each draft and view that is given it.
        const state::Translator t(strings, QString::fromLatin1(language));
        for (const DeclaredForm &form : kForms) {
            // Both the form and the language are named, because the same checks run twice for each
            // form.
            SCOPED_TRACE(std::string(form.name) + " / " + language);
            // Declared before the view, which is built on it, so the view is destroyed first.
            state::FormDraft draft(form.make(), t);
            pages::FormView view(draft, t, QStringLiteral("f"));
            view.resize(720, 900);
            // The cast makes the call find QWidget's own show(), whatever the view's class may
            // declare under that name.
            static_cast<QWidget &>(view).show();
            // The fields come from the draft's own spec and not from a second call of the maker,
            // so they are the very ones the view was built from.
            for (const state::FormField &field : draft.spec().fields) {
                SCOPED_TRACE(field.key.toStdString());
                EXPECT_TRUE(view.declares(field.key));
                // Knowing the key is not enough: a field can be declared and still have no widget
                // built for it. The checks do not stop the loop, so one run reports each field
                // that fails.
                EXPECT_NE(view.fieldWidget(field.key), nullptr);
                // An empty key means the field has no such text and passes; any other key must be
                // found by this pass's translator.
                for (const QString &text : {field.labelKey, field.hintKey})
                    EXPECT_TRUE(text.isEmpty() || t.exists(text)) << text.toStdString();
            }
            // A refusal naming a field the form no longer declares lands nowhere.
            for (const state::FormRefusal &refusal : draft.spec().refusals)
                EXPECT_TRUE(refusal.fieldKey.isEmpty() || view.declares(refusal.fieldKey))
                    << refusal.fieldKey.toStdString();
        }
    }
}

// Types a text into a line as a keyboard does, a character at a time (QTest types only ASCII), or
// pastes it whole, over what the line held.
void typeInto(QLineEdit *line, const QString &text, bool paste)
{
    // The line takes the focus first, as it would when a user clicks into it before typing.
    line->setFocus();
    // With all of the old text selected, the first character or the paste replaces it. Without
    // this, typing 1e3 after 2.5 could leave 2.51e3 and the next check would fail for the wrong
    // reason.
    line->selectAll();
    if (paste) {
        // Overwrites the application's clipboard and does not put the old content back.
        QApplication::clipboard()->setText(text);
        // Pasting by the key shortcut brings the text in as one edit, outer spaces included, where
        // typing would bring it in character by character.
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    // Goes by UTF-16 units, so a character outside the basic plane would arrive as two key
    // presses; the probes hold none.
    for (const QChar c : text) {
        // The character travels in the event's text, which is what the line inserts, so the key
        // code can stay unknown and Arabic-Indic digits get through.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // Delivered at once and not queued, so the line has handled the character before the next
        // one is sent, and the event may live on the stack.
        QCoreApplication::sendEvent(line, &key);
    }
}

// A number field never drops nor alters a typed character (a dropped point made 2.5 visits 25, a
// dropped letter made 1e3 minutes 13, a dropped minus made -30 a 30): what was typed stands, and
// until it reads as the field's kind it is refused with its reason and nothing reads from it.
// Typed into every figure field of every declared form.
TEST(DeclaredFormsTest, ANumberFieldKeepsWhatWasTypedAndRefusesWhatDoesNotRead)
{
    const auto strings = pages::testing::bundledAreaStrings();
    // One language will do: the checks look at texts and values, and at whether a message is
    // there, not at its wording.
    const state::Translator t(strings, QStringLiteral("en"));
    // The last three members together give the expected value for a field. For -30, reads is -30
    // and sign is true: a field that allows negatives must give -30, one that does not must give
    // nothing. A text with no reads value is refused by any number kind, so its two flags stay
    // false.
    const struct
    {
        const char *name;
        QString typed;
        // Set for the texts with spaces, so that they arrive whole.
        bool paste;
        QString stands;              // what the field then shows (figures in Latin digits)
        std::optional<double> reads; // none: no number kind reads it
        bool point;                  // refused where the kind takes whole numbers only
        bool sign;                   // refused where the kind reads no sign
    } probes[] = {
        {"a point", QStringLiteral("2.5"), false, QStringLiteral("2.5"), 2.5, true, false},
        {"an exponent", QStringLiteral("1e3"), false, QStringLiteral("1e3"), std::nullopt, false,
         false},
        {"a minus", QStringLiteral("-30"), false, QStringLiteral("-30"), -30, false, true},
        {"a minus before an Arabic-Indic digit", QString::fromUtf8("-٥"), false,
         QStringLiteral("-5"), -5, false, true},
        {"a decimal comma", QStringLiteral("12,50"), false, QStringLiteral("12,50"), std::nullopt,
         false, false},
        {"Arabic-Indic digits", QString::fromUtf8("٣٠"), false, QStringLiteral("30"), 30, false,
         false},
        {"pasted with spaces", QStringLiteral(" 12 "), true, QStringLiteral(" 12 "), 12, false,
         false},
        {"pasted with a space inside", QStringLiteral("1 250"), true, QStringLiteral("1 250"),
         std::nullopt, false, false},
    };
    std::set<std::string> kinds; // the kinds typed into
    for (const DeclaredForm &form : kForms) {
        SCOPED_TRACE(form.name);
        state::FormDraft draft(form.make(), t);
        pages::FormView view(draft, t, QStringLiteral("f"));
        view.resize(720, 900);
        static_cast<QWidget &>(view).show();
        for (const state::FormField &field : draft.spec().fields) {
            // Fields that are not figures, or have no text field or line edit, are passed over.
            // The pointer is tested before its input is asked for, so the order of the conditions
            // matters.
            kit::DashTextField *shown = view.textField(field.key);
            if (!field.figure() || !shown || !shown->input()->lineEdit())
                continue;
            SCOPED_TRACE(field.key.toStdString());
            const bool money = field.kind == state::FieldKind::Money;
            // A field without a grammar equals neither kind, so it counts as not whole and 2.5
            // must read there.
            const bool whole = field.grammar == state::NumberKind::Whole
                               || field.grammar == state::NumberKind::Minutes;
            // Money keeps its sign rule with the amount, other figures with the grammar's rules. A
            // field with neither rule is expected to read -30 as it stands.
            const bool unsigned_ = money ? !field.amount.allowNegative
                                         : field.grammar && !field.grammarRules.allowNegative;
            // A number field's own check refuses it; a text read as a figure, its dialog.
            const bool checked = field.kind != state::FieldKind::Text;
            // Money is asked first, then a missing grammar, and only after that is the grammar
            // dereferenced, so the order must stay. Minutes has no name of its own here and falls
            // under "other", which the closing check does not demand.
            kinds.insert(money                                           ? "money"
                         : !field.grammar                                ? "plain"
                         : *field.grammar == state::NumberKind::Whole    ? "whole"
                         : *field.grammar == state::NumberKind::Quantity ? "quantity"
                         : *field.grammar == state::NumberKind::Percent  ? "percent"
                         : *field.grammar == state::NumberKind::FineCost ? "fine cost"
                                                                         : "other");
            // The probes run one after another in the same line, each over the text the one before
            // it left.
            for (const auto &probe : probes) {
                SCOPED_TRACE(probe.name);
                // Nothing waits between the typing and the checks, so the draft has to take up the
                // edit at once.
                typeInto(shown->input()->lineEdit(), probe.typed, probe.paste);
                // A text read as a figure keeps even its digits as typed.
                const QString stands = checked ? probe.stands : probe.typed;
                // Line and draft must agree: a minus with an Arabic-Indic five stands as -5 in
                // both for a checked field, and as typed in both for a text field.
                EXPECT_EQ(shown->input()->lineEdit()->text(), stands);
                EXPECT_EQ(draft.text(field.key), stands);
                // For 2.5, point is true: a whole or minutes field refuses it, and so does a money
                // field with no decimals, while a percent field reads 2.5. The money case needs
                // its own condition because its decimals are set on the amount.
                const bool reads = probe.reads && !(probe.point && whole)
                                   && !(probe.sign && unsigned_)
                                   && !(money && probe.point && field.amount.maxDecimals == 0);
                // Money is compared in piastres, a hundred to the unit: 2.5 gives 250 and -30
                // gives -3000. Rounding keeps a product that falls just under a whole number from
                // losing one piastre.
                if (money)
                    EXPECT_EQ(draft.piastres(field.key),
                              reads ? std::optional<qint64>(std::llround(*probe.reads * 100))
                                    : std::nullopt);
                else
                    EXPECT_EQ(draft.number(field.key), reads ? probe.reads : std::nullopt);
                // A field with a counts condition is held to its refusal only while that condition
                // is true for the draft; one without a condition is held to it throughout.
                if (!reads && checked && (!field.counts || field.counts(draft))) {
                    // This message belongs to the one field, while valid() below speaks for the
                    // draft as a whole.
                    EXPECT_TRUE(draft.checkMessage(field.key).has_value());
                    EXPECT_FALSE(draft.valid());
                    // The usable readers must be empty too, beside the plain ones checked above.
                    EXPECT_FALSE(money ? draft.usablePiastres(field.key).has_value()
                                       : draft.usableNumber(field.key).has_value());
                }
            }
        }
    }
    // Fields can be skipped in the loop, so without this the test could pass having typed into
    // nothing. A kind missing here means no listed form offers a line for it any more.
    for (const char *kind : {"money", "plain", "whole", "quantity", "percent", "fine cost"})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
}

} // namespace
