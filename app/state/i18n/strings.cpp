/*
 * Finds the text for a key in a language, falls back to English, then fills its placeholders.
 * Tables are either given ready or made on first use, in parts, under a lock for each; a made
 * table is not changed again, so threads can read it without locking. translate() picks the base
 * language, resolve() tries the plural forms and then the plain key, and interpolate() puts in the
 * values. Keys found only in English or nowhere go to a log. Translator binds one language to
 * shared tables.
 */
#include "state/i18n/strings.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace velto::state {

QString MissingKeyLog::toString() const
{
    const auto join = [](const std::set<QString> &keys) {
        QStringList list(keys.begin(), keys.end());
        return list.join(QStringLiteral(", "));
    };
    return QStringLiteral("missing: ") + join(m_missing)
           + QStringLiteral("; English in another language: ") + join(m_english);
}

Strings::Strings(StringTables tables)
    : m_tables(std::move(tables))
{}

// A table made at most once with success. `done` is stored with release after `table` is written
// and loaded with acquire, so a reader that sees true also sees the full table and needs no lock.
struct Strings::Later
{
    TableMaker make;
    std::mutex making;
    std::atomic<bool> done{false};
    StringTable table;
};

struct Strings::Parts
{
    // In lookup order, earlier parts first. Held by pointer because a mutex makes Later immovable.
    std::vector<std::unique_ptr<Later>> parts;
    // With more than one part, the parts laid over one another, made only when the whole table
    // is asked for.
    Later whole;
};

namespace {

// Wraps each maker in a list of one, so a single constructor sets up all deferred tables.
std::map<QString, std::vector<TableMaker>> onePartEach(std::map<QString, TableMaker> makers)
{
    std::map<QString, std::vector<TableMaker>> parts;
    for (auto &[language, make] : makers)
        parts[language].push_back(std::move(make));
    return parts;
}

} // namespace

Strings::Strings(std::map<QString, TableMaker> makers)
    : Strings(onePartEach(std::move(makers)))
{}

Strings::Strings(std::map<QString, std::vector<TableMaker>> parts)
{
    for (auto &[language, makers] : parts) {
        auto later = std::make_unique<Parts>();
        for (auto &make : makers) {
            later->parts.push_back(std::make_unique<Later>());
            later->parts.back()->make = std::move(make);
        }
        // A plain pointer is enough: the closure lives inside this same Parts, which keeps its
        // heap address when `later` moves into the map. The captured `this` must keep its address
        // too.
        Parts *own = later.get();
        // A key two parts hold keeps the earlier part's text, the one a lookup finds.
        later->whole.make = [this, own] {
            StringTable whole;
            for (const auto &part : own->parts) {
                // Runs with the whole table's lock held and takes each part's own, so a part's
                // maker must not ask for the whole table.
                const StringTable &table = made(*part, false);
                whole.insert(table.begin(), table.end());
            }
            return whole;
        };
        m_later.emplace(language, std::move(later));
    }
}

Strings::~Strings() = default;

// With `rethrow`, a failure reaches the caller and `done` stays false, so the next call tries
// again. Without it, the failure is logged and the empty table is kept for good, so lookups in it
// find nothing and go on to English.
const StringTable &Strings::made(Later &later, bool rethrow) const
{
    if (later.done.load(std::memory_order_acquire))
        return later.table;
    const std::lock_guard lock(later.making);
    // Checked again under the lock: another thread may have made the table while this one waited.
    // The mutex already gives the ordering, so relaxed is enough.
    if (!later.done.load(std::memory_order_relaxed)) {
        try {
            later.table = later.make();
        } catch (const std::exception &error) {
            if (rethrow)
                throw;
            qWarning("velto: a language's texts could not be made, English stands in: %s",
                     error.what());
        }
        later.done.store(true, std::memory_order_release);
    }
    return later.table;
}

// Makes tables ahead of their first lookup and lets a maker's exception through. The language is
// matched as written, so "ar-EG" does not find "ar", and an unknown language or a ready table is
// left alone.
void Strings::prepare(const QString &language, bool firstPartOnly) const
{
    const auto later = m_later.find(language);
    if (later == m_later.end())
        return;
    for (const auto &part : later->second->parts) {
        (void)made(*part, true);
        if (firstPartOnly)
            return;
    }
}

