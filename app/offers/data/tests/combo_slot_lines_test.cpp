// The combo's slots as lines of its form: read from the record in order, turned back into the
// same request, and refused under the field that has the problem.
#include "offers/data/combo_slot_lines.h"

#include "api/client/model.h"
#include "state/forms/form_draft.h"

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

namespace json = boost::json;

state::Translator keysOnly()
{
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                             QStringLiteral("en"));
}

api::Combo twoSlots()
{
    api::Combo combo;
    const json::value slotList = json::parse(R"([
        {"id":"s2","name":"Drink","name_translations":{},"min":0,"max":2,"sort":1,"default_item_id":"tea",
         "default_size_label":"large","choices":[
           {"id":"c3","name":"Tea","name_translations":{},"menu_item_id":"tea","category_id":null,"surcharge":0,"sort":0,
            "included_size_label":null,"size_surcharges":[
              {"size_label":"large","surcharge":500},{"size_label":"medium","surcharge":250}]},
           {"id":"c4","name":"Hot","name_translations":{},"menu_item_id":null,"category_id":"hot","surcharge":150,"sort":1,
            "included_size_label":"small","size_surcharges":[]}]},
        {"id":"s1","name":"Main","name_translations":{},"min":1,"max":1,"sort":0,"choices":[
           {"id":"c1","name":"Eggs","name_translations":{},"menu_item_id":"eggs","category_id":null,"surcharge":0,"sort":0,
            "size_surcharges":[]}]}])");
    for (const json::value &slot : slotList.as_array())
        combo.slots_.push_back(api::ComboSlot::fromJson(slot.as_object()));
    return combo;
}

// Lines read from the record turn back into the very request the drafts made: the slots in
// their order, each choice's target, surcharges, nulls and extras per size.
TEST(ComboSlotLines, TheLinesMakeTheSameRequestAsTheDrafts)
{
    const QList<SlotDraft> drafts = ComboDraft::fromWire(twoSlots()).slots_;
    const QList<SlotDraft> back = slotDraftsOf(slotLinesOf(drafts));
    ASSERT_EQ(back.size(), drafts.size());
    for (qsizetype i = 0; i < drafts.size(); ++i)
        EXPECT_EQ(json::serialize(api::writeModel(back[i].toWire(i))),
                  json::serialize(api::writeModel(drafts[i].toWire(i))));
    EXPECT_EQ(back[0].name, QStringLiteral("Main"));

    state::FormSpec spec;
    spec.fields = {comboSlotsField()};
    state::FormDraft draft(spec, keysOnly());
    draft.load(
        json::object{{"slots", json::parse(json::serialize(twoSlots().toJson().at("slots")))}});
    EXPECT_EQ(slotDraftsOf(draft.value(slotKeys::slotList)).at(1).choices.at(1).categoryId,
              QStringLiteral("hot"));
    EXPECT_FALSE(draft.dirty());
}

// Each refusal stands under its own field of its own line: the second choice naming the same
// item, a negative extra, a blank slot name, a default no choice offers, and a slot without
// choices under its choices.
TEST(ComboSlotLines, EachRefusalStandsUnderItsOwnField)
{
    state::FormSpec spec;
    spec.fields = {comboSlotsField()};
    state::FormDraft draft(spec, keysOnly());
    QList<SlotDraft> slotList = ComboDraft::fromWire(twoSlots()).slots_;
    slotList[0].name = QStringLiteral("  ");
    slotList[0].defaultItemId = QStringLiteral("toast");
    slotList[1].choices[1] = ChoiceDraft::empty();
    slotList[1].choices[1].menuItemId = QStringLiteral("tea");
    slotList[1].choices[0].sizeSurcharges[0].surcharge = QStringLiteral("-5");
    QVariantList lines = slotLinesOf(slotList);
    (void)draft.setValue(slotKeys::slotList, lines);
    EXPECT_FALSE(draft.beginSubmit());

    const auto under = [&](int slot, const state::AnyFormKey &key) {
        return draft.entryError(slotKeys::slotList, slot, key).value_or(QString());
    };
    EXPECT_EQ(under(0, slotKeys::name), QStringLiteral("combos.errors.required"));
    EXPECT_EQ(under(0, slotKeys::defaultItem), QStringLiteral("combos.errors.defaultNotChoice"));
    EXPECT_EQ(under(1, slotKeys::defaultItem), QString());
    const QVariantMap drink = lines[1].toMap();
    const QVariantList choices = drink.value(slotKeys::choices.name()).toList();
    const state::FormDraft slot
        = state::FormDraft::entryDraft(*comboSlotsField().subForm, lines, 1, keysOnly());
    const state::FormField *choiceField = slot.spec().field(slotKeys::choices.name());
    ASSERT_NE(choiceField, nullptr);
    const auto check = [&](int choice, const state::AnyFormKey &key) {
        return state::FormDraft::entryDraft(*choiceField->subForm, choices, choice, keysOnly())
            .checkMessage(key.name())
            .value_or(QString());
    };
    EXPECT_EQ(check(0, choiceKeys::item), QString());
    EXPECT_EQ(check(1, choiceKeys::item), QStringLiteral("combos.errors.choiceDuplicate"));
    const QVariantList sizes = choices[0].toMap().value(choiceKeys::sizes.name()).toList();
    const state::FormField *sizeField = choiceField->subForm->field(choiceKeys::sizes.name());
    EXPECT_EQ(state::FormDraft::entryDraft(*sizeField->subForm, sizes, 0, keysOnly())
                  .checkMessage(sizeKeys::surcharge.name())
                  .value_or(QString()),
              QStringLiteral("combos.errors.money"));

    QVariantMap empty = lines[1].toMap();
    empty.insert(slotKeys::choices.name(), QVariantList());
    lines[1] = empty;
    (void)draft.setValue(slotKeys::slotList, lines);
    EXPECT_FALSE(draft.beginSubmit());
    EXPECT_EQ(under(1, slotKeys::choices), QStringLiteral("combos.errors.noChoices"));
}

} // namespace
} // namespace velto::offers
