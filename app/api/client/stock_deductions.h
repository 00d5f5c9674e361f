// The stock an order line took, as its snapshot gives it, read into records rather than kept as
// JSON: each line would otherwise copy the snapshot on reading and walk it again on going.
#pragma once

#include "api/client/model_codecs.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::api {

// One ingredient of a snapshot. A text key holds its text, or the JSON text of a value that is
// not text; a number key holds only a number.
struct StockDeduction
{
    std::optional<QString> ingredientName;
    std::optional<double> quantity;
    std::optional<QString> unit;
    std::optional<QString> source;
    std::optional<QString> category;
    std::optional<QString> orgIngredientId;
    std::optional<double> cost;
    bool operator==(const StockDeduction &) const = default;
};

// "deductions_snapshot": any value reads. A list gives its objects' deductions, its other
// elements left out; anything else, null and absent included, is no list. Written back as the
// list or null.
struct DeductionsSnapshot
{
    std::optional<QList<StockDeduction>> deductions;
    bool operator==(const DeductionsSnapshot &) const = default;
};

template<> struct FieldCodec<DeductionsSnapshot>
{
    static DeductionsSnapshot read(JsonArg value, std::string_view path);
    static DeductionsSnapshot readTape(TapeArg value);
    static JsonValue write(const DeductionsSnapshot &value, WriteMode);
};

} // namespace velto::api
