/*
 * Gives the QR answers and tables their JSON keys and fetches them, one request per method. The
 * codes all come back as a QrResponse, whichever booking, ordering, links, loyalty or table code
 * was asked for, so callers can show them through one path. What differs is the operation name,
 * the ids in the path and which options go into the query.
 */
#include "api/client/qr.h"

namespace velto::api {

VELTO_API_FIELDS(QrResponse, field<&M::kind>("kind"), field<&M::longUrl>("long_url"),
                 field<&M::qrDataUrl>("qr_data_url"), field<&M::shortCode>("short_code"),
                 field<&M::shortUrl>("short_url"))

VELTO_API_FIELDS(BranchTable, field<&M::branchId>("branch_id"), field<&M::createdAt>("created_at"),
                 field<&M::id>("id"), field<&M::isActive>("is_active"), field<&M::label>("label"),
                 field<&M::orgId>("org_id"), field<&M::updatedAt>("updated_at"))

namespace {
// Shared by the four codes that take a card flag and a resolution, so their keys stay the same. It
// returns a Query by value because the one built inside ends with the return statement; std::move
// lets its contents be moved out rather than copied.
Query qrCardQuery(bool card, qint64 dpi)
{
    return std::move(Query().add("card", card).add("dpi", dpi));
}
} // namespace

QCoro::Task<QrResponse> QrApi::branchBookingQr(QString id, bool card, qint64 dpi) const
{
    return call<QrResponse>(operation("branch_booking_qr"), {pathSegment(id)},
                            qrCardQuery(card, dpi));
}

// Extends the shared query with the place. With only floor set, the query holds card, dpi and
// floor; with the default place, just the first two.
QCoro::Task<QrResponse> QrApi::branchQr(QString id, bool card, qint64 dpi,
                                        BranchQrPlace place) const
{
    return call<QrResponse>(operation("branch_qr"), {pathSegment(id)},
                            qrCardQuery(card, dpi)
                                .add("place_name", place.placeName)
                                .add("floor", place.floor)
                                .add("unit_number", place.unitNumber));
}

QCoro::Task<QrResponse> QrApi::orgBookingQr(QString id, bool card, qint64 dpi) const
{
    return call<QrResponse>(operation("org_booking_qr"), {pathSegment(id)}, qrCardQuery(card, dpi));
}

QCoro::Task<QrResponse> QrApi::orgQr(QString id, bool card, qint64 dpi) const
{
    return call<QrResponse>(operation("org_qr"), {pathSegment(id)}, qrCardQuery(card, dpi));
}

// Takes no card or dpi, and neither do the two loyalty codes, so no query is passed.
QCoro::Task<QrResponse> QrApi::orgLinksQr(QString id) const
{
    return call<QrResponse>(operation("org_links_qr"), {pathSegment(id)});
}

QCoro::Task<QrResponse> QrApi::orgLoyaltyQr(QString id) const
{
    return call<QrResponse>(operation("org_loyalty_qr"), {pathSegment(id)});
}

QCoro::Task<QrResponse> QrApi::branchLoyaltyQr(QString id) const
{
    return call<QrResponse>(operation("branch_loyalty_qr"), {pathSegment(id)});
}

// All three arguments are QString, so a swap compiles unnoticed: id goes first in the path, tid
// second, and caption into the query.
QCoro::Task<QrResponse> QrApi::tableQr(QString id, QString tid, QString caption) const
{
    return call<QrResponse>(operation("table_qr"), {pathSegment(id), pathSegment(tid)},
                            Query().add("caption", caption));
}

QCoro::Task<QList<BranchTable>> QrApi::listTables(QString id) const
{
    return call<QList<BranchTable>>(operation("list_tables"), {pathSegment(id)});
}

} // namespace velto::api
