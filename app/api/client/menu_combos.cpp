/*
 * Maps the combo, combo economics and channel setting structs to their payload keys. Reading goes
 * from a page of summaries to a full combo with its economics, slots and windows; writing uses a
 * parallel set of types for the combo, its slots and their choices. The economics request repeats
 * the keys of the combo write and adds branch_id, so a draft can be costed in the same shape in
 * which it is saved. The settings lists are split the same way, with branch overrides present only
 * on the reading side.
 */
#include "api/client/menu_combos.h"

namespace velto::api {

// The summary's key names differ in kind from those of the full combo: slot_count, window_count
// and warning_count are numbers, while the full combo has slots and windows as lists and keeps its
// warnings inside economics. Further down, the member slots_ maps to the key "slots". Qt defines
// slots as a macro that expands to nothing unless its keywords are turned off, so a member of that
// name would vanish from the declaration; inside a string literal the macro has no effect, so the
// key keeps its plain spelling. ComboWrite and ComboEconomicsRequest have separate lists, so a key
// added to one must be added to the other by hand.
VELTO_API_FIELDS(ComboSummary, field<&M::availableNow>("available_now"),
                 field<&M::categoryId>("category_id"), field<&M::id>("id"),
                 field<&M::imageUrl>("image_url"), field<&M::isActive>("is_active"),
                 field<&M::isFixed>("is_fixed"), field<&M::marginDefault>("margin_default"),
                 field<&M::name>("name"), field<&M::nameTranslations>("name_translations"),
                 field<&M::price>("price"), field<&M::slotCount>("slot_count"),
                 field<&M::warningCount>("warning_count"), field<&M::windowCount>("window_count"))

VELTO_API_FIELDS(PaginatedCombos, field<&M::data>("data"), field<&M::page>("page"),
                 field<&M::perPage>("per_page"), field<&M::total>("total"),
                 field<&M::totalPages>("total_pages"))

VELTO_API_FIELDS(ComboWarning, field<&M::code>("code"), field<&M::vars>("vars"))

VELTO_API_FIELDS(ComboEconomics, field<&M::branchId>("branch_id"),
                 field<&M::costDefault>("cost_default"), field<&M::costMax>("cost_max"),
                 field<&M::listDefault>("list_default"), field<&M::listMax>("list_max"),
                 field<&M::listMin>("list_min"), field<&M::marginDefault>("margin_default"),
                 field<&M::marginWorst>("margin_worst"), field<&M::minMargin>("min_margin"),
                 field<&M::price>("price"), field<&M::savingDefault>("saving_default"),
                 field<&M::warnings>("warnings"))

VELTO_API_FIELDS(Combo, field<&M::availableNow>("available_now"),
                 field<&M::categoryId>("category_id"), field<&M::createdAt>("created_at"),
                 field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::economics>("economics"), field<&M::id>("id"),
                 field<&M::imageUrl>("image_url"), field<&M::isActive>("is_active"),
                 field<&M::isFixed>("is_fixed"), field<&M::kind>("kind"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::price>("price"),
                 field<&M::slots_>("slots"), field<&M::updatedAt>("updated_at"),
                 field<&M::windows>("windows"))

VELTO_API_FIELDS(ComboChoiceWrite, field<&M::categoryId>("category_id"), field<&M::id>("id"),
                 field<&M::includedSizeLabel>("included_size_label"),
                 field<&M::menuItemId>("menu_item_id"),
                 field<&M::sizeSurcharges>("size_surcharges"), field<&M::sort>("sort"),
                 field<&M::surcharge>("surcharge"))

VELTO_API_FIELDS(ComboSlotWrite, field<&M::choices>("choices"),
                 field<&M::defaultItemId>("default_item_id"),
                 field<&M::defaultSizeLabel>("default_size_label"), field<&M::id>("id"),
                 field<&M::max>("max"), field<&M::min>("min"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::sort>("sort"))

VELTO_API_FIELDS(ComboWrite, field<&M::categoryId>("category_id"),
                 field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::price>("price"),
                 field<&M::slots_>("slots"), field<&M::windows>("windows"))

VELTO_API_FIELDS(ComboEconomicsRequest, field<&M::categoryId>("category_id"),
                 field<&M::description>("description"),
                 field<&M::descriptionTranslations>("description_translations"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"), field<&M::price>("price"),
                 field<&M::slots_>("slots"), field<&M::windows>("windows"),
                 field<&M::branchId>("branch_id"))

VELTO_API_FIELDS(ChannelOverride, field<&M::delivery>("delivery"), field<&M::online>("online"),
                 field<&M::pos>("pos"), field<&M::qr>("qr"))

VELTO_API_FIELDS(BranchChannelOverride, field<&M::branchId>("branch_id"),
                 field<&M::effective>("effective"), field<&M::sell>("sell"))

VELTO_API_FIELDS(ComboSettings, field<&M::branchOverrides>("branch_overrides"),
                 field<&M::channels>("channels"), field<&M::minMargin>("min_margin"))

VELTO_API_FIELDS(ComboSettingsWrite, field<&M::channels>("channels"),
                 field<&M::minMargin>("min_margin"))

} // namespace velto::api
