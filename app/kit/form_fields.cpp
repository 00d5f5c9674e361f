/*
 * Builds labelled form fields around kit inputs, from text, numbers and dates to switches and
 * checkboxes. The shared base holds label, note, description, error and flash as state; its
 * setters lead to refresh, which rewrites the labels and tells the input whether it is invalid
 * through the function given to setInput. Derived fields create their input first and then hand it
 * over. Changes run from the input to the owner's callback, with money converted between major and
 * minor units on the way. The bilingual field pairs two text fields and moves them between row and
 * column as it is resized.
 */
#include "kit/form_fields.h"

#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/decorative.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/number_input.h"
#include "kit/time.h"
#include "state/format/dash_format.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

namespace {

// A form's wrapped lines sit deep in column layouts, each asking their height several times a pass.
QLabel *formLabel(const design::VeltoTextStyle &style)
{
    // Made without a parent; the layout it ends up in gives it one.
    auto *label = new DashLabel;
    label->setFont(style.font());
    label->setWordWrap(true);
    return label;
}

void colour(QLabel *label, const QColor &color)
{
    // A field refreshes its labels' colours on every change: a palette set again, though the
    // same, is resolved and sent to the label anew. Already set to this colour, it stays.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    // Equal colours are not enough to skip. A label that merely inherits this colour would follow
    // its parent's next change, so the palette must also have been set on the label itself with
    // the same roles resolved.
    if (label->testAttribute(Qt::WA_SetPalette) && palette == label->palette()
        && palette.resolveMask() == label->palette().resolveMask())
        return;
    label->setPalette(palette);
}

} // namespace

DashFormField::DashFormField(QWidget *parent)
    : QWidget(parent)
    , m_label(formLabel(design::DashType::bodyMedium()))
    , m_message(formLabel(design::DashType::body()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::md);
    m_labelLine = new QHBoxLayout;
    m_labelLine->setSpacing(VeltoSpace::xs);
    m_labelLine->addWidget(m_label, 1);
    // The label line has no parent widget until here, so this call is what makes m_label a child
    // of the field.
    column->addLayout(m_labelLine);
    column->addWidget(m_message);
    // One line each: wrapping labels make grid rows squeeze the input under them.
    m_label->setWordWrap(false);
    // The kept line closes once the user has left the field.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_focusWatch = connect(app, &QApplication::focusChanged, this, [this] {
            // The application already names the new focus widget when the signal comes, so typedIn
            // tells whether focus went outside. A move between two parts of the same field leaves
            // the line open.
            if (m_keepsMessageLine && !typedIn())
                refresh();
        });
    refresh();
}

// True while the keyboard focus is on the field or on anything nested in it, and false when the
// application has no focus widget.
bool DashFormField::typedIn() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

DashFormField::~DashFormField()
{
    // Qt drops connections to this object only in the QObject destructor, after this class's
    // members are gone. Tearing down a focused child before that can emit focusChanged, and the
    // handler would then read destroyed members.
    disconnect(m_focusWatch);
}

void DashFormField::setInput(QWidget *input, std::function<void(bool)> applyInvalid)
{
    m_input = input;
    m_applyInvalid = std::move(applyInvalid);
    // Index 1 lies between the label line at 0 and the message. The cast holds because the
    // constructor installs a QVBoxLayout. The refresh that follows calls applyInvalid at once, so
    // whatever that function uses must exist by now.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, input);
    refresh();
}

void DashFormField::setLabel(const QString &label)
{
    m_labelText = label;
    refresh();
}

void DashFormField::setDescription(const QString &description)
{
    m_description = description;
    refresh();
}

void DashFormField::setErrorText(const std::optional<QString> &errorText)
{
    // An empty string counts as no error, so clearing with empty text or with none gives the same
    // state.
    std::optional<QString> next = errorText && !errorText->isEmpty() ? errorText : std::nullopt;
    // Lines of fields are told their errors again on every change of the form: the same one
    // changes nothing (the kept line follows the focus by itself).
    if (next == m_errorText)
        return;
    m_errorText = std::move(next);
    refresh();
}

void DashFormField::setRequired(bool required)
{
    m_required = required;
    refresh();
}

void DashFormField::setLabelNote(const QString &note)
{
    m_note = note;
    refresh();
}

