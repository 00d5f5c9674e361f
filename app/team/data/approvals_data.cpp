/*
 * Turns staff requests, salary advances, pay lines, shift swaps, open-shift claims, cover and
 * overtime into one list of rows waiting for a decision. buildPending drops what has been decided
 * or is not this reader's to decide, hands what remains to one row builder per source, then sorts
 * the result by the rows' sortAt text. The builders fill in translated, formatted text as well as
 * the flags for how a row may be answered, so a change of language or format needs the list built
 * again. The functions outside the anonymous namespace supply wording and badges to the builders
 * and can also be called alone. No state is kept between calls.
 */
#include "team/data/approvals_data.h"

#include "team/data/payroll_errors.h"
#include "team/data/team_format.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "api/codec.h"

#include <QLocale>

#include <algorithm>

namespace velto::team {

namespace {

using state::DashFormat;
using state::Translator;

QString latinKey(const char *key)
{
    return QString::fromLatin1(key);
}

// Names and typed text keep their own direction inside right-to-left lines.
QString isolated(const QString &text)
{
    return state::isolate(text);
}

// An empty date gives the missing-value text, while a non-empty one that cannot be read comes back
// unchanged, so bad data stays visible to the reader.
QString shownDate(const DashFormat &format, const QString &date)
{
    // A text that does not read is shown as it came.
    if (const auto at = state::readDateText(date))
        return format.fmtDate(at);
    return date.isEmpty() ? state::kMissingText : date;
}

// An absent time is still passed to the format, which therefore decides how a missing time looks.
// wireTime differs here: it gives an empty text.
QString shownTime(const DashFormat &format, const std::optional<api::ApiDateTime> &at)
{
    if (!at)
        return format.fmtTime(std::nullopt);
    return format.fmtTime(state::Instant(*at));
}

QString utcText(const api::ApiDateTime &at)
{
    return api::encDateTime(at);
}

// Empty parts are dropped before joining, so no separator is left dangling: a window, no title and
// a reason give "window · reason", with one dot and not two.
QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept.join(separator);
}

// Absent and empty text both come back as a plain empty string without going through the
// isolation, because joinNonEmpty recognises a part to skip by its being empty.
QString isolatedOrEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? isolated(*text) : QString();
}

// Only an absent name becomes a dash; a name that is present but empty stays empty.
QString nameOrDash(const std::optional<QString> &name)
{
    return name ? *name : QStringLiteral(u"—");
}

// Used for attendance records. Requests take their closed-month badge from requestBadges instead,
// so a change to this wording has to be made in both places.
QList<PendingBadge> closedBadges(bool closed, const Translator &t)
{
    if (!closed)
        return {};
    return {PendingBadge{PendingBadgeKind::Outline, t(latinKey("staff.monthClosedRejectOnly"))},
            PendingBadge{PendingBadgeKind::Note, t(latinKey("sulvane.closedMonthNextLine")),
                         PendingTone::Success, true}};
}

// An absent monthClosed counts as open. The key's prefix differs for each kind of row, so a
// request and an advance with the same id still get different keys in the one list.
Pending requestRow(const api::StaffRequest &r, const DashFormat &format, const Translator &t)
{
    const auto [icon, labelKey] = requestKindMeta(r.kind);
    const bool closed = r.monthClosed.value_or(false);
    Pending row;
    row.key = QStringLiteral("q|") + r.id;
    row.section = ApprovalSection::Requests;
    row.type = PendingType::Request;
    row.icon = icon;
    row.who = nameOrDash(r.employeeName);
    row.kindLabel = t(labelKey);
    row.badges = requestBadges(r, t);
    row.detail = joinNonEmpty({isolated(describeWindow(r, t, format)), isolatedOrEmpty(r.title),
                               isolatedOrEmpty(r.reason)},
                              QStringLiteral(" · "));
    row.sortAt = utcText(r.createdAt);
    row.item = r;
    // Leave, excuse and early departure go to the choice about pay, and a mission has a mode of
    // its own. Any other kind, such as late_arrival or correction, keeps the mode a new Pending
    // starts with.
    if (r.kind == u"leave" || r.kind == u"excuse" || r.kind == u"early_departure")
        row.mode = ApproveMode::WithPay;
    else if (r.kind == u"mission")
        row.mode = ApproveMode::Mission;
    row.rejectOnly = closed;
    row.askNote = true;
    row.means = approveMeans(r, t, format);
    // Reads the mode, so it must come after the choice above. Leave, excuse, early departure and
    // mission are never batchable, since each has been given a mode other than OneClick; a closed
    // month rules out the rest too.
    row.batchable = row.mode == ApproveMode::OneClick && !closed;
    return row;
}

