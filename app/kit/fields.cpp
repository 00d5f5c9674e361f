/*
 * Builds a text input from a shell, one inner editor and a trailing box made on demand, and a
 * search input on top of it. The editor is a QLineEdit or a QPlainTextEdit, one at a time;
 * buildEditor replaces it and carries text, cursor and focus across, while settings live in
 * members so that a new editor can take them up. An edit by the user goes out through the change
 * callback, and the owner answers with setValue, which updates the value the clear button depends
 * on. The search input is such an owner: it hands each edit straight back and passes trimmed text
 * on, at once or after a timer.
 */
#include "kit/fields.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;
using design::withAlpha;

namespace {

class ClearButton : public DashPressable
{
public:
    explicit ClearButton(QWidget *parent)
        : DashPressable(parent)
    {
        setFixedSize(VeltoSize::inlineTarget, VeltoSize::inlineTarget);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &) override
    {
        const design::VeltoColors &c = colors();
        design::paintVeltoIcon(painter,
                               QRectF(rect.center().x() - VeltoSize::iconSm / 2.0,
                                      rect.center().y() - VeltoSize::iconSm / 2.0,
                                      VeltoSize::iconSm, VeltoSize::iconSm),
                               "x", c.textMuted, c.surface, layoutDirection() == Qt::RightToLeft);
    }
};

void styleEditor(QWidget *editor, const design::VeltoTextStyle &style, const design::VeltoColors &c)
{
    editor->setFont(style.font());
    QPalette palette = editor->palette();
    // A transparent base lets what is painted behind the editor show through. setColor without a
    // group writes every group, so these calls must come before the Disabled ones or they would
    // overwrite them.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::PlaceholderText, c.textFaint);
    palette.setColor(QPalette::Highlight, c.inkSoft);
    palette.setColor(QPalette::HighlightedText, c.text);
    // The shell paints itself at half opacity when disabled; the editor's text follows it.
    palette.setColor(QPalette::Disabled, QPalette::Text, withAlpha(c.text, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, withAlpha(c.textFaint, 0.5));
    editor->setPalette(palette);
}

} // namespace

DashTextInput::DashTextInput(const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_shell(new DashFieldShell(this))
    , m_value(value)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(VeltoSpace::md);
    layout->addWidget(m_shell);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buildEditor();
    connect(design::VeltoThemeNotifier::instance(), &design::VeltoThemeNotifier::themeChanged, this,
            &DashTextInput::applyStyle);
}

QHBoxLayout *DashTextInput::trailingRow()
{
    // Made on first use: most inputs have no clear button, unit or trailing widget, and a form of
    // lines holds many inputs.
    if (!m_trailingBox) {
        m_trailingBox = new QWidget;
        auto *row = new QHBoxLayout(m_trailingBox);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_shell->setTrailing(m_trailingBox);
    }
    // The cast holds because the box is given its QHBoxLayout right where it is made. From the
    // start edge the row reads suffix, clear button, trailing widget, and the setters pick their
    // insert positions to keep that order.
    return static_cast<QHBoxLayout *>(m_trailingBox->layout());
}

// Null only until the first buildEditor; after that exactly one of the two pointers is set.
QWidget *DashTextInput::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

// No line limit counts as multi-line. A limit of 1 gives a line edit and 3 a text area, but an
// obscured input is a line edit whatever the limit, since the masking used here is QLineEdit's
// echo mode.
bool DashTextInput::isMultiline() const
{
    return !m_obscure && (!m_maxLines || *m_maxLines > 1);
}

void DashTextInput::buildEditor()
{
    const bool multi = isMultiline();
    // An editor made again keeps what was typed (the owner may keep its own copy and never set
    // it back), the cursor and the keyboard.
    QString carried = m_value;
    int cursor = -1;
    bool hadFocus = false;
    // Text, cursor and focus are read before the old editor is hidden, because hiding a focused
    // widget moves the keyboard elsewhere. deleteLater keeps the old editor alive until control is
    // back in the event loop, so a rebuild started from one of its own signals does not destroy it
    // in mid-call.
    if (QWidget *old = editor()) {
        carried = text();
        cursor = m_line ? m_line->cursorPosition() : m_multi->textCursor().position();
        hadFocus = old->hasFocus();
        old->hide();
        old->deleteLater();
    }
    m_line = nullptr;
    m_multi = nullptr;
    if (multi) {
        m_multi = new QPlainTextEdit;
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setPlainText(carried);
        m_multi->setPlaceholderText(m_placeholder);
        // Tab moves on to the next field instead of typing a tab character.
        m_multi->setTabChangesFocus(true);
        m_multi->viewport()->setAutoFillBackground(false);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            // QPlainTextEdit reports changes made by code as well, so setValue raises this flag to
            // keep its own change from reaching the owner. The line edit needs no such check, as
            // textEdited is emitted for user edits only.
            if (m_settingValue)
                return;
            QString text = m_multi->toPlainText();
            // A plain text edit has no length limit of its own, so the excess is cut after the
            // fact: with a limit of 10, a paste that makes 14 characters leaves the first 10. The
            // blocker keeps setPlainText from entering this handler again, and the owner is told
            // once, with the cut text.
            if (m_maxLength > 0 && text.size() > m_maxLength) {
                text.truncate(m_maxLength);
                const QSignalBlocker block(m_multi);
                m_multi->setPlainText(text);
                m_multi->moveCursor(QTextCursor::End);
            }
            if (m_onChanged)
                m_onChanged(text);
        });
        m_multi->installEventFilter(this);
    } else {
        m_line = new QLineEdit;
        m_line->setFrame(false);
        m_line->setText(carried);
        m_line->setPlaceholderText(m_placeholder);
        m_line->setEchoMode(m_obscure ? QLineEdit::Password : QLineEdit::Normal);
        if (m_maxLength > 0)
            m_line->setMaxLength(m_maxLength);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_line->setTextMargins(0, VeltoSpace::md, 0, VeltoSpace::md);
        if (m_alignEnd)
            m_line->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        // The text before each edit (an edit is told only its result, before the text change).
        m_lineNow = carried;
        // The line's own text, not the signal's: an edit undone while it is told (a refused key)
        // is still announced with the refused text after the undo.
        connect(m_line, &QLineEdit::textChanged, this,
                [this](const QString &) { m_lineNow = m_line->text(); });
        // Reports an edit to the owner and, if the owner puts the old text back, restores the
        // selection or cursor too. The work is done here because m_lineNow still holds the text
        // from before the edit; the textChanged handler overwrites it afterwards.
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString &edited) {
            const QString &text = edited;
            // What the edit put in: the text between what it kept before and after; what it
            // replaced is the same span of the text before.
            const QString before = m_lineNow;
            // Counts the characters both texts share at the front, then at the back. Replacing
            // "bc" in "abcd" with "x" gives "axd": head is 1, tail is 1, and 4 - 1 - 1 = 2
            // characters were replaced, starting at 1.
            int head = 0;
            while (head < before.size() && head < edited.size()
                   && before.at(head) == edited.at(head))
                ++head;
            // The back count stops where the front count ended, so no character is counted twice.
            // Deleting one "a" from "aa" gives head 1 and tail 0, hence one replaced character;
            // without the bound, tail would be 1 and nothing would seem replaced.
            int tail = 0;
            while (tail < before.size() - head && tail < edited.size() - head
                   && before.at(before.size() - 1 - tail) == edited.at(edited.size() - 1 - tail))
                ++tail;
            // A refused edit changes nothing: the text and the selection it would have replaced
            // come back, so the next accepted key replaces that selection as it would have.
            const auto undo = [this, before, head, replaced = int(before.size()) - head - tail] {
                // Setting the text clears the selection and moves the cursor, so both are put
                // right afterwards. A pure insertion replaced nothing, and the cursor goes back to
                // where the key was typed: "12" edited to "1a2" returns to position 1.
                if (m_line->text() != before)
                    m_line->setText(before);
                if (replaced > 0)
                    m_line->setSelection(head, replaced);
                else
                    m_line->setCursorPosition(std::min(head, int(before.size())));
            };
            // The owner may call setValue inside this callback, so the check below reads the line
            // again instead of relying on the text that was announced.
            if (m_onChanged)
                m_onChanged(text);
            // The owner refused it by putting the text back; one taking it in Latin digits did not.
            if (text != before && m_line->text() == before && dashLatinDigits(text) != before)
                undo();
        });
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_onSubmitted)
                m_onSubmitted(m_line->text());
        });
        m_line->installEventFilter(this);
    }
    m_shell->setMultiline(multi);
    m_shell->setContent(editor());
    editor()->setEnabled(m_enabled);
    editor()->setAccessibleName(accessibleName());
    // The label's buddy was the editor just replaced, so it has to be pointed at the new one.
    if (m_labelLine)
        m_labelLine->setBuddy(editor());
    editor()->setCursor(m_enabled ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    setSizePolicy(QSizePolicy::Expanding, multi ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    applyStyle();
    refreshClear();
    // The position is clamped because the new editor may hold less text than the old, for instance
    // after a length limit cut it. A document's character count includes its closing paragraph
    // separator: "abc" counts 4, and the last valid position is 3.
    if (cursor >= 0 && m_line) {
        m_line->setCursorPosition(std::min(cursor, int(m_line->text().size())));
    } else if (cursor >= 0 && m_multi) {
        QTextCursor moved = m_multi->textCursor();
        moved.setPosition(std::min(cursor, m_multi->document()->characterCount() - 1));
        m_multi->setTextCursor(moved);
    }
    // Comes last, when the new editor is in the shell and has its enabled state.
    if (hadFocus)
        focusEditor();
}

// Colours everything in the input that depends on the theme: editor, suffix and label. It runs
// after a rebuild, a theme change, and a change of the mono or obscure setting.
void DashTextInput::applyStyle()
{
    const design::VeltoTextStyle style
        = m_mono ? design::DashType::mono().withSize(14) : design::DashType::body();
    // Unmasked, the line drops the password character's sheet first: the editor's palette is
    // set after it.
    if (m_line && !m_obscure && !m_line->styleSheet().isEmpty())
        m_line->setStyleSheet(QString());
    if (QWidget *e = editor())
        styleEditor(e, style, design::VeltoColors::of(this));
    if (m_line && m_obscure)
        m_line->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    if (m_suffix) {
        QPalette muted = m_suffix->palette();
        muted.setColor(QPalette::WindowText, design::VeltoColors::of(this).textMuted);
        m_suffix->setPalette(muted);
    }
    refreshLabel();
}

void DashTextInput::refreshLabel()
{
    if (!m_labelLine)
        return;
    m_labelLine->setText(m_label);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    QPalette palette = m_labelLine->palette();
    palette.setColor(QPalette::WindowText, m_invalid ? c.errorText() : c.text);
    m_labelLine->setPalette(palette);
    // An empty label is hidden so that it takes no room above the shell.
    m_labelLine->setVisible(m_labelShown && !m_label.isEmpty());
}

void DashTextInput::setValue(const QString &value)
{
    // Stored even when the editor already shows this text, because refreshClear goes by m_value
    // and not by the editor.
    m_value = value;
    // The usual case while typing: the owner hands back what was just typed. Leaving the editor
    // alone keeps its cursor, selection and undo history.
    if (text() == value) {
        refreshClear();
        return;
    }
    m_settingValue = true;
    if (m_line) {
        // Read first, since setText drops the selection and moves the cursor to the end. Three
        // characters selected from position 2 stay selected if the new text has at least 5; with a
        // shorter one, only the cursor is put back, and only if its position still exists.
        const int start = m_line->selectionStart();
        const int length = m_line->selectionLength();
        const int cursor = m_line->cursorPosition();
        m_line->setText(value);
        if (m_focused) {
            // Keep the user's selection when it still fits the new text.
            if (length > 0 && start >= 0 && start + length <= value.size())
                m_line->setSelection(start, length);
            else if (cursor >= 0 && cursor <= value.size())
                m_line->setCursorPosition(cursor);
        }
    } else if (m_multi) {
        m_multi->setPlainText(value);
    }
    m_settingValue = false;
    refreshClear();
}

void DashTextInput::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashTextInput::setPlaceholder(const QString &placeholder)
{
    // Stored as well as applied, so an editor built later starts with it.
    m_placeholder = placeholder;
    if (m_line)
        m_line->setPlaceholderText(placeholder);
    if (m_multi)
        m_multi->setPlaceholderText(placeholder);
}

void DashTextInput::setLabel(const QString &label)
{
    // One text serves as the editor's accessible name and as the visible label, which appears only
    // after setLabelShown.
    m_label = label;
    setAccessibleName(label);
    if (QWidget *e = editor())
        e->setAccessibleName(label);
    refreshLabel();
}

void DashTextInput::setLabelShown(bool shown)
{
    m_labelShown = shown;
    if (shown && !m_labelLine) {
        // Made on first use: most inputs stand in a form field's frame or label themselves.
        m_labelLine = new QLabel(this);
        m_labelLine->setObjectName(QStringLiteral("text-input-label"));
        m_labelLine->setFont(design::DashType::bodyMedium().font());
        m_labelLine->setTextFormat(Qt::PlainText);
        // At the row's reading edge whatever the label's own script.
        dashKeepAtStart(m_labelLine);
        m_labelLine->setBuddy(editor());
        // Index 0 puts the label above the shell; the cast relies on the QVBoxLayout made in the
        // constructor.
        static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_labelLine);
    }
    refreshLabel();
}