void DashFormField::setLabelIcon(const QString &icon)
{
    // Built on first use; later calls only change the glyph.
    if (!m_labelIcon) {
        m_labelIcon = new DashIcon(icon, 14, this);
        m_labelIcon->setObjectName(QStringLiteral("dash-label-icon"));
        // The label's index is looked up again for the spacing because this insert shifts it: with
        // the label at 0, the icon takes 0, the label moves to 1, and the spacing put at 1 lands
        // between them.
        m_labelLine->insertWidget(m_labelLine->indexOf(m_label), m_labelIcon, 0, Qt::AlignVCenter);
        // The glyph stands 6 from its name, the label line's other parts 4 apart; a Latin name
        // ("X") on an Arabic form stays beside its glyph rather than at the far end.
        m_labelLine->insertSpacing(m_labelLine->indexOf(m_label), VeltoSpace::sm - VeltoSpace::xs);
        dashKeepAtStart(m_label);
    }
    m_labelIcon->setName(icon);
    refresh();
}

// A bare field hides its label, icon, note and message, but refresh still passes the invalid state
// to the input. Fields that draw their own words beside the control use it.
void DashFormField::setBare(bool bare)
{
    m_bare = bare;
    refresh();
}

// Shows a passing text in the message line in the error colour, without marking the input invalid.
// A standing error takes precedence, so the flash stays unseen while there is one.
void DashFormField::flashMessage(const QString &text)
{
    m_flash = text;
    const int flash = ++m_flashes;
    refresh();
    // Each timer remembers the number of its flash. If a second flash comes while the first is
    // showing, the first timer finds 1 against 2 and leaves the newer text alone. With the field
    // as context, the timer does nothing once the field is destroyed.
    QTimer::singleShot(kDashRefusalShownMs, this, [this, flash] {
        if (flash != m_flashes)
            return;
        m_flash.clear();
        refresh();
    });
}

// Only the error counts here; refresh takes the invalid state from this result, so a flash or
// description never sets it.
std::optional<QString> DashFormField::message() const
{
    return m_errorText;
}

// Derives the whole look from the stored state, so the setters may be called in any order and
// repeatedly. It also runs from the constructor, before there is an input, note or icon, hence the
// null checks.
void DashFormField::refresh()
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const auto shown = message();
    const bool bad = shown.has_value();
    if (m_applyInvalid)
        m_applyInvalid(bad);
    // Rich text only for the required mark's colour: a rich label carries a text document of its
    // own, laid out again on every pass, and a form of lines holds hundreds of labels.
    if (m_required) {
        // The label text is escaped because it now sits inside markup: a name such as "A < B"
        // would otherwise be read as the start of a tag.
        m_label->setTextFormat(Qt::RichText);
        m_label->setText(
            m_labelText.toHtmlEscaped()
            + QStringLiteral("<span style=\"color:%1\"> *</span>").arg(c.errorText().name()));
    } else {
        // Set explicitly, since the label may have been rich text while the field was required,
        // and so that markup in a name shows as typed.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setText(m_labelText);
    }
    colour(m_label, bad ? c.errorText() : c.text);
    m_label->setVisible(!m_bare && !m_labelText.isEmpty());
    if (m_labelIcon) {
        m_labelIcon->setColor(c.textMuted);
        m_labelIcon->setVisible(!m_bare && !m_labelText.isEmpty());
    }
    // Made once a note is set: most fields have none, and a line of fields holds many.
    if (!m_noteLabel && !m_note.isEmpty()) {
        m_noteLabel = formLabel(design::DashType::small());
        m_noteLabel->setWordWrap(false);
        m_labelLine->addWidget(m_noteLabel, 0, Qt::AlignTop);
    }
    if (m_noteLabel) {
        m_noteLabel->setText(m_note);
        colour(m_noteLabel, c.textFaint);
        m_noteLabel->setVisible(!m_bare && !m_note.isEmpty());
    }
    // Error first, then flash, then description. The first two open the kept line, which stops the
    // widgets below from jumping when the text goes away while the user is still typing.
    if (bad) {
        m_message->setText(*shown);
        colour(m_message, c.errorText());
        m_message->setAccessibleDescription(*shown);
        m_keepsMessageLine = true;
    } else if (!m_flash.isEmpty()) {
        m_message->setText(m_flash);
        colour(m_message, c.errorText());
        m_message->setAccessibleDescription(m_flash);
        m_keepsMessageLine = true;
    } else {
        m_message->setText(m_description);
        colour(m_message, c.textMuted);
        m_message->setAccessibleDescription(m_description);
        // The line is given up only when focus is outside the field; until then the focus watch
        // waits to call refresh again.
        if (!typedIn())
            m_keepsMessageLine = false;
    }
    // Example: an error is corrected in a field without a description. The message is now empty
    // and hidden, but while focus stays it retains its size, with a minimum of one text line, so
    // nothing moves. After focus leaves, the minimum is 0 and the space closes.
    QSizePolicy policy = m_message->sizePolicy();
    policy.setRetainSizeWhenHidden(m_keepsMessageLine && !m_bare);
    m_message->setSizePolicy(policy);
    m_message->setMinimumHeight(
        m_message->text().isEmpty() && m_keepsMessageLine ? m_message->fontMetrics().height() : 0);
    m_message->setVisible(!m_bare && !m_message->text().isEmpty());
}

