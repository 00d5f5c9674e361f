// The records queued commands keep in their outbox payload (a "close_till" row holds a
// CloseTillCommand, ...; the executor's operation table says which op type holds which), read
// through the record layer in their keyed or array form. The ids are the texts that were queued;
// no id form is checked here. The order, settle, refund, close, cash movement, ticket, round, void
// and award bodies are read as their records (the order, settle and refund bodies parsed first,
// so of a repeated key the last counts, as when they were queued); the other bodies are kept as
// the JSON the command queued: an object where the service expects a body, any value where the
// command forwards it. A refusal reads "<message> at line L column C". Pure functions; any
// thread.
#pragma once

#include "base/error.h"
#include "base/json_record.h"
#include "core/ledger_ops/request_bodies.h"

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

struct BumpCommand
{
    std::string item_id;
};

struct SwapCommand
{
    boost::json::value request;
};

struct TransferOpCommand
{
    std::string transfer_id;
    boost::json::value request;
};

struct CloseTillCommand
{
    std::string till_id; // also read from the older key "shift_id"
    std::optional<std::string> device_id;
    CloseTillRequest request;
};

struct CashMovementCommand
{
    std::string till_id; // also read from the older key "shift_id"
    std::optional<std::string> device_id;
    CashMovementRequest request;
};

struct VoidOrderCommand
{
    std::string order_id;
    boost::json::value request; // an object
    std::optional<boost::json::value> approval;
};

// Checked against the queued text (a repeated key refused) before the executor works on its
// parsed value; the request is only required to be an object, so an opening queued by an older
// build still goes as stored.
struct OpenTillCommand
{
    std::string branch_id;
    std::optional<std::string> device_id;
    std::optional<std::string> device_code;
    std::optional<std::string> verification;
    boost::json::value request; // an object
};

struct SpotViewCommand
{
    std::string till_id;
    std::optional<std::string> device_id;
    boost::json::value request; // any value
    std::optional<boost::json::value> approval;
};

struct RefundOrderCommand
{
    CreateRefundRequest request;
    std::optional<boost::json::value> approval;
};

struct AddRoundCommand
{
    std::string ticket_id;
    std::string round_id;
    AddRoundRequest request;
};

struct FireTicketCommand
{
    std::string ticket_id;
    CreateOpenTicketRequest request;
};

struct VoidTicketCommand
{
    std::string ticket_id;
    VoidOpenTicketRequest request;
};

struct SettleTicketCommand
{
    std::string ticket_id;
    SettleOpenTicketRequest request;
    std::optional<boost::json::value> approval;
};

struct VoidTicketLineCommand
{
    std::string ticket_id;
    std::string item_id;
    VoidOpenTicketRequest request;
};

struct SeatBookingCommand
{
    std::string booking_id;
    boost::json::value request;
};

struct NoShowBookingCommand
{
    std::string booking_id;
};

struct CheckoutCommand
{
    CreateOrderRequest request;
    std::optional<OrderDeviceStamp> device;
    std::optional<std::string> started_by;
    std::optional<boost::json::value> approval;
};

// A queued "award_loyalty_points".
struct AwardCommand
{
    AwardRequest request;
};

// The record a queued payload of type T holds, or the reader's refusal.
template<class T> [[nodiscard]] base::Result<T> parse_command(std::string_view payload)
{
    return base::json::read_text<T>(payload);
}

} // namespace velto::core

