// Delivery: a branch's settings for its four ordering channels ("in_mall", "outside",
// "umbrella", "pickup", always in that order), its delivery zones, one delivery order, and the
// per-channel add-on overrides. Fees are piastres, distances whole metres, times of day text.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// The stored settings; the four override keys are the service's alone.
struct BranchDeliverySettings
{
    std::optional<qint64> autoRejectMinutes;
    QString branchId;
    std::optional<QString> inMallCloseTime;
    std::optional<QString> inMallDiscountId;
    bool inMallEnabled = false;
    Piastres inMallFee;
    std::optional<QString> inMallOpenTime;
    QString inMallOverride; // "auto" in default settings
    bool inMallRequireLocation = false;
    std::optional<qint64> maxRoadDistanceMeters; // the outside channel's
    bool otpRequired = false;
    std::optional<QString> outsideCloseTime;
    std::optional<QString> outsideDiscountId;
    bool outsideEnabled = false;
    std::optional<QString> outsideOpenTime;
    QString outsideOverride;
    std::optional<QString> pickupCloseTime;
    std::optional<QString> pickupDiscountId;
    bool pickupEnabled = false;
    Piastres pickupFee;
    std::optional<QString> pickupOpenTime;
    QString pickupOverride;
    qint64 prepTimeMinutes = 0;
    std::optional<QString> umbrellaCloseTime;
    std::optional<QString> umbrellaDiscountId;
    bool umbrellaEnabled = false;
    Piastres umbrellaFee;
    std::optional<QString> umbrellaOpenTime;
    QString umbrellaOverride;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(BranchDeliverySettings)
};

// The editable settings, written whole; the outside channel's fees are set per zone.
struct BranchSettingsInput
{
    std::optional<qint64> autoRejectMinutes;
    QString branchId;
    std::optional<QString> inMallCloseTime;
    std::optional<QString> inMallDiscountId;
    bool inMallEnabled = false;
    Piastres inMallFee;
    std::optional<QString> inMallOpenTime;
    std::optional<bool> inMallRequireLocation;
    std::optional<qint64> maxRoadDistanceMeters;
    std::optional<bool> otpRequired;
    std::optional<QString> outsideCloseTime;
    std::optional<QString> outsideDiscountId;
    bool outsideEnabled = false;
    std::optional<QString> outsideOpenTime;
    std::optional<QString> pickupCloseTime;
    std::optional<QString> pickupDiscountId;
    std::optional<bool> pickupEnabled;
    std::optional<Piastres> pickupFee;
    std::optional<QString> pickupOpenTime;
    qint64 prepTimeMinutes = 0;
    std::optional<QString> umbrellaCloseTime;
    std::optional<QString> umbrellaDiscountId;
    std::optional<bool> umbrellaEnabled;
    std::optional<Piastres> umbrellaFee;
    std::optional<QString> umbrellaOpenTime;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(BranchSettingsInput)
};

struct DeliveryZone
{
    QString branchId;
    Piastres fee;
    QString id;
    bool isActive = false;
    qint64 maxRoadDistanceMeters = 0; // distinct among a branch's zones
    QString name;
    JsonObject nameTranslations; // passed through unchanged
    VELTO_API_MODEL(DeliveryZone)
};

// The body of creating and of updating a zone; it never sends a null.
struct ZoneInput
{
    QString branchId;
    Piastres fee;
    std::optional<bool> isActive;
    qint64 maxRoadDistanceMeters = 0;
    QString name;
    std::optional<JsonObject> nameTranslations;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ZoneInput)
};

// One add-on on one channel of one branch; an absent key is not overridden.
struct ChannelAddonOverride
{
    QString addonItemId;
    QString branchId;
    QString channel;
    std::optional<bool> isAvailable;
    std::optional<Piastres> priceOverride;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ChannelAddonOverride)
};

// An order placed through a delivery channel. "status" is plain text; each lifecycle step after
// "received" ("created_at") has its own time key.
struct DeliveryOrder
{
    std::optional<QString> addressId;
    std::optional<QString> addressLine;
    QString branchId;
    std::optional<QString> cancelReason;
    std::optional<bool> cancelRestocked;
    std::optional<ApiDateTime> cancelledAt;
    JsonObject cart;
    QString channel;
    std::optional<ApiDateTime> confirmedAt;
    std::optional<bool> contactOverride; // the customer keys are the delivery's own contact
    ApiDateTime createdAt;
    std::optional<QString> customerId;
    std::optional<double> customerLat;
    std::optional<double> customerLng;
    QString customerName;
    QString customerPhone;
    std::optional<ApiDateTime> deliveredAt;
    Piastres deliveryFee;
    std::optional<QString> deliveryNotes;
    std::optional<QString> deliveryRef;
    std::optional<QString> deliveryZoneId;
    std::optional<Piastres> discountAmount;
    std::optional<QString> discountId;
    std::optional<double> discountRate;
    std::optional<QString> discountType;
    std::optional<qint64> discountValue;
    std::optional<QString> distanceSource;
    qint64 extraPrepMinutes = 0;
    std::optional<QString> floor;
    QString id;
    std::optional<QString> landmark;
    std::optional<QString> orderId;
    QString orgId;
    bool otpVerified = false;
    std::optional<ApiDateTime> outForDeliveryAt;
    std::optional<QString> paymentMethod;
    std::optional<QString> paymentMethodHint;
    std::optional<QString> placeName;
    std::optional<ApiDateTime> preparingAt;
    std::optional<ApiDateTime> readyAt;
    std::optional<ApiDateTime> receiptPrintedAt;
    std::optional<ApiDateTime> rejectedAt;
    std::optional<qint64> roadDistanceMeters;
    std::optional<Piastres> serviceChargeAmount;
    std::optional<double> serviceChargeRateApplied;
    QString status;
    Piastres subtotal;
    std::optional<Piastres> taxAmount;
    std::optional<bool> taxInclusive;
    std::optional<double> taxRateApplied;
    Piastres total;
    std::optional<QString> unitNumber;
    ApiDateTime updatedAt;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(DeliveryOrder)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(DeliveryOrder)
};

class DeliveryApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<DeliveryZone> createZone(ZoneInput request) const;
    // The answer is not read.
    [[nodiscard]] QCoro::Task<void> deleteZone(QString id, QString branchId) const;
    [[nodiscard]] QCoro::Task<BranchDeliverySettings> getBranchSettings(QString branchId) const;
    [[nodiscard]] QCoro::Task<DeliveryOrder> getDeliveryOrder(QString id) const;
    [[nodiscard]] QCoro::Task<QList<ChannelAddonOverride>>
    listChannelAddonOverrides(QString branchId, QString channel) const;
    [[nodiscard]] QCoro::Task<QList<DeliveryZone>> listZones(QString branchId) const;
    [[nodiscard]] QCoro::Task<BranchDeliverySettings>
    putBranchSettings(BranchSettingsInput request) const;
    // A whole zone, as for creating one; refused with 409 when another zone of the branch has
    // the same distance.
    [[nodiscard]] QCoro::Task<DeliveryZone> updateZone(QString id, ZoneInput request) const;
};

} // namespace velto::api