const StringTable *Strings::table(const QString &language) const
{
    if (const auto table = m_tables.find(language); table != m_tables.end())
        return &table->second;
    if (const auto later = m_later.find(language); later != m_later.end()) {
        const Parts &parts = *later->second;
        // A single part is the whole table, so it is returned itself instead of being copied into
        // a second one.
        if (parts.parts.size() == 1)
            return &made(*parts.parts.front(), false);
        return &made(later->second->whole, false);
    }
    return nullptr;
}

std::vector<QString> Strings::languages() const
{
    std::vector<QString> out;
    for (const auto &[language, table] : m_tables)
        out.push_back(language);
    for (const auto &[language, later] : m_later)
        out.push_back(language);
    return out;
}

// For base "ar", key "items" and count 3 the order is "items_few" and "items" in Arabic, then
// "items_other" and "items" in English. The plural category follows the language being searched,
// not the one asked for.
std::optional<Strings::Found> Strings::resolve(const QString &base, const QString &key,
                                               std::optional<double> count) const
{
    QStringList candidates{base};
    if (base != QLatin1String("en"))
        candidates.append(QStringLiteral("en"));
    for (const auto &language : candidates) {
        // A key and its plural forms are in one part: the first part that has any answers.
        const auto inTable = [&](const StringTable &table) -> std::optional<Found> {
            const auto lookup = [&](const QString &entry) -> std::optional<Found> {
                if (const auto it = table.find(entry); it != table.end())
                    return Found{it->second, language};
                return std::nullopt;
            };
            // Zero gets its own form first in either language; English would otherwise go straight
            // to "_other".
            if (count && *count == 0) {
                if (auto found = lookup(key + QStringLiteral("_zero")))
                    return found;
            }
            if (count) {
                if (auto found = lookup(key + QLatin1Char('_') + pluralCategory(language, *count)))
                    return found;
            }
            return lookup(key);
        };
        if (const auto table = m_tables.find(language); table != m_tables.end()) {
            if (auto found = inTable(table->second))
                return found;
        } else if (const auto later = m_later.find(language); later != m_later.end()) {
            // Parts are made one by one until one answers, so a key in the first part does not
            // cause the later ones to be made, while an unknown key makes them all.
            for (const auto &part : later->second->parts)
                if (auto found = inTable(made(*part, false)))
                    return found;
        }
    }
    return std::nullopt;
}

QString Strings::translate(const QString &locale, const QString &key,
                           const TranslateOptions &options) const
{
    const QString base = languageBase(locale);
    QString text;
    if (auto found = resolve(base, key, options.count)) {
        text = found->text;
        if (found->language != base && base != QLatin1String("en"))
            m_log.addEnglish(key);
    } else {
        m_log.addMissing(key);
        std::optional<QString> plural;
        // The caller's plural defaults are chosen by the requested language, and an empty one
        // counts as absent.
        if (options.count && !options.defaultValues.empty()) {
            const auto pick = [&](const QString &category) -> std::optional<QString> {
                const auto it = options.defaultValues.find(category);
                if (it != options.defaultValues.end() && !it->second.isEmpty())
                    return it->second;
                return std::nullopt;
            };
            if (*options.count == 0)
                plural = pick(QStringLiteral("zero"));
            if (!plural)
                plural = pick(pluralCategory(locale, *options.count));
        }
        // The last resort is the key itself, so a missing text still shows something.
        text = plural ? *plural : options.defaultValue.value_or(key);
    }
    return interpolate(text, options.args, options.count);
}

// Asked without a count, so a key that has only plural forms such as "items_other" does not exist
// here, while one found only in English does.
bool Strings::exists(const QString &locale, const QString &key) const
{
    return resolve(languageBase(locale), key, std::nullopt).has_value();
}

