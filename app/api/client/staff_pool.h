// The staff drinks pool: settings, the day's allowance and the drinks taken.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct StaffPoolSettings
{
    std::optional<QString> branchId;
    std::optional<qint64> dailyAllowance;
    // Two different kinds of nothing: an empty optional means no list was given, while an optional
    // holding an empty list is a list with no items. StaffPoolToday has a plain list, which cannot
    // tell them apart.
    std::optional<QList<QString>> eligibleItemIds;
    std::optional<bool> enabled;
    std::optional<bool> inherited;
    QString orgId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(StaffPoolSettings)
};

struct StaffPoolToday
{
    qint64 allowance = 0;
    QString branchId;
    QString businessDate;
    QList<QString> eligibleItemIds;
    bool enabled = false;
    // Kept apart from remaining, so read over for any excess instead of expecting a negative
    // remaining.
    qint64 over = 0;
    qint64 remaining = 0;
    qint64 used = 0;
    VELTO_API_MODEL(StaffPoolToday)
};

struct StaffDrink
{
    qint64 allowanceAtRecord = 0;
    QString branchId;
    QString businessDate;
    std::optional<Piastres> compMinor;
    // Comparing this with compMinor follows std::optional: two empty values are equal, and an
    // empty one never equals a held amount, even zero.
    std::optional<Piastres> compMinorReported;
    std::optional<Piastres> costMinor;
    std::optional<Piastres> extrasMinor;
    QString id;
    QString itemName;
    std::optional<QString> menuItemId;
    QString note;
    std::optional<QString> orderId;
    bool overspent = false;
    bool overspentOnReplay = false;
    qint64 quantity = 0;
    ApiDateTime recordedAt;
    std::optional<QString> recordedBy;
    std::optional<QString> sizeLabel;
    qint64 usedBefore = 0;
    VELTO_API_MODEL(StaffDrink)
};

struct StaffDrinksSummary
{
    Piastres compMinor;
    qint64 compMismatches = 0;
    Piastres costMinor;
    qint64 drinks = 0;
    Piastres extrasMinor;
    // A count here, but a bool under the same name in StaffDrink.
    qint64 overspent = 0;
    qint64 quantity = 0;
    qint64 unpriced = 0;
    VELTO_API_MODEL(StaffDrinksSummary)
};

// Inherits its constructors from ClientApi and adds no data. The methods are nodiscard because a
// dropped task loses its result and any failure.
class StaffPoolApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<StaffPoolSettings>
    getStaffPoolSettings(std::optional<QString> branchId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<StaffPoolSettings>
    putStaffPoolSettings(StaffPoolSettings request) const;
    [[nodiscard]] QCoro::Task<void> deleteStaffPoolSettings(QString branchId) const;
    [[nodiscard]] QCoro::Task<StaffPoolToday> getStaffPoolToday(QString branchId,
                                                                QString businessDate) const;
    [[nodiscard]] QCoro::Task<QList<StaffDrink>> listStaffDrinks(QString branchId, QString from,
                                                                 QString to) const;
    [[nodiscard]] QCoro::Task<StaffDrinksSummary>
    summarizeStaffDrinks(QString branchId, QString from, QString to) const;
};

} // namespace velto::api
