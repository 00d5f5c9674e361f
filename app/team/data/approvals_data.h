// The approvals queue's model: everything that waits for a manager's decision (staff requests,
// salary advances, pay lines held for approval, swaps, open-shift claims, covers and overtime)
// folded into one list of uniform rows, newest first; and the request texts the inbox and the
// request dialogs share. Pure functions of their inputs.
#pragma once

#include "api/client/staff_attendance.h"
#include "api/client/staff_payroll.h"
#include "api/client/staff_requests.h"
#include "api/client/staff_roster.h"

#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <utility>
#include <variant>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::team {

enum class ApprovalSection { All, Requests, Money, Shifts };
enum class PendingType { Request, Advance, PayLine, Swap, Claim, Cover, Overtime };
enum class ApproveMode { OneClick, WithPay, Mission, Review };

enum class PendingBadgeKind { Outline, Pill, Note };
enum class PendingTone { Success, Warning };

struct PendingBadge
{
    PendingBadgeKind kind = PendingBadgeKind::Outline;
    QString text;
    PendingTone tone = PendingTone::Success; // a pill's
    bool ownLine = false;                    // a note's: starts a line of its own
    bool operator==(const PendingBadge &) const = default;
};

using PendingItem = std::variant<api::StaffRequest, api::SalaryAdvance, api::Adjustment, api::Swap,
                                 api::OpenShift, api::AttendanceRecord>;

struct Pending
{
    QString key; // a type letter, "|" and the source's id: selection and decided rows key on it
    ApprovalSection section = ApprovalSection::Requests;
    PendingType type = PendingType::Request;
    QString icon;
    QString who;
    QString kindLabel;
    QList<PendingBadge> badges;
    QString detail;
    QString sortAt; // UTC ISO-8601 (or a bare date for a claim); compared as text, newest first
    PendingItem item;
    ApproveMode mode = ApproveMode::OneClick;
    bool rejectOnly = false;
    bool askReason = false;
    bool askNote = false;
    QString means;
    bool batchable = false;
};

// The sources; an absent list is an empty one.
struct PendingSources
{
    const QList<api::StaffRequest> *requests = nullptr;
    const QList<api::SalaryAdvance> *advances = nullptr;
    const QList<api::Adjustment> *payLines = nullptr;
    const QList<api::Swap> *swaps = nullptr;
    const QList<api::OpenShift> *claims = nullptr;
    const QList<api::AttendanceRecord> *cover = nullptr;
    const QList<api::AttendanceRecord> *overtime = nullptr;
};

// `mine`: the user's own employee ids; what waits on one of them and the service would refuse him
// (his advance, swap, claim, cover or overtime; his request unless it says he may) is left out.
[[nodiscard]] QList<Pending> buildPending(const PendingSources &sources, const QSet<QString> &mine,
                                          bool payrollEverywhere, const state::DashFormat &format,
                                          const state::Translator &t);
[[nodiscard]] QList<Pending> inSection(const QList<Pending> &rows, ApprovalSection section);
[[nodiscard]] QString sectionName(ApprovalSection section);

// (icon, label key) of a request kind; an unknown kind reads as a leave.
[[nodiscard]] std::pair<QString, QString> requestKindMeta(const QString &kind);
[[nodiscard]] QString describeWindow(const api::StaffRequest &request, const state::Translator &t,
                                     const state::DashFormat &format);
[[nodiscard]] QString approveMeans(const api::StaffRequest &request, const state::Translator &t,
                                   const state::DashFormat &format);
[[nodiscard]] QList<PendingBadge> requestBadges(const api::StaffRequest &request,
                                                const state::Translator &t);
[[nodiscard]] QList<PendingBadge> advanceCapNote(const api::SalaryAdvance &advance,
                                                 const state::Translator &t,
                                                 const state::DashFormat &format,
                                                 bool payrollEverywhere);
// The service's "is_own" when it sent one, else whether the request's employee is the user's.
[[nodiscard]] bool isMine(const api::StaffRequest &request, const QSet<QString> &mine);
// A wire time of day ("HH:MM" or longer) on the 12-hour clock; "" for none.
[[nodiscard]] QString wireTime(const state::DashFormat &format, const std::optional<QString> &text);

// The text of a failed approval, rejection or request call.
[[nodiscard]] QString approvalsErrorText(const std::exception_ptr &error,
                                         const state::Translator &t,
                                         const state::DashFormat &format);

} // namespace velto::team