// ---------------------------------------------------------------------------------------------

DashTextField::DashTextField(QWidget *parent)
    : DashFormField(parent)
    , m_input(new DashTextInput)
{
    // Reads m_onChanged at the moment of typing, so a callback set or replaced later takes effect.
    m_input->setOnChanged([this](const QString &text) {
        if (m_onChanged)
            m_onChanged(text);
    });
    setInput(m_input, [this](bool invalid) { m_input->setInvalid(invalid); });
}

void DashTextField::setValue(const QString &value)
{
    // Holds the last value given from outside; text typed by the user goes out through m_onChanged
    // and is not written here.
    m_value = value;
    m_input->setValue(value);
}

void DashTextField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashTextField::setPlaceholder(const QString &placeholder)
{
    m_input->setPlaceholder(placeholder);
}

// Heights are a number of text lines plus padding above and below. With 3 and 8 the box may be 3
// to 8 lines high; with 5 and 2 the larger count is used for both limits, so the maximum never
// falls below the minimum.
void DashTextField::setMultiline(int minLines, int maxLines)
{
    m_input->setMaxLines(maxLines);
    m_input->setMinimumHeight(minLines * VeltoSize::textLine + 2 * VeltoSpace::md);
    // A text box asks for more than its lines; held to them, a longer text scrolls inside.
    m_input->setMaximumHeight(std::max(minLines, maxLines) * VeltoSize::textLine
                              + 2 * VeltoSpace::md);
}

// Moves the input out of the column into a row of its own, with a fixed width and an optional unit
// after it.
void DashTextField::setShortInput(int width, const QString &unitAfter)
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Taken before the input is removed, so the row can go into the same place between label and
    // message. After a first call the input sits in the nested row, the column no longer finds it,
    // and a second call changes nothing.
    const int at = column->indexOf(m_input);
    if (at < 0)
        return;
    column->removeWidget(m_input);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(VeltoSpace::sm);
    m_input->setFixedWidth(width);
    row->addWidget(m_input);
    if (!unitAfter.isEmpty()) {
        m_unit = formLabel(design::DashType::body());
        m_unit->setWordWrap(false);
        m_unit->setText(unitAfter);
        colour(m_unit, design::VeltoColors::of(this).textMuted);
        row->addWidget(m_unit);
    }
    // Takes up the rest of the width, so input and unit stay together at the start of the line.
    row->addStretch(1);
    // Also gives the unit label its parent; until now it was in a layout that belonged to no
    // widget.
    column->insertLayout(at, row);
}

DashNumberField::DashNumberField(QWidget *parent)
    : DashFormField(parent)
    , m_input(new DashNumberInput)
{
    // Lets the field hold no number at all, which is different from zero.
    m_input->setAllowEmpty(true);
    setInput(m_input, [this](bool invalid) { m_input->setInvalid(invalid); });
}

DashMoneyField::DashMoneyField(QWidget *parent)
    : DashFormField(parent)
    , m_input(new DashNumberInput)
{
    m_input->setRange(0);
    m_input->setStep(50);
    m_input->setDecimals(2);
    m_input->setMinDecimals(2);
    m_input->setAllowEmpty(true);
    // The owner gets none in two cases: the input is empty, or checkedPiastres gives none for the
    // amount.
    m_input->setOnChanged([this](std::optional<double> major) {
        // The input rounds to its two decimals; piastres past the money limit are none.
        if (m_onChanged)
            m_onChanged(major ? state::checkedPiastres(*major, state::kMaxPiastres) : std::nullopt);
    });
    setInput(m_input, [this](bool invalid) { m_input->setInvalid(invalid); });
    applyCurrency();
}