QString jsNumberString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Also covers negative zero, which would otherwise get a minus sign.
    if (value == 0)
        return QStringLiteral("0");
    // Shortest round-trip digits d.ddd and power p, then the runtime's choice of
    // plain notation (from 1e-6 up to below 1e21) or "1.5e-7" / "1e+21".
    char buffer[64];
    // The sign is left out here and put back below. The shortest form of a double takes fewer than
    // 30 characters, so the buffer cannot run out.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int k = int(digits.size());
    // The number of digits before the decimal point: 1234.5 is "1.2345e+03", so the digits are
    // "12345", k is 5 and n is 4.
    const int n = std::atoi(text.c_str() + e + 1) + 1;
    std::string out = value < 0 ? "-" : "";
    // A whole number: 1500 has digits "15" and n 4, so two zeros follow.
    if (k <= n && n <= 21) {
        out += digits + std::string(std::size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, std::size_t(n)) + "." + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.0015 has digits "15" and n -2, which gives "0." then "00" then "15".
        out += "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        // 1.5e-7 has n -6, so the power n - 1 is written as "e-7".
        out += digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// Null becomes empty text, and arrays and objects become JSON text. Integers do not pass through
// double, so large ones keep all their digits.
QString jsString(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return {};
    case boost::json::kind::bool_:
        return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::int64:
        return QString::number(value.get_int64());
    case boost::json::kind::uint64:
        return QString::number(value.get_uint64());
    case boost::json::kind::double_:
        return jsNumberString(value.get_double());
    case boost::json::kind::string:
        return QString::fromUtf8(value.get_string().data(), qsizetype(value.get_string().size()));
    default:
        return QString::fromStdString(boost::json::serialize(value));
    }
}

namespace {

const boost::json::value *lookupVariable(const boost::json::object &variables, const QString &name)
{
    // The whole name goes first, so a key that itself contains dots wins over a nested path.
    const std::string flat = name.toStdString();
    if (const auto it = variables.find(flat); it != variables.end())
        return &it->value();
    const QStringList steps = name.split(QLatin1Char('.'));
    const boost::json::object *current = &variables;
    const boost::json::value *found = nullptr;
    for (const auto &step : steps) {
        // The previous step's value was not an object, so there is nothing to step into:
        // "user.name" fails when "user" is a string.
        if (!current)
            return nullptr;
        const auto it = current->find(step.toStdString());
        if (it == current->end())
            return nullptr;
        found = &it->value();
        current = found->if_object();
    }
    return found;
}

} // namespace

