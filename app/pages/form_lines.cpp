/*
 * Edits a form field whose value is a list of lines, each line a map of values by key. The draft
 * holds the lines: handlers take a copy from `current()`, change it, run the spec's derive hook on
 * the touched line and give the list back through `setLines()`, after which the rows are shown
 * from the draft again. A list may stand inside a line of another; it has no draft entry of its
 * own, and reads and writes through the list around it. `build()` has to run before `nameParts()`,
 * and both before the first show.
 */
#include "pages/form_lines.h"

#include "pages/form_lines_row.h"
#include "pages/form_view.h"
#include "pages/paced_timer.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/window_watch.h"
#include "kit/time.h"
#include "state/forms/form_draft.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

using state::FieldKind;
using namespace formlines;

namespace {

// Every line derived anew, the lines inside each line first, so that the line's own hook reads
// them derived.
QVariantList derivedAll(const FormLinesSpec &spec, const state::FormSpec *entry, QVariantList lines,
                        int depth)
{
    // Works on its own copy of the list, so the draft is untouched. The index a hook sees is the
    // line's place in its own list, counted from 0 again for each inner list.
    for (int index = 0; index < int(lines.size()); ++index) {
        QVariantMap values = lines[index].toMap();
        for (const FormInnerLines &inner : spec.inner) {
            const state::FormField *field = entry ? entry->field(inner.key) : nullptr;
            if (depth < kFormLinesMaxDepth && inner.spec && field
                && field->kind == FieldKind::SubForms && field->subForm)
                values.insert(inner.key, derivedAll(*inner.spec, field->subForm.get(),
                                                    values.value(inner.key).toList(), depth + 1));
        }
        // The empty key tells the hook that no single entry was changed; `edit()` passes the
        // changed entry's key instead.
        FormLine line(index, std::move(values));
        if (spec.derive)
            spec.derive(line, QString());
        // The hook works on the `FormLine`, so what it set has to be taken back into the list.
        lines[index] = line.values();
    }
    return lines;
}

} // namespace

// The list that stands directly in the view: `m_outer` stays null, which sends `current()`,
// `setLines()` and the error lookups to the draft.
FormLines::FormLines(FormView &view, const state::FormKey<QVariantList> &key,
                     state::Translator translator, FormLinesSpec spec)
    : m_view(view)
    , m_key(key.name())
    , m_t(std::move(translator))
    , m_spec(std::move(spec))
    , m_field(view.draft().spec().field(m_key))
{
    // A first guess at the layout, before any resize tells the real width. With `startWidth` 400
    // and `narrowBelow` 600 the list starts narrow; with `startWidth` 0 it starts wide and
    // `resizeEvent()` corrects it.
    m_narrow = m_spec.startWidth > 0 && m_spec.startWidth < m_spec.narrowBelow;
    m_rowsHeld = m_spec.rowsAfterFrame;
    build();
    // The view keeps these callbacks, so each checks that the list still exists before it touches
    // it.
    QPointer<FormLines> self(this);
    FormEditor editor;
    editor.widget = this;
    editor.show = [self](const QVariant &value) {
        if (self)
            self->show(value);
    };
    // The message handed over is not used: `showErrors()` looks up the list's refusal and each
    // field's own, and places them itself.
    editor.showError = [self](const std::optional<QString> &) {
        if (self)
            self->showErrors();
    };
    m_view.setEditor(m_key, std::move(editor), [self](int index, const QString &entryKey) {
        return self ? self->focusEntry(index, entryKey) : nullptr;
    });
    // Named by the view after the field: the parts take the list's name.
    nameParts();
    // Comes after the naming because inner lists build their names from this list's object name
    // when they are constructed.
    show(current());
}

