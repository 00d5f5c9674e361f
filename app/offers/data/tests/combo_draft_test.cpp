// The combo draft: reading the service's combo, the create/update request with its nulls, the
// fingerprint, the price check body, the sale windows and the editor's checks.
#include "offers/data/combo_draft.h"
#include "offers/data/combo_slot_lines.h"
#include "offers/data/combo_validation.h"
#include "offers/data/offers_format.h"

#include "api/client/model.h"
#include "state/forms/form_draft.h"

#include <gtest/gtest.h>

namespace velto::offers {
namespace {

namespace json = boost::json;

// Each call builds a new draft over string tables with nothing in them, so tests share no form
// state.
state::FormDraft generalDraft()
{
    return state::FormDraft(
        comboForm(), state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                                       QStringLiteral("en")));
}

// The same empty translator on its own, for the entry drafts that checksOf opens below the combo
// form.
state::Translator messageKeys()
{
    return state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                             QStringLiteral("en"));
}

// What the slot lines' checks say of one slot: under each of its fields, and under each of its
// choices' fields and extras (a key where one is refused, empty where none is).
struct SlotChecks
{
    // The lists run parallel to the slot's choices: targets[i], surcharges[i] and sizes[i] all
    // speak of choices[i], and sizes[i] has one text per size extra.
    QString name, min, max, choices, defaultItem;
    QStringList targets, surcharges;
    QList<QStringList> sizes;
};

// Puts the slot through the real form: it is written as a form line, opened as an entry draft, and
// each field is asked for its check message. Choices and their size extras are opened the same
// way, one level deeper each time, so the nested checks run with the entries around them in reach.
SlotChecks checksOf(const SlotDraft &slot)
{
    // The list holds this slot alone, which is why index 0 is used below.
    const QVariantList lines = slotLinesOf({slot});
    const state::FormDraft slotDraft
        = state::FormDraft::entryDraft(*comboSlotsField().subForm, lines, 0, messageKeys());
    SlotChecks out;
    // No message becomes an empty text, so the tests can compare plain strings instead of
    // optionals.
    const auto message = [](const state::FormDraft &draft, const state::AnyFormKey &key) {
        return draft.checkMessage(key.name()).value_or(QString());
    };
    out.name = message(slotDraft, slotKeys::name);
    out.min = message(slotDraft, slotKeys::min);
    out.max = message(slotDraft, slotKeys::max);
    out.choices = message(slotDraft, slotKeys::choices);
    out.defaultItem = message(slotDraft, slotKeys::defaultItem);
    // The spec of a choice hangs on the slot's choices field, and that of a size extra on the
    // choice's sizes field; the entries are read from the matching level of the line.
    const state::FormField *choiceField = slotDraft.spec().field(slotKeys::choices.name());
    const QVariantList choices = lines[0].toMap().value(slotKeys::choices.name()).toList();
    for (int i = 0; i < choices.size(); ++i) {
        const state::FormDraft choice
            = state::FormDraft::entryDraft(*choiceField->subForm, choices, i, messageKeys());
        // An entry has one key for a category and one for an item. The message is read under the
        // key that fits the choice's own target.
        const bool category = slot.choices[i].target == ChoiceTarget::Category;
        out.targets << message(choice, category ? state::AnyFormKey(choiceKeys::category)
                                                : state::AnyFormKey(choiceKeys::item));
        out.surcharges << message(choice, choiceKeys::surcharge);
        const state::FormField *sizeField = choiceField->subForm->field(choiceKeys::sizes.name());
        const QVariantList sizes = choices[i].toMap().value(choiceKeys::sizes.name()).toList();
        QStringList sizeChecks;
        // A blank extra still adds an empty text, which keeps the positions in step with the
        // slot's extras.
        for (int j = 0; j < sizes.size(); ++j)
            sizeChecks << message(
                state::FormDraft::entryDraft(*sizeField->subForm, sizes, j, messageKeys()),
                sizeKeys::surcharge);
        out.sizes << sizeChecks;
    }
    return out;
}

