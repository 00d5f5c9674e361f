/*
 * Turns copied tables into JSON text for the clipboard and reads such text back for pasting.
 * Positions travel as offsets from the top left corner of the copied group, so a paste can put the
 * group anywhere. Reading refuses the whole text when its frame is wrong, but drops a single
 * unusable table and clamps the numbers of the rest. Labels are made unique in a separate step,
 * against a set the caller supplies.
 */
#include "floor/data/clipboard.h"

#include "api/parse_options.h"
#include "floor/data/layout.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace velto::floor {

namespace {

// Whole values are written as integers, so 120 appears as 120 and not in exponent form. The limit
// lies just under 2 to the power of 53, where a double still holds each whole number exactly and
// the cast cannot overflow.
boost::json::value number(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15)
        return boost::json::value(std::int64_t(value));
    return boost::json::value(value);
}

// Empty for a missing key, a value of another type and a number that is not finite alike; a caller
// that must tell these apart has to look at the object again, as the seats check does.
std::optional<double> finiteNumber(const boost::json::object &object, const char *key)
{
    const auto *value = object.if_contains(key);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->to_number<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// A string gives its bare characters, any other value its JSON text, so a label stored as the
// number 12 becomes "12".
QString textOf(const boost::json::value &value)
{
    if (value.is_string())
        return QString::fromUtf8(value.get_string().data(), qsizetype(value.get_string().size()));
    return QString::fromStdString(boost::json::serialize(value));
}

} // namespace

QString serializeTables(const std::vector<CopiedTable> &tables)
{
    double minX = 0;
    double minY = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // The first table seeds both minima; starting from zero would be wrong for a group lying
        // wholly at positive positions. x and y are taken separately: tables at (100, 80) and
        // (160, 40) give the corner (100, 40) and the offsets (0, 40) and (60, 0).
        minX = i == 0 ? tables[i].geometry.x : std::min(minX, tables[i].geometry.x);
        minY = i == 0 ? tables[i].geometry.y : std::min(minY, tables[i].geometry.y);
    }
    boost::json::array items;
    for (const CopiedTable &table : tables) {
        boost::json::object item;
        item["label"] = table.label.toStdString();
        item["seats"] = table.seats;
        item["shape"] = table.shape.toStdString();
        item["w"] = number(table.geometry.w);
        item["h"] = number(table.geometry.h);
        item["rot"] = number(table.geometry.rot);
        item["dx"] = number(table.geometry.x - minX);
        item["dy"] = number(table.geometry.y - minY);
        items.push_back(std::move(item));
    }
    boost::json::object root;
    root["kind"] = kClipboardKind.toStdString();
    root["tables"] = std::move(items);
    return QString::fromStdString(boost::json::serialize(root));
}

std::optional<std::vector<ClipboardTable>> parseClipboard(const std::optional<QString> &text)
{
    if (!text || text->isEmpty() || text->size() > kClipboardMaxBytes)
        return std::nullopt;
    boost::system::error_code error;
    // The parser reads through a view of these bytes, so they need a name that outlives the call.
    const QByteArray bytes = text->toUtf8();
    const boost::json::value root
        = boost::json::parse(boost::json::string_view(bytes.constData(), std::size_t(bytes.size())),
                             error, {}, api::answerParseOptions());
    if (error || !root.is_object())
        return std::nullopt;
    const boost::json::object &object = root.get_object();
    const auto *kind = object.if_contains("kind");
    const auto *tables = object.if_contains("tables");
    if (!kind || !kind->is_string() || textOf(*kind) != kClipboardKind || !tables
        || !tables->is_array() || tables->get_array().empty())
        return std::nullopt;
    std::vector<ClipboardTable> kept;
    for (const boost::json::value &element : tables->get_array()) {
        // The limit counts tables kept, so dropped entries do not use it up.
        if (int(kept.size()) >= kPasteMaxTables)
            break;
        if (!element.is_object())
            continue;
        const boost::json::object &item = element.get_object();
        const auto dx = finiteNumber(item, "dx");
        const auto dy = finiteNumber(item, "dy");
        const auto w = finiteNumber(item, "w");
        // Both offsets and the width are required; everything else has a fallback.
        if (!dx || !dy || !w)
            continue;
        ClipboardTable table;
        if (const auto *label = item.if_contains("label"); label && !label->is_null())
            table.label = textOf(*label).left(kTableLabelMax);
        if (const auto seats = finiteNumber(item, "seats"))
            table.seats = qint64(std::clamp(std::trunc(*seats), 0.0, double(kSeatsMax)));
        else if (item.if_contains("seats") && item.at("seats").is_number())
            continue; // a seat count that is no finite number
        if (const auto *shape = item.if_contains("shape"); shape && shape->is_string())
            table.shape = textOf(*shape).left(kTableLabelMax);
        table.w = std::clamp(*w, kTableSizeMin, kTableSizeMax);
        const auto h = finiteNumber(item, "h");
        // Without a usable height the table becomes as high as it is wide.
        table.h = std::clamp(h.value_or(*w), kTableSizeMin, kTableSizeMax);
        table.rot = normalizeAngle(finiteNumber(item, "rot").value_or(0));
        // Offsets far off the floor would put a table out of anyone's reach.
        table.dx = std::clamp(*dx, -1.0e6, 1.0e6);
        table.dy = std::clamp(*dy, -1.0e6, 1.0e6);
        kept.push_back(std::move(table));
    }
    // A result therefore holds at least one table.
    if (kept.empty())
        return std::nullopt;
    return kept;
}

// Drops a trailing counter first, so copies of a copy do not pile up counters: for "T4 (2)" the
// base is "T4", returned if free, and with both taken the answer is "T4 (3)". The set is not
// changed here, so a caller naming several tables must add each answer before asking for the next.
QString uniqueLabel(const QString &label, const QSet<QString> &taken, std::int64_t nowMs)
{
    static const QRegularExpression counter(QStringLiteral("\\s+\\(\\d+\\)$"));
    QString base = label;
    const auto match = counter.match(base);
    if (match.hasMatch())
        base.remove(match.capturedStart(), match.capturedLength());
    if (!taken.contains(base))
        return base;
    for (int n = 2; n <= 998; ++n) {
        const QString candidate
            = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!taken.contains(candidate))
            return candidate;
    }
    // With every counter up to 998 taken, the given time in milliseconds ends the search.
    return base + QLatin1Char(' ') + QString::number(nowMs);
}

} // namespace velto::floor
