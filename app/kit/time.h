#pragma once
// Times of day as "HH:MM" on the 24-hour clock: reading what people type in English or Arabic,
// converting to and from minutes, and DashTimeField, a text field with a list of quarter-hour
// times in a popover.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;

namespace velto::kit {

class DashPopover;
class DashPopoverController;
class DashTextInput;

struct DashTime
{
    // The typed text as "HH:MM", or none when it cannot be read.
    [[nodiscard]] static std::optional<QString> parse(const QString &text);
    // "HH:MM" of a stored time ("H:MM…" at the start), or "" when it is not one.
    [[nodiscard]] static QString toHHMM(const std::optional<QString> &text);
    [[nodiscard]] static std::optional<int> minutesOf(const std::optional<QString> &text);
    // Any count of minutes, reduced into one day.
    [[nodiscard]] static QString hhmmOf(qint64 minutes);
    [[nodiscard]] static QString nearestSlot(qint64 minutes);
    // The 96 quarter-hour times from 00:00 to 23:45.
    [[nodiscard]] static const QStringList &quarterHours();
    // Arabic-Indic (U+0660–U+0669) and Eastern Arabic-Indic (U+06F0–U+06F9) digits to ASCII.
    [[nodiscard]] static QString latinDigits(const QString &text);
};

class DashTimeField : public QWidget
{
    Q_OBJECT
public:
    explicit DashTimeField(QWidget *parent = nullptr);
    ~DashTimeField() override;

    void setValue(const std::optional<QString> &value);
    // A new time, "" when cleared, or the raw text when it cannot be read.
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setPlaceholder(const QString &placeholder);
    void setLabel(const QString &label);
    void setClearable(bool clearable);
    void setInvalid(bool invalid);
    void setFieldEnabled(bool enabled);
    void setInitialMinutes(std::optional<int> minutes);
    void setSlotNote(std::function<std::optional<QString>(const QString &slot)> slotNote);

    [[nodiscard]] DashTextInput *input() const { return m_input; }
    [[nodiscard]] const std::optional<QString> &typed() const { return m_typed; }
    [[nodiscard]] const std::optional<QString> &unreadable() const { return m_unreadable; }
    // The rows of the list as shown now: a typed time that is not a slot comes first.
    [[nodiscard]] QStringList rows() const;
    // The time the list scrolls to when it opens.
    [[nodiscard]] QString openTarget() const;
    [[nodiscard]] DashPopoverController *popover() const;
    [[nodiscard]] class QLabel *messageLabel() const { return m_message; }
    // Settles the typed text (Enter and leaving the field do this).
    void settle();
    // Picks a row of the list.
    void pick(const QString &slot);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void edited(const QString &text);
    bool onKey(class QKeyEvent *event);
    void commit(const QString &time);
    void open();
    QWidget *buildList(DashPopoverController *controller);

    std::optional<QString> m_value;
    std::function<void(const QString &)> m_onChanged;
    QString m_placeholder;
    QString m_label;
    bool m_clearable = false;
    bool m_invalid = false;
    bool m_enabled = true;
    std::optional<int> m_initialMinutes;
    std::function<std::optional<QString>(const QString &)> m_slotNote;
    std::optional<QString> m_typed;
    std::optional<QString> m_unreadable;
    DashTextInput *m_input;
    QLabel *m_message;
    DashPopover *m_popover;
    QListWidget *m_list = nullptr;
};

} // namespace velto::kit
