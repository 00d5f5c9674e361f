/*
 * Builds the declaration of a form: a maker such as textField creates a FormField of one kind, and
 * chained modifiers then fill in its checks, wire names and look. The modifiers only store what
 * they are given, and a later call on the same member replaces the earlier one. They return a
 * reference to the same field, so a chain begun on a maker's temporary must be copied into a
 * FormField or FormSpec within that statement. FormSpec then finds a field by key or wire name,
 * while emptyValue and isEmpty define blankness per kind. Text lists are carried as sub-forms with
 * one member each.
 */
#include "state/forms/form_spec.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <memory>

namespace velto::state {

FormField &FormField::required(bool on)
{
    checks.required = on;
    return *this;
}

// Both ends are replaced together, and an end passed as none is cleared. On a percentField,
// range(5, std::nullopt) therefore leaves a minimum of 5 and drops the maximum of 100 that the
// maker had set.
FormField &FormField::range(std::optional<double> min, std::optional<double> max)
{
    checks.min = min;
    checks.max = max;
    return *this;
}

FormField &FormField::length(std::optional<int> min, std::optional<int> max)
{
    checks.minLength = min;
    checks.maxLength = max;
    return *this;
}

FormField &FormField::lengthWords(QString shortKey, QString longKey)
{
    checks.shortKey = std::move(shortKey);
    checks.longKey = std::move(longKey);
    return *this;
}

FormField &FormField::matching(QString pattern, QString messageKey)
{
    checks.pattern = std::move(pattern);
    checks.patternKey = std::move(messageKey);
    return *this;
}

FormField &FormField::check(FieldCheckFunction function)
{
    checks.custom = std::move(function);
    return *this;
}

FormField &FormField::messageArgs(std::function<boost::json::object(const QVariant &value)> args)
{
    checks.messageArgs = std::move(args);
    return *this;
}

// A field whose value goes out as two members gives both names here, and fieldByWire finds it by
// either one. An empty end name means there is no second member.
FormField &FormField::wireName(QString name, QString endName)
{
    wire = std::move(name);
    wireEnd = std::move(endName);
    return *this;
}

FormField &FormField::emptyAs(EmptyAs how)
{
    empty = how;
    return *this;
}

FormField &FormField::startingAt(QVariant value)
{
    initial = std::move(value);
    return *this;
}

// This clears the trimmed flag but does not change isEmpty, which trims regardless: a value of
// three spaces still counts as empty on an untrimmed field.
FormField &FormField::untrimmed()
{
    trimmed = false;
    return *this;
}

// The function gets the whole record rather than one member, so it has to find its own member and
// cope with it being absent or of another type, as the reader in textListField does.
FormField &FormField::readWith(FieldRead function)
{
    read = std::move(function);
    return *this;
}

// The function gets the body being built and adds to it itself, so the member name it writes must
// agree with the one its readWith counterpart reads.
FormField &FormField::writeWith(FieldWrite function)
{
    write = std::move(function);
    return *this;
}

// The rules are replaced as a whole. Calling this on a moneyField discards the limits its maker
// set, so anything still wanted from them has to be given again.
FormField &FormField::amountRules(AmountRules rules)
{
    amount = rules;
    return *this;
}

FormField &FormField::notSent()
{
    sent = false;
    return *this;
}

FormField &FormField::countingWhile(std::function<bool(const FormDraft &draft)> predicate)
{
    counts = std::move(predicate);
    return *this;
}

FormField &FormField::hint(QString key)
{
    hintKey = std::move(key);
    return *this;
}

FormField &FormField::entryIndexFrom(QString variable)
{
    entryIndexVar = std::move(variable);
    return *this;
}

FormField &FormField::leftToRight()
{
    look.direction = Qt::LeftToRight;
    return *this;
}

FormField &FormField::rightToLeft()
{
    look.direction = Qt::RightToLeft;
    return *this;
}

FormField &FormField::mono()
{
    look.mono = true;
    return *this;
}

FormField &FormField::obscured()
{
    look.obscure = true;
    return *this;
}

FormField &FormField::placeholder(QString key)
{
    look.placeholderKey = std::move(key);
    return *this;
}

FormField &FormField::placeholderAsIs(QString text)
{
    look.placeholderText = std::move(text);
    return *this;
}

FormField &FormField::segmented()
{
    look.segments = true;
    return *this;
}

// The function answers a translation key computed from the draft, unlike labelMade, whose function
// is also handed the translator and answers the text itself.
FormField &FormField::labelFollows(std::function<QString(const FormDraft &draft)> labelKey)
{
    look.labelKey = std::move(labelKey);
    return *this;
}

// Kept in look.hintKey, apart from the fixed hintKey that hint() sets, so neither call overwrites
// the other.
FormField &FormField::hintFollows(std::function<QString(const FormDraft &draft)> hintKey)
{
    look.hintKey = std::move(hintKey);
    return *this;
}

FormField &
FormField::labelMade(std::function<QString(const FormDraft &draft, const Translator &t)> text)
{
    look.labelText = std::move(text);
    return *this;
}

FormField &FormField::withIcon(QString glyph)
{
    look.icon = std::move(glyph);
    return *this;
}

FormField &FormField::shortInput(int width, QString unitAfter)
{
    look.inputWidth = width;
    look.unitAfter = std::move(unitAfter);
    return *this;
}

FormField &FormField::sideBySideFrom(int width)
{
    look.sideBySideFrom = width;
    return *this;
}

FormField &FormField::trailingAction(QString name, QString labelKey)
{
    look.actionName = std::move(name);
    look.actionLabelKey = std::move(labelKey);
    return *this;
}

FormField &FormField::markedOptional()
{
    look.optionalNote = true;
    return *this;
}

FormField &FormField::focusedFirst()
{
    look.autofocus = true;
    return *this;
}

FormField &FormField::lines(int minLines, int maxLines)
{
    look.minLines = minLines;
    look.maxLines = maxLines;
    return *this;
}

FormField &FormField::inCard()
{
    carded = true;
    return *this;
}

FormField &FormField::onPanel()
{
    panelled = true;
    return *this;
}

// Stores the grammar readFigure reads typed text with, together with its rules.
FormField &FormField::readsAs(NumberKind kind, NumberRules rules)
{
    // Whole numbers and minutes take no decimals whatever the caller's rules say: rules allowing 2
    // decimals are stored with 0. The rules are a copy, so the caller's own stay as they were.
    if (kind == NumberKind::Whole || kind == NumberKind::Minutes)
        rules.maxDecimals = 0;
    grammar = kind;
    grammarRules = rules;
    return *this;
}

// Without a grammar from readsAs the text is read as a plain number, still under grammarRules.
TypedValue<double> FormField::readFigure(const QString &typed) const
{
    if (!grammar)
        return readNumber(typed, grammarRules);
    return readAsKind(*grammar, typed, grammarRules);
}

FormField &FormField::typingAs(std::function<std::optional<QString>(const QString &typed)> clean)
{
    cleans = std::move(clean);
    return *this;
}

// The blank value has the type that the kind's FormKey reads back, so a blank field converts like
// a filled one.
QVariant FormField::emptyValue() const
{
    switch (kind) {
    case FieldKind::Switch:
        return false;
    case FieldKind::Bilingual:
    case FieldKind::TimeRange:
        // Two empty strings rather than an empty list, so both halves can be indexed before
        // anything is typed.
        return QStringList{QString(), QString()};
    case FieldKind::SubForms:
        return QVariantList{};
    default:
        return QString();
    }
}

// Blankness is judged on trimmed text, and a value that does not convert to the kind's type counts
// as empty, except for a switch.
bool FormField::isEmpty(const QVariant &value) const
{
    switch (kind) {
    case FieldKind::Switch:
        // Off is an answer too, so a switch is never empty.
        return false;
    case FieldKind::Bilingual:
    case FieldKind::TimeRange: {
        const QStringList parts = value.toStringList();
        // Both halves must be blank: {" ", ""} is empty, {"09:00", ""} is not. A list with no
        // parts is empty as well, since all_of holds over nothing.
        return std::all_of(parts.begin(), parts.end(),
                           [](const QString &part) { return part.trimmed().isEmpty(); });
    }
    case FieldKind::SubForms:
        // Counts entries without looking inside them, so one entry with blank fields already makes
        // the list non-empty.
        return value.toList().isEmpty();
    default:
        return value.toString().trimmed().isEmpty();
    }
}

namespace {

// The common start of the makers; members not set here keep FormField's own defaults.
FormField make(QString key, QString labelKey, FieldKind kind)
{
    FormField field;
    field.key = std::move(key);
    field.labelKey = std::move(labelKey);
    field.kind = kind;
    return field;
}

} // namespace

FormField textField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Text);
}

