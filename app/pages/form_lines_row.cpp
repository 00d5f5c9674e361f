// One line of the host's lines: its cells built from the entry fields and figures, and shown from
// the line's values.
#include "pages/form_lines_row.h"

#include "pages/form_rows.h"
#include "pages/form_view.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

using state::FieldKind;
using namespace formlines;

namespace formlines {

// Builds the widgets for one line of a sub-form, keeps them in a Row under their entry keys, and
// later writes the line's values into them. buildRow lays out the cells through buildEntry and
// buildFigure; the controls' handlers capture the line's index and the entry's key and report
// changes through edit, so a built row belongs to its index. showRow goes the other way: it takes
// a FormLine and sets values, options, enabled state, visibility, figures and mark, mostly after
// comparing with what is already there. It relies on the maps buildRow filled, so building comes
// first. The small functions at the top serve both directions.
bool shownAsCell(const state::FormField &field)
{
    // Without a label key the field is turned down whatever its kind. buildRow still makes a cell
    // for such an entry when it is the pick or has an inner spec.
    if (field.labelKey.isEmpty())
        return false;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Money:
    case FieldKind::Percent:
    case FieldKind::Select:
    case FieldKind::ProviderSelect:
    case FieldKind::Switch:
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::TimeRange:
        return true;
    default:
        return false;
    }
}

// The colour comes from the theme of the widget passed in. Tones other than Danger and Warning all
// read as muted text.
QColor lineToneColour(const QWidget *themed, design::DashTone tone)
{
    const design::VeltoColors &colours = design::VeltoTheme::of(themed).colors();
    switch (tone) {
    case design::DashTone::Danger:
        return colours.errorText();
    case design::DashTone::Warning:
        return colours.warning;
    default:
        return colours.textMuted;
    }
}

// Order counts, and so does length: with both ends given, std::equal reports lists of different
// sizes as unequal instead of reading past the shorter one. showRow uses this to leave a select's
// options alone while they are unchanged.
bool sameLineOptions(const std::vector<kit::DashOption> &a, const std::vector<kit::DashOption> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const kit::DashOption &x, const kit::DashOption &y) {
                          return x.value == y.value && x.label == y.label && x.group == y.group
                                 && x.detail == y.detail && x.enabled == y.enabled;
                      });
}

QLabel *lineNoteLabel(QWidget *parent)
{
    // Wrapped, and asked its height at every level of the lines' nested columns.
    auto *label = new kit::DashLabel(parent);
    label->setWordWrap(true);
    // Plain text, so a note that holds markup characters is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(design::DashType::small().font());
    return label;
}

// Compares with isHidden, the widget's own flag, and not with isVisible, which is also false while
// a parent is hidden. The two flags are opposites, so being equal means the widget is in the wrong
// state: hidden and wanted, or shown and unwanted.
void setVisibleIfChanged(QWidget *widget, bool shown)
{
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

QLabel *lineFieldHeading(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(design::DashType::bodyMedium().font());
    return label;
}

// The cell moves into the returned box, so the caller must place the box and not the cell.
// buildRow also records the box in row.cells, and hiding that entry then takes the blank heading
// away with it.
QWidget *underBlankHeading(QWidget *cell)
{
    // A blank heading as a field draws its own: the same face and the same gap under it.
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(design::VeltoSpace::md);
    auto *blank = new QLabel(QStringLiteral(" "), box);
    blank->setFont(design::DashType::bodyMedium().font());
    stack->addWidget(blank);
    stack->addWidget(cell);
    return box;
}

// The button comes back without a parent or an action: the caller sets the action and adds it to a
// layout, which gives it its parent.
kit::DashButton *linesButton(const QString &icon, const QString &label, const QString &name)
{
    auto *button = new kit::DashIconButton(icon, label);
    button->setObjectName(name);
    button->setVariant(kit::DashButtonVariant::Ghost);
    return button;
}

// Reads the mask by way of its text, so a number and a string holding one are treated alike. Bit n
// stands for day n, with 0 as Sunday: 5 is binary 101, so Sunday and Tuesday. A value that cannot
// be read as a whole number counts as 0, no days.
qint64 weekdayMaskOf(const QVariant &value)
{
    const state::TypedValue<std::int64_t> mask = state::readWhole(value.toString());
    return mask.value.value_or(0);
}

// Puts a mask back in the form its entry keeps: Number and Text entries get a string, so 5 becomes
// "5", and other kinds get the integer itself. weekdayMaskOf reads either one.
QVariant weekdayMaskValue(const state::FormField &entry, qint64 mask)
{
    if (entry.kind == FieldKind::Number || entry.kind == FieldKind::Text)
        return QString::number(mask);
    return mask;
}

} // namespace formlines

// Looks among the plain labels first and the quantities second, and gives an empty string for a
// key in neither. A quantity is joined to its unit by one space, so figure "12" with unit "kg"
// reads "12 kg"; without a unit the figure stands alone.
QString FormLines::Row::figureShown(const QString &key) const
{
    if (const QLabel *label = figures.value(key))
        return label->text();
    const kit::OnHandFigure *quantity = quantities.value(key);
    if (!quantity)
        return {};
    return quantity->unit().isEmpty() ? quantity->figure()
                                      : quantity->figure() + u' ' + quantity->unit();
}

