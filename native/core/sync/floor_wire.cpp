/*
 * Thin readers and writers over the shared JSON codec; the member names, their order and which are
 * required come from the Record specialisations in the header, so the format is changed there.
 */
#include "core/sync/floor_wire.h"

namespace velto::core {

base::Result<std::vector<SectionWire>> section_wire_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<SectionWire>>(text);
}

base::Result<std::vector<TableWire>> table_wire_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<TableWire>>(text);
}

std::string section_wires_to_json(const std::vector<SectionWire> &list)
{
    return base::json::write_text(list);
}

std::string table_wires_to_json(const std::vector<TableWire> &list)
{
    return base::json::write_text(list);
}

} // namespace velto::core