// Takes minor units and shows major ones: 1250 goes in as 12.5. Zero is passed on as 0.0, while
// none empties the input.
void DashMoneyField::setValue(std::optional<qint64> minor)
{
    m_input->setValue(minor ? std::optional<double>(double(*minor) / 100.0) : std::nullopt);
}

void DashMoneyField::setOnChanged(std::function<void(std::optional<qint64>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashMoneyField::applyCurrency()
{
    const QString currency = dashFormat(this).currencyLabel();
    m_input->setSuffix(currency);
    m_input->setUnit(currency);
}

// The currency label is looked up from this widget, so a field built before it joined its form
// asks again once it gets a parent, and again when the locale changes.
void DashMoneyField::changeEvent(QEvent *event)
{
    DashFormField::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::ParentChange)
        applyCurrency();
}

DashSelectField::DashSelectField(std::vector<DashOption> options, const QString &label,
                                 QWidget *parent)
    : DashFormField(parent)
    , m_select(new DashSelect(std::move(options), label))
{
    m_select->setExpand(true);
    m_select->setBold(false);
    setLabel(label);
    setInput(m_select, [this](bool invalid) { m_select->setInvalid(invalid); });
}

DashSwitchField::DashSwitchField(const QString &label, const QString &description, QWidget *parent)
    : DashFormField(parent)
    , m_switch(new DashSwitch)
{
    // The row below has its own title and hint, so the base's label and message are kept hidden.
    setBare(true);
    auto *row = new QWidget;
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(VeltoSpace::lg);
    m_texts = new QVBoxLayout;
    m_texts->setSpacing(VeltoSpace::xxs);
    m_title = formLabel(design::DashType::bodyMedium());
    // The switch carries these words as its name: a reader hears them once, on the control.
    dashDecorative(m_title);
    m_title->setText(label);
    m_texts->addWidget(m_title);
    m_row->addLayout(m_texts, 1);
    m_row->addWidget(m_switch, 0, Qt::AlignTop);
    m_switch->setLabel(label);
    setHint(description);
    setInput(row, {});
}

// Title and switch label must change together: the title is marked decorative, so the switch alone
// carries the name for a screen reader.
void DashSwitchField::setTitle(const QString &title)
{
    m_title->setText(title);
    m_switch->setLabel(title);
}

// The hint label is made when the first non-empty hint arrives and reused afterwards, hidden when
// the text is cleared. It is appended to the texts, so a note added earlier stays above it.
void DashSwitchField::setHint(const QString &hint)
{
    if (!m_hint && hint.isEmpty())
        return;
    if (!m_hint) {
        m_hint = formLabel(design::DashType::body());
        colour(m_hint, design::VeltoColors::of(this).textMuted);
        m_texts->addWidget(m_hint);
        // setTapsAnywhere could not reach a label that did not exist yet, so its filter is
        // installed here.
        if (m_tapsAnywhere)
            m_hint->installEventFilter(this);
    }
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void DashSwitchField::setTapsAnywhere(bool on)
{
    m_tapsAnywhere = on;
    // m_hint is null until a hint is set; setHint catches up for it.
    for (QLabel *words : {m_title, m_hint})
        if (words) {
            words->removeEventFilter(this);
            if (on)
                words->installEventFilter(this);
        }
}

bool DashSwitchField::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tapsAnywhere && event->type() == QEvent::MouseButtonRelease
        && (watched == m_title || watched == m_hint)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *words = static_cast<QWidget *>(watched);
        // A release goes to the widget that took the press even if the pointer has left it, so a
        // press dragged off the words does not flip the switch.
        if (mouse->button() == Qt::LeftButton
            && words->rect().contains(mouse->position().toPoint())) {
            m_switch->activate();
            return true;
        }
    }
    return DashFormField::eventFilter(watched, event);
}

QString DashSwitchField::hint() const
{
    return m_hint ? m_hint->text() : QString();
}

