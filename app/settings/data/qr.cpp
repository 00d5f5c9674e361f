/*
 * Fetches QR codes through provider families keyed by the request, and supplies the place form,
 * file names and image bytes used around them. A QrCodeKey says what is wanted, loadCode picks the
 * service call from its kind, and the answer belongs to that exact key. Table codes take a second
 * path: readTableCodes walks a branch's tables through the table family and forgetTableCodes drops
 * the same entries, so both must build identical keys from a branch and a table. The two hashes at
 * the end serve these families and have to agree with the keys' member-wise equality.
 */
#include "settings/data/qr.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/exports/exporter.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "platform/data_address.h"
#include "platform/provider_container.h"

namespace velto::settings {

namespace {

QCoro::Task<api::QrResponse> loadCode(platform::Ref ref, QrCodeKey key)
{
    const QrKindInfo &info = qrKindInfo(key.kind);
    // key.id is an organisation id or a branch id depending on the kind: an organisation "7" reads
    // under "/orgs/7/qr", a branch "7" under "/branches/7/qr". The order and booking codes of one
    // owner share that path.
    const auto api = state::serviceRead(
        ref, (info.orgWide ? QStringLiteral("/orgs/") : QStringLiteral("/branches/")) + key.id
                 + QStringLiteral("/qr"));
    const qint64 dpi = key.dpi;
    switch (key.kind) {
    case QrKind::OrgOrder:
        co_return co_await api->qr().orgQr(key.id, key.card, dpi);
    case QrKind::OrgBooking:
        co_return co_await api->qr().orgBookingQr(key.id, key.card, dpi);
    case QrKind::BranchBooking:
        co_return co_await api->qr().branchBookingQr(key.id, key.card, dpi);
    case QrKind::BranchOrder:
        co_return co_await api->qr().branchQr(key.id, key.card, dpi);
    case QrKind::BranchOrderInMall:
        // Leaves the switch for the call below, the only one that sends a place. A kind added to
        // the enum without a case of its own would end up there too.
        break;
    }
    // A key without a place sends three empty texts; it does not turn into the plain branch code.
    const QrPlace place = key.place.value_or(QrPlace{});
    // Filled by position, with the place name first, while QrPlace declares the floor first. All
    // three are texts, so a swapped pair would still compile.
    api::BranchQrPlace sent{place.placeName, place.floor, place.unitNumber};
    co_return co_await api->qr().branchQr(key.id, key.card, dpi, sent);
}

QCoro::Task<QList<api::BranchTable>> loadTables(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branches/") + branchId
                                                 + QStringLiteral("/tables"));
    // The floor plan's tables: added, renamed or removed there.
    state::readsPaths(ref, {QStringLiteral("/floor/tables")});
    co_return co_await api->qr().listTables(branchId);
}

// The caption is part of the key, so a table whose label changed gets a request of its own and not
// the code drawn with its former label.
QCoro::Task<api::QrResponse> loadTableCode(platform::Ref ref, QrTableCodeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branches/") + key.branchId
                                                 + QStringLiteral("/tables/") + key.tableId
                                                 + QStringLiteral("/qr"));
    co_return co_await api->qr().tableQr(key.branchId, key.tableId, key.caption);
}

} // namespace

const std::array<QrKindInfo, 5> &qrKinds()
{
    // The rows must stand in the enum's order, because qrKindInfo uses the enum value as the
    // index: BranchBooking is 3 and takes the fourth row.
    static const std::array<QrKindInfo, 5> kinds = {{
        {QrKind::OrgOrder, "orgOrder", true, "building-2", "settings.qr.org.title",
         "settings.qr.org.description"},
        {QrKind::OrgBooking, "orgBooking", true, "calendar-check", "settings.qr.orgBooking.title",
         "settings.qr.orgBooking.description"},
        {QrKind::BranchOrder, "branchOrder", false, "store", "settings.qr.standard.title",
         "settings.qr.standard.description"},
        {QrKind::BranchBooking, "branchBooking", false, "calendar-check",
         "settings.qr.branchBooking.title", "settings.qr.branchBooking.description"},
        {QrKind::BranchOrderInMall, "branchOrderInMall", false, "utensils-crossed",
         "settings.qr.inMall.title", "settings.qr.inMall.description"},
    }};
    return kinds;
}

const QrKindInfo &qrKindInfo(QrKind kind)
{
    return qrKinds()[std::size_t(kind)];
}

