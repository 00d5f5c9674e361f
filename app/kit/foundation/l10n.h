#pragma once

// The kit's own texts (DashKitStrings) and the scope through which the app hands them, its one
// formatter (state::DashFormat), the native calendar and cost rules and an error-to-text
// function to every kit widget below a root. Without a scope the kit speaks from its built-in
// English and Arabic tables, writes figures and dates by the formatter in the widget's language
// and has no rules.

#include "state/format/dash_format.h"

#include "state/format/dash_format.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace velto::kit {

struct DashKitText
{
    const char *key;
    const char *english;
    const char *arabic;
};

// Every built-in text in table order.
[[nodiscard]] const std::vector<DashKitText> &dashKitBuiltInTexts();

// The app's text lookup: key, named arguments, optional plural count, optional default text.
using Translator = std::function<QString(const QString &key, const QVariantMap &arguments,
                                         std::optional<qint64> count,
                                         const std::optional<QString> &defaultText)>;

// Replaces every {{name}} (blanks allowed inside the braces) with the named argument; a
// placeholder without an argument stays as written.
[[nodiscard]] QString dashInterpolate(const QString &text, const QVariantMap &arguments);

class DashKitStrings
{
public:
    using Lookup = std::function<QString(const QString &key, const QVariantMap &arguments)>;

    explicit DashKitStrings(Lookup lookup);
    // The built-in tables: Arabic for exactly "ar", English otherwise.
    [[nodiscard]] static DashKitStrings forLanguage(const QString &code);
    // Strings that ask the app's translator; a numeric "count" argument is also the plural count.
    [[nodiscard]] static DashKitStrings fromTranslator(Translator translator);

    [[nodiscard]] QString lookup(const QString &key, const QVariantMap &arguments = {}) const;

