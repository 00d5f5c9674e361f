/*
 * Turns the JSON body of a refusal into ordered pairs of field and error text. One pass reads a
 * single object in the shapes it may take, and is run on the body and then on its nested details.
 * The overload with a spec filters by status and swaps wire names for form keys. The last function
 * builds the composite key under which a draft files an error inside a list entry.
 */
#include "state/forms/field_errors.h"

#include "api/exception.h"

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

namespace velto::state {

namespace json = boost::json;

namespace {

QString textOf(const json::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A text, or the first text of a list of them.
QString firstErrorText(const json::value &value)
{
    // A number, an object or a list without texts ends as an empty string, which readFieldErrors
    // takes as no error.
    if (value.is_string())
        return textOf(value.get_string());
    if (value.is_array())
        for (const json::value &item : value.get_array())
            if (item.is_string())
                return textOf(item.get_string());
    return {};
}

// The shapes of one object: each key as an object of member to texts, or a list of entries.
void readFieldErrors(const json::object &body, std::vector<std::pair<QString, QString>> &out)
{
    // A match does not end the loop, so a body with both "fields" and "errors" yields the entries
    // of both, and a field named twice appears twice.
    for (const char *key : {"fields", "errors", "field_errors"}) {
        const json::value *listed = body.if_contains(key);
        if (!listed)
            continue;
        if (listed->is_object()) {
            for (const auto &member : listed->get_object())
                if (const QString text = firstErrorText(member.value()); !text.isEmpty())
                    out.emplace_back(
                        QString::fromUtf8(member.key().data(), qsizetype(member.key().size())),
                        text);
        } else if (listed->is_array()) {
            for (const json::value &item : listed->get_array()) {
                if (!item.is_object())
                    continue;
                const json::value *field = item.get_object().if_contains("field");
                const json::value *message = item.get_object().if_contains("message");
                // An entry needs a text "field"; its "message" may itself be a list, of which the
                // first text counts.
                if (field && field->is_string() && message)
                    if (const QString text = firstErrorText(*message); !text.isEmpty())
                        out.emplace_back(textOf(field->get_string()), text);
            }
        }
    }
}

} // namespace

std::vector<std::pair<QString, QString>> refusalFieldErrors(const json::object &body)
{
    std::vector<std::pair<QString, QString>> out;
    readFieldErrors(body, out);
    // A service that nests them under the refusal's details ({"details":{"fields":{...}}}).
    if (const json::value *details = body.if_contains("details"); details && details->is_object())
        readFieldErrors(details->get_object(), out);
    return out;
}

std::vector<std::pair<QString, QString>> refusalFieldErrors(const FormSpec &spec,
                                                            const api::ApiException *refusal)
{
    std::vector<std::pair<QString, QString>> out;
    // A null refusal, one without a body, or another status such as 409 gives an empty list.
    if (!refusal || !refusal->details() || (refusal->status() != 400 && refusal->status() != 422))
        return out;
    for (auto &[wire, text] : refusalFieldErrors(*refusal->details()))
        if (const FormField *field = spec.fieldByWire(wire))
            out.emplace_back(field->key, std::move(text));
    return out;
}

QString entryRefusalKey(const QString &key, int index, const QString &entryKey)
{
    // The separator U+001F keeps the parts apart: "lines", 2 and "qty" become "lines", "2" and
    // "qty" joined by it. FormDraft::dropEntryRefusals matches on the list key plus this
    // separator, so both must change together.
    return key + QChar(0x1f) + QString::number(index) + QChar(0x1f) + entryKey;
}

} // namespace velto::state
