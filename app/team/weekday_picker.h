// The weekday chips of the work shift dialog: seven chips Saturday first, each toggling its day,
// with "Every day" and "Clear days" beside them. The picker holds no days of its own: every press
// reports the whole new list and the owner sets it back. One chip at a time takes part in Tab
// (the last one focused); the arrows move along the reading direction, Home and End to the ends.
#pragma once

#include "kit/foundation/press.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class QVariantAnimation;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::team {

// The days after a press of `day`: a chosen day leaves, keeping the others' order; another
// joins and the list is sorted.
[[nodiscard]] QList<int> toggledDays(QList<int> days, int day);
// The weekday's full name (0 = Sunday) in Arabic for "ar", else in British English.
[[nodiscard]] QString fullWeekdayName(int day, const QString &language);

class ShiftDayChip : public kit::DashPressable
{
    Q_OBJECT
public:
    ShiftDayChip(const QString &shortName, QWidget *parent = nullptr);
    void setChosen(bool chosen);
    [[nodiscard]] bool chosen() const { return m_chosen; }
    void setOnFocused(std::function<void()> onFocused) { m_onFocused = std::move(onFocused); }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString m_name;
    bool m_chosen = false;
    double m_fill = 0; // 0 plain, 1 filled; animated between
    QVariantAnimation *m_fading = nullptr;
    std::function<void()> m_onFocused;
};

class ShiftWeekdayPicker : public QWidget
{
    Q_OBJECT
public:
    // `shortNames` and `fullNames` by weekday number (0 = Sunday); `everyDay` and `clearDays` the
    // two buttons' words.
    ShiftWeekdayPicker(const std::array<QString, 7> &shortNames,
                       const std::array<QString, 7> &fullNames, const QString &everyDay,
                       const QString &clearDays, QWidget *parent = nullptr);

    void setDays(const QList<int> &days);
    void setOnChanged(std::function<void(QList<int>)> onChanged);
    // The group's spoken label.
    void setLabel(const QString &label);
    // The chips are framed in the error colour while the field shows a problem.
    void setInvalid(bool invalid);
    [[nodiscard]] bool invalid() const { return m_invalid; }
    // The chip in Tab order, by its place Saturday first.
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] ShiftDayChip *chip(int day) const { return m_chips[std::size_t(day)]; }
    [[nodiscard]] kit::DashButton *everyDayButton() const { return m_everyDay; }
    [[nodiscard]] kit::DashButton *clearDaysButton() const { return m_clearDays; }
    // The room the error frame is drawn in around the chips.
    [[nodiscard]] QRect chipsFrame() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setCurrent(int place);
    void changed(QList<int> days);

    std::array<ShiftDayChip *, 7> m_chips{}; // by weekday number
    QWidget *m_chipRow = nullptr;            // the chips in the error frame's room
    QWidget *m_chipGroup = nullptr;          // the chips' own parent, spoken as the group
    kit::DashButton *m_everyDay = nullptr;
    kit::DashButton *m_clearDays = nullptr;
    QList<int> m_days;
    std::function<void(QList<int>)> m_onChanged;
    int m_current = 0;
    bool m_invalid = false;
};

} // namespace velto::team