FormField bilingualField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Bilingual);
}

FormField numberField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Number);
}

FormField moneyField(QString key, QString labelKey)
{
    FormField field = make(std::move(key), std::move(labelKey), FieldKind::Money);
    // What a price field keeps: pounds and piastres, never below zero.
    field.amount = AmountRules{false, true, 2, kMaxPiastres};
    return field;
}

// The limits are ordinary checks, inclusive or not as the checks decide, and a later range()
// replaces both.
FormField percentField(QString key, QString labelKey)
{
    FormField field = make(std::move(key), std::move(labelKey), FieldKind::Percent);
    field.checks.min = 0;
    field.checks.max = 100;
    return field;
}

FormField selectField(QString key, QString labelKey, std::vector<FieldOption> options)
{
    FormField field = make(std::move(key), std::move(labelKey), FieldKind::Select);
    field.options = std::move(options);
    return field;
}

FormField providerSelectField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::ProviderSelect);
}

FormField switchField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Switch);
}

FormField dateField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Date);
}

FormField timeField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Time);
}

FormField timeRangeField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::TimeRange);
}

FormField imageField(QString key, QString labelKey)
{
    return make(std::move(key), std::move(labelKey), FieldKind::Image);
}

// The entry form is shared and const: copies of the field point to the same FormSpec, which lives
// as long as any of them does.
FormField subFormsField(QString key, QString labelKey, std::shared_ptr<const FormSpec> entry)
{
    FormField field = make(std::move(key), std::move(labelKey), FieldKind::SubForms);
    field.subForm = std::move(entry);
    return field;
}