// A list inside line `index` of `outer`. It registers no editor with the view, since the outer
// list's field already covers it. `entry` is kept by address, so the declaration has to outlive
// this widget, and the line's index is fixed here for every later read and write.
FormLines::FormLines(FormLines &outer, int index, const state::FormField &entry, FormLinesSpec spec)
    : m_view(outer.m_view)
    , m_outer(&outer)
    , m_outerIndex(index)
    , m_depth(outer.m_depth + 1)
    , m_key(entry.key)
    , m_t(outer.m_t)
    , m_spec(std::move(spec))
    , m_field(&entry)
{
    setObjectName(outer.objectName() + u'-' + QString::number(index) + u'-' + entry.key);
    // A narrow line gives its cell little room: the lines inside start narrow too, as its layout
    // will most likely find them.
    m_narrow = outer.m_narrow && m_spec.narrowBelow > 0;
    build();
    nameParts();
    // The outer line shows these lines' values once it is shown.
}

// Lays out the fixed parts from top to bottom: heading, empty state, rows, the list's error, add
// buttons, picker and footer. `m_add` and `m_error` are made whatever the spec says, so other
// methods use them unchecked; the empty state, the pickers and the footer may be null.
void FormLines::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (m_spec.heading && m_field && !m_field->labelKey.isEmpty()) {
        auto *heading = new QLabel(m_t(m_field->labelKey));
        heading->setObjectName(QStringLiteral("form-lines-label"));
        heading->setFont(design::DashType::bodyMedium().font());
        column->addWidget(heading);
    }
    // A title gives the full empty state, a text alone gives a muted note, and with neither
    // `m_empty` stays null. Both kinds start hidden until the lines are known.
    if (!m_spec.emptyTitle.isEmpty()) {
        m_empty = new kit::DashEmptyState(m_spec.emptyTitle, m_spec.emptyText, m_spec.emptyIcon,
                                          nullptr, true, this);
        m_empty->hide();
        column->addWidget(m_empty);
    } else if (!m_spec.emptyText.isEmpty()) {
        QLabel *note = lineNoteLabel(this);
        note->setText(m_spec.emptyText);
        QPalette muted = note->palette();
        muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
        note->setPalette(muted);
        note->hide();
        column->addWidget(note);
        m_empty = note;
    }
    // The lines stand in a box of their own, out of sight while it has none to show.
    m_rowsBox = new QWidget(this);
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(m_spec.boxed ? 12 : 8);
    // Taken before the rows box is added, so a picker inserted at this place later lands above the
    // rows. With a heading and an empty note the count is 2, but the note itself is at 1, and the
    // picker then goes to 1 to stand above both.
    const int rowsAt = column->count();
    column->addWidget(m_rowsBox);
    // The rows still to come, a few each turn once the loop has rested.
    m_more = new QTimer(this);
    m_more->setSingleShot(true);
    m_more->setInterval(kRestPause);
    // Reads the draft again at the timeout, so rows made late show the lines as they are by then,
    // not as they were when the timer started.
    pacedOn(m_more, this, [this] { show(current(), true); });
    // What the list as a whole is refused for (no line to send).
    m_error = lineNoteLabel(this);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
    m_error->setPalette(palette);
    m_error->hide();
    column->addWidget(m_error);
    m_add = new kit::DashButton(
        m_spec.addLabel.isEmpty() ? m_t(QStringLiteral("common.forms.addLine")) : m_spec.addLabel);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setVariant(kit::DashButtonVariant::Outline);
    m_add->setButtonSize(kit::DashButtonSize::Compact);
    m_add->setAction([this] { addLine(); });
    // The plain button shows only when lines are neither fixed, nor added by kind, nor picked by
    // value. Otherwise it exists but stays hidden.
    m_add->setVisible(!m_spec.fixed && m_spec.adds.empty() && m_spec.pick.isEmpty());
    if (m_spec.adds.empty()) {
        column->addWidget(m_add, 0, Qt::AlignLeading);
    } else {
        auto *adds = new QHBoxLayout;
        adds->setContentsMargins(0, 0, 0, 0);
        adds->setSpacing(8);
        adds->addWidget(m_add);
        // One button is pushed for each kind, in order: `m_adds[i]` belongs to `m_spec.adds[i]`,
        // and `nameParts()` and `addButton()` rely on that pairing.
        for (const FormLineAdd &kind : m_spec.adds) {
            auto *button = new kit::DashButton(kind.label);
            if (!kind.icon.isEmpty())
                button->setIcon(kind.icon);
            button->setVariant(kit::DashButtonVariant::Outline);
            button->setButtonSize(kit::DashButtonSize::Compact);
            button->setAction([this, name = kind.name] { addLine(name); });
            button->setVisible(!m_spec.fixed);
            adds->addWidget(button);
            m_adds.push_back(button);
        }
        adds->addStretch(1);
        column->addLayout(adds);
    }
    // The declared kind of the picked entry chooses the control: a date entry gets a date field,
    // any other gets a searchable select. At most one of `m_datePicker` and `m_picker` is
    // therefore set.
    const state::FormField *picked = m_spec.pick.isEmpty() ? nullptr : entryField(m_spec.pick);
    if (picked && picked->kind == FieldKind::Date) {
        // A day to add: one a line holds already adds nothing.
        m_datePicker = new kit::DashDateFormField;
        m_datePicker->setLabel(m_spec.pickLabel);
        m_datePicker->field()->setPlaceholder(m_spec.pickLabel);
        m_datePicker->field()->setDisablePast(m_spec.pickFromToday);
        if (const std::optional<QDate> today = m_view.today())
            m_datePicker->field()->setToday(*today);
        // `m_showing` keeps a change made while the lines are being shown from adding a line, and
        // a cleared field has no valid day to add. The day goes on as ISO text, which sorts as the
        // days do, so `pickLine()` can order it by comparing strings.
        m_datePicker->field()->setOnChanged([this](const QDate &day) {
            if (!m_showing && day.isValid())
                pickLine(day.toString(Qt::ISODate));
        });
        if (m_spec.pickAbove)
            column->insertWidget(m_empty ? column->indexOf(m_empty) : rowsAt, m_datePicker);
        else
            column->addWidget(m_datePicker, 0, Qt::AlignLeading);
    } else if (!m_spec.pick.isEmpty()) {
        m_picker = new kit::DashSelectField({}, m_spec.pickLabel);
        m_picker->select()->setPlaceholder(m_spec.pickLabel);
        m_picker->select()->setSearchable(true, m_t(QStringLiteral("common.search")));
        m_picker->select()->setEmptyText(m_t(QStringLiteral("common.noResults")));
        m_picker->select()->setExpand(true);
        // The same guard as for the date field. `showPicker()` resets the select to an empty
        // value, which must not count as a choice.
        m_picker->select()->setOnChanged([this](const QVariant &value) {
            if (!m_showing && !value.toString().isEmpty())
                pickLine(value.toString());
        });
        if (m_spec.pickAbove)
            column->insertWidget(m_empty ? column->indexOf(m_empty) : rowsAt, m_picker);
        else
            column->addWidget(m_picker);
    }
    if (m_spec.footer) {
        m_footer = new QWidget;
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(0, 8, 0, 0);
        auto *label = new QLabel(m_spec.footerLabel);
        label->setFont(design::DashType::bodyMedium().font());
        row->addWidget(label, 1);
        m_footerValue = new QLabel;
        m_footerValue->setFont(design::DashType::mono().font());
        row->addWidget(m_footerValue);
        column->addWidget(m_footer);
    }
}

