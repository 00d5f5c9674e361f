/*
 * Keeps the values of a form being edited beside a base, the values last loaded, and derives from
 * the two what is dirty and what a patch body sends. Records come in through per-field readers and
 * leave through matching writers, with a field's own functions taking the place of the defaults.
 * Checks run on demand from the current values, while refusals from the service are stored and
 * shown ahead of them. A submit starts with beginSubmit and must end in submitFailed or
 * submitSucceeded, since the submitting flag blocks another one until then. Lists of sub-forms
 * reuse the same class: a temporary draft is built for an entry whenever it is checked.
 */
#include "state/forms/form_draft.h"

#include "state/forms/field_errors.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include "api/exception.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

#include <QRegularExpression>

#include <cmath>

namespace velto::state {

namespace json = boost::json;

namespace {

// Accepts a null pointer, so the result of member() can be passed straight in. Lists and objects
// give an empty text.
QString textOf(const json::value *value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
    if (value->is_int64())
        return QString::number(value->get_int64());
    if (value->is_uint64())
        return QString::number(value->get_uint64());
    if (value->is_double())
        return jsNumberText(value->get_double());
    if (value->is_bool())
        return value->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// The pointer is null for a missing member and otherwise points into the object, so it must not
// outlive it.
const json::value *member(const json::object &object, const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    return object.if_contains(json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

json::value jsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return json::value(json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void put(json::object &body, const QString &key, json::value value)
{
    const QByteArray utf8 = key.toUtf8();
    body[json::string_view(utf8.constData(), std::size_t(utf8.size()))] = std::move(value);
}

// "HH:mm:ss" as the form keeps a time, "HH:mm".
QString timeText(const QString &text)
{
    // "08:30:00" becomes "08:30"; "08:30" is short enough to stay, and a text without a colon in
    // third place is left as it is.
    return text.size() > 5 && text.at(2) == u':' ? text.left(5) : text;
}

// A number or percent field's figure, read by its grammar; its range is the field's check.
std::optional<double> typedNumber(const FormField &field, const QString &typed)
{
    return field.readFigure(typed).value;
}

json::value numberValue(double value)
{
    // A whole figure goes out as a JSON integer, 3.0 as 3, while 2.5 stays a double. The bound
    // keeps the cast within the range of int64.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return json::value(static_cast<std::int64_t>(value));
    return json::value(value);
}

QVariant readDefault(const FormField &field, const json::object &record)
{
    const json::value *value = member(record, field.wireKey());
    // Bilingual and time range fields go on without their main member because their second half
    // sits under another one. They read through textOf, which takes null; the other kinds below
    // may rely on a non-null value.
    if (!value && field.kind != FieldKind::Bilingual && field.kind != FieldKind::TimeRange)
        return field.initial.isNull() ? field.emptyValue() : field.initial;
    switch (field.kind) {
    case FieldKind::Switch:
        return value->is_bool() ? value->get_bool() : false;
    case FieldKind::Money:
        if (value->is_int64())
            // As a person types it, which the money kind reads back as it was saved.
            return moneyFieldText(Piastres(value->get_int64()));
        // A fractional count of piastres is shown in pounds: 1234.5 gives 12.345. A null or any
        // other type leaves the field blank.
        if (value->is_double())
            return jsNumberText(value->get_double() / 100);
        return QString();
    case FieldKind::Time:
        return timeText(textOf(value));
    case FieldKind::Bilingual: {
        QString arabic;
        if (const json::value *translations = member(record, QStringLiteral("translations")))
            arabic = arOf(*translations);
        return QStringList{textOf(value), arabic};
    }
    case FieldKind::TimeRange:
        return QStringList{timeText(textOf(value)),
                           timeText(textOf(member(record, field.wireEnd)))};
    case FieldKind::SubForms: {
        QVariantList entries;
        if (value->is_array() && field.subForm) {
            for (const json::value &entry : value->get_array()) {
                if (!entry.is_object())
                    continue;
                QVariantMap values;
                // Entries are read by the same rules as the form itself, so a sub-form may hold
                // lists of its own. The map is keyed by field key, not by wire name.
                for (const FormField &sub : field.subForm->fields)
                    values.insert(sub.key, sub.read ? sub.read(entry.get_object())
                                                    : readDefault(sub, entry.get_object()));
                entries.append(values);
            }
        }
        return entries;
    }
    default:
        return textOf(value);
    }
}

void writeDefault(const FormField &field, json::object &body, const QVariant &value)
{
    // Only Absent and Null are settled here. With another setting an empty value goes on to the
    // switch and is written in the way of its kind, a text as "" for example.
    if (field.isEmpty(value)) {
        if (field.empty == EmptyAs::Absent)
            return;
        if (field.empty == EmptyAs::Null) {
            put(body, field.wireKey(), nullptr);
            // Both ends are nulled together, as the range lives in two members of the body.
            if (field.kind == FieldKind::TimeRange)
                put(body, field.wireEnd, nullptr);
            return;
        }
    }
    switch (field.kind) {
    case FieldKind::Switch:
        put(body, field.wireKey(), value.toBool());
        return;
    case FieldKind::Money:
        // An amount that does not read leaves its member out of the body instead of sending a
        // made-up zero; numbers below do the same.
        if (const auto piastres = readAmount(value.toString(), field.amount).piastres)
            put(body, field.wireKey(), json::value(*piastres));
        return;
    case FieldKind::Number:
    case FieldKind::Percent:
        if (const auto number = typedNumber(field, value.toString()))
            put(body, field.wireKey(), numberValue(*number));
        return;
    case FieldKind::Bilingual: {
        const QStringList parts = value.toStringList();
        // value(0) and value(1) give an empty text when the list is too short, so a value with one
        // part or none is accepted.
        put(body, field.wireKey(), jsonText(parts.value(0).trimmed()));
        json::object translations;
        if (!parts.value(1).trimmed().isEmpty())
            translations["ar"] = jsonText(parts.value(1).trimmed());
        // The object is written even when the Arabic text is blank, then as {}.
        put(body, QStringLiteral("translations"), std::move(translations));
        return;
    }
    case FieldKind::TimeRange: {
        const QStringList parts = value.toStringList();
        put(body, field.wireKey(), jsonText(parts.value(0)));
        put(body, field.wireEnd, jsonText(parts.value(1)));
        return;
    }
    case FieldKind::SubForms: {
        json::array entries;
        // The list is sent whole: once it is written, unchanged entries go along with the edited
        // ones.
        if (field.subForm)
            for (const QVariant &entry : value.toList())
                entries.push_back(FormDraft::entryBody(*field.subForm, entry.toMap()));
        put(body, field.wireKey(), std::move(entries));
        return;
    }
    case FieldKind::Text:
        put(body, field.wireKey(),
            jsonText(field.trimmed ? value.toString().trimmed() : value.toString()));
        return;
    default:
        put(body, field.wireKey(), jsonText(value.toString()));
        return;
    }
}

void writeField(const FormField &field, json::object &body, const QVariant &value)
{
    if (field.write)
        field.write(body, value);
    else
        writeDefault(field, body, value);
}

// Decides what counts as an edit, for dirty() and for merging a reloaded record. Figures compare
// by what they read as, so two spellings of one amount are equal; if either side does not read,
// the raw values are compared at the end.
bool sameValue(const FormField &field, const QVariant &a, const QVariant &b)
{
    switch (field.kind) {
    case FieldKind::Money: {
        const auto left = readAmount(a.toString(), field.amount).piastres;
        const auto right = readAmount(b.toString(), field.amount).piastres;
        if (left && right)
            return *left == *right;
        break;
    }
    case FieldKind::Number:
    case FieldKind::Percent: {
        const auto left = typedNumber(field, a.toString());
        const auto right = typedNumber(field, b.toString());
        if (left && right)
            return *left == *right;
        break;
    }
    case FieldKind::Text:
        // Mirrors the trimming in writeDefault: "Tea " against "Tea" would send the same text and
        // so is no edit.
        if (field.trimmed)
            return a.toString().trimmed() == b.toString().trimmed();
        break;
    case FieldKind::SubForms: {
        // Entries compare by what they send: a member kept only to place a row is no edit.
        if (!field.subForm)
            break;
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i)
            if (FormDraft::entryBody(*field.subForm, left[i].toMap())
                != FormDraft::entryBody(*field.subForm, right[i].toMap()))
                return false;
        return true;
    }
    default:
        break;
    }
    return a == b;
}

// A message not yet translated: checkMessage may still add arguments before it hands the key to
// the translator.
struct CheckText
{
    QString key;
    json::object args;
};

std::optional<CheckText> rangeCheck(const FieldCheck &checks, double value)
{
    json::object args;
    if (checks.min)
        args["min"] = jsNumberText(*checks.min).toStdString();
    if (checks.max)
        args["max"] = jsNumberText(*checks.max).toStdString();
    // Both limits are inclusive. With a minimum of 1 and a maximum of 10, 10 passes and 11 gives
    // the "between" message; with the minimum alone, 0 gives "atLeast".
    const bool low = checks.min && value < *checks.min;
    const bool high = checks.max && value > *checks.max;
    if (!low && !high)
        return std::nullopt;
    if (checks.min && checks.max)
        return CheckText{QStringLiteral("common.forms.between"), std::move(args)};
    return CheckText{low ? QStringLiteral("common.forms.atLeast")
                         : QStringLiteral("common.forms.atMost"),
                     std::move(args)};
}

std::optional<CheckText> lengthCheck(const FieldCheck &checks, const QString &text)
{
    // The length is that of the trimmed text in UTF-16 units, so a character outside the basic
    // plane counts as two.
    const qsizetype size = text.trimmed().size();
    const bool tooLong = checks.maxLength && size > *checks.maxLength;
    const bool tooShort = !tooLong && checks.minLength && size < *checks.minLength;
    if (!tooLong && !tooShort)
        return std::nullopt;
    // Here one of the two flags is set, and each implies that its limit exists, so the dereference
    // holds. "n" is the broken limit: with a maximum of 5, "abcdef" gives n = 5.
    const QString n = QString::number(tooLong ? *checks.maxLength : *checks.minLength);
    json::object args{{"n", n.toStdString()}};
    // A field's own words may name either limit.
    if (checks.minLength)
        args["min"] = QString::number(*checks.minLength).toStdString();
    if (checks.maxLength)
        args["max"] = QString::number(*checks.maxLength).toStdString();
    const QString &own = tooLong ? checks.longKey : checks.shortKey;
    if (!own.isEmpty())
        return CheckText{own, std::move(args)};
    return CheckText{tooLong ? QStringLiteral("common.atMostChars")
                             : QStringLiteral("common.forms.atLeastChars"),
                     std::move(args)};
}

// The kind's own check of a value that is not empty.
std::optional<CheckText> kindCheck(const FormField &field, const QVariant &value)
{
    const FieldCheck &checks = field.checks;
    switch (field.kind) {
    case FieldKind::Money: {
        const TypedAmount amount = readAmount(value.toString(), field.amount);
        if (!amount.ok())
            return CheckText{QLatin1String(amountRefusalKey(amount.refusal)), {}};
        // Limits of a money field are in pounds, so 1234 piastres are checked as 12.34.
        return rangeCheck(checks, double(*amount.piastres) / 100);
    }
    case FieldKind::Number:
    case FieldKind::Percent: {
        const TypedValue<double> number = field.readFigure(value.toString());
        if (!number.ok())
            return CheckText{
                // The refusal's wording depends on the grammar: the field's own if it names one,
                // else the one that goes with its kind.
                QLatin1String(numberRefusalKey(
                    field.grammar.value_or(field.kind == FieldKind::Percent ? NumberKind::Percent
                                                                            : NumberKind::Quantity),
                    number.refusal)),
                {}};
        return rangeCheck(checks, *number.value);
    }
    case FieldKind::Bilingual:
        // Each language is held to the same limits, and the first part that fails gives the
        // message.
        for (const QString &part : value.toStringList())
            if (auto message = lengthCheck(checks, part))
                return message;
        return std::nullopt;
    case FieldKind::TimeRange: {
        const QStringList parts = value.toStringList();
        // A range with one end filled is reported as a required field, even if the field itself is
        // optional.
        if (parts.value(0).isEmpty() || parts.value(1).isEmpty())
            return CheckText{QStringLiteral("common.requiredField"), {}};
        return std::nullopt;
    }
    case FieldKind::Text: {
        if (auto message = lengthCheck(checks, value.toString()))
            return message;
        if (!checks.pattern.isEmpty()) {
            // Anchoring makes the whole trimmed text match: a pattern of [0-9]+ accepts "12" and
            // refuses "12a".
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(checks.pattern));
            if (!pattern.match(value.toString().trimmed()).hasMatch())
                return CheckText{checks.patternKey, {}};
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The draft starts as a new record. No observer is set yet, so the change announced by loadNew
// reaches nobody.
FormDraft::FormDraft(FormSpec spec, Translator translator)
    : m_spec(std::move(spec))
    , m_t(std::move(translator))
{
    loadNew();
}

void FormDraft::setTranslator(Translator translator)
{
    m_t = std::move(translator);
    // Messages are translated when asked for, so a new translator changes them without any value
    // changing. Stored refusals keep the words they were filed with.
    changed({});
}

QVariant FormDraft::readField(const FormField &field, const json::object &record) const
{
    return field.read ? field.read(record) : readDefault(field, record);
}

// Drops edits, tried marks and refusals. Base and values start out equal, so initial values do not
// make a new form dirty.
void FormDraft::loadNew()
{
    m_base.clear();
    for (const FormField &field : m_spec.fields)
        m_base.insert(field.key, field.initial.isNull() ? field.emptyValue() : field.initial);
    m_values = m_base;
    m_new = true;
    m_touched = false;
    m_tried = false;
    m_triedKeys.clear();
    m_refusals.clear();
    m_entryRefusals.clear();
    changed({});
}

// Always takes the record as the new base, but shows it only while the user has not touched the
// form. The result tells whether the shown values changed, not whether the record was read.
bool FormDraft::load(const json::object &record)
{
    QHash<QString, QVariant> base;
    for (const FormField &field : m_spec.fields)
        base.insert(field.key, readField(field, record));
    m_new = false;
    m_base = std::move(base);
    // Edits stay as they are, yet dirtiness is now measured against the new base: a typed 5 over a
    // base of 3 stops being dirty once the record says 5.
    if (m_touched)
        return false;
    if (m_values == m_base)
        return false;
    m_values = m_base;
    changed({});
    return true;
}

// Merges a fresh record field by field: untouched fields follow it and edited ones keep what was
// typed. With a base of 3 and a record of 4, a shown 3 becomes 4 and a typed 5 stays; a typed 4
// also stays but no longer counts as an edit.
bool FormDraft::loadKeepingEdits(const json::object &record)
{
    QHash<QString, QVariant> values = m_values;
    QHash<QString, QVariant> base;
    bool edited = false;
    for (const FormField &field : m_spec.fields) {
        QVariant fresh = readField(field, record);
        // The comparison needs the old base, which is why the new one is collected aside and put
        // in place after the loop.
        if (sameValue(field, m_values.value(field.key), m_base.value(field.key)))
            values.insert(field.key, fresh);
        else
            edited = edited || !sameValue(field, m_values.value(field.key), fresh);
        base.insert(field.key, std::move(fresh));
    }
    m_new = false;
    m_base = std::move(base);
    // Once no edit differs from the record, the form counts as untouched and a later load() may
    // replace its values again.
    m_touched = m_touched && edited;
    if (m_values == values)
        return false;
    m_values = std::move(values);
    changed({});
    return true;
}

QVariant FormDraft::value(const QString &key) const
{
    return m_values.value(key);
}

QString FormDraft::text(const QString &key) const
{
    return m_values.value(key).toString();
}

bool FormDraft::flag(const QString &key) const
{
    return m_values.value(key).toBool();
}

// Gives the amount as soon as the text reads, even when it breaks a limit; usablePiastres also
// asks the field's checks.
std::optional<qint64> FormDraft::piastres(const QString &key) const
{
    const FormField *field = m_spec.field(key);
    if (!field)
        return std::nullopt;
    return readAmount(text(key), field->amount).piastres;
}

std::optional<double> FormDraft::number(const QString &key) const
{
    const FormField *field = m_spec.field(key);
    return field ? typedNumber(*field, text(key)) : std::nullopt;
}

// Empty both when a check refuses the value and when the field is blank, so a caller cannot tell
// the two apart here.
std::optional<qint64> FormDraft::usablePiastres(const QString &key) const
{
    return checkMessage(key) ? std::nullopt : piastres(key);
}

std::optional<double> FormDraft::usableNumber(const QString &key) const
{
    return checkMessage(key) ? std::nullopt : number(key);
}

// The path for a user's edit: it marks the form touched and drops the refusals of this field,
// which spoke of the old value. An unknown key or an equal value changes nothing and leaves the
// refusals standing.
bool FormDraft::setValue(const QString &key, const QVariant &value)
{
    if (!m_spec.field(key) || m_values.value(key) == value)
        return false;
    m_values.insert(key, value);
    m_touched = true;
    m_refusals.remove(key);
    dropEntryRefusals(key);
    changed(key);
    return true;
}

// Sets a value without counting it as a user's edit: touched and refusals stay as they were, so a
// later load() may still overwrite it.
bool FormDraft::assign(const QString &key, const QVariant &value)
{
    if (!m_spec.field(key) || m_values.value(key) == value)
        return false;
    m_values.insert(key, value);
    changed(key);
    return true;
}

void FormDraft::reset()
{
    m_values = m_base;
    m_touched = false;
    m_tried = false;
    m_triedKeys.clear();
    m_refusals.clear();
    m_entryRefusals.clear();
    changed({});
}

// Works from the values, not from the touched mark: typing a change and then undoing it leaves the
// field clean though the form stays touched.
bool FormDraft::dirty(const QString &key) const
{
    const FormField *field = m_spec.field(key);
    return field && !sameValue(*field, m_values.value(key), m_base.value(key));
}

bool FormDraft::dirty() const
{
    return dirtyCount() > 0;
}

int FormDraft::dirtyCount() const
{
    int count = 0;
    for (const FormField &field : m_spec.fields)
        count += dirty(field.key) ? 1 : 0;
    return count;
}

// Gives the first complaint about the current value, whether or not the user has tried to submit;
// error() decides when to show it. A field whose counts function says no is never refused.
std::optional<QString> FormDraft::checkMessage(const QString &key) const
{
    const FormField *field = m_spec.field(key);
    if (!field)
        return std::nullopt;
    if (field->counts && !field->counts(*this))
        return std::nullopt;
    const QVariant value = m_values.value(key);
    std::optional<CheckText> message;
    // The field's own check speaks first: its words are the area's, the others the kit's.
    if (field->checks.custom) {
        // The custom check returns a translation key, not a finished text, and runs on empty
        // values too.
        if (auto own = field->checks.custom(value, *this)) {
            // A field's own message may name its limits.
            json::object args;
            if (field->checks.maxLength) {
                // Two statements: the second insertion may rehash and move the first's value.
                const std::string limit = QString::number(*field->checks.maxLength).toStdString();
                args["n"] = limit;
                args["max"] = limit;
            }
            if (field->checks.min)
                args["min"] = jsNumberText(*field->checks.min).toStdString();
            if (field->checks.max)
                args["max"] = jsNumberText(*field->checks.max).toStdString();
            message = CheckText{*own, std::move(args)};
        }
    }
    // An empty value is refused only if required and skips the kind's check, so an optional number
    // with a minimum of 1 may stay blank.
    if (!message && field->isEmpty(value)) {
        if (field->checks.required)
            message = CheckText{QStringLiteral("common.requiredField"), {}};
    } else if (!message) {
        message = kindCheck(*field, value);
    }
    if (field->kind == FieldKind::SubForms && !message && field->subForm) {
        // An entry's first refusal stands for the list.
        const QVariantList entries = value.toList();
        // The entry's message is already translated and goes back as it is, without the list's own
        // arguments.
        for (int index = 0; index < int(entries.size()); ++index)
            if (auto first = entryDraft(*field->subForm, entries, index, m_t).firstCheckMessage())
                return first;
    }
    if (!message)
        return std::nullopt;
    TranslateOptions options;
    options.args = message->args;
    // Added last, so an argument of the same name replaces the limit worked out above.
    if (field->checks.messageArgs)
        for (const auto &member : field->checks.messageArgs(value))
            options.args[member.key()] = member.value();
    return m_t(message->key, options);
}

std::optional<QString> FormDraft::firstCheckMessage() const
{
    for (const FormField &field : m_spec.fields)
        if (auto message = checkMessage(field.key))
            return message;
    return std::nullopt;
}

// A stored refusal shows at once and hides the local check. A check shows only after a submit
// attempt or after tryFields named this field.
std::optional<QString> FormDraft::error(const QString &key) const
{
    if (const auto refusal = m_refusals.constFind(key); refusal != m_refusals.constEnd())
        return *refusal;
    if (m_tried || m_triedKeys.contains(key))
        if (auto message = checkMessage(key))
            return message;
    // A refusal under one of its entries stands for the list, as an entry's check does.
    if (const auto entry = firstEntryError(key))
        return entryError(key, entry->first, entry->second);
    return std::nullopt;
}

std::optional<QString> FormDraft::entryCheck(const FormField &field, int index,
                                             const QString &entryKey) const
{
    const QVariantList entries = m_values.value(field.key).toList();
    // The index is tested because the list may have become shorter since the caller took it;
    // entries of a field that does not count are not checked.
    if (!field.subForm || index < 0 || index >= entries.size()
        || (field.counts && !field.counts(*this)))
        return std::nullopt;
    return entryDraft(*field.subForm, entries, index, m_t).checkMessage(entryKey);
}

// Follows the order of error() for one field of one entry: the stored refusal first, then the
// check if the list was tried.
std::optional<QString> FormDraft::entryError(const QString &key, int index,
                                             const QString &entryKey) const
{
    if (const auto refusal = m_entryRefusals.constFind(entryRefusalKey(key, index, entryKey));
        refusal != m_entryRefusals.constEnd())
        return *refusal;
    const FormField *field = m_spec.field(key);
    if ((!m_tried && !m_triedKeys.contains(key)) || !field)
        return std::nullopt;
    return entryCheck(*field, index, entryKey);
}

std::optional<std::pair<int, QString>> FormDraft::firstEntryError(const QString &key) const
{
    const FormField *field = m_spec.field(key);
    if (!field || !field->subForm)
        return std::nullopt;
    const int count = int(m_values.value(key).toList().size());
    // The search goes entry by entry and, within one, in the order of the sub-form's fields. It
    // returns a position so that error() can fetch the words.
    for (int index = 0; index < count; ++index)
        for (const FormField &sub : field->subForm->fields)
            if (((m_tried || m_triedKeys.contains(key)) && entryCheck(*field, index, sub.key))
                || m_entryRefusals.contains(entryRefusalKey(key, index, sub.key)))
                return std::pair(index, sub.key);
    return std::nullopt;
}

// Files a refusal under one entry of a list when its variables give both a field and an entry
// index. With entryIndexVar "line", {"field":"qty","line":1} points at the second entry, as
// indexes start at 0. Returns the list's key, or nothing if no list fits.
std::optional<QString> FormDraft::placeInEntry(const json::object &vars, const QString &messageKey,
                                               TranslateOptions options, const QString &fallback)
{
    const json::value *named = vars.if_contains("field");
    if (!named || !named->is_string())
        return std::nullopt;
    for (const FormField &field : m_spec.fields) {
        if (field.kind != FieldKind::SubForms || !field.subForm || field.entryIndexVar.isEmpty())
            continue;
        const json::value *index = member(vars, field.entryIndexVar);
        if (!index || !index->is_int64())
            continue;
        const int count = int(m_values.value(field.key).toList().size());
        const FormField *sub = field.subForm->fieldByWire(textOf(named));
        // The range is tested on the 64-bit value, before it is narrowed to int below.
        if (!sub || index->get_int64() < 0 || index->get_int64() >= count)
            continue;
        // The message names the entry's field as the user reads it, not its wire member.
        options.args["field"] = m_t(sub->labelKey).toStdString();
        // Words come from the translator if it knows the key, otherwise from the fallback, here
        // the service's own message.
        m_entryRefusals.insert(entryRefusalKey(field.key, int(index->get_int64()), sub->key),
                               m_t.exists(messageKey) ? m_t(messageKey, options) : fallback);
        return field.key;
    }
    return std::nullopt;
}

void FormDraft::dropEntryRefusals(const QString &key)
{
    // The separator belongs to the prefix, so dropping "line" leaves refusals of "lines" alone.
    // All entries go at once: refusals are filed by index, and an edit that adds or removes a row
    // may shift the rest.
    const QString prefix = key + QChar(0x1f);
    m_entryRefusals.removeIf([&prefix](const QHash<QString, QString>::iterator &it) {
        return it.key().startsWith(prefix);
    });
}

bool FormDraft::valid() const
{
    return !firstCheckMessage().has_value();
}

// Returns the key of the field, not its message, and follows error(), so a failed check not yet
// shown is passed over.
std::optional<QString> FormDraft::firstError() const
{
    for (const FormField &field : m_spec.fields)
        if (error(field.key))
            return field.key;
    return std::nullopt;
}

// Checks part of a form, marking just these fields as tried. The loop does not stop at the first
// failure, so each key gets its mark and can show its error.
bool FormDraft::tryFields(const QStringList &keys)
{
    bool pass = true;
    for (const QString &key : keys) {
        m_triedKeys.insert(key);
        if (checkMessage(key) || firstEntryError(key))
            pass = false;
    }
    changed({});
    return pass;
}

bool FormDraft::beginSubmit()
{
    if (m_submitting)
        return false;
    m_tried = true;
    // Old refusals go before the checks run, since error() would otherwise keep showing them ahead
    // of a new check message.
    m_refusals.clear();
    m_entryRefusals.clear();
    if (!valid()) {
        changed({});
        return false;
    }
    // Set only once the checks pass; after a false return the caller must not send and has no
    // submit to end.
    m_submitting = true;
    changed({});
    return true;
}

// Ends a failed submit, files the errors the service named and returns the key of the field to
// focus, or nothing when none could be placed. A failure that is not an ApiException only lifts
// the submitting flag and tells the observer.
std::optional<QString>
FormDraft::submitFailed(const std::exception_ptr &failure,
                        const std::function<QString(const std::exception_ptr &)> &wording)
{
    m_submitting = false;
    std::optional<QString> placed;
    const api::ApiException *refusal = api::apiExceptionOf(failure);
    // Each field the refusal names gets its error; the first takes the focus unless the code
    // places.
    std::optional<QString> firstField;
    for (const auto &[key, text] : refusalFieldErrors(m_spec, refusal)) {
        // A field named more than once keeps its last text, while the focus stays with the first
        // field named.
        m_refusals.insert(key, text);
        firstField = firstField.value_or(key);
    }
    if (refusal && refusal->code() && refusal->status() >= 400) {
        const QString &code = *refusal->code();
        TranslateOptions options;
        if (refusal->details())
            if (const json::value *vars = refusal->details()->if_contains("vars");
                vars && vars->is_object())
                options.args = vars->get_object();
        QString messageKey = QStringLiteral("errors.codes.") + code;
        bool rowKey = false;
        // The spec's own table comes first, then an entry of a list, then the field named in the
        // variables. A row that points at an unknown field is skipped.
        for (const FormRefusal &row : m_spec.refusals) {
            if (row.code == code && m_spec.field(row.fieldKey)) {
                placed = row.fieldKey;
                if (!row.messageKey.isEmpty()) {
                    messageKey = row.messageKey;
                    rowKey = true;
                }
                break;
            }
        }
        bool inEntry = false;
        if (!placed) {
            // The options go by value, so the label written over "field" inside does not alter the
            // variables read from this copy.
            placed = placeInEntry(options.args, messageKey, options, refusal->message());
            inEntry = placed.has_value();
        }
        if (!placed) {
            const json::value *named = options.args.if_contains("field");
            if (named && named->is_string())
                if (const FormField *field = m_spec.fieldByWire(textOf(named)))
                    placed = field->key;
        }
        // May replace a text filed above for the same field. The caller's wording wins unless the
        // row had its own message key; then come the translation and the service's message. A
        // refusal placed in an entry is already stored.
        if (placed && !inEntry)
            m_refusals.insert(*placed, wording && !rowKey       ? wording(failure)
                                       : m_t.exists(messageKey) ? m_t(messageKey, options)
                                                                : refusal->message());
    }
    if (!placed)
        placed = firstField;
    changed({});
    return placed;
}

void FormDraft::submitSucceeded(const std::optional<json::object> &saved)
{
    m_submitting = false;
    // Must be cleared before load(), which would otherwise keep the typed values and replace only
    // the base.
    m_touched = false;
    m_tried = false;
    m_triedKeys.clear();
    m_refusals.clear();
    m_entryRefusals.clear();
    if (saved) {
        m_touched = false;
        load(*saved);
    } else {
        // Without a returned record, what was sent becomes the base, so nothing is dirty and the
        // next submit is an update.
        m_base = m_values;
        m_new = false;
    }
    // load() stays silent when the shown values are unchanged, so this call is what announces the
    // cleared errors and flags.
    changed({});
}

json::object FormDraft::body() const
{
    json::object out;
    for (const FormField &field : m_spec.fields) {
        if (!field.sent || (field.counts && !field.counts(*this)))
            continue;
        // A patch of an existing record carries only the fields that differ from the base; a new
        // record sends unchanged ones too.
        if (m_spec.patch && !m_new && !dirty(field.key))
            continue;
        writeField(field, out, m_values.value(field.key));
    }
    // Runs last, so it sees the members already written and may add to or change them.
    if (m_spec.finishBody)
        m_spec.finishBody(out, *this);
    return out;
}

// Writes each sent field of an entry, with no test for dirty or counts, and fills a missing value
// with the field's initial or empty one. sameValue compares these bodies, so what is written here
// also decides whether a list counts as edited.
json::object FormDraft::entryBody(const FormSpec &entry, const QVariantMap &values)
{
    json::object out;
    for (const FormField &field : entry.fields)
        if (field.sent)
            writeField(field, out,
                       values.value(field.key,
                                    field.initial.isNull() ? field.emptyValue() : field.initial));
    return out;
}

FormDraft FormDraft::entryDraft(const FormSpec &entry, const QVariantList &entries, int index,
                                Translator translator)
{
    FormDraft sub(entry, std::move(translator));
    // Index and full list go in before the values, so the entry's own check functions, which
    // receive this draft, can be run with its neighbours known.
    sub.m_entryIndex = index;
    sub.m_entries = entries;
    if (index >= 0 && index < entries.size()) {
        const QVariantMap values = entries[index].toMap();
        for (auto it = values.begin(); it != values.end(); ++it)
            sub.assign(it.key(), it.value());
    }
    return sub;
}

void FormDraft::setOnChanged(std::function<void(const QString &key)> onChanged)
{
    // There is one observer; setting another replaces it, and an empty function turns notices off.
    m_onChanged = std::move(onChanged);
}

// An empty key means that the whole form may have changed, a filled one that only this field's
// value did. It is called after the state is updated, so the observer may read the draft.
void FormDraft::changed(const QString &key)
{
    if (m_onChanged)
        m_onChanged(key);
}

} // namespace velto::state