void DashSwitchField::setIcon(const QString &glyph)
{
    // Deleting the slot also deletes the icon inside and takes it out of the row. The pointer is
    // cleared at once because an empty glyph returns early, and the next call would delete the
    // same slot again.
    delete m_icon;
    m_icon = nullptr;
    if (glyph.isEmpty())
        return;
    // Beside the label's first line.
    auto *slot = new QWidget;
    auto *inside = new QVBoxLayout(slot);
    inside->setContentsMargins(0, 2, 0, 0);
    inside->addWidget(new DashIcon(glyph, 16));
    m_row->setSpacing(VeltoSpace::md);
    m_row->insertWidget(0, slot, 0, Qt::AlignTop);
    m_icon = slot;
}

void DashSwitchField::addNote(QWidget *note)
{
    m_texts->addWidget(note);
}

namespace {

// The pressable surface of a checkbox field: it lays out box, title and description and takes the
// presses for all of them, while the box only displays.
class CheckboxFace : public DashPressable
{
public:
    CheckboxFace(DashCheckbox *box, const QString &label, const QString &description,
                 QWidget *parent)
        : DashPressable(parent)
    {
        setButtonRole(false);
        setPressScale(false);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *slot = new QWidget;
        slot->setFixedWidth(VeltoSize::checkSlot);
        auto *slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        // The face takes the presses, so the box is only as wide as it is drawn: in its touch
        // square it reached past the narrower slot into the label, or out of the slot in Arabic.
        box->setFixedWidth(VeltoSize::icon);
        slotLayout->addWidget(box, 0, Qt::AlignTop | Qt::AlignLeading);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(slot, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, VeltoSpace::mdPlus, 0, 0);
        texts->setSpacing(VeltoSpace::xxs);
        m_title = formLabel(design::DashType::bodyMedium());
        // The title stays on one line; the description below keeps the wrapping that formLabel
        // turns on.
        m_title->setWordWrap(false);
        m_title->setText(label);
        texts->addWidget(m_title);
        if (!description.isEmpty()) {
            auto *text = formLabel(design::DashType::body());
            text->setText(description);
            colour(text, design::VeltoColors::of(this).textMuted);
            texts->addWidget(text);
        }
        row->addLayout(texts);
    }
    void setTitleEnabled(bool enabled)
    {
        const design::VeltoColors &c = design::VeltoColors::of(this);
        colour(m_title, enabled ? c.text : c.textFaint);
    }

protected:
    // The face draws nothing of its own, with no hover fill or ring; the child box and labels are
    // all there is to see.
    void paintFace(QPainter &, const QRectF &, const DashPressState &) override {}

private:
    QLabel *m_title;
};

} // namespace

DashCheckboxField::DashCheckboxField(const QString &label, const QString &description,
                                     QWidget *parent)
    : DashFormField(parent)
    , m_box(new DashCheckbox)
{
    setBare(true);
    m_box->setLabel(label);
    // The box's own change handler does nothing; changes are reported by the tap on the face.
    m_box->setOnChanged([](bool) {});
    auto *face = new CheckboxFace(m_box, label, description, nullptr);
    m_press = face;
    face->setSemanticLabel(label);
    face->setChecked(false);
    // Offers the opposite of the stored value and leaves m_value alone. The tick changes when the
    // owner answers with setValue.
    face->setOnTap([this] {
        if (m_onChanged)
            m_onChanged(!m_value);
    });
    setInput(face, [this](bool invalid) { m_box->setInvalid(invalid); });
    // A description wraps at the field's width, so the field takes its row's width then; held
    // to its hint it wrapped at the title's width into more lines than its row gave it.
    setSizePolicy(description.isEmpty() ? QSizePolicy::Maximum : QSizePolicy::Preferred,
                  QSizePolicy::Preferred);
    setFieldEnabled(true);
}

// Value, drawn box and the face's checked state are set together; the next tap is computed from
// m_value.
void DashCheckboxField::setValue(bool value)
{
    m_value = value;
    m_box->setValue(value);
    m_press->setChecked(value);
}

