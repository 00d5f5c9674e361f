// The start-and-end time input of the team forms: two quarter-hour time fields, the range's
// length with a next-day mark, a hint when a long overnight range looks like a mistyped evening,
// and the form's error for the range. It holds no value of its own: the form sets both times and
// hears every change.
#pragma once

#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QEvent;
class QLabel;

namespace velto::kit {
class DashButton;
class DashIcon;
class DashTimeField;
} // namespace velto::kit

namespace velto::team {

struct TeamTimeRangeSpec
{
    QString startLabel;
    QString endLabel;
    // The whole input's name; in compact mode also a prefix of each field's label.
    QString label;
    bool clearable = false;
    bool compact = false;
    // Object names of the two fields.
    QString startKey = QStringLiteral("range-start");
    QString endKey = QStringLiteral("range-end");
    std::function<void(const QString &start, const QString &end)> onChanged;
};

class TeamTimeRangeField : public QWidget
{
public:
    TeamTimeRangeField(platform::ProviderContainer &container, TeamTimeRangeSpec spec,
                       QWidget *parent = nullptr);

    // The two times as the form holds them ("" for none).
    void setRange(const QString &start, const QString &end);
    void setError(const std::optional<QString> &error);
    void setFieldsEnabled(bool enabled);

    [[nodiscard]] kit::DashTimeField *startField() const { return m_start; }
    [[nodiscard]] kit::DashTimeField *endField() const { return m_end; }
    // The length line ("" when nothing is said), whether it shows the next-day pill, and the
    // suggested end, each as shown now.
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool nextDayShown() const;
    [[nodiscard]] std::optional<QString> suggestion() const { return m_suggestion; }
    [[nodiscard]] kit::DashButton *suggestionButton() const { return m_suggest; }

private:
    void apply();

    TeamTimeRangeSpec m_spec;
    QString m_startText;
    QString m_endText;
    std::optional<QString> m_error;
    bool m_enabled = true;
    std::optional<QString> m_suggestion;
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashTimeField *m_start;
    kit::DashTimeField *m_end;
    kit::DashIcon *m_arrow;
    QLabel *m_startCaption = nullptr;
    QLabel *m_endCaption = nullptr;
    QLabel *m_status;
    QWidget *m_nextDay;
    QLabel *m_nextDayText;
    QWidget *m_hint;
    QLabel *m_hintText;
    kit::DashButton *m_suggest;
    QLabel *m_errorText;
};

} // namespace velto::team
