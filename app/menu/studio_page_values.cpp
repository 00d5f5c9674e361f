// What the studio's sections hold, read from and handed to its form: each section's value, the
// staged picture, which sections differ from the answer, and each section shown as the form
// holds it; and the reads it is drawn from.
#include "menu/studio_page.h"

#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/data/studio_form.h"
#include "menu/data/studio_links.h"
#include "menu/data/studio_queries.h"
#include "menu/data/studio_steps.h"
#include "menu/studio_grid.h"
#include "menu/studio_modifiers.h"
#include "menu/studio_sections.h"
#include "menu/studio_sizes.h"
#include "menu/studio_steps.h"

#include "pages/read_mark.h"
#include "state/catalog/ingredients.h"
#include "state/catalog/menu_catalog.h"
#include "state/forms/form_draft.h"
#include "state/session/org_selection.h"

namespace velto::menu {

namespace {

// What a list section shows: its seed and its signature.
template<typename Value> QString shownKey(const Value &value)
{
    // A seed of 3 with the signature ab gives 3|ab. A new seed alone changes the key, so a section
    // is drawn again even when its contents sign the same as before.
    return QString::number(value.seed) + QLatin1Char('|') + value.sig;
}

} // namespace

std::vector<pages::ShownRead> MenuStudioPage::studioReads() const
{
    std::vector<pages::ShownRead> reads{menuStudioProvider(m_itemId),
                                        state::menuItemProvider(m_itemId), stepPresetsProvider,
                                        recipeLinkProvider(m_itemId)};
    // The four reads below are keyed by the organisation id, so with none selected the list ends
    // at the four above.
    if (const std::optional<QString> orgId = m_container.read(state::orgIdProvider)) {
        reads.emplace_back(menuCategoriesProvider(*orgId));
        reads.emplace_back(state::inventoryCatalogProvider(*orgId));
        reads.emplace_back(recipeBasesProvider(*orgId));
        reads.emplace_back(packagingRulesProvider(*orgId));
    }
    return reads;
}

StudioSizes MenuStudioPage::sizesValue() const
{
    // QVariant gives a default-built StudioSizes when the draft holds nothing of that type. The
    // result is a copy: a change to it reaches the form through setValue.
    return draft().value(studioKeys::sizes).value<StudioSizes>();
}

GridBlocks MenuStudioPage::sizes() const
{
    return sizesValue().blocks;
}

QList<OptionRow> MenuStudioPage::options() const
{
    return draft().value(studioKeys::options).value<StudioOptions>().rows;
}

QList<StepDraft> MenuStudioPage::steps() const
{
    return draft().value(studioKeys::steps).value<StudioSteps>().steps;
}

QList<AttachDraft> MenuStudioPage::modifiers() const
{
    return draft().value(studioKeys::modifiers).value<StudioModifiers>().drafts;
}

StudioImageStage MenuStudioPage::imageStage() const
{
    return draft().value(studioKeys::image).value<StudioImageStage>();
}

void MenuStudioPage::setSizes(GridBlocks sizes)
{
    // Read before the draft is overwritten: the new value takes its saved recipes, links and seed
    // from the held one, and only the blocks come from the caller.
    const StudioSizes held = sizesValue();
    draft().setValue(studioKeys::sizes,
                     QVariant::fromValue(studioSizes(std::move(sizes), held.savedRecipes,
                                                     held.linked, held.seed, m_recipeSigs.get())));
    // The grid shows every change, its own included: its marks follow the value.
    showSection(studioKeys::sizes);
}

void MenuStudioPage::setOptions(QList<OptionRow> options)
{
    StudioOptions value = studioOptions(
        std::move(options), draft().value(studioKeys::options).value<StudioOptions>().seed);
    // The key is recorded before the draft changes, so a showSection for this section finds the
    // same key and leaves the rows being edited alone. It also has to come before the move below,
    // after which the value can no longer be relied on.
    m_shownOptions = shownKey(value);
    draft().setValue(studioKeys::options, QVariant::fromValue(std::move(value)));
}

void MenuStudioPage::setSteps(QList<StepDraft> steps)
{
    StudioSteps value
        = studioSteps(std::move(steps), draft().value(studioKeys::steps).value<StudioSteps>().seed);
    m_shownSteps = shownKey(value);
    draft().setValue(studioKeys::steps, QVariant::fromValue(std::move(value)));
}

void MenuStudioPage::setModifiers(QList<AttachDraft> modifiers)
{
    StudioModifiers value = studioModifiers(
        std::move(modifiers), draft().value(studioKeys::modifiers).value<StudioModifiers>().seed);
    // With the old key still here, showSection would see a difference and hand the section back
    // the very drafts it had just given.
    m_shownModifiers = shownKey(value);
    draft().setValue(studioKeys::modifiers, QVariant::fromValue(std::move(value)));
}

bool MenuStudioPage::itemDirty() const
{
    // Without a seeded id there is no answer to differ from, so nothing counts as changed. The
    // other sections' checks keep the same gate.
    if (!m_seededId)
        return false;
    for (const QString &key :
         {studioKeys::name, studioKeys::description, studioKeys::category, studioKeys::active})
        if (draft().dirty(key))
            return true;
    return draft().dirty(studioKeys::image);
}

void MenuStudioPage::pickImage(kit::DashPickedFile file)
{
    StudioImageStage stage = imageStage();
    // Noted for the first pick alone. Say a removal is staged and pictures A and B are picked in
    // turn: A stores true here and clears remove, and B must not store that false over it, or
    // unpicking B would bring the stored picture back.
    if (!stage.pick)
        stage.removeBeforePick = stage.remove;
    stage.pick = StudioPick{std::move(file.bytes), std::move(file.name), std::move(file.mimeType)};
    stage.remove = false;
    draft().setValue(studioKeys::image, QVariant::fromValue(stage));
}

void MenuStudioPage::removeImage()
{
    // A picked picture is only unpicked, back to what was staged before it (the stored picture or
    // its removal); with nothing picked the stored one is removed.
    StudioImageStage stage = imageStage();
    if (stage.pick) {
        stage.pick.reset();
        stage.remove = stage.removeBeforePick;
    } else {
        stage.remove = true;
    }
    // With no pick left there is no earlier state to return to; the next pickImage notes it
    // afresh.
    stage.removeBeforePick = false;
    ++m_imageEpoch;
    draft().setValue(studioKeys::image, QVariant::fromValue(stage));
    showImage();
}

std::optional<kit::DashPickedFile> MenuStudioPage::pickedImage() const
{
    const StudioImageStage stage = imageStage();
    if (!stage.pick)
        return std::nullopt;
    return kit::DashPickedFile{stage.pick->bytes, stage.pick->name, stage.pick->mimeType};
}

void MenuStudioPage::showImage()
{
    const StudioImageStage stage = imageStage();
    // A staged picture dropped (a discard, a save, a newer answer) is a fresh control.
    if (m_shownImage.staged() && !stage.staged())
        ++m_imageEpoch;
    // Kept up to date even when the section is not built yet, so the next call compares with the
    // latest stage and not with an older one.
    m_shownImage = stage;
    if (!m_itemSection || !m_studio)
        return;
    StudioImageState image;
    image.epoch = m_imageEpoch;
    if (stage.pick)
        image.pickedBytes = stage.pick->bytes;
    const bool group = m_studio->image.has_value();
    // A staged removal leaves both the address and the processing mark unset, so the section is
    // handed no stored picture while the removal waits to be saved.
    if (!stage.remove) {
        image.url = studioImageUrl(m_studio->image, m_studio->imageUrl);
        image.processing
            = group && m_studio->image->as<api::AssetGroupRefProcessingGroupRef>() != nullptr;
    }
    // A pick can be taken back whatever is stored. With no pick, a stored address counts until its
    // removal is staged: after that the result is false, as there is nothing more to remove.
    image.removable = stage.pick || (!stage.remove && (image.url || group));
    m_itemSection->setImage(image);
}

void MenuStudioPage::showSection(const QString &key)
{
    if (key == studioKeys::image) {
        showImage();
    } else if (key == studioKeys::sizes) {
        const StudioSizes held = sizesValue();
        const bool dirty = sizesSectionDirty();
        // The changed recipes are handed over only while the section as a whole is dirty;
        // otherwise an empty list clears the grid's marks.
        if (m_grid)
            m_grid->setBlocks(held.blocks, dirty ? held.dirtyRecipes : QStringList());
        if (m_sizesSection)
            m_sizesSection->setSizes(held.blocks, dirty);
    } else if (key == studioKeys::steps && m_stepsSection) {
        const StudioSteps held = draft().value(studioKeys::steps).value<StudioSteps>();
        // Steps, modifiers and options are handed over only under a new key, since setting them
        // again would replace rows the user may be working in. The sizes above have no such check.
        if (shownKey(held) != m_shownSteps) {
            m_shownSteps = shownKey(held);
            m_stepsSection->setSteps(held.steps);
        }
    } else if (key == studioKeys::modifiers && m_modifiersSection) {
        const StudioModifiers held = draft().value(studioKeys::modifiers).value<StudioModifiers>();
        if (shownKey(held) != m_shownModifiers) {
            m_shownModifiers = shownKey(held);
            m_modifiersSection->setAttachments(held.drafts);
        }
    } else if (key == studioKeys::options && m_optionsSection) {
        const StudioOptions held = draft().value(studioKeys::options).value<StudioOptions>();
        if (shownKey(held) != m_shownOptions) {
            m_shownOptions = shownKey(held);
            m_optionsSection->setRows(held.rows);
        }
    }
}

QStringList MenuStudioPage::recipeDirtyKeys() const
{
    return sizesSectionDirty() ? sizesValue().dirtyRecipes : QStringList();
}

bool MenuStudioPage::sizesSectionDirty() const
{
    return m_seededId && draft().dirty(studioKeys::sizes);
}

bool MenuStudioPage::stepsDirty() const
{
    return m_seededId && draft().dirty(studioKeys::steps);
}

bool MenuStudioPage::modifiersDirty() const
{
    return m_seededId && draft().dirty(studioKeys::modifiers);
}

bool MenuStudioPage::optionsDirty() const
{
    return m_seededId && draft().dirty(studioKeys::options);
}

int MenuStudioPage::dirtyCount() const
{
    // Each check adds 0 or 1, so the count runs from 0 to 5. A changed name and a changed picture
    // count as one, because itemDirty covers both.
    return int(itemDirty()) + int(sizesSectionDirty()) + int(stepsDirty()) + int(modifiersDirty())
           + int(optionsDirty());
}

} // namespace velto::menu