// Needs the final object name and the parts `build()` made. Both pickers take the "-pick" suffix
// without a clash, since a list has one or the other.
void FormLines::nameParts()
{
    m_add->setObjectName(objectName() + QStringLiteral("-add"));
    for (std::size_t i = 0; i < m_adds.size(); ++i)
        m_adds[i]->setObjectName(objectName() + QStringLiteral("-add-") + m_spec.adds[i].name);
    if (m_picker)
        m_picker->setObjectName(objectName() + QStringLiteral("-pick"));
    if (m_datePicker)
        m_datePicker->setObjectName(objectName() + QStringLiteral("-pick"));
    if (m_empty)
        m_empty->setObjectName(objectName() + QStringLiteral("-empty"));
    m_error->setObjectName(objectName() + QStringLiteral("-error"));
    if (m_footer) {
        m_footer->setObjectName(objectName() + QStringLiteral("-footer"));
        m_footerValue->setObjectName(objectName() + QStringLiteral("-total"));
    }
}

FormLines::~FormLines() = default;

// Null when the field is not declared, has no sub-form, or its sub-form has no such entry; callers
// have to check.
const state::FormField *FormLines::entryField(const QString &entryKey) const
{
    return m_field && m_field->subForm ? m_field->subForm->field(entryKey) : nullptr;
}

