/*
 * Checks that a queued command's payload can be read as the record its op type calls for, before
 * anything acts on it. A table pairs op types with parser functions, and the check runs the
 * matching one and passes on its refusal.
 */
#include "core/outbox/commands.h"

#include "core/ledger/order_items.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

// The parsed value is dropped; only success or the parser's error leaves. Discarding it gives
// every record type the same signature, which lets the table hold plain function pointers.
template<class T> base::Result<void> command_reads(std::string_view payload)
{
    auto read = parse_command<T>(payload);
    if (!read)
        return tl::unexpected(read.error());
    return {};
}

struct CommandReader
{
    std::string_view op_type;
    base::Result<void> (*read)(std::string_view payload);
};

// Op types may share a record: "close_till" and "close_shift" both read as CloseTillCommand.
const CommandReader kCommandReaders[] = {
    {"bump_kitchen", command_reads<BumpCommand>},
    {"unbump_kitchen", command_reads<BumpCommand>},
    {"swap_tables", command_reads<SwapCommand>},
    {"hold_table", command_reads<TableStateCommand>},
    {"clear_table", command_reads<TableStateCommand>},
    {"release_table", command_reads<TableStateCommand>},
    {"create_table_transfer", command_reads<TransferOpCommand>},
    {"cancel_table_transfer", command_reads<TransferOpCommand>},
    {"fulfill_table_transfer", command_reads<TransferOpCommand>},
    {"close_till", command_reads<CloseTillCommand>},
    {"close_shift", command_reads<CloseTillCommand>},
    {"cash_movement", command_reads<CashMovementCommand>},
    {"void_order", command_reads<VoidOrderCommand>},
    {"refund_order", command_reads<RefundOrderCommand>},
    {"ticket_add_round", command_reads<AddRoundCommand>},
    {"open_ticket", command_reads<FireTicketCommand>},
    {"void_ticket", command_reads<VoidTicketCommand>},
    {"settle_open_ticket", command_reads<SettleTicketCommand>},
    {"void_ticket_line", command_reads<VoidTicketLineCommand>},
    {"seat_booking", command_reads<SeatBookingCommand>},
    {"no_show_booking", command_reads<NoShowBookingCommand>},
    {"create_order", command_reads<CheckoutCommand>},
    {"award_loyalty_points", command_reads<AwardCommand>},
};

} // namespace

base::Result<void> outbox_check_command(std::string_view op_type, std::string_view payload)
{
    for (const auto &reader : kCommandReaders)
        if (reader.op_type == op_type)
            return reader.read(payload);
    // An op type without a reader passes with its payload unread, so success alone does not prove
    // that the payload parses.
    return {};
}

} // namespace velto::core
