/*
 * Moves a combo between the service's record, the editor's draft of typed text, and the JSON sent
 * for a save or a live price check. fromWire fills the draft in sort order; the toWire methods of
 * choice, slot and combo nest in one another and number the rows again by their place in the list.
 * The general fields live in the form that comboForm declares, so the combo's own methods take
 * that form as an argument and work on it together with slots_. figuresRefused and economicsBody
 * share slotFiguresRead, so a slot with unreadable figures stops the price check instead of
 * counting as zero.
 */
#include "offers/data/combo_draft.h"

#include "offers/data/combo_slot_lines.h"

#include "api/client/model.h"
#include "offers/data/combo_validation.h"
#include "offers/data/offers_format.h"
#include "state/format/amount_text.h"
#include "state/format/menu_text.h"
#include "state/forms/form_body.h"
#include "state/i18n/strings.h"

#include <boost/json/serialize.hpp>

#include <algorithm>

namespace velto::offers {

namespace json = boost::json;

namespace {

json::string text(const QString &value)
{
    // The byte array needs a name because the view points into it until json::string has copied
    // the bytes. The length counts UTF-8 bytes, not characters: the Arabic letter alef counts as
    // two.
    const QByteArray utf8 = value.toUtf8();
    return json::string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

json::value textOrNull(const std::optional<QString> &value)
{
    return value ? json::value(text(*value)) : json::value(nullptr);
}

// Text of spaces alone counts as nothing: "  " gives nullopt, " Large " gives "Large".
std::optional<QString> trimmedOrNone(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

QString arabicIn(const api::JsonObject &translations)
{
    const json::value value(translations);
    return arabicOf(&value).value_or(QString());
}

// Pounds of a piastre amount as a field shows them: 250 → "2.5".
QString pounds(api::Piastres amount)
{
    return state::egpText(amount);
}

// Blank and refused text both come out as zero, so a caller that must tell them apart has to check
// the text first, as economicsBody does through slotFiguresRead.
api::Piastres typedPiastresOrZero(const QString &typed)
{
    return moneyIn(typed).piastres.value_or(api::Piastres());
}

// A typed count as the integer sent; validation has refused anything else before a save.
qint64 typedCount(const QString &typed)
{
    return readPickCount(typed).value.value_or(0);
}

// Works on its own copy, so the record being read keeps its order. The sort is stable: rows with
// sorts 2, 1, 1 come out as 1, 1, 2 with the two equal rows still in the order the service gave.
template<class Row> QList<Row> bySort(QList<Row> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.sort < b.sort; });
    return rows;
}

} // namespace

state::FormSpec comboForm()
{
    using Record = json::object;
    // An Arabic text under "<member>"."ar": read back as typed, sent trimmed, {} when blank.
    const auto arabicField = [](const QString &key, const QString &labelKey, const char *member) {
        // Untrimmed, so spaces typed at the ends stay in the field; the trimming happens when the
        // body is written. The lambdas capture the member name as a bare pointer, which holds
        // because the callers pass string literals.
        return state::textField(key, labelKey)
            .untrimmed()
            .wireName(QString::fromLatin1(member))
            .readWith([member](const Record &record) -> QVariant {
                return arabicOf(record.if_contains(member)).value_or(QString());
            })
            .writeWith([member](Record &body, const QVariant &value) {
                body[member] = arabicTranslations(value.toString());
            });
    };
    state::FormSpec spec;
    spec.fields = {
        state::textField(comboKeys::name, QStringLiteral("combos.name"))
            .untrimmed()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // The field keeps spaces as typed, so the check trims for itself; otherwise a name
                // of spaces would pass here and be sent empty by the writer below.
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("combos.errors.required");
                return std::nullopt;
            })
            .writeWith([](Record &body, const QVariant &value) {
                body["name"] = text(value.toString().trimmed());
            }),
        arabicField(QStringLiteral("name-ar"), QStringLiteral("combos.nameAr"),
                    "name_translations"),
        state::moneyField(comboKeys::price, QStringLiteral("combos.price"))
            .hint(QStringLiteral("combos.priceHint"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Blank is refused too: a combo has a price.
                const state::TypedAmount price = state::readAmount(value.toString());
                // The more exact message comes first: a refusal that the number grammar can
                // explain wins, and what is left, a blank price included, gets the general money
                // error.
                if (auto why = grammarRefusal(state::NumberKind::Money, price.refusal))
                    return why;
                if (!price.ok())
                    return QStringLiteral("combos.errors.money");
                return std::nullopt;
            }),
        state::providerSelectField(comboKeys::category, QStringLiteral("combos.col.category"))
            .wireName(QStringLiteral("category_id"))
            .emptyAs(state::EmptyAs::Null)
            .hint(QStringLiteral("combos.categoryHint")),
        state::textField(comboKeys::description, QStringLiteral("combos.description"))
            .untrimmed()
            .writeWith([](Record &body, const QVariant &value) {
                // A description of spaces alone is written as null, not as an empty string.
                const std::optional<QString> kept = trimmedOrNone(value.toString());
                body["description"] = kept ? json::value(text(*kept)) : json::value(nullptr);
            }),
        arabicField(QStringLiteral("description-ar"), QStringLiteral("combos.descriptionAr"),
                    "description_translations"),
        state::switchField(comboKeys::active, QStringLiteral("combos.active"))
            .wireName(QStringLiteral("is_active"))
            .startingAt(true)
            .hint(QStringLiteral("combos.activeHint")),
        saleWindowsField(),
        comboSlotsField().startingAt(slotLinesOf(ComboDraft::empty().slots_)),
    };
    return spec;
}

