/*
 * Finds the texts, formatter, rules and error wording a widget should use, and helps mixed Arabic
 * and Latin text keep its reading order. A scope is a child object of a root widget; each lookup
 * climbs from the asking widget through its parents and takes the nearest scope. Where none is
 * found, strings and formatter follow the language of the widget's locale, and there are no rules.
 * Installing a scope stores it first and then sends the widgets below a locale change, so that
 * they ask again.
 */
#include "kit/foundation/l10n.h"

#include "kit/foundation/rules_port.h"
#include "state/format/digits.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velto::kit {

namespace {

struct BuiltInTables
{
    QHash<QString, QString> english;
    QHash<QString, QString> arabic;
};

// Built on the first call and kept until the program ends. Were a key to stand twice in the text
// list, the later row would win, since insert replaces.
const BuiltInTables &builtInTables()
{
    static const BuiltInTables tables = [] {
        BuiltInTables t;
        for (const DashKitText &text : dashKitBuiltInTexts()) {
            t.english.insert(QString::fromUtf8(text.key), QString::fromUtf8(text.english));
            t.arabic.insert(QString::fromUtf8(text.key), QString::fromUtf8(text.arabic));
        }
        return t;
    }();
    return tables;
}

// Whole doubles are written as integers: 1234567.0 gives "1234567", where QString::number on the
// double, with its six significant digits, would give "1.23457e+06". The 1e15 bound keeps the cast
// within qint64; it also turns infinity away, and NaN fails the floor comparison.
QString argumentText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    return value.toString();
}

// Owned by the widget it is attached to, so the scope dies with that widget. The object name is
// not what scopeOn looks for; it goes by the type.
class ScopeHolder : public QObject
{
public:
    ScopeHolder(QWidget *parent, DashKitLocalizations value)
        : QObject(parent)
        , localizations(std::move(value))
    {
        setObjectName(QStringLiteral("DashKitLocalizations"));
    }
    DashKitLocalizations localizations;
};

// Looks at direct children only, so a scope further down is not mistaken for this widget's own.
// The class has no Q_OBJECT, hence dynamic_cast and not qobject_cast. The widget must not be null.
ScopeHolder *scopeOn(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *holder = dynamic_cast<ScopeHolder *>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

// One pass from left to right: the text between matches is copied, then the argument or the
// untouched placeholder. Inserted values are not scanned again, so an argument that itself
// contains "{{total}}" appears literally.
QString dashInterpolate(const QString &text, const QVariantMap &arguments)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\s*(\\w+)\\s*\\}\\}"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        const QVariant value = arguments.value(match.captured(1));
        if (value.isValid() && !value.isNull())
            out += argumentText(value);
        else
            out += match.captured(0);
        last = match.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

DashKitStrings::DashKitStrings(Lookup lookup)
    : m_lookup(std::move(lookup))
{}

DashKitStrings DashKitStrings::forLanguage(const QString &code)
{
    const bool arabic = code == QLatin1String("ar");
    return DashKitStrings([arabic](const QString &key, const QVariantMap &arguments) {
        const BuiltInTables &tables = builtInTables();
        const QHash<QString, QString> &chosen = arabic ? tables.arabic : tables.english;
        QString text = chosen.value(key);
        // Tests for the key, not for an empty text, so an entry that is deliberately empty stays
        // empty. A key missing in Arabic falls back to English, and one missing there too is shown
        // as the key itself.
        if (!chosen.contains(key))
            text = tables.english.contains(key) ? tables.english.value(key) : key;
        return dashInterpolate(text, arguments);
    });
}

DashKitStrings DashKitStrings::fromTranslator(Translator translator)
{
    return DashKitStrings(
        [translator = std::move(translator)](const QString &key, const QVariantMap &arguments) {
            // Only numeric types give a plural count; the text "3" gives none. A fraction is cut
            // towards zero, so 2.7 counts as 2, while the arguments still carry the 2.7 for the
            // placeholder.
            std::optional<qint64> count;
            const QVariant value = arguments.value(QStringLiteral("count"));
            if (value.isValid()) {
                const int type = value.typeId();
                if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                    || type == QMetaType::ULongLong || type == QMetaType::Double)
                    count = qint64(value.toDouble());
            }
            return translator(key, arguments, count, std::nullopt);
        });
}

QString DashKitStrings::lookup(const QString &key, const QVariantMap &arguments) const
{
    return m_lookup ? m_lookup(key, arguments) : key;
}

QString DashKitStrings::page(qint64 current, qint64 total) const
{
    return lookup("common.page", {{"current", current}, {"total", total}});
}

QString DashKitStrings::notANumber(const QString &text) const
{
    return lookup("inputs.notANumber", {{"text", text}});
}

QString DashKitStrings::between(const QString &min, const QString &max, const QString &unit) const
{
    return lookup("inputs.between", {{"min", min}, {"max", max}, {"unit", unit}});
}

