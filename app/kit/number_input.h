#pragma once
// Numeric entry: typed numbers read by the shared grammar (state/format/number_kinds.h) and
// DashNumberInput, which keeps every character typed, refuses a text that does not read (a letter,
// a decimal comma, decimals past its own) or lies outside its range with the reason under it, and
// offers steppers, arrow keys and preset chips.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace velto::kit {

class DashTextInput;
class DashPressable;

// The typed text as a number, or none when it is not one.
[[nodiscard]] std::optional<double> dashParseNumber(const QString &text);
// x rounded to `places` decimals, halves away from zero.
[[nodiscard]] double dashRoundTo(int places, double x);
// The decimals of a step as its shortest text shows them (0.5 → 1, 1 → 0, 0.01 → 2).
[[nodiscard]] int dashDecimalsOf(double step);

class DashNumberInput : public QWidget
{
    Q_OBJECT
public:
    explicit DashNumberInput(QWidget *parent = nullptr);

    // The owner's number: none is empty, NaN marks the user's text as unusable.
    void setValue(std::optional<double> value);
    void setOnChanged(std::function<void(std::optional<double>)> onChanged);
    void setOnSubmitted(std::function<void(std::optional<double>)> onSubmitted);
    void setRange(double min, std::optional<double> max = std::nullopt);
    void setStep(double step);
    void setDecimals(std::optional<int> decimals);
    void setMinDecimals(int minDecimals);
    void setSuffix(const QString &suffix);
    void setPrefix(const QString &prefix);
    void setSteppers(bool steppers);
    void setPresets(std::vector<double> presets, std::function<QString(double)> presetLabel = {});
    void setAllowEmpty(bool allowEmpty);
    void setPlaceholder(const QString &placeholder);
    void setHint(const QString &hint);
    void setUnit(const QString &unit);
    void setInvalid(bool invalid);
    void setInputEnabled(bool enabled);
    void setCentered(bool centered);
    void setLabel(const QString &label);

    [[nodiscard]] int places() const;
    [[nodiscard]] const std::optional<QString> &typed() const { return m_typed; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] DashTextInput *input() const { return m_input; }
    [[nodiscard]] QLabel *messageLabel() const { return m_message; }
    // Whether the on-screen keyboard would offer a sign and a decimal key.
    [[nodiscard]] bool wantsSignKey() const { return m_min < 0; }
    [[nodiscard]] bool wantsDecimalKey() const { return places() > 0; }

    // Commit of the typed text (leaving the field, Enter).
    void settle(bool submitted = false);
    // One step up (+1) or down (-1).
    void bump(int direction);
    // Checks a text: the value it stands for and the message a commit would show.
    [[nodiscard]] std::pair<double, std::optional<QString>> check(const QString &text) const;

private:
    [[nodiscard]] bool present() const;
    void edited(const QString &text);
    void accept(double value);
    void emitValue(std::optional<double> value);
    void refresh();
    [[nodiscard]] QString rangeMessage() const;

    std::optional<double> m_value;
    std::function<void(std::optional<double>)> m_onChanged;
    std::function<void(std::optional<double>)> m_onSubmitted;
    double m_min = 0;
    std::optional<double> m_max;
    double m_step = 1;
    std::optional<int> m_decimals;
    int m_minDecimals = 0;
    QString m_suffix;
    QString m_prefix;
    bool m_steppers = false;
    std::vector<double> m_presets;
    std::function<QString(double)> m_presetLabel;
    bool m_allowEmpty = false;
    QString m_hint;
    QString m_unit;
    bool m_invalid = false;
    bool m_enabled = true;
    bool m_centered = false;

    std::optional<QString> m_typed;
    std::optional<QString> m_error;
    std::optional<double> m_emitted;
    bool m_emittedSet = false;

    DashTextInput *m_input;
    DashPressable *m_minus;
    DashPressable *m_plus;
    QLabel *m_prefixLabel;
    QLabel *m_suffixLabel;
    QWidget *m_presetRow;
    QLabel *m_message;
};

} // namespace velto::kit
