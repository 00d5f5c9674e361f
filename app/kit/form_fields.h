#pragma once
// Labelled form fields: DashFormField frames an input with a label (required mark, note), and an
// error or a description under it; the owner's checks (a declared form's draft) say what the error
// is. The wrappers put one kit input into a frame with the right value type. All are controlled:
// the owner holds the value.

#include "kit/select.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {

class DashCheckbox;
class DashDateField;
class DashFormField;
class DashIcon;
class DashNumberInput;
class DashSwitch;
class DashTextInput;
class DashTimeField;

class DashFormField : public QWidget
{
    Q_OBJECT
public:
    explicit DashFormField(QWidget *parent = nullptr);
    ~DashFormField() override;

    // The input, told whether to draw its error state.
    void setInput(QWidget *input, std::function<void(bool invalid)> applyInvalid);
    void setLabel(const QString &label);
    void setDescription(const QString &description);
    void setErrorText(const std::optional<QString> &errorText);
    void setRequired(bool required);
    void setLabelNote(const QString &note);
    // A glyph before the label (14, muted, 6 from it): the platform of a link field.
    void setLabelIcon(const QString &icon);
    // Whether the frame shows the label line and messages (switch and checkbox fields do not).
    void setBare(bool bare);
    // Says for a moment under the field why it dropped what was typed or pasted; an error set
    // meanwhile stands before it.
    void flashMessage(const QString &text);
    [[nodiscard]] const QString &flashed() const { return m_flash; }

    [[nodiscard]] std::optional<QString> message() const;
    [[nodiscard]] bool invalid() const { return message().has_value(); }
    [[nodiscard]] QLabel *labelWidget() const { return m_label; }
    [[nodiscard]] const QString &labelText() const { return m_labelText; }
    [[nodiscard]] QLabel *messageWidget() const { return m_message; }

private:
    void refresh();
    // Whether the keyboard is in this field.
    [[nodiscard]] bool typedIn() const;

    QWidget *m_input = nullptr;
    std::function<void(bool)> m_applyInvalid;
    QString m_labelText;
    QString m_description;
    std::optional<QString> m_errorText;
    bool m_required = false;
    QString m_note;
    bool m_bare = false;
    // Once an error has shown, its line stays when it clears while the user types in the field, so
    // the fields below do not move under the pointer; it closes once the field is left.
    bool m_keepsMessageLine = false;
    // Cut in the destructor: the children's own destruction moves the focus, and by then the
    // labels a refresh touches are gone.
    QMetaObject::Connection m_focusWatch;
    QString m_flash;
    int m_flashes = 0; // the latest flash's number: an earlier one's timer leaves it
    QLabel *m_label;
    QHBoxLayout *m_labelLine = nullptr;
    DashIcon *m_labelIcon = nullptr;
    QLabel *m_noteLabel = nullptr;
    QLabel *m_message;
};

class DashTextField : public DashFormField
{
    Q_OBJECT
public:
    explicit DashTextField(QWidget *parent = nullptr);
    void setValue(const QString &value);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setPlaceholder(const QString &placeholder);
    // Multiline text area (between minLines and maxLines lines).
    void setMultiline(int minLines, int maxLines);
    // The input keeps `width` at the field's start, with `unitAfter` ("%") beside it.
    void setShortInput(int width, const QString &unitAfter = {});
    [[nodiscard]] DashTextInput *input() const { return m_input; }
    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] QLabel *unitLabel() const { return m_unit; }

private:
    QString m_value;
    QLabel *m_unit = nullptr;
    std::function<void(const QString &)> m_onChanged;
    DashTextInput *m_input;
};

class DashNumberField : public DashFormField
{
    Q_OBJECT
public:
    explicit DashNumberField(QWidget *parent = nullptr);
    [[nodiscard]] DashNumberInput *input() const { return m_input; }

private:
    DashNumberInput *m_input;
};