void DashTextInput::setIcon(const QString &icon)
{
    if (!m_leadingIcon) {
        m_leadingIcon = new DashIcon(icon, VeltoSize::icon);
        m_shell->setLeading(m_leadingIcon);
    } else {
        m_leadingIcon->setName(icon);
    }
}

// Takes over the widget by making it a child of the trailing box, and deletes the one given
// before. Null just removes the current one.
void DashTextInput::setTrailing(QWidget *trailing)
{
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing) {
        QHBoxLayout *row = trailingRow();
        trailing->setParent(m_trailingBox);
        row->addWidget(trailing);
    }
    refreshClear();
}

void DashTextInput::setSuffix(const QString &suffix)
{
    // Clearing a suffix that was never set must not create the trailing box.
    if (!m_suffix && suffix.isEmpty())
        return;
    if (!m_suffix) {
        QHBoxLayout *row = trailingRow();
        m_suffix = new QLabel(m_trailingBox);
        m_suffix->setFont(design::DashType::small().font());
        // Before the clear button, so the unit stays beside the text.
        row->insertWidget(0, m_suffix);
    }
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
    // Gives a newly made suffix label its muted colour.
    applyStyle();
    refreshClear();
}

void DashTextInput::setInvalid(bool invalid)
{
    m_invalid = invalid;
    m_shell->setInvalid(invalid);
    refreshLabel();
}

