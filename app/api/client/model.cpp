/*
 * Turns JSON into records and back by walking each record's field table, and prints JSON as
 * readable text. A ModelSpec prepares the table once: error paths, member offsets, a sorted key
 * index and, for each field, a guess at the field that follows it. readFields works from a parsed
 * tree and readFieldsTape from the tokens of the parse; both use these guesses and correct them as
 * keys arrive in another order, so they are state shared between reads and are held in atomics.
 * writeFields goes the other way and decides for each field between a value, a null and no key.
 */
#include "api/client/model.h"
#include "api/client/union.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace velto::api {

// Reads a time without a zone by marking it as UTC, so the digits come back unshifted:
// "2024-03-05" is parsed as "2024-03-05T00:00:00Z". The result is a wall clock reading and not a
// real instant.
std::optional<ApiDateTime> readWallClockPeriod(QStringView text)
{
    // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS[.fff]]": a zone ("Z", an offset) is no wall clock.
    constexpr qsizetype kDate = 10;
    // The lower bound also protects the scan below, which starts at index 10.
    if (text.size() < kDate || text.size() > 32)
        return std::nullopt;
    // Starts behind the date, whose own hyphens at 4 and 7 would otherwise be taken for the sign
    // of an offset.
    for (qsizetype at = kDate; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == u'Z' || c == u'z' || c == u'+' || c == u'-')
            return std::nullopt;
    }
    // Gives one byte per character; anything outside Latin-1 is replaced and left for the parser
    // to refuse.
    QByteArray utc = text.toLatin1();
    utc += text.size() == kDate ? QByteArrayLiteral("T00:00:00Z") : QByteArrayLiteral("Z");
    // The view points into `utc`, which has to live until the parse returns.
    return parseApiDateTime(std::string_view(utc.constData(), std::size_t(utc.size())));
}

namespace {

void appendJsonText(const JsonValue &value, QString &out);

void appendDoubleText(double value, QString &out)
{
    char buffer[64];
    // Without a format, to_chars gives the shortest digits that read back as the same double,
    // whatever the locale: 0.1 gives "0.1" and 1e30 gives "1e+30", which the test for "e" below
    // leaves alone.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, error == std::errc() ? std::size_t(end - buffer) : 0);
    out += QLatin1String(text.data(), qsizetype(text.size()));
    // A real number keeps a fraction in its text form (14.0, not 14), as the service's own
    // clients print it.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string_view::npos)
        out += QLatin1String(".0");
}

// Appends to one shared string through the whole recursion. The result is for reading and is not
// JSON: strings and keys get no quotes or escapes, so {"a": [1, "x"]} becomes {a: [1, x]}, and the
// text "null" looks the same as a null.
void appendJsonText(const JsonValue &value, QString &out)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        out += QLatin1String("null");
        break;
    case boost::json::kind::bool_:
        out += value.get_bool() ? QLatin1String("true") : QLatin1String("false");
        break;
    case boost::json::kind::int64:
        out += QString::number(value.get_int64());
        break;
    case boost::json::kind::uint64:
        out += QString::number(value.get_uint64());
        break;
    case boost::json::kind::double_:
        appendDoubleText(value.get_double(), out);
        break;
    case boost::json::kind::string: {
        const boost::json::string &text = value.get_string();
        // Built from pointer and length, so a zero byte inside the string does not cut it short.
        out += QString::fromUtf8(text.data(), qsizetype(text.size()));
        break;
    }
    case boost::json::kind::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const JsonValue &item : value.get_array()) {
            // exchange returns the old value: true for the first item, which gets no separator,
            // and false from then on.
            if (!std::exchange(first, false))
                out += QLatin1String(", ");
            appendJsonText(item, out);
        }
        out += QLatin1Char(']');
        break;
    }
    case boost::json::kind::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const boost::json::key_value_pair &entry : value.get_object()) {
            if (!std::exchange(first, false))
                out += QLatin1String(", ");
            out += QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
            out += QLatin1String(": ");
            appendJsonText(entry.value(), out);
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

} // namespace

QString jsonText(const JsonValue &value)
{
    QString out;
    appendJsonText(value, out);
    return out;
}

// Gives "SizeOut.price" for the model "SizeOut" and the key "price". The paths keep the order of
// `keys`, so one index serves both the field and its path.
std::vector<std::string> fieldPaths(std::string_view model, std::span<const std::string_view> keys)
{
    std::vector<std::string> paths;
    paths.reserve(keys.size());
    for (const std::string_view key : keys) {
        std::string path;
        path.reserve(model.size() + 1 + key.size());
        path.append(model).append(1, '.').append(key);
        paths.push_back(std::move(path));
    }
    return paths;
}

