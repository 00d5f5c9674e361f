// A name's translations as lines of an order carry them: a flat list of language and text, made
// straight from the answer rather than kept as JSON, which each line would otherwise copy on
// reading and walk again on going. Plain Qt, so that the format helpers can read it.
#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace velto::api {

struct NameTranslation
{
    QString language; // the key as sent: "ar", "en"
    QString text;
    bool operator==(const NameTranslation &) const = default;
};

// "name_translations": an object of language to text, in the order it came. A language sent
// twice keeps its last value; a value that is not text is left out, as no reader shows one.
struct NameTranslations
{
    // A line carries one or two languages: they sit in the record, with no allocation.
    QVarLengthArray<NameTranslation, 2> entries;

    // The text under the language; nullptr when there is none.
    [[nodiscard]] const QString *text(QStringView language) const noexcept
    {
        for (const NameTranslation &entry : entries) {
            if (entry.language == language)
                return &entry.text;
        }
        return nullptr;
    }
    [[nodiscard]] bool isEmpty() const noexcept { return entries.isEmpty(); }
    bool operator==(const NameTranslations &) const = default;
};

} // namespace velto::api
