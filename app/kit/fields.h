#pragma once
// The field shell (the one frame of every text-like control), the text input and the search
// input. All are controlled: the owner keeps the value and passes it in; edits are reported
// through callbacks and never change the owner's value by themselves.

#include "design/tokens/typography.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velto::kit {

// How long a field says why it dropped a keystroke or a paste: a moment, whatever is typed next,
// so a key typed straight after the refused one does not take the reason away unread.
inline constexpr int kDashRefusalShownMs = 2500;

class DashIcon;
class DashPressable;

class DashFieldShell : public QWidget
{
    Q_OBJECT
public:
    explicit DashFieldShell(QWidget *parent = nullptr);

    // Puts the content, leading and trailing widgets into the shell (it takes ownership).
    void setContent(QWidget *content);
    void setLeading(QWidget *leading);
    void setTrailing(QWidget *trailing);
    void setCompact(bool compact);
    void setFocusedState(bool focused);
    void setInvalid(bool invalid);
    void setWarning(bool warning);
    void setShellEnabled(bool enabled);
    void setMultiline(bool multiline);

    [[nodiscard]] QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QHBoxLayout *m_row;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_trailing;
    bool m_compact = false;
    bool m_focused = false;
    bool m_invalid = false;
    bool m_warning = false;
    bool m_enabled = true;
    bool m_multiline = false;
};

class DashTextInput : public QWidget
{
    Q_OBJECT
public:
    // Key handler: answers true when it handled the key (the field then never sees it).
    using KeyHandler = std::function<bool(QKeyEvent *event)>;

    explicit DashTextInput(const QString &value = {}, QWidget *parent = nullptr);

    // The owner's value; does not report a change.
    void setValue(const QString &value);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setPlaceholder(const QString &placeholder);
    // The field's accessibility label; with setLabelShown it also stands above the field.
    void setLabel(const QString &label);
    // Shows the label above the field, on the reading side, in the error colour while invalid.
    void setLabelShown(bool shown);
    void setIcon(const QString &icon);
    void setTrailing(QWidget *trailing);
    // A unit after the text ("%"), muted, at the field's end; empty shows none.
    void setSuffix(const QString &suffix);
    void setInvalid(bool invalid);
    void setInputEnabled(bool enabled);
    void setObscure(bool obscure);
    void setMono(bool mono);
    void setMaxLength(int maxLength);
    // Absent is unbounded (multiline).
    void setMaxLines(std::optional<int> maxLines);
    void setAutofocus(bool autofocus);
    void setOnSubmitted(std::function<void(const QString &)> onSubmitted);
    void setOnFocusChange(std::function<void(bool)> onFocusChange);
    void setOnKeyEvent(KeyHandler handler);
    void setClearable(bool clearable);
    void setSelectAllOnFocus(bool selectAll);
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);
    // A one-line field's text stands at its end: a figure under a column of figures.
    void setAlignEnd(bool alignEnd);
    // The whole field in one direction, its text and what stands before and after it: a figure
    // typed left to right keeps its unit beside it ("180 ml") and its sign before it ("× 1.5")
    // in an Arabic form too.
    void setFieldDirection(Qt::LayoutDirection direction);

    [[nodiscard]] QString text() const;
    [[nodiscard]] bool isMultiline() const;
    [[nodiscard]] bool focused() const { return m_focused; }
    [[nodiscard]] DashFieldShell *shell() const { return m_shell; }
    [[nodiscard]] QWidget *editor() const;
    [[nodiscard]] QLineEdit *lineEdit() const { return m_line; }
    // Null until the input is made clearable.
    [[nodiscard]] DashPressable *clearButton() const { return m_clear; }
    // The label above the field; null until it is first shown.
    [[nodiscard]] QLabel *labelLine() const { return m_labelLine; }
    // The suffix after the text; null until one is set.
    [[nodiscard]] QLabel *suffixLabel() const { return m_suffix; }
    // Why the filter refused the last edit; null until one is first refused.
    void focusEditor(Qt::FocusReason reason = Qt::OtherFocusReason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildEditor();
    void refreshClear();
    // The row after the text (unit, clear button, trailing widget), made on first use.
    QHBoxLayout *trailingRow();
    void refreshLabel();
    void applyStyle();
    void onEditorFocus(bool focused);

    DashFieldShell *m_shell;
    QLabel *m_labelLine = nullptr;
    QLabel *m_suffix = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    DashIcon *m_leadingIcon = nullptr;
    QWidget *m_trailingBox = nullptr;
    DashPressable *m_clear = nullptr;
    QPointer<QWidget> m_trailing;
    QString m_value;
    std::function<void(const QString &)> m_onChanged;
    QString m_lineNow;
    std::function<void(const QString &)> m_onSubmitted;
    std::function<void(bool)> m_onFocusChange;
    KeyHandler m_onKey;
    std::optional<int> m_maxLines = 1;
    QString m_label;
    bool m_labelShown = false;
    bool m_invalid = false;
    bool m_focused = false;
    bool m_obscure = false;
    bool m_mono = false;
    bool m_clearable = false;
    bool m_selectAllOnFocus = false;
    bool m_alignEnd = false;
    bool m_enabled = true;
    bool m_autofocus = false;
    bool m_settingValue = false;
    QString m_placeholder;
    int m_maxLength = 0;
};

class DashSearchInput : public QWidget
{
    Q_OBJECT
public:
    explicit DashSearchInput(const QString &value = {}, QWidget *parent = nullptr);

    // The owner's current query (trimmed). A different one cancels a pending report.
    void setValue(const QString &value);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setPlaceholder(const QString &placeholder);
    // Without a debounce every edit reports at once.
    void setDebounce(std::optional<int> milliseconds);
    void setFixedBoxWidth(std::optional<int> width);

    [[nodiscard]] const QString &typed() const { return m_text; }
    [[nodiscard]] DashTextInput *input() const { return m_input; }
    [[nodiscard]] QTimer &debounceTimer() { return m_timer; }

private:
    void edited(const QString &text);
    bool onKey(QKeyEvent *event);

    DashTextInput *m_input;
    QString m_value;
    QString m_text;
    std::function<void(const QString &)> m_onChanged;
    std::optional<int> m_debounce;
    QTimer m_timer;
};

} // namespace velto::kit
