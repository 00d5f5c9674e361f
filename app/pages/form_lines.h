// The lines of a list of sub-forms (an order's lines, a recipe, a programme's rewards) as the
// form view's editor of that field: one line of kit fields per entry, each entry field typed
// through its kind's grammar, its check's message or the service's refusal under it. Lines are
// added at the end (by a button, one a kind of line, or by picking an option no line holds yet),
// removed by their own button and, where the list is ordered, moved up and down; every change
// goes through the draft, so what is saved is what the lines show. A line may
// derive some of its values from others (a total estimated from the quantity until the user
// types one), show figures it only shows, a mark (a note or a badge), and the list a footer (a
// total over the lines). Entry fields are named by their handles (state/forms/form_key.h). Date
// cells mark the view's today (the business's, which the host gives), and one not required can be
// emptied again. A long list makes its lines' rows a few a turn of the event loop, in order, so no
// turn holds the window past a frame: the values are the draft's all along, and a line that is to
// take the focus is made at once.
//
//     pages::FormLinesSpec spec;
//     spec.derive = [](pages::FormLine &line, const QString &changed) {
//         if (changed == lineKeys::ingredient)
//             line.set(lineKeys::unit, unitOf(line.value(lineKeys::ingredient)));
//     };
//     spec.footer = [](const QVariantList &lines) { return totalText(lines); };
//     m_lines = new pages::FormLines(*form(), orderKeys::lines, t, std::move(spec));
//     m_lines->setOptions(lineKeys::ingredient, ingredients);
#pragma once

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include "design/tokens/colors.h"
#include "kit/select.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDateFormField;
class DashFormField;
class DashSelectField;
} // namespace velto::kit

namespace velto::pages {

class FormView;

// One line's values as its entry fields' handles read and write them.
class FormLine
{
public:
    FormLine(int index, QVariantMap values)
        : m_index(index)
        , m_values(std::move(values))
    {}

    // The line's place in the list, from 0.
    [[nodiscard]] int index() const { return m_index; }
    template<typename T> [[nodiscard]] T value(const state::FormKey<T> &key) const
    {
        return m_values.value(key.name()).template value<T>();
    }
    template<typename T>
    void set(const state::FormKey<T> &key, const std::type_identity_t<T> &value)
    {
        m_values.insert(key.name(), QVariant::fromValue(value));
    }
    [[nodiscard]] const QVariantMap &values() const { return m_values; }

private:
    int m_index;
    QVariantMap m_values;
};

// What a line says besides its fields: a note under them (a derived figure, a warning) or a
// badge at the end of its first row.
struct FormLineMark
{
    QString text;
    design::DashTone tone = design::DashTone::Neutral;
    bool badge = false;
    QString tooltip;
    // A figure worked out from the line and never typed: a lock before the note, the two in a
    // dashed frame.
    bool locked = false;
    // A Danger note in the shortage tone (blended half-way toward text) instead of the error tone.
    bool shortage = false;
};

// A figure a line only shows (what was ordered, what remains), placed among its fields by key.
struct FormLineFigure
{
    QString key;
    QString labelKey;
    std::function<QString(const FormLine &line)> text;
    bool plain = false; // words (a name) rather than a figure: the body font, taking the room
    // A set width (a unit beside a quantity), the text level with the fields; 0: a share of the
    // row.
    int width = 0;
    // A figure's unit ("kg"): a word in the text face beside the figure, after it in the line's
    // direction, as every stock figure shows; none shows the figure alone.
    std::function<QString(const FormLine &line)> unit = nullptr;
    bool muted = false; // a figure beside the point (what is already coming): the muted colour
};

// One kind of line to add where there are several (an item, a category): a button each.
struct FormLineAdd
{
    QString label;
    QString icon;
    QString name; // the button is "<list>-add-<name>"
    std::function<QVariantMap(const QVariantList &lines)> newLine;
};

// A set width of an entry field's cell (a cost beside its unit), which may follow the window:
// `narrow` while the window is narrower than `windowBelow`, else `wide`.
struct FormLineWidth
{
    int wide = 0;
    int narrow = 0;
    int windowBelow = 0; // 0: `wide` at every window width

    [[nodiscard]] int at(int windowWidth) const
    {
        return windowBelow > 0 && windowWidth < windowBelow ? narrow : wide;
    }
};

struct FormLinesSpec;

// An entry of a line that is itself a list of sub-forms (a slot's choices, a choice's extras per
// size): its lines stand inside the line's cell, declared as the outer ones and added, removed,
// moved, derived and refused by the same rules; every edit reaches the draft through the line.
struct FormInnerLines
{
    QString key;
    std::shared_ptr<const FormLinesSpec> spec;