QString DashKitStrings::atLeast(const QString &min, const QString &unit) const
{
    return lookup("inputs.atLeast", {{"min", min}, {"unit", unit}});
}

QString DashKitStrings::timeUnreadable(const QString &text) const
{
    return lookup("inputs.timeUnreadable", {{"text", text}});
}

QString DashKitStrings::arabicLabel(const QString &label) const
{
    return lookup("bilingualField.arabicLabel", {{"label", label}});
}

QString DashKitStrings::pasteSummary(qint64 valid, qint64 total) const
{
    return lookup("grid.pasteSummary", {{"valid", valid}, {"total", total}});
}

QString DashKitStrings::createN(qint64 count) const
{
    return lookup("grid.createN", {{"count", count}});
}

QStringList DashKitStrings::weekdaysShort() const
{
    return {lookup("datePicker.sat"), lookup("datePicker.sun"), lookup("datePicker.mon"),
            lookup("datePicker.tue"), lookup("datePicker.wed"), lookup("datePicker.thu"),
            lookup("datePicker.fri")};
}

DashKitLocalizations::DashKitLocalizations(DashKitStrings strings, state::DashFormat format,
                                           std::shared_ptr<DashRulesPort> rules,
                                           DashErrorText errorText)
    : m_strings(std::move(strings))
    , m_format(std::move(format))
    , m_rules(std::move(rules))
    , m_errorText(std::move(errorText))
{}

void DashKitLocalizations::install(QWidget *root, DashKitLocalizations localizations)
{
    // An existing holder is overwritten in place, which keeps one scope per widget; a second
    // holder would stay unseen, because scopeOn returns the first it finds.
    if (ScopeHolder *holder = scopeOn(root))
        holder->localizations = std::move(localizations);
    else
        new ScopeHolder(root, std::move(localizations));
    reread(root);
}

void DashKitLocalizations::reread(QWidget *root)
{
    // Widgets below re-read their texts and formats as they do on a language change.
    const QList<QWidget *> below = root->findChildren<QWidget *>();
    // sendEvent delivers before it returns, so the event can live on the stack. The root gets no
    // event itself, only the repaint below.
    for (QWidget *widget : below) {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(widget, &change);
    }
    root->update();
}

// Does nothing when the widget has no scope, as deleting null is allowed. No event is sent; later
// lookups climb on to an outer scope or use the defaults.
void DashKitLocalizations::remove(QWidget *root)
{
    delete scopeOn(root);
}

// The pointer leads into the holder and is valid only until that scope is removed or its widget
// destroyed. A null widget gives null.
const DashKitLocalizations *DashKitLocalizations::maybeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const ScopeHolder *holder = scopeOn(w))
            return &holder->localizations;
    }
    return nullptr;
}

DashKitStrings DashKitLocalizations::stringsOf(const QWidget *widget)
{
    if (const DashKitLocalizations *scope = maybeOf(widget))
        return scope->m_strings;
    return DashKitStrings::forLanguage(dashLanguageOf(widget));
}

state::DashFormat DashKitLocalizations::formatOf(const QWidget *widget)
{
    if (const DashKitLocalizations *scope = maybeOf(widget))
        return scope->m_format;
    return dashFormatIn(dashLanguageOf(widget));
}

// The nearest scope decides even when its rules are null: an inner scope without rules hides those
// of an outer one.
std::shared_ptr<DashRulesPort> DashKitLocalizations::rulesOf(const QWidget *widget)
{
    const DashKitLocalizations *scope = maybeOf(widget);
    return scope ? scope->m_rules : nullptr;
}

QString DashKitLocalizations::errorTextOf(const QWidget *widget, std::exception_ptr error)
{
    // The scope's function is asked first, and is given a null error too, so it has to cope with
    // one.
    if (const DashKitLocalizations *scope = maybeOf(widget); scope && scope->m_errorText) {
        if (std::optional<QString> text = scope->m_errorText(error))
            return *text;
    }
    const QString unknown = QStringLiteral("Error");
    // Rethrowing a null exception_ptr is undefined, so this check has to come before the try.
    if (!error)
        return unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return unknown; // no text of its own to show
    }
}

// The code carries no territory: a widget in ar_EG gives "ar", the exact form forLanguage compares
// with. A null widget takes the application's default locale.
QString dashLanguageOf(const QWidget *widget)
{
    const QLocale locale = widget ? widget->locale() : QLocale();
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}