// Replaces the choices for one entry and shows the rows with them. An empty list counts as none
// given: `entryOptions()` then goes on to the outer lists and at last to the declaration.
void FormLines::setOptions(const QString &entryKey, std::vector<kit::DashOption> options)
{
    m_options.insert(entryKey, std::move(options));
    show(current());
}

// Counts the rows made so far. While rows are still to come this is less than the number of lines
// in the draft, so take that number from `current()`.
int FormLines::rowCount() const
{
    return int(m_rows.size());
}

// Null both for an index with no row yet and for a key the row has no field for. The other lookups
// by index below keep to the same range check.
kit::DashFormField *FormLines::field(int index, const QString &entryKey) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].fields.value(entryKey);
}

QString FormLines::figureText(int index, const QString &figureKey) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return {};
    return m_rows[std::size_t(index)].figureShown(figureKey);
}

QLabel *FormLines::markLabel(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].note;
}

kit::DashButton *FormLines::addButton(const QString &name) const
{
    for (std::size_t i = 0; i < m_adds.size(); ++i)
        if (m_spec.adds[i].name == name)
            return m_adds[i];
    return nullptr;
}

QWidget *FormLines::cell(int index, const QString &key) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].cells.value(key);
}

kit::DashButton *FormLines::removeButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].remove;
}

kit::DashButton *FormLines::moveUpButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].up;
}

kit::DashButton *FormLines::moveDownButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].down;
}

// Returns a copy, so a caller may change it freely and nothing is stored until `setLines()`. An
// inner list asks each list around it in turn. When its line is gone it reads as empty: with 2
// outer lines left and `m_outerIndex` 2, the test 2 < 2 fails.
QVariantList FormLines::current() const
{
    if (!m_outer)
        return m_view.draft().value(m_key).toList();
    const QVariantList outer = m_outer->current();
    return m_outerIndex < outer.size() ? outer[m_outerIndex].toMap().value(m_key).toList()
                                       : QVariantList();
}

// The single way lines are written. An inner change climbs one list at a time through `edit()`, so
// every line around it is derived before the whole value reaches the draft at the top.
void FormLines::setLines(QVariantList lines)
{
    // Lines inside a line are that line's edit: its derive hook hears of them, and the draft.
    if (m_outer)
        m_outer->edit(m_outerIndex, m_key, lines);
    else
        m_view.draft().setValue(m_key, lines);
}

// Null unless the entry is a list of sub-forms, the spec describes it, and the depth limit is not
// yet reached; the limit is the same as in `derivedAll()`. The pointer belongs to this list's
// spec.
const FormLinesSpec *FormLines::innerSpec(const QString &entryKey) const
{
    const state::FormField *entry = entryField(entryKey);
    if (m_depth >= kFormLinesMaxDepth || !entry || entry->kind != FieldKind::SubForms
        || !entry->subForm)
        return nullptr;
    for (const FormInnerLines &inner : m_spec.inner)
        if (inner.key == entryKey && inner.spec)
            return inner.spec.get();
    return nullptr;
}

