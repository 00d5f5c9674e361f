// The controls both employee dialogs share: the salary calculator (a monthly salary with its
// daily and hourly equivalents through the pay rules, and the first pay), the phone field that
// shows the number as it will be stored, the branches as choices, and the date field whose month
// card reaches decades back for hire dates.
#pragma once

#include "team/data/employee_rules.h"

#include "api/client/branches.h"
#include "kit/select.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;

namespace velto::kit {
class DashRulesPort;
class DashCalendar;
class DashCheckChip;
class DashFormField;
class DashIcon;
class DashMonthBar;
class DashOverlayRoute;
class DashSelect;
class DashSelectTrigger;
class DashTextInput;
} // namespace velto::kit

namespace velto::team {

// A muted line of wrapping text.
[[nodiscard]] QLabel *teamNote(const QString &text, bool small, QWidget *parent);

class SalaryCalculator : public QWidget
{
public:
    SalaryCalculator(platform::ProviderContainer &container, const QString &label,
                     QWidget *parent = nullptr);

    void setMonthly(const QString &text);
    void setOnChanged(std::function<void(const QString &monthly)> onChanged);
    void setHireDate(const std::optional<QString> &hireDate);
    void setPlaceholder(const QString &placeholder);
    void setHidePast(bool hidePast);
    void setError(const std::optional<QString> &error);
    void setNote(const QString &note);

    // What typing in a field does (the monthly one, or a rate).
    void typeMonthly(const QString &text);
    void typeRate(SalaryKind kind, const QString &text);

    [[nodiscard]] QString shownText(SalaryKind kind) const;
    // The first pay line, empty when none shows.
    [[nodiscard]] QString firstPayText() const;
    [[nodiscard]] QString basisText() const;
    [[nodiscard]] bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    QString m_monthly;
    std::optional<QString> m_hireDate;
    bool m_hidePast = false;
    std::optional<QString> m_error;
    QString m_note;
    // The rate field being typed in, with its raw text.
    std::optional<std::pair<SalaryKind, QString>> m_typing;
    std::function<void(const QString &)> m_onChanged;
    bool m_sideBySide = true;
    QBoxLayout *m_inputs = nullptr;
    kit::DashFormField *m_fields[3] = {};
    kit::DashTextInput *m_texts[3] = {};
    QLabel *m_basis = nullptr;
    QLabel *m_firstPay = nullptr;
    QLabel *m_noteLabel = nullptr;
};

// The phone as typed, with a check while it reads as a number and the number as it will be stored
// under it. Why it does not read is the form host's to say (a typed check of the dialog's), under
// the field like every other field's reason.
class PhoneField : public QWidget
{
public:
    PhoneField(PhoneRule rule, const QString &label, QWidget *parent = nullptr);

    void setPhone(const QString &text);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setError(const std::optional<QString> &error);
    void setHint(const QString &hint);

    [[nodiscard]] kit::DashTextInput *input() const { return m_input; }
    // The message under the field, or none.
    [[nodiscard]] std::optional<QString> shownMessage() const;
    // The number as it will be stored, shown under the input; empty when hidden.
    [[nodiscard]] QString shownNumber() const;

private:
    void typed(const QString &text);
    void refresh();

    PhoneRule m_rule;
    QString m_text;
    std::optional<QString> m_error;
    QString m_hint;
    std::function<void(const QString &)> m_onChanged;
    kit::DashFormField *m_field = nullptr;
    kit::DashTextInput *m_input = nullptr;
    kit::DashIcon *m_check = nullptr;
    QLabel *m_display = nullptr;
    QLabel *m_hintLabel = nullptr;
};

// The phone rule of the dialogs: the canonical form the till's rule gives, none when it does not
// read.
[[nodiscard]] PhoneRule phoneRuleOf(platform::ProviderContainer &container);

// The branches people work at (a warehouse keeps stock and has no staff of its own; a closed
// branch has none either), and any the person is already held at, so that it shows and can be
// unticked.
[[nodiscard]] QList<api::Branch> staffBranches(const QList<api::Branch> &branches,
                                               const QStringList &held);
// The branches as the choices of a person's branches.
[[nodiscard]] std::vector<kit::DashOption> branchChoices(const QList<api::Branch> &branches);

// The years the month card lists, newest first: from the later of the shown year and five years
// ahead down to the earlier of the shown year and sixty years back.
[[nodiscard]] QList<int> monthCardYears(int shownYear, int todayYear);

class EmployeeDateField : public QWidget
{
public:
    EmployeeDateField(const state::Translator &t, const QString &label, QWidget *parent = nullptr);

    // An ISO date text, or empty for none.
    void setValue(const QString &value);
    void setToday(std::optional<QDate> today);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setError(const std::optional<QString> &error);
    // Opens the month card.
    kit::DashOverlayRoute *open();

    [[nodiscard]] kit::DashSelectTrigger *trigger() const { return m_trigger; }

private:
    void refresh();

    QString m_label;
    QString m_yearLabel;
    QString m_value;
    std::optional<QDate> m_today;
    std::optional<QString> m_error;
    std::function<void(const QString &)> m_onChanged;
    kit::DashFormField *m_field = nullptr;
    kit::DashSelectTrigger *m_trigger = nullptr;
};

// The month card's answer: a date, or none to clear it.
class EmployeeMonthCard : public QWidget
{
public:
    // `rules` are the week rules of the scope the field stands in.
    EmployeeMonthCard(const QString &label, const QString &yearLabel, std::optional<QDate> selected,
                      QDate today, std::shared_ptr<kit::DashRulesPort> rules,
                      kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] const QDate &month() const { return m_month; }
    void showMonth(const QDate &month);
    void chooseYear(int year);
    void pick(std::optional<QDate> day);
    [[nodiscard]] QList<int> years() const;

private:
    void refresh();

    std::optional<QDate> m_selected;
    std::shared_ptr<kit::DashRulesPort> m_rules;
    QDate m_today;
    QDate m_month;
    kit::DashOverlayRoute *m_route;
    kit::DashMonthBar *m_bar = nullptr;
    kit::DashSelect *m_years = nullptr;
    kit::DashCalendar *m_calendar = nullptr;
};

} // namespace velto::team
