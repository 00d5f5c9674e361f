#pragma once
// Calendar days and the date components: day arithmetic and quick ranges (weeks and pay periods
// come from the native rules through the rules port the caller hands, or the widgets' formats
// carry), the month grid, the month header, the date field, the from-to range field with
// quick-range chips, and the range picker with presets.
// Days are QDate values: a calendar day without a time or zone, exchanged as "YYYY-MM-DD".

#include "kit/foundation/rules_port.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace velto::kit {

class DashButton;
class DashPopover;
class DashSelectTrigger;

[[nodiscard]] QString dashYmd(const QDate &day);
// The day at the start of the text ("YYYY-MM-DD…"); out-of-range months and days roll over.
[[nodiscard]] std::optional<QDate> dashParseYmd(const std::optional<QString> &text);
[[nodiscard]] QDate dashDay(const QDateTime &dateTime);
// The day's first moment in local time, as the formats take a date.
[[nodiscard]] QDateTime dashMidnight(const QDate &day);
// The Saturday on or before the day, from the native rules.
[[nodiscard]] QDate dashWeekStart(DashRulesPort &rules, const QDate &day);
// 0 (Saturday) to 6 (Friday).
[[nodiscard]] int dashDaysIntoWeek(DashRulesPort &rules, const QDate &day);

enum class DashQuickRange { ThisPeriod, LastPeriod, ThisMonth, LastMonth, ThisWeek, LastWeek };

[[nodiscard]] std::pair<QDate, QDate> dashQuickRange(DashRulesPort &rules, DashQuickRange range,
                                                     qint64 payAnchorDay, const QDate &today);
[[nodiscard]] QString dashQuickRangeLabel(DashQuickRange range, const QWidget *context);

struct DashCalendarCell
{
    std::optional<QDate> day; // none for a blank
    bool isToday = false;
    bool disabled = false;
    bool selected = false;
    bool inRange = false;
    bool isRangeStart = false;
    bool isRangeEnd = false;
};

struct DashCalendarSpec
{
    QDate month;
    QDate today;
    std::optional<QDate> selected;
    std::optional<QDate> rangeStart;
    std::optional<QDate> rangeEnd;
    bool disableFuture = false;
    bool disablePast = false;
    // Where the weeks come from; the owner of the calendar takes them from its formats.
    std::shared_ptr<DashRulesPort> rules;
};

// The month grid's cells: leading blanks to the week's Saturday, the days, trailing blanks to a
// whole week. Throws DashRulesUnavailable when the spec carries no rules.
[[nodiscard]] std::vector<DashCalendarCell> dashCalendarCells(const DashCalendarSpec &spec);

class DashCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit DashCalendar(QWidget *parent = nullptr);
    void setSpec(DashCalendarSpec spec);
    void setOnPick(std::function<void(const QDate &)> onPick);
    void setOnHover(std::function<void(std::optional<QDate>)> onHover);

    [[nodiscard]] const std::vector<DashCalendarCell> &cells() const { return m_cells; }
    // The centre of a day's cell, for tests and accessibility.
    [[nodiscard]] QPoint dayCenter(const QDate &day) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] int cellAt(const QPoint &point) const;
    [[nodiscard]] QRectF cellRect(int index) const;

    DashCalendarSpec m_spec;
    std::vector<DashCalendarCell> m_cells;
    std::function<void(const QDate &)> m_onPick;
    std::function<void(std::optional<QDate>)> m_onHover;
    int m_hovered = -1;
};

class DashMonthBar : public QWidget
{
    Q_OBJECT
public:
    DashMonthBar(const QDate &month, std::function<void(const QDate &)> onMonth,
                 QWidget *parent = nullptr);
    void setMonth(const QDate &month);
    [[nodiscard]] DashButton *previousButton() const { return m_previous; }
    [[nodiscard]] DashButton *nextButton() const { return m_next; }
    [[nodiscard]] QLabel *title() const { return m_title; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Its texts in the language of the kit scope it stands in, which a panel built before it
    // joins the window learns only when shown.
    void relabel();
    QDate m_month;
    std::function<void(const QDate &)> m_onMonth;
    DashButton *m_previous;
    DashButton *m_next;
    QLabel *m_title;
};

class DashDateField : public QWidget
{
    Q_OBJECT
public:
    explicit DashDateField(QWidget *parent = nullptr);
    void setValue(std::optional<QDate> value);
    void setOnChanged(std::function<void(const QDate &)> onChanged);
    void setPlaceholder(const QString &placeholder);
    void setLabel(const QString &label);
    void setToday(std::optional<QDate> today);
    void setDisablePast(bool disablePast);
    void setWarnPast(bool warnPast);
    void setInvalid(bool invalid);
    void setFieldEnabled(bool enabled);

