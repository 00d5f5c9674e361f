// Ids of the demo seed: every id is mockUuid of a readable text ("branch:maadi"), so the seed
// and every handler make the same ids on every run.
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <vector>

namespace velto::mock {

// mockUuid of the parts joined: the one way every seed id is made.
[[nodiscard]] QString idOf(std::initializer_list<QStringView> parts);

namespace SeedIds {
[[nodiscard]] QString user(QStringView personKey);
[[nodiscard]] QString employee(QStringView personKey);
[[nodiscard]] const QString &oakrunOrg();
[[nodiscard]] const QString &quarrowOrg();
[[nodiscard]] const QString &heliopolis();
[[nodiscard]] const QString &maadi();
[[nodiscard]] const QString &newCairo();
[[nodiscard]] const QString &zamalek();
[[nodiscard]] const QString &dokki();
[[nodiscard]] const QString &nasrCity();
// Persona users: seed people P1, P2, P10 and Q1, and the vendor's support user.
[[nodiscard]] const QString &owner();
[[nodiscard]] const QString &manager();
[[nodiscard]] const QString &limited();
[[nodiscard]] const QString &sulvaneOwner();
[[nodiscard]] const QString &platform();
[[nodiscard]] const std::vector<QString> &oakrunBranches();
[[nodiscard]] const std::vector<QString> &quarrowBranches();
} // namespace SeedIds

namespace MenuSeedIds {
[[nodiscard]] QString category(QStringView key);
[[nodiscard]] QString item(QStringView key);
[[nodiscard]] QString group(QStringView key);
[[nodiscard]] QString option(QStringView group, QStringView option);
[[nodiscard]] QString size(QStringView item, QStringView label);
[[nodiscard]] QString ingredient(QStringView key);
[[nodiscard]] QString ingredientCategory(QStringView key);
[[nodiscard]] QString rule(QStringView key);
[[nodiscard]] QString base(QStringView key);
} // namespace MenuSeedIds

namespace OrderSeedIds {
[[nodiscard]] QString line(QStringView orderId, int index);
[[nodiscard]] QString delivery(QStringView branchKey, QStringView day, int n);
[[nodiscard]] QString deliverySale(QStringView branchKey, QStringView day, int n);
[[nodiscard]] QString showcase(QStringView key);
[[nodiscard]] inline QString ingredient(QStringView key)
{
    return MenuSeedIds::ingredient(key);
}
} // namespace OrderSeedIds

// The administration seed's one routine the rest of the seed calls.
namespace AdminSeed {
// The device of a branch by its code ("T1" counter, "K1" kitchen screen).
[[nodiscard]] QString deviceId(QStringView branchKey, QStringView deviceCode);
} // namespace AdminSeed

} // namespace velto::mock