    [[nodiscard]] QString noResults() const { return lookup("common.noResults"); }
    [[nodiscard]] QString loadFailed() const { return lookup("common.loadFailed"); }
    [[nodiscard]] QString retry() const { return lookup("common.retry"); }
    [[nodiscard]] QString refresh() const { return lookup("common.refresh"); }
    [[nodiscard]] QString columns() const { return lookup("common.columns"); }
    [[nodiscard]] QString actions() const { return lookup("common.actions"); }
    [[nodiscard]] QString loadMore() const { return lookup("common.loadMore"); }
    [[nodiscard]] QString previous() const { return lookup("common.previous"); }
    [[nodiscard]] QString next() const { return lookup("common.next"); }
    [[nodiscard]] QString page(qint64 current, qint64 total) const;
    [[nodiscard]] QString clear() const { return lookup("common.clear"); }
    [[nodiscard]] QString back() const { return lookup("common.back"); }
    [[nodiscard]] QString close() const { return lookup("common.close"); }
    [[nodiscard]] QString cancel() const { return lookup("common.cancel"); }
    [[nodiscard]] QString search() const { return lookup("common.search"); }
    [[nodiscard]] QString searchPlaceholder() const { return lookup("common.searchPlaceholder"); }
    [[nodiscard]] QString select() const { return lookup("common.select"); }
    [[nodiscard]] QString exportLabel() const { return lookup("common.export"); }
    [[nodiscard]] QString exportExcel() const { return lookup("common.exportExcel"); }
    [[nodiscard]] QString exportCsv() const { return lookup("common.exportCsv"); }
    [[nodiscard]] QString moreActions() const { return lookup("common.moreActions"); }
    [[nodiscard]] QString from() const { return lookup("common.from"); }
    [[nodiscard]] QString to() const { return lookup("common.to"); }
    [[nodiscard]] QString selectTimezone() const { return lookup("common.selectTimezone"); }
    [[nodiscard]] QString searchTimezone() const { return lookup("common.searchTimezone"); }
    [[nodiscard]] QString pickDate() const { return lookup("datePicker.pickDate"); }
    [[nodiscard]] QString today() const { return lookup("datePicker.today"); }
    [[nodiscard]] QString clickDay() const { return lookup("datePicker.clickDay"); }
    [[nodiscard]] QString clickStart() const { return lookup("datePicker.clickStart"); }
    [[nodiscard]] QString clickEnd() const { return lookup("datePicker.clickEnd"); }
    [[nodiscard]] QString rangeSelected() const { return lookup("datePicker.rangeSelected"); }
    [[nodiscard]] QString apply() const { return lookup("datePicker.apply"); }
    [[nodiscard]] QString custom() const { return lookup("datePicker.custom"); }
    [[nodiscard]] QString pastWarning() const { return lookup("datePicker.pastWarning"); }
    [[nodiscard]] QString needsValue() const { return lookup("inputs.required"); }
    [[nodiscard]] QString notANumber(const QString &text) const;
    [[nodiscard]] QString between(const QString &min, const QString &max,
                                  const QString &unit) const;
    [[nodiscard]] QString atLeast(const QString &min, const QString &unit) const;
    [[nodiscard]] QString less() const { return lookup("inputs.less"); }
    [[nodiscard]] QString more() const { return lookup("inputs.more"); }
    [[nodiscard]] QString timeUnreadable(const QString &text) const;
    [[nodiscard]] QString timePlaceholder() const { return lookup("inputs.timePlaceholder"); }
    [[nodiscard]] QString clearTime() const { return lookup("inputs.clearTime"); }
    [[nodiscard]] QString endsBeforeStart() const { return lookup("inputs.endsBeforeStart"); }
    [[nodiscard]] QString quickRanges() const { return lookup("inputs.quickRanges"); }
    [[nodiscard]] QString thisPeriod() const { return lookup("inputs.thisPeriod"); }
    [[nodiscard]] QString lastPeriod() const { return lookup("inputs.lastPeriod"); }
    [[nodiscard]] QString thisMonth() const { return lookup("inputs.thisMonth"); }
    [[nodiscard]] QString lastMonth() const { return lookup("inputs.lastMonth"); }
    [[nodiscard]] QString thisWeek() const { return lookup("inputs.thisWeek"); }
    [[nodiscard]] QString lastWeek() const { return lookup("inputs.lastWeek"); }
    [[nodiscard]] QString rangeFrom() const { return lookup("inputs.from"); }
    [[nodiscard]] QString rangeTo() const { return lookup("inputs.to"); }
    [[nodiscard]] QString uploadChoose() const { return lookup("uploader.choose"); }
    [[nodiscard]] QString uploading() const { return lookup("uploader.uploading"); }
    [[nodiscard]] QString uploadReplace() const { return lookup("uploader.replace"); }
    [[nodiscard]] QString uploadRemove() const { return lookup("uploader.remove"); }
    [[nodiscard]] QString notAnImage() const { return lookup("uploader.notAnImage"); }
    [[nodiscard]] QString imageTooLarge() const { return lookup("uploader.tooLarge"); }
    [[nodiscard]] QString arabicLabel(const QString &label) const;
    [[nodiscard]] QString pasteTitle() const { return lookup("grid.pasteTitle"); }
    [[nodiscard]] QString pasteHint() const { return lookup("grid.pasteHint"); }
    [[nodiscard]] QString pasteSummary(qint64 valid, qint64 total) const;
    [[nodiscard]] QString createN(qint64 count) const;
    [[nodiscard]] QString pasteRows() const { return lookup("grid.pasteRows"); }
    [[nodiscard]] QString costMissingFix() const { return lookup("menu.costMissingFix"); }
    // The seven short day names a calendar heads its columns with, Saturday first.
    [[nodiscard]] QStringList weekdaysShort() const;

private:
    Lookup m_lookup;
};

class DashRulesPort;

// Turns a caught error into the text shown to the user; none lets the kit use the error's own text.
using DashErrorText = std::function<std::optional<QString>(std::exception_ptr error)>;

// The scope: attach it to a root widget and every kit widget below reads from it.
class DashKitLocalizations
{
public:
    DashKitLocalizations(DashKitStrings strings, state::DashFormat format,
                         std::shared_ptr<DashRulesPort> rules, DashErrorText errorText);

    // Installs (or replaces) the scope on a widget; the widgets below read it again.
    static void install(QWidget *root, DashKitLocalizations localizations);
    static void remove(QWidget *root);
    // The widgets below `root` read their texts and formats again, as on a change of language:
    // for widgets made before they stood in the scope they now stand in.
    static void reread(QWidget *root);

