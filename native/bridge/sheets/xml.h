// A streamed XML reader for the parts of spreadsheet files: expat underneath, element names
// given without their namespace prefix, nothing kept but the current element. Nesting, element
// counts and token sizes are capped by the read's limits; a document type declaration (and so
// any entity declaration) is refused. One reader per part; one thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "bridge/sheets/limits.h"
#include "bridge/sheets/zip.h"

namespace velto::bridge {

// The attributes of one element, looked up by local name.
class XmlAttributes
{
public:
    explicit XmlAttributes(const char **pairs)
        : pairs_(pairs)
    {}
    // The value of the first attribute with this local name; empty when absent.
    [[nodiscard]] std::string_view get(std::string_view local) const;
    [[nodiscard]] bool has(std::string_view local) const;
    // The value of the attribute with this exact (prefixed) name.
    [[nodiscard]] std::string_view exact(std::string_view qualified) const;

private:
    const char **pairs_;
};

class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    // `depth` is 1 for the root element.
    virtual base::Status start(std::string_view name, const XmlAttributes &attributes,
                               std::size_t depth)
        = 0;
    virtual base::Status end(std::string_view name, std::size_t depth) = 0;
    // Character data, possibly in several pieces.
    virtual base::Status text(std::string_view chars) = 0;
};

[[nodiscard]] std::string_view xml_local_name(std::string_view qualified);

// Streams one part of the archive through the handler. Invalid input when the part is absent
// (only when `required`), malformed, too deep, too large, or when the handler refuses.
[[nodiscard]] base::Status read_xml_part(ZipArchive &zip, std::string_view part,
                                         XmlHandler &handler, ReadBudget &budget);

// The same over text in memory (tests, small parts).
[[nodiscard]] base::Status read_xml_text(std::string_view text, std::string_view part,
                                         XmlHandler &handler, ReadBudget &budget);

} // namespace velto::bridge