// The handle overloads from here on tie each kind to its value type at compile time, then pass the
// key on as text to the maker above. FormKey's constructor is explicit, so a plain text key cannot
// slip into them.
FormField textField(const FormKey<QString> &key, QString labelKey)
{
    return textField(key.name(), std::move(labelKey));
}

FormField bilingualField(const FormKey<QStringList> &key, QString labelKey)
{
    return bilingualField(key.name(), std::move(labelKey));
}

FormField numberField(const FormKey<QString> &key, QString labelKey)
{
    return numberField(key.name(), std::move(labelKey));
}

FormField moneyField(const FormKey<QString> &key, QString labelKey)
{
    return moneyField(key.name(), std::move(labelKey));
}

FormField percentField(const FormKey<QString> &key, QString labelKey)
{
    return percentField(key.name(), std::move(labelKey));
}

FormField selectField(const FormKey<QString> &key, QString labelKey,
                      std::vector<FieldOption> options)
{
    return selectField(key.name(), std::move(labelKey), std::move(options));
}

FormField providerSelectField(const FormKey<QString> &key, QString labelKey)
{
    return providerSelectField(key.name(), std::move(labelKey));
}

FormField switchField(const FormKey<bool> &key, QString labelKey)
{
    return switchField(key.name(), std::move(labelKey));
}

FormField dateField(const FormKey<QString> &key, QString labelKey)
{
    return dateField(key.name(), std::move(labelKey));
}

FormField timeField(const FormKey<QString> &key, QString labelKey)
{
    return timeField(key.name(), std::move(labelKey));
}