Pending advanceRow(const api::SalaryAdvance &a, bool payrollEverywhere, const DashFormat &format,
                   const Translator &t)
{
    Pending row;
    row.key = QStringLiteral("v|") + a.id;
    row.section = ApprovalSection::Money;
    row.type = PendingType::Advance;
    row.icon = QStringLiteral("hand-coins");
    row.who = nameOrDash(a.employeeName);
    row.kindLabel = t(latinKey("sulvane.salaryAdvance"));
    row.badges = advanceCapNote(a, t, format, payrollEverywhere);
    state::TranslateOptions meta = textArgs({{"amount", format.fmtMoney(a.amountPiastres)}});
    meta.count = double(a.installments);
    row.detail = joinNonEmpty(
        {isolated(t(latinKey("sulvane.advanceMeta"), meta)), isolatedOrEmpty(a.reason)},
        QStringLiteral(" · "));
    row.sortAt = utcText(a.createdAt);
    row.item = a;
    row.mode = ApproveMode::Review;
    // An advance over the cap can only be rejected by someone without payroll rights everywhere.
    // With withinCap false, payrollEverywhere false gives true here and payrollEverywhere true
    // gives false. advanceCapNote picks its over-cap wording by the same two values, so keep the
    // two in step.
    row.rejectOnly = !a.withinCap && !payrollEverywhere;
    row.askReason = true;
    row.means = t(latinKey("sulvaneOps.meansAdvance"));
    return row;
}

// A percentage wins over an amount when both are present, and is written in the shortest form that
// reads back exactly: 12.5 becomes "12.5%". With neither, the figure is a default-built amount put
// through the money format.
Pending payLineRow(const api::Adjustment &a, const DashFormat &format, const Translator &t)
{
    const bool bonus = a.kind == u"bonus";
    QString figure;
    if (a.percentOfBase)
        figure = QString::number(*a.percentOfBase, 'g', QLocale::FloatingPointShortest)
                 + QLatin1Char('%');
    else
        figure = format.fmtMoney(a.amountPiastres.value_or(state::Piastres()));
    Pending row;
    // The kind is part of the key, so a bonus and a deduction that share an id stay apart:
    // "a|bonus|7" and "a|deduction|7".
    row.key = QStringLiteral("a|") + a.kind + QLatin1Char('|') + a.id;
    row.section = ApprovalSection::Money;
    row.type = PendingType::PayLine;
    row.icon = QStringLiteral("receipt-text");
    row.who = a.employeeName;
    row.kindLabel
        = t(bonus ? latinKey("sulvane.bonusOverLimit") : latinKey("sulvane.deductionOverLimit"));
    row.detail = figure + QStringLiteral(" · ") + isolated(a.reason);
    row.sortAt = utcText(a.createdAt);
    row.item = a;
    row.askReason = true;
    row.means
        = t(bonus ? latinKey("sulvaneOps.meansBonus") : latinKey("sulvaneOps.meansDeduction"));
    return row;
}

Pending swapRow(const api::Swap &s, const DashFormat &format, const Translator &t)
{
    Pending row;
    row.key = QStringLiteral("w|") + s.id;
    row.section = ApprovalSection::Shifts;
    row.type = PendingType::Swap;
    row.icon = QStringLiteral("arrow-left-right");
    row.who = s.requesterName + QStringLiteral(u" ↔ ") + s.peerName;
    row.kindLabel = t(latinKey("sulvane.swap"));
    row.detail = isolated(s.requesterShiftName) + QLatin1Char(' ')
                 + shownDate(format, s.requesterDate) + QStringLiteral(u" ↔ ")
                 + isolated(s.peerShiftName) + QLatin1Char(' ') + shownDate(format, s.peerDate);
    row.sortAt = utcText(s.createdAt);
    row.item = s;
    row.means = t(latinKey("sulvaneOps.meansSwap"));
    row.batchable = true;
    return row;
}

Pending claimRow(const api::OpenShift &o, const DashFormat &format, const Translator &t)
{
    Pending row;
    row.key = QStringLiteral("o|") + o.id;
    row.section = ApprovalSection::Shifts;
    row.type = PendingType::Claim;
    row.icon = QStringLiteral("calendar-plus");
    row.who = nameOrDash(o.claimedByName);
    row.kindLabel = t(latinKey("sulvane.openShiftClaim"));
    row.detail = isolated(o.shiftName) + QStringLiteral(" · ") + shownDate(format, o.onDate);
    // The claim sorts by the day of the shift, as a bare date text, where the other rows sort by
    // an encoded moment such as their creation.
    row.sortAt = o.onDate;
    row.item = o;
    row.means = t(latinKey("sulvaneOps.meansClaim"));
    row.batchable = true;
    return row;
}

