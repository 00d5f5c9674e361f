/*
 * Passes the list to and from the JSON codec; the HeldWire record in the header decides the
 * format.
 */
#include "core/sync/held_wire.h"

namespace velto::core {

base::Result<std::vector<HeldWire>> held_wire_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<HeldWire>>(text);
}

std::string held_wires_to_json(const std::vector<HeldWire> &list)
{
    return base::json::write_text(list);
}

} // namespace velto::core
