// A provider container for the orders tests: the area's own string tables, a fixed scope and
// formatter, a recording transport answering from a handler, and the selling rules computed here.
#pragma once

#include "dashboard_orders/orders_rules.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/scope/scope_state.h"
#include "dashboard_core/session/session_org_selection.h"
#include "dashboard_core/testing/testing_fake_transport.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_tz_rules_port.h"
#include "dashboard_shell/shell_strings.h"

#include "dashboard_api/api_exception.h"
#include "platform/provider_widget.h"

#include <QApplication>

#include <cmath>
#include <memory>

namespace velto::orders::test {

// Runs a fixed number of rounds and checks no condition, so a longer chain of async steps may need
// a higher count.
inline void settle(int rounds = 60)
{
    for (int i = 0; i < rounds; ++i)
        core::fakes::settleOnce();
}

// The native rules as the core computes them.
class LocalRules : public OrdersRulesPort
{
public:
    std::int64_t chargedSubtotal(std::int64_t amount, std::int64_t quantity) override { return amount * quantity; }
    // Addons count by quantity, plain prices once each: an addon of 300 taken twice plus a price
    // of 150 gives 750.
    std::int64_t extrasPerUnit(const QList<RuleAddon> &addons, const QList<std::int64_t> &prices) override
    {
        std::int64_t sum = 0;
        for (const auto &addon : addons)
            sum += addon.unitPrice * addon.quantity;
        for (auto price : prices)
            sum += price;
        return sum;
    }
    std::int64_t lineCost(double costPerUnit, double quantity) override
    {
        const double product = costPerUnit * quantity;
        // Rounds halves away from zero, so 2.5 at quantity 1 costs 3. An infinite or NaN product
        // gives 0, as converting it to an integer would be undefined.
        return std::isfinite(product) ? std::int64_t(std::round(product)) : 0;
    }
    std::optional<double> margin(std::int64_t cost, std::int64_t revenue) override
    {
        // Guards the division. A cost of 250 on revenue of 1000 gives 0.75, and a cost above
        // revenue gives a negative margin.
        if (revenue <= 0)
            return std::nullopt;
        return double(revenue - cost) / double(revenue);
    }
    // The native phone rule: digits (Arabic-Indic ones read as ASCII), the country code made
    // explicit, 10 to 15 digits, 12 for an Egyptian mobile.
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        if (raw.size() > 32)
            return std::nullopt;
        QString digits;
        for (const QChar c : raw) {
            // Three digit ranges map to ASCII, for example U+0663 to 3. Anything else, such as a
            // plus sign, spaces or dashes, is dropped.
            const char16_t u = c.unicode();
            if (u >= '0' && u <= '9')
                digits += c;
            else if (u >= 0x0660 && u <= 0x0669)
                digits += QChar(char16_t('0' + (u - 0x0660)));
            else if (u >= 0x06F0 && u <= 0x06F9)
                digits += QChar(char16_t('0' + (u - 0x06F0)));
        }
        // The 00 prefix is tested first, since the rule for a single 0 would otherwise turn 0020
        // into 20020. 010 1234 5678 becomes 201012345678, and so does 1012345678, which has ten
        // digits and starts with 1.
        if (digits.startsWith(QStringLiteral("00"))) {
            digits.remove(0, 2);
        } else if (!digits.startsWith(QStringLiteral("20"))) {
            if (digits.startsWith(QLatin1Char('0')))
                digits = QStringLiteral("20") + digits.mid(1);
            else if (digits.size() == 10 && digits.startsWith(QLatin1Char('1')))
                digits.prepend(QStringLiteral("20"));
        }
        if (digits.size() < 10 || digits.size() > 15)
            return std::nullopt;
        // The general range lets 20101234567 through with 11 digits; this check rejects it,
        // because these four prefixes need exactly 12.
        for (const char *mobile : {"2010", "2011", "2012", "2015"}) {
            if (digits.startsWith(QLatin1String(mobile)) && digits.size() != 12)
                return std::nullopt;
        }
        return digits;
    }
};