const platform::Family<platform::FutureProvider<api::QrResponse>, QrCodeKey> qrCodeProvider{
    "qrCodeProvider", loadCode, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::BranchTable>>, QString> qrTablesProvider{
    "qrTablesProvider", loadTables, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::QrResponse>, QrTableCodeKey>
    qrTableCodeProvider{"qrTableCodeProvider", loadTableCode, platform::kAutoDispose};

// The branch id and the tables are taken by value because the coroutine runs on after its caller's
// arguments may be gone. The container is only referenced and must outlive the task.
QCoro::Task<std::vector<QrTableCode>> readTableCodes(platform::ProviderContainer &container,
                                                     QString branchId,
                                                     QList<api::BranchTable> tables)
{
    std::vector<QrTableCode> codes;
    for (const api::BranchTable &table : tables) {
        // Branch, caption, table id: the label goes in the middle, and as all three are texts the
        // compiler would not notice a wrong order.
        const QrTableCodeKey key{branchId, table.label, table.id};
        try {
            auto read = platform::readFuture(container, qrTableCodeProvider(key));
            api::QrResponse answer = co_await std::move(read);
            codes.emplace_back(table, std::move(answer));
        } catch (...) {
            // Without this a retry could meet the failed entry again and not a new request.
            // Entries of the tables before it are left alone: when the third of five fails, the
            // first two are not invalidated.
            container.invalidate(qrTableCodeProvider(key));
            throw;
        }
    }
    co_return codes;
}

// Needs the tables as they were when read, since the label is in the key. If "T1" has become
// "Patio" in the list passed, the "Patio" entry is invalidated and the one for "T1" is not.
void forgetTableCodes(platform::ProviderContainer &container, const QString &branchId,
                      const QList<api::BranchTable> &tables)
{
    for (const api::BranchTable &table : tables)
        container.invalidate(qrTableCodeProvider(QrTableCodeKey{branchId, table.label, table.id}));
}

state::FormSpec qrPlaceForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(qrKeys::place_name, QStringLiteral("settings.qr.inMall.placeName"))
            .required()
            .maxLength(kPlaceNameMax)
            .untrimmed(),
        state::textField(qrKeys::floor, QStringLiteral("settings.qr.inMall.floor"))
            .required()
            .maxLength(kPlaceFieldMax)
            .untrimmed(),
        state::textField(qrKeys::unit_number, QStringLiteral("settings.qr.inMall.unitNumber"))
            .required()
            .maxLength(kPlaceFieldMax)
            .untrimmed(),
    };
    return spec;
}

// Stops before "+xml", so the parameters after the type do not matter. The match is
// case-sensitive: "data:image/SVG+xml" is not taken for an SVG.
bool qrIsSvg(const QString &dataUrl)
{
    return dataUrl.startsWith(QLatin1String("data:image/svg"));
}

// The ranges are spelled out because QChar's own letter test would also let through accented and
// Arabic letters. A short code "A-7/é" keeps "A-7" and gives "qr-A-7.png" for a PNG.
QString qrFileName(const api::QrResponse &answer)
{
    QString code;
    for (const QChar c : answer.shortCode)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
            || c == QLatin1Char('-'))
            code += c;
    if (code.isEmpty())
        code = QStringLiteral("code");
    return QStringLiteral("qr-") + code
           + (qrIsSvg(answer.qrDataUrl) ? QStringLiteral(".svg") : QStringLiteral(".png"));
}

QString qrSheetName(const state::ExportCover &cover)
{
    const QString place = state::exportNameSlug(cover.place);
    // The hyphen belongs to the place, so a cover whose place leaves an empty slug gives
    // "Velto-Table-QR" with nothing trailing. No extension is added here.
    return QStringLiteral("Velto-Table-QR") + (place.isEmpty() ? QString() : u'-' + place);
}

std::optional<QByteArray> qrImageBytes(const QString &dataUrl)
{
    const auto address = platform::parseDataAddress(dataUrl);
    if (!address)
        return std::nullopt;
    return address->bytes;
}

} // namespace velto::settings

// Whether a place is present is hashed beside its texts, because a key with no place and one with
// an empty place are unequal yet have the same three texts. A member added to QrCodeKey joins the
// equality by itself but has to be added here by hand.
std::size_t std::hash<velto::settings::QrCodeKey>::operator()(
    const velto::settings::QrCodeKey &key) const noexcept
{
    const velto::settings::QrPlace place = key.place.value_or(velto::settings::QrPlace{});
    return velto::state::hashKey(key.card, key.dpi, key.id, int(key.kind), key.place.has_value(),
                                 place.floor, place.placeName, place.unitNumber);
}

std::size_t std::hash<velto::settings::QrTableCodeKey>::operator()(
    const velto::settings::QrTableCodeKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.caption, key.tableId);
}
