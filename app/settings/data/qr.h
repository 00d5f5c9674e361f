// The QR codes the settings ask the service for: the five kinds of ordering and booking code with
// their request keys and reads, a branch's tables and their codes read one after another, the
// in-mall place form, and the file name and bytes of an answered image.
#pragma once

#include "api/client/qr.h"
#include "platform/provider.h"
#include "platform/provider_async.h"
#include "state/exports/excel.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::settings {

// In the order of the page's cards.
enum class QrKind { OrgOrder, OrgBooking, BranchOrder, BranchBooking, BranchOrderInMall };

struct QrKindInfo
{
    QrKind kind;
    const char *name;
    bool orgWide;
    const char *icon;
    const char *titleKey;
    const char *descriptionKey;
};

[[nodiscard]] const std::array<QrKindInfo, 5> &qrKinds();
[[nodiscard]] const QrKindInfo &qrKindInfo(QrKind kind);

struct QrPlace
{
    QString floor;
    QString placeName;
    QString unitNumber;
    bool operator==(const QrPlace &) const = default;
};

struct QrCodeKey
{
    bool card = true;
    int dpi = 600;
    QString id;
    QrKind kind = QrKind::OrgOrder;
    std::optional<QrPlace> place;
    bool operator==(const QrCodeKey &) const = default;
};

struct QrTableCodeKey
{
    QString branchId;
    QString caption;
    QString tableId;
    bool operator==(const QrTableCodeKey &) const = default;
};

} // namespace velto::settings

template<> struct std::hash<velto::settings::QrCodeKey>
{
    std::size_t operator()(const velto::settings::QrCodeKey &key) const noexcept;
};

template<> struct std::hash<velto::settings::QrTableCodeKey>
{
    std::size_t operator()(const velto::settings::QrTableCodeKey &key) const noexcept;
};

namespace velto::settings {

namespace qrKeys {
inline constexpr state::FormKey<QString> place_name{"place_name"};
inline constexpr state::FormKey<QString> floor{"floor"};
inline constexpr state::FormKey<QString> unit_number{"unit_number"};
} // namespace qrKeys

extern const platform::Family<platform::FutureProvider<api::QrResponse>, QrCodeKey> qrCodeProvider;
// The branch's tables, every one whatever its state.
extern const platform::Family<platform::FutureProvider<QList<api::BranchTable>>, QString>
    qrTablesProvider;
extern const platform::Family<platform::FutureProvider<api::QrResponse>, QrTableCodeKey>
    qrTableCodeProvider;

using QrTableCode = std::pair<api::BranchTable, api::QrResponse>;

// Each table's code in list order, one request at a time; the first failure forgets that table's
// entry and fails the whole, so no partial list comes back.
[[nodiscard]] QCoro::Task<std::vector<QrTableCode>>
readTableCodes(platform::ProviderContainer &container, QString branchId,
               QList<api::BranchTable> tables);
// Forgets every table's code entry, so the next read asks the service again.
void forgetTableCodes(platform::ProviderContainer &container, const QString &branchId,
                      const QList<api::BranchTable> &tables);

// The place name, floor and unit number of the in-mall code, each required and bounded.
[[nodiscard]] state::FormSpec qrPlaceForm();
inline constexpr int kPlaceNameMax = 80;
inline constexpr int kPlaceFieldMax = 40;

// "qr-" and the short code's letters, digits, "_" and "-" ("code" when none is left), then
// ".svg" for an SVG image, else ".png".
[[nodiscard]] QString qrFileName(const api::QrResponse &answer);
// The tables' sheet as a file name, saying its branch: "Velto-Table-QR-zamalek-west" (it was
// the page's title, spaces and all, naming no branch).
[[nodiscard]] QString qrSheetName(const state::ExportCover &cover);
// The bytes a data address carries; none when it is not one.
[[nodiscard]] std::optional<QByteArray> qrImageBytes(const QString &dataUrl);
[[nodiscard]] bool qrIsSvg(const QString &dataUrl);

} // namespace velto::settings
