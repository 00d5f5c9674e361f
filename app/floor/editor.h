// What an unlocked floor does to its tables and areas: adds, aligns, spaces, turns, nudges,
// copies, pastes and deletes tables; adds, renames and deletes areas; and tells a failed layout
// save. It acts on its body's tables and selection, through the service.
#pragma once

#include "floor/data/layout.h"

#include "api/client/reservations.h"

#include <exception>
#include <optional>

namespace velto::floor {

class FloorBody;

class FloorEditor
{
public:
    explicit FloorEditor(FloorBody &body);

    void addTable();
    // A new area when none is given; it is chosen once made.
    void editSection(const std::optional<api::FloorSection> &section);
    void removeSection(const api::FloorSection &section);
    void deleteSelection();
    void align(FloorAlignment alignment);
    void distribute();
    void rotate(double degrees);
    // By 10 points, or by one when fine; only while editing.
    void nudge(double dx, double dy, bool fine);
    void copy();
    void paste();
    // A conflict offers to reload the layout the service has.
    void saveFailed(std::exception_ptr error, bool conflict);

private:
    FloorBody &m_body;
};

} // namespace velto::floor
