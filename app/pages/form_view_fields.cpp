// The widget each declared field is built into, and the look its declaration gives it.
#include "pages/form_view.h"
#include "pages/form_view_entry.h"

#include "kit/foundation/l10n.h"

#include "pages/confirm.h"
#include "pages/form_rows.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/foundation/window_watch.h"
#include "kit/overlays.h"
#include "kit/time.h"
#include "kit/toast.h"
#include "state/errors/request_error.h"
#include "state/format/menu_text.h"

#include <QBoxLayout>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>

#include <QVBoxLayout>
#include <algorithm>

namespace velto::pages {

using state::FieldKind;

namespace {

// Builds the kit widget for each declared field and wires its changes back to the draft. `build`
// picks the widget by kind, records it in the field's `Entry`, gives it the fixed look through
// `applyLook` and puts its frame in the column `columnFor` answers. Changes go to the draft
// through `edit`, or through `typedInto` for single text and figure fields. `showLooks` sets the
// labels and hints that depend on the draft's values, over those set at build.
// `editorWithErrorBelow` stands apart and serves editors a page makes itself.
std::vector<kit::DashOption> optionsOf(const state::FormField &field, const state::Translator &t)
{
    std::vector<kit::DashOption> options;
    for (const state::FieldOption &option : field.options)
        options.push_back(kit::dashOption(
            option.value, option.labelKey.isEmpty() ? option.label : t(option.labelKey)));
    return options;
}

} // namespace

// Serves the text, number, money and percent kinds, which differ here only by `figures`: a figure
// is laid left to right, has no length limit on its input and gets no cleaning rule.
void FormView::buildText(Entry &entry, const state::FormField &field)
{
    const QString key = field.key;
    auto *text = new kit::DashTextField;
    text->setLabel(label(field));
    // Number kinds show in Latin digits and left to right, as every figure does.
    const bool figures = field.kind != FieldKind::Text;
    // A figure is never cut short as typed: its length is refused by its check instead.
    if (field.checks.maxLength && field.kind == FieldKind::Text && !field.figure())
        text->input()->setMaxLength(*field.checks.maxLength);
    if (figures)
        text->input()->setTextDirection(Qt::LeftToRight);
    // A figure keeps what was typed: a cleaning rule is a text field's only.
    text->setOnChanged([this, key, cleans = figures ? nullptr : field.cleans,
                        figures](const QString &typed) { typedInto(key, typed, cleans, figures); });
    // `m_onSubmit` is read when Enter is pressed, so a handler set or replaced after the form is
    // built still takes effect.
    text->input()->setOnSubmitted([this](const QString &) {
        if (m_onSubmit)
            m_onSubmit();
    });
    // One widget fills three roles: the editor, the place for the error and the frame put in the
    // column.
    entry.text = text;
    entry.message = text;
    entry.frame = text;
}

void FormView::buildSegments(Entry &entry, const state::FormField &field)
{
    // A choice among a few words is a row of segments, not a list to open, in a field's frame
    // like any other: its label above, its refusal under it.
    auto *control = new kit::DashSegmentedControl(optionsOf(field, m_t));
    control->setLabel(label(field));
    control->setExpand(true);
    control->setOnChanged([this, key = field.key](const QVariant &value) { edit(key, value); });
    auto *framed = new kit::DashFormField;
    framed->setInput(control, [](bool) {});
    framed->setLabel(label(field));
    // The control holds the choice, while the frame shows the error and is what gets placed. A
    // label changed later must reach both, as `showLooks` does.
    entry.segments = control;
    entry.message = framed;
    entry.frame = framed;
}

// Each kind must set `entry.frame`, which is used without a test after the switch. `entry.message`
// may stay null and is tested before each use.
void FormView::build(const state::FormField &field, Entry &entry)
{
    const QString key = field.key;
    const QString name = m_prefix + QLatin1Char('-') + key;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Money:
    case FieldKind::Percent:
        buildText(entry, field);
        break;
    case FieldKind::Bilingual: {
        auto *both = new kit::DashBilingualField(label(field));
        if (field.look.sideBySideFrom > 0)
            both->setSideBySideFrom(field.look.sideBySideFrom);
        // The draft holds both names as one list, so a change to one reads the list, pads it to
        // two, replaces its own part and sends the whole. With nothing stored, typing "X" in the
        // Arabic field gives ["", "X"]: the empty first part keeps the second in its position.
        const auto part = [this, key](int index, const QString &typed) {
            QStringList parts = m_draft.value(key).toStringList();
            while (parts.size() < 2)
                parts.append(QString());
            parts[index] = typed;
            edit(key, parts);
        };
        both->english()->setOnChanged([part](const QString &typed) { part(0, typed); });
        both->arabic()->setOnChanged([part](const QString &typed) { part(1, typed); });
        // Both names are held to the declared length, and Enter in either saves.
        for (kit::DashTextField *name : {both->english(), both->arabic()}) {
            if (field.checks.maxLength)
                name->input()->setMaxLength(*field.checks.maxLength);
            name->input()->setOnSubmitted([this](const QString &) {
                if (m_onSubmit)
                    m_onSubmit();
            });
        }
        entry.bilingual = both;
        // The pair has one place for its error and its hint, under the English name.
        entry.message = both->english();
        entry.frame = both;
        break;
    }
    case FieldKind::Select:
        // Only a plain select looks at `segments`. One without it falls through to the list below,
        // which a ProviderSelect enters directly.
        if (field.look.segments) {
            buildSegments(entry, field);
            break;
        }
        [[fallthrough]];
    case FieldKind::ProviderSelect: {
        auto *select = new kit::DashSelectField(optionsOf(field, m_t), label(field));
        select->select()->setOnChanged(
            [this, key](const QVariant &value) { edit(key, value.toString()); });
        entry.select = select;
        entry.message = select;
        entry.frame = select;
        break;
    }
    case FieldKind::Switch: {
        auto *toggle = new kit::DashSwitchField(
            label(field), field.hintKey.isEmpty() ? QString() : m_t(field.hintKey));
        toggle->toggle()->setOnChanged([this, key](bool on) { edit(key, on); });
        // A switch's title and hint are its label: a tap on them flips it as on the switch.
        toggle->setTapsAnywhere(true);
        entry.toggle = toggle;
        entry.message = toggle;
        entry.frame = toggle;
        break;
    }
    case FieldKind::Date: {
        auto *date = new kit::DashDateFormField;
        date->setLabel(label(field));
        // The draft holds a day as ISO text, year first, and a cleared or invalid day as an empty
        // string.
        date->field()->setOnChanged([this, key](const QDate &day) {
            edit(key, day.isValid() ? day.toString(Qt::ISODate) : QString());
        });
        entry.date = date;
        entry.message = date;
        entry.frame = date;
        break;
    }
    case FieldKind::Time: {
        auto *time = new kit::DashTimeFormField;
        time->setLabel(label(field));
        time->field()->setOnChanged([this, key](const QString &value) { edit(key, value); });
        entry.time = time;
        entry.message = time;
        entry.frame = time;
        break;
    }
    case FieldKind::TimeRange: {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        // Start and end travel as one list, like the two names above. Choosing only an end time
        // sends ["", end], so it is not taken for a start.
        const auto part = [this, key](int index, const QString &value) {
            QStringList parts = m_draft.value(key).toStringList();
            while (parts.size() < 2)
                parts.append(QString());
            parts[index] = value;
            edit(key, parts);
        };
        entry.time = new kit::DashTimeFormField;
        entry.time->setLabel(label(field));
        entry.time->field()->setOnChanged([part](const QString &value) { part(0, value); });
        entry.timeEnd = new kit::DashTimeFormField;
        // The declared label reads once, over the start; the end carries a blank one.
        entry.timeEnd->setLabel(QStringLiteral(" "));
        entry.timeEnd->field()->setOnChanged([part](const QString &value) { part(1, value); });
        layout->addWidget(entry.time, 1);
        layout->addWidget(entry.timeEnd, 1);
        // The error shows under the start time, but the frame is the whole row, so hiding or
        // moving the field takes both times along.
        entry.message = entry.time;
        entry.frame = row;
        break;
    }
    case FieldKind::Image:
    case FieldKind::SubForms: {
        // Made by the page (`setEditor`); an empty slot until then.
        entry.frame = new QWidget;
        // `entry.message` stays null for these kinds, so the hint and label steps below pass them
        // by.
        entry.frame->hide();
        break;
    }
    }
    // A switch is left out because it was given its hint when it was made.
    if (entry.message && !field.hintKey.isEmpty() && field.kind != FieldKind::Switch)
        entry.message->setDescription(m_t(field.hintKey));
    // The declaration is kept by address, so it must outlive the entry; `showLooks` reads it
    // again.
    entry.field = &field;
    entry.frame->setObjectName(name);
    // The segments answer to the field's name too, inside their frame.
    if (entry.segments)
        entry.segments->setObjectName(name);
    applyLook(entry, field);
    // This call may also make the card or block and add a dividing line, so it comes once, just
    // before the frame is placed.
    QBoxLayout *column = columnFor(key);
    // A card wins when both a card and a panel are declared. `entry.frame` remains the field's own
    // widget and not the wrapper, which is why `holderOf` climbs through parents.
    if (field.carded) {
        auto *card = new kit::DashCard(entry.frame, nullptr, design::VeltoSpace::lg);
        card->setObjectName(name + QStringLiteral("-card"));
        column->addWidget(card);
    } else if (field.panelled) {
        auto *panel = new FormPanel;
        panel->setObjectName(name + QStringLiteral("-panel"));
        auto *inside = new QVBoxLayout(panel);
        inside->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::md,
                                   design::VeltoSpace::md, design::VeltoSpace::md);
        inside->addWidget(entry.frame);
        column->addWidget(panel);
    } else {
        column->addWidget(entry.frame);
    }
    // Headed by its card, the field's own label would say the same again.
    for (const state::FieldCard &card : m_draft.spec().cards)
        if (card.titleKey.isEmpty() && card.keys == QStringList{key} && entry.message) {
            // With the visible label gone, a text field's words are given to its input instead, so
            // the input still carries a label.
            entry.message->setLabel({});
            if (entry.text)
                entry.text->input()->setLabel(label(field));
        }
}