// Builds both cover and overtime rows, since both come from an attendance record. One record can
// be waiting for both decisions at once; the prefixes "c|" and "t|" then keep its two rows
// distinct.
Pending recordRow(const api::AttendanceRecord &r, bool cover, const DashFormat &format,
                  const Translator &t)
{
    const bool closed = r.monthClosed.value_or(false);
    Pending row;
    row.key = (cover ? QStringLiteral("c|") : QStringLiteral("t|")) + r.id;
    row.section = ApprovalSection::Shifts;
    row.type = cover ? PendingType::Cover : PendingType::Overtime;
    row.icon = cover ? QStringLiteral("user-round-check") : QStringLiteral("timer");
    row.who = nameOrDash(r.employeeName);
    row.kindLabel = t(cover ? latinKey("sulvane.cover") : latinKey("sulvane.overtime"));
    row.badges = closedBadges(closed, t);
    if (cover) {
        row.detail = t(latinKey("sulvane.coverDetail"),
                       textArgs({{"shift", isolated(r.workShiftName.value_or(QString()))},
                                 {"date", shownDate(format, r.businessDate)},
                                 {"from", shownTime(format, r.checkInAt)}}));
        // Cover sorts by check-in and overtime by check-out, each falling back to the record's
        // creation when that time is absent.
        row.sortAt = utcText(r.checkInAt.value_or(r.createdAt));
        row.means = t(latinKey("sulvaneOps.meansCover"));
    } else {
        row.detail = fmtMinutes(format, int(r.overtimeMinutes)) + QStringLiteral(" · ")
                     + shownDate(format, r.businessDate);
        row.sortAt = utcText(r.checkOutAt.value_or(r.createdAt));
        row.means = t(latinKey("sulvaneOps.meansOvertime"));
    }
    row.item = r;
    row.rejectOnly = closed;
    row.batchable = !closed;
    return row;
}

// A null list reads as an empty one, so a source that is not there simply adds no rows. The empty
// list is static because a reference is returned: a local one would be gone before the caller's
// loop began.
template<typename T> const QList<T> &listOrEmpty(const QList<T> *list)
{
    static const QList<T> empty;
    return list ? *list : empty;
}

} // namespace

// Gives the icon and the translation key, not the translated label; the caller translates it. A
// kind not named here is shown as leave.
std::pair<QString, QString> requestKindMeta(const QString &kind)
{
    if (kind == u"late_arrival")
        return {QStringLiteral("timer"), QStringLiteral("staff.kindLateArrival")};
    if (kind == u"early_departure")
        return {QStringLiteral("log-out"), QStringLiteral("staff.kindEarlyDeparture")};
    if (kind == u"excuse")
        return {QStringLiteral("clock-3"), QStringLiteral("staff.kindExcuse")};
    if (kind == u"mission")
        return {QStringLiteral("plane"), QStringLiteral("staff.kindMission")};
    if (kind == u"correction")
        return {QStringLiteral("shield-check"), QStringLiteral("sulvane.kindCorrection")};
    return {QStringLiteral("calendar-off"), QStringLiteral("staff.kindLeave")};
}

// Only the first five characters are formatted, which cuts off seconds: "09:30:00" is passed on as
// "09:30". Absent or empty text gives an empty string.
QString wireTime(const DashFormat &format, const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    return format.fmtWireTime(text->left(5));
}

