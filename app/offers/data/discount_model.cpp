#include "offers/data/discount_model.h"

#include "offers/data/offers_format.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <cmath>

namespace velto::offers {

namespace {

bool isPercentage(const QString &dtype)
{
    return dtype == QLatin1String("percentage");
}

bool isFixed(const QString &dtype)
{
    return dtype == QLatin1String("fixed");
}

} // namespace

double discountRate(const api::Discount &discount)
{
    if (discount.valueRate && std::isfinite(*discount.valueRate))
        return *discount.valueRate;
    const double value = static_cast<double>(discount.value);
    return isPercentage(discount.dtype) ? value / 100 : value;
}

QString discountValueLabel(const api::Discount &discount, const state::DashFormat &format)
{
    if (isPercentage(discount.dtype)) {
        const QString label = state::formatRate(discountRate(discount));
        return format.locale().startsWith(QLatin1String("ar")) ? state::ltr(label) : label;
    }
    return format.fmtMoney(discountRate(discount));
}

QString discountValueText(const std::optional<api::Discount> &discount)
{
    if (!discount)
        return QStringLiteral("0");
    if (isFixed(discount->dtype))
        return state::jsNumberString(discountRate(*discount) / 100);
    return state::jsNumberString(state::fractionToPercent(discountRate(*discount)));
}

double discountExportValue(const api::Discount &discount)
{
    if (isPercentage(discount.dtype))
        return state::fractionToPercent(discountRate(discount));
    return state::piastresToEgp(discountRate(discount));
}

double discountWireValue(const QString &dtype, const QString &typed)
{
    const double number = offersNumber(typed);
    if (isFixed(dtype))
        return std::isfinite(number) ? std::floor(number * 100 + 0.5) : 0;
    return state::percentToFraction(number);
}

std::pair<std::optional<QString>, std::optional<QString>>
validateDiscount(const QString &dtype, const QString &name, const QString &value)
{
    std::optional<QString> nameError;
    if (name.isEmpty())
        nameError = QStringLiteral("common.requiredField");
    const double number = offersNumber(value);
    std::optional<QString> valueError;
    if (std::isnan(number) || number < 0)
        valueError = QStringLiteral("discounts.valueNegative");
    else if (isPercentage(dtype) && number > 100)
        valueError = QStringLiteral("discounts.percentRange");
    else if (!std::isfinite(number) || !isWhole(number * 2))
        valueError = QStringLiteral("discounts.valueStep");
    return {nameError, valueError};
}

bool discountMatches(const api::Discount &discount, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    return discount.name.toLower().contains(needle) || discount.dtype.toLower().contains(needle)
           || QString::number(discount.value).contains(needle);
}

} // namespace velto::offers