namespace velto::base::json {

// A request body the service reads as a record: an object, any other value refused as the
// record's invalid type. `Name` gives the record's name.
template<class Name> struct BodyObject
{
    static constexpr std::string_view expecting = Name::expecting;
    template<class Src> static void read(Src &src, boost::json::value &out)
    {
        if (src.peek() != Kind::Object)
            src.invalid_type(expecting);
        out = src.read_value();
    }
    static void write(Writer &w, const boost::json::value &v) { w.value(v); }
};

#define VELTO_BODY_NAME(Type, Text)                                                                \
    struct Type                                                                                    \
    {                                                                                              \
        static constexpr std::string_view expecting = Text;                                        \
    }
VELTO_BODY_NAME(VoidOrderRequestName, "struct VoidOrderRequest");
VELTO_BODY_NAME(OpenTillRequestName, "struct OpenTillRequest");
#undef VELTO_BODY_NAME

template<> struct Record<core::BumpCommand>
{
    using T = core::BumpCommand;
    static constexpr std::string_view name = "BumpCommand";
    static constexpr auto fields = std::make_tuple(required("item_id", &T::item_id));
};

template<> struct Record<core::SwapCommand>
{
    using T = core::SwapCommand;
    static constexpr std::string_view name = "SwapCommand";
    static constexpr auto fields = std::make_tuple(required("request", &T::request));
};

template<> struct Record<core::TransferOpCommand>
{
    using T = core::TransferOpCommand;
    static constexpr std::string_view name = "TransferOpCommand";
    static constexpr auto fields = std::make_tuple(required("transfer_id", &T::transfer_id),
                                                   required("request", &T::request));
};

template<> struct Record<core::CloseTillCommand>
{
    using T = core::CloseTillCommand;
    static constexpr std::string_view name = "CloseTillCommand";
    static constexpr auto fields
        = std::make_tuple(required_or("till_id", "shift_id", &T::till_id),
                          field("device_id", &T::device_id), required("request", &T::request));
};

template<> struct Record<core::CashMovementCommand>
{
    using T = core::CashMovementCommand;
    static constexpr std::string_view name = "CashMovementCommand";
    static constexpr auto fields
        = std::make_tuple(required_or("till_id", "shift_id", &T::till_id),
                          field("device_id", &T::device_id), required("request", &T::request));
};

template<> struct Record<core::VoidOrderCommand>
{
    using T = core::VoidOrderCommand;
    static constexpr std::string_view name = "VoidOrderCommand";
    static constexpr auto fields = std::make_tuple(
        required("order_id", &T::order_id),
        custom_field<BodyObject<VoidOrderRequestName>>("request", &T::request, true),
        field("approval", &T::approval));
};

template<> struct Record<core::OpenTillCommand>
{
    using T = core::OpenTillCommand;
    static constexpr std::string_view name = "OpenTillCommand";
    static constexpr auto fields = std::make_tuple(
        required("branch_id", &T::branch_id), field("device_id", &T::device_id),
        field("device_code", &T::device_code), field("verification", &T::verification),
        custom_field<BodyObject<OpenTillRequestName>>("request", &T::request, true));
};

template<> struct Record<core::SpotViewCommand>
{
    using T = core::SpotViewCommand;
    static constexpr std::string_view name = "SpotViewCommand";
    static constexpr auto fields
        = std::make_tuple(required("till_id", &T::till_id), field("device_id", &T::device_id),
                          required("request", &T::request), field("approval", &T::approval));
};

template<> struct Record<core::RefundOrderCommand>
{
    using T = core::RefundOrderCommand;
    static constexpr std::string_view name = "RefundOrderCommand";
    static constexpr auto fields = std::make_tuple(
        custom_field<LastOfRepeated<core::CreateRefundRequest, core::MoveShiftToTill>>(
            "request", &T::request, true),
        field("approval", &T::approval));
};

template<> struct Record<core::AddRoundCommand>
{
    using T = core::AddRoundCommand;
    static constexpr std::string_view name = "AddRoundCommand";
    static constexpr auto fields
        = std::make_tuple(required("ticket_id", &T::ticket_id), required("round_id", &T::round_id),
                          required("request", &T::request));
};

template<> struct Record<core::FireTicketCommand>
{
    using T = core::FireTicketCommand;
    static constexpr std::string_view name = "FireTicketCommand";
    static constexpr auto fields
        = std::make_tuple(required("ticket_id", &T::ticket_id), required("request", &T::request));
};

template<> struct Record<core::VoidTicketCommand>
{
    using T = core::VoidTicketCommand;
    static constexpr std::string_view name = "VoidTicketCommand";
    static constexpr auto fields
        = std::make_tuple(required("ticket_id", &T::ticket_id), required("request", &T::request));
};

template<> struct Record<core::SettleTicketCommand>
{
    using T = core::SettleTicketCommand;
    static constexpr std::string_view name = "SettleTicketCommand";
    static constexpr auto fields = std::make_tuple(
        required("ticket_id", &T::ticket_id),
        custom_field<LastOfRepeated<core::SettleOpenTicketRequest, core::MoveShiftToTill>>(
            "request", &T::request, true),
        field("approval", &T::approval));
};

template<> struct Record<core::VoidTicketLineCommand>
{
    using T = core::VoidTicketLineCommand;
    static constexpr std::string_view name = "VoidTicketLineCommand";
    static constexpr auto fields
        = std::make_tuple(required("ticket_id", &T::ticket_id), required("item_id", &T::item_id),
                          required("request", &T::request));
};

template<> struct Record<core::SeatBookingCommand>
{
    using T = core::SeatBookingCommand;
    static constexpr std::string_view name = "SeatBookingCommand";
    static constexpr auto fields
        = std::make_tuple(required("booking_id", &T::booking_id), required("request", &T::request));
};

template<> struct Record<core::NoShowBookingCommand>
{
    using T = core::NoShowBookingCommand;
    static constexpr std::string_view name = "NoShowBookingCommand";
    static constexpr auto fields = std::make_tuple(required("booking_id", &T::booking_id));
};

template<> struct Record<core::CheckoutCommand>
{
    using T = core::CheckoutCommand;
    static constexpr std::string_view name = "CheckoutCommand";
    static constexpr auto fields = std::make_tuple(
        custom_field<LastOfRepeated<core::CreateOrderRequest, core::MoveShiftToTill>>(
            "request", &T::request, true),
        field("device", &T::device), field("started_by", &T::started_by),
        field("approval", &T::approval));
};

template<> struct Record<core::AwardCommand>
{
    using T = core::AwardCommand;
    static constexpr std::string_view name = "AwardCommand";
    static constexpr auto fields = std::make_tuple(required("request", &T::request));
};

} // namespace velto::base::json