// Makes an item choice whose item id follows from its own: "x" picks "item-x".
api::ComboChoice wireChoice(const char *id, qint64 sort)
{
    api::ComboChoice choice;
    choice.id = QLatin1String(id);
    choice.sort = sort;
    choice.menuItemId = QStringLiteral("item-") + QLatin1String(id);
    return choice;
}

// The slots and choices are out of order on purpose of the sort test: slots a, b, c carry sorts 2,
// 0, 1 and must read as b, c, a, and in each slot y comes before x though x sorts first.
api::Combo wireCombo()
{
    api::Combo combo;
    combo.name = QStringLiteral("Brunch");
    combo.nameTranslations = api::JsonObject{{"ar", "برانش"}};
    combo.price = api::Piastres(12550);
    for (const auto &[id, sort] : {std::pair{"a", 2}, std::pair{"b", 0}, std::pair{"c", 1}}) {
        api::ComboSlot slot;
        slot.id = QLatin1String(id);
        slot.sort = sort;
        slot.min = 1;
        slot.max = 2;
        slot.choices = {wireChoice("y", 1), wireChoice("x", 0)};
        combo.slots_.push_back(slot);
    }
    // Sort 5 puts this choice after x and y. It holds a zero both as its own surcharge and as a
    // size extra, two cases that read back differently.
    api::ComboChoice category;
    category.id = QStringLiteral("cat");
    category.sort = 5;
    category.categoryId = QStringLiteral("hot");
    category.surcharge = api::Piastres(0);
    category.sizeSurcharges
        = {{QStringLiteral("Large"), api::Piastres(0)}, {QStringLiteral("XL"), api::Piastres(250)}};
    // Index 0 is still slot a here, because the fixture is unsorted; once read, the same slot is
    // the last one.
    combo.slots_[0].choices.push_back(category);
    // The start has seconds and a one-digit hour, the end has neither, and the weekdays are left
    // unset.
    api::SaleWindow window;
    window.id = QStringLiteral("w1");
    window.startsAt = QStringLiteral("9:05:00");
    window.endsAt = QStringLiteral("11:00");
    combo.windows = {window};
    return combo;
}

TEST(ComboDraftTest, ReadsTheServicesComboInSortOrder)
{
    // Two readers share the combo: ComboDraft takes the slots, and the form draft takes the name,
    // price, active flag and windows.
    const ComboDraft draft = ComboDraft::fromWire(wireCombo());
    state::FormDraft general = generalDraft();
    general.load(wireCombo().toJson());
    // Shown back as an amount is typed, with both decimals.
    EXPECT_EQ(general.text(QStringLiteral("price")), QStringLiteral("125.50"));
    EXPECT_EQ(general.text(QStringLiteral("name-ar")), QStringLiteral("برانش"));
    EXPECT_EQ(general.flag(QStringLiteral("active")), wireCombo().isActive);
    // Loading sets the baseline, so a freshly read combo has nothing to save even though its times
    // were rewritten.
    EXPECT_FALSE(general.dirty());
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(draft.slots_.size(), 3);
    // Slot b has sort 0 and a has sort 2. A slot read from the service uses its id as the row key.
    EXPECT_EQ(draft.slots_[0].key, QStringLiteral("b"));
    EXPECT_EQ(draft.slots_[2].key, QStringLiteral("a"));
    EXPECT_EQ(draft.slots_[0].choices[0].id, QStringLiteral("x"));
    // Slot a is last with sort 2, and its category choice is last in it with sort 5.
    const ChoiceDraft &category = draft.slots_[2].choices.back();
    EXPECT_EQ(category.target, ChoiceTarget::Category);
    EXPECT_EQ(category.surcharge, QString()); // a choice surcharge of 0 is none
    ASSERT_EQ(category.sizeSurcharges.size(), 2);
    // Unlike the choice's own surcharge, a size extra of 0 stays visible as a typed "0". The 250
    // piastres of XL read as "2.5" without a padded second decimal.
    EXPECT_EQ(category.sizeSurcharges[0].surcharge, QStringLiteral("0"));
    EXPECT_EQ(category.sizeSurcharges[1].surcharge, QStringLiteral("2.5"));
    // The windows are the form's: a service time read as the fields show it, no days as every day.
    const QVariantList windows = general.value(QStringLiteral("windows")).toList();
    ASSERT_EQ(windows.size(), 1);
    const QVariantMap window = windows[0].toMap();
    // "9:05:00" has lost its seconds and gained a leading zero.
    EXPECT_EQ(window.value(QStringLiteral("hours")).toStringList(),
              (QStringList{QStringLiteral("09:05"), QStringLiteral("11:00")}));
    EXPECT_EQ(window.value(QStringLiteral("weekdays")).toString(), QStringLiteral("127"));

    // Two reads agree; one typed character does not.
    EXPECT_EQ(draft.fingerprint(), ComboDraft::fromWire(wireCombo()).fingerprint());
    // A copy takes the edit, so the draft as read stays available for the comparison.
    ComboDraft typed = draft;
    // A trailing space is enough: the fingerprint follows the typed text, not the trimmed one.
    typed.slots_[0].name += QLatin1Char(' ');
    EXPECT_NE(typed.fingerprint(), draft.fingerprint());
    // A name of spaces is an unsaved edit, though it is sent trimmed.
    general.setValue(QStringLiteral("name"), QStringLiteral("Brunch "));
    EXPECT_TRUE(general.dirty());
}

