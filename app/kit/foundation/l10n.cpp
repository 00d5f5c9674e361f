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

const QString kMinus = QStringLiteral("\u2212");

struct BuiltInTables
{
    QHash<QString, QString> english;
    QHash<QString, QString> arabic;
};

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

// Adds "," every three digits of the integer part.
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        out.append(digits[i]);
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out.append(QLatin1Char(','));
    }
    return out;
}

QString formatUnsigned(double magnitude, int maxDecimals, int minDecimals)
{
    QString text = QString::number(magnitude, 'f', qMax(0, maxDecimals));
    QString integer = text;
    QString fraction;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        integer = text.left(point);
        fraction = text.mid(point + 1);
    }
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString result = groupThousands(integer);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return result;
}

QString signedFigure(double value, int maxDecimals)
{
    QString body = formatUnsigned(std::abs(value), maxDecimals, 0);
    QString plain = body;
    plain.remove(QLatin1Char(','));
    const bool zero = plain.toDouble() == 0.0;
    return (value < 0 && !zero) ? kMinus + body : body;
}

QString compactUnsigned(double magnitude, bool arabic)
{
    struct Step
    {
        double size;
        const char *english;
        const char *arabic;
    };
    static const Step steps[]
        = {{1e12, "T", " ترليون"}, {1e9, "B", " مليار"}, {1e6, "M", " مليون"}, {1e3, "K", " ألف"}};
    for (const Step &step : steps) {
        const double scaled = magnitude / step.size;
        if (magnitude >= step.size) {
            const int decimals = scaled < 10 ? 1 : 0;
            return formatUnsigned(scaled, decimals, 0)
                   + QString::fromUtf8(arabic ? step.arabic : step.english);
        }
    }
    return formatUnsigned(magnitude, 0, 0);
}

QLocale formatLocale(bool arabic)
{
    return arabic ? QLocale(QLocale::Arabic, QLocale::Egypt)
                  : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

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

ScopeHolder *scopeOn(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *holder = dynamic_cast<ScopeHolder *>(child))
            return holder;
    }
    return nullptr;
}

} // namespace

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
        if (!chosen.contains(key))
            text = tables.english.contains(key) ? tables.english.value(key) : key;
        return dashInterpolate(text, arguments);
    });
}

DashKitStrings DashKitStrings::fromTranslator(Translator translator)
{
    return DashKitStrings(
        [translator = std::move(translator)](const QString &key, const QVariantMap &arguments) {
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

DashKitFormats::DashKitFormats(QString language, QString currency,
                               std::shared_ptr<DashRulesPort> rules)
    : m_language(std::move(language))
    , m_currency(std::move(currency))
    , m_rules(std::move(rules))
{}

DashRulesPort &DashKitFormats::rules() const
{
    if (!m_rules)
        throw DashRulesUnavailable();
    return *m_rules;
}

QString DashKitFormats::figure(double value, int maxDecimals, int minDecimals) const
{
    const QString body
        = formatUnsigned(std::abs(value), maxDecimals, qMin(minDecimals, maxDecimals));
    return value < 0 ? QStringLiteral("-") + body : body;
}

state::DashFormat DashKitFormats::format() const
{
    return state::DashFormat(m_language, "UTC", nullptr);
}

QString DashKitFormats::number(double value) const
{
    return signedFigure(value, 3);
}

QString DashKitFormats::numberCompact(double value) const
{
    const QString body = compactUnsigned(std::abs(value), arabic());
    return (value < 0 && body != QLatin1String("0")) ? kMinus + body : body;
}

QString DashKitFormats::percent(double fraction) const
{
    return signedFigure(fraction * 100.0, 1) + QLatin1Char('%');
}

QString DashKitFormats::date(const std::optional<QDateTime> &day) const
{
    if (!day || !day->isValid())
        return QStringLiteral("—");
    return dashLatinDigits(
        formatLocale(arabic()).toString(day->date(), QStringLiteral("dd MMM yyyy")));
}

QString DashKitFormats::monthYear(const QDateTime &day) const
{
    return dashLatinDigits(
        formatLocale(arabic()).toString(day.date(), QStringLiteral("MMMM yyyy")));
}

QStringList DashKitFormats::weekdaysShort() const
{
    const QLocale locale = formatLocale(arabic());
    QStringList names;
    for (int day = 6; day <= 12; ++day)
        names << locale.toString(QDate(2024, 1, day), QStringLiteral("ddd"));
    return names;
}

QString DashKitFormats::time(const QString &clock) const
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(clock);
    if (!match.hasMatch())
        return QString();
    const int hour = match.captured(1).toInt();
    int h12 = hour % 12;
    if (h12 == 0)
        h12 = 12;
    const bool pm = hour > 11;
    const QString marker = arabic() ? (pm ? QStringLiteral("م") : QStringLiteral("ص"))
                                    : (pm ? QStringLiteral("PM") : QStringLiteral("AM"));
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(match.captured(2), marker);
}

QString DashKitFormats::currencyLabel() const
{
    if (!arabic())
        return m_currency;
    static const QHash<QString, QString> labels
        = {{"EGP", "ج.م"}, {"SAR", "ر.س"}, {"AED", "د.إ"}, {"KWD", "د.ك"},
           {"QAR", "ر.ق"}, {"BHD", "د.ب"}, {"OMR", "ر.ع"}, {"JOD", "د.أ"}};
    return labels.value(m_currency, m_currency);
}

DashKitLocalizations::DashKitLocalizations(DashKitStrings strings, DashKitFormats formats,
                                           DashErrorText errorText)
    : m_strings(std::move(strings))
    , m_formats(std::move(formats))
    , m_errorText(std::move(errorText))
{}

void DashKitLocalizations::install(QWidget *root, DashKitLocalizations localizations)
{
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
    for (QWidget *widget : below) {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(widget, &change);
    }
    root->update();
}

void DashKitLocalizations::remove(QWidget *root)
{
    delete scopeOn(root);
}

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

DashKitFormats DashKitLocalizations::formatsOf(const QWidget *widget)
{
    if (const DashKitLocalizations *scope = maybeOf(widget))
        return scope->m_formats;
    return DashKitFormats(dashLanguageOf(widget), QStringLiteral("EGP"));
}

QString DashKitLocalizations::errorTextOf(const QWidget *widget, std::exception_ptr error)
{
    if (const DashKitLocalizations *scope = maybeOf(widget); scope && scope->m_errorText) {
        if (std::optional<QString> text = scope->m_errorText(error))
            return *text;
    }
    const QString unknown = QStringLiteral("Error");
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

DashKitFormats dashFormats(const QWidget *widget)
{
    return DashKitLocalizations::formatsOf(widget);
}

QString ltr(const QString &text)
{
    return QStringLiteral("\u2066") + text + QStringLiteral("\u2069");
}

QString isolate(const QString &text)
{
    return QStringLiteral("\u2068") + text + QStringLiteral("\u2069");
}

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
    return own && *own != around ? isolate(text) : text;
}

Qt::LayoutDirection dashShownTextDirection(const QString &text, Qt::LayoutDirection around)
{
    if (const auto strong = dashTextDirectionOf(text))
        return *strong;
    const bool digits = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return digits ? Qt::LeftToRight : around;
}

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
