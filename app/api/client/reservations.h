// The floor plan: a branch's sections and tables, and the save of a whole layout. Positions and
// sizes are in the units of the section's canvas; rotations in degrees about the box's centre.
#pragma once

#include "api/client/call.h"

namespace velto::api {

struct FloorSection
{
    QString branchId;
    qint64 canvasH = 0;
    qint64 canvasW = 0;
    ApiDateTime createdAt;
    QString id;
    QString name;
    qint64 ordering = 0; // place among the branch's sections
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(FloorSection)
};

// A table's coming booking ("confirmed" or "seated", starting within 24 hours).
struct TableBookingHint
{
    QString bookingId;
    ApiDateTime endsAt;
    QString guestName;
    ApiDateTime heldFrom;
    qint64 partySize = 0;
    ApiDateTime startsAt;
    QString status;
    VELTO_API_MODEL(TableBookingHint)
};

struct FloorTable
{
    QString branchId;
    ApiDateTime createdAt;
    double height = 0;
    QString id;
    bool isActive = false; // only active tables are offered for bookings
    QString label;
    std::optional<TableBookingHint> nextBooking;
    QString orgId;
    std::optional<qint64> partySize; // guests seated now
    double posX = 0;
    double posY = 0;
    double rotation = 0;
    std::optional<ApiDateTime> seatedAt;
    qint64 seats = 0;
    std::optional<QString> sectionId; // none for a table in no section
    QString shape;                    // "rect" or "circle"
    QString status;                   // "free", "seated" or "dirty"
    ApiDateTime updatedAt;            // sent back by a layout save as "expected_updated_at"
    double width = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(FloorTable)
};

struct TablePosition
{
    std::optional<ApiDateTime> expectedUpdatedAt; // the table's "updated_at" as last read
    double height = 0;
    QString id;
    double posX = 0;
    double posY = 0;
    double rotation = 0;
    std::optional<QString> sectionId;
    double width = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(TablePosition)
};

struct SaveLayoutRequest
{
    QString branchId;
    QList<TablePosition> tables; // those whose place, size, rotation or section changed
    VELTO_API_MODEL(SaveLayoutRequest)
};

// Absent keys take the service's defaults (a 1000 by 700 canvas, ordering 0).
struct CreateSectionRequest
{
    QString branchId;
    std::optional<qint64> canvasH;
    std::optional<qint64> canvasW;
    QString name;
    std::optional<qint64> ordering;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateSectionRequest)
};

// A partial edit: only the keys given are sent.
struct UpdateSectionRequest
{
    std::optional<qint64> canvasH;
    std::optional<qint64> canvasW;
    std::optional<QString> name;
    std::optional<qint64> ordering;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateSectionRequest)
};

// Absent keys take the service's defaults (an 80 by 80 "rect" of 2 seats at 0, 0).
struct CreateFloorTableRequest
{
    QString branchId;
    std::optional<double> height;
    QString label;
    std::optional<double> posX;
    std::optional<double> posY;
    std::optional<double> rotation;
    std::optional<qint64> seats;
    std::optional<QString> sectionId;
    std::optional<QString> shape;
    std::optional<double> width;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateFloorTableRequest)
};

// A partial edit: only the keys given are sent.
struct UpdateFloorTableRequest
{
    std::optional<double> height;
    std::optional<bool> isActive;
    std::optional<QString> label;
    std::optional<double> posX;
    std::optional<double> posY;
    std::optional<double> rotation;
    std::optional<qint64> seats;
    std::optional<QString> sectionId;
    std::optional<QString> shape;
    std::optional<double> width;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateFloorTableRequest)
};

class ReservationsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<FloorTable> createFloorTable(CreateFloorTableRequest request) const;
    [[nodiscard]] QCoro::Task<FloorSection> createSection(CreateSectionRequest request) const;
    // The answers of the two deletes are not read.
    [[nodiscard]] QCoro::Task<void> deleteFloorTable(QString id) const;
    [[nodiscard]] QCoro::Task<void> deleteSection(QString id) const;
    [[nodiscard]] QCoro::Task<QList<FloorTable>> listFloorTables(QString branchId) const;
    [[nodiscard]] QCoro::Task<QList<FloorSection>> listSections(QString branchId) const;
    // Refused with 409 when a table changed since its "expected_updated_at"; nothing is saved.
    [[nodiscard]] QCoro::Task<QList<FloorTable>> saveLayout(SaveLayoutRequest request) const;
    [[nodiscard]] QCoro::Task<FloorTable> updateFloorTable(QString id,
                                                           UpdateFloorTableRequest request) const;
    [[nodiscard]] QCoro::Task<FloorSection> updateSection(QString id,
                                                          UpdateSectionRequest request) const;
};

} // namespace velto::api
