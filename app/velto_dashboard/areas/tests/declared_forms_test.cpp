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

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velto;

std::optional<QString> anyPhone(const QString &raw)
{
    return raw;
}

struct DeclaredForm
{
    const char *name;
    std::function<state::FormSpec()> make;
};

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
         return bookings::bookingForm(anyPhone, QStringLiteral("b1"), QStringLiteral("2026-03-02"),
                                      false);
     }},
    {"booking edit",
     [] {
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
    {"tills cash movement", [] { return tills::cashMovementForm(); }},
};

TEST(DeclaredFormsTest, EveryDeclaredFormOpensWithAWidgetPerField)
{
    const auto strings = pages::testing::bundledAreaStrings();
    for (const char *language : {"en", "ar"}) {
        const state::Translator t(strings, QString::fromLatin1(language));
        for (const DeclaredForm &form : kForms) {
            SCOPED_TRACE(std::string(form.name) + " / " + language);
            state::FormDraft draft(form.make(), t);
            pages::FormView view(draft, t, QStringLiteral("f"));
            view.resize(720, 900);
            static_cast<QWidget &>(view).show();
            for (const state::FormField &field : draft.spec().fields) {
                SCOPED_TRACE(field.key.toStdString());
                EXPECT_TRUE(view.declares(field.key));
                EXPECT_NE(view.fieldWidget(field.key), nullptr);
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

// A keystroke a number field drops is said in the grammar's words for what it was: a letter or a
// second point is not a digit, a point in a whole number is not whole, a decimal too many is one
// too many and a dropped minus cannot be below zero; never one "Enter a number" for all.
TEST(DeclaredFormsTest, ADroppedKeystrokeSaysWhyInTheNumberGrammarsWords)
{
    const auto strings = pages::testing::bundledAreaStrings();
    const state::Translator t(strings, QStringLiteral("en"));
    const auto words = [&](std::initializer_list<const char *> keys) {
        QStringList out;
        for (const char *key : keys)
            out << t(QString::fromLatin1(key));
        return out;
    };
    const struct
    {
        const char *typed;
        QStringList reasons;
    } probes[] = {
        {"1e", words({"common.forms.digitsOnly"})},
        {"1.2.", words({"common.forms.digitsOnly", "common.forms.wholeNumber"})},
        {"1.5", words({"common.forms.wholeNumber"})},
        {"1.123456789", words({"common.forms.tooManyDecimals", "common.forms.fewerDecimals",
                               "common.forms.wholeNumber"})},
        {"-1", words({"common.forms.cantBeNegative"})},
        // A field of digits only drops any comma; a number field keeps it to refuse it.
        {"12,50", words({"common.forms.commaDecimal", "common.forms.digitsOnly"})},
    };
    const std::function<void(const state::FormSpec &)> probe = [&](const state::FormSpec &spec) {
        for (const state::FormField &field : spec.fields) {
            SCOPED_TRACE(field.key.toStdString());
            if (field.subForm)
                probe(*field.subForm);
            const auto filter = pages::typingFilter(field);
            if (!filter)
                continue;
            for (const auto &row : probes) {
                const QString typed = QString::fromLatin1(row.typed);
                if (filter(typed))
                    continue;
                SCOPED_TRACE(row.typed);
                EXPECT_TRUE(row.reasons.contains(pages::typingRefusalText(field, typed, t)))
                    << pages::typingRefusalText(field, typed, t).toStdString();
            }
        }
    };
    for (const DeclaredForm &form : kForms) {
        SCOPED_TRACE(form.name);
        probe(form.make());
    }
}

} // namespace