void DashTextInput::setInputEnabled(bool enabled)
{
    m_enabled = enabled;
    m_shell->setShellEnabled(enabled);
    if (QWidget *e = editor()) {
        e->setEnabled(enabled);
        e->setCursor(enabled ? Qt::IBeamCursor : Qt::ForbiddenCursor);
    }
    refreshClear();
}

void DashTextInput::setObscure(bool obscure)
{
    // A press on a button in the field (a password's eye) took the keyboard from it.
    const QWidget *focus = QApplication::focusWidget();
    // Asked before anything is rebuilt, and true for the editor as well as for any other widget
    // inside the input.
    const bool focusWithin = focus && isAncestorOf(focus);
    m_obscure = obscure;
    // m_obscure is already the new value here. Masking a text area, or unmasking an input that
    // allows several lines, changes the kind of editor and needs a rebuild; an input that is a
    // line both before and after does not.
    if (m_line && !isMultiline()) {
        // Only the echo changes: the line keeps its text and cursor.
        m_line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
        applyStyle();
    } else {
        buildEditor();
    }
    if (focusWithin)
        focusEditor();
}

void DashTextInput::setMono(bool mono)
{
    m_mono = mono;
    applyStyle();
}

void DashTextInput::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    // Zero or less means no limit of ours, and 32767 is QLineEdit's own default. A text area
    // applies a new limit at its next change, not here.
    if (m_line)
        m_line->setMaxLength(maxLength > 0 ? maxLength : 32767);
}

