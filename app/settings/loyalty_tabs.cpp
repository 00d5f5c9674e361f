// The loyalty page's tabs: their names, their choices and the reads each shows.
#include "settings/loyalty_page.h"

#include "settings/data/loyalty_reads.h"

#include "selling/data/loyalty.h"
#include "state/i18n/strings.h"

namespace velto::settings {

namespace {

// Joins a tab to the name it goes by in text and to the key of its translated label. The lookups
// and the option list below all walk this table, so a tab without a row here falls back to Program
// and has no option.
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
    // Reached only when no row matches the tab.
    return "program";
}

LoyaltyTab loyaltyTabNamed(const QString &name)
{
    // The match is exact, case included: "rewards" gives Rewards, while "Rewards" or an empty name
    // gives Program.
    for (const LoyaltyTabEntry &entry : kLoyaltyTabs)
        if (name == QLatin1String(entry.name))
            return entry.tab;
    return LoyaltyTab::Program;
}

std::vector<kit::DashOption> loyaltyTabOptions(const state::Translator &t, bool overview)
{
    std::vector<kit::DashOption> options;
    // Options come in table order. With `overview` false the list is program, rewards, members;
    // with true, overview follows as the fourth.
    for (const LoyaltyTabEntry &entry : kLoyaltyTabs)
        if (entry.tab != LoyaltyTab::Overview || overview)
            options.push_back(kit::dashOption(QString::fromLatin1(entry.name),
                                              t(QString::fromLatin1(entry.labelKey))));
    return options;
}

std::vector<pages::ShownRead> LoyaltyPage::shownReads()
{
    switch (m_tab) {
    case LoyaltyTab::Program:
        return {selling::loyaltySettingsProvider(m_branchId)};
    case LoyaltyTab::Rewards: {
        std::vector<pages::ShownRead> reads{rewardItemsProvider(m_branchId),
                                            selling::loyaltySettingsProvider(m_branchId)};
        // The earning items stand on the tab only for a stamps programme.
        const auto settings
            = m_watcher.container().read(selling::loyaltySettingsProvider(m_branchId));
        // value() is null until the settings have been read, so the earning items are left out
        // until the mode is known to be "visits".
        if (const auto *programme = settings.value();
            programme && selling::loyaltyModeOf(*programme) == QLatin1String("visits"))
            reads.emplace_back(earningItemsProvider(m_branchId));
        return reads;
    }
    case LoyaltyTab::Members:
    case LoyaltyTab::Overview:
        break;
    }
    return {};
}

} // namespace velto::settings