Qt::Alignment dashStartEdge(Qt::LayoutDirection direction)
{
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment dashEndEdge(Qt::LayoutDirection direction)
{
    return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
}

DashKitStrings dashStrings(const QWidget *widget)
{
    return DashKitLocalizations::stringsOf(widget);
}

state::DashFormat dashFormat(const QWidget *widget)
{
    return DashKitLocalizations::formatOf(widget);
}

state::DashFormat dashFormatIn(const QString &language)
{
    return state::DashFormat(language, "UTC", nullptr);
}

// The local shared_ptr ends with this call, so the reference relies on the scope to keep the port
// alive. Use it at once; to hold the port longer, take dashRulesPort.
DashRulesPort &dashRules(const QWidget *widget)
{
    const std::shared_ptr<DashRulesPort> rules = DashKitLocalizations::rulesOf(widget);
    if (!rules)
        throw DashRulesUnavailable();
    return *rules;
}

std::shared_ptr<DashRulesPort> dashRulesPort(const QWidget *widget)
{
    return DashKitLocalizations::rulesOf(widget);
}

QString ltr(const QString &text)
{
    return QStringLiteral("\u2066") + text + QStringLiteral("\u2069");
}

QString isolate(const QString &text)
{
    return QStringLiteral("\u2068") + text + QStringLiteral("\u2069");
}

// The range 0600 to 06FF includes the Arabic-Indic digits, so figures written in them stay
// unwrapped. The isolate test makes a second call on the result change nothing.
QString dashFigure(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x2066 && u <= 0x2069) || (u >= 0x0600 && u <= 0x06FF))
            return text;
    }
    return ltr(text);
}

QString dashFigureInner(const QString &text)
{
    // The length test guards front() and back(), which need a non-empty string.
    if (text.size() < 2 || text.front() != QChar(0x2066) || text.back() != QChar(0x2069))
        return text;
    const QStringView inner = QStringView(text).sliced(1, text.size() - 2);
    // "LRI a PDI LRI b PDI" is two isolates side by side, not one around the whole.
    for (const QChar c : inner)
        if (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)
            return text;
    return inner.toString();
}

namespace {

// The direction a strong character sets; none for a weak or neutral one.
std::optional<Qt::LayoutDirection> strongDirectionOf(QChar c)
{
    // Digits have weak classes of their own and end in the default case. The marks U+200E and
    // U+200F are strong and do set a direction.
    switch (c.direction()) {
    case QChar::DirL:
        return Qt::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return Qt::RightToLeft;
    default:
        return std::nullopt;
    }
}

} // namespace

// Looks inside isolates as well: an isolated "kg" followed by Arabic words gives left to right
// here, but right to left from dashParagraphDirectionOf.
std::optional<Qt::LayoutDirection> dashTextDirectionOf(const QString &text)
{
    for (const QChar c : text) {
        if (const auto direction = strongDirectionOf(c))
            return direction;
    }
    return std::nullopt;
}

std::optional<Qt::LayoutDirection> dashParagraphDirectionOf(const QString &text)
{
    int isolated = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 0x2066 && u <= 0x2068) {
            ++isolated;
            continue;
        }
        if (u == 0x2069) {
            // A closing mark with nothing open is ignored. Were the depth to fall to -1, the next
            // isolate would only bring it back to 0 and its content would count.
            isolated = std::max(0, isolated - 1);
            continue;
        }
        if (isolated > 0)
            continue;
        if (const auto direction = strongDirectionOf(c))
            return direction;
    }
    return std::nullopt;
}

QString dashIsolateAgainst(const QString &text, Qt::LayoutDirection around)
{
    if (text.isEmpty())
        return text;
    const ushort first = text.front().unicode();
    if (first >= 0x2066 && first <= 0x2068)
        return text;
    const std::optional<Qt::LayoutDirection> own = dashParagraphDirectionOf(text);
    // In a right-to-left line "Done." is wrapped, while "123" has no strong letter, hence no
    // direction of its own, and stays as it is.
    return own && *own != around ? isolate(text) : text;
}

Qt::LayoutDirection dashShownTextDirection(const QString &text, Qt::LayoutDirection around)
{
    if (const auto strong = dashTextDirectionOf(text))
        return *strong;
    // Reached only without a strong character: "100 200" is laid out left to right even in an
    // Arabic line, while a lone dash follows its surroundings.
    const bool digits = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return digits ? Qt::LeftToRight : around;
}

// Each unit yields at most one, so the reserved size suffices. The Arabic thousands separator
// becomes a comma and is not dropped, which matters to a caller that parses the result. Isolates
// U+2066 to U+2069 pass through.
QString dashLatinDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (const int digit = state::digitValue(c); digit >= 0)
            out.append(QChar(char16_t(u'0' + digit)));
        else if (u == 0x066B)
            out.append(QLatin1Char('.'));
        else if (u == 0x066C)
            out.append(QLatin1Char(','));
        else if (u == 0x066A)
            out.append(QLatin1Char('%'));
        else if (u == 0x200E || u == 0x200F || u == 0x061C)
            continue;
        else
            out.append(c);
    }
    return out;
}

} // namespace velto::kit
