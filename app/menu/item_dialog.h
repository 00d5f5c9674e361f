// Creating or editing a menu item: its names and description in both languages, category, whether
// it is active, a picture, one price or several sizes with prices, a recipe per size in the recipe
// builder and the add-ons it offers. A save writes the item in turn (create, sizes, recipes,
// picture, add-on groups); after a refused call the dialog stays open with everything typed and
// the next save goes on from that call with the item already made. Editing seeds everything from
// the stored item (until the user touches it, a newer record reseeds it) and saves as a save whose
// item is already made; the recipe waits for the ingredient catalogue, whose yields it is shown
// in, and so does Save.
#pragma once

#include "menu/data/item_create.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_bases.h"
#include "api/client/menu_items.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashBilingualField;
class DashButton;
class DashCheckChip;
class DashIconButton;
class DashImageUploader;
class DashOverlayRoute;
class DashSearchInput;
class DashSectionHeader;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::pages {
class FormView;
class ShownRead;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::menu {

class ItemAddonsSection;
class ItemSizesSection;
class MenuPriceField;
class RecipeBuilder;

class MenuItemDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    MenuItemDialog(platform::ProviderContainer &container, QString orgId,
                   std::optional<QString> categoryId, kit::DashOverlayRoute *route,
                   QWidget *parent = nullptr, std::optional<QString> itemId = std::nullopt);
    ~MenuItemDialog() override;

    [[nodiscard]] const NewMenuItem &item() const { return m_item; }
    [[nodiscard]] bool saving() const { return busy(); }
    // Anything typed or picked that a close would drop.
    [[nodiscard]] bool unsaved() const;
    // Every way out asks while anything of the item would be dropped, the form's fields or not.
    [[nodiscard]] bool editsToLose() const override { return unsaved(); }
    [[nodiscard]] bool singlePrice() const { return isSinglePrice(m_item.sizes); }
    [[nodiscard]] const ItemSaveProgress &progress() const { return *m_progress; }
    [[nodiscard]] bool editing() const { return m_itemId.has_value(); }
    // What Save waits for: an edited item's record and the ingredient catalogue the recipe is
    // shown in (without its yields a save would inflate every quantity).
    [[nodiscard]] bool ready() const;

    void addSize();
    void removeSize(int key);
    void setSizeLabel(int key, const QString &label);
    void setSizePrice(int key, const QString &price);
    void chooseCategory(const QString &categoryId);
    void toggleAddon(const QString &id);
    void toggleAddonType(const QString &type);
    void setAddonSearch(const QString &search);
    void setPendingImage(std::optional<PickedImage> image);
    void newCategory();

    // What is on screen.
    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] kit::DashBilingualField *descriptions() const;
    [[nodiscard]] kit::DashSelectField *categoryField() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] kit::DashImageUploader *uploader() const { return m_uploader; }
    [[nodiscard]] kit::DashSectionHeader *sizesTitle() const;
    [[nodiscard]] kit::DashButton *addSizeButton() const;
    [[nodiscard]] kit::DashTextField *labelField(int key) const;
    [[nodiscard]] MenuPriceField *priceField(int key) const;
    [[nodiscard]] kit::DashIconButton *removeButton(int key) const;
    [[nodiscard]] QLabel *sizesError() const;
    [[nodiscard]] RecipeBuilder *recipeBuilder() const { return m_builder; }
    [[nodiscard]] QWidget *addonChips() const;
    [[nodiscard]] kit::DashCheckChip *addonPick(const QString &id) const;
    [[nodiscard]] kit::DashButton *addonTypeToggle(const QString &type) const;
    [[nodiscard]] kit::DashSearchInput *addonSearch() const;
    [[nodiscard]] QWidget *groupsMissing() const;
    [[nodiscard]] QWidget *recipeLoading() const { return m_recipeLoading; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void follow() override { apply(); }
    void changed(const QString &key) override;
    // The sizes, the recipe's quantities and the add-ons' groups, once the form's fields read.
    [[nodiscard]] bool prepare() override;
    void stateChanged() override;

private:
    void apply();
    // An edited item's record: the form by the form layer's rule, the dialog's own rows while
    // the user has not touched them.
    void seedFrom(const api::MenuItemFull &record);
    void seedRecipe();
    [[nodiscard]] bool rowsTouched() const;
    void refreshRecipe();
    // The reads the fields and the estimates are drawn from.
    [[nodiscard]] std::vector<pages::ShownRead> shownReads() const;
    void refresh();
    [[nodiscard]] QVariantMap formValues() const;

    // The item as the save sends it: the form's values over the sizes, recipe and picks.
    [[nodiscard]] NewMenuItem itemToSave() const;

    pages::FormView *m_form = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<ItemSaveProgress> m_progress = std::make_shared<ItemSaveProgress>();

    NewMenuItem m_item;
    std::optional<QString> m_itemId;
    std::optional<api::MenuItemFull> m_record;
    const void *m_recordShown = nullptr;
    bool m_rowsTouched = false;
    // The stored recipe once seeded in the catalogue's yields; none before.
    std::optional<QList<RecipeRowInit>> m_recipeInitial;
    bool m_catalogueIn = false;
    bool m_catalogueFailed = false;
    QWidget *m_recipeLoading = nullptr;
    int m_nextImage = 1;
    QString m_initialSelection;

    QList<api::Category> m_categories;
    QList<api::OrgIngredient> m_ingredients;
    QList<api::AddonItem> m_addons;
    std::optional<QList<api::GroupOut>> m_groups;
    QList<api::PackagingRuleOut> m_packagingRules;
    QString m_categoriesShown;
    QString m_ingredientsShown;
    QStringList m_recipeSizes;

    QWidget *m_categoryRow = nullptr;
    QWidget *m_categorySpacer = nullptr;
    kit::DashImageUploader *m_uploader = nullptr;
    RecipeBuilder *m_builder = nullptr;
    ItemAddonsSection *m_addonsSection = nullptr;
    ItemSizesSection *m_sizesSection = nullptr;
};

// `itemId`: the item to edit; none makes a new one (in `categoryId` when given).
kit::DashOverlayRoute *showMenuItemDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<QString> &categoryId,
                                          const std::optional<QString> &itemId = std::nullopt);

} // namespace velto::menu
