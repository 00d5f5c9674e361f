/*
 * Parses the tab-separated capability table into rows and serves them from memory. The first call
 * to capabilityCatalogue() parses the built-in text and keeps the result; capabilityByKey() builds
 * its index over those same rows. A malformed row raises an error naming its line, and no partial
 * table is returned.
 */
#include "state/authz/capability_catalogue.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace velto::state {

extern const std::string_view kCapabilityCatalogueText;

namespace {

// Keeps empty parts: "a,,b" gives "a", "" and "b", and empty text gives one empty part. The parts
// are views into the text, which must outlive them.
std::vector<std::string_view> splitCatalogueField(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> catalogueList(std::string_view field)
{
    std::vector<std::string> items;
    // Without this test an empty field would become a list holding one empty string, since the
    // splitter always returns at least one part.
    if (field.empty())
        return items;
    for (auto part : splitCatalogueField(field, ','))
        items.emplace_back(part);
    return items;
}

bool catalogueFlag(std::string_view field, int line)
{
    if (field == "1")
        return true;
    if (field == "0")
        return false;
    throw std::runtime_error("Cannot read the capability catalogue: line " + std::to_string(line)
                             + " has a flag that is not 0 or 1");
}

} // namespace

const std::string &CapabilityMeta::label(std::string_view locale) const
{
    // substr shortens to what is there, so an empty or one-letter locale is fine and gets the
    // English label. "ar-EG" gives "ar".
    return locale.substr(0, 2) == "ar" ? labelAr : labelEn;
}

bool CapabilityMeta::hasDefaultRole(std::string_view role) const
{
    return std::find(defaultRoles.begin(), defaultRoles.end(), role) != defaultRoles.end();
}

std::vector<CapabilityMeta> parseCapabilityCatalogue(std::string_view text)
{
    std::vector<CapabilityMeta> rows;
    int lineNumber = 0;
    for (auto line : splitCatalogueField(text, '\n')) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the position in the text.
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const auto fields = splitCatalogueField(line, '\t');
        // Sixteen fields need fifteen tabs. An empty column still needs its tab, or the later
        // columns would shift.
        if (fields.size() != 16) {
            throw std::runtime_error("Cannot read the capability catalogue: line "
                                     + std::to_string(lineNumber) + " has "
                                     + std::to_string(fields.size()) + " fields, not 16");
        }
        CapabilityMeta row;
        try {
            // stoi throws both for text without a leading number and for a value beyond int;
            // either ends in the same error.
            row.id = std::stoi(std::string(fields[0]));
        } catch (const std::exception &) {
            throw std::runtime_error("Cannot read the capability catalogue: line "
                                     + std::to_string(lineNumber) + " has no numeric id");
        }
        row.key = fields[1];
        row.legacyPermission = fields[2];
        row.section = fields[3];
        row.tier = fields[4];
        row.sensitivity = fields[5];
        row.defaultRoles = catalogueList(fields[6]);
        row.coreRoles = catalogueList(fields[7]);
        row.approvable = catalogueFlag(fields[8], lineNumber);
        row.limitKinds = catalogueList(fields[9]);
        row.onPos = catalogueFlag(fields[10], lineNumber);
        row.ownerFixed = catalogueFlag(fields[11], lineNumber);
        row.labelEn = fields[12];
        row.labelAr = fields[13];
        row.descriptionEn = fields[14];
        row.descriptionAr = fields[15];
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<CapabilityMeta> &capabilityCatalogue()
{
    // Parsed once, on first use. If parsing throws, the static stays uninitialised and the next
    // call tries again.
    static const std::vector<CapabilityMeta> rows
        = parseCapabilityCatalogue(kCapabilityCatalogueText);
    return rows;
}

const CapabilityMeta *capabilityByKey(std::string_view key)
{
    // The keys and pointers refer into the catalogue's own rows, which stay valid because that
    // vector is constant and lives as long as the program. For a repeated key, emplace keeps the
    // first row.
    static const auto index = [] {
        std::unordered_map<std::string_view, const CapabilityMeta *> map;
        for (const auto &row : capabilityCatalogue())
            map.emplace(row.key, &row);
        return map;
    }();
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

} // namespace velto::state
