/*
 * Turns a translations object into a flat list of language and text, and back. An answer can be
 * read from a JSON value or from its tape; both ways walk the members in the order sent and hand
 * each to one helper, which keeps a language from standing twice. Texts come from the current
 * answer's pool when there is one and are made afresh otherwise.
 */
#include "api/client/name_translations_codec.h"

#include "api/codec.h"

namespace velto::api {

namespace {

// The languages every line carries share one static text; others are read like any text.
QString languageText(std::string_view key)
{
    if (key == "ar")
        return QStringLiteral("ar");
    if (key == "en")
        return QStringLiteral("en");
    if (AnswerTextPool *pool = AnswerTextPool::current())
        return pool->text(key);
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

QString answerText(std::string_view utf8)
{
    if (AnswerTextPool *pool = AnswerTextPool::current())
        return pool->text(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A later value of a language replaces the earlier one where it stood, as the JSON object keeps
// the last of duplicate keys; a later value that is not text removes it.
void place(NameTranslations &out, std::string_view key, const std::string_view *text)
{
    const QString language = languageText(key);
    // Sent as ar "A", en "B", ar "C", the list ends as ar "C", en "B". If the third value were
    // null, only en "B" would remain.
    for (qsizetype at = 0; at < out.entries.size(); ++at) {
        if (out.entries[at].language != language)
            continue;
        if (text)
            out.entries[at].text = answerText(*text);
        else
            out.entries.remove(at);
        // A language stands at most once, so the walk can stop here, before a removal shifts the
        // indices it runs on.
        return;
    }
    if (text)
        out.entries.push_back({language, answerText(*text)});
}

} // namespace

NameTranslations FieldCodec<NameTranslations>::read(JsonArg value, std::string_view path)
{
    const boost::json::object &object = decObjectRef(value, path);
    NameTranslations out;
    out.entries.reserve(qsizetype(object.size()));
    for (const auto &member : object) {
        const boost::json::string *text = member.value().if_string();
        const std::string_view utf8 = text ? std::string_view(*text) : std::string_view();
        place(out, member.key(), text ? &utf8 : nullptr);
    }
    return out;
}

NameTranslations FieldCodec<NameTranslations>::readTape(TapeArg value)
{
    const TapeToken *object = value.get();
    if (!object || object->kind() != TapeKind::Object)
        throw TapeMiss();
    NameTranslations out;
    if (object->size() == 0)
        return out;
    out.entries.reserve(qsizetype(object->size()));
    // Keys and values alternate after the object's token. The loop counts members, and tapeNext
    // steps over a whole value, so a nested object under a language is skipped rather than read as
    // keys.
    const TapeToken *key = object + 1;
    for (std::uint32_t index = 0; index < object->size(); ++index) {
        const TapeToken *const member = tapeNext(key);
        if (member->kind() == TapeKind::String) {
            const std::string_view text = tapeText(*member);
            place(out, tapeText(*key), &text);
        } else {
            place(out, tapeText(*key), nullptr);
        }
        key = tapeNext(member);
    }
    return out;
}

JsonValue FieldCodec<NameTranslations>::write(const NameTranslations &value, WriteMode)
{
    JsonObject out;
    out.reserve(std::size_t(value.entries.size()));
    // Languages are unique in the list, so no assignment overwrites another. Both write modes give
    // the same result.
    for (const NameTranslation &entry : value.entries)
        out[entry.language.toStdString()] = detail::jsonString(entry.text);
    return out;
}

} // namespace velto::api