// Call it only for an entry `innerSpec()` returns a spec for, as the result is dereferenced here.
// The new list gets its own copy of that spec; the row keeps the pointer so that errors and focus
// can reach the list.
QWidget *FormLines::buildInner(Row &row, int index, const state::FormField &entry)
{
    auto *lines = new FormLines(*this, index, entry, *innerSpec(entry.key));
    row.inner.insert(entry.key, lines);
    return lines;
}

FormLines *FormLines::innerLines(int index, const QString &entryKey) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].inner.value(entryKey);
}

// The draft records errors for the outermost lines. An inner list has none recorded, so it checks
// its line through a draft made for that one line, and only once the outer list reports its cell
// as refused; until then its fields show no error.
std::optional<QString> FormLines::lineError(int index, const QString &entryKey) const
{
    if (!m_outer)
        return m_view.draft().entryError(m_key, index, entryKey);
    if (!m_field || !m_field->subForm || !m_outer->lineError(m_outerIndex, m_key))
        return std::nullopt;
    return state::FormDraft::entryDraft(*m_field->subForm, current(), index, m_t)
        .checkMessage(entryKey);
}

// For an inner list, the refusal of the whole is the error the outer line has for this entry.
std::optional<QString> FormLines::listError() const
{
    if (!m_outer)
        return m_view.draft().error(m_key);
    return m_outer->lineError(m_outerIndex, m_key);
}

std::pair<int, QString> FormLines::firstRefused() const
{
    if (m_field && m_field->subForm)
        for (int index = 0; index < int(m_rows.size()); ++index)
            for (const state::FormField &entry : m_field->subForm->fields)
                if (lineError(index, entry.key))
                    return {index, entry.key};
    return {0, QString()};
}

// Tells whether some line's field already carries a message, in which case `showErrors()` hides
// the list's own. An inner list checks every line it holds, whether or not its row is made, and
// stops at the first message.
bool FormLines::lineFirst() const
{
    if (!m_outer)
        return m_view.draft().firstEntryError(m_key).has_value();
    if (!m_field || !m_field->subForm || !listError())
        return false;
    const QVariantList lines = current();
    for (int index = 0; index < int(lines.size()); ++index) {
        const state::FormDraft line
            = state::FormDraft::entryDraft(*m_field->subForm, lines, index, m_t);
        for (const state::FormField &entry : m_field->subForm->fields)
            if (line.checkMessage(entry.key))
                return true;
    }
    return false;
}

void FormLines::addLine()
{
    if (m_spec.fixed || !m_editable)
        return;
    const QVariantList lines = current();
    QVariantMap values;
    if (m_spec.newLine) {
        values = m_spec.newLine(lines);
        // A hook that returns no values adds no line.
        if (values.isEmpty())
            return;
    } else if (m_field && m_field->subForm) {
        // Without a hook, each entry starts at its declared initial value, or at its kind's empty
        // value when none is declared, so the new line holds every key.
        for (const state::FormField &entry : m_field->subForm->fields)
            values.insert(entry.key, entry.initial.isNull() ? entry.emptyValue() : entry.initial);
    }
    append(std::move(values));
}

// Adds a line of the named kind. A name the spec does not list, or a kind without a `newLine`
// hook, adds nothing.
void FormLines::addLine(const QString &kindName)
{
    if (m_spec.fixed || !m_editable)
        return;
    for (const FormLineAdd &kind : m_spec.adds)
        if (kind.name == kindName && kind.newLine)
            append(kind.newLine(current()));
}

void FormLines::append(QVariantMap values)
{
    QVariantList lines = current();
    FormLine line(int(lines.size()), std::move(values));
    if (m_spec.derive)
        m_spec.derive(line, QString());
    lines.append(line.values());
    setLines(std::move(lines));
    (void)focusEntry(int(m_rows.size()) - 1, QString());
}