FormField timeRangeField(const FormKey<QStringList> &key, QString labelKey)
{
    return timeRangeField(key.name(), std::move(labelKey));
}

FormField imageField(const FormKey<QString> &key, QString labelKey)
{
    return imageField(key.name(), std::move(labelKey));
}

FormField subFormsField(const FormKey<QVariantList> &key, QString labelKey,
                        std::shared_ptr<const FormSpec> entry)
{
    return subFormsField(key.name(), std::move(labelKey), std::move(entry));
}

FormField textListField(const FormKey<QVariantList> &key, QString labelKey, QString wire)
{
    return textListField(key.name(), std::move(labelKey), std::move(wire));
}

FieldOption fieldOption(QString value, QString labelKey)
{
    return FieldOption{std::move(value), std::move(labelKey), QString()};
}

// Answers a pointer into this spec's own fields, valid while the spec lives and its fields are not
// changed. With duplicate keys the first declared wins; an unknown key gives null, which callers
// such as FormDraft::settle test for.
const FormField *FormSpec::field(const QString &key) const
{
    for (const FormField &field : fields)
        if (field.key == key)
            return &field;
    return nullptr;
}

// Maps a member name back to its field. With wireName("opens", "closes"), "closes" finds the field
// through wireEnd. The emptiness test keeps an empty name from matching fields that have no second
// member.
const FormField *FormSpec::fieldByWire(const QString &wire) const
{
    for (const FormField &field : fields)
        if (field.wireKey() == wire || (!field.wireEnd.isEmpty() && field.wireEnd == wire))
            return &field;
    return nullptr;
}

namespace {

// The one member of a text list's entry. The entry form, textsOf and textListValue must agree on
// it; it stays inside the draft, since the body gets plain strings.
const QString kTextListMember = QStringLiteral("id");

std::shared_ptr<const FormSpec> textListEntry()
{
    FormSpec entry;
    entry.fields = {textField(kTextListMember, {})};
    return std::make_shared<const FormSpec>(std::move(entry));
}

} // namespace

// On the wire the list is an array of strings, in the draft a list of maps. A record member ["a",
// 3, "b"] is read as [{id: "a"}, {id: "b"}], and writing that back sends ["a", "b"].
FormField textListField(QString key, QString labelKey, QString wire)
{
    // Copied before wire is moved into wireName below. Both functions capture it by value because
    // they outlive this call.
    const std::string member = wire.toStdString();
    return subFormsField(std::move(key), std::move(labelKey), textListEntry())
        .wireName(std::move(wire))
        .readWith([member](const boost::json::object &record) -> QVariant {
            QStringList texts;
            // A missing, null or non-array member reads as an empty list, and elements that are
            // not strings are skipped.
            if (const auto *list = record.if_contains(member); list && list->is_array())
                for (const boost::json::value &text : list->get_array())
                    if (text.is_string())
                        texts << QString::fromUtf8(text.get_string().data(),
                                                   qsizetype(text.get_string().size()));
            return textListValue(texts);
        })
        .writeWith([member](boost::json::object &body, const QVariant &value) {
            boost::json::array texts;
            // Blank texts are sent as empty strings, and a list without entries is sent as an
            // empty array rather than left out.
            for (const QString &text : textsOf(value))
                texts.emplace_back(text.toStdString());
            body[member] = std::move(texts);
        });
}

// Keeps order and count: an entry without the member gives an empty string, so text i still
// belongs to entry i. A value that is not a list gives no texts.
QStringList textsOf(const QVariant &value)
{
    QStringList texts;
    for (const QVariant &entry : value.toList())
        texts << entry.toMap().value(kTextListMember).toString();
    return texts;
}

// The inverse of textsOf: {"a", ""} becomes two entries and comes back as {"a", ""}, blanks
// included.
QVariant textListValue(const QStringList &texts)
{
    QVariantList entries;
    for (const QString &text : texts)
        entries.append(QVariantMap{{kTextListMember, text}});
    return entries;
}

} // namespace velto::state