// Applies the parts of the look that do not depend on the draft's values. It needs the kind's
// widgets already in `entry`, and skips whatever the kind does not have. A placeholder key wins
// over a literal placeholder.
void FormView::applyLook(Entry &entry, const state::FormField &field)
{
    const state::FieldLook &look = field.look;
    const QString placeholder
        = look.placeholderKey.isEmpty() ? look.placeholderText : m_t(look.placeholderKey);
    // Names in two languages are typed from the first, whichever the direction.
    if (entry.bilingual && look.autofocus)
        entry.bilingual->english()->input()->setAutofocus(true);
    if (entry.text) {
        kit::DashTextInput *input = entry.text->input();
        // Masking makes the editor again: first, so the direction set next stays.
        if (look.obscure)
            input->setObscure(true);
        if (look.mono)
            input->setMono(true);
        // Comes after `buildText`, so a declared direction replaces the left to right given to
        // figures.
        if (look.direction)
            input->setTextDirection(*look.direction);
        if (!placeholder.isEmpty())
            entry.text->setPlaceholder(placeholder);
        if (look.autofocus)
            input->setAutofocus(true);
        // Zero, or less, leaves the field on a single line.
        if (look.maxLines > 0)
            entry.text->setMultiline(look.minLines, look.maxLines);
        if (!look.actionName.isEmpty()) {
            auto *button = new kit::DashButton(m_t(look.actionLabelKey));
            button->setObjectName(m_prefix + QLatin1Char('-') + look.actionName);
            button->setButtonSize(kit::DashButtonSize::Compact);
            // The action is looked up by name at each press, so `setOnAction` may come after the
            // form is built. Until then a press does nothing.
            button->setAction([this, name = look.actionName] {
                if (const auto found = m_actions.find(name); found != m_actions.end() && *found)
                    (*found)();
            });
            input->setTrailing(button);
            entry.action = button;
        }
    } else if (entry.select && !placeholder.isEmpty()) {
        entry.select->select()->setPlaceholder(placeholder);
    }
    // A switch takes the icon itself and a text field takes it at its label; for other kinds a
    // declared icon has no effect.
    if (entry.toggle && !look.icon.isEmpty())
        entry.toggle->setIcon(look.icon);
    else if (entry.text && entry.message && !look.icon.isEmpty())
        entry.message->setLabelIcon(look.icon);
    if (entry.text && look.inputWidth > 0)
        entry.text->setShortInput(look.inputWidth, look.unitAfter);
    if (look.optionalNote && entry.message)
        entry.message->setLabelNote(QStringLiteral("(") + m_t(QStringLiteral("common.optional"))
                                    + QStringLiteral(")"));
}