TEST(ComboDraftTest, WritesTheRequestWithItsNulls)
{
    // The rest of the test relies on an empty draft coming with one slot already in it.
    ComboDraft draft = ComboDraft::empty();
    state::FormDraft general = generalDraft();
    general.setValue(QStringLiteral("name"), QStringLiteral(" Box "));
    // Spaces only, here and in the description, to show that they are sent as if nothing had been
    // typed.
    general.setValue(QStringLiteral("name-ar"), QStringLiteral("   "));
    general.setValue(QStringLiteral("description"), QStringLiteral("  "));
    general.setValue(QStringLiteral("price"), QStringLiteral("90"));
    SlotDraft &slot = draft.slots_[0];
    slot.name = QStringLiteral("Main");
    slot.defaultSizeLabel = QStringLiteral("Large"); // left over without a default item
    // The choice targets a category but also carries an item id, as after a switch of target; only
    // the id that fits the target may be sent.
    ChoiceDraft choice = ChoiceDraft::empty(ChoiceTarget::Category);
    choice.categoryId = QStringLiteral("hot");
    choice.menuItemId = QStringLiteral("leftover");
    // One blank extra, one unreadable and one real: only C reaches the request, with 5 pounds as
    // 500 piastres.
    choice.sizeSurcharges = {{QStringLiteral("A"), QString()},
                             {QStringLiteral("B"), QStringLiteral("x")},
                             {QStringLiteral("C"), QStringLiteral("5")}};
    slot.choices = {choice};
    general.setValue(QStringLiteral("windows"), QVariantList{newSaleWindow()});

    // The slots come from the combo draft and the other members from the form, so the request
    // needs both.
    const json::object wire = api::writeModel(draft.toWire(general));
    // The spaces around the typed " Box " are gone.
    EXPECT_EQ(wire.at("name"), "Box");
    EXPECT_EQ(wire.at("is_active"), true);
    EXPECT_TRUE(wire.at("category_id").is_null());
    EXPECT_TRUE(wire.at("description").is_null());
    // An Arabic name of spaces gives an empty object, while the blank description above gives
    // null.
    EXPECT_TRUE(wire.at("name_translations").as_object().empty());
    // 90 pounds are sent as 90 × 100 = 9000 piastres.
    EXPECT_EQ(wire.at("price"), 9000);
    const json::object &slotWire = wire.at("slots").as_array()[0].as_object();
    EXPECT_TRUE(slotWire.at("default_item_id").is_null());
    EXPECT_TRUE(slotWire.at("default_size_label").is_null());
    // A new slot has no id member at all, which is not the same as a null one.
    EXPECT_FALSE(slotWire.contains("id"));
    const json::object &choiceWire = slotWire.at("choices").as_array()[0].as_object();
    EXPECT_TRUE(choiceWire.at("menu_item_id").is_null());
    EXPECT_EQ(choiceWire.at("category_id"), "hot");
    EXPECT_EQ(choiceWire.at("size_surcharges"),
              (json::array{json::object{{"size_label", "C"}, {"surcharge", 500}}}));
    const json::object &windowWire = wire.at("windows").as_array()[0].as_object();
    // at() throws for a missing key, so this demands that each member is present and null, not
    // merely absent.
    for (const char *key : {"branch_id", "starts_at", "ends_at", "valid_from", "valid_to"})
        EXPECT_TRUE(windowWire.at(key).is_null()) << key;
    EXPECT_EQ(windowWire.at("weekdays"), 127);
    EXPECT_FALSE(windowWire.contains("id"));
}

