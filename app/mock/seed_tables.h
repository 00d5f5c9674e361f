// The constant tables of the demo seed: branches, menu, option groups, payment methods, people,
// floor tables and the trading patterns of the order history. Money is in whole pounds here;
// the records built from these carry piastres. Texts are UTF-8.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace velto::mock::seed {

using Text = std::string_view;

struct SeedBranch
{
    Text key, name, nameAr, code, address;
    double latitude, longitude;
    Text phone;
    int ordersPerDay;
};

struct SeedSulvaneBranch
{
    Text key, name, address;
    double latitude, longitude;
};

struct SeedCategory
{
    Text key, name, nameAr;
};

struct SeedSize
{
    Text label;
    int price;
};

struct SeedItem
{
    Text key, category, name, nameAr;
    std::span<const SeedSize> sizes;
    double weight;
    bool milk, extras;
    Text description; // empty: none
};

struct SeedOption
{
    Text key, name, nameAr;
    int surcharge;
    bool isDefault;
    double share;
};

struct SeedGroup
{
    Text key, name, nameAr, selection;
    int minChoices;
    int maxChoices; // 0: no maximum
    Text addonType, effect;
    std::span<const SeedOption> options;
};

struct SeedPaymentMethod
{
    Text key, name, nameAr, colour, icon;
    bool isCash;
    double share;
    bool further;
};

struct SeedPerson
{
    Text key, fullName, role, branch, email, pin, mobile, gender, jobTitle;
    int salary; // pounds a month; 0: none
    Text hireDate;
};

struct SeedFloorTable
{
    Text branch, section, sectionName, label;
    int seats;
    Text shape;
    bool active;
    Text retiredAt; // Cairo wall time "YYYY-MM-DD HH:MM"; empty: none
};

[[nodiscard]] std::span<const SeedBranch> branches();
[[nodiscard]] std::span<const SeedSulvaneBranch> sulvaneBranches();
[[nodiscard]] std::span<const SeedCategory> categories();
[[nodiscard]] std::span<const SeedItem> items();
[[nodiscard]] const SeedGroup &milkGroup();
[[nodiscard]] const SeedGroup &extrasGroup();
[[nodiscard]] std::span<const SeedPaymentMethod> paymentMethods();
// P1 … P16 of the main organisation, then Q1 … Q7 of the Sulvane-only one.
[[nodiscard]] std::span<const SeedPerson> oakrunPeople();
[[nodiscard]] std::span<const SeedPerson> quarrowPeople();
[[nodiscard]] const SeedPerson *personByKey(Text key);
[[nodiscard]] std::span<const SeedFloorTable> floorTables();

// Trading patterns of the order history.
struct BranchStaff
{
    Text branch, manager, morningTeller, eveningTeller;
};
[[nodiscard]] const BranchStaff &staffOf(Text branchKey);
[[nodiscard]] std::span<const int> hours();
[[nodiscard]] std::span<const double> hourWeights();
// Indexed by ISO weekday - 1 (Monday first).
[[nodiscard]] std::span<const double> weekdayFactors();
[[nodiscard]] std::span<const Text> voidReasons();
[[nodiscard]] std::span<const Text> customerNotes();
[[nodiscard]] std::span<const Text> customerFirstNames();
[[nodiscard]] std::span<const Text> customerFamilyNames();
inline constexpr Text kFirstCustomerName = "Farida Shawky";
inline constexpr Text kFirstCustomerMobile = "01001234567";

} // namespace velto::mock::seed