// Texts and units are worked out afresh from the line on each call. A figure declared without a
// text function shows as empty, and one that has no cell in this row is passed over, since
// declared rows may leave it out.
void FormLines::Row::showFigures(const std::vector<FormLineFigure> &declared, const FormLine &line)
{
    for (const FormLineFigure &figure : declared) {
        const QString text = figure.text ? figure.text(line) : QString();
        if (QLabel *label = figures.value(figure.key))
            label->setText(text);
        else if (kit::OnHandFigure *quantity = quantities.value(figure.key)) {
            quantity->setColor(figure.muted
                                   ? std::optional(design::VeltoColors::of(quantity).textMuted)
                                   : std::nullopt);
            quantity->setValue(text, false, QString(), figure.unit ? figure.unit(line) : QString());
        }
    }
}

namespace {

// The line offers its remove button: more lines than the list keeps, and a line the list lets go.
bool removeShown(const FormLinesSpec &spec, const FormLine &line, int count)
{
    // Strictly more than the minimum: with keepAtLeast 1, a single line has no remove button, and
    // with two lines both can offer it. Without a removable function the count alone decides.
    return count > spec.keepAtLeast && (!spec.removable || spec.removable(line));
}

// Short names, 0 Sunday.
constexpr const char *kDayKeys[7]
    = {"common.weekdays.sun", "common.weekdays.mon", "common.weekdays.tue", "common.weekdays.wed",
       "common.weekdays.thu", "common.weekdays.fri", "common.weekdays.sat"};

} // namespace