TEST(ComboDraftTest, SizeSurchargeEditsMoveTheLabelLast)
{
    ChoiceDraft choice = ChoiceDraft::empty();
    choice.sizeSurcharges
        = {{QStringLiteral("L"), QStringLiteral("5")}, {QStringLiteral("XL"), QStringLiteral("7")}};
    // withSizeSurcharge returns a changed copy. The original keeps both extras, which the last
    // check of this test depends on.
    const ChoiceDraft edited = choice.withSizeSurcharge(QStringLiteral("L"), QStringLiteral("6"));
    ASSERT_EQ(edited.sizeSurcharges.size(), 2);
    // The old entry for L is taken out and the new one appended, so the order turns from L, XL to
    // XL, L.
    EXPECT_EQ(edited.sizeSurcharges[0].label, QStringLiteral("XL"));
    EXPECT_EQ(edited.sizeSurcharges[1].surcharge, QStringLiteral("6"));
    // A blank surcharge removes the label: of the two extras only XL is left.
    EXPECT_EQ(
        choice.withSizeSurcharge(QStringLiteral("L"), QStringLiteral("  ")).sizeSurcharges.size(),
        1);
}

// Builds a slot with one item choice from typed texts. It writes into choices[0], so an empty slot
// has to come with a choice; an empty item id stands for nothing picked.
SlotDraft pricedSlot(const char *name, const char *min, const char *max, const char *item)
{
    SlotDraft slot = SlotDraft::empty();
    slot.name = QString::fromUtf8(name);
    slot.min = QLatin1String(min);
    slot.max = QLatin1String(max);
    slot.choices[0].menuItemId = QLatin1String(item);
    return slot;
}

TEST(ComboDraftTest, PriceCheckBodySendsOnlyWhatCanBePriced)
{
    ComboDraft draft = ComboDraft::empty();
    state::FormDraft general = generalDraft();
    // A name of spaces does not stop the price check; a dash is sent in its place.
    general.setValue(QStringLiteral("name"), QStringLiteral("  "));
    general.setValue(QStringLiteral("price"), QStringLiteral("50"));
    // A slot with nothing picked yet is left out; the others keep their index among all.
    draft.slots_ = {pricedSlot("First", "1", "1", ""), pricedSlot("", "1", "1", "i2"),
                    pricedSlot("  ", "0", "2", "i3")};
    const std::optional<json::object> body = draft.economicsBody(general);
    // Asserted because the lines below dereference the body.
    ASSERT_TRUE(body);
    EXPECT_EQ(body->at("name"), "—");
    EXPECT_EQ(body->at("price"), 5000);
    const json::array &sent = body->at("slots").as_array();
    ASSERT_EQ(sent.size(), 2u);
    // The first slot was dropped without renumbering: the remaining two keep the positions 1 and 2
    // they have in the draft.
    EXPECT_EQ(sent[0].as_object().at("sort"), 1);
    // An empty slot name is sent as a dash, whereas the name of two spaces in the next slot is
    // sent as an empty text.
    EXPECT_EQ(sent[0].as_object().at("name"), "—");
    EXPECT_EQ(sent[1].as_object().at("sort"), 2);
    EXPECT_EQ(sent[1].as_object().at("name"), "");

    // Each row breaks one condition and leaves the others in order, so a body that is still
    // produced points at the condition named in the row.
    const struct
    {
        const char *name;
        const char *price;
        SlotDraft slot;
    } none[] = {
        {"blank price", "", pricedSlot("S", "1", "1", "i")},
        {"negative price", "-1", pricedSlot("S", "1", "1", "i")},
        {"unreadable price", "ten", pricedSlot("S", "1", "1", "i")},
        {"min over max", "5", pricedSlot("S", "2", "1", "i")},
        // A refused count is not priced as though it were one.
        {"min below zero", "5", pricedSlot("S", "-5", "1", "i")},
        {"max over ten", "5", pricedSlot("S", "1", "11", "i")},
        {"nothing picked", "5", pricedSlot("S", "1", "1", "")},
        {"max 0", "5", pricedSlot("S", "0", "0", "i")},
    };
    for (const auto &row : none) {
        // Fresh drafts for each row, so no price or slot is carried over from the one before.
        ComboDraft unpriced = ComboDraft::empty();
        state::FormDraft priced = generalDraft();
        priced.setValue(QStringLiteral("price"), QLatin1String(row.price));
        unpriced.slots_ = {row.slot};
        EXPECT_FALSE(unpriced.economicsBody(priced)) << row.name;
    }
    // One refused count among priced slots leaves the combo unpriced, never priced without it.
    draft.slots_.push_back(pricedSlot("Last", "2", "1", "i4"));
    // The draft still has its two priceable slots and a valid price, so the last slot, with its
    // minimum of 2 over a maximum of 1, is the only cause.
    EXPECT_FALSE(draft.economicsBody(general));
}

