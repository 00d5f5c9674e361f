// The schedule page's smaller views around its grid: the service's suggestions for the week and
// the coming public holidays, each row deciding through the page; the note line, the inline link
// and the banner shown when the branch has no work shifts to roster. They keep no state: the page
// builds them again when what they show changes.
#pragma once

#include "platform/async_value.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "api/client/staff_roster.h"

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace velto::team {

// A wrapped text that lays out its words once for each width it is asked about: the page's
// layouts ask the same width several times over while it opens.
class ScheduleWrappedLabel : public QLabel
{
public:
    explicit ScheduleWrappedLabel(const QString &text, QWidget *parent = nullptr);
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    mutable QHash<int, int> m_heights;
    mutable QString m_heightsOf;
};

struct ScheduleSuggestionsSpec
{
    ScheduleSuggestionsSpec(state::Translator text, state::DashFormat dates)
        : t(std::move(text))
        , format(std::move(dates))
    {}

    state::Translator t;
    state::DashFormat format;
    platform::AsyncValue<QList<api::Suggestion>> value
        = platform::AsyncValue<QList<api::Suggestion>>::loading();
    bool phone = false;
    std::function<bool(const QString &key)> busy = [](const QString &) { return false; };
    std::function<void()> onRetry;
    std::function<void(const api::Suggestion &suggestion, bool accept)> onDecide;
    std::function<QString(const std::exception_ptr &error)> errorText;
};

struct ScheduleHolidaysSpec
{
    ScheduleHolidaysSpec(state::Translator text, state::DashFormat dates)
        : t(std::move(text))
        , format(std::move(dates))
    {}

    state::Translator t;
    state::DashFormat format;
    QList<api::HolidayView> holidays;
    bool canDecide = false;
    bool phone = false;
    std::function<bool(const QString &key)> busy = [](const QString &) { return false; };
    // "holiday" or "dismissed".
    std::function<void(const api::HolidayView &holiday, const QString &decision)> onDecide;
};

[[nodiscard]] QWidget *buildScheduleSuggestions(const ScheduleSuggestionsSpec &spec,
                                                QWidget *parent);
[[nodiscard]] QWidget *buildScheduleHolidays(const ScheduleHolidaysSpec &spec, QWidget *parent);

// The reason of a suggestion in words: its key under "sulvane.", else the key as it came.
[[nodiscard]] QString suggestionReason(const state::Translator &t,
                                       const api::Suggestion &suggestion);

// An icon at the top of a line of text that takes the rest of the width.
[[nodiscard]] QWidget *scheduleNote(const QString &icon, QWidget *text,
                                    const std::optional<QColor> &colour, QWidget *parent);
// An underlined text that acts as a button.
[[nodiscard]] QWidget *scheduleLink(const QString &label, std::function<void()> onTap,
                                    std::function<void()> onIntent, QWidget *parent);
// The branch has no work shifts: a tinted box saying so, with a way to the work shifts page.
[[nodiscard]] QWidget *scheduleNoBlocksBanner(const state::Translator &t,
                                              std::function<void()> onOpen,
                                              std::function<void()> onIntent, QWidget *parent);

} // namespace velto::team
