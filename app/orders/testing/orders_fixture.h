// The orders tests' additions to the selling area's fixture: the selling rules computed here as
// the native core does, and JSON orders and list pages.
#pragma once

#include "orders/data/rules.h"
#include "orders/testing/sell_fixture.h"

#include "shell/strings.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/tz_rules_port.h"

#include "api/exception.h"
#include "platform/widgets/providers.h"

#include <QApplication>

#include <cmath>
#include <memory>

namespace velto::orders::testing {

// The native rules as the core computes them.
class LocalRules : public OrdersRulesPort
{
public:
    std::int64_t chargedSubtotal(std::int64_t amount, std::int64_t quantity) override
    {
        return amount * quantity;
    }
    std::int64_t extrasPerUnit(const QList<RuleAddon> &addons,
                               const QList<std::int64_t> &prices) override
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
        return std::isfinite(product) ? std::int64_t(std::round(product)) : 0;
    }
    std::optional<double> margin(std::int64_t cost, std::int64_t revenue) override
    {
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
            const char16_t u = c.unicode();
            if (u >= '0' && u <= '9')
                digits += c;
            else if (u >= 0x0660 && u <= 0x0669)
                digits += QChar(char16_t('0' + (u - 0x0660)));
            else if (u >= 0x06F0 && u <= 0x06F9)
                digits += QChar(char16_t('0' + (u - 0x06F0)));
        }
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
        for (const char *mobile : {"2010", "2011", "2012", "2015"}) {
            if (digits.startsWith(QLatin1String(mobile)) && digits.size() != 12)
                return std::nullopt;
        }
        return digits;
    }
};

struct OrdersFixture : SellFixture
{
    std::shared_ptr<LocalRules> ordersRules = std::make_shared<LocalRules>();

    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        return {
            ordersRulesProvider.overrideWithValue(std::shared_ptr<OrdersRulesPort>(ordersRules))};
    }
};

// A JSON order of the list with every key the decoder needs.
inline std::string orderJson(const std::string &id, const std::string &status = "completed",
                             const std::string &extra = {})
{
    return R"({"id":")" + id
           + R"(","branch_id":"b1","created_at":"2026-05-02T10:00:00Z","delivery_fee":0,
        "discount_amount":0,"discount_value":0,"order_number":57,"order_type":"dine_in","payment_legs":[],
        "payment_method":"cash","shift_id":"s1","status":")"
           + status + R"(","subtotal":10000,"tax_amount":1400,
        "teller_id":"u1","teller_name":"Mona","till_id":"t1","total_amount":11400)"
           + extra + "}";
}

inline std::string pageJson(const std::vector<std::string> &orders, int totalPages = 3,
                            int page = 1)
{
    std::string data;
    for (const auto &order : orders)
        data += (data.empty() ? "" : ",") + order;
    return R"({"data":[)" + data + R"(],"page":)" + std::to_string(page)
           + R"(,"per_page":20,"summary":{"completed":12,
        "discounts":500,"revenue":136800,"tips":0,"voided":1,"line_items":30},"total":45,"total_pages":)"
           + std::to_string(totalPages) + "}";
}

} // namespace velto::orders::testing