// Adds a line for the picked value unless some line holds it already; values are compared as text.
// The new line is stored in one change, already derived and in its place.
void FormLines::pickLine(const QString &value)
{
    QVariantList lines = current();
    const bool held = std::any_of(lines.begin(), lines.end(), [&](const QVariant &line) {
        return line.toMap().value(m_spec.pick).toString() == value;
    });
    // Only the date field needs to say so: the select does not offer values that lines already
    // hold.
    if (held && m_datePicker) {
        m_datePicker->field()->setValue(std::nullopt);
        m_datePicker->flashMessage(m_t(QStringLiteral("common.forms.listedAlready")));
    }
    if (held || m_spec.fixed || !m_editable)
        return;
    QVariantMap values = m_spec.newLine ? m_spec.newLine(lines) : QVariantMap();
    if (!m_spec.newLine && m_field && m_field->subForm)
        for (const state::FormField &entry : m_field->subForm->fields)
            values.insert(entry.key, entry.initial.isNull() ? entry.emptyValue() : entry.initial);
    // Set after the hook or the defaults have filled the line, so the picked value wins over what
    // they put under that key.
    values.insert(m_spec.pick, value);
    // In the order of the picked values, or at the end.
    int at = int(lines.size());
    // Walks back from the end past greater values. Picking "b" among "a", "c", "d" goes from 3 to
    // 2 to 1 and inserts between "a" and "c". The order is that of text, so "10" stands before
    // "9"; it also expects the lines to be in order already.
    if (m_spec.pickInOrder)
        while (at > 0 && lines[at - 1].toMap().value(m_spec.pick).toString() > value)
            --at;
    // Derived as if the user had just changed the picked entry, with the index the line is about
    // to take.
    FormLine line(at, std::move(values));
    if (m_spec.derive)
        m_spec.derive(line, m_spec.pick);
    lines.insert(at, line.values());
    setLines(std::move(lines));
    // The picker is ready for the next choice.
    if (m_picker)
        m_picker->select()->trigger()->setFocus(Qt::OtherFocusReason);
    if (m_datePicker)
        m_datePicker->field()->trigger()->setFocus(Qt::OtherFocusReason);
}

void FormLines::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    refresh();
}

std::vector<kit::DashOption> FormLines::entryOptions(const QString &entryKey) const
{
    // Inner lines take the choices given to the lines around them.
    std::vector<kit::DashOption> options;
    // The nearest list with choices for the key wins, starting with this one; the loop ends as
    // soon as some are found.
    for (const FormLines *lines = this; lines && options.empty(); lines = lines->m_outer)
        options = lines->m_options.value(entryKey);
    if (options.empty())
        if (const state::FormField *entry = entryField(entryKey))
            for (const state::FieldOption &option : entry->options)
                options.push_back(kit::dashOption(
                    option.value, option.labelKey.isEmpty() ? option.label : m_t(option.labelKey)));
    return options;
}

// Falls back in steps: a valid stored day is formatted, then a matching option gives its label,
// and a value with neither is shown as it is stored.
QString FormLines::optionLabel(const QString &entryKey, const QString &value) const
{
    // A picked day in the words the date fields write it in, not its stored text.
    if (const state::FormField *entry = entryField(entryKey);
        entry && entry->kind == state::FieldKind::Date)
        if (const QDate day = QDate::fromString(value, Qt::ISODate); day.isValid())
            return kit::dashFormat(this).fmtDay(day);
    for (const kit::DashOption &option : entryOptions(entryKey))
        if (option.value.toString() == value)
            return option.label;
    return value;
}