// Money entered in pounds with two decimals and reported as integer minor units.
class DashMoneyField : public DashFormField
{
    Q_OBJECT
public:
    explicit DashMoneyField(QWidget *parent = nullptr);
    void setValue(std::optional<qint64> minor);
    void setOnChanged(std::function<void(std::optional<qint64>)> onChanged);
    [[nodiscard]] DashNumberInput *input() const { return m_input; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyCurrency();
    DashNumberInput *m_input;
    std::function<void(std::optional<qint64>)> m_onChanged;
};

class DashSelectField : public DashFormField
{
    Q_OBJECT
public:
    DashSelectField(std::vector<DashOption> options, const QString &label,
                    QWidget *parent = nullptr);
    [[nodiscard]] DashSelect *select() const { return m_select; }

private:
    DashSelect *m_select;
};

class DashSwitchField : public DashFormField
{
    Q_OBJECT
public:
    DashSwitchField(const QString &label, const QString &description = {},
                    QWidget *parent = nullptr);
    [[nodiscard]] DashSwitch *toggle() const { return m_switch; }
    // The label beside the switch, which names it to a screen reader; the words themselves are
    // left out for readers, so they are not heard twice.
    void setTitle(const QString &title);
    // The line under the label saying what the switch does; none when empty.
    void setHint(const QString &hint);
    [[nodiscard]] QString hint() const;
    // A glyph at the row's start (a channel's icon in a list of switch rows).
    void setIcon(const QString &glyph);
    // A line of the caller's own under the hint, beside the switch (a warning about what it
    // turns on); the field owns it then.
    void addNote(QWidget *note);
    // A switch card: a tap on the title or the hint flips the switch as a tap on it does.
    void setTapsAnywhere(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_tapsAnywhere = false;
    DashSwitch *m_switch;
    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_texts = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_icon = nullptr;
};

class DashCheckboxField : public DashFormField
{
    Q_OBJECT
public:
    DashCheckboxField(const QString &label, const QString &description = {},
                      QWidget *parent = nullptr);
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    void setFieldEnabled(bool enabled);
    [[nodiscard]] DashPressable *pressable() const { return m_press; }

private:
    bool m_value = false;
    std::function<void(bool)> m_onChanged;
    DashPressable *m_press;
    DashCheckbox *m_box;
};

class DashDateFormField : public DashFormField
{
    Q_OBJECT
public:
    explicit DashDateFormField(QWidget *parent = nullptr);
    [[nodiscard]] DashDateField *field() const { return m_field; }

private:
    DashDateField *m_field;
};

class DashTimeFormField : public DashFormField
{
    Q_OBJECT
public:
    explicit DashTimeFormField(QWidget *parent = nullptr);
    [[nodiscard]] DashTimeField *field() const { return m_field; }

private:
    DashTimeField *m_field;
};

// The zone options: the value first when it is not among the zones, then the zones, each
// searchable by its name with "/" and "_" as spaces.
[[nodiscard]] std::vector<DashOption> dashTimezoneOptions(const QStringList &zones,
                                                          const QString &value);

class DashTimezoneSelect : public DashSelectField
{
    Q_OBJECT
public:
    DashTimezoneSelect(const QStringList &zones, const QString &value, const QString &label,
                       QWidget *parent = nullptr);
};

class DashBilingualField : public QWidget
{
    Q_OBJECT
public:
    DashBilingualField(const QString &label, bool multiline = false, QWidget *parent = nullptr);
    [[nodiscard]] DashTextField *english() const { return m_english; }
    [[nodiscard]] DashTextField *arabic() const { return m_arabic; }
    [[nodiscard]] bool sideBySide() const { return m_sideBySide; }
    // From then on the two stand side by side while the field itself is at least `width` wide
    // (a dialog narrower than the window), not while the window is 640 wide; 0 goes back.
    void setSideBySideFrom(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void arrange();
    // The Arabic half's marked label in the words of the scope the field stands in, unless a
    // caller labelled it otherwise.
    void followScope();
    DashTextField *m_english;
    DashTextField *m_arabic;
    QString m_label;
    QString m_arabicLabel;
    bool m_sideBySide = true;
    int m_sideBySideFrom = 0;
};

} // namespace velto::kit