    [[nodiscard]] static FormInnerLines of(const state::FormKey<QVariantList> &key,
                                           FormLinesSpec spec);
};

// How deep lines stand inside lines: a slot, its choices, their extras per size. An inner spec
// past it shows no cell.
inline constexpr int kFormLinesMaxDepth = 2;

struct FormLinesSpec
{
    QString addLabel; // "Add line" when empty
    // The field's label over the lines; off where a card's title already names them.
    bool heading = true;
    // No remove button while the list holds this many lines or fewer.
    int keepAtLeast = 0;
    // The remove button's icon and its spoken label; "x" and "Remove line" when empty.
    QString removeIcon;
    QString removeLabel;
    // A new line's values, knowing the lines already there; the entry form's initial values
    // when none. Answering no values adds no line (the hook has told the user why).
    std::function<QVariantMap(const QVariantList &lines)> newLine;
    // Whether the line has a remove button (a link of the shop's own among fixed modules); every
    // line when none.
    std::function<bool(const FormLine &line)> removable;
    // Several kinds of line, each its own button, in place of the one "Add line".
    std::vector<FormLineAdd> adds;
    // Lines are added by choosing, in a searchable select under them, one of this entry's
    // options that no line holds yet (an ingredient to count), or for a date entry a day in a
    // date field; the line shows its choice as words. `pickLabel` is the picker's placeholder.
    QString pick;
    QString pickLabel;
    bool pickAbove = false;     // the picker over the lines, not under them
    bool pickInOrder = false;   // a picked line stands in the order of the picked values
    bool pickFromToday = false; // a date picker offers no day before today
    // What shows while there is no line.
    QString emptyText;
    // With a title, that is a framed panel: the icon, the title and `emptyText` under it.
    QString emptyTitle;
    QString emptyIcon;
    // The lines are the record's (an order's lines to receive): none added or removed.
    bool fixed = false;
    // The order of the lines counts: each line moves up and down.
    bool reorderable = false;
    // Each line in a bordered box with its own labels; else rows under one row of labels.
    bool boxed = false;
    // Rows not in boxes: a line between each row and the next.
    bool divided = false;
    // The line's cells (entry fields and figures, by key) in rows; empty: one row of every shown
    // entry field, then the figures.
    std::vector<QStringList> rows;
    // Narrower than this, each line stands in a box with its title, its cells in `narrowRows`.
    int narrowBelow = 0;
    std::vector<QStringList> narrowRows;
    // The width the lines will stand at, when the page knows it (lines made into a form already
    // on screen): they start narrow or wide for it rather than being made again once laid out.
    int startWidth = 0;
    // Lines made into a page already on screen: the run that makes them shows only their frame
    // (heading, buttons), the page's change around them painted alone, and every row comes in the
    // runs after, once the loop has rested.
    bool rowsAfterFrame = false;
    // A line's fields say why they do not read as they are typed, not only once a save is tried.
    bool checksAsTyped = false;
    // Entry selects that take a search.
    QStringList searchable;
    // Entry fields holding a set of weekdays as a mask (bit 0 Sunday to bit 6 Saturday, as text
    // or a number): seven toggles in the app's week, Saturday first, with every day or none
    // under them.
    QStringList weekdays;
    std::vector<FormLineFigure> figures;
    // Entry fields' cells of a set width, by the entry's key (figures have their own); the
    // others share the row.
    QHash<QString, FormLineWidth> widths;
    // Values of a line that follow others, asked after the user changed `changed` of the line
    // and, with an empty key, for every line by `derivedLines()` (what the hook reads changed).
    std::function<void(FormLine &line, const QString &changed)> derive;
    // A heading over a boxed line's fields.
    std::function<QString(const FormLine &line)> title;
    std::function<std::optional<FormLineMark>(const FormLine &line)> mark;
    // An entry select's choices that depend on the line (the units of its ingredient); none
    // keeps the choices the list was given.
    std::function<std::optional<std::vector<kit::DashOption>>(const FormLine &line,
                                                              const QString &entryKey)>
        options;
    // Whether an entry field of the line takes input; every field when none.
    std::function<bool(const FormLine &line, const QString &entryKey)> enabled;
    // Whether a cell of the line (an entry field or a figure) shows; a hidden entry keeps its
    // value. Every cell when none.
    std::function<bool(const FormLine &line, const QString &key)> visible;
    // Whether the line shows at all (a weekday the shift does not work keeps its hours unseen).
    std::function<bool(const FormLine &line)> shown;
    std::function<QString(const FormLine &line, const QString &entryKey)> placeholder;
    // A text cell's spoken name, where the column's label alone does not tell the lines apart.
    std::function<QString(const FormLine &line, const QString &entryKey)> spoken;
    // A unit after an entry's text ("min"), which may follow the line (an amount whose unit its
    // kind sets); an empty text shows none.
    std::function<QString(const FormLine &line, const QString &entryKey)> suffix;
    // A switch's words that are the line's (a branch's name and its address): its label and the
    // line under it.
    std::function<QString(const FormLine &line, const QString &entryKey)> label;
    std::function<QString(const FormLine &line, const QString &entryKey)> hint;
    // A summary line under the lines (a total over them), asked after every change.
    QString footerLabel;
    std::function<QString(const QVariantList &lines)> footer;
    // Entries that are lines of their own, in the line's cells by their keys.
    std::vector<FormInnerLines> inner;
};

inline FormInnerLines FormInnerLines::of(const state::FormKey<QVariantList> &key,
                                         FormLinesSpec spec)
{
    return {key.name(), std::make_shared<const FormLinesSpec>(std::move(spec))};
}

class FormLines : public QWidget
{
    Q_OBJECT

public:
    // Installs itself as the view's editor of `key`, a SubForms field.
    FormLines(FormView &view, const state::FormKey<QVariantList> &key, state::Translator translator,
              FormLinesSpec spec = {});
    ~FormLines() override;