QString choiceTargetName(ChoiceTarget target)
{
    return target == ChoiceTarget::Category ? QStringLiteral("category") : QStringLiteral("item");
}

// The key is made afresh on each call, so two blank rows can be told apart before the service has
// given them ids.
ChoiceDraft ChoiceDraft::empty(ChoiceTarget target)
{
    ChoiceDraft draft;
    draft.key = newOffersKey(QStringLiteral("c"));
    draft.target = target;
    return draft;
}

ChoiceDraft ChoiceDraft::withSizeSurcharge(const QString &label, const QString &typed) const
{
    ChoiceDraft out = *this;
    // Each row with this label goes before the new one is added, so a label appears once at most
    // afterwards. With Large and Small held, typing a new amount for Large leaves Small, Large;
    // the fingerprint sees that change of order too.
    out.sizeSurcharges.removeIf([&](const SizeSurchargeDraft &row) { return row.label == label; });
    if (!typed.trimmed().isEmpty())
        out.sizeSurcharges.push_back({label, typed});
    return out;
}

api::ComboChoiceWrite ChoiceDraft::toWire(qint64 sort) const
{
    api::ComboChoiceWrite out;
    out.id = id;
    // A draft can hold both ids, for instance after its target was switched. Only the one the
    // target selects is sent, so the choice never names an item and a category together.
    if (target == ChoiceTarget::Item)
        out.menuItemId = menuItemId;
    else
        out.categoryId = categoryId;
    out.surcharge = typedPiastresOrZero(surcharge);
    out.includedSizeLabel = trimmedOrNone(includedSizeLabel);
    QList<api::SizeSurcharge> sizes;
    for (const SizeSurchargeDraft &row : sizeSurcharges) {
        const TypedMoney money = moneyIn(row.surcharge);
        // A size whose text is not a number is left out, whereas the choice's own surcharge above
        // falls back to zero.
        if (money.isNumber())
            sizes.push_back({row.label, *money.piastres});
    }
    out.sizeSurcharges = std::move(sizes);
    out.sort = sort;
    // One of the two ids is unset here by design, and listing the members makes their absence
    // explicit in the written record. The price check strips such nulls again before its request
    // is built.
    out.explicitNulls = {QStringLiteral("menu_item_id"), QStringLiteral("category_id"),
                         QStringLiteral("included_size_label")};
    return out;
}

// A new slot opens with one blank item choice, and its min and max both start at "1", which means
// exactly one pick.
SlotDraft SlotDraft::empty()
{
    SlotDraft draft;
    draft.key = newOffersKey(QStringLiteral("s"));
    draft.choices = {ChoiceDraft::empty()};
    return draft;
}