void FormLines::showPicker(const QVariantList &lines)
{
    if (m_datePicker) {
        // Cleared once its day is a line (or was one already).
        m_datePicker->field()->setValue(std::nullopt);
        // The day may change while the form stays open, so it is compared at every show and set
        // again only when it differs.
        if (const std::optional<QDate> today = m_view.today();
            today && m_datePicker->field()->today() != *today)
            m_datePicker->field()->setToday(*today);
        m_datePicker->setVisible(!m_spec.fixed && m_editable);
    }
    if (!m_picker)
        return;
    QStringList held;
    for (const QVariant &line : lines)
        held << line.toMap().value(m_spec.pick).toString();
    // Offers just the values no line holds, so removing a line brings its value back into the
    // select.
    std::vector<kit::DashOption> left;
    for (const kit::DashOption &option : entryOptions(m_spec.pick))
        if (!held.contains(option.value.toString()))
            left.push_back(option);
    if (!sameLineOptions(m_picker->select()->options(), left))
        m_picker->select()->setOptions(std::move(left));
    // The choice has become a line by now; emptying the select makes it ready for another.
    if (m_picker->select()->value().isValid())
        m_picker->select()->setValue(QVariant());
    m_picker->setVisible(!m_spec.fixed && m_editable);
}

// Refuses when the list would fall below `keepAtLeast`: with 1 to keep, the second line can go but
// the last cannot. The `removable` hook is asked last, once the index is known to be in range,
// because it is given that line's values.
void FormLines::removeLine(int index)
{
    QVariantList lines = current();
    if (m_spec.fixed || !m_editable || index < 0 || index >= lines.size()
        || lines.size() <= m_spec.keepAtLeast
        || (m_spec.removable && !m_spec.removable(FormLine(index, lines[index].toMap()))))
        return;
    lines.removeAt(index);
    setLines(std::move(lines));
}

void FormLines::moveLine(int index, int to)
{
    QVariantList lines = current();
    if (!m_spec.reorderable || !m_editable || index < 0 || index >= lines.size() || to < 0
        || to >= lines.size() || to == index)
        return;
    // `to` is the place the line ends at: moving 0 to 2 in a, b, c gives b, c, a.
    lines.move(index, to);
    setLines(std::move(lines));
    // The moved line keeps the focus where it went, its row made at once if it was to come.
    (void)madeRow(to);
    // Focus goes to the button of the same direction, so pressing again moves the line further. At
    // the end of the list that button may be hidden, and focus is then left alone.
    if (QWidget *button = to < index ? moveUpButton(to) : moveDownButton(to);
        button && button->isVisible())
        button->setFocus(Qt::OtherFocusReason);
}

// The lines as the hooks would have them now, returned without being written to the draft.
// `m_depth` is passed on so that the nesting limit counts from the outermost list.
QVariantList FormLines::derivedLines() const
{
    return derivedAll(m_spec, m_field ? m_field->subForm.get() : nullptr, current(), m_depth);
}

void FormLines::refresh()
{
    show(current());
}

void FormLines::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_spec.narrowBelow <= 0 || (width() < m_spec.narrowBelow) == m_narrow)
        return;
    // Laid out again after this resize, from the draft: nothing typed is lost.
    QPointer<FormLines> self(this);
    // The width is tested again when the call runs, since several resizes may have queued one
    // each. With `narrowBelow` 600, going from 640 to 580 and back to 620 before it runs changes
    // nothing, and a second queued call finds the layout already switched.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || (self->width() < self->m_spec.narrowBelow) == self->m_narrow)
                return;
            self->m_narrow = !self->m_narrow;
            self->rebuild();
            self->refresh();
        },
        Qt::QueuedConnection);
}

void FormLines::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_spec.widths.isEmpty())
        return;
    kit::dashWatchWindow(this, this, m_window);
    // Widths are fitted on showing and, through `eventFilter()`, at each resize of the watched
    // window. Rows without a widget yet are passed over.
    for (Row &row : m_rows)
        if (row.widget)
            fitWidths(row);
}

bool FormLines::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        for (Row &row : m_rows)
            if (row.widget)
                fitWidths(row);
    // The resize is only observed; the event goes on to the window as usual.
    return QWidget::eventFilter(watched, event);
}