    [[nodiscard]] DashSelectTrigger *trigger() const { return m_trigger; }
    [[nodiscard]] DashPopover *popover() const { return m_popover; }
    [[nodiscard]] bool pastWarningShown() const;
    [[nodiscard]] const QDate &month() const { return m_month; }
    // The day the calendar opens on and marks: the one set, else the computer's date.
    [[nodiscard]] QDate today() const;
    // The calendar while the popover is open, else null.
    [[nodiscard]] DashCalendar *calendar() const { return m_calendar; }
    void open();
    void pick(const QDate &day);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QWidget *buildPanel();

    std::optional<QDate> m_value;
    std::function<void(const QDate &)> m_onChanged;
    QString m_placeholder;
    QString m_label;
    std::optional<QDate> m_today;
    bool m_disablePast = false;
    bool m_warnPast = false;
    bool m_invalid = false;
    bool m_enabled = true;
    QDate m_month;
    DashSelectTrigger *m_trigger;
    QWidget *m_warning;
    DashPopover *m_popover;
    DashCalendar *m_calendar = nullptr;
};

// The quick-range chips come from the native rules of the kit scope the field is under: a field
// not yet under one shows none, and gets them when it lands there. Its parts (the two day fields,
// the chips, the order error) are made when it shows, with every setting made before.
class DashDateRangeField : public QWidget
{
    Q_OBJECT
public:
    explicit DashDateRangeField(QWidget *parent = nullptr);
    void setRange(std::optional<QDate> from, std::optional<QDate> to);
    void setOnChanged(std::function<void(std::optional<QDate>, std::optional<QDate>)> onChanged);
    void setOnRangeIntent(std::function<void(const QDate &, const QDate &)> onRangeIntent);
    void setQuickRanges(std::vector<DashQuickRange> ranges, qint64 payAnchorDay);
    void setToday(std::optional<QDate> today);
    void setLabels(const QString &fromLabel, const QString &toLabel);

    [[nodiscard]] bool outOfOrder() const;
    // None before the field first shows.
    [[nodiscard]] DashDateField *fromField() const { return m_fromField; }
    // The chips in order, each with its range and whether it shows as selected.
    struct Chip
    {
        DashQuickRange range;
        QDate start;
        QDate end;
        bool selected;
        QWidget *widget;
    };
    [[nodiscard]] const std::vector<Chip> &chips() const { return m_chips; }
    [[nodiscard]] QLabel *orderError() const { return m_error; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildPlaced();

    // Settings made while hidden wait for the field to show.
    bool m_stale = false;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    std::function<void(std::optional<QDate>, std::optional<QDate>)> m_onChanged;
    std::function<void(const QDate &, const QDate &)> m_onRangeIntent;
    std::vector<DashQuickRange> m_ranges;
    qint64 m_anchor = 1;
    std::optional<QDate> m_today;
    QString m_fromLabel;
    QString m_toLabel;
    std::vector<Chip> m_chips;
    DashDateField *m_fromField = nullptr;
    DashDateField *m_toField = nullptr;
    QLabel *m_error = nullptr;
};

struct DashPeriodPreset
{
    QString key;
    QString label;
};

class DashDateRangePicker : public QWidget
{
    Q_OBJECT
public:
    explicit DashDateRangePicker(QWidget *parent = nullptr);
    void setPresets(std::vector<DashPeriodPreset> presets, const QString &selectedPreset);
    void setRange(const QDate &from, const QDate &to);
    void setToday(const QDate &today);
    void setOnPreset(std::function<void(const QString &)> onPreset);
    void setOnRange(std::function<void(const QDate &, const QDate &)> onRange);
    void setExpand(bool expand);

    [[nodiscard]] QString label() const;
    [[nodiscard]] DashButton *trigger() const { return m_trigger; }
    [[nodiscard]] DashPopover *popover() const { return m_popover; }
    [[nodiscard]] std::optional<QDate> pickStart() const { return m_pickStart; }
    [[nodiscard]] std::optional<QDate> pickEnd() const { return m_pickEnd; }
    [[nodiscard]] std::optional<QDate> hover() const { return m_hover; }
    [[nodiscard]] QString status() const;
    // The calendar's spec as the open panel shows it.
    [[nodiscard]] DashCalendarSpec calendarSpec() const;
    void open();
    void pick(const QDate &day);
    void hoverDay(std::optional<QDate> day);
    void apply();

private:
    void refresh();
    void refreshPanel();
    QWidget *buildPanel();

    std::vector<DashPeriodPreset> m_presets;
    QString m_selectedPreset;
    QDate m_from;
    QDate m_to;
    QDate m_today;
    std::function<void(const QString &)> m_onPreset;
    std::function<void(const QDate &, const QDate &)> m_onRange;
    std::optional<QDate> m_pickStart;
    std::optional<QDate> m_pickEnd;
    std::optional<QDate> m_hover;
    QDate m_month;
    DashButton *m_trigger;
    DashPopover *m_popover;
    QPointer<QWidget> m_panel;
};

} // namespace velto::kit
