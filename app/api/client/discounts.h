// The organisation's named discounts.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct Discount
{
    ApiDateTime createdAt;
    QString dtype;
    QString id;
    bool isActive = false;
    QString name;
    JsonObject nameTranslations;
    QString orgId;
    ApiDateTime updatedAt;
    // Whole numbers only, while both requests hold value as a double: 12.5 fits a request but not
    // this member.
    qint64 value = 0;
    std::optional<double> valueRate;
    VELTO_API_MODEL(Discount)
};

struct CreateDiscountRequest
{
    QString dtype;
    bool isActive = false;
    QString name;
    std::optional<JsonObject> nameTranslations;
    QString orgId;
    double value = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateDiscountRequest)
};

struct UpdateDiscountRequest
{
    std::optional<QString> dtype;
    // Unlike the optionals around it, this has no unset state. A request built only to change the
    // name carries false, so copy the flag from the current Discount first.
    bool isActive = false;
    std::optional<QString> name;
    std::optional<JsonObject> nameTranslations;
    // An empty optional is distinct from 0, so a value of zero can be asked for.
    std::optional<double> value;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateDiscountRequest)
};

class DiscountsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<Discount>> listDiscounts(QString orgId) const;
    [[nodiscard]] QCoro::Task<Discount> createDiscount(CreateDiscountRequest request) const;
    [[nodiscard]] QCoro::Task<Discount> updateDiscount(UpdateDiscountRequest request,
                                                       QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteDiscount(QString id) const;
};

} // namespace velto::api