void FormLines::showErrors()
{
    for (int index = 0; index < int(m_rows.size()); ++index) {
        Row &row = m_rows[std::size_t(index)];
        // A field without an error is set too, which clears a message left from before.
        for (auto it = row.fields.begin(); it != row.fields.end(); ++it)
            (*it)->setErrorText(lineError(index, it.key()));
        for (FormLines *inner : std::as_const(row.inner))
            inner->showErrors();
    }
    // The list's own refusal, unless a line's field already says what is wrong.
    const std::optional<QString> own = listError();
    m_error->setText(own.value_or(QString()));
    m_error->setVisible(own.has_value() && !lineFirst());
}

// Every change to a line's entry comes through here, from an inner list as well. Changes reported
// while the rows are being shown are echoes of the draft and are dropped, and an index whose line
// has gone is ignored.
void FormLines::edit(int index, const QString &entryKey, const QVariant &value)
{
    if (m_showing)
        return;
    QVariantList lines = current();
    if (index < 0 || index >= lines.size())
        return;
    QVariantMap values = lines[index].toMap();
    // An unchanged value stops here, so the hook does not run and the draft is not written for
    // nothing.
    if (values.value(entryKey) == value)
        return;
    values.insert(entryKey, value);
    FormLine line(index, std::move(values));
    // The hook learns which entry changed and may set others in the same line; all of them reach
    // the draft together.
    if (m_spec.derive)
        m_spec.derive(line, entryKey);
    lines[index] = line.values();
    setLines(std::move(lines));
    // A value the line holds only once set (a controlled select) shows what the draft holds.
    show(current());
}

// Focuses one entry of a line, or its first field that shows when the key is empty, and returns
// the widget concerned. Null means the line has no row.
QWidget *FormLines::focusEntry(int index, const QString &entryKey)
{
    // A row still to come is made at once: the focus goes where it is asked.
    Row *made = madeRow(index);
    if (!made)
        return nullptr;
    Row &row = *made;
    // Tries each kind of control the row may hold under the key, and gives null when it has none
    // that takes focus.
    const auto focus = [&row](const QString &key) -> QWidget * {
        if (kit::DashTextField *text = row.texts.value(key)) {
            text->input()->focusEditor(Qt::OtherFocusReason);
            return text;
        }
        if (kit::DashSelectField *select = row.selects.value(key)) {
            select->select()->trigger()->setFocus(Qt::OtherFocusReason);
            return select;
        }
        if (kit::DashDateFormField *date = row.dates.value(key)) {
            date->field()->trigger()->setFocus(Qt::OtherFocusReason);
            return date;
        }
        if (const auto days = row.days.constFind(key); days != row.days.constEnd()) {
            // The first toggle of the week.
            kit::DashChoiceChip *first = (*days)[std::size_t(kFlWeekFromSaturday[0])];
            first->setFocus(Qt::OtherFocusReason);
            return row.fields.value(key);
        }
        if (const auto time = row.times.constFind(key); time != row.times.constEnd()) {
            time->first->field()->input()->focusEditor(Qt::OtherFocusReason);
            return time->first;
        }
        if (FormLines *inner = row.inner.value(key)) {
            // The inner line's field that is refused, as the outer lines' own, else its first.
            const std::pair<int, QString> refused = inner->firstRefused();
            // Goes down through nested lists in the same way. When the inner list has no row to
            // focus, the list itself is returned.
            QWidget *first = inner->focusEntry(refused.first, refused.second);
            return first ? first : inner;
        }
        return nullptr;
    };
    if (!entryKey.isEmpty()) {
        if (QWidget *focused = focus(entryKey))
            return focused;
    } else {
        // The line's first field in declared order that shows.
        for (const state::FormField &entry : m_field->subForm->fields) {
            // `isHidden()` is true for a cell hidden on purpose, but not for one whose parents are
            // merely not on screen yet, so this also works before the form is shown.
            const QWidget *shownCell = row.cells.value(entry.key);
            if (shownCell && shownCell->isHidden())
                continue;
            if (QWidget *focused = focus(entry.key))
                return focused;
        }
    }
    // Nothing took the focus: the row itself is returned, so the caller still knows where the line
    // is.
    return row.widget;
}

} // namespace velto::pages
