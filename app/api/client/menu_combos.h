// Combos, their economics and the combo settings.
#pragma once

#include "api/client/menu_items.h"
#include "api/client/model.h"

namespace velto::api {

// The row type for listCombos. It has counts in place of contents, so showing slots, windows or
// warnings takes a getCombo call.
struct ComboSummary
{
    bool availableNow = false;
    std::optional<QString> categoryId;
    QString id;
    std::optional<QString> imageUrl;
    bool isActive = false;
    bool isFixed = false;
    std::optional<QString> marginDefault;
    QString name;
    JsonObject nameTranslations;
    Piastres price;
    qint64 slotCount = 0;
    qint64 warningCount = 0;
    qint64 windowCount = 0;
    VELTO_API_MODEL(ComboSummary)
};

struct PaginatedCombos
{
    QList<ComboSummary> data;
    qint64 page = 0;
    qint64 perPage = 0;
    qint64 total = 0;
    qint64 totalPages = 0;
    VELTO_API_MODEL(PaginatedCombos)
};

// Holds a code and optional values but no finished sentence, so the display text has to be put
// together by whoever shows it.
struct ComboWarning
{
    QString code;
    std::optional<JsonObject> vars;
    VELTO_API_MODEL(ComboWarning)
};

struct ComboEconomics
{
    std::optional<QString> branchId;
    // Costs are optional while price and list amounts are not. An absent cost means unknown, not
    // zero: with a price of 100, falling back to 0 would show the full 100 as margin.
    std::optional<Piastres> costDefault;
    std::optional<Piastres> costMax;
    Piastres listDefault;
    Piastres listMax;
    Piastres listMin;
    std::optional<QString> marginDefault;
    std::optional<QString> marginWorst;
    std::optional<QString> minMargin;
    Piastres price;
    Piastres savingDefault;
    QList<ComboWarning> warnings;
    VELTO_API_MODEL(ComboEconomics)
};

struct Combo
{
    bool availableNow = false;
    std::optional<QString> categoryId;
    ApiDateTime createdAt;
    std::optional<QString> description;
    JsonObject descriptionTranslations;
    ComboEconomics economics;
    QString id;
    std::optional<QString> imageUrl;
    bool isActive = false;
    bool isFixed = false;
    QString kind;
    QString name;
    JsonObject nameTranslations;
    Piastres price;
    // Read slots are ComboSlot, but ComboWrite takes ComboSlotWrite, so an edit has to convert
    // each slot and its choices.
    QList<ComboSlot> slots_;
    ApiDateTime updatedAt;
    QList<SaleWindow> windows;
    VELTO_API_MODEL(Combo)
};

struct ComboChoiceWrite
{
    // categoryId and menuItemId are both optional and nothing in the type demands exactly one, so
    // the code that fills a choice must see to it that it names something.
    std::optional<QString> categoryId;
    std::optional<QString> id;
    std::optional<QString> includedSizeLabel;
    std::optional<QString> menuItemId;
    std::optional<QList<SizeSurcharge>> sizeSurcharges;
    std::optional<qint64> sort;
    std::optional<Piastres> surcharge;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ComboChoiceWrite)
};

struct ComboSlotWrite
{
    QList<ComboChoiceWrite> choices;
    std::optional<QString> defaultItemId;
    std::optional<QString> defaultSizeLabel;
    std::optional<QString> id;
    // Both bounds start at 0, so a slot whose max is never set asks for at most zero picks. Set
    // min and max explicitly.
    qint64 max = 0;
    qint64 min = 0;
    QString name;
    std::optional<JsonObject> nameTranslations;
    std::optional<qint64> sort;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ComboSlotWrite)
};

struct ComboWrite
{
    std::optional<QString> categoryId;
    std::optional<QString> description;
    JsonObject descriptionTranslations;
    bool isActive = false;
    QString name;
    JsonObject nameTranslations;
    Piastres price;
    QList<ComboSlotWrite> slots_;
    QList<SaleWindow> windows;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ComboWrite)
};

// Repeats the members of ComboWrite with no common base, and loosens four of them to optional:
// both translation objects, isActive and windows. Keep the two structs in step.
struct ComboEconomicsRequest
{
    std::optional<QString> categoryId;
    std::optional<QString> description;
    std::optional<JsonObject> descriptionTranslations;
    std::optional<bool> isActive;
    QString name;
    std::optional<JsonObject> nameTranslations;
    Piastres price;
    QList<ComboSlotWrite> slots_;
    std::optional<QList<SaleWindow>> windows;
    std::optional<QString> branchId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ComboEconomicsRequest)
};

// Each channel has three states: true, false or not set. Testing the optional itself checks
// presence, so a delivery of false still passes if (o.delivery); compare the contained value
// instead.
struct ChannelOverride
{
    std::optional<bool> delivery;
    std::optional<bool> online;
    std::optional<bool> pos;
    std::optional<bool> qr;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ChannelOverride)
};

struct BranchChannelOverride
{
    QString branchId;
    // Uses the full toggle type, while sell can leave channels unset. Edit from sell, which is the
    // type putBranchChannels takes; sending effective values would pin every channel for the
    // branch.
    ChannelToggles effective;
    ChannelOverride sell;
    VELTO_API_MODEL(BranchChannelOverride)
};

struct ComboSettings
{
    QList<BranchChannelOverride> branchOverrides;
    ChannelToggles channels;
    std::optional<QString> minMargin;
    VELTO_API_MODEL(ComboSettings)
};

// Leaves out branchOverrides, which are changed one branch at a time through putBranchChannels and
// deleteBranchChannels.
struct ComboSettingsWrite
{
    ChannelToggles channels;
    std::optional<QString> minMargin;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ComboSettingsWrite)
};

} // namespace velto::api
