#include "core/ledger_ops/request_bodies.h"

#include <boost/json.hpp>

namespace velto::core {

namespace {

// The record layer's compact text always parses, and keeps the members in declared order, which
// for these records is their key order.
template<class T> boost::json::value body_value(const T &record)
{
    return boost::json::parse(base::json::write_text(record));
}

} // namespace

boost::json::value close_till_request_to_value(const CloseTillRequest &r)
{
    return body_value(r);
}

boost::json::value cash_movement_request_to_value(const CashMovementRequest &r)
{
    return body_value(r);
}

boost::json::value refund_request_to_value(const CreateRefundRequest &r)
{
    return body_value(r);
}

boost::json::value void_open_ticket_request_to_value(const VoidOpenTicketRequest &r)
{
    return body_value(r);
}

boost::json::value create_order_request_to_value(const CreateOrderRequest &r)
{
    return body_value(r);
}

boost::json::value settle_open_ticket_request_to_value(const SettleOpenTicketRequest &r)
{
    return body_value(r);
}

boost::json::value create_open_ticket_request_to_value(const CreateOpenTicketRequest &r)
{
    return body_value(r);
}

boost::json::value add_round_request_to_value(const AddRoundRequest &r)
{
    return body_value(r);
}

boost::json::value award_request_to_value(const AwardRequest &r)
{
    return body_value(r);
}

boost::json::value payment_splits_to_value(const Tri<std::vector<PaymentSplitInput>> &splits)
{
    return body_value(splits);
}

void MoveShiftToTill::apply(boost::json::value &value)
{
    auto *body = value.if_object();
    if (!body)
        return;
    auto *older = body->if_contains("shift_id");
    if (!older)
        return;
    boost::json::value till = std::move(*older);
    body->erase("shift_id");
    if (!body->contains("till_id"))
        body->emplace("till_id", std::move(till));
}

} // namespace velto::core