    [[nodiscard]] static const DashKitLocalizations *maybeOf(const QWidget *widget);
    [[nodiscard]] static DashKitStrings stringsOf(const QWidget *widget);
    [[nodiscard]] static state::DashFormat formatOf(const QWidget *widget);
    [[nodiscard]] static std::shared_ptr<DashRulesPort> rulesOf(const QWidget *widget);
    [[nodiscard]] static QString errorTextOf(const QWidget *widget, std::exception_ptr error);

    [[nodiscard]] const DashKitStrings &strings() const { return m_strings; }
    [[nodiscard]] const state::DashFormat &format() const { return m_format; }
    [[nodiscard]] const std::shared_ptr<DashRulesPort> &rules() const { return m_rules; }

private:
    DashKitStrings m_strings;
    state::DashFormat m_format;
    std::shared_ptr<DashRulesPort> m_rules;
    DashErrorText m_errorText;
};

// The kit's strings over the app's translator (the provider of the app's strings builds them).
[[nodiscard]] inline DashKitStrings dashKitStringsFrom(Translator translator)
{
    return DashKitStrings::fromTranslator(std::move(translator));
}

// The language code of the widget's locale ("en" for the C locale).
[[nodiscard]] QString dashLanguageOf(const QWidget *widget);
// The edge where reading starts in that direction (the right in right to left), as an absolute
// horizontal alignment: neither a label's own script nor a painter's direction turns it around.
[[nodiscard]] Qt::Alignment dashStartEdge(Qt::LayoutDirection direction);
// The edge where reading ends, where figures stand.
[[nodiscard]] Qt::Alignment dashEndEdge(Qt::LayoutDirection direction);
[[nodiscard]] DashKitStrings dashStrings(const QWidget *widget);
// The app's formatter the scope carries; outside a scope the formatter in the widget's language,
// which writes figures, calendar days and clock times (nothing that needs a zone).
[[nodiscard]] state::DashFormat dashFormat(const QWidget *widget);
// The formatter in a language, for a kit widget's default before it stands in a scope.
[[nodiscard]] state::DashFormat dashFormatIn(const QString &language);
// The native rules the date and cost widgets ask; throws DashRulesUnavailable without them.
[[nodiscard]] DashRulesPort &dashRules(const QWidget *widget);
// The same port, or none outside a scope that has it.
[[nodiscard]] std::shared_ptr<DashRulesPort> dashRulesPort(const QWidget *widget);

// The text between U+2066 and U+2069 (left-to-right isolate).
[[nodiscard]] QString ltr(const QString &text);
// The text between U+2068 and U+2069 (first-strong isolate).
[[nodiscard]] QString isolate(const QString &text);
// What a person or the service wrote, set in a line of the direction `around`: in a first-strong
// isolate when it reads the other way (an English note in an Arabic line keeps its full stop at
// its end), unchanged when it reads the same way, has no strong letter or is isolated already.
[[nodiscard]] QString dashIsolateAgainst(const QString &text, Qt::LayoutDirection around);
// Isolates numbers, codes and amounts left to right unless the text already holds an isolate or
// Arabic script.
[[nodiscard]] QString dashFigure(const QString &text);
// The figure inside a left-to-right isolate that spans the whole text (dashFigure's form), for a
// line laid out left to right anyway; any other text as it is.
[[nodiscard]] QString dashFigureInner(const QString &text);
// The direction of the first strongly directional character; none when there is none.
[[nodiscard]] std::optional<Qt::LayoutDirection> dashTextDirectionOf(const QString &text);
// The direction a paragraph of the text takes: its first strong character's, isolated runs left
// out (an Arabic quantity's isolated number may begin with a left-to-right mark).
[[nodiscard]] std::optional<Qt::LayoutDirection> dashParagraphDirectionOf(const QString &text);
// The direction to lay a shown text out in: its first strong character's; else left to right
// when it holds digits (a phone's or a code's groups would read backwards in a right-to-left
// line); else the surrounding direction.
[[nodiscard]] Qt::LayoutDirection dashShownTextDirection(const QString &text,
                                                         Qt::LayoutDirection around);
// Arabic-Indic digits and separators to Latin; directional marks removed.
[[nodiscard]] QString dashLatinDigits(const QString &text);

} // namespace velto::kit
