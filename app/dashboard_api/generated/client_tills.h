// Tills, cash movements and till reports. So far the till record.
#pragma once

#include "dashboard_api/generated/client_call.h"
#include "dashboard_api/generated/client_enum.h"

namespace velto::api {

// kValues holds the wire texts this client knows. "closed" and "force_closed" are separate
// entries, so a test for a finished till has to look at both.
struct TillStatus : OpenEnum<TillStatus>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"open", "closed", "force_closed"};
};

// Kept apart from TillStatus: a till carries one value of each, so how it was verified says
// nothing about whether it is open.
struct TillVerification : OpenEnum<TillVerification>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"server", "lan", "unverified", "legacy"};
};

// One teller shift at one device; money in piastres.
struct Till
{
    QString branchId;
    std::optional<QString> branchName;
    // With 9500 declared and 10000 in the system the value is -500, five pounds short. An empty
    // value is not the same as 0, which means that the two amounts agree.
    std::optional<qint64> cashDiscrepancy; // declared minus system: below 0 is short
    std::optional<ApiDateTime> closedAt;
    std::optional<QString> closedBy;
    std::optional<qint64> closingCashDeclared;
    std::optional<qint64> closingCashSystem;
    std::optional<QString> deviceCode;
    std::optional<QString> deviceId;
    std::optional<QString> deviceLabel;
    // Not optional, so a default-built Till reads 0 here and cannot express "unknown".
    qint64 disagreementCount = 0;
    std::optional<QString> forceCloseReason;
    std::optional<ApiDateTime> forceClosedAt;
    std::optional<QString> forceClosedBy;
    QString id;
    std::optional<qint64> oldBillsAtClose;
    std::optional<qint64> openBillsAtClose;
    ApiDateTime openedAt;
    bool openedWhileAnotherOpen = false;
    qint64 openingCash = 0;
    bool openingCashWasEdited = false;
    TillStatus status;
    QString tellerId;
    QString tellerName;
    std::optional<QString> timezone;
    TillVerification verification;
    VELTO_API_MODEL(Till)
};

class TillsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
