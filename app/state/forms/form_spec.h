// A form declared once: a list of typed fields, each with its key, label key, kind, check, wire
// name and how it reads from the record and writes into the body. From this one declaration a
// `FormDraft` (form_draft.h) keeps the values, and `pages::FormView` lays out the widgets.
//
//     const state::FormSpec &customerForm()
//     {
//         static const state::FormSpec spec{{
//             state::textField("name", "customers.name").required().maxLength(120),
//             state::textField("phone", "customers.phone").optional().emptyAs(EmptyAs::Null)
//                 .check(phoneCheck),
//         }};
//         return spec;
//     }
//
// Values are QVariants of one type per kind (below); the record and the body are the JSON
// objects of the service's models (`Model::toJson()`, `Request::fromJson`, see form_body.h).
#pragma once

#include "state/format/amount_text.h"
#include "state/forms/form_key.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtCore/qnamespace.h>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::state {

class FormDraft;
struct FormSpec;
class Translator;

// The kinds and the value each holds:
enum class FieldKind {
    Text,           // QString
    Bilingual,      // QStringList {English, Arabic}; wire and "translations"."ar"
    Number,         // QString as typed; written as a JSON number
    Money,          // QString of pounds as typed; written as integer piastres
    Percent,        // QString as typed, 0 to 100 unless the check says otherwise
    Select,         // QString: one of the options' values
    ProviderSelect, // QString: one of the options a page gives the view (`FormView::setOptions`)
    Switch,         // bool
    Date,           // QString "yyyy-MM-dd", empty for none
    Time,           // QString "HH:mm", empty for none
    TimeRange,      // QStringList {start, end} as "HH:mm"; wire and wireEnd
    Image,          // QString: the picked file or the record's address
    SubForms,       // QVariantList of QVariantMap, each the values of one `subForm` entry
};

// How an empty value (blank text, no choice, no date) goes into the body.
enum class EmptyAs {
    Absent, // the member is left out
    Null,   // sent as JSON null: the service clears it
    Value,  // sent as it is ("" for text)
};

// A check answers the text key of its refusal, or none; `{{n}}`, `{{min}}` and `{{max}}` are
// filled from the field's limits (maxLength, min, max).
using FieldCheckFunction
    = std::function<std::optional<QString>(const QVariant &value, const FormDraft &draft)>;

struct FieldCheck
{
    bool required = false;
    std::optional<double> min; // Number, Percent, Money (pounds)
    std::optional<double> max;
    std::optional<int> minLength; // Text, Bilingual (trimmed)
    std::optional<int> maxLength;
    // The field's own words for a text shorter or longer than its length; the kit's when empty.
    QString shortKey;
    QString longKey;
    QString pattern; // the whole trimmed text must match; empty text is left to `required`
    QString patternKey;
    FieldCheckFunction custom; // asked first: its message stands before the ones above
    // More placeholders for the field's messages, from its value ("{{value}}" is not a phone).
    std::function<boost::json::object(const QVariant &value)> messageArgs;
};

struct FieldOption
{
    QString value;
    QString labelKey; // translated by the view; `label` is shown as it is when this is empty
    QString label;
};

using FieldRead = std::function<QVariant(const boost::json::object &record)>;
using FieldWrite = std::function<void(boost::json::object &body, const QVariant &value)>;

// How a text or choice field shows: its direction, font and masking, its placeholder, a choice
// as a row of segments, a label or hint that follows other values, and a small action at the
// input's end that the page answers (`FormView::setOnAction`).
struct FieldLook
{
    std::optional<Qt::LayoutDirection> direction;
    bool mono = false;
    bool obscure = false;
    bool segments = false; // Select: a row of segments instead of a list to open
    QString placeholderKey;
    QString placeholderText; // shown as it is when there is no key
    // The label's or hint's text key from the other values; asked after every change.
    std::function<QString(const FormDraft &draft)> labelKey;
    std::function<QString(const FormDraft &draft)> hintKey;
    // The label's text itself, for one made of more than a key (a unit in brackets after it).
    std::function<QString(const FormDraft &draft, const Translator &t)> labelText;
    QString icon;       // Switch: a glyph at the row's start; Text: a glyph before the label
    int inputWidth = 0; // Text kinds: the input keeps this width at the field's start
    QString unitAfter;  // with inputWidth: shown beside the input ("%")
    QString actionName; // the action's button is "<prefix>-<actionName>"
    QString actionLabelKey;
    bool optionalNote = false; // "(optional)" beside the label
    bool autofocus = false;    // Text: takes the focus when the form opens
    int minLines = 0;          // Text: several lines, growing up to maxLines
    int maxLines = 0;
    // Bilingual: the two halves side by side from this width of the field's own (a dialog
    // narrower than the window); 0 from the window's 640.
    int sideBySideFrom = 0;
};