// Says what the request asks for. Late arrival reads only toTime and early departure only
// fromTime, while an excuse reads both; a kind without a branch of its own falls through to the
// plain date or date range.
QString describeWindow(const api::StaffRequest &r, const Translator &t, const DashFormat &format)
{
    const QString date = shownDate(format, r.onDate);
    if (r.kind == u"late_arrival")
        return t(latinKey("staff.windowLate"),
                 textArgs({{"date", date}, {"time", wireTime(format, r.toTime)}}));
    if (r.kind == u"early_departure")
        return t(latinKey("staff.windowEarly"),
                 textArgs({{"date", date}, {"time", wireTime(format, r.fromTime)}}));
    if (r.kind == u"excuse")
        return t(latinKey("staff.windowExcuse"), textArgs({{"date", date},
                                                           {"from", wireTime(format, r.fromTime)},
                                                           {"to", wireTime(format, r.toTime)}}));
    if (r.kind == u"correction") {
        QStringList parts{date};
        // Adds one part for each side of the day that the request wants changed, and nothing for a
        // side without a wanted time. A request that corrects only the check-out thus gives the
        // date and the check-out part.
        const auto side = [&](const std::optional<QString> &wanted,
                              const std::optional<api::ApiDateTime> &recorded, const char *setKey,
                              const char *moveKey) {
            if (!wanted || wanted->isEmpty())
                return;
            const QString now = shownTime(format, recorded);
            const QString to = wireTime(format, wanted);
            // The comparison is between the texts as shown, so two times that differ only in what
            // the format leaves out count as equal. Equal texts use the wording with one time, and
            // different ones the wording that names the recorded and the wanted time.
            parts.append(now == to ? t(latinKey(setKey), textArgs({{"to", to}}))
                                   : t(latinKey(moveKey), textArgs({{"now", now}, {"to", to}})));
        };
        side(r.fromTime, r.recordCheckInAt, "staff.correctionInSet", "staff.correctionIn");
        side(r.toTime, r.recordCheckOutAt, "staff.correctionOutSet", "staff.correctionOut");
        return parts.join(QStringLiteral(" · "));
    }
    // Tested before the range, so a half-day leave shows its single date even if an end date is
    // present.
    if (r.kind == u"leave" && r.isHalfDay)
        return t(latinKey("staff.windowHalfDay"), textArgs({{"date", date}}));
    // An end date equal to the start is not a range: 3 May to 3 May shows one date, 3 May to 5 May
    // shows both with an arrow.
    if (r.endDate && *r.endDate != r.onDate)
        return date + QStringLiteral(u" → ") + shownDate(format, *r.endDate);
    return date;
}

// Says what approving will do. The time quoted is the same field describeWindow shows for that
// kind, toTime for a late arrival and fromTime for an early departure. An unknown kind gives an
// empty text.
QString approveMeans(const api::StaffRequest &r, const Translator &t, const DashFormat &format)
{
    if (r.kind == u"leave")
        return t(latinKey("sulvaneOps.meansLeave"));
    if (r.kind == u"late_arrival")
        return t(latinKey("sulvaneOps.meansLate"),
                 textArgs({{"time", wireTime(format, r.toTime)}}));
    if (r.kind == u"early_departure")
        return t(latinKey("sulvaneOps.meansEarly"),
                 textArgs({{"time", wireTime(format, r.fromTime)}}));
    if (r.kind == u"excuse")
        return t(latinKey("sulvaneOps.meansExcuse"));
    if (r.kind == u"mission")
        return t(latinKey("sulvaneOps.meansMission"));
    if (r.kind == u"correction")
        return t(latinKey("sulvaneOps.meansCorrection"));
    return {};
}

QList<PendingBadge> requestBadges(const api::StaffRequest &r, const Translator &t)
{
    QList<PendingBadge> badges;
    const auto outline = [&](const char *key) {
        badges.append(PendingBadge{PendingBadgeKind::Outline, t(latinKey(key))});
    };
    if (r.isPaid == false)
        outline("staff.unpaidBadge");
    // A half that is neither "first" nor "second" still gets a badge, the one saying that the half
    // was not stated.
    if (r.kind == u"leave" && r.isHalfDay)
        outline(r.leaveHalf == u"second"  ? "staff.halfSecond"
                : r.leaveHalf == u"first" ? "staff.halfFirst"
                                          : "staff.halfDayUnsaid");
    if (r.toOwner == true)
        outline("staff.toOwner");
    // An absent monthClosed does not equal true, so it adds no badge. The status is tested as well
    // because a request already decided can no longer be rejected.
    if (r.monthClosed == true && r.status == u"pending")
        outline("staff.monthClosedRejectOnly");
    return badges;
}

// There is exactly one pill, for within or over the cap. The note with the owed and cap figures is
// added only when a cap is known, whichever pill was chosen.
QList<PendingBadge> advanceCapNote(const api::SalaryAdvance &a, const Translator &t,
                                   const DashFormat &format, bool payrollEverywhere)
{
    QList<PendingBadge> badges;
    if (a.withinCap)
        badges.append(PendingBadge{PendingBadgeKind::Pill, t(latinKey("sulvane.withinCap")),
                                   PendingTone::Success});
    else
        badges.append(PendingBadge{
            PendingBadgeKind::Pill,
            t(payrollEverywhere ? latinKey("sulvane.overCap") : latinKey("sulvane.overCapOwner")),
            PendingTone::Warning});
    if (a.capPiastres)
        badges.append(PendingBadge{PendingBadgeKind::Note,
                                   t(latinKey("sulvane.capFigures"),
                                     textArgs({{"owed", format.fmtMoney(a.outstandingPiastres)},
                                               {"cap", format.fmtMoney(*a.capPiastres)}}))});
    return badges;
}