TEST(ComboValidationTest, ANewDraftNeedsANamePriceAndAPick)
{
    // The strings are empty here, so a message is its key.
    state::FormDraft general = generalDraft();
    // checkMessage can be asked before any submit, on a form nobody has typed in.
    EXPECT_EQ(general.checkMessage(QStringLiteral("name")),
              QStringLiteral("combos.errors.required"));
    // A blank price gets the same message as one below zero, not a separate one for a missing
    // value.
    EXPECT_EQ(general.checkMessage(QStringLiteral("price")), QStringLiteral("combos.errors.money"));
    // Below zero says the range; a text that is no amount says the grammar's reason.
    for (const auto &[price, key] :
         {std::pair{"-1", "combos.errors.money"}, std::pair{"12,50", "common.forms.commaDecimal"},
          std::pair{"12,555abc-", "common.forms.notAnAmount"},
          std::pair{"1e3", "common.forms.notAnAmount"}}) {
        general.setValue(QStringLiteral("price"), QLatin1String(price));
        EXPECT_EQ(general.checkMessage(QStringLiteral("price")), QString::fromLatin1(key)) << price;
    }
    // Zero is within the range, so a free combo is accepted.
    general.setValue(QStringLiteral("price"), QStringLiteral("0"));
    EXPECT_FALSE(general.checkMessage(QStringLiteral("price")));
    // The new combo's one slot: a name to give and an item to pick; its counts read.
    const SlotChecks slot = checksOf(ComboDraft::empty().slots_[0]);
    EXPECT_EQ(slot.name, QStringLiteral("combos.errors.required"));
    EXPECT_EQ(slot.min, QString());
    EXPECT_EQ(slot.max, QString());
    EXPECT_EQ(slot.targets, QStringList{QStringLiteral("combos.errors.choiceTarget")});
    // A second form, started with loadNew, which also fills in the starting slot that the entry
    // error below refers to.
    state::FormDraft fresh = generalDraft();
    fresh.loadNew();
    EXPECT_FALSE(fresh.beginSubmit());
    // The error is looked up by list, row and field: row 0 is the slot the new form began with.
    EXPECT_EQ(fresh.entryError(slotKeys::slotList, 0, slotKeys::name),
              QStringLiteral("combos.errors.required"));
    // No slot at all is refused under the slots.
    (void)fresh.setValue(slotKeys::slotList, QVariantList());
    EXPECT_FALSE(fresh.beginSubmit());
    // With no rows there is nothing to put an entry error under, so the message belongs to the
    // list field itself.
    EXPECT_EQ(fresh.error(slotKeys::slotList), QStringLiteral("combos.errors.slotsRequired"));
}