    // The choices of an entry's Select or ProviderSelect, in every line.
    template<typename T>
    void setOptions(const state::FormKey<T> &entryKey, std::vector<kit::DashOption> options)
    {
        setOptions(entryKey.name(), std::move(options));
    }
    // The lines shown, their rows made or still to come.
    [[nodiscard]] int rowCount() const;
    // Whether some rows, here or in lines inside them, are still to be made.
    [[nodiscard]] bool rowsComing() const;
    // Line `index`'s field of `entryKey`, null when there is none or its row is still to come.
    template<typename T>
    [[nodiscard]] kit::DashFormField *field(int index, const state::FormKey<T> &entryKey) const
    {
        return field(index, entryKey.name());
    }
    // Line `index`'s figure or mark as shown; empty when there is none.
    [[nodiscard]] QString figureText(int index, const QString &figureKey) const;
    [[nodiscard]] QLabel *markLabel(int index) const;
    [[nodiscard]] QLabel *footerValue() const { return m_footerValue; }
    [[nodiscard]] QLabel *errorLabel() const { return m_error; }
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    // The button of one of several kinds of line, by its name; null when there is none.
    [[nodiscard]] kit::DashButton *addButton(const QString &name) const;
    // The select lines are picked in; null without one.
    [[nodiscard]] kit::DashSelectField *picker() const { return m_picker; }
    // The date field days are picked in; null without one.
    [[nodiscard]] kit::DashDateFormField *datePicker() const { return m_datePicker; }
    // What shows while there is no line: its line of text, or its panel.
    [[nodiscard]] QWidget *emptyNote() const { return m_empty; }
    // A line's cell (an entry field's frame, a figure), shown or not; null when there is none.
    [[nodiscard]] QWidget *cell(int index, const QString &key) const;
    [[nodiscard]] kit::DashButton *removeButton(int index) const;
    [[nodiscard]] kit::DashButton *moveUpButton(int index) const;
    [[nodiscard]] kit::DashButton *moveDownButton(int index) const;
    void addLine();
    // Adds a line of the kind of `adds` by its name.
    void addLine(const QString &kindName);
    // Read only: no line added, removed or moved, no field takes input.
    void setEditable(bool editable);
    [[nodiscard]] bool editable() const { return m_editable; }
    void removeLine(int index);
    void moveLine(int index, int to);
    // The draft's lines with every line derived anew (what the derive hook reads changed): the
    // host fills them in, or sets them as the user's when the user already edited the lines.
    [[nodiscard]] QVariantList derivedLines() const;
    // Shows the lines again (what the hooks read changed).
    void refresh();
    // The lines stand in boxes for the width (narrowBelow).
    [[nodiscard]] bool narrow() const { return m_narrow; }
    // Line `index`'s lines of an inner entry, null when there is none.
    [[nodiscard]] FormLines *innerLines(int index,
                                        const state::FormKey<QVariantList> &entryKey) const
    {
        return innerLines(index, entryKey.name());
    }
    [[nodiscard]] FormLines *innerLines(int index, const QString &entryKey) const;
    // 0 for the field's own lines, 1 for lines inside them, and so on.
    [[nodiscard]] int depth() const { return m_depth; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row;

    // The lines of entry `entry` of the outer's line `index`.
    FormLines(FormLines &outer, int index, const state::FormField &entry, FormLinesSpec spec);
    void build();
    void nameParts();
    [[nodiscard]] QVariantList current() const;
    [[nodiscard]] const FormLinesSpec *innerSpec(const QString &entryKey) const;
    [[nodiscard]] QWidget *buildInner(Row &row, int index, const state::FormField &entry);
    // What shows under a line's field: for lines inside a line, its check once the outer's
    // refusal under this entry shows.
    [[nodiscard]] std::optional<QString> lineError(int index, const QString &entryKey) const;
    [[nodiscard]] std::optional<QString> listError() const;
    [[nodiscard]] bool lineFirst() const;
    // The first line's field, in line then declared order, whose refusal shows; else the first
    // line.
    [[nodiscard]] std::pair<int, QString> firstRefused() const;

    void setOptions(const QString &entryKey, std::vector<kit::DashOption> options);
    [[nodiscard]] kit::DashFormField *field(int index, const QString &entryKey) const;
    // `atLeastOne`: a row to come is made even once the turn's budget is spent.
    void show(const QVariant &value, bool atLeastOne = false);
    void showErrors();
    // The line's text entries: their values, placeholders and units.
    void showTexts(Row &row, const FormLine &line);
    void showRow(Row &row, const FormLine &line, int count);
    void enableRow(Row &row, const FormLine &line);
    void showMark(Row &row, const FormLine &line);
    // The cells of a set width at the window's width.
    void fitWidths(Row &row);
    // Every row made again (for the other width), a few a turn, each standing until its new one
    // takes its place.
    void rebuild();
    // As many rows as lines: rows past the end go, new lines' rows are to come.
    void fitRows(int count);
    [[nodiscard]] bool rowPending(int index) const;
    // Makes the rows to come, in order, while the turn's budget lasts; at least one when
    // `atLeastOne`.
    void makeRows(bool atLeastOne);
    // Row `index`, made now when it was to come; null past the end.
    Row *madeRow(int index);
    void makeRow(int index);
    Row buildRow(int index);
    [[nodiscard]] QWidget *buildFigure(Row &row, const QString &at, const FormLineFigure &figure,
                                       bool labelled);
    [[nodiscard]] QWidget *buildEntry(Row &row, int index, const state::FormField &entry,
                                      bool labelled);
    [[nodiscard]] QWidget *buildDate(Row &row, int index, const state::FormField &entry,
                                     const QString &label, const QString &name);
    [[nodiscard]] QWidget *buildWeekdays(Row &row, int index, const state::FormField &entry,
                                         const QString &label, const QString &name);
    void append(QVariantMap values);
    void pickLine(const QString &value);
    void showPicker(const QVariantList &lines);
    [[nodiscard]] QString optionLabel(const QString &entryKey, const QString &value) const;
    [[nodiscard]] std::vector<kit::DashOption> entryOptions(const QString &entryKey) const;
    void edit(int index, const QString &entryKey, const QVariant &value);
    void setLines(QVariantList lines);
    [[nodiscard]] QWidget *focusEntry(int index, const QString &entryKey);
    [[nodiscard]] const state::FormField *entryField(const QString &entryKey) const;

    FormView &m_view;
    FormLines *m_outer = nullptr;
    int m_outerIndex = -1;
    int m_depth = 0;
    QString m_key;
    state::Translator m_t;
    FormLinesSpec m_spec;
    const state::FormField *m_field = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerValue = nullptr;
    kit::DashButton *m_add = nullptr;
    std::vector<kit::DashButton *> m_adds;
    kit::DashSelectField *m_picker = nullptr;
    kit::DashDateFormField *m_datePicker = nullptr;
    QWidget *m_empty = nullptr;
    // One a line; a row whose widget is null is still to be made, and one marked in m_remake
    // stands until it is made again.
    std::vector<Row> m_rows;
    std::vector<char> m_remake;
    QTimer *m_more = nullptr;
    QHash<QString, std::vector<kit::DashOption>> m_options;
    // The window whose width the cells of a set width follow.
    QPointer<QWidget> m_window;
    bool m_showing = false;
    bool m_narrow = false;
    bool m_shown = false;
    // The first show makes no row (`FormLinesSpec::rowsAfterFrame`).
    bool m_rowsHeld = false;
    bool m_editable = true;
    QVariantList m_lastShown;
};

} // namespace velto::pages