void DashTextInput::setMaxLines(std::optional<int> maxLines)
{
    const bool was = isMultiline();
    m_maxLines = maxLines;
    // Going from 3 lines to 5 keeps the text area; going from 1 to 3 replaces the line edit.
    if (was != isMultiline())
        buildEditor();
}

void DashTextInput::setAutofocus(bool autofocus)
{
    // Acted on the next time the input is shown, not right away.
    m_autofocus = autofocus;
}

void DashTextInput::setOnSubmitted(std::function<void(const QString &)> onSubmitted)
{
    // Called for a single line only; Return in a text area starts a new paragraph.
    m_onSubmitted = std::move(onSubmitted);
}

void DashTextInput::setOnFocusChange(std::function<void(bool)> onFocusChange)
{
    m_onFocusChange = std::move(onFocusChange);
}

void DashTextInput::setOnKeyEvent(KeyHandler handler)
{
    // The handler sees presses and releases before the editor does, and returning true keeps the
    // event from it.
    m_onKey = std::move(handler);
}

void DashTextInput::setClearable(bool clearable)
{
    m_clearable = clearable;
    if (clearable && !m_clear) {
        QHBoxLayout *row = trailingRow();
        m_clear = new ClearButton(m_trailingBox);
        m_clear->setButtonRole(true);
        // The tap does not touch the text. It reports an empty string, and the field empties when
        // the owner passes that back through setValue.
        m_clear->setOnTap([this] {
            if (m_onChanged)
                m_onChanged(QString());
        });
        // After the unit, before a trailing widget.
        row->insertWidget(m_suffix ? 1 : 0, m_clear);
    }
    refreshClear();
}

