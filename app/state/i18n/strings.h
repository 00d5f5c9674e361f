// The app's string tables (Arabic and English) with English fallback, plural entries chosen by
// the language's plural rules ("_zero" first in every language) and "{{name}}" placeholders.
#pragma once

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velto::state {

using StringTable = std::map<QString, QString>;
using StringTables = std::map<QString, StringTable>; // language → table

// Keys that no table had, and keys shown in English while another language was asked for.
class MissingKeyLog
{
public:
    void addMissing(const QString &key) { m_missing.insert(key); }
    void addEnglish(const QString &key) { m_english.insert(key); }
    [[nodiscard]] const std::set<QString> &missing() const { return m_missing; }
    [[nodiscard]] const std::set<QString> &english() const { return m_english; }
    [[nodiscard]] QString toString() const;

private:
    std::set<QString> m_missing;
    std::set<QString> m_english;
};

struct TranslateOptions
{
    boost::json::object args;
    std::optional<double> count;
    std::optional<QString> defaultValue;
    std::map<QString, QString> defaultValues; // plural category → text
};

// Makes one language's table, or one part of it; throws when it cannot.
using TableMaker = std::function<StringTable()>;

class Strings
{
public:
    explicit Strings(StringTables tables);
    // One maker per language: a language's table is made the first time it is asked for, on the
    // asking thread, once; a thread asking while another makes it waits for that one. A maker
    // that throws there leaves its language without texts (English stands in), said once as a
    // warning; prepare() throws instead.
    explicit Strings(std::map<QString, TableMaker> makers);
    // A language's table in parts, each made on its own as above. A text found in an earlier
    // part is read without making the later ones, so a key (with its plural forms) belongs in one
    // part; one that two parts hold reads as the earlier part's, in the whole table too.
    explicit Strings(std::map<QString, std::vector<TableMaker>> parts);
    ~Strings();
    Strings(const Strings &) = delete;
    Strings &operator=(const Strings &) = delete;

    // Makes the language's table (or only its first part) now unless it is made; throws what its
    // maker threw, and the next ask tries again. Nothing for a language without a table.
    void prepare(const QString &language, bool firstPartOnly = false) const;
    // The language's whole table, made if need be; none for a language without a table.
    [[nodiscard]] const StringTable *table(const QString &language) const;
    [[nodiscard]] std::vector<QString> languages() const;

    [[nodiscard]] QString translate(const QString &locale, const QString &key,
                                    const TranslateOptions &options = {}) const;
    [[nodiscard]] bool exists(const QString &locale, const QString &key) const;
    [[nodiscard]] const MissingKeyLog &log() const { return m_log; }

private:
    struct Found
    {
        QString text;
        QString language;
    };
    [[nodiscard]] std::optional<Found> resolve(const QString &base, const QString &key,
                                               std::optional<double> count) const;

    struct Later;
    struct Parts;
    [[nodiscard]] const StringTable &made(Later &later, bool rethrow) const;

    StringTables m_tables;
    std::map<QString, std::unique_ptr<Parts>> m_later;
    mutable MissingKeyLog m_log;
};

[[nodiscard]] QString interpolate(const QString &text, const boost::json::object &args,
                                  std::optional<double> count);
[[nodiscard]] QString jsString(const boost::json::value &value);
[[nodiscard]] QString jsNumberString(double value);
[[nodiscard]] QString pluralCategory(const QString &locale, double n);
[[nodiscard]] StringTable flattenStrings(const boost::json::value &json);
// "ar-EG" → "ar", "en_GB" → "en".
[[nodiscard]] QString languageBase(const QString &tag);
// The first of the platform's preferred locales that is "en" or "ar"; "en" when none is.
[[nodiscard]] QString firstSupportedLanguage(const QStringList &locales);
// "en" or "ar" for a tag of either language, else nothing.
[[nodiscard]] std::optional<QString> asLanguage(const std::optional<QString> &tag);

// One string table set paired with one language; callable like a function.
class Translator
{
public:
    Translator(std::shared_ptr<const Strings> strings, QString language);

    [[nodiscard]] QString operator()(const QString &key,
                                     const TranslateOptions &options = {}) const;
    [[nodiscard]] bool exists(const QString &key) const;
    [[nodiscard]] bool isRtl() const { return m_language == QLatin1String("ar"); }
    [[nodiscard]] Qt::LayoutDirection textDirection() const;
    [[nodiscard]] const QString &language() const { return m_language; }
    [[nodiscard]] const std::shared_ptr<const Strings> &strings() const { return m_strings; }
    [[nodiscard]] std::size_t hash() const;

    bool operator==(const Translator &other) const
    {
        return m_strings == other.m_strings && m_language == other.m_language;
    }

private:
    std::shared_ptr<const Strings> m_strings;
    QString m_language;
};

// The key's text, or the fallback as it is when no table has the key: for a key made from a code
// the service sends (a status, a method) that the strings may not name yet. Unlike
// TranslateOptions::defaultValue, the miss is expected, so it is not logged, and the fallback is
// shown as sent, never read for placeholders.
[[nodiscard]] QString textOr(const Translator &t, const QString &key, const QString &fallback);

} // namespace velto::state
