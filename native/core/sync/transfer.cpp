/*
 * Converts between JSON and TransferWire through base::json, driven by the Record specialisation
 * in the header.
 */
#include "core/sync/transfer.h"

namespace velto::core {

base::Result<std::vector<TransferWire>> transfer_wire_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<TransferWire>>(text);
}

std::vector<TransferWire> transfer_wires_from_values(const std::vector<boost::json::value> &values)
{
    std::vector<TransferWire> out;
    // The input's size is the upper bound, since values that do not read add nothing.
    out.reserve(values.size());
    for (const auto &value : values)
        if (auto wire = base::json::read_value<TransferWire>(value))
            out.push_back(std::move(*wire));
    return out;
}

std::string transfer_wire_list_to_json(const std::vector<TransferWire> &list)
{
    return base::json::write_text(list);
}

} // namespace velto::core
