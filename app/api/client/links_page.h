// The organisation's public links page: its settings as the editor reads and saves them, and
// the public answers the page itself shows.
#pragma once

#include "api/client/call.h"
#include "api/client/enum.h"

namespace velto::api {

// One set of kinds serves modules, edited items and public items, so a word added here applies to
// all three.
struct LinksItemKind : OpenEnum<LinksItemKind>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[] = {"order", "menu", "rewards", "book", "custom"};
};

// Read only as part of the settings; LinksPageInput has no modules member to send it back with.
struct LinksModuleStatus
{
    bool available = false;
    QList<QString> branchNames;
    LinksItemKind kind;
    QString path;
    VELTO_API_MODEL(LinksModuleStatus)
};

// Used in both directions, in the settings that are read and in the input that is saved.
struct LinksPageItem
{
    // Optional, so an item that has no id yet can still be described.
    std::optional<QString> id;
    LinksItemKind kind;
    std::optional<QString> titleAr;
    std::optional<QString> titleEn;
    std::optional<QString> url;
    // Has three states, unlike the plain flag on a branch: empty is not the same as false.
    std::optional<bool> visible;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(LinksPageItem)
};

// Only the id, mapsUrl and visible have a counterpart in LinksPageBranchInput; name, address and
// phone cannot be changed through it.
struct LinksPageBranch
{
    std::optional<QString> address;
    QString id;
    std::optional<QString> mapsUrl;
    QString name;
    std::optional<QString> phone;
    bool visible = false;
    VELTO_API_MODEL(LinksPageBranch)
};

struct LinksPageSettings
{
    QList<LinksPageBranch> branches;
    std::optional<QString> cardImageUrl;
    bool customBranding = false;
    QList<LinksPageItem> items;
    std::optional<QString> loyaltyMode;
    QList<LinksModuleStatus> modules;
    std::optional<QString> publicUrl;
    bool showBranches = false;
    bool showCover = false;
    // The type differs from socialLinks in LinksPageInput, so the editor has to convert the
    // entries before saving instead of assigning one to the other.
    JsonObject socialLinks;
    std::optional<QString> taglineAr;
    std::optional<QString> taglineEn;
    VELTO_API_MODEL(LinksPageSettings)
};

struct LinksPageBranchInput
{
    QString branchId;
    std::optional<QString> mapsUrl;
    bool visible = false;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(LinksPageBranchInput)
};

// The lists and both flags are plain members with no "unchanged" state. Start from the settings
// last read: a fresh object has empty lists and both flags off.
struct LinksPageInput
{
    QList<LinksPageBranchInput> branches;
    QList<LinksPageItem> items;
    bool showBranches = false;
    bool showCover = false;
    ApiMap<QString> socialLinks;
    std::optional<QString> taglineAr;
    std::optional<QString> taglineEn;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(LinksPageInput)
};

// Two macros work together here: the second leaves the memberwise functions to the source file,
// where VELTO_API_MEMBERWISE provides them. Keep or remove both as a pair.
struct PublicBrand
{
    QString accentColor;
    QString backgroundColor;
    std::optional<QString> cardImageUrl;
    bool customBranding = false;
    QString foregroundColor;
    bool logoIsMark = false;
    std::optional<QString> logoUrl;
    QString name;
    QString orgId;
    std::optional<QString> slug;
    VELTO_API_MODEL(PublicBrand)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(PublicBrand)
};

// Has neither an id nor a visible flag, so it cannot be matched to an edited item by id.
struct PublicLinksItem
{
    QList<QString> branchNames;
    QList<QString> channels;
    QString href;
    LinksItemKind kind;
    std::optional<QString> path;
    std::optional<QString> titleAr;
    std::optional<QString> titleEn;
    VELTO_API_MODEL(PublicLinksItem)
};

struct PublicLinksBranch
{
    std::optional<QString> address;
    std::optional<QString> directionsUrl;
    QString id;
    QString name;
    std::optional<QString> phone;
    VELTO_API_MODEL(PublicLinksBranch)
};

struct PublicSocialLink
{
    QString key;
    QString label;
    QString url;
    VELTO_API_MODEL(PublicSocialLink)
};

struct PublicLinksPage
{
    QList<PublicLinksBranch> branches;
    // Held by value, so a page always has a brand object and PublicBrand must be fully defined
    // above this struct.
    PublicBrand brand;
    std::optional<QString> coverImageUrl;
    QList<PublicLinksItem> items;
    std::optional<QString> loyaltyMode;
    QList<PublicSocialLink> socials;
    std::optional<QString> taglineAr;
    std::optional<QString> taglineEn;
    VELTO_API_MODEL(PublicLinksPage)
};

} // namespace velto::api
