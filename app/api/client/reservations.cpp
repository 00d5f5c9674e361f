/*
 * Maps the floor-plan types to JSON and turns each ReservationsApi method into one call to a named
 * service operation. A method passes its arguments by position, operation, path segments, query,
 * body, and returns the task from call() without awaiting it, so the typed answer reaches whoever
 * awaits that task. The field tables serve both directions: jsonBody writes the request structs,
 * and answers are read into FloorSection and FloorTable. The methods store nothing, so after a
 * delete the caller has to drop the item itself or list again.
 */
#include "api/client/reservations.h"

namespace velto::api {

// explicitNulls has no entry in the tables of this file, so it does not become a JSON key of its
// own. Note the two stamps: FloorTable reads "updated_at", while TablePosition writes that same
// value back as "expected_updated_at".
VELTO_API_FIELDS(FloorSection, field<&M::branchId>("branch_id"), field<&M::canvasH>("canvas_h"),
                 field<&M::canvasW>("canvas_w"), field<&M::createdAt>("created_at"),
                 field<&M::id>("id"), field<&M::name>("name"), field<&M::ordering>("ordering"),
                 field<&M::orgId>("org_id"), field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(TableBookingHint, field<&M::bookingId>("booking_id"), field<&M::endsAt>("ends_at"),
                 field<&M::guestName>("guest_name"), field<&M::heldFrom>("held_from"),
                 field<&M::partySize>("party_size"), field<&M::startsAt>("starts_at"),
                 field<&M::status>("status"))

VELTO_API_FIELDS(FloorTable, field<&M::branchId>("branch_id"), field<&M::createdAt>("created_at"),
                 field<&M::height>("height"), field<&M::id>("id"), field<&M::isActive>("is_active"),
                 field<&M::label>("label"), field<&M::nextBooking>("next_booking"),
                 field<&M::orgId>("org_id"), field<&M::partySize>("party_size"),
                 field<&M::posX>("pos_x"), field<&M::posY>("pos_y"),
                 field<&M::rotation>("rotation"), field<&M::seatedAt>("seated_at"),
                 field<&M::seats>("seats"), field<&M::sectionId>("section_id"),
                 field<&M::shape>("shape"), field<&M::status>("status"),
                 field<&M::updatedAt>("updated_at"), field<&M::width>("width"))

VELTO_API_FIELDS(TablePosition, field<&M::expectedUpdatedAt>("expected_updated_at"),
                 field<&M::height>("height"), field<&M::id>("id"), field<&M::posX>("pos_x"),
                 field<&M::posY>("pos_y"), field<&M::rotation>("rotation"),
                 field<&M::sectionId>("section_id"), field<&M::width>("width"))

VELTO_API_FIELDS(SaveLayoutRequest, field<&M::branchId>("branch_id"), field<&M::tables>("tables"))

VELTO_API_FIELDS(CreateSectionRequest, field<&M::branchId>("branch_id"),
                 field<&M::canvasH>("canvas_h"), field<&M::canvasW>("canvas_w"),
                 field<&M::name>("name"), field<&M::ordering>("ordering"))

VELTO_API_FIELDS(UpdateSectionRequest, field<&M::canvasH>("canvas_h"),
                 field<&M::canvasW>("canvas_w"), field<&M::name>("name"),
                 field<&M::ordering>("ordering"))

VELTO_API_FIELDS(CreateFloorTableRequest, field<&M::branchId>("branch_id"),
                 field<&M::height>("height"), field<&M::label>("label"), field<&M::posX>("pos_x"),
                 field<&M::posY>("pos_y"), field<&M::rotation>("rotation"),
                 field<&M::seats>("seats"), field<&M::sectionId>("section_id"),
                 field<&M::shape>("shape"), field<&M::width>("width"))

VELTO_API_FIELDS(UpdateFloorTableRequest, field<&M::height>("height"),
                 field<&M::isActive>("is_active"), field<&M::label>("label"),
                 field<&M::posX>("pos_x"), field<&M::posY>("pos_y"),
                 field<&M::rotation>("rotation"), field<&M::seats>("seats"),
                 field<&M::sectionId>("section_id"), field<&M::shape>("shape"),
                 field<&M::width>("width"))

QCoro::Task<FloorTable> ReservationsApi::createFloorTable(CreateFloorTableRequest request) const
{
    // The two empty braces hold the places of path and query; without them the body would land in
    // the path position.
    return call<FloorTable>(operation("create_floor_table"), {}, {}, jsonBody(request));
}

QCoro::Task<FloorSection> ReservationsApi::createSection(CreateSectionRequest request) const
{
    return call<FloorSection>(operation("create_section"), {}, {}, jsonBody(request));
}

QCoro::Task<void> ReservationsApi::deleteFloorTable(QString id) const
{
    return call<void>(operation("delete_floor_table"), {pathSegment(id)});
}

QCoro::Task<void> ReservationsApi::deleteSection(QString id) const
{
    return call<void>(operation("delete_section"), {pathSegment(id)});
}

QCoro::Task<QList<FloorTable>> ReservationsApi::listFloorTables(QString branchId) const
{
    // The path is empty here: the branch is a filter and goes in the query as "branch_id".
    return call<QList<FloorTable>>(operation("list_floor_tables"), {},
                                   Query().add("branch_id", branchId));
}

QCoro::Task<QList<FloorSection>> ReservationsApi::listSections(QString branchId) const
{
    return call<QList<FloorSection>>(operation("list_sections"), {},
                                     Query().add("branch_id", branchId));
}

QCoro::Task<QList<FloorTable>> ReservationsApi::saveLayout(SaveLayoutRequest request) const
{
    // The answer holds tables with their updatedAt. Take those values over before the next save: a
    // position still sent with a stamp from before the table changed gets the whole layout
    // refused.
    return call<QList<FloorTable>>(operation("save_layout"), {}, {}, jsonBody(request));
}

QCoro::Task<FloorTable> ReservationsApi::updateFloorTable(QString id,
                                                          UpdateFloorTableRequest request) const
{
    // The id travels in the path alone, as UpdateFloorTableRequest has no id member; one request
    // can therefore be applied to several tables.
    return call<FloorTable>(operation("update_floor_table"), {pathSegment(id)}, {},
                            jsonBody(request));
}

QCoro::Task<FloorSection> ReservationsApi::updateSection(QString id,
                                                         UpdateSectionRequest request) const
{
    // UpdateSectionRequest has no branchId, so this call cannot name another branch for the
    // section.
    return call<FloorSection>(operation("update_section"), {pathSegment(id)}, {},
                              jsonBody(request));
}

} // namespace velto::api