void DashTextInput::setSelectAllOnFocus(bool selectAll)
{
    m_selectAllOnFocus = selectAll;
}

void DashTextInput::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    if (QWidget *e = editor()) {
        if (direction)
            e->setLayoutDirection(*direction);
        else
            e->unsetLayoutDirection();
    }
    // A text area's paragraphs take their direction and side from its document, not from the
    // widget: an Arabic description stood at the left of its right-to-left field.
    if (m_multi) {
        // Read after the editor's own direction was unset above, so without a given direction this
        // is the one it inherits.
        const Qt::LayoutDirection shown = direction.value_or(m_multi->layoutDirection());
        QTextOption option = m_multi->document()->defaultTextOption();
        option.setTextDirection(shown);
        // A plain text layout does not mirror a leading alignment itself.
        option.setAlignment(shown == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        m_multi->document()->setDefaultTextOption(option);
    }
}

void DashTextInput::setFieldDirection(Qt::LayoutDirection direction)
{
    m_shell->setLayoutDirection(direction);
    setTextDirection(direction);
}

void DashTextInput::setAlignEnd(bool alignEnd)
{
    m_alignEnd = alignEnd;
    // Off, the line's own default again.
    if (m_line)
        m_line->setAlignment((alignEnd ? Qt::AlignTrailing : Qt::AlignLeft) | Qt::AlignVCenter);
}

QString DashTextInput::text() const
{
    if (m_line)
        return m_line->text();
    if (m_multi)
        return m_multi->toPlainText();
    return m_value;
}

void DashTextInput::focusEditor(Qt::FocusReason reason)
{
    if (QWidget *e = editor())
        e->setFocus(reason);
}

void DashTextInput::refreshClear()
{
    if (!m_trailingBox)
        return;
    // Goes by the value last set, not by the text on screen, so an owner has to return edits
    // through setValue for the button to follow them.
    const bool show = m_clear && m_clearable && m_enabled && !m_value.isEmpty();
    if (m_clear)
        m_clear->setVisible(show);
    // Looked up only for a button that shows: most inputs never offer one.
    if (show)
        m_clear->setSemanticLabel(dashStrings(this).clear());
    // With nothing in it to show, the whole box is hidden.
    m_trailingBox->setVisible(show || m_trailing || (m_suffix && !m_suffix->text().isEmpty()));
}