TEST(ComboValidationTest, PickCounts)
{
    // The two counts are checked against each other, so each row says which field speaks. For 3
    // and 0 only the maximum does; for 11 and 2 the range comes before the comparison; for 1 and
    // -1 both do, each with its own message.
    const struct
    {
        const char *min;
        const char *max;
        const char *minKey; // empty: no error
        const char *maxKey;
    } rows[] = {
        {"", "2", "", ""},
        {"", "", "", "combos.errors.maxZero"},
        {"3", "2", "combos.errors.minOverMax", ""},
        {"3", "0", "", "combos.errors.maxZero"},
        {"11", "2", "combos.errors.pickRange", ""},
        // A count reads as a number that must be whole.
        {"1.0", "1", "", ""},
        // A text the grammar refuses says the grammar's reason, not the range.
        {"1.5", "2", "common.forms.wholeNumber", ""},
        {"12,50", "2", "common.forms.commaDecimal", ""},
        {"1", "-1", "combos.errors.minOverMax", "combos.errors.pickRange"},
    };
    for (const auto &row : rows) {
        ComboDraft draft = ComboDraft::empty();
        draft.slots_[0].min = QLatin1String(row.min);
        draft.slots_[0].max = QLatin1String(row.max);
        // Goes through the form's checks, so this covers what the editor shows rather than the
        // bare reading of the counts.
        const SlotChecks slot = checksOf(draft.slots_[0]);
        EXPECT_EQ(slot.min, QString::fromLatin1(row.minKey)) << row.min << "/" << row.max;
        EXPECT_EQ(slot.max, QString::fromLatin1(row.maxKey)) << row.min << "/" << row.max;
    }
}

// A slot's counts as typed, read by the one number grammar and then required whole: what the slot
// holds, says and sends. The old reader took hex and "1e3" and refused grouped thousands and Arabic
// digits.
TEST(ComboValidationTest, PickCountsReadAsWholeNumbers)
{
    // 400 digits are far past the largest double, about 1.8e308. The text is still made of digits,
    // so the complaint is about range and not about grammar.
    const std::u16string nines(400, u'9');
    // The columns separate reading from sending. A count that reads but is out of range, such as
    // 1,000, is still sent as 1000, while one that does not read is sent as 0.
    const struct
    {
        std::u16string text;
        std::optional<qint64> read;
        const char *minKey; // with a max of 10; empty: no error
        qint64 sent;
    } rows[] = {
        {u"", 0, "", 0},
        {u" 7 ", 7, "", 7},
        {u"١٠", 10, "", 10},
        {u"۳", 3, "", 3},
        {u"1,000", 1000, "combos.errors.pickRange", 1000},
        {u"١٬٢٥٠", 1250, "combos.errors.pickRange", 1250},
        {u"-1", -1, "combos.errors.pickRange", -1},
        {u"1,5", std::nullopt, "common.forms.commaDecimal", 0},
        {u"1,0000", std::nullopt, "common.forms.commaDecimal", 0},
        {u"2.5", std::nullopt, "common.forms.wholeNumber", 0},
        {u"3.00", 3, "", 3},
        {u"1e3", std::nullopt, "common.forms.notANumber", 0},
        {u"0x10", std::nullopt, "common.forms.notANumber", 0},
        {u"Infinity", std::nullopt, "common.forms.notANumber", 0},
        {u"12,555abc-", std::nullopt, "common.forms.notANumber", 0},
        {nines, std::nullopt, "combos.errors.pickRange", 0},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromStdU16String(row.text);
        // The maximum stays at 10, so the message can only stem from the minimum under test; 10
        // itself passes, being equal to the maximum and within the range.
        SlotDraft slot = pricedSlot("S", "1", "10", "i");
        slot.min = text;
        const PickRange range = readPickRange(slot);
        EXPECT_EQ(range.min, row.read) << text.toStdString();
        // An empty key in the table stands for no error, so it is compared as nullopt and not as
        // an empty text.
        EXPECT_EQ(range.minError,
                  *row.minKey ? std::optional(QString::fromLatin1(row.minKey)) : std::nullopt)
            << text.toStdString();
        // A faulty minimum must not raise an error under the maximum.
        EXPECT_FALSE(range.maxError) << text.toStdString();
        EXPECT_EQ(slot.toWire(0).min, row.sent) << text.toStdString();
    }
}