#define VELTO_API_FIELD_OPS(Type) template struct FieldOps<Type>;
// Expands to one explicit instantiation of FieldOps for each listed type, which places their code
// in this translation unit.
VELTO_API_COMMON_FIELD_TYPES(VELTO_API_FIELD_OPS)
#undef VELTO_API_FIELD_OPS

ModelSpec::ModelSpec(std::string_view name, std::vector<ModelField> fields, void *made)
    : m_name(name)
    , m_fields(std::move(fields))
{
    // `made` is an instance used only for measuring: the distance from its start to a member holds
    // for every instance of the same type.
    m_offsets.reserve(m_fields.size());
    for (std::size_t index = 0; index < m_fields.size(); ++index) {
        const ModelField &field = m_fields[index];
        void *const member = field.member(made);
        // A field without a member, as nullOnly makes, has no address to measure and gets -1.
        m_offsets.push_back(member ? static_cast<char *>(member) - static_cast<char *>(made) : -1);
        // Collects the fields for which a missing key has an effect, such as a failure.
        // readFieldsTape visits only these after its walk, so a field wrongly said to be left
        // alone would go unchecked there.
        if (!field.absentLeaves(member, field.options))
            m_absentReads.push_back(std::uint32_t(index));
    }
    std::vector<std::string_view> keys;
    keys.reserve(m_fields.size());
    for (const ModelField &field : m_fields)
        keys.push_back(field.key);
    // Made once here, so that reading a record builds no path strings.
    m_paths = fieldPaths(name, keys);
    m_byKey.reserve(m_fields.size());
    for (std::size_t index = 0; index < m_fields.size(); ++index)
        m_byKey.emplace_back(m_fields[index].key, index);
    // indexElsewhere searches by halves and depends on this order.
    std::sort(m_byKey.begin(), m_byKey.end());
    // Until a record says otherwise, keys come in table order.
    const std::size_t count = m_fields.size();
    // One slot more than there are fields: the last stands for "no field yet", the start of a
    // record. Three fields begin as 1, 2, 3, 0, so the start points at field 0 and field 2 points
    // at 3, which is no field.
    m_nextGuess = std::make_unique<std::atomic<std::uint32_t>[]>(count + 1);
    for (std::size_t index = 0; index < count; ++index)
        m_nextGuess[index].store(std::uint32_t(index + 1), std::memory_order_relaxed);
    // Relaxed order is enough, since no other data is published through a guess.
    m_nextGuess[count].store(0, std::memory_order_relaxed);
}

// The search by key for when the guess did not fit. An unknown key gives the number of fields, the
// value both readers test for.
std::size_t ModelSpec::indexElsewhere(std::string_view key) const
{
    const auto found
        = std::lower_bound(m_byKey.begin(), m_byKey.end(), key,
                           [](const std::pair<std::string_view, std::size_t> &entry,
                              std::string_view wanted) { return entry.first < wanted; });
    // lower_bound stops at the first key not less than the wanted one, which may be a different
    // key, hence the comparison.
    return found != m_byKey.end() && found->first == key ? found->second : m_fields.size();
}

namespace detail {

namespace {

// Slower but with a fixed order: it looks up each field of the table in the object, and a field
// without a key gets a null pointer, as in readFields. The first bad field in table order
// therefore throws first.
void readFieldsInTableOrder(const ModelSpec &spec, void *model, const JsonObject &object)
{
    const std::span<const ModelField> fields = spec.fields();
    ObjectKeyWalk walk(object);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const ModelField &field = fields[index];
        field.read(field.member(model), walk.find(field.key), spec.path(index), field.options);
    }
}

} // namespace

