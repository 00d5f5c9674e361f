#include "core/sync/transfer.h"

namespace velto::core {

base::Result<std::vector<TransferWire>> transfer_wire_from_json(std::string_view text)
{
    return base::json::read_text<std::vector<TransferWire>>(text);
}

std::string transfer_wire_list_to_json(const std::vector<TransferWire> &list)
{
    return base::json::write_text(list);
}

} // namespace velto::core