void DashCheckboxField::setOnChanged(std::function<void(bool)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

// Stops the presses and dims both box and title. The cast relies on the constructor having put a
// CheckboxFace in m_press, so any other pressable there would break it.
void DashCheckboxField::setFieldEnabled(bool enabled)
{
    m_press->setPressEnabled(enabled);
    m_box->setControlEnabled(enabled);
    static_cast<CheckboxFace *>(m_press)->setTitleEnabled(enabled);
}

DashDateFormField::DashDateFormField(QWidget *parent)
    : DashFormField(parent)
    , m_field(new DashDateField)
{
    m_field->setWarnPast(false);
    setInput(m_field, [this](bool invalid) { m_field->setInvalid(invalid); });
}

DashTimeFormField::DashTimeFormField(QWidget *parent)
    : DashFormField(parent)
    , m_field(new DashTimeField)
{
    m_field->setClearable(true);
    setInput(m_field, [this](bool invalid) { m_field->setInvalid(invalid); });
}

// Turns zone names into options whose value and label are the name as given, in the order of the
// list.
std::vector<DashOption> dashTimezoneOptions(const QStringList &zones, const QString &value)
{
    std::vector<DashOption> options;
    auto add = [&options](const QString &zone) {
        DashOption option;
        option.value = zone;
        option.label = zone;
        // Lets a search with spaces match: "America/New_York" gets the keywords "America New
        // York". The copy is needed because replace edits its string in place.
        option.keywords = QString(zone).replace('/', ' ').replace('_', ' ');
        options.push_back(option);
    };
    // A stored zone that the list lacks goes in first, so the select has an option for the current
    // value. An empty value adds nothing.
    if (!value.isEmpty() && !zones.contains(value))
        add(value);
    for (const QString &zone : zones)
        add(zone);
    return options;
}

DashTimezoneSelect::DashTimezoneSelect(const QStringList &zones, const QString &value,
                                       const QString &label, QWidget *parent)
    : DashSelectField(dashTimezoneOptions(zones, value), label, parent)
{
    const DashKitStrings strings = dashStrings(parent);
    select()->setSearchable(true, strings.searchTimezone());
    select()->setPlaceholder(strings.selectTimezone());
    // Always finds an option when not empty, since dashTimezoneOptions adds a value the list
    // lacks.
    select()->setValue(value);
}

DashBilingualField::DashBilingualField(const QString &label, bool multiline, QWidget *parent)
    : QWidget(parent)
    , m_english(new DashTextField)
    , m_arabic(new DashTextField)
{
    m_english->setLabel(label);
    m_english->input()->setTextDirection(Qt::LeftToRight);
    // The untranslated label is kept so that followScope can build the Arabic one again.
    m_label = label;
    m_arabicLabel = dashStrings(parent).arabicLabel(label);
    m_arabic->setLabel(m_arabicLabel);
    m_arabic->input()->setTextDirection(Qt::RightToLeft);
    if (multiline) {
        m_english->setMultiline(3, 8);
        m_arabic->setMultiline(3, 8);
    }
    m_english->setParent(this);
    m_arabic->setParent(this);
    arrange();
}

// A width above zero is compared with this field's own width; zero or less goes back to the
// window's width.
void DashBilingualField::setSideBySideFrom(int width)
{
    m_sideBySideFrom = width;
    arrange();
}

// Chooses row or column. With a limit of 600, a width of 599 stacks the two fields and 600 puts
// them side by side.
void DashBilingualField::arrange()
{
    const bool side = m_sideBySideFrom > 0 ? width() >= m_sideBySideFrom
                                           : window()->width() >= VeltoSize::windowSm;
    // Runs on every resize, so the layout is rebuilt only when the choice flips. The check for a
    // layout lets the first call through.
    if (layout() && side == m_sideBySide)
        return;
    m_sideBySide = side;
    // A widget holds one layout at a time, so the old one must go before the new one is made. Both
    // fields survive this, being children of the widget and not of the layout.
    delete layout();
    QBoxLayout *box = side ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                           : static_cast<QBoxLayout *>(new QVBoxLayout(this));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(VeltoSpace::lg);
    // Top alignment in a row keeps the inputs level when only one field shows a message and grows
    // taller.
    box->addWidget(m_english, 1, side ? Qt::AlignTop : Qt::Alignment());
    box->addWidget(m_arabic, 1, side ? Qt::AlignTop : Qt::Alignment());
}

void DashBilingualField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DashBilingualField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LocaleChange)
        followScope();
}

void DashBilingualField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Made before it joined its dialog, it spoke the words of no scope.
    followScope();
}

// Words the Arabic label again from the strings found at this widget's present place in the tree.
void DashBilingualField::followScope()
{
    // A text that differs from the last one set here was put there by someone else, and is kept.
    if (m_arabic->labelText() != m_arabicLabel)
        return;
    const QString label = dashStrings(this).arabicLabel(m_label);
    if (label == m_arabicLabel)
        return;
    m_arabicLabel = label;
    m_arabic->setLabel(label);
}

} // namespace velto::kit
