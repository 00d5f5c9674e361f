// The item studio ("/menu/items/:itemId"): one menu item edited section by section (basics,
// sizes with their recipes in one grid, preparation steps, attached modifier groups, the item's
// own options) from one studio answer. The page
// owns every draft and the baseline each section is compared with; a save sends one request per
// unsaved section in a fixed order, each from the drafts taken when the save started, and moves
// that section's baseline after its own request. A newer answer reseeds only clean sections (the
// basics, a declared form, refill the fields the user has not typed in). Leaving with unsaved
// sections asks first.
#pragma once

#include "menu/data/recipe_dirty.h"
#include "menu/data/studio_drafts.h"

#include "api/client/menu_studio.h"
#include "kit/uploader.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashPageScaffold;
class DashSaveBar;
class DashStatusPill;
} // namespace velto::kit

namespace velto::shell {
class DashLeaveGuard;
} // namespace velto::shell

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::menu {

class StudioItemSection;
class StudioMealSection;
class StudioPreviewPanel;
class StudioModifiersSection;
class StudioOptionsSection;
class StudioStepsSection;
class StudioRecipeGrid;
class StudioSizesSection;

class StudioSection;

// What each section was last seeded or saved as.
struct StudioPristine
{
    QString sizes;
    QMap<QString, QString> recipes;
    QString modifiers;
    QString options;
    QString steps;
};

class MenuStudioPage : public QWidget
{
public:
    // `tab` ("basics", "sizes", "recipe", "steps", "modifiers", "options") names the section
    // the page scrolls to once its first answer is shown.
    MenuStudioPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator, QString itemId,
                   QWidget *parent = nullptr, std::optional<QString> tab = std::nullopt);
    ~MenuStudioPage() override;

    // The basics as a save sends them: the form's fields and the stored Arabic description.
    [[nodiscard]] const ItemDraft &draft() const { return m_draft; }
    [[nodiscard]] state::FormDraft &itemForm() const { return *m_itemForm; }
    [[nodiscard]] const GridBlocks &sizes() const { return m_sizes; }
    [[nodiscard]] const QList<OptionRow> &options() const { return m_options; }
    [[nodiscard]] const QList<StepDraft> &steps() const { return m_steps; }
    [[nodiscard]] const QList<AttachDraft> &modifiers() const { return m_modifiers; }
    [[nodiscard]] const StudioPristine &pristine() const { return m_pristine; }
    // The edits a section hands back; the basics' fields go into their form as the user's edits.
    void setDraft(ItemDraft draft);
    void setSizes(GridBlocks sizes);
    void setOptions(QList<OptionRow> options);
    void setSteps(QList<StepDraft> steps);
    void setModifiers(QList<AttachDraft> modifiers);
    // The picture staged in the basics: a picked file waits for the save, as does a removal.
    void pickImage(kit::DashPickedFile file);
    void removeImage();
    [[nodiscard]] const std::optional<kit::DashPickedFile> &pickedImage() const
    {
        return m_pickedImage;
    }
    [[nodiscard]] bool removingImage() const { return m_removeImage; }

    [[nodiscard]] bool itemDirty() const;
    [[nodiscard]] bool sizesSectionDirty() const;
    [[nodiscard]] bool optionsDirty() const;
    [[nodiscard]] bool stepsDirty() const;
    [[nodiscard]] bool modifiersDirty() const;
    [[nodiscard]] QStringList recipeDirtyKeys() const;
    [[nodiscard]] int dirtyCount() const;
    [[nodiscard]] bool saving() const { return m_saving; }

    void save();
    void discard();
    void duplicate();
    void goBack();

    [[nodiscard]] QString title() const;
    [[nodiscard]] StudioItemSection *itemSection() const { return m_itemSection; }
    [[nodiscard]] StudioRecipeGrid *grid() const { return m_grid; }
    [[nodiscard]] StudioOptionsSection *optionsSection() const { return m_optionsSection; }
    [[nodiscard]] StudioStepsSection *stepsSection() const { return m_stepsSection; }
    [[nodiscard]] StudioModifiersSection *modifiersSection() const { return m_modifiersSection; }
    [[nodiscard]] StudioMealSection *mealSection() const { return m_mealSection; }
    [[nodiscard]] StudioPreviewPanel *previewPanel() const { return m_previewPanel; }
    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_bar; }
    [[nodiscard]] QWidget *stateView() const { return m_stateView; }

