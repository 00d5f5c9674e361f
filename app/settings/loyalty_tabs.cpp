// The loyalty page's tabs: their names and their choices.
#include "settings/loyalty_page.h"

#include "state/i18n/strings.h"

namespace velto::settings {

namespace {

struct LoyaltyTabEntry
{
    LoyaltyTab tab;
    const char *name;
    const char *labelKey;
};

constexpr LoyaltyTabEntry kLoyaltyTabs[]
    = {{LoyaltyTab::Program, "program", "settings.loyalty.tabProgram"},
       {LoyaltyTab::Rewards, "rewards", "settings.loyalty.tabRewards"},
       {LoyaltyTab::Members, "members", "settings.loyalty.tabMembers"},
       {LoyaltyTab::Overview, "overview", "settings.loyalty.tabOverview"}};

} // namespace

const char *loyaltyTabName(LoyaltyTab tab)
{
    for (const LoyaltyTabEntry &entry : kLoyaltyTabs)
        if (entry.tab == tab)
            return entry.name;
    return "program";
}

LoyaltyTab loyaltyTabNamed(const QString &name)
{
    for (const LoyaltyTabEntry &entry : kLoyaltyTabs)
        if (name == QLatin1String(entry.name))
            return entry.tab;
    return LoyaltyTab::Program;
}

std::vector<kit::DashOption> loyaltyTabOptions(const state::Translator &t, bool overview)
{
    std::vector<kit::DashOption> options;
    for (const LoyaltyTabEntry &entry : kLoyaltyTabs)
        if (entry.tab != LoyaltyTab::Overview || overview)
            options.push_back(kit::dashOption(QString::fromLatin1(entry.name),
                                              t(QString::fromLatin1(entry.labelKey))));
    return options;
}

} // namespace velto::settings
