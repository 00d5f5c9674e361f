/*
 * Pairs the structs of the links page with their JSON keys, in two groups. LinksPageSettings is
 * what the editor reads and LinksPageInput what it saves, and both hold LinksPageItem entries.
 * PublicLinksPage is the separate form for visitors, with its own item, branch and social link
 * structs and a PublicBrand. PublicBrand also has its memberwise functions placed here, to match
 * the out-of-line macro in its declaration.
 */
#include "api/client/links_page.h"

namespace velto::api {

// The groups use different keys for similar things, so a table cannot be copied from one to the
// other. Social links are "social_links" in the settings and the input but "socials" on the public
// page, a link target is "url" on an edited item but "href" on a public one, and a branch has
// "maps_url" on one side and "directions_url" on the other. Within the editor group, a branch is
// named by "id" when read and by "branch_id" when saved.
VELTO_API_FIELDS(LinksModuleStatus, field<&M::available>("available"),
                 field<&M::branchNames>("branch_names"), field<&M::kind>("kind"),
                 field<&M::path>("path"))

VELTO_API_FIELDS(LinksPageItem, field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::titleAr>("title_ar"), field<&M::titleEn>("title_en"),
                 field<&M::url>("url"), field<&M::visible>("visible"))

VELTO_API_FIELDS(LinksPageBranch, field<&M::address>("address"), field<&M::id>("id"),
                 field<&M::mapsUrl>("maps_url"), field<&M::name>("name"), field<&M::phone>("phone"),
                 field<&M::visible>("visible"))

VELTO_API_FIELDS(LinksPageSettings, field<&M::branches>("branches"),
                 field<&M::cardImageUrl>("card_image_url"),
                 field<&M::customBranding>("custom_branding"), field<&M::items>("items"),
                 field<&M::loyaltyMode>("loyalty_mode"), field<&M::modules>("modules"),
                 field<&M::publicUrl>("public_url"), field<&M::showBranches>("show_branches"),
                 field<&M::showCover>("show_cover"), field<&M::socialLinks>("social_links"),
                 field<&M::taglineAr>("tagline_ar"), field<&M::taglineEn>("tagline_en"))

VELTO_API_FIELDS(LinksPageBranchInput, field<&M::branchId>("branch_id"),
                 field<&M::mapsUrl>("maps_url"), field<&M::visible>("visible"))

VELTO_API_FIELDS(LinksPageInput, field<&M::branches>("branches"), field<&M::items>("items"),
                 field<&M::showBranches>("show_branches"), field<&M::showCover>("show_cover"),
                 field<&M::socialLinks>("social_links"), field<&M::taglineAr>("tagline_ar"),
                 field<&M::taglineEn>("tagline_en"))

VELTO_API_FIELDS(PublicBrand, field<&M::accentColor>("accent_color"),
                 field<&M::backgroundColor>("background_color"),
                 field<&M::cardImageUrl>("card_image_url"),
                 field<&M::customBranding>("custom_branding"),
                 field<&M::foregroundColor>("foreground_color"),
                 field<&M::logoIsMark>("logo_is_mark"), field<&M::logoUrl>("logo_url"),
                 field<&M::name>("name"), field<&M::orgId>("org_id"), field<&M::slug>("slug"))
VELTO_API_MEMBERWISE(PublicBrand)

VELTO_API_FIELDS(PublicLinksItem, field<&M::branchNames>("branch_names"),
                 field<&M::channels>("channels"), field<&M::href>("href"), field<&M::kind>("kind"),
                 field<&M::path>("path"), field<&M::titleAr>("title_ar"),
                 field<&M::titleEn>("title_en"))

VELTO_API_FIELDS(PublicLinksBranch, field<&M::address>("address"),
                 field<&M::directionsUrl>("directions_url"), field<&M::id>("id"),
                 field<&M::name>("name"), field<&M::phone>("phone"))

VELTO_API_FIELDS(PublicSocialLink, field<&M::key>("key"), field<&M::label>("label"),
                 field<&M::url>("url"))

VELTO_API_FIELDS(PublicLinksPage, field<&M::branches>("branches"), field<&M::brand>("brand"),
                 field<&M::coverImageUrl>("cover_image_url"), field<&M::items>("items"),
                 field<&M::loyaltyMode>("loyalty_mode"), field<&M::socials>("socials"),
                 field<&M::taglineAr>("tagline_ar"), field<&M::taglineEn>("tagline_en"))

} // namespace velto::api