TEST(ComboValidationTest, ChoicesSurchargesAndTheDefaultItem)
{
    ComboDraft draft = ComboDraft::empty();
    SlotDraft &slot = draft.slots_[0];
    slot.name = QStringLiteral("Main");
    // An id that none of the choices below picks.
    slot.defaultItemId = QStringLiteral("other");
    ChoiceDraft item = ChoiceDraft::empty();
    item.menuItemId = QStringLiteral("same");
    // A copy picks the same item a second time, which sets up the duplicate.
    ChoiceDraft again = item;
    again.surcharge = QStringLiteral("-1");
    // Starts with no category picked, so it is first refused for its missing target; its id is
    // filled in later, with the value the items use.
    ChoiceDraft sameIdAsCategory = ChoiceDraft::empty(ChoiceTarget::Category);
    sameIdAsCategory.surcharge = QStringLiteral("abc");
    sameIdAsCategory.sizeSurcharges = {{QStringLiteral("A"), QStringLiteral("-2")},
                                       {QStringLiteral("B"), QStringLiteral("x")},
                                       {QStringLiteral("C"), QString()}};
    // The choices are copied in, so later changes have to go through slot.choices and not through
    // these locals.
    slot.choices = {item, again, sameIdAsCategory};

    SlotChecks errors = checksOf(slot);
    // Only the second of two equal picks is marked as the duplicate; the first stays without a
    // message.
    EXPECT_EQ(errors.targets,
              (QStringList{QString(), QStringLiteral("combos.errors.choiceDuplicate"),
                           QStringLiteral("combos.errors.choiceTarget")}));
    // A choice surcharge below zero is refused just as one on a size is.
    EXPECT_EQ(errors.surcharges[1], QStringLiteral("combos.errors.money"));
    // Below zero and no amount are refused under their sizes; a blank extra is none.
    EXPECT_EQ(errors.sizes[2],
              (QStringList{QStringLiteral("combos.errors.money"),
                           QStringLiteral("common.forms.notAnAmount"), QString()}));
    // The category choice has nothing picked yet, so it cannot account for the default item.
    EXPECT_EQ(errors.defaultItem, QStringLiteral("combos.errors.defaultNotChoice"));

    // The same id as an item and as a category is no duplicate, and a picked category accepts
    // any default item.
    slot.choices[2].categoryId = QStringLiteral("same");
    // The earlier result is a snapshot of messages, so the changed slot has to be checked again.
    errors = checksOf(slot);
    EXPECT_EQ(errors.targets[2], QString());
    EXPECT_EQ(errors.defaultItem, QString());
}

TEST(ComboValidationTest, FixedBundles)
{
    // The base case: one item choice, picked exactly once. The cases below change one thing each.
    const SlotDraft fixed = pricedSlot("A", "1", "1", "i");
    // Without slots there is no bundle, although no slot breaks the rule either.
    EXPECT_FALSE(isFixedDraft({}));
    EXPECT_TRUE(isFixedDraft({fixed, pricedSlot("B", "1", "1", "j")}));
    // A maximum of 2 leaves the guest a decision, even with a single item on offer.
    EXPECT_FALSE(isFixedDraft({pricedSlot("A", "1", "2", "i")}));
    SlotDraft twoChoices = fixed;
    // A second choice is enough to end the fixed state, even while nothing is picked in it.
    twoChoices.choices.push_back(ChoiceDraft::empty());
    EXPECT_FALSE(isFixedDraft({twoChoices}));
    SlotDraft category = fixed;
    // One choice picked once is still open when it names a category, since the item within it is
    // not settled.
    category.choices = {ChoiceDraft::empty(ChoiceTarget::Category)};
    category.choices[0].categoryId = QStringLiteral("hot");
    EXPECT_FALSE(isFixedDraft({category}));
}

