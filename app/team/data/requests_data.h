// The requests inbox's texts and the request dialogs' forms: who cancelled a request and why, the
// checks and body of a request filed for a person, and the note a cancellation needs.
#pragma once

#include "api/client/staff_requests.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::team {

struct NewRequestForm
{
    QString kind = QStringLiteral("late_arrival");
    std::optional<QString> employeeId;
    QString onDate;
    QString endDate;
    QString fromTime = QStringLiteral("12:00");
    QString toTime = QStringLiteral("14:00");
    bool halfDay = false;
    QString leaveHalf = QStringLiteral("first");
    QString pay; // "paid", "unpaid" or empty
    QString title;
    QString reason;

    [[nodiscard]] bool isSpan() const
    {
        return kind == u"mission" || (kind == u"leave" && !halfDay);
    }
    [[nodiscard]] bool needsFrom() const { return kind == u"early_departure" || kind == u"excuse"; }
    [[nodiscard]] bool needsTo() const { return kind == u"late_arrival" || kind == u"excuse"; }
};

// The refusal text key by field ("title", "reason", "end_date", "from_time", "to_time").
[[nodiscard]] QMap<QString, QString> newRequestProblems(const NewRequestForm &form);
// The body, with `is_paid` only when `payAsked` (the pay question was shown at save).
[[nodiscard]] api::CreateStaffRequest newRequestBody(const NewRequestForm &form, bool payAsked);

// The parts that are set and not empty, joined.
[[nodiscard]] QString joinSaid(const QList<std::optional<QString>> &parts,
                               const QString &separator);
// Who cancelled and their note, for a cancelled request; none otherwise.
[[nodiscard]] std::optional<QString> cancelWords(const api::StaffRequest &request,
                                                 const QHash<QString, QString> &names,
                                                 const state::Translator &t);
// The cancel note's refusal key: a note is needed to cancel someone else's or an approved request.
[[nodiscard]] std::optional<QString> cancelNoteProblem(const QString &note, bool mine,
                                                       const QString &status);

} // namespace velto::team