api::ComboSlotWrite SlotDraft::toWire(qint64 sort, const std::optional<QString> &givenName,
                                      const std::optional<QList<ChoiceDraft>> &only) const
{
    api::ComboSlotWrite out;
    out.id = id;
    // A given name stands in for the slot's own even when the slot has one; economicsBody uses
    // this to send a placeholder. Either way the name is trimmed here.
    out.name = givenName.value_or(name).trimmed();
    out.nameTranslations = arabicTranslations(nameAr);
    out.min = typedCount(min);
    out.max = typedCount(max);
    out.defaultItemId = trimmedOrNone(defaultItemId);
    // A default size means something only for a default item, so a size left over after the item
    // was cleared is not sent.
    if (!defaultItemId.isEmpty())
        out.defaultSizeLabel = trimmedOrNone(defaultSizeLabel);
    // Both sides are existing const lists, so the reference binds without copying. The sort counts
    // within the list sent: if only the second and fourth choices are passed, they go as 0 and 1.
    const QList<ChoiceDraft> &sent = only ? *only : choices;
    for (qsizetype i = 0; i < sent.size(); ++i)
        out.choices.push_back(sent[i].toWire(i));
    out.sort = sort;
    out.explicitNulls = {QStringLiteral("default_item_id"), QStringLiteral("default_size_label")};
    return out;
}

ComboDraft ComboDraft::empty()
{
    ComboDraft draft;
    draft.slots_ = {SlotDraft::empty()};
    return draft;
}

ComboDraft ComboDraft::fromWire(const api::Combo &combo)
{
    ComboDraft draft;
    for (const api::ComboSlot &slot : bySort(combo.slots_)) {
        SlotDraft slotDraft;
        // The service's id doubles as the row key, so reading the same combo again gives its rows
        // the same keys.
        slotDraft.key = slot.id;
        slotDraft.id = slot.id;
        slotDraft.name = slot.name;
        slotDraft.nameAr = arabicIn(slot.nameTranslations);
        slotDraft.min = QString::number(slot.min);
        slotDraft.max = QString::number(slot.max);
        slotDraft.defaultItemId = slot.defaultItemId.value_or(QString());
        slotDraft.defaultSizeLabel = slot.defaultSizeLabel.value_or(QString());
        for (const api::ComboChoice &choice : bySort(slot.choices)) {
            ChoiceDraft choiceDraft;
            choiceDraft.key = choice.id;
            choiceDraft.id = choice.id;
            // A non-empty category id decides for Category. A record with neither id, or with an
            // empty category id, becomes an Item choice.
            choiceDraft.target = choice.categoryId && !choice.categoryId->isEmpty()
                                     ? ChoiceTarget::Category
                                     : ChoiceTarget::Item;
            choiceDraft.menuItemId = choice.menuItemId.value_or(QString());
            choiceDraft.categoryId = choice.categoryId.value_or(QString());
            // No surcharge is shown as a blank field, which toWire reads back as zero. A surcharge
            // of 250 piastres shows as "2.5" and is read back as 250.
            choiceDraft.surcharge
                = choice.surcharge.isZero() ? QString() : pounds(choice.surcharge);
            choiceDraft.includedSizeLabel = choice.includedSizeLabel.value_or(QString());
            for (const api::SizeSurcharge &size : choice.sizeSurcharges)
                choiceDraft.sizeSurcharges.push_back({size.sizeLabel, pounds(size.surcharge)});
            slotDraft.choices.push_back(std::move(choiceDraft));
        }
        draft.slots_.push_back(std::move(slotDraft));
    }
    return draft;
}

api::ComboWrite ComboDraft::toWire(const state::FormDraft &general) const
{
    // The form's body supplies the general fields; the slots come from this draft, with their list
    // positions as sort. Stored sorts 10, 20, 30 are therefore saved as 0, 1, 2.
    api::ComboWrite out = state::requestOf<api::ComboWrite>(general.body());
    for (qsizetype i = 0; i < slots_.size(); ++i)
        out.slots_.push_back(slots_[i].toWire(i));
    // Each window's empty members go as null, which the body's own reading drops.
    out.windows = saleWindowsOf(general.value(QStringLiteral("windows")));
    return out;
}

