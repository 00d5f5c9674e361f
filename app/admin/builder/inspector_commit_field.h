// The one-line field of the inspector panels: it keeps what is typed to itself and hands it over
// once, when the user presses Enter or leaves the field, so a typed name is one undoable change
// of the plan rather than one per keystroke. A text its check refuses shows the message under the
// field and is not handed over.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto::kit {
class DashFormField;
class DashTextInput;
} // namespace velto::kit

namespace velto::admin {

class CommitField : public QWidget
{
    Q_OBJECT
public:
    using Check = std::function<std::optional<QString>(const QString &text)>;

    CommitField(const QString &label, const QString &value, QWidget *parent = nullptr);

    // The text the plan now holds. A value other than the last one replaces what was typed.
    void setValue(const QString &value);
    void setFieldEnabled(bool enabled);
    void setPlaceholder(const QString &placeholder);
    // Figures and addresses: left to right whatever the language.
    void setLeftToRight(bool leftToRight);
    void setCheck(Check check) { m_check = std::move(check); }
    void setOnCommit(std::function<void(const QString &text)> onCommit)
    {
        m_onCommit = std::move(onCommit);
    }
    void setLabel(const QString &label);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] std::optional<QString> message() const;
    [[nodiscard]] kit::DashTextInput *input() const { return m_input; }

    // Hands the typed text over unless the plan holds it already or it was handed over last.
    void commit();

private:
    kit::DashFormField *m_frame;
    kit::DashTextInput *m_input;
    QString m_value;
    QString m_text;
    std::optional<QString> m_lastCommitted;
    Check m_check;
    std::function<void(const QString &)> m_onCommit;
};

} // namespace velto::admin