// Writes straight into `model`, so after a failure the record may be partly filled and should not
// be used.
void readFields(const ModelSpec &spec, void *model, const JsonObject &object)
{
    const std::span<const ModelField> fields = spec.fields();
    // Keys in the order the object holds them, each looked for first at the field that followed
    // the one before it last time, then the fields no key named: no search of the object per
    // field.
    constexpr std::size_t kInlineFields = 96;
    std::array<bool, kInlineFields> inlineSeen{};
    std::unique_ptr<bool[]> heapSeen;
    // Up to 96 fields are tracked on the stack; a larger table takes one allocation, zeroed by
    // make_unique.
    if (fields.size() > kInlineFields)
        heapSeen = std::make_unique<bool[]>(fields.size());
    bool *const seenAt = heapSeen ? heapSeen.get() : inlineSeen.data();
    const auto seen = [seenAt](std::size_t index) -> bool & { return seenAt[index]; };
    try {
        // The number of fields is also the index of the extra guess slot for the start of a
        // record.
        std::size_t previous = fields.size();
        for (const boost::json::key_value_pair &entry : object) {
            const boost::json::string_view key = entry.key();
            const std::size_t index
                = spec.indexOf(std::string_view(key.data(), key.size()), spec.nextGuess(previous));
            // Unknown keys are passed over without touching `previous`, so the next known key is
            // still guessed from the last known one.
            if (index == fields.size() || seen(index))
                continue;
            // Stores only when the guess was wrong: records with a steady key order then only read
            // the shared guesses, and threads do not compete for them.
            if (spec.nextGuess(previous) != index)
                spec.learnNext(previous, index);
            previous = index;
            seen(index) = true;
            const ModelField &field = fields[index];
            field.read(field.member(model), &entry.value(), spec.path(index), field.options);
        }
        // A null pointer tells the field that its key was missing, and the field itself decides
        // whether that is a failure.
        for (std::size_t index = 0; index < fields.size(); ++index) {
            if (seen(index))
                continue;
            const ModelField &field = fields[index];
            field.read(field.member(model), nullptr, spec.path(index), field.options);
        }
    } catch (...) {
        // The failure a caller sees is the first in table order, whatever order the keys came
        // in: read again that way, which throws it.
        readFieldsInTableOrder(spec, model, object);
        // Reached only if the second read did not throw; the first failure must still not be lost.
        throw;
    }
}

// Reads the record directly from the parse's tokens, with no tree in between. It throws TapeMiss
// for what this path does not handle, a value that is no object or a repeated key, and also leaves
// `model` partly filled then.
void readFieldsTape(const ModelSpec &spec, void *model, TapeArg object)
{
    const TapeToken *token = object.get();
    if (!token || token->kind() != TapeKind::Object)
        throw TapeMiss();
    const std::span<const ModelField> fields = spec.fields();
    // As readFields: keys in the order the object holds them, each looked for first where the
    // previous record had it.
    // One bit per field: two words for nearly every model, set in two stores.
    constexpr std::size_t kInlineWords = 2;
    std::array<std::uint64_t, kInlineWords> inlineSeen{};
    std::unique_ptr<std::uint64_t[]> heapSeen;
    // Beyond 128 fields the bits move to the heap, rounded up to whole words: 130 fields need (130
    // + 63) / 64 = 3.
    if (fields.size() > 64 * kInlineWords)
        heapSeen = std::make_unique<std::uint64_t[]>((fields.size() + 63) / 64);
    std::uint64_t *const seenWords = heapSeen ? heapSeen.get() : inlineSeen.data();
    // Field 70, for example, is bit 6 of word 1.
    const auto seen = [seenWords](std::size_t index) {
        return (seenWords[index / 64] >> (index % 64) & 1) != 0;
    };
    std::size_t previous = fields.size();
    const char *const body = t_tapeBody;
    const TapeToken *key = token + 1;
    // Bounds the look-ahead only; the loop itself counts members.
    const TapeToken *const end = token + token->span();
    const std::uint32_t members = token->size();
    for (std::uint32_t member = 0; member < members; ++member) {
        // A wide key takes two tokens, so its value starts one token later.
        const TapeToken *value = key + (key->wide() ? 2 : 1);
        // The tokens, and the texts in the body, a few members on: both were written long
        // before, in the parse, and have left the cache.
        const std::ptrdiff_t left = end - key;
        // The distance is checked first so that the pointer stays within the object's tokens.
        if (left > 32)
            __builtin_prefetch(key + 32);
        if (left > 9) {
            // Both: a key and its value take two tokens, so one of them is a value's text. Either
            // may be the raw word of a wide value, or a text outside the body: a hint at any
            // address is harmless.
            for (const TapeToken *ahead = key + 8; ahead != key + 10; ++ahead) {
                const TapeKind kind = ahead->kind();
                if (kind == TapeKind::Key || kind == TapeKind::String)
                    __builtin_prefetch(body + ahead->offset());
            }
        }
        // Kept in a local because another thread may change the slot meanwhile: the search and the
        // comparison below must see the same guess.
        const std::size_t guess = spec.nextGuess(previous);
        const std::size_t index = spec.indexOf(key->text(body), guess);
        if (index != fields.size()) {
            // The tree keeps the last of a repeated key: read it from there.
            if (seen(index))
                throw TapeMiss();
            if (index != guess)
                spec.learnNext(previous, index);
            previous = index;
            seenWords[index / 64] |= std::uint64_t(1) << (index % 64);
            const ModelField &field = fields[index];
            field.readTape(spec.member(index, model), object.at(value), spec.path(index),
                           field.options);
        }
        // Steps over the whole value, nested tokens included, for unknown keys as well; otherwise
        // the next key would be sought inside this value.
        key = tapeNext(value);
    }
    // Fields not in this list keep what `model` already held, so it should be freshly made and not
    // reused from another record.
    for (const std::uint32_t index : spec.absentReads()) {
        if (seen(index))
            continue;
        const ModelField &field = fields[index];
        field.readTape(spec.member(index, model), object.at(nullptr), spec.path(index),
                       field.options);
    }
}