QString interpolate(const QString &text, const boost::json::object &args,
                    std::optional<double> count)
{
    if (!text.contains(QStringLiteral("{{")))
        return text;
    // A copy, so that a count can be added without touching the caller's arguments.
    boost::json::object variables = args;
    // A count the caller formatted itself ("1,932") stays; the plural count only fills a gap.
    if (count && !variables.contains("count"))
        variables["count"] = *count;
    static const QRegularExpression placeholder(QStringLiteral(R"(\{\{(-?)\s*([^{}]+?)\s*\}\})"));
    QString result;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        const QString name = match.captured(2).section(QLatin1Char(','), 0, 0).trimmed();
        // An unknown name leaves its placeholder as written. Matching runs over the original text,
        // so braces inside an inserted value are not filled in turn.
        if (const auto *value = lookupVariable(variables, name))
            result += jsString(*value);
        else
            result += match.captured(0);
        last = match.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

QString pluralCategory(const QString &locale, double n)
{
    const QString language = languageBase(locale);
    const double magnitude = std::fabs(n);
    // False for fractions, infinities and NaN, which all take "other" in Arabic and English.
    const bool integral = std::isfinite(magnitude) && magnitude == std::trunc(magnitude);
    if (language == QLatin1String("ar")) {
        if (!integral)
            return QStringLiteral("other");
        if (magnitude == 0)
            return QStringLiteral("zero");
        if (magnitude == 1)
            return QStringLiteral("one");
        if (magnitude == 2)
            return QStringLiteral("two");
        // Only the last two digits count from here: 103 gives 3 and "few", 111 gives 11 and
        // "many", while 100 and 102 give "other".
        const double rest = std::fmod(magnitude, 100.0);
        if (rest >= 3 && rest <= 10)
            return QStringLiteral("few");
        if (rest >= 11 && rest <= 99)
            return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (language == QLatin1String("en"))
        return integral && magnitude == 1 ? QStringLiteral("one") : QStringLiteral("other");
    // The sign counts here, unlike above: -1 is "one" in English but "other" in a third language.
    return n == 1 ? QStringLiteral("one") : QStringLiteral("other");
}

namespace {
// `path` is the UTF-8 key so far, each part followed by a dot; a leaf's key is made once, from it.
void flattenInto(const boost::json::value &value, std::string &path, StringTable &out)
{
    // The prefix length to return to after each child, so siblings start from the same path.
    // {"a":{"b":["x"]}} gives the one key "a.b.0".
    const std::size_t at = path.size();
    if (const auto *object = value.if_object()) {
        for (const auto &entry : *object) {
            path.append(entry.key().data(), entry.key().size());
            path.push_back('.');
            flattenInto(entry.value(), path, out);
            path.resize(at);
        }
    } else if (const auto *array = value.if_array()) {
        for (std::size_t index = 0; index < array->size(); ++index) {
            path.append(std::to_string(index));
            path.push_back('.');
            flattenInto((*array)[index], path, out);
            path.resize(at);
        }
    } else if (!value.is_null()) {
        // Drops the trailing dot; a bare value at the top has no path and gets the empty key. When
        // two paths spell the same key, the later one wins.
        out.insert_or_assign(QString::fromUtf8(path.data(), qsizetype(at == 0 ? 0 : at - 1)),
                             jsString(value));
    }
}
} // namespace

StringTable flattenStrings(const boost::json::value &json)
{
    StringTable table;
    std::string path;
    flattenInto(json, path, table);
    return table;
}

QString languageBase(const QString &tag)
{
    // Every translated text asks this: a scan, not a regular expression.
    qsizetype end = 0;
    while (end < tag.size() && tag[end] != u'-' && tag[end] != u'_')
        ++end;
    // "ar-EG" and "ar_EG" both give "ar"; a tag without a separator is only lowered.
    return tag.left(end).toLower();
}

QString firstSupportedLanguage(const QStringList &locales)
{
    // The first supported entry wins, so "fr-FR" followed by "ar-EG" gives "ar".
    for (const auto &tag : locales) {
        // QLocale maps deprecated codes (such as "iw") to their current form.
        const QString language = QLocale::languageToCode(QLocale(tag).language()).toLower();
        // A tag that QLocale does not know falls to the C locale, so its own base is used instead.
        const QString code
            = language.isEmpty() || language == QLatin1String("c") ? languageBase(tag) : language;
        if (code == QLatin1String("en") || code == QLatin1String("ar"))
            return code;
    }
    return QStringLiteral("en");
}

// Gives nothing for an unsupported tag, where firstSupportedLanguage() gives English, so each
// caller picks its own fallback.
std::optional<QString> asLanguage(const std::optional<QString> &tag)
{
    if (!tag)
        return std::nullopt;
    const QString base = languageBase(*tag);
    if (base == QLatin1String("en") || base == QLatin1String("ar"))
        return base;
    return std::nullopt;
}

// The tables must not be null: lookups go through them unchecked.
Translator::Translator(std::shared_ptr<const Strings> strings, QString language)
    : m_strings(std::move(strings))
    , m_language(std::move(language))
{}

QString Translator::operator()(const QString &key, const TranslateOptions &options) const
{
    return m_strings->translate(m_language, key, options);
}

bool Translator::exists(const QString &key) const
{
    return m_strings->exists(m_language, key);
}

QString textOr(const Translator &t, const QString &key, const QString &fallback)
{
    // Asking exists() first keeps an expected gap out of the missing-key log, which t(key) alone
    // would write to.
    return t.exists(key) ? t(key) : fallback;
}

Qt::LayoutDirection Translator::textDirection() const
{
    return isRtl() ? Qt::RightToLeft : Qt::LeftToRight;
}

std::size_t Translator::hash() const
{
    // Uses the address of the tables, not their content, so equal tables in two Strings objects
    // count as different.
    return std::hash<const void *>()(m_strings.get()) * 31 + qHash(m_language);
}

} // namespace velto::state