inline std::shared_ptr<const core::Strings> sellStrings()
{
    core::DashArea sell;
    sell.id = QStringLiteral("sell");
    sell.stringAssets = core::areaStringAssets(QStringLiteral("sell"));
    // The static is filled on the first call, so later calls share one table and the area built
    // above has no effect on them.
    static const auto strings = shell::buildDashStrings({sell}, shell::readBundledAsset);
    return strings;
}

// Sets up what the orders code needs without a network. Tests may change scope after construction,
// since it is read only in start(); container stays null until then.
struct OrdersFixture
{
    core::fakes::ScopedTzRules rules;
    std::shared_ptr<core::fakes::MemoryPreferences> preferences = std::make_shared<core::fakes::MemoryPreferences>();
    std::shared_ptr<core::fakes::FakeTransport> transport = std::make_shared<core::fakes::FakeTransport>();
    std::unique_ptr<platform::ProviderContainer> container;
    core::Scope scope;

    OrdersFixture()
    {
        setOrdersRulesPort(std::make_shared<LocalRules>());
        scope.orgId = QStringLiteral("o1");
        scope.branchId = QStringLiteral("b1");
        scope.range = core::PeriodRange(QStringLiteral("2026-05-01T00:00:00Z"), QStringLiteral("2026-05-07T23:59:59Z"));
        scope.timezone = QStringLiteral("Africa/Cairo");
    }
    // The rules port is global, so it is cleared here to keep LocalRules from reaching later
    // tests.
    ~OrdersFixture() { setOrdersRulesPort(nullptr); }

    void start(const QString &language = QStringLiteral("en"), std::vector<platform::Override> extra = {})
    {
        const auto strings = sellStrings();
        std::vector<platform::Override> overrides{
            core::transportProvider.overrideWithValue(transport),
            core::preferencesProvider.overrideWithValue(preferences),
            core::stringsProvider.overrideWithValue(strings),
            core::tProvider.overrideWithValue(core::Translator(strings, language)),
            core::currentScopeProvider.overrideWithValue(scope),
            core::formatProvider.overrideWithValue(core::DashFormat(language, "Africa/Cairo")),
            core::orgIdProvider.overrideWithValue(scope.orgId),
        };
        for (auto &override : extra)
            overrides.push_back(std::move(override));
        container = std::make_unique<platform::ProviderContainer>(std::move(overrides));
    }
};

// A JSON order of the list with every key the decoder needs.
inline std::string orderJson(const std::string &id, const std::string &status = "completed",
                             const std::string &extra = {})
{
    // extra is spliced in before the closing brace, so it must begin with a comma. The amounts
    // agree: 10000 plus 1400 tax is 11400.
    return R"({"id":")" + id + R"(","branch_id":"b1","created_at":"2026-05-02T10:00:00Z","delivery_fee":0,
        "discount_amount":0,"discount_value":0,"order_number":57,"order_type":"dine_in","payment_legs":[],
        "payment_method":"cash","shift_id":"s1","status":")" + status + R"(","subtotal":10000,"tax_amount":1400,
        "teller_id":"u1","teller_name":"Mona","till_id":"t1","total_amount":11400)" + extra + "}";
}

inline std::string pageJson(const std::vector<std::string> &orders, int totalPages = 3, int page = 1)
{
    std::string data;
    for (const auto &order : orders)
        data += (data.empty() ? "" : ",") + order;
    // Only data, page and total_pages follow the arguments; the summary and total are fixed. The
    // defaults fit together: 45 orders at 20 a page make 3 pages, and 12 completed orders of 11400
    // give the revenue of 136800.
    return R"({"data":[)" + data + R"(],"page":)" + std::to_string(page) + R"(,"per_page":20,"summary":{"completed":12,
        "discounts":500,"revenue":136800,"tips":0,"voided":1,"line_items":30},"total":45,"total_pages":)"
           + std::to_string(totalPages) + "}";
}

// Gives the first value when the key repeats, and an empty string when it is absent, so a test
// cannot tell absent from empty.
inline QString queryValue(const api::ApiRequest &request, const QString &key)
{
    const QStringList *values = request.query.find(key);
    return values && !values->isEmpty() ? values->first() : QString();
}

} // namespace velto::orders::test