// Only sets labels and hints, so it can run as often as needed. It has to run again after a change
// of the draft for these words to follow the values.
void FormView::showLooks()
{
    for (const Entry &entry : m_entries) {
        // An entry gets its `field` in `build`, so one whose widgets are not made yet is passed
        // over.
        if (!entry.field)
            continue;
        const state::FieldLook &look = entry.field->look;
        // `labelText` gives finished words and wins; `labelKey` gives a key to translate and is
        // called only without it. A field with neither keeps its label from build.
        if (look.labelKey || look.labelText) {
            const QString text
                = look.labelText ? look.labelText(m_draft, m_t) : m_t(look.labelKey(m_draft));
            if (entry.segments)
                entry.segments->setLabel(text);
            if (entry.message)
                entry.message->setLabel(text);
        }
        // Replaces the hint set at build. For a switch, an empty key clears the hint, so it can
        // come and go with the draft.
        if (look.hintKey && entry.toggle) {
            const QString key = look.hintKey(m_draft);
            entry.toggle->setHint(key.isEmpty() ? QString() : m_t(key));
        } else if (look.hintKey && entry.message) {
            entry.message->setDescription(m_t(look.hintKey(m_draft)));
        }
    }
}

// The box answered has no parent, so the caller must place or own it; it owns `content` and the
// error line. `show` is left empty, as `content` shows its own values, so test it before calling.
// `showError` points at the line inside the box and must not be called once the box is gone.
FormEditor editorWithErrorBelow(QWidget *content, const QString &errorName, const QWidget *themed)
{
    auto *error = new QLabel;
    error->setObjectName(errorName);
    error->setWordWrap(true);
    error->setFont(design::DashType::small().font());
    QPalette palette = error->palette();
    // `WindowText` is the role a label draws its words in.
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(themed).colors().errorText());
    error->setPalette(palette);
    // Hidden from the start, so the empty line takes no room under the content.
    error->hide();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    column->addWidget(error);
    FormEditor editor;
    editor.widget = box;
    // Whether the error is present decides, not its words: no value clears and hides the line,
    // while an empty string still shows it.
    editor.showError = [error](const std::optional<QString> &text) {
        error->setText(text.value_or(QString()));
        error->setVisible(text.has_value());
    };
    return editor;
}

} // namespace velto::pages
