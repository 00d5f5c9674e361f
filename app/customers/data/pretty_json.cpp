/*
 * Writes a JSON value as indented text by walking it recursively: containers and doubles are laid
 * out here, and Boost serializes the remaining kinds.
 */
#include "customers/data/pretty_json.h"

#include <boost/json/serialize.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace velto::customers {

namespace {

// The caller has already indented the line the value starts on; depth is that line's level, used
// again for the closing bracket, while children go one deeper. At depth 1 children get four spaces
// and the bracket two.
void write(std::string &out, const boost::json::value &value, int depth)
{
    const auto indent = [&](int level) { out.append(std::size_t(level) * 2, ' '); };
    if (value.is_object()) {
        const auto &object = value.get_object();
        if (object.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto &member : object) {
            if (!first)
                out += ",\n";
            first = false;
            indent(depth + 1);
            // Serialized as a JSON string so that quotes and control characters in a key are
            // escaped.
            out += boost::json::serialize(boost::json::value(member.key()));
            out += ": ";
            write(out, member.value(), depth + 1);
        }
        out += '\n';
        indent(depth);
        out += '}';
        return;
    }
    if (value.is_array()) {
        const auto &array = value.get_array();
        if (array.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto &element : array) {
            if (!first)
                out += ",\n";
            first = false;
            indent(depth + 1);
            write(out, element, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += ']';
        return;
    }
    if (value.is_double()) {
        // Boost writes 30.0911 as 3.00911E1; figures read as a person writes them, the shortest
        // text that reads back to the same number.
        const double number = value.get_double();
        // JSON has no infinity or NaN, which to_chars would spell as words.
        if (!std::isfinite(number)) {
            out += "null";
            return;
        }
        // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
        // room.
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
        out.append(buffer, written.ptr);
        return;
    }
    out += boost::json::serialize(value);
}

} // namespace

QString prettyJson(const boost::json::value &value)
{
    std::string out;
    write(out, value, 0);
    return QString::fromStdString(out);
}

} // namespace velto::customers