struct FormField
{
    QString key;
    QString labelKey;
    FieldKind kind = FieldKind::Text;
    QString wire;    // the member in the record and the body; the key when empty
    QString wireEnd; // TimeRange: the end's member
    FieldCheck checks;
    EmptyAs empty = EmptyAs::Absent;
    QVariant initial;                 // the value of a new record; the kind's empty value when null
    bool trimmed = true;              // Text: sent and checked without the white space around it
    std::vector<FieldOption> options; // Select
    AmountRules amount;               // Money
    std::shared_ptr<const FormSpec> subForm; // SubForms
    // SubForms: the refusal's variable naming the entry ("window_index"), whose "field" then
    // names a member of that entry.
    QString entryIndexVar;
    FieldRead read;   // the record's member by default
    FieldWrite write; // the wire member by kind and `empty` by default
    bool sent = true; // false: kept in the draft only (a choice that shapes other fields)
    // While this answers false the field is neither checked nor sent, and keeps its value (a
    // list another field switches off).
    std::function<bool(const FormDraft &draft)> counts;
    QString hintKey;       // a line under the field (beside a switch) saying what it does
    bool carded = false;   // stands apart from the fields in a card of its own
    bool panelled = false; // stands on a tinted, rounded panel of its own
    // The grammar a figure's text is read by (a whole number takes no point, a quantity no sign);
    // none: a plain decimal of any sign. What is typed stays as typed: a number or percent field
    // is refused with the grammar's reason until it reads, a text field read as a figure by its
    // own check.
    std::optional<NumberKind> grammar;
    NumberRules grammarRules = signedRules();
    // What a text field holds after an edit when it cleans the typing itself (capitals); none
    // refuses the edit. Never a figure's: a figure keeps what was typed.
    std::function<std::optional<QString>(const QString &typed)> cleans;

    // Declaring, chained: textField("name", "x.name").required().maxLength(120)
    FormField &required(bool on = true);
    FormField &optional() { return required(false); }
    FormField &range(std::optional<double> min, std::optional<double> max);
    FormField &length(std::optional<int> min, std::optional<int> max);
    FormField &maxLength(int max) { return length(checks.minLength, max); }
    // The words the length rule refuses with ("{{n}}", "{{min}}", "{{max}}" are its limits).
    FormField &lengthWords(QString shortKey, QString longKey);
    FormField &matching(QString pattern, QString messageKey);
    FormField &check(FieldCheckFunction function);
    FormField &messageArgs(std::function<boost::json::object(const QVariant &value)> args);
    FormField &wireName(QString name, QString endName = {});
    FormField &emptyAs(EmptyAs how);
    FormField &startingAt(QVariant value);
    FormField &untrimmed();
    FormField &readWith(FieldRead function);
    FormField &writeWith(FieldWrite function);
    FormField &amountRules(AmountRules rules);
    FormField &entryIndexFrom(QString variable);
    FormField &notSent();
    FormField &countingWhile(std::function<bool(const FormDraft &draft)> predicate);
    FormField &hint(QString key);
    FormField &inCard();
    FormField &onPanel();
    // Read by the number grammar of that kind and rules (whole kinds take no point).
    FormField &readsAs(NumberKind kind, NumberRules rules);
    FormField &typingAs(std::function<std::optional<QString>(const QString &typed)> clean);

    // How the view shows the field, declared with it rather than patched on the built widget.
    FieldLook look;
    FormField &leftToRight();
    FormField &rightToLeft();
    FormField &mono();
    FormField &obscured();
    FormField &placeholder(QString key);
    FormField &placeholderAsIs(QString text);
    FormField &segmented();
    FormField &labelFollows(std::function<QString(const FormDraft &draft)> labelKey);
    FormField &labelMade(std::function<QString(const FormDraft &draft, const Translator &t)> text);
    FormField &withIcon(QString glyph);
    FormField &shortInput(int width, QString unitAfter = {});
    FormField &sideBySideFrom(int width);
    FormField &hintFollows(std::function<QString(const FormDraft &draft)> hintKey);
    FormField &trailingAction(QString name, QString labelKey);
    FormField &markedOptional();
    FormField &focusedFirst();
    FormField &lines(int minLines, int maxLines);

    [[nodiscard]] const QString &wireKey() const { return wire.isEmpty() ? key : wire; }
    // The value standing for nothing in this kind.
    [[nodiscard]] QVariant emptyValue() const;
    [[nodiscard]] bool isEmpty(const QVariant &value) const;
    // A figure's text as the number it reads as by the field's grammar, or why it is none.
    [[nodiscard]] TypedValue<double> readFigure(const QString &typed) const;
    // Whether the field holds a figure: a number kind, or text read by a number grammar.
    [[nodiscard]] bool figure() const
    {
        return kind == FieldKind::Number || kind == FieldKind::Money || kind == FieldKind::Percent
               || grammar.has_value();
    }
};