private:
    struct SaveJob;
    static QCoro::Task<> runSave(QPointer<MenuStudioPage> self,
                                 platform::ProviderContainer *container, SaveJob job);
    // Inside the handler of a section's failed request.
    static void saveFailed(const QPointer<MenuStudioPage> &self, const state::Translator &t,
                           const QString &section);
    static void saveEnded(const QPointer<MenuStudioPage> &self);
    static QCoro::Task<> runDuplicate(QPointer<MenuStudioPage> self,
                                      platform::ProviderContainer *container, QString itemId);

    void apply();
    void scrollToTab();
    void seed(const api::StudioAggregate &answer, bool fresh);
    void seedArabicDescription(const QString &text);
    void buildStudio();
    void showState(QWidget *view);
    // Drops a staged picture or removal and renews the picture control.
    void dropStagedImage();
    void showImage();
    void refresh();
    void itemChanged();
    [[nodiscard]] bool itemFieldsDirty() const;
    [[nodiscard]] bool sizesDirty() const;
    [[nodiscard]] QString keepingQuery(const QString &path) const;

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_itemId;
    platform::widgets::ProviderWatcher m_watcher;

    std::unique_ptr<state::FormDraft> m_itemForm;
    ItemDraft m_draft;
    std::optional<kit::DashPickedFile> m_pickedImage;
    bool m_removeImage = false;
    // The removal staged before the current pick, given back when the pick is removed.
    bool m_removeBeforePick = false;
    int m_imageEpoch = 0;
    GridBlocks m_sizes;
    QList<AttachDraft> m_modifiers;
    QList<OptionRow> m_options;
    QList<StepDraft> m_steps;
    StudioPristine m_pristine;
    // Each column's recipe signature, worked out again only when its lines change.
    mutable RecipeSigKeeper m_recipeSigs;
    QList<api::RecipeStepPreset> m_presets;
    const void *m_presetsAnswer = nullptr;
    // The item section as last seeded, and the stored Arabic description once the item is read.
    ItemDraft m_seedItem;
    std::optional<QString> m_storedDescriptionAr;
    std::optional<QString> m_seededId;
    const void *m_answer = nullptr;
    std::optional<api::StudioAggregate> m_studio;
    bool m_saving = false;
    std::optional<QString> m_tab;
    bool m_scrolledToTab = false;
    QString m_stateKey;

    QVBoxLayout *m_outer;
    shell::DashLeaveGuard *m_leaveGuard = nullptr;
    QWidget *m_stateView = nullptr;
    kit::DashPageScaffold *m_scaffold = nullptr;
    kit::DashStatusPill *m_inactive = nullptr;
    QPointer<kit::DashButton> m_duplicate;
    StudioSection *m_itemFrame = nullptr;
    StudioSection *m_sizesFrame = nullptr;
    StudioSection *m_stepsFrame = nullptr;
    StudioSection *m_modifiersFrame = nullptr;
    StudioSection *m_optionsFrame = nullptr;
    StudioItemSection *m_itemSection = nullptr;
    StudioRecipeGrid *m_grid = nullptr;
    StudioSizesSection *m_sizesSection = nullptr;
    StudioOptionsSection *m_optionsSection = nullptr;
    StudioStepsSection *m_stepsSection = nullptr;
    StudioModifiersSection *m_modifiersSection = nullptr;
    StudioMealSection *m_mealSection = nullptr;
    StudioPreviewPanel *m_previewPanel = nullptr;
    kit::DashSaveBar *m_bar = nullptr;
};

} // namespace velto::menu