// Edits a weekday mask as seven chips and one button for the whole week. The chips do not hold the
// mask: a press reads it from the current lines, changes it and hands it to edit, and showRow
// lights the chips from the stored value.
QWidget *FormLines::buildWeekdays(Row &row, int index, const state::FormField &entry,
                                  const QString &label, const QString &name)
{
    const QString entryKey = entry.key;
    auto *frame = new kit::DashFormField;
    frame->setLabel(label);
    auto *box = new QWidget;
    box->setAccessibleName(m_t(entry.labelKey));
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    // The toggles wrap rather than shrink: each keeps its name whole in a narrow line.
    auto *chips = new QWidget(box);
    auto *wrap = new kit::DashWrapLayout(chips, 6, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The handlers keep this pointer, so the entry must stay where it is for as long as the chips
    // can be pressed.
    const state::FormField *declared = &entry;
    // Read at the moment of the press and not when the chips are built, so a second press works on
    // the result of the first. An index past the end of the lines gives 0.
    const auto maskNow = [this, index, entryKey] {
        const QVariantList lines = current();
        return index < lines.size() ? weekdayMaskOf(lines[index].toMap().value(entryKey)) : 0;
    };
    std::vector<kit::DashChoiceChip *> days(7, nullptr);
    // The loop sets the order on screen, while day remains the bit number. The vector is filled by
    // day and not by position, because showRow looks up the chip of bit n at index n.
    for (const int day : kFlWeekFromSaturday) {
        auto *chip = new kit::DashChoiceChip(m_t(QLatin1String(kDayKeys[day])), false);
        chip->setObjectName(name + QStringLiteral("-day-") + QString::number(day));
        chip->setMinimumSize(44, 44);
        chip->setOnTap([this, index, entryKey, declared, maskNow, day] {
            // The exclusive or flips one day and leaves the rest: mask 5 with day 2 pressed gives
            // 5 ^ 4 = 1, and pressing it again gives 5.
            edit(index, entryKey, weekdayMaskValue(*declared, maskNow() ^ (qint64{1} << day)));
        });
        wrap->addWidget(chip);
        days[std::size_t(day)] = chip;
    }
    stack->addWidget(chips);
    // After the days, wrapping with them.
    auto *all = new kit::DashButton(m_t(QStringLiteral("common.forms.everyDay")), chips);
    all->setObjectName(name + QStringLiteral("-all"));
    all->setVariant(kit::DashButtonVariant::Ghost);
    all->setButtonSize(kit::DashButtonSize::Compact);
    all->setAction([this, index, entryKey, declared, maskNow] {
        // Bits outside kFlEveryDay are masked off before comparing. A full week is cleared to 0; a
        // partial or empty one is filled. showRow chooses the button's words by the same test, so
        // the two must change together.
        const bool every = (maskNow() & kFlEveryDay) == kFlEveryDay;
        edit(index, entryKey, weekdayMaskValue(*declared, every ? 0 : kFlEveryDay));
    });
    wrap->addWidget(all);
    // The chips have no refused look to switch on, so the frame's callback does nothing.
    frame->setInput(box, [](bool) {});
    row.days.insert(entryKey, std::move(days));
    row.allDays.insert(entryKey, all);
    frame->setObjectName(name);
    row.fields.insert(entryKey, frame);
    return frame;
}

// Edits a date kept as ISO text, with an empty string for no day. A required entry gets the bare
// field; an optional one also gets a clear button, kept in row.dateClears, which enableRow shows
// and hides.
QWidget *FormLines::buildDate(Row &row, int index, const state::FormField &entry,
                              const QString &label, const QString &name)
{
    const QString entryKey = entry.key;
    auto *date = new kit::DashDateFormField;
    date->setLabel(label);
    // The view may not know today's date yet; showRow sets it on a later pass, and again when it
    // changes.
    if (const std::optional<QDate> today = m_view.today())
        date->field()->setToday(*today);
    date->field()->setOnChanged([this, index, entryKey](const QDate &day) {
        // An invalid day is stored as an empty string, the same value the clear button writes.
        edit(index, entryKey, day.isValid() ? day.toString(Qt::ISODate) : QString());
    });
    row.dates.insert(entryKey, date);
    date->setObjectName(name);
    row.fields.insert(entryKey, date);
    if (entry.checks.required)
        return date;
    // An open end can be had again, beside the day: the picker only sets one.
    auto *box = new QWidget;
    auto *pair = new QHBoxLayout(box);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(4);
    // Adding the field to the pair takes it out of its former place. The frame is therefore given
    // the whole pair as its input further down, with a callback that passes the refused state on
    // to the field.
    kit::DashDateField *field = date->field();
    pair->addWidget(field, 1);
    auto *clear
        = linesButton(QStringLiteral("calendar-x"), m_t(QStringLiteral("common.forms.clearDate")),
                      name + QStringLiteral("-clear"));
    clear->setAction([this, index, entryKey] { edit(index, entryKey, QString()); });
    pair->addWidget(clear, 0, Qt::AlignVCenter);
    date->setInput(box, [field](bool invalid) { field->setInvalid(invalid); });
    row.dateClears.insert(entryKey, clear);
    return date;
}

// Makes the control for one entry and files it in the Row's map for its type. The key is tested
// before the kind: a Number entry listed in weekdays becomes chips, and a Select that is the pick
// becomes plain words. The returned widget is the one to lay out, which is not always the one kept
// in row.fields: a time range returns its box but files its start field.
QWidget *FormLines::buildEntry(Row &row, int index, const state::FormField &entry, bool labelled)
{
    const QString entryKey = entry.key;
    const QString name = objectName() + u'-' + QString::number(index) + u'-' + entryKey;
    const QString label = labelled ? m_t(entry.labelKey) : QString();
    const auto framed = [&](kit::DashFormField *frame) {
        frame->setObjectName(name);
        row.fields.insert(entryKey, frame);
        return frame;
    };
    // Entries with an inner spec are lines within the line and take none of the label and name
    // worked out above.
    if (innerSpec(entryKey))
        return buildInner(row, index, entry);
    if (m_spec.weekdays.contains(entryKey))
        return buildWeekdays(row, index, entry, label, name);
    // The pick is shown and not edited here: it has no handler and no place in row.fields. showRow
    // fills the label through optionLabel.
    if (entryKey == m_spec.pick) {
        // The choice the line was added with, in words.
        auto *box = new QWidget;
        auto *stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        if (labelled && !entry.labelKey.isEmpty()) {
            // A heading as the fields beside it draw theirs, so its words stand level with them.
            QLabel *heading = lineFieldHeading(box);
            heading->setText(m_t(entry.labelKey));
            stack->addWidget(heading);
            stack->setSpacing(design::VeltoSpace::md);
        }
        auto *words = new QLabel(box);
        words->setObjectName(name);
        words->setTextFormat(Qt::PlainText);
        words->setFont(design::DashType::body().font());
        // As tall as the inputs beside it, so its words stand level with theirs.
        words->setMinimumHeight(design::VeltoSize::touch);
        // At the start edge whatever the words' own direction (a date in Arabic).
        stack->addWidget(words, 0, Qt::AlignVCenter | Qt::AlignLeading);
        row.words.insert(entryKey, words);
        return box;
    }
    if (entry.kind == FieldKind::Select && entry.look.segments) {
        // The segments take their options once, at build time. showRow refreshes the options of
        // selects but not of these.
        auto *control = new kit::DashSegmentedControl(entryOptions(entryKey));
        control->setObjectName(name + QStringLiteral("-segments"));
        control->setLabel(m_t(entry.labelKey));
        control->setOnChanged([this, index, entryKey](const QVariant &value) {
            edit(index, entryKey, value.toString());
        });
        auto *frame = new kit::DashFormField;
        frame->setInput(control, [](bool) {});
        frame->setLabel(label);
        row.segments.insert(entryKey, control);
        return framed(frame);
    }
    if (entry.kind == FieldKind::Select || entry.kind == FieldKind::ProviderSelect) {
        // Starts with an empty list; the first showRow finds that it differs from the line's
        // options and fills it in.
        auto *select = new kit::DashSelectField({}, m_t(entry.labelKey));
        if (!entry.look.placeholderKey.isEmpty())
            select->select()->setPlaceholder(m_t(entry.look.placeholderKey));
        if (m_spec.searchable.contains(entryKey)) {
            select->select()->setSearchable(true, m_t(QStringLiteral("common.search")));
            select->select()->setEmptyText(m_t(QStringLiteral("common.noResults")));
        }
        select->select()->setExpand(true);
        select->select()->setOnChanged([this, index, entryKey](const QVariant &value) {
            edit(index, entryKey, value.toString());
        });
        select->setLabel(label);
        row.selects.insert(entryKey, select);
        return framed(select);
    }
    if (entry.kind == FieldKind::Switch) {
        // A switch carries its label itself, even in lines where labelled is false. That is why
        // buildRow counts it as a cell without a heading.
        auto *toggle = new kit::DashSwitchField(m_t(entry.labelKey));
        toggle->toggle()->setOnChanged(
            [this, index, entryKey](bool value) { edit(index, entryKey, value); });
        row.switches.insert(entryKey, toggle);
        return framed(toggle);
    }
    if (entry.kind == FieldKind::Date)
        return buildDate(row, index, entry, label, name);
    if (entry.kind == FieldKind::Time) {
        auto *time = new kit::DashTimeFormField;
        time->setLabel(label);
        time->field()->setOnChanged(
            [this, index, entryKey](const QString &value) { edit(index, entryKey, value); });
        // The null second half marks a single time. showRow and enableRow test it to tell a time
        // from a range.
        row.times.insert(entryKey, {time, nullptr});
        return framed(time);
    }
    if (entry.kind == FieldKind::TimeRange) {
        // From and to in one cell; the refusal stands under the start.
        auto *box = new QWidget;
        box->setObjectName(name + QStringLiteral("-range"));
        auto *pair = new QHBoxLayout(box);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(8);
        auto *start = new kit::DashTimeFormField;
        auto *end = new kit::DashTimeFormField;
        start->setLabel(label);
        // In a headed row the end gets a blank heading of one space, so that its input stands
        // level with the start's; in an unheaded row neither has one.
        end->setLabel(labelled ? QStringLiteral(" ") : QString());
        end->setObjectName(name + QStringLiteral("-end"));
        // Both halves are stored as one list, so changing one means rewriting the list with the
        // other half taken from the current lines. With nothing stored yet, a start of "08:00" is
        // padded to two parts and saved as "08:00" and an empty end.
        const auto part = [this, index, entryKey](int which, const QString &value) {
            const QVariantList lines = current();
            // A change for a line that is no longer there is dropped; the index could not be read.
            if (index >= lines.size())
                return;
            QStringList parts = lines[index].toMap().value(entryKey).toStringList();
            // A missing or short list must be padded first, since writing to parts[1] needs two
            // elements.
            while (parts.size() < 2)
                parts.append(QString());
            parts[which] = value;
            edit(index, entryKey, parts);
        };
        start->field()->setOnChanged([part](const QString &value) { part(0, value); });
        end->field()->setOnChanged([part](const QString &value) { part(1, value); });
        // Both held at the top, so the refusal under the start leaves the end level with it.
        pair->addWidget(start, 1, Qt::AlignTop);
        pair->addWidget(end, 1, Qt::AlignTop);
        row.times.insert(entryKey, {start, end});
        // The start alone is named and filed as the entry's field; the box and the end have names
        // of their own.
        framed(start);
        return box;
    }
    // What is left is typed in: of the kinds shownAsCell accepts, these are Text, Number, Money
    // and Percent.
    auto *text = new kit::DashTextField;
    text->input()->setLabel(m_t(entry.labelKey));
    if (!entry.look.placeholderKey.isEmpty())
        text->input()->setPlaceholder(m_t(entry.look.placeholderKey));
    else if (!entry.look.placeholderText.isEmpty())
        text->input()->setPlaceholder(entry.look.placeholderText);
    const bool figures = entry.kind != FieldKind::Text;
    // Figures run left to right in any language, and a direction declared in the entry's look
    // counts for Text alone.
    if (figures)
        text->input()->setTextDirection(Qt::LeftToRight);
    else if (entry.look.direction)
        text->input()->setTextDirection(*entry.look.direction);
    // A guarded pointer, which turns null when the field is destroyed, so a late change report is
    // ignored.
    QPointer<kit::DashTextField> shown(text);
    // A figure keeps what was typed; its check refuses it with the grammar's reason until it reads.
    text->setOnChanged([this, index, entryKey, figures, shown](const QString &typed) {
        // While m_showing is set, a change of text is not taken as the user's entry and does not
        // reach edit.
        if (m_showing || !shown)
            return;
        // A figure's digits are converted before it is stored, while plain text is stored exactly
        // as typed. If the conversion changed something, the next showTexts finds the field
        // different from the stored value and rewrites it.
        edit(index, entryKey, figures ? kit::dashLatinDigits(typed) : typed);
    });
    text->setLabel(label);
    row.texts.insert(entryKey, text);
    return framed(text);
}

// A figure's cell: its heading over the line's first row, then its words or its quantity.
QWidget *FormLines::buildFigure(Row &row, const QString &at, const FormLineFigure &figure,
                                bool labelled)
{
    // The heading and the value share one box, so that hiding or moving the cell takes both. The
    // value stays empty until showFigures fills it.
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    if (labelled) {
        QLabel *label = lineFieldHeading(box);
        label->setText(m_t(figure.labelKey));
        stack->addWidget(label);
        stack->setSpacing(design::VeltoSpace::md);
    }
    QWidget *value = nullptr;
    // A figure goes into row.figures or row.quantities, not both: plain ones are labels, others
    // are quantities with a unit. figureShown and showFigures look in the two maps in that order.
    if (figure.plain) {
        auto *words = new QLabel(box);
        words->setFont(design::DashType::body().font());
        words->setTextFormat(Qt::PlainText);
        // At the start edge of the line, whatever the text's own script (a
        // Latin name on an Arabic screen).
        kit::dashKeepAtStart(words);
        row.figures.insert(figure.key, words);
        value = words;
    } else {
        auto *quantity = new kit::OnHandFigure(box);
        quantity->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        row.quantities.insert(figure.key, quantity);
        value = quantity;
    }
    // The row number is part of the name: lines named "lines", row 2 and key "total" give
    // "lines-2-total".
    value->setObjectName(objectName() + u'-' + at + u'-' + figure.key);
    // As tall as the inputs beside it, so its words stand level with theirs.
    value->setMinimumHeight(design::VeltoSize::touch);
    stack->addWidget(value);
    // A width of 0 leaves the box to the layout. buildRow makes the same test and gives a box of
    // fixed width no stretch.
    if (figure.width > 0)
        box->setFixedWidth(figure.width);
    return box;
}

// Makes all the widgets of the line at this index, top to bottom: hairline, title, rows of cells,
// note. Values are left out, so showRow has to follow. The row's widget is a child of m_rowsBox
// but is not put into a layout here.
FormLines::Row FormLines::buildRow(int index)
{
    const QString prefix = objectName();
    const QString at = QString::number(index);
    Row row;
    // A narrow form boxes its lines even when the spec does not ask for it. This one flag then
    // decides the margins, hairline, title, headings and where the buttons align.
    const bool boxed = m_spec.boxed || m_narrow;
    row.widget = boxed ? new FormLineBox(m_rowsBox) : new QWidget(m_rowsBox);
    row.widget->setObjectName(prefix + QStringLiteral("-row-") + at);
    auto *column = new QVBoxLayout(row.widget);
    column->setContentsMargins(boxed ? QMargins(12, 12, 12, 12) : QMargins());
    column->setSpacing(8);
    // The hairline stands above its line and the first line has none, so three lines are parted by
    // two.
    if (m_spec.divided && !boxed && index > 0) {
        auto *line = new design::VeltoHairline(true, row.widget);
        line->setObjectName(prefix + QStringLiteral("-line-") + at);
        column->addWidget(line);
    }
    if (m_spec.title && boxed) {
        row.title = new QLabel(row.widget);
        row.title->setObjectName(prefix + u'-' + at + QStringLiteral("-title"));
        row.title->setTextFormat(Qt::PlainText);
        row.title->setFont(design::DashType::bodyMedium().font());
        // At the start edge by the layout: a title of digits alone reads left to right, and a
        // label as wide as the line would set it at the left in Arabic too.
        column->addWidget(row.title, 0, Qt::AlignLeading);
    }
    // The rows of cells as declared, else every shown field and then the figures on one row.
    std::vector<QStringList> rows
        = m_narrow && !m_spec.narrowRows.empty() ? m_spec.narrowRows : m_spec.rows;
    // With no rows declared for this width, one row is made of the shown fields in their declared
    // order, then the pick and inner entries wherever they fall among them, and the figures last.
    // Narrow rows, when empty, have already given way to the ordinary ones.
    if (rows.empty()) {
        QStringList all;
        for (const state::FormField &entry : m_field->subForm->fields)
            if (shownAsCell(entry) || entry.key == m_spec.pick || innerSpec(entry.key))
                all << entry.key;
        for (const FormLineFigure &figure : m_spec.figures)
            all << figure.key;
        rows.push_back(all);
    }
    // Labels over every line in a box; else the first line's head the others.
    const bool labelled = boxed || index == 0;
    for (const QStringList &keys : rows) {
        // Whether a heading stands over the row at all: a row of words alone needs no blank one.
        const bool rowHeaded
            = labelled && std::any_of(keys.begin(), keys.end(), [&](const QString &key) {
                  // A key that names an entry is judged by that entry alone. A switch does not
                  // count as headed, because its label is beside it and not above.
                  if (const state::FormField *entry = entryField(key))
                      return shownAsCell(*entry) && !entry->labelKey.isEmpty()
                             && entry->kind != FieldKind::Switch;
                  return std::any_of(
                      m_spec.figures.begin(), m_spec.figures.end(),
                      [&](const FormLineFigure &figure) { return figure.key == key; });
              });
        auto *layout = new QHBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        for (const QString &key : keys) {
            QWidget *cell = nullptr;
            // An entry that is not shown as a cell falls through to the figures, as does a key
            // with no entry. A key that matches neither adds nothing to the row.
            if (const state::FormField *entry = entryField(key);
                entry && (shownAsCell(*entry) || key == m_spec.pick || innerSpec(key))) {
                cell = buildEntry(row, index, *entry, labelled);
                // Under the first line's headings, a cell with no heading of its own (a day's
                // name, a switch) gets a blank one, so it stands level with the inputs.
                const bool headed = !entry->labelKey.isEmpty() && entry->kind != FieldKind::Switch;
                // Needed only where headings stand above unboxed cells. From the second unboxed
                // line on there are no headings, so rowHeaded is false and no blank is added.
                if (rowHeaded && !boxed && !headed)
                    cell = underBlankHeading(cell);
                // The outermost widget is recorded, blank heading included, since showRow hides
                // cells and fitWidths sizes them through this map.
                row.cells.insert(key, cell);
                // The pick gets twice the stretch of an ordinary cell. Clearing cell keeps the
                // shared addWidget at the end of the loop from adding it a second time.
                if (key == m_spec.pick) {
                    layout->addWidget(cell, 2, Qt::AlignTop);
                    cell = nullptr;
                }
            } else {
                for (const FormLineFigure &figure : m_spec.figures) {
                    if (figure.key != key)
                        continue;
                    auto *box = buildFigure(row, at, figure, labelled);
                    row.cells.insert(key, box);
                    cell = box;
                    // Plain words stretch by 2 and a quantity of fixed width by 0. A quantity
                    // without a width is left to the shared addWidget below, with a stretch of 1.
                    if (figure.plain || figure.width > 0) {
                        layout->addWidget(cell, figure.plain ? 2 : 0, Qt::AlignTop);
                        cell = nullptr;
                    }
                }
            }
            if (cell)
                layout->addWidget(cell, 1, Qt::AlignTop);
        }
        // The first row of cells is remembered because the buttons go at its end, and showMark
        // later inserts the badge there.
        if (!row.firstRow)
            row.firstRow = layout;
        column->addLayout(layout);
    }
    // In the unboxed first line the headings make the cells taller than their inputs, so the
    // buttons go to the bottom to stand beside the inputs. Elsewhere they go to the top.
    const Qt::Alignment buttonsAt = labelled && !boxed ? Qt::AlignBottom : Qt::AlignTop;
    if (m_spec.reorderable) {
        row.up = linesButton(QStringLiteral("arrow-up"), m_t(QStringLiteral("common.forms.moveUp")),
                             prefix + QStringLiteral("-up-") + at);
        // The target is not checked here: showRow disables Up on the first line and Down on the
        // last, so a press does not ask for a place outside the list.
        row.up->setAction([this, index] { moveLine(index, index - 1); });
        row.firstRow->addWidget(row.up, 0, buttonsAt);
        row.down = linesButton(QStringLiteral("arrow-down"),
                               m_t(QStringLiteral("common.forms.moveDown")),
                               prefix + QStringLiteral("-down-") + at);
        row.down->setAction([this, index] { moveLine(index, index + 1); });
        row.firstRow->addWidget(row.down, 0, buttonsAt);
    }
    // In a fixed list row.remove stays null. showRow tests for that, and showMark counts on it
    // when it places the badge.
    if (!m_spec.fixed) {
        row.remove = linesButton(
            m_spec.removeIcon.isEmpty() ? QStringLiteral("x") : m_spec.removeIcon,
            m_spec.removeLabel.isEmpty() ? m_t(QStringLiteral("common.forms.removeLine"))
                                         : m_spec.removeLabel,
            prefix + QStringLiteral("-remove-") + at);
        row.remove->setAction([this, index] { removeLine(index); });
        row.firstRow->addWidget(row.remove, 0, buttonsAt);
    }
    // The note and its lock are built for every line but start hidden; showMark shows them when
    // the line has a note to give.
    row.noteBox = new FormDashedBox(row.widget);
    auto *noteLine = new QHBoxLayout(row.noteBox);
    noteLine->setContentsMargins(0, 0, 0, 0);
    noteLine->setSpacing(8);
    row.lock = new kit::DashIcon(QStringLiteral("lock"), 14, row.noteBox);
    row.lock->hide();
    noteLine->addWidget(row.lock, 0, Qt::AlignVCenter);
    row.note = lineNoteLabel(row.noteBox);
    row.note->setObjectName(prefix + u'-' + at + QStringLiteral("-mark"));
    noteLine->addWidget(row.note, 1);
    row.noteBox->hide();
    column->addWidget(row.noteBox);
    // Runs last because it reads row.cells, which the loops above fill.
    fitWidths(row);
    return row;
}

// Fixes the widths that the spec sets by entry key, chosen by the width of the whole window and
// not of the line. Figures are passed over, as they take their width in buildFigure.
void FormLines::fitWidths(Row &row)
{
    const int windowWidth = window()->width();
    for (auto it = m_spec.widths.cbegin(); it != m_spec.widths.cend(); ++it)
        if (QWidget *cell = row.cells.value(it.key()); cell && entryField(it.key())) {
            const int width = it->at(windowWidth);
            // A width of 0 or less leaves the cell flexible. setFixedWidth sets the minimum too,
            // so the minimum tells whether this width is already in force and spares a needless
            // new layout.
            if (width > 0 && cell->minimumWidth() != width)
                cell->setFixedWidth(width);
        }
}

// Brings the typed fields in line with the stored values, then refreshes the placeholder, spoken
// name and unit that the spec works out for this line. A placeholder function in the spec replaces
// the text set in buildEntry.
void FormLines::showTexts(Row &row, const FormLine &line)
{
    const QVariantMap &values = line.values();
    for (auto it = row.texts.begin(); it != row.texts.end(); ++it) {
        const QString text = values.value(it.key()).toString();
        // The field is written only when its visible text or its own value differs from the stored
        // one, so a field being typed in is left alone while they agree.
        if ((*it)->input()->text() != text || (*it)->value() != text)
            (*it)->setValue(text);
        if (m_spec.placeholder)
            (*it)->input()->setPlaceholder(m_spec.placeholder(line, it.key()));
        if (m_spec.spoken)
            (*it)->input()->setAccessibleName(m_spec.spoken(line, it.key()));
        if (m_spec.suffix) {
            const QString unit = m_spec.suffix(line, it.key());
            const QLabel *shownUnit = (*it)->input()->suffixLabel();
            // A field with no suffix label counts as having an empty unit, so an empty unit does
            // not cause a write.
            if ((shownUnit ? shownUnit->text() : QString()) != unit)
                (*it)->input()->setSuffix(unit);
        }
    }
}

// Writes the line's values and state into a row that buildRow made. It can be called repeatedly,
// as most controls are touched only on a difference. count is the number of lines in the list and
// decides on the remove and down buttons.
void FormLines::showRow(Row &row, const FormLine &line, int count)
{
    const QVariantMap &values = line.values();
    showTexts(row, line);
    for (auto it = row.selects.begin(); it != row.selects.end(); ++it) {
        std::optional<std::vector<kit::DashOption>> options;
        // The spec may give options for this line and key; when it has no function or returns
        // nothing, the entry's own options are used. They go in before the value, so that the
        // choice is set against the new list.
        if (m_spec.options)
            options = m_spec.options(line, it.key());
        if (!options)
            options = entryOptions(it.key());
        if (!sameLineOptions((*it)->select()->options(), *options))
            (*it)->select()->setOptions(std::move(*options));
        const QString chosen = values.value(it.key()).toString();
        // An empty stored string becomes an invalid QVariant, meaning no choice, and not a choice
        // whose value is the empty string.
        const QVariant shown = chosen.isEmpty() ? QVariant() : QVariant(chosen);
        if ((*it)->select()->value() != shown)
            (*it)->select()->setValue(shown);
    }
    for (auto it = row.switches.begin(); it != row.switches.end(); ++it) {
        if ((*it)->toggle()->value() != values.value(it.key()).toBool())
            (*it)->toggle()->setValue(values.value(it.key()).toBool());
        if (m_spec.label)
            (*it)->setTitle(m_spec.label(line, it.key()));
        if (m_spec.hint)
            (*it)->setHint(m_spec.hint(line, it.key()));
    }
    // The controls that cannot be read back are given a value only when it changed.
    const auto changedGiven = [&row, &values](const QString &key) {
        // Compares with the value last handed over, not with what the control shows. The first
        // call for a key has nothing recorded and returns true, even for an empty value; a second
        // call with the same value returns false. It records as it answers, so it should be asked
        // once per key in a pass.
        const QVariant value = values.value(key);
        const auto given = row.given.constFind(key);
        if (given != row.given.constEnd() && *given == value)
            return false;
        row.given.insert(key, value);
        return true;
    };
    for (auto it = row.segments.begin(); it != row.segments.end(); ++it)
        if (changedGiven(it.key()))
            (*it)->setValue(values.value(it.key()).toString());
    for (auto it = row.dates.begin(); it != row.dates.end(); ++it) {
        if (!changedGiven(it.key()))
            continue;
        // Empty text and text that is not an ISO date both give an invalid QDate, which clears the
        // field.
        const QDate day = QDate::fromString(values.value(it.key()).toString(), Qt::ISODate);
        (*it)->field()->setValue(day.isValid() ? std::optional<QDate>(day) : std::nullopt);
    }
    for (auto it = row.times.begin(); it != row.times.end(); ++it) {
        if (!changedGiven(it.key()))
            continue;
        if (it->second) {
            // A list shorter than two is no trouble: value() returns an empty string for a missing
            // part.
            const QStringList parts = values.value(it.key()).toStringList();
            it->first->field()->setValue(parts.value(0));
            it->second->field()->setValue(parts.value(1));
        } else {
            it->first->field()->setValue(values.value(it.key()).toString());
        }
    }
    for (auto it = row.days.begin(); it != row.days.end(); ++it) {
        // Chips are set on every pass from the stored mask: with mask 5, the chips at 0 and 2 are
        // lit and the other five are not.
        const qint64 mask = weekdayMaskOf(values.value(it.key()));
        for (int day = 0; day < 7; ++day) {
            const bool set = (mask & (qint64{1} << day)) != 0;
            (*it)[std::size_t(day)]->setChipSelected(set);
            (*it)[std::size_t(day)]->setSelected(set);
        }
        // The button names what its next press will do: clear the days when the week is full,
        // otherwise take every day.
        const QString all
            = m_t((mask & kFlEveryDay) == kFlEveryDay ? QStringLiteral("common.forms.clearDays")
                                                      : QStringLiteral("common.forms.everyDay"));
        if (kit::DashButton *button = row.allDays.value(it.key()); button->label() != all)
            button->setLabel(all);
    }
    // Checked on every pass, since the date may have been unknown when the field was built or may
    // have moved on since.
    if (const std::optional<QDate> today = m_view.today())
        for (auto it = row.dates.begin(); it != row.dates.end(); ++it)
            if ((*it)->field()->today() != *today)
                (*it)->field()->setToday(*today);
    for (auto it = row.words.begin(); it != row.words.end(); ++it)
        (*it)->setText(optionLabel(it.key(), values.value(it.key()).toString()));
    enableRow(row, line);
    if (m_spec.visible)
        for (auto it = row.cells.begin(); it != row.cells.end(); ++it)
            setVisibleIfChanged(*it, m_spec.visible(line, it.key()));
    // Without a shown function the line is visible. A hidden line is still filled in, so it is up
    // to date when it appears.
    setVisibleIfChanged(row.widget, !m_spec.shown || m_spec.shown(line));
    row.showFigures(m_spec.figures, line);
    // The title label was made only if the spec has a title function, so the function needs no
    // test of its own here.
    if (row.title)
        row.title->setText(m_spec.title(line));
    showMark(row, line);
    // Hidden when the form is not editable, whatever the count. The move buttons follow the same
    // flag but are disabled, not hidden, at the ends of the list.
    if (row.remove)
        setVisibleIfChanged(row.remove, m_editable && removeShown(m_spec, line, count));
    if (row.up) {
        setVisibleIfChanged(row.up, m_editable);
        row.up->setEnabled(line.index() > 0);
    }
    if (row.down) {
        setVisibleIfChanged(row.down, m_editable);
        // With three lines, index 2 gives 3 < 3, which is false, so the last line cannot move
        // down.
        row.down->setEnabled(line.index() + 1 < count);
    }
}

// Which of a line's controls take input: the form's and the line's say.
void FormLines::enableRow(Row &row, const FormLine &line)
{
    const QVariantMap &values = line.values();
    // The form's flag comes first: when it is off, the spec's function is not even asked. When it
    // is on and there is no function, every key takes input.
    const auto takes = [this, &line](const QString &key) {
        return m_editable && (!m_spec.enabled || m_spec.enabled(line, key));
    };
    for (auto it = row.texts.begin(); it != row.texts.end(); ++it)
        (*it)->input()->setInputEnabled(takes(it.key()));
    for (auto it = row.selects.begin(); it != row.selects.end(); ++it)
        (*it)->select()->setSelectEnabled(takes(it.key()));
    for (auto it = row.switches.begin(); it != row.switches.end(); ++it)
        (*it)->toggle()->setControlEnabled(takes(it.key()));
    for (auto it = row.segments.begin(); it != row.segments.end(); ++it)
        (*it)->setControlEnabled(takes(it.key()));
    for (auto it = row.dates.begin(); it != row.dates.end(); ++it)
        (*it)->field()->setFieldEnabled(takes(it.key()));
    for (auto it = row.days.begin(); it != row.days.end(); ++it) {
        for (kit::DashChoiceChip *chip : *it)
            chip->setPressEnabled(takes(it.key()));
        row.allDays.value(it.key())->setPressEnabled(takes(it.key()));
    }
    // The clear button is hidden and not disabled: it appears only while the date takes input and
    // there is a day to clear.
    for (auto it = row.dateClears.begin(); it != row.dateClears.end(); ++it)
        setVisibleIfChanged(*it, takes(it.key()) && !values.value(it.key()).toString().isEmpty());
    for (auto it = row.times.begin(); it != row.times.end(); ++it) {
        it->first->field()->setFieldEnabled(takes(it.key()));
        if (it->second)
            it->second->field()->setFieldEnabled(takes(it.key()));
    }
    // Inner lines get their values here as well as their state; showRow has no other step for
    // them. The flag must be set before show, so that what it puts up already follows the new
    // state.
    for (auto it = row.inner.begin(); it != row.inner.end(); ++it) {
        (*it)->m_editable = takes(it.key());
        (*it)->show(values.value(it.key()));
    }
}

// A line's mark: a note under it, or a badge on its first row.
void FormLines::showMark(Row &row, const FormLine &line)
{
    // A mark is either a note or a badge, as its badge flag says. One with empty text shows
    // neither, and a line without a mark has its earlier note hidden and its badge removed.
    const std::optional<FormLineMark> mark = m_spec.mark ? m_spec.mark(line) : std::nullopt;
    const bool note = mark && !mark->badge && !mark->text.isEmpty();
    setVisibleIfChanged(row.noteBox, note);
    if (note) {
        row.noteBox->setDashed(mark->locked);
        setVisibleIfChanged(row.lock, mark->locked);
        row.noteBox->setToolTip(mark->tooltip);
        row.note->setText(mark->text);
        row.note->setToolTip(mark->tooltip);
        QPalette palette = row.note->palette();
        // The shortage colour needs both the shortage flag and the Danger tone; with any other
        // tone the flag changes nothing and the tone decides.
        palette.setColor(QPalette::WindowText,
                         mark->shortage && mark->tone == design::DashTone::Danger
                             ? design::VeltoTheme::of(this).colors().shortageText()
                             : lineToneColour(this, mark->tone));
        row.note->setPalette(palette);
    }
    const bool badge = mark && mark->badge && !mark->text.isEmpty();
    // A badge is replaced, not altered: it is deleted when it is no longer wanted or when its
    // words or tone differ. The pointer then reads null, which the next test relies on to build
    // the new one; an unchanged badge stays.
    if (row.badge
        && (!badge || row.badge->label() != mark->text || row.badge->tone() != mark->tone))
        delete row.badge.data();
    if (badge && !row.badge) {
        row.badge = new kit::DashStatusPill(mark->text, mark->tone, row.widget);
        row.badge->setObjectName(objectName() + u'-' + QString::number(line.index())
                                 + QStringLiteral("-badge"));
        row.badge->setToolTip(mark->tooltip);
        // Placed just before the remove button, which is the last item of the row: two cells and
        // the button make a count of 3, so the badge goes in at 2. A fixed list has no such
        // button, and the badge goes at the end.
        row.firstRow->insertWidget(row.firstRow->count() - (m_spec.fixed ? 0 : 1), row.badge, 0,
                                   Qt::AlignVCenter);
    }
}

} // namespace velto::pages