// For each field a value comes first, then a null demanded by the table, then a null the caller
// listed; failing all three the key is left out. Keys already in `out` that the table does not
// name stay.
void writeFields(const ModelSpec &spec, const void *model, JsonObject &out, WriteMode mode,
                 const ExplicitNulls *explicitNulls)
{
    for (const ModelField &field : spec.fields()) {
        const boost::json::string_view key(field.key.data(), field.key.size());
        // Only read through: the address function serves the reader as well.
        const void *member = field.member(const_cast<void *>(model));
        if (std::optional<JsonValue> value = field.write(member, mode)) {
            // Both conditions are needed: in other modes a secret is written as it is, since the
            // service has to receive it.
            const bool mask = mode == WriteMode::Masked && (field.options & kSecret) != 0;
            out[key] = mask ? maskedSecret(*value) : std::move(*value);
            continue;
        }
        // This is what makes a PutSizeBaseRequest without a base write "base_id": null instead of
        // an empty object.
        if ((field.options & kNullWritten) != 0) {
            out[key] = nullptr;
            continue;
        }
        // `explicitNulls` may be a null pointer, for records that have no such list.
        if (explicitNulls && listsKey(*explicitNulls, field.key))
            out[key] = nullptr;
    }
}

// A field with a key and no member: reading does nothing, a missing key is no failure, and writing
// yields no value. What remains is the null that writeFields puts when the key is listed.
ModelField nullOnly(std::string_view key)
{
    return ModelField{
        key,
        [](void *) -> void * { return nullptr; },
        [](void *, JsonArg, std::string_view, unsigned) {},
        [](void *, TapeArg, std::string_view, unsigned) {},
        [](const void *, WriteMode) -> std::optional<JsonValue> { return std::nullopt; },
        [](const void *, unsigned) { return true; },
        kPlain,
    };
}

// Used when the key is not at the expected place. It moves the walk to just behind the entry
// found, so following keys in sequence are met directly again; when nothing is found the position
// stays. The pointer is into the object and lasts as long as it does.
const JsonValue *ObjectKeyWalk::findElsewhere(boost::json::string_view key)
{
    const JsonObject::const_iterator found = m_object.find(key);
    if (found == m_object.end())
        return nullptr;
    m_next = std::next(found);
    return &found->value();
}

// A null gives a null pointer, which callers must tell apart from an empty array; any other kind
// fails under `path`. The array returned is still owned by the parsed value.
const boost::json::array *listArray(JsonArg value, std::string_view path)
{
    // Must come before the next step, which dereferences the value.
    if (value.isNull())
        return nullptr;
    const boost::json::array *array = value.get()->if_array();
    if (!array)
        throw decodeError(path, "a list", value);
    return array;
}

// Joins without a separator, so `suffix` has to bring its own: "A.b" and "[]" give "A.b[]".
std::string itemPath(std::string_view path, std::string_view suffix)
{
    std::string out;
    out.reserve(path.size() + suffix.size());
    out.append(path).append(suffix);
    return out;
}

// The value copies the bytes, so `utf8` may end here. A null QString becomes an empty JSON string
// and not a null.
JsonValue jsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return JsonValue(boost::json::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Compares whole keys, case included, byte by byte as Latin-1; this fits keys in plain ASCII.
bool listsKey(const ExplicitNulls &keys, std::string_view key)
{
    const QLatin1String wanted(key.data(), qsizetype(key.size()));
    return std::any_of(keys.begin(), keys.end(),
                       [&wanted](const QString &listed) { return listed == wanted; });
}

// A null stays null, so masked output still shows whether a secret was set; any other value gives
// the same mask, which tells nothing of its length.
JsonValue maskedSecret(const JsonValue &value)
{
    if (value.is_null())
        return value;
    return JsonValue(boost::json::string_view(kMaskedSecret.data(), kMaskedSecret.size()));
}

// For "PeriodInfo" and {"from": "x"} this gives PeriodInfo({from: x}). It masks nothing itself:
// `written` has to arrive masked if it holds secrets.
QString namedText(std::string_view name, const JsonObject &written)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size())) + QLatin1Char('(')
           + jsonText(written) + QLatin1Char(')');
}

// Marks a union value that matched no known tag, as in WidgetOutcomeUnknown({status: x}). The
// joined name is a temporary that lives until namedText has copied it.
QString unionUnknownText(std::string_view unionName, const JsonObject &raw)
{
    return namedText(std::string(unionName) + "Unknown", raw);
}

} // namespace detail

} // namespace velto::api