// The request's own isOwn flag wins when present, even when it is false; the set of employee ids
// is consulted only without it.
bool isMine(const api::StaffRequest &request, const QSet<QString> &mine)
{
    if (request.isOwn)
        return *request.isOwn;
    return mine.contains(request.employeeId);
}

QList<Pending> buildPending(const PendingSources &sources, const QSet<QString> &mine,
                            bool payrollEverywhere, const DashFormat &format, const Translator &t)
{
    QList<Pending> rows;
    for (const api::StaffRequest &r : listOrEmpty(sources.requests)) {
        if (r.status != u"pending")
            continue;
        // canDecide, when present, settles the matter alone: true keeps even a request of one's
        // own, and false drops someone else's. Only when it is absent does ownership decide.
        if (r.canDecide ? !*r.canDecide : isMine(r, mine))
            continue;
        rows.append(requestRow(r, format, t));
    }
    // The service lets no one decide an advance, swap, claim, cover or overtime of his own: such
    // a row is not offered.
    const auto own = [&mine](const std::optional<QString> &employeeId) {
        return employeeId && mine.contains(*employeeId);
    };
    for (const api::SalaryAdvance &a : listOrEmpty(sources.advances)) {
        if (a.status == u"pending" && !own(a.employeeId))
            rows.append(advanceRow(a, payrollEverywhere, format, t));
    }
    // Each line in this source becomes a row, with no test of status or owner, so the caller's
    // choice of lines is what the reader sees.
    for (const api::Adjustment &a : listOrEmpty(sources.payLines))
        rows.append(payLineRow(a, format, t));
    for (const api::Swap &s : listOrEmpty(sources.swaps)) {
        // Both sides of a swap are checked, as either may be the reader. The cover loop does the
        // same with the person covering and the one covered.
        if (!own(s.requesterId) && !own(s.peerId))
            rows.append(swapRow(s, format, t));
    }
    for (const api::OpenShift &o : listOrEmpty(sources.claims)) {
        if (o.status == u"claimed" && !own(o.claimedBy))
            rows.append(claimRow(o, format, t));
    }
    for (const api::AttendanceRecord &r : listOrEmpty(sources.cover)) {
        if (r.coveredEmployeeId && r.coverStatus == u"pending" && !own(r.employeeId)
            && !own(r.coveredEmployeeId))
            rows.append(recordRow(r, true, format, t));
    }
    for (const api::AttendanceRecord &r : listOrEmpty(sources.overtime)) {
        if (r.overtimeStatus == u"pending" && !own(r.employeeId))
            rows.append(recordRow(r, false, format, t));
    }
    // Newest first, by comparing texts. A text that is the start of a longer one counts as
    // smaller, so a claim with "2025-03-04" comes below a row whose text begins with that date and
    // goes on. Rows with equal texts keep the order of the loops above, which is why the sort is
    // stable.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Pending &a, const Pending &b) { return a.sortAt > b.sortAt; });
    return rows;
}

// Keeps the order of the rows given, so a list sorted by buildPending needs no second sort.
QList<Pending> inSection(const QList<Pending> &rows, ApprovalSection section)
{
    if (section == ApprovalSection::All)
        return rows;
    QList<Pending> kept;
    for (const Pending &row : rows) {
        if (row.section == section)
            kept.append(row);
    }
    return kept;
}

QString sectionName(ApprovalSection section)
{
    switch (section) {
    case ApprovalSection::Requests:
        return QStringLiteral("requests");
    case ApprovalSection::Money:
        return QStringLiteral("money");
    case ApprovalSection::Shifts:
        return QStringLiteral("shifts");
    // All leaves the switch and shares the final return with any value outside the enum. Without a
    // default label, a compiler can warn when a new section is not handled here.
    case ApprovalSection::All:
        break;
    }
    return QStringLiteral("all");
}

QString approvalsErrorText(const std::exception_ptr &error, const Translator &t,
                           const DashFormat &format)
{
    // The owner's over-cap text and the status variants come with the payroll error text.
    return payrollErrorText(error, t, format);
}

} // namespace velto::team