void DashTextInput::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_autofocus) {
        // Dropped before focusing, so showing the input again later does not take the keyboard a
        // second time.
        m_autofocus = false;
        focusEditor(Qt::OtherFocusReason);
    }
}

void DashTextInput::onEditorFocus(bool focused)
{
    // A repeated report of the same state is ignored, so the owner hears of real changes only.
    if (focused == m_focused)
        return;
    m_focused = focused;
    m_shell->setFocusedState(focused);
    if (focused && m_selectAllOnFocus) {
        // A click gives the field focus before the line handles the press, which would then place
        // the cursor and undo a selection made now. The zero timer selects once that press is
        // done, and with the line as its context it does not fire if the line is deleted first.
        if (m_line)
            QTimer::singleShot(0, m_line, [line = m_line] { line->selectAll(); });
        else if (m_multi)
            m_multi->selectAll();
    }
    if (m_onFocusChange)
        m_onFocusChange(focused);
}

bool DashTextInput::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events are only noted and go on to the editor; a key event stops here if the handler
    // takes it.
    if (watched == editor()) {
        switch (event->type()) {
        case QEvent::FocusIn:
            onEditorFocus(true);
            break;
        case QEvent::FocusOut:
            onEditorFocus(false);
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (m_onKey && m_onKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps two texts apart: m_value is what the owner last set, m_text what stands in the field,
// spaces included.
DashSearchInput::DashSearchInput(const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_input(new DashTextInput(value, this))
    , m_value(value)
    , m_text(value)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_input);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_input->setIcon("search");
    m_input->setClearable(true);
    m_input->setOnChanged([this](const QString &text) { edited(text); });
    m_input->setOnKeyEvent([this](QKeyEvent *event) { return onKey(event); });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Compared when the timer fires, so typing a letter and deleting it within the interval
        // reports nothing, nor does turning "tea" into "tea ".
        const QString trimmed = m_text.trimmed();
        if (trimmed != m_value && m_onChanged)
            m_onChanged(trimmed);
    });
}

void DashSearchInput::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    // When the owner returns "tea" while the field reads "tea ", the typed space and a running
    // timer are left alone. A value that really differs replaces the text and cancels the report
    // still waiting.
    if (value != m_text.trimmed()) {
        m_timer.stop();
        m_text = value;
    }
    m_input->setValue(m_text);
}

void DashSearchInput::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashSearchInput::setPlaceholder(const QString &placeholder)
{
    m_input->setPlaceholder(placeholder);
    // Also sets the accessible name, as a search field shows no label of its own.
    m_input->setLabel(placeholder);
}

void DashSearchInput::setDebounce(std::optional<int> milliseconds)
{
    // Without a value, edited reports at once and the timer is not started.
    m_debounce = milliseconds;
    if (milliseconds)
        m_timer.setInterval(*milliseconds);
}

void DashSearchInput::setFixedBoxWidth(std::optional<int> width)
{
    if (width) {
        setFixedWidth(*width);
    } else {
        // Undoes setFixedWidth, which had set both the minimum and the maximum.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// Typing, the clear button and Escape all arrive here. The text goes back into the input first,
// which empties the field for the latter two and updates the clear button for all three.
void DashSearchInput::edited(const QString &text)
{
    m_text = text;
    m_input->setValue(text);
    if (!m_debounce) {
        if (m_onChanged)
            m_onChanged(text.trimmed());
        return;
    }
    // Each edit restarts the wait: at 300 ms, keys at 0, 200 and 350 lead to one report at 650.
    // Stopping before the empty check also keeps an older wait from firing after a clear, which is
    // reported without delay.
    m_timer.stop();
    if (text.isEmpty()) {
        if (m_onChanged)
            m_onChanged(QString());
        return;
    }
    m_timer.start();
}

bool DashSearchInput::onKey(QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_Escape)
        return false;
    // With nothing to clear, Escape is not consumed and goes on to the editor as usual.
    if (m_text.isEmpty())
        return false;
    edited(QString());
    return true;
}

} // namespace velto::kit
