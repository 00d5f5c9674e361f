// The pay month of a money dialog: the month's name between a step back and a step forward, in
// the form's field frame with its label, hint and error. The value is "YYYY-MM"; anything else
// shows no name and cannot be stepped.
#pragma once

#include "kit/form_fields.h"

#include <QString>

#include <functional>

class QLabel;

namespace velto::kit {
class DashIconButton;
} // namespace velto::kit

namespace velto::team {

class MoneyMonthField : public kit::DashFormField
{
public:
    explicit MoneyMonthField(QWidget *parent = nullptr);

    void setValue(const QString &month);
    void setOnChanged(std::function<void(const QString &month)> onChanged);

    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] QLabel *monthText() const { return m_text; }
    [[nodiscard]] kit::DashIconButton *previousButton() const { return m_previous; }
    [[nodiscard]] kit::DashIconButton *nextButton() const { return m_next; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relabel();
    void step(int months);

    QString m_value;
    std::function<void(const QString &)> m_onChanged;
    QLabel *m_text = nullptr;
    kit::DashIconButton *m_previous = nullptr;
    kit::DashIconButton *m_next = nullptr;
};

} // namespace velto::team