[[nodiscard]] FormField textField(QString key, QString labelKey);
[[nodiscard]] FormField bilingualField(QString key, QString labelKey);
[[nodiscard]] FormField numberField(QString key, QString labelKey);
[[nodiscard]] FormField moneyField(QString key, QString labelKey);
[[nodiscard]] FormField percentField(QString key, QString labelKey);
[[nodiscard]] FormField selectField(QString key, QString labelKey,
                                    std::vector<FieldOption> options);
[[nodiscard]] FormField providerSelectField(QString key, QString labelKey);
[[nodiscard]] FormField switchField(QString key, QString labelKey);
[[nodiscard]] FormField dateField(QString key, QString labelKey);
[[nodiscard]] FormField timeField(QString key, QString labelKey);
[[nodiscard]] FormField timeRangeField(QString key, QString labelKey);
[[nodiscard]] FormField imageField(QString key, QString labelKey);
[[nodiscard]] FormField subFormsField(QString key, QString labelKey,
                                      std::shared_ptr<const FormSpec> entry);
[[nodiscard]] FieldOption fieldOption(QString value, QString labelKey);

// The same makers over a field's handle (form_key.h), each taking only the handle of its kind's
// value.
[[nodiscard]] FormField textField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField bilingualField(const FormKey<QStringList> &key, QString labelKey);
[[nodiscard]] FormField numberField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField moneyField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField percentField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField selectField(const FormKey<QString> &key, QString labelKey,
                                    std::vector<FieldOption> options);
[[nodiscard]] FormField providerSelectField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField switchField(const FormKey<bool> &key, QString labelKey);
[[nodiscard]] FormField dateField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField timeField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField timeRangeField(const FormKey<QStringList> &key, QString labelKey);
[[nodiscard]] FormField imageField(const FormKey<QString> &key, QString labelKey);
[[nodiscard]] FormField subFormsField(const FormKey<QVariantList> &key, QString labelKey,
                                      std::shared_ptr<const FormSpec> entry);

// A list of texts (ticked tables, blackout dates, a person's branches): sub-forms of one "id"
// member, read from and sent as the JSON list of texts `wire`, in the user's order.
[[nodiscard]] FormField textListField(QString key, QString labelKey, QString wire);
[[nodiscard]] QStringList textsOf(const QVariant &value);
[[nodiscard]] QVariant textListValue(const QStringList &texts);
[[nodiscard]] FormField textListField(const FormKey<QVariantList> &key, QString labelKey,
                                      QString wire);

// A refusal of the service shown under a field: its code, the field's key and the text key (the
// code's own "errors.codes.<code>" when empty). A refusal whose details name a field's wire
// member ("vars": {"field": "phone"}) lands under that field without a row here.
struct FormRefusal
{
    QString code;
    QString fieldKey;
    QString messageKey;
};

// Fields laid side by side while the form is at least `minWidth` wide; a key the form does
// not hold is passed over.
struct FieldRow
{
    QStringList keys;
    int minWidth = 300;
    // The least width is the window's, and a form filling the screen stacks the row: a dialog
    // narrower than its window pairs its fields once the window is wide enough.
    bool byWindow = false;
};

// Fields that stand together in one card, named `name`, in the form's order: a heading and its
// hint above them (none when empty) and, when `divided`, a line above each field but the first
// (a card of switch rows). A card of one field without a heading of its own takes the field's
// label as its heading. Fields side by side stay a row inside the card.
struct FieldCard
{
    // Fields of the card that stand together in a bordered block inside it, `spacing` apart (what
    // a switch above them turns on); the block hides while all of its fields are hidden.
    struct Block
    {
        QString name;
        QStringList keys;
        int spacing = 16;
    };

    QString name;
    QStringList keys;
    QString titleKey;
    QString hintKey;
    // A glyph before the heading (a printer's box); none when empty.
    QString icon;
    bool divided = false;
    int spacing = 16;
    std::vector<Block> blocks;
    // The card folds under a pressable header (the kit's disclosure box: the title over the hint
    // as its subtitle); the page may take the press through `FormView::card` to keep the flag.
    bool folds = false;
};

struct FormSpec
{
    std::vector<FormField> fields;
    std::vector<FieldRow> sideBySide;
    std::vector<FieldCard> cards;
    // Fields that stand together in a bordered block of the form's own column, outside any card
    // (what one choice of the form asks for); the block hides while all of its fields are hidden.
    std::vector<FieldCard::Block> blocks;
    std::vector<FormRefusal> refusals;
    // An edit sends only the members that changed (the service's PATCH); a new record sends all.
    bool patch = false;
    // Members written from more than one field (an amount whose unit another field sets), after
    // the fields' own; asked for a patch too, where it reads `dirty(key)` to leave out what did
    // not change.
    std::function<void(boost::json::object &body, const FormDraft &draft)> finishBody;

    [[nodiscard]] const FormField *field(const QString &key) const;
    [[nodiscard]] const FormField *fieldByWire(const QString &wire) const;
};

} // namespace velto::state
