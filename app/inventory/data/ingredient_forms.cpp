/*
 * Declares the fields of the ingredient form and the par form: how each value is read from a
 * stored record, checked and written to the request body. Numbers stay text in the draft, and the
 * check and the writer of a field use the same reader, so both judge the same text alike. The new
 * category's name and a new item's pars are marked as not sent, because they belong to requests of
 * their own and not to the item's body.
 */
#include "inventory/data/ingredient_forms.h"

#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_draft.h"

#include <boost/json/value.hpp>

namespace velto::inventory {

namespace json = boost::json;

namespace {

// A missing key, a null and a value that is not a number all give nullopt. Integer and floating
// values both count as numbers, so a stored 5 and 5.0 read alike.
std::optional<double> storedNumber(const json::object &record, const QString &key)
{
    // The string_view does not own its bytes, so the UTF-8 text is held in a local that lives
    // through the lookup.
    const QByteArray name = key.toUtf8();
    const json::value *value = record.if_contains(json::string_view(name.constData(), name.size()));
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

void putNumber(json::object &body, const QString &key, std::optional<double> value)
{
    const QByteArray name = key.toUtf8();
    // The subscript adds the key when it is missing, so the body holds it in either case: as a
    // number, or as an explicit null that clears the stored value.
    json::value &slot = body[json::string_view(name.constData(), name.size())];
    if (value)
        slot = *value;
    else
        slot = nullptr;
}

// A text that holds something and does not read as its kind is refused with the reason, so it
// cannot go as a null that clears the stored value.
std::optional<QString> refusalOf(state::NumberKind kind, state::NumberRefusal refusal)
{
    // Blank is no error here, since an empty field is the way to clear a number; it passes the
    // check and is written as null.
    if (refusal == state::NumberRefusal::None || refusal == state::NumberRefusal::Blank)
        return std::nullopt;
    return QString::fromLatin1(state::numberRefusalKey(kind, refusal));
}

// A quantity typed as text: written as a number, or null when empty.
state::FormField quantityField(const QString &key, const QString &labelKey)
{
    // The reader, the writer and the check belong together: the last two both call readQuantity,
    // and a change to one alone could let the check pass a text that the writer reads differently.
    // The key is captured by value because the field outlives this call.
    return state::textField(key, labelKey)
        .emptyAs(state::EmptyAs::Null)
        .maxLength(32)
        .readWith([key](const json::object &record) {
            return QVariant(state::numberFieldText(storedNumber(record, key)));
        })
        .writeWith([key](json::object &body, const QVariant &value) {
            putNumber(body, key, state::readQuantity(value.toString()).value);
        })
        .check([](const QVariant &value, const state::FormDraft &) {
            return refusalOf(state::NumberKind::Quantity,
                             state::readQuantity(value.toString()).refusal);
        })
        .readsAs(state::NumberKind::Quantity, state::quantityRules());
}

// Built like quantityField, but with the formatter, reader and kind for fine costs. All of these
// have to change together, or a stored cost would be shown by one rule and read back by another.
state::FormField costField()
{
    const QString key = ingredientKeys::cost_per_unit.name();
    return state::textField(ingredientKeys::cost_per_unit,
                            QStringLiteral("inventory.catalog.standardCost"))
        .emptyAs(state::EmptyAs::Null)
        .maxLength(32)
        .readWith([key](const json::object &record) {
            return QVariant(state::costFieldText(storedNumber(record, key)));
        })
        .writeWith([key](json::object &body, const QVariant &value) {
            putNumber(body, key, state::readFineCost(value.toString()).value);
        })
        .check([](const QVariant &value, const state::FormDraft &) {
            return refusalOf(state::NumberKind::FineCost,
                             state::readFineCost(value.toString()).refusal);
        })
        .readsAs(state::NumberKind::FineCost, state::NumberRules{});
}

} // namespace

QStringList ingredientUnits()
{
    // Each value is also the end of a label key, "kg" giving "units.kg", so a unit added here
    // needs its string too. The form starts at "g", which therefore has to stay in the list.
    return {QStringLiteral("g"), QStringLiteral("kg"), QStringLiteral("ml"), QStringLiteral("l"),
            QStringLiteral("pcs")};
}

QString parFieldKey(const QString &branchId, bool max)
{
    // The branch id keeps the keys of several branches apart in one draft: branch "b1" gives
    // "par-min-b1" and "par-max-b1".
    return (max ? QStringLiteral("par-max-") : QStringLiteral("par-min-")) + branchId;
}

state::FormSpec ingredientForm(bool editing, const QStringList &branchIds)
{
    std::vector<state::FieldOption> units;
    for (const QString &unit : ingredientUnits())
        units.push_back(state::fieldOption(unit, QStringLiteral("units.") + unit));
    state::FormSpec spec;
    spec.patch = editing;
    spec.fields = {
        state::textField(ingredientKeys::name, QStringLiteral("inventory.catalog.name"))
            .required()
            .maxLength(120),
        state::providerSelectField(ingredientKeys::category_id,
                                   QStringLiteral("inventory.catalog.category"))
            .emptyAs(state::EmptyAs::Null)
            .writeWith([](json::object &body, const QVariant &value) {
                // A new category's id is put in by the save once it is made.
                const QString id = value.toString();
                if (id == QLatin1String(kNewCategory))
                    return;
                // An emptied choice is written as an explicit null, so that a patch clears the
                // category instead of leaving it out.
                if (id.isEmpty())
                    body["category_id"] = nullptr;
                else
                    body["category_id"] = json::string(id.toStdString());
            }),
        state::textField(ingredientKeys::new_category,
                         QStringLiteral("inventory.catalog.newCategoryName"))
            .maxLength(80)
            .notSent()
            .check([](const QVariant &value, const state::FormDraft &draft) {
                // The name is needed only while the category select holds kNewCategory; with any
                // other choice an empty name passes. Spaces alone count as empty, which matches
                // saveSteps, where the name is trimmed before it is sent.
                const bool making
                    = draft.value(ingredientKeys::category_id) == QLatin1String(kNewCategory);
                return making && value.toString().trimmed().isEmpty()
                           ? std::optional<QString>(QStringLiteral("common.requiredField"))
                           : std::nullopt;
            }),
        state::selectField(ingredientKeys::unit, QStringLiteral("inventory.catalog.unit"),
                           std::move(units))
            .required()
            .startingAt(QStringLiteral("g")),
        costField(),
        state::providerSelectField(ingredientKeys::supplier_id,
                                   QStringLiteral("inventory.catalog.supplier")),
        state::textField(ingredientKeys::description,
                         QStringLiteral("inventory.catalog.description"))
            .emptyAs(state::EmptyAs::Null)
            .maxLength(500),
        state::textField(ingredientKeys::pack_unit, QStringLiteral("inventory.catalog.packUnit"))
            .emptyAs(state::EmptyAs::Null)
            .maxLength(40),
        quantityField(ingredientKeys::pack_size.name(),
                      QStringLiteral("inventory.catalog.packSize")),
        quantityField(ingredientKeys::yield_pct.name(),
                      QStringLiteral("inventory.catalog.yieldPct")),
        quantityField(ingredientKeys::density_g_per_ml.name(),
                      QStringLiteral("inventory.catalog.density")),
    };
    // Pars are set per branch on an item that already exists, so they are offered here only for a
    // new item and kept out of its body.
    if (!editing) {
        for (const QString &branchId : branchIds) {
            // False comes first, so each branch shows its minimum before its maximum; two branches
            // add four fields.
            for (const bool max : {false, true})
                spec.fields.push_back(
                    quantityField(parFieldKey(branchId, max),
                                  max ? QStringLiteral("inventory.catalog.parMax")
                                      : QStringLiteral("inventory.catalog.parMin"))
                        .notSent());
        }
    }
    return spec;
}

const state::FormSpec &parForm()
{
    // One shared spec is enough, as nothing in it depends on a branch or an item.
    static const state::FormSpec spec = [] {
        state::FormSpec out;
        out.fields = {
            quantityField(ingredientKeys::par_min.name(),
                          QStringLiteral("inventory.catalog.parMin")),
            quantityField(ingredientKeys::par_max.name(),
                          QStringLiteral("inventory.catalog.parMax")),
        };
        return out;
    }();
    return spec;
}

std::optional<QString> defaultCategory(bool editing,
                                       const QList<api::IngredientCategory> &categories)
{
    // An edited item keeps the category it has, even when that is none. Leaving on an empty list
    // also makes the call to first() below valid.
    if (editing || categories.isEmpty())
        return std::nullopt;
    for (const api::IngredientCategory &category : categories) {
        // Matched by slug and not by the displayed name. Slugs "dairy", "general" give the second
        // category's id; "dairy", "spices" give the first's.
        if (category.slug == u"general")
            return category.id;
    }
    return categories.first().id;
}

} // namespace velto::inventory
