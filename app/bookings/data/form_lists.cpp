/*
 * Carries a list of texts through a form as a list of one-field entries. Reading a record goes
 * through textListValue() and writing a body through textsOf(), which undo each other. Both rely
 * on the member name that textEntry() gives its single field.
 */
#include "bookings/data/form_lists.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <memory>

namespace velto::bookings {

namespace {

const QString kMember = QStringLiteral("id");

std::shared_ptr<const state::FormSpec> textEntry()
{
    state::FormSpec entry;
    entry.fields = {state::textField(kMember, {})};
    return std::make_shared<const state::FormSpec>(std::move(entry));
}

} // namespace

state::FormField textListField(QString key, QString labelKey, QString wire)
{
    // Copied before the wire name is moved away below; both lambdas keep their own copy.
    const std::string member = wire.toStdString();
    return state::subFormsField(std::move(key), std::move(labelKey), textEntry())
        .wireName(std::move(wire))
        .readWith([member](const boost::json::object &record) -> QVariant {
            // A missing or non-list member gives an empty list, and items that are not texts are
            // skipped: ["a", 3, "b"] reads as "a", "b".
            QStringList texts;
            if (const auto *list = record.if_contains(member); list && list->is_array())
                for (const boost::json::value &text : list->get_array())
                    if (text.is_string())
                        texts << QString::fromUtf8(text.get_string().data(),
                                                   qsizetype(text.get_string().size()));
            return textListValue(texts);
        })
        .writeWith([member](boost::json::object &body, const QVariant &value) {
            boost::json::array texts;
            for (const QString &text : textsOf(value))
                texts.emplace_back(text.toStdString());
            // An empty list is written as an empty array, not left out.
            body[member] = std::move(texts);
        });
}

QStringList textsOf(const QVariant &value)
{
    QStringList texts;
    for (const QVariant &entry : value.toList())
        texts << entry.toMap().value(kMember).toString();
    return texts;
}

QVariant textListValue(const QStringList &texts)
{
    QVariantList entries;
    for (const QString &text : texts)
        entries.append(QVariantMap{{kMember, text}});
    return entries;
}

} // namespace velto::bookings
