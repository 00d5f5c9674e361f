// The item studio ("/menu/items/:itemId"): one menu item edited section by section (basics,
// sizes with their recipes in one grid, preparation steps, attached modifier groups, the item's
// own options) from one studio answer. The page is a form page over the studio's declared form
// (studio_form.h): the host holds every section's value against the answer, its save bar, the
// leave guard and the save, one write per unsaved section in a fixed order (a retry sends only
// what did not go through). A newer answer refills only the sections the user has not changed.
#pragma once

#include "menu/data/recipe_dirty.h"
#include "menu/data/studio_form.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_studio.h"
#include "kit/uploader.h"
#include "pages/form_page.h"
#include "platform/widgets/page_navigator.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace velto::pages {
class ShownRead;
} // namespace velto::pages

namespace velto::kit {
class DashButton;
class DashPageScaffold;
class DashStatusPill;
} // namespace velto::kit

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

// The studio's host (its name, stale paths, success and failure texts) and its writes
// (studio_save.cpp).
[[nodiscard]] pages::FormHostSpec studioHost(platform::ProviderContainer &container);
[[nodiscard]] pages::FormSave studioWrites(const state::Translator &t, const QString &itemId);

class MenuStudioPage : public pages::FormPage
{
public:
    // `tab` ("basics", "sizes", "recipe", "steps", "modifiers", "options") names the section
    // the page scrolls to once its first answer is shown.
    MenuStudioPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator, QString itemId,
                   QWidget *parent = nullptr, std::optional<QString> tab = std::nullopt);
    ~MenuStudioPage() override;

    // The basics as a save sends them: the form's fields and the stored Arabic description.
    [[nodiscard]] ItemDraft item() const { return studioItemOf(draft()); }
    [[nodiscard]] GridBlocks sizes() const;
    [[nodiscard]] QList<OptionRow> options() const;
    [[nodiscard]] QList<StepDraft> steps() const;
    [[nodiscard]] QList<AttachDraft> modifiers() const;
    // The edits a section hands back, as the user's.
    void setItem(const ItemDraft &item);
    void setSizes(GridBlocks sizes);
    void setOptions(QList<OptionRow> options);
    void setSteps(QList<StepDraft> steps);
    void setModifiers(QList<AttachDraft> modifiers);
    // The picture staged in the basics: a picked file waits for the save, as does a removal.
    void pickImage(kit::DashPickedFile file);
    void removeImage();
    [[nodiscard]] std::optional<kit::DashPickedFile> pickedImage() const;
    [[nodiscard]] bool removingImage() const { return imageStage().remove; }

    // Which sections differ from the answer, as the form tells.
    [[nodiscard]] bool itemDirty() const;
    [[nodiscard]] bool sizesSectionDirty() const;
    [[nodiscard]] bool optionsDirty() const;
    [[nodiscard]] bool stepsDirty() const;
    [[nodiscard]] bool modifiersDirty() const;
    [[nodiscard]] QStringList recipeDirtyKeys() const;
    [[nodiscard]] int dirtyCount() const;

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
    // Whether the studio stands with every section (they come over the first rests: the sizes and
    // their grid, then the sections below them, their rows a few a turn).
    [[nodiscard]] bool built() const;
    [[nodiscard]] QWidget *stateView() const { return m_stateView; }
    // The reads whose figures the studio shows: the item with its costs and prices, the
    // ingredients' costs and what its sizes are made from.
    [[nodiscard]] std::vector<pages::ShownRead> studioReads() const;

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void stateChanged() override;

private:
    static QCoro::Task<> runDuplicate(QPointer<MenuStudioPage> self,
                                      platform::ProviderContainer *container, QString itemId);

    void scrollToTab();
    // Whether the studio's build waits for the rest after its answer (it then follows again).
    [[nodiscard]] bool studioWaits();
    void seed(const api::StudioAggregate &answer, bool fresh);
    void seedArabicDescription(const QString &text);
    void buildStudio();
    // The sections below the fold, built one a rest after the page's first frame.
    void queueLaterSections(QVBoxLayout *column);
    void buildNextSection();
    // The priced preview needs the right to read items: placed or taken away as it comes or goes.
    void placePreview();
    void followPreviewRight(bool canReadItems);
    void showState(QWidget *view);
    void showLoadError(const QString &text);
    void showLoading();
    // Each section's editor on the form: a section shows what the form holds.
    void placeEditors();
    void showSection(const QString &key);
    void showImage();
    void markSections();
    [[nodiscard]] StudioImageStage imageStage() const;
    [[nodiscard]] StudioSizes sizesValue() const;
    [[nodiscard]] QString keepingQuery(const QString &path) const;

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_itemId;
    pages::FormSave m_writes;

    // Each column's recipe signature, worked out again only when its lines change.
    std::shared_ptr<RecipeSigKeeper> m_recipeSigs = std::make_shared<RecipeSigKeeper>();
    QList<api::RecipeStepPreset> m_presets;
    const void *m_presetsAnswer = nullptr;
    std::optional<QString> m_storedDescriptionAr;
    std::optional<QString> m_seededId;
    const void *m_answer = nullptr;
    std::optional<api::StudioAggregate> m_studio;
    std::optional<QString> m_tab;
    bool m_scrolledToTab = false;
    QString m_stateKey;
    int m_imageEpoch = 0;
    qint64 m_seeds = 0;
    StudioImageStage m_shownImage;
    // What each list section shows, by its signature: a section's own edit is not shown back.
    QString m_shownSteps;
    QString m_shownModifiers;
    QString m_shownOptions;

    QWidget *m_stateView = nullptr;
    kit::DashPageScaffold *m_scaffold = nullptr;
    kit::DashStatusPill *m_inactive = nullptr;
    QPointer<kit::DashButton> m_duplicate;
    // The basics' fields of the form's own view, placed in the item section.
    QPointer<QWidget> m_nameField;
    QPointer<QWidget> m_descriptionField;
    QPointer<QWidget> m_activeField;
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
    QWidget *m_previewSlot = nullptr;
    QPointer<QVBoxLayout> m_sectionColumn;
    std::vector<std::function<void()>> m_laterSections;
    QTimer *m_sectionTimer = nullptr;
    // The studio's build waits for a rest after its answer.
    QTimer *m_studioTimer = nullptr;
    bool m_studioDue = false;
    // The catalogue's ingredients as last read, for the options built after it.
    QList<api::OrgIngredient> m_ingredients;
    qint64 m_ingredientsRevision = 0;
};

} // namespace velto::menu
