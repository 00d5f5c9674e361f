/*
 * Checks and builds a request filed for a person, and words the cancellation of an existing one.
 * newRequestProblems and newRequestBody read the same form and share its isSpan, needsFrom and
 * needsTo rules, so a field is checked under the conditions that send it. The body builder repeats
 * none of the checks, so it should run only on a form with no problems. On the cancelling side,
 * cancelNoteProblem judges a note before it is sent, and cancelWords shows who cancelled along
 * with the stored note.
 */
#include "team/data/requests_data.h"

#include "team/data/team_format.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

namespace velto::team {

namespace {

// Both limits are compared with QString sizes, which count UTF-16 units, so an emoji outside the
// basic plane counts as two.
constexpr int kRequestTitleLimit = 200;
constexpr int kRequestTextLimit = 500;

// A time of day goes out with its seconds.
QString requestWireTime(const QString &time)
{
    // Five characters means hours and minutes: "12:00" becomes "12:00:00". Other lengths,
    // including empty, pass through unchanged.
    return time.size() == 5 ? time + QStringLiteral(":00") : time;
}

std::optional<QString> shownText(const std::optional<QString> &text)
{
    // Emptiness is tested on the raw text, so a missing note stays none and joinSaid can drop it.
    if (!text || text->isEmpty())
        return std::nullopt;
    return state::isolate(*text);
}

} // namespace

QMap<QString, QString> newRequestProblems(const NewRequestForm &form)
{
    QMap<QString, QString> problems;
    // A field holds one problem at most, and length comes first. A mission needs a title or a
    // reason, not both, and spaces alone do not count.
    if (form.title.size() > kRequestTitleLimit)
        problems.insert(QStringLiteral("title"), QStringLiteral("staff.titleTooLong"));
    else if (form.kind == u"mission" && form.title.trimmed().isEmpty()
             && form.reason.trimmed().isEmpty())
        problems.insert(QStringLiteral("title"), QStringLiteral("staff.missionNeedsText"));
    if (form.reason.size() > kRequestTextLimit)
        problems.insert(QStringLiteral("reason"), QStringLiteral("staff.reasonTooLong"));
    // The dates are compared as text, which follows the calendar only when they are zero-padded
    // and start with the year. An empty end date is allowed and means a single day.
    if (form.isSpan() && !form.endDate.isEmpty() && form.endDate < form.onDate)
        problems.insert(QStringLiteral("end_date"), QStringLiteral("staff.endBeforeStart"));
    if (form.needsFrom() && form.fromTime.isEmpty())
        problems.insert(QStringLiteral("from_time"), QStringLiteral("staff.timeNeeded"));
    if (form.needsTo() && form.toTime.isEmpty())
        problems.insert(QStringLiteral("to_time"), QStringLiteral("staff.timeNeeded"));
    return problems;
}

api::CreateStaffRequest newRequestBody(const NewRequestForm &form, bool payAsked)
{
    api::CreateStaffRequest body;
    // An empty value is listed as an explicit null instead of merely leaving the member unset, so
    // the body can tell "no value" from "not mentioned".
    const auto orNull
        = [&body](std::optional<QString> &member, const char *key, const QString &value) {
              if (value.isEmpty())
                  body.explicitNulls.append(QString::fromLatin1(key));
              else
                  member = value;
          };
    body.employeeId = form.employeeId;
    // A span without an end date ends on its first day; other kinds, a half-day leave among them,
    // send null.
    orNull(body.endDate, "end_date",
           form.isSpan() ? (form.endDate.isEmpty() ? form.onDate : form.endDate) : QString());
    orNull(body.fromTime, "from_time",
           form.needsFrom() ? requestWireTime(form.fromTime) : QString());
    if (form.kind == u"leave") {
        body.isHalfDay = form.halfDay;
        // An unanswered pay question leaves is_paid unset, and is not taken as unpaid.
        if (payAsked && !form.pay.isEmpty())
            body.isPaid = form.pay == u"paid";
        if (form.halfDay)
            body.leaveHalf = form.leaveHalf;
    }
    body.kind = form.kind;
    body.onDate = form.onDate;
    orNull(body.reason, "reason", form.reason.trimmed());
    // The form may still hold a title typed before the kind was changed, so only a mission sends
    // it.
    orNull(body.title, "title", form.kind == u"mission" ? form.title.trimmed() : QString());
    orNull(body.toTime, "to_time", form.needsTo() ? requestWireTime(form.toTime) : QString());
    return body;
}

QString joinSaid(const QList<std::optional<QString>> &parts, const QString &separator)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        if (part && !part->isEmpty())
            kept.append(*part);
    }
    return kept.join(separator);
}

std::optional<QString> cancelWords(const api::StaffRequest &request,
                                   const QHash<QString, QString> &names, const state::Translator &t)
{
    if (request.status != u"cancelled")
        return std::nullopt;
    // The name stored on the request wins; the lookup by id serves only when that name is missing
    // or empty.
    std::optional<QString> canceller = request.cancelledByName;
    if ((!canceller || canceller->isEmpty()) && request.cancelledBy
        && names.contains(*request.cancelledBy))
        canceller = names.value(*request.cancelledBy);
    // A known name gives the full phrase and an id without a name the general one. With neither,
    // the note stands alone, without a leading colon.
    std::optional<QString> lead;
    if (canceller && !canceller->isEmpty())
        lead = t(QStringLiteral("staff.cancelledBy"),
                 textArgs({{"name", state::isolate(*canceller)}}));
    else if (request.cancelledBy)
        lead = t(QStringLiteral("staff.req_cancelled"));
    const QString words = joinSaid({lead, shownText(request.cancelNote)}, QStringLiteral(": "));
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

std::optional<QString> cancelNoteProblem(const QString &note, bool mine, const QString &status)
{
    const QString trimmed = note.trimmed();
    // Length is tested before the exemption below, so even an optional note is refused above 500
    // characters.
    if (trimmed.size() > kRequestTextLimit)
        return QStringLiteral("staff.noteTooLong");
    // Cancelling one's own request needs no note until it is approved: an empty note passes on a
    // pending one and is refused on an approved one.
    if (mine && status != u"approved")
        return std::nullopt;
    if (trimmed.isEmpty())
        return QStringLiteral("staff.cancelNoteRequired");
    return std::nullopt;
}

} // namespace velto::team
