/*
 * Collects text problems for a set of keys instead of stopping at the first. For each key and
 * language it gathers the plain text or the plural forms, compares the placeholder names across
 * languages, and fills each text with dummy values to see what stays open. It reads table() rather
 * than translate(), whose English fallback would hide a gap in Arabic.
 */
#include "state/i18n/key_audit.h"

#include <QRegularExpression>

#include <map>
#include <optional>

namespace velto::state {

namespace {

// The plural forms a language's table must hold for a plural key ("_zero" is optional: the
// lookup falls back to the language's own category for zero).
QStringList pluralForms(const QString &language)
{
    if (language == QLatin1String("ar"))
        return {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("few"),
                QStringLiteral("many"), QStringLiteral("other")};
    return {QStringLiteral("one"), QStringLiteral("other")};
}

// A placeholder left in a text after every "{{name}}" was filled: "{name}" or "{{ }}".
bool hasUnfilledPlaceholder(const QString &text)
{
    // Matches a single-brace name such as "{name}", which interpolate() does not fill, or any "{{"
    // still standing.
    static const QRegularExpression leftover(
        QStringLiteral(R"(\{\s*-?\s*[A-Za-z_][\w.]*\s*\}|\{\{)"));
    return leftover.match(text).hasMatch();
}

QString filled(const QString &text)
{
    boost::json::object args;
    // A dotted name such as "user.name" is stored whole, and interpolate() tries the whole name
    // before it splits at dots.
    for (const auto &name : placeholderNames(text))
        args[name.toStdString()] = "x";
    return interpolate(text, args, 3.0);
}

} // namespace

std::set<QString> placeholderNames(const QString &text)
{
    std::set<QString> names;
    static const QRegularExpression pattern(QStringLiteral(R"(\{\{-?\s*([^{}]+?)\s*\}\})"));
    // "{{- price, number}}" yields "price": what follows the comma is dropped, as interpolate()
    // does.
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1).section(QLatin1Char(','), 0, 0).trimmed());
    return names;
}

std::vector<QString> auditTextKeys(const Strings &strings, const std::set<QString> &keys)
{
    std::vector<QString> problems;
    const auto report = [&problems](const QString &key, const QString &language,
                                    const QString &what) {
        problems.push_back(key + QStringLiteral(" (") + language + QStringLiteral("): ") + what);
    };
    const QStringList languages{QStringLiteral("en"), QStringLiteral("ar")};
    for (const auto &key : keys) {
        std::map<QString, std::set<QString>> named; // language → placeholders of the main text
        for (const auto &language : languages) {
            const StringTable *table = strings.table(language);
            if (!table) {
                report(key, language, QStringLiteral("no table"));
                continue;
            }
            const auto text = [&](const QString &entry) -> std::optional<QString> {
                const auto it = table->find(entry);
                return it == table->end() ? std::nullopt : std::optional(it->second);
            };
            std::vector<std::pair<QString, QString>> texts; // entry → text
            // A plain text wins: the plural forms are then not checked at all. Without one,
            // "_other" marks the key as plural.
            if (const auto plain = text(key)) {
                texts.emplace_back(key, *plain);
            } else if (text(key + QStringLiteral("_other"))) {
                for (const auto &form : pluralForms(language)) {
                    const QString entry = key + QLatin1Char('_') + form;
                    if (const auto found = text(entry))
                        texts.emplace_back(entry, *found);
                    else
                        report(key, language, QStringLiteral("no plural form \"%1\"").arg(form));
                }
            } else {
                report(key, language, QStringLiteral("missing"));
                continue;
            }
            // Never empty here. For a plural key the last entry is "_other", as pluralForms()
            // lists it last and it was just found; names missing from the other forms are not
            // reported.
            named[language] = placeholderNames(texts.back().second);
            for (const auto &[entry, body] : texts) {
                if (hasUnfilledPlaceholder(filled(body)))
                    report(entry, language,
                           QStringLiteral("placeholder left unfilled in \"%1\"").arg(body));
            }
        }
        // Two entries mean both languages had a text; a missing one is already reported. The map
        // sorts "ar" before "en".
        if (named.size() == 2 && named.begin()->second != named.rbegin()->second)
            report(key, QStringLiteral("ar/en"),
                   QStringLiteral("the languages name different placeholders"));
    }
    return problems;
}

} // namespace velto::state