// Compares text as typed, not its value: "2.5" and "2.50" give different prints. Order counts as
// well, since slots, choices and sizes are written as arrays, so moving a row is a change.
QString ComboDraft::fingerprint() const
{
    json::array slotList;
    for (const SlotDraft &slot : slots_) {
        json::array choices;
        for (const ChoiceDraft &choice : slot.choices) {
            json::array sizes;
            for (const SizeSurchargeDraft &size : choice.sizeSurcharges)
                sizes.push_back(json::array{text(size.label), text(size.surcharge)});
            choices.push_back(json::object{
                {"id", textOrNull(choice.id)},
                {"target", text(choiceTargetName(choice.target))},
                {"menu_item_id", text(choice.menuItemId)},
                {"category_id", text(choice.categoryId)},
                {"surcharge", text(choice.surcharge)},
                {"included_size_label", text(choice.includedSizeLabel)},
                {"size_surcharges", std::move(sizes)},
            });
        }
        slotList.push_back(json::object{
            {"id", textOrNull(slot.id)},
            {"name", text(slot.name)},
            {"name_ar", text(slot.nameAr)},
            {"min", text(slot.min)},
            {"max", text(slot.max)},
            {"default_item_id", text(slot.defaultItemId)},
            {"default_size_label", text(slot.defaultSizeLabel)},
            {"choices", std::move(choices)},
        });
    }
    const json::object print{
        {"slots", std::move(slotList)},
    };
    return QString::fromStdString(json::serialize(print));
}

bool ComboDraft::figuresRefused(const state::FormDraft &general) const
{
    // A blank price is not refused, only not there yet: economicsBody gives nullopt for it while
    // this stays false, which lets a caller tell waiting from an error.
    const bool priceRefused = !general.text(QStringLiteral("price")).trimmed().isEmpty()
                              && !general.piastres(QStringLiteral("price"));
    return priceRefused || std::any_of(slots_.begin(), slots_.end(), [](const SlotDraft &slot) {
               return !slotFiguresRead(slot);
           });
}

std::optional<json::object> ComboDraft::economicsBody(const state::FormDraft &general) const
{
    const std::optional<qint64> price = general.piastres(QStringLiteral("price"));
    // Covers a blank, an unreadable and a negative price. Zero passes and is priced.
    if (!price || *price < 0)
        return std::nullopt;
    json::array slotList;
    for (qsizetype i = 0; i < slots_.size(); ++i) {
        const SlotDraft &slot = slots_[i];
        // A count or a surcharge the slot refuses leaves the combo's worth unknown: priced
        // without that slot, the check told a saving and a margin the combo does not have.
        if (!slotFiguresRead(slot))
            return std::nullopt;
        // Reached only once the slot's figures have been read, so a bad count stops the whole
        // check even in a slot that has nothing chosen and would be skipped below.
        QList<ChoiceDraft> usable;
        for (const ChoiceDraft &choice : slot.choices) {
            if (!choice.targetId().isEmpty())
                usable.push_back(choice);
        }
        // A slot with nothing chosen yet is left out of what can be priced so far.
        if (usable.isEmpty())
            continue;
        const QString shownName = slot.name.isEmpty() ? QStringLiteral("—") : slot.name;
        // The sort is the slot's place in the draft, so a skipped slot leaves a gap: with the
        // second of three slots still empty, the others go as 0 and 2.
        slotList.push_back(api::writeModel(slot.toWire(i, shownName, usable)));
    }
    if (slotList.empty())
        return std::nullopt;
    const QString trimmedName = general.text(QStringLiteral("name")).trimmed();
    const std::optional<QString> category = trimmedOrNone(general.text(QStringLiteral("category")));
    // Translations, description and windows go as fixed empty values. Typing in those fields
    // leaves this body, and the key made from it, unchanged, so no new price check is needed.
    return json::object{
        {"name", text(trimmedName.isEmpty() ? QStringLiteral("—") : trimmedName)},
        {"name_translations", json::object()},
        {"category_id", textOrNull(category)},
        {"description", nullptr},
        {"is_active", general.flag(QStringLiteral("active"))},
        {"price", *price},
        {"windows", json::array()},
        {"slots", std::move(slotList)},
    };
}

} // namespace velto::offers