TEST(SaleWindowsTest, EachWindowsCheckStandsUnderItsOwnField)
{
    // The changes are laid over a new window, so a row lists only what makes it differ from one
    // that passes.
    struct Row
    {
        const char *name;
        QVariantMap changes;
        const char *field; // nullptr: the window passes
        const char *message;
    };
    // A start without an end; the empty second text stands for the time not given.
    const QStringList oneTime{QStringLiteral("10:00"), QString()};
    const QStringList sameTimes{QStringLiteral("10:00"), QStringLiteral("10:00")};
    const Row rows[] = {
        {"a new window", {}, nullptr, nullptr},
        {"no day",
         {{QStringLiteral("weekdays"), QStringLiteral("0")}},
         "weekdays",
         "combos.errors.noDays"},
        {"one time only", {{QStringLiteral("hours"), oneTime}}, "hours", "combos.errors.hoursPair"},
        {"equal times", {{QStringLiteral("hours"), sameTimes}}, "hours", "combos.errors.hoursSame"},
        // A start after the end runs past midnight.
        {"past midnight",
         {{QStringLiteral("hours"), QStringList{QStringLiteral("22:00"), QStringLiteral("02:00")}}},
         nullptr,
         nullptr},
        {"dates in the wrong order",
         {{QStringLiteral("valid_from"), QStringLiteral("2025-03-10")},
          {QStringLiteral("valid_to"), QStringLiteral("2025-03-09")}},
         "valid_to",
         "combos.errors.datesOrder"},
        {"a last day alone",
         {{QStringLiteral("valid_to"), QStringLiteral("2025-03-09")}},
         nullptr,
         nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        state::FormDraft general = generalDraft();
        // Name, price and slot are made valid first, so that the result of the submit depends on
        // the windows alone.
        general.setValue(QStringLiteral("name"), QStringLiteral("Box"));
        general.setValue(QStringLiteral("price"), QStringLiteral("90"));
        general.setValue(slotKeys::slotList, slotLinesOf({pricedSlot("Main", "1", "1", "i")}));
        QVariantMap faulty = newSaleWindow();
        // insert replaces the value under an existing key and leaves the window's other fields as
        // a new window has them.
        for (auto it = row.changes.begin(); it != row.changes.end(); ++it)
            faulty.insert(it.key(), it.value());
        // The faulty window second: its error must not land on the first.
        general.setValue(saleWindowsKeys::windows, QVariantList{newSaleWindow(), faulty});
        // Has to run before the lookups below, which read the entry errors the submit leaves. It
        // succeeds only for rows that name no field.
        EXPECT_EQ(general.beginSubmit(), row.field == nullptr);
        // Walks all fields of both windows, so a message that also turned up under another field
        // or in the first window would fail the test.
        for (const state::FormField &field : saleWindowForm()->fields) {
            EXPECT_FALSE(general.entryError(saleWindowsKeys::windows.name(), 0, field.key));
            const bool expected = row.field && field.key == QLatin1String(row.field);
            // Only the named field of the second window may speak; for a passing row no field is
            // expected to.
            EXPECT_EQ(general.entryError(saleWindowsKeys::windows.name(), 1, field.key),
                      expected ? std::optional(QString::fromLatin1(row.message)) : std::nullopt)
                << field.key.toStdString();
        }
        if (row.field) {
            // The answer is a pair of row and field key; row 1 is the second window.
            EXPECT_EQ(general.firstEntryError(saleWindowsKeys::windows),
                      std::pair(1, QString::fromLatin1(row.field)));
        }
    }
}

TEST(SaleWindowsTest, RowKeysAreUnique)
{
    const QString first = newOffersKey(QStringLiteral("w"));
    const QString second = newOffersKey(QStringLiteral("s"));
    // mid(2) cuts off "w-" and "s-" and leaves the numbers. Comparing whole keys would prove
    // nothing, as the prefixes alone make them differ.
    EXPECT_NE(first.mid(2), second.mid(2));
}

} // namespace
} // namespace velto::offers
