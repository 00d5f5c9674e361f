/*
 * Runs the dialog that creates a menu item or edits a stored one, with m_item as the working copy
 * of what a save sends. The form, sizes, add-ons and recipe builder report into m_item through
 * callbacks, and refreshRecipe() passes the sizes on to the builder. apply() takes the provider
 * answers and, when editing, seeds the fields from the record, then the recipe once the ingredient
 * catalogue is in too. On save, prepare() checks, itemToSave() copies m_item and runItemSave()
 * sends it. m_progress is shared by the save, its error text and the seeding.
 */
#include "menu/item_dialog.h"

#include "menu/item_addons.h"
#include "menu/item_sizes.h"
#include "pages/declared_dialogs.h"
#include "pages/read_mark.h"

#include "menu/category_dialog.h"
#include "menu/data/items_writes.h"
#include "menu/data/menu_queries.h"
#include "menu/data/packaging_data.h"
#include "menu/data/price_text.h"
#include "menu/data/recipe_costs.h"
#include "menu/data/studio_drafts.h"
#include "menu/data/studio_queries.h"
#include "menu/menu_controls.h"
#include "menu/recipe_builder.h"

#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "pages/image_pick.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/uploader.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/menu_text.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

// Keeps a control's companion button level with the control: a message shown under the field
// grows the field, and a button aligned to the field's bottom dropped below the control.
class LevelWithControl : public QObject
{
public:
    // Owned by the gap, so it goes when the button's column goes. The three widgets are held as
    // QPointers because the control or the field may be destroyed before the gap.
    LevelWithControl(QWidget *control, QWidget *field, QWidget *gap)
        : QObject(gap)
        , m_control(control)
        , m_field(field)
        , m_gap(gap)
    {
        control->installEventFilter(this);
        level();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // These are the events after which the control can stand at another height in its field.
        // The event is only observed: the base filter's answer lets it reach the control as usual.
        if (watched == m_control
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                || event->type() == QEvent::Show))
            level();
        return QObject::eventFilter(watched, event);
    }

private:
    void level()
    {
        if (!m_control || !m_field || !m_gap)
            return;
        // How far the control's top lies below the field's top. With a caption taking 22 pixels
        // above the select, the gap becomes 22 high and the button starts level with the select.
        // mapTo() needs m_field to be an ancestor of the control.
        const int top = m_control->mapTo(m_field, QPoint()).y();
        // Setting a fixed height asks for a new layout, so it is skipped when nothing changes. The
        // minimum height is compared too, since the gap may happen to have the right height
        // without being fixed to it.
        if (m_gap->height() != top || m_gap->minimumHeight() != top)
            m_gap->setFixedHeight(top);
    }

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_field;
    QPointer<QWidget> m_gap;
};

// The button in a column that keeps it level with the field's select.
QWidget *levelledWithSelect(QWidget *button, QWidget *field)
{
    auto *column = new QWidget;
    auto *line = new QVBoxLayout(column);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *gap = new QWidget;
    line->addWidget(gap);
    line->addWidget(button);
    line->addStretch(1);
    // findChild() also ensures that the select lies inside the field, as level() needs. Without a
    // select the gap gets no fixed height.
    if (auto *select = field->findChild<kit::DashSelect *>())
        new LevelWithControl(select, field, gap);
    return column;
}

// Names the step a save stopped at, for the failure message. A recipe step also names its size, as
// recipes are saved size by size and the others may have gone through.
QString itemSaveStepText(const state::Translator &t, const ItemSaveError &error)
{
    switch (error.step()) {
    case ItemSaveStep::Create:
        return t(QStringLiteral("menu.itemSave.create"));
    case ItemSaveStep::Sizes:
        return t(QStringLiteral("menu.itemSave.sizes"));
    case ItemSaveStep::Recipe: {
        state::TranslateOptions size;
        size.args["size"] = state::sizeName(t, error.sizeLabel()).toStdString();
        return t(QStringLiteral("menu.itemSave.recipe"), size);
    }
    case ItemSaveStep::Image:
        return t(QStringLiteral("menu.itemSave.image"));
    case ItemSaveStep::Addons:
        return t(QStringLiteral("menu.itemSave.addons"));
    }
    return QString();
}

// Each call of a save is made again only when what it sends changed (the progress): a
// second call goes as a write of its own, never under the first one's key.
QCoro::Task<pages::FormSaved> runItemSave(platform::ProviderContainer *container,
                                          std::shared_ptr<api::DashboardApi> api, NewMenuItem item,
                                          std::shared_ptr<ItemSaveProgress> progress)
{
    // Copied first, because `item` is moved into the save below and its name is needed for the
    // message afterwards.
    const QString name = item.name;
    // The success names the item saved ("menu.itemSaved"), not a bare "common.savedChanges".
    co_await saveNewMenuItem(*container, std::move(api), std::move(item), std::move(progress));
    state::TranslateOptions named;
    named.args["name"] = name.toStdString();
    co_return pages::FormSaved{
        std::nullopt,
        container->read(state::tProvider)(QStringLiteral("menu.itemSaved"), named),
        {}};
}

// Rethrows the stored exception to tell an ItemSaveError, which knows its step and cause, from
// other failures. Those fall out of the empty catch and get the general request text.
QString itemSaveFailure(const state::Translator &t, const std::exception_ptr &failure,
                        const ItemSaveProgress &progress)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ItemSaveError &error) {
        state::TranslateOptions args;
        args.args["step"] = itemSaveStepText(t, error).toStdString();
        args.args["error"] = state::requestErrorText(error.cause(), t).toStdString();
        QString message = t(QStringLiteral("menu.itemSave.failed"), args);
        // An item id in the progress means the item itself already exists, so the message adds
        // that saving again resumes the work.
        if (progress.itemId)
            message += QLatin1Char(' ') + t(QStringLiteral("menu.itemSave.resume"));
        return message;
    } catch (...) {
    }
    return state::requestErrorText(failure, t);
}

pages::FormHostSpec itemHost(const state::Translator &t)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("menu-item-dialog");
    host.fieldPrefix = QStringLiteral("item");
    host.successText = t(QStringLiteral("common.savedChanges"));
    return host;
}

pages::FormDialogSpec itemFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("menu.editItem") : QStringLiteral("menu.newItem"));
    frame.description = t(QStringLiteral("menu.itemDesc"));
    frame.saveKey = QStringLiteral("item-save");
    return frame;
}

} // namespace

// The base class is built before m_itemId takes `itemId` over, so the form and the frame can still
// ask whether there is an id. The body then fills `column` from top to bottom in the order the
// user sees.
MenuItemDialog::MenuItemDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<QString> categoryId, kit::DashOverlayRoute *route,
                               QWidget *parent, std::optional<QString> itemId)
    : FormDialog(container, route, newItemForm(categoryId, itemId.has_value()),
                 itemHost(container.read(state::tProvider)),
                 itemFrame(container.read(state::tProvider), itemId.has_value()), parent)
    , m_itemId(std::move(itemId))
{
    m_item.orgId = std::move(orgId);
    // The key of an empty choice, the starting point for a new item; seedFrom() replaces it with
    // the stored add-ons when editing.
    m_initialSelection = selectionKey({});
    const state::Translator t = container.read(state::tProvider);
    m_item = newItemOf(formValues(), std::move(m_item));
    // Captures the translator and the shared progress by value, not the dialog, so the text can be
    // made without touching any widget.
    m_spec.errorText = [t, progress = m_progress](const std::exception_ptr &failure) {
        return itemSaveFailure(t, failure, *progress);
    };
    // itemToSave() is evaluated when the save starts, so the save works on a copy and edits made
    // while it runs do not reach it.
    m_spec.save = [self = QPointer<MenuItemDialog>(this), container = &container](
                      std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return runItemSave(container, std::move(api), self->itemToSave(), self->m_progress);
    };
    QVBoxLayout *column = this->column();
    // Over the fields: the costs the estimates are made from kept from an earlier answer.
    column->insertWidget(0, new pages::ReadMarkLine(container, [this] { return shownReads(); }));

    // Set before the loop below, as descriptions() looks its field up through m_form.
    m_form = form();
    for (kit::DashTextField *field : {descriptions()->english(), descriptions()->arabic()})
        field->setMultiline(2, 5);
    m_form->setPlaceholder(newItemKeys::category_id, t(QStringLiteral("menu.selectCategory")));

    m_categoryRow = new QWidget;
    auto *categoryLine = new QHBoxLayout(m_categoryRow);
    categoryLine->setContentsMargins(0, 0, 0, 0);
    categoryLine->setSpacing(8);
    // Placed by hand to share a row with the button. categoryField() still finds the select
    // through m_form by its key.
    QWidget *category = m_form->takeField(newItemKeys::category_id);
    category->setObjectName(QStringLiteral("item-category"));
    categoryLine->addWidget(category, 1);
    auto *newCategoryButton
        = new kit::DashIconButton(QStringLiteral("plus"), t(QStringLiteral("menu.newCategory")));
    newCategoryButton->setObjectName(QStringLiteral("item-new-category"));
    newCategoryButton->setVariant(kit::DashButtonVariant::Outline);
    newCategoryButton->setAction([this] { newCategory(); });
    categoryLine->addWidget(levelledWithSelect(newCategoryButton, category), 0);
    // From 512 wide the category takes the first half of the row: the spacer takes the other.
    // The dialog's own width decides, not the window's phone size: the names above stand side by
    // side by the same 512, and the category lines up under the first.
    auto *categoryHalf = new QWidget;
    auto *halves = new QHBoxLayout(categoryHalf);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(12);
    halves->addWidget(m_categoryRow, 1);
    m_categorySpacer = new QWidget;
    halves->addWidget(m_categorySpacer, 1);
    column->addWidget(categoryHalf);
    column->addWidget(m_form->takeField(newItemKeys::is_active));

    auto *imageBox = new QWidget;
    auto *imageColumn = new QVBoxLayout(imageBox);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->setSpacing(6);
    imageColumn->addWidget(new QLabel(t(QStringLiteral("menu.itemImage"))));
    m_uploader = new kit::DashImageUploader;
    m_uploader->setObjectName(QStringLiteral("item-image"));
    m_uploader->setSquare(false);
    m_uploader->setBoxWidth(200);
    // Editing too the picture goes with the save rather than at once, so Cancel leaves the stored
    // one as it was and the hint says so; the onboarding opens this same dialog.
    m_uploader->setHint(t(QStringLiteral("menu.imageAfterSave")));
    m_uploader->setOnPick(pages::imagePicker(m_container, this));
    // The picture goes with the save; until then the control shows the picked bytes.
    m_uploader->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            // The serial 0 is only a filler: setPendingImage() numbers the picture.
            setPendingImage(PickedImage{0, file.bytes, file.name, file.mimeType});
            // Neither an address nor an error: nothing has been sent yet.
            done(std::nullopt, nullptr);
        });
    // Editing, removing takes the stored picture away too (a picked one replaces it).
    m_uploader->setOnRemove([this](std::function<void(std::exception_ptr)> done) {
        // The picked picture is dropped first, then the stored one is marked for removal. For a
        // new item the mark stays false, as nothing is stored that could be removed.
        setPendingImage(std::nullopt);
        m_item.removeImage = editing();
        done(nullptr);
    });
    imageColumn->addWidget(m_uploader);
    column->addWidget(imageBox);

    m_sizesSection = new ItemSizesSection(container);
    m_item.sizes = m_sizesSection->sizes();
    m_sizesSection->setOnChanged([this](bool priceOnly) {
        m_rowsTouched = true;
        // Copied before the refresh, because refreshRecipe() takes the size labels and prices from
        // m_item and not from the section.
        m_item.sizes = m_sizesSection->sizes();
        if (priceOnly)
            refreshRecipe();
        else
            refresh();
    });
    m_sizesSection->setOnSubmit([this] { save(); });
    column->addWidget(m_sizesSection);

    auto *recipeHeader = new kit::DashSectionHeader(t(QStringLiteral("menu.recipe")));
    recipeHeader->setIcon(QStringLiteral("book-open"));
    recipeHeader->setSubtitle(t(QStringLiteral("menu.recipeHint")));
    recipeHeader->setRuled(true);
    column->addWidget(recipeHeader);
    m_recipeLoading = new QLabel(t(QStringLiteral("common.loading")));
    m_recipeLoading->setObjectName(QStringLiteral("item-recipe-loading"));
    m_recipeLoading->hide();
    column->addWidget(m_recipeLoading, 0, Qt::AlignHCenter);
    m_builder = new RecipeBuilder(container);
    column->addWidget(m_builder);

    auto *addonsHeader = new kit::DashSectionHeader(t(QStringLiteral("menu.addons")));
    addonsHeader->setIcon(QStringLiteral("cup-soda"));
    addonsHeader->setSubtitle(t(QStringLiteral("menu.addonsHint")));
    addonsHeader->setRuled(true);
    column->addWidget(addonsHeader);
    m_addonsSection = new ItemAddonsSection(t);
    m_addonsSection->setOnChanged([this] {
        m_rowsTouched = true;
        m_item.addonIds = m_addonsSection->picked();
        refresh();
    });
    m_addonsSection->setOnRetryGroups([this] {
        // The key has to be the one apply() watches; invalidating another would leave the notice
        // waiting on a read that was not asked for again.
        m_container.invalidate(modifierGroupsProvider(GroupsKey{false, m_item.orgId}));
    });
    column->addWidget(m_addonsSection);

    // Last, as it hands data to the form, the add-ons section, the uploader and the builder, which
    // must all exist by then.
    apply();
}

MenuItemDialog::~MenuItemDialog()
{
    m_alive.reset();
}

// The cast is unchecked, so newItemForm() has to keep a bilingual field under this key; the same
// holds for descriptions().
kit::DashBilingualField *MenuItemDialog::names() const
{
    return static_cast<kit::DashBilingualField *>(m_form->fieldWidget(QStringLiteral("name")));
}

kit::DashBilingualField *MenuItemDialog::descriptions() const
{
    return static_cast<kit::DashBilingualField *>(m_form->fieldWidget(newItemKeys::description));
}

kit::DashSelectField *MenuItemDialog::categoryField() const
{
    return m_form->selectField(newItemKeys::category_id);
}

kit::DashSwitchField *MenuItemDialog::activeField() const
{
    return m_form->switchField(newItemKeys::is_active);
}

void MenuItemDialog::changed(const QString &key)
{
    // m_item takes over the form's values before the builder is told, since packagingFor in the
    // builder's spec reads the category from m_item. The builder is tested because it is made late
    // in the constructor.
    m_item = newItemOf(formValues(), std::move(m_item));
    // The packaging rule of each size may follow the category.
    if (key == QLatin1String("category_id") && m_builder)
        m_builder->pricesChanged();
}

// Reads the values from the draft by the fields of its spec, so a field added to the form is
// passed on to newItemOf() without a change here.
QVariantMap MenuItemDialog::formValues() const
{
    QVariantMap values;
    for (const state::FormField &field : draft().spec().fields)
        values.insert(field.key, draft().value(field.key));
    return values;
}

// Decides whether a newer stored record may replace the rows. It asks whether the user has touched
// something, not whether the result differs: an add-on picked and unpicked again leaves
// m_rowsTouched set, and the rows then stay as they are.
bool MenuItemDialog::rowsTouched() const
{
    return touched() || m_rowsTouched || m_item.image || m_item.removeImage
           || (m_builder && m_builder->dirty());
}

// When editing, the recipe must have been seeded as well. If the catalogue failed, saving stays
// off, because m_item.recipe would still be empty and not the stored recipe.
bool MenuItemDialog::ready() const
{
    if (editing())
        return m_catalogueIn && m_recipeInitial.has_value();
    // A new item has no stored recipe to misread: a failed catalogue leaves it without lines.
    return m_catalogueIn || m_catalogueFailed;
}

void MenuItemDialog::stateChanged()
{
    // The base runs first so that the readiness set below is the last word on the button.
    FormDialog::stateChanged();
    if (saveButton())
        saveButton()->setPressEnabled(ready());
}

// Tells whether closing would lose something. A new item is judged by its content, so an add-on
// picked and dropped again counts as nothing. An edited item starts with content, so its recipe
// and sizes are judged by the touched and dirty flags instead.
bool MenuItemDialog::unsaved() const
{
    if (editing())
        return draft().dirty() || m_rowsTouched || m_item.image || m_item.removeImage
               || (m_builder && m_builder->dirty())
               || selectionKey(m_item.addonIds) != m_initialSelection;
    if (draft().dirty() || !m_item.recipe.isEmpty() || m_item.image
        || selectionKey(m_item.addonIds) != m_initialSelection)
        return true;
    // The one "one_size" row the dialog opens with, its price still blank, is nothing typed.
    return !(m_item.sizes.size() == 1 && m_item.sizes.first().label == kOneSizeLabel
             && m_item.sizes.first().price.trimmed().isEmpty());
}

kit::DashTextField *MenuItemDialog::labelField(int key) const
{
    return m_sizesSection->labelField(key);
}

MenuPriceField *MenuItemDialog::priceField(int key) const
{
    return m_sizesSection->priceField(key);
}

kit::DashIconButton *MenuItemDialog::removeButton(int key) const
{
    return m_sizesSection->removeButton(key);
}

kit::DashSectionHeader *MenuItemDialog::sizesTitle() const
{
    return m_sizesSection->title();
}

kit::DashButton *MenuItemDialog::addSizeButton() const
{
    return m_sizesSection->addButton();
}

QLabel *MenuItemDialog::sizesError() const
{
    return m_sizesSection->error();
}

void MenuItemDialog::addSize()
{
    m_sizesSection->add();
}

void MenuItemDialog::removeSize(int key)
{
    m_sizesSection->remove(key);
}

void MenuItemDialog::setSizeLabel(int key, const QString &label)
{
    m_sizesSection->setLabel(key, label);
}

void MenuItemDialog::setSizePrice(int key, const QString &price)
{
    m_sizesSection->setPrice(key, price);
}

kit::DashCheckChip *MenuItemDialog::addonPick(const QString &id) const
{
    return m_addonsSection->pick(id);
}

kit::DashButton *MenuItemDialog::addonTypeToggle(const QString &type) const
{
    return m_addonsSection->typeToggle(type);
}

QWidget *MenuItemDialog::addonChips() const
{
    return m_addonsSection->chips();
}

kit::DashSearchInput *MenuItemDialog::addonSearch() const
{
    return m_addonsSection->search();
}

QWidget *MenuItemDialog::groupsMissing() const
{
    return m_addonsSection->groupsMissing();
}

// Goes through the section like a press on the chip, so its listener copies the new picks into
// m_item.
void MenuItemDialog::toggleAddon(const QString &id)
{
    m_addonsSection->toggle(id);
}

void MenuItemDialog::toggleAddonType(const QString &type)
{
    m_addonsSection->toggleType(type);
}

void MenuItemDialog::setAddonSearch(const QString &search)
{
    m_addonsSection->setSearch(search);
}

void MenuItemDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both halves of the row stretch equally, so at 512 the category takes half of it; at 511 the
    // spacer is hidden and the category gets the whole width. The spacer is tested because a
    // resize can come before it is made.
    if (m_categorySpacer)
        m_categorySpacer->setVisible(width() >= 512);
}

// Set on the draft rather than on m_item, so the form's value and the working copy cannot part.
void MenuItemDialog::chooseCategory(const QString &categoryId)
{
    draft().setValue(newItemKeys::category_id, categoryId);
}

// Each picked picture gets a new serial, so two picks of the same file still count as different
// pictures. A pick cancels a pending removal; clearing leaves removeImage as it is, for the caller
// to set.
void MenuItemDialog::setPendingImage(std::optional<PickedImage> image)
{
    if (image) {
        image->serial = m_nextImage++;
        m_item.removeImage = false;
    }
    m_item.image = std::move(image);
}

// Takes a stored record into the dialog, the first time and again when a newer one arrives. The
// translations and hidden sizes follow each record; sizes, add-ons and recipe do so only on the
// first one or while the user has touched nothing.
void MenuItemDialog::seedFrom(const api::MenuItemFull &record)
{
    // Both answers are taken before m_record is set and the form is loaded, as those steps change
    // what they are read from.
    const bool first = !m_record.has_value();
    const bool reseed = first || !rowsTouched();
    m_record = record;
    StoredItemSeed seed = seedStoredItem(record, [this] { return m_sizesSection->newKey(); });
    // The form layer's rule: an untouched form takes the newer record, typing stays.
    if (first)
        load(seed.record);
    else
        refill(seed.record);
    // What the save writes the Arabic texts into, and the hidden sizes it sends back, follow the
    // newest record.
    m_item.nameTranslations = seed.rows.nameTranslations;
    m_item.descriptionTranslations = seed.rows.descriptionTranslations;
    m_item.hiddenSizes = seed.rows.hiddenSizes;
    if (reseed) {
        m_sizesSection->seed(seed.rows.sizes);
        // Read back from the section, so that m_item holds the rows as the section keeps them.
        m_item.sizes = m_sizesSection->sizes();
        m_item.addonIds = seed.rows.addonIds;
        m_initialSelection = selectionKey(seed.rows.addonIds);
        m_addonsSection->setPicked(seed.rows.addonIds);
        // Marks the recipe as not seeded: ready() is false again and apply() calls seedRecipe(),
        // which works from the record stored above.
        m_recipeInitial.reset();
    }
    m_item = newItemOf(formValues(), std::move(m_item));
    // Comes after m_item is complete, as the progress is worked out from it. The object is
    // overwritten in place and the pointer kept, because m_spec.errorText holds a copy of that
    // pointer and has to see the same progress as the save.
    if (reseed)
        *m_progress = *storedItemProgress(record, m_item, {});
    // A picked or removed picture is an edit that is still waiting, so a newer record must not put
    // the stored picture back over it.
    if (!m_item.image && !m_item.removeImage)
        m_uploader->setImageUrl(studioImageUrl(record.image, record.imageUrl).value_or(QString()));
}

// Needs m_record and the ingredient catalogue, which apply() checks first; m_item.hiddenSizes must
// also be up to date, so seedFrom() comes before it.
void MenuItemDialog::seedRecipe()
{
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    // A hidden inactive size's recipe is not the dialog's: the save leaves it as stored.
    QList<RecipeRowInit> shown;
    for (const RecipeRowInit &line : storedRecipeRows(*m_record)) {
        // Sizes are matched by label: if "large" is among the hidden sizes, the lines labelled
        // "large" are dropped here and the others kept.
        if (std::none_of(m_item.hiddenSizes.begin(), m_item.hiddenSizes.end(),
                         [&](const api::ItemSize &size) { return size.label == line.sizeLabel; }))
            shown << line;
    }
    m_recipeInitial = usableRecipeRows(*rules, shown, m_ingredients);
    // The lines as the builder will report them: the unchanged recipe is not sent again.
    QList<RecipeDraftRow> drafts;
    for (const RecipeRowInit &line : *m_recipeInitial) {
        RecipeDraftRow row;
        row.sizeLabel = line.sizeLabel;
        row.orgIngredientId = line.orgIngredientId;
        row.ingredientName = line.ingredientName;
        row.ingredientUnit = line.ingredientUnit;
        row.quantity = state::jsNumberText(line.quantityUsed);
        drafts << row;
    }
    m_item.recipe = cleanRecipeRows(drafts);
    // After m_item.recipe is set, since these are the rows a later save is compared with.
    markRecipesSent(*m_progress, m_item.recipe);
    // Forgetting the last sizes makes the next refreshRecipe() hand the builder a new spec with
    // these lines, although the sizes themselves may be the same.
    m_recipeSizes.clear();
}

void MenuItemDialog::newCategory()
{
    kit::DashOverlayRoute *route
        = showCategoryDialog(this, m_container, m_item.orgId, std::nullopt);
    // The category dialog may finish after this one is gone, so the callback holds a guarded
    // pointer. No result or an empty one leaves the category as it was.
    QPointer<MenuItemDialog> self(this);
    route->onFinished([self](const std::optional<QVariant> &result) {
        if (!result || result->toString().isEmpty() || !self)
            return;
        self->chooseCategory(result->toString());
    });
}

void MenuItemDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto categories = m_watcher.watch(menuCategoriesProvider(m_item.orgId));
    const auto ingredients = m_watcher.watch(state::inventoryCatalogProvider(m_item.orgId));
    const auto addons = m_watcher.watch(addonItemsProvider(m_item.orgId));
    const auto groups = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, m_item.orgId}));
    const auto packaging = m_watcher.watch(packagingRulesProvider(m_item.orgId));
    // While a read has no value its list is empty, so the code below needs no case for it.
    m_packagingRules = packaging.value() ? *packaging.value() : QList<api::PackagingRuleOut>();
    m_categories = categories.value() ? *categories.value() : QList<api::Category>();
    m_ingredients = ingredients.value() ? *ingredients.value() : QList<api::OrgIngredient>();
    m_addons = addons.value() ? *addons.value() : QList<api::AddonItem>();
    // Here "not known" is kept apart from an empty list: prepare() refuses changed add-ons for the
    // first but not for the second.
    m_groups = groups.value() ? std::optional(*groups.value()) : std::nullopt;
    m_catalogueIn = ingredients.value() != nullptr;
    // A failure counts only while there is no value: after a failed refresh an earlier catalogue
    // stays in use.
    m_catalogueFailed = !m_catalogueIn && state::failedFirst(ingredients);

    std::vector<kit::DashOption> options;
    QString shown;
    for (const api::Category &category : m_categories) {
        const QString name
            = state::translatedName(category.name, category.nameTranslations, t.language());
        options.push_back(kit::dashOption(category.id, name));
        shown += category.id + QChar(1) + name + QChar(2);
    }
    // The options are set again only when an id, a name or the order changed, not on each run of
    // apply().
    if (shown != m_categoriesShown) {
        m_categoriesShown = shown;
        m_form->setOptions(newItemKeys::category_id, std::move(options));
    }
    // The cost is part of the key, so a new cost alone gives the builder fresh ingredients. A
    // missing cost is written as -1, which keeps it apart from a cost of 0.
    QString ingredientsShown;
    for (const api::OrgIngredient &ingredient : m_ingredients)
        ingredientsShown += ingredient.id + QChar(1) + ingredient.name + QChar(1) + ingredient.unit
                            + QChar(1) + QString::number(ingredient.costPerUnit.value_or(-1))
                            + QChar(2);
    if (ingredientsShown != m_ingredientsShown) {
        m_ingredientsShown = ingredientsShown;
        m_recipeSizes.clear();
    }
    m_addonsSection->setCatalog(m_addons, m_groups, state::failedFirst(groups), groups.isLoading());
    if (m_itemId) {
        const auto stored = m_watcher.watch(state::menuItemProvider(*m_itemId));
        // Compares the pointer, not the content: the same answer seen again on a later run does
        // not seed the form a second time.
        if (stored.value() && stored.value() != m_recordShown) {
            m_recordShown = stored.value();
            seedFrom(*stored.value());
        }
        // Record and catalogue may arrive in either order; whichever run first has both seeds the
        // recipe. A reseed in seedFrom() just above leads here as well.
        if (m_record && m_catalogueIn && !m_recipeInitial)
            seedRecipe();
    }
    // After the seeding, because ready() depends on m_recipeInitial and the save button would
    // otherwise stay off.
    stateChanged();
    refresh();
}

// The same providers and keys as apply() watches; a read added there belongs here too, or the mark
// would not cover it.
std::vector<pages::ShownRead> MenuItemDialog::shownReads() const
{
    std::vector<pages::ShownRead> reads{
        menuCategoriesProvider(m_item.orgId), state::inventoryCatalogProvider(m_item.orgId),
        addonItemsProvider(m_item.orgId), modifierGroupsProvider(GroupsKey{false, m_item.orgId}),
        packagingRulesProvider(m_item.orgId)};
    if (m_itemId)
        reads.emplace_back(state::menuItemProvider(*m_itemId));
    return reads;
}

// Shows either the loading text or the builder, and gives the builder a full spec only when the
// size labels changed or m_recipeSizes was cleared.
void MenuItemDialog::refreshRecipe()
{
    // Until the catalogue is in (and an edited item's recipe is seeded in its yields) the recipe
    // is loading: rows typed against it would be saved as if every yield were 100 %.
    // A failed catalogue shows the builder for its retry, without the stored lines.
    const bool recipeReady = ready() || m_catalogueFailed;
    m_recipeLoading->setVisible(!recipeReady);
    m_builder->setVisible(recipeReady);
    if (!recipeReady)
        return;
    const QStringList sizes = itemRecipeSizes(m_item.sizes);
    // With the same labels the builder keeps its spec and only works its figures out again: a
    // price going from 40 to 45 ends here, while a renamed or added size goes on to a new spec.
    if (sizes == m_recipeSizes) {
        m_builder->pricesChanged();
        return;
    }
    m_recipeSizes = sizes;
    RecipeBuilderSpec spec;
    spec.orgId = m_item.orgId;
    spec.sizes = sizes;
    spec.initial = m_recipeInitial.value_or(QList<RecipeRowInit>());
    spec.ingredients = m_ingredients;
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    QPointer<MenuItemDialog> self(this);
    // Looks the price up in m_item at the time of the call, which is why pricesChanged() is enough
    // after a price edit. No price, or a dialog already gone, gives none.
    spec.priceForSize = [self, rules](const QString &size) -> std::optional<qint64> {
        if (!self)
            return std::nullopt;
        const std::optional<state::Piastres> price = itemSizePrice(
            self->m_item.sizes, size, [rules](const QString &json, const QString &label) {
                return rules->unitPrice(json, label);
            });
        // The recipe builder's margin is the native rules', which take whole piastres.
        return price ? std::optional<qint64>(price->value()) : std::nullopt;
    };
    spec.packagingFor = [self](const QString &size, const QList<RecipeDraftRow> &own) {
        if (!self)
            return QList<RecipeDraftRow>();
        // Uses the category m_item has at the moment, or an empty id when none is chosen, so
        // changing the category can change the rule without a new spec.
        const api::PackagingRuleOut *rule
            = packagingRuleFor(self->m_packagingRules, std::nullopt,
                               self->m_item.categoryId.value_or(QString()), size);
        return packagingRows(rule, size, own);
    };
    spec.live = true;
    // A stored item's figures already stand on the service's rules: no "once saved" note.
    spec.packagingLater = !editing();
    // Only the rows are kept here; that they were edited is asked of the builder itself, through
    // dirty(), in rowsTouched() and unsaved().
    spec.onChanged = [self](QList<CleanRow> rows) {
        if (self)
            self->m_item.recipe = std::move(rows);
    };
    m_builder->setSpec(std::move(spec));
}

void MenuItemDialog::refresh()
{
    refreshRecipe();
}

// The last check before a save. The order matters: not ready, then the form's own errors, then the
// sizes, the recipe quantities and the add-on groups, so the user is led to one problem at a time.
bool MenuItemDialog::prepare()
{
    if (!ready())
        return false;
    // The sizes' problems show under their rows beside the form's, whose first error the host's
    // check then focuses.
    const ItemFormProblems problems = checkNewMenuItem(m_item);
    m_sizesSection->showProblems(problems);
    // Returns true although the form is invalid, because the host's own check comes next and
    // focuses the field. With a blank name and a blank price both messages show, and the name gets
    // the focus.
    if (!draft().valid()) {
        refresh();
        return true;
    }
    if (!problems.empty()) {
        refresh();
        m_sizesSection->focusFirstProblem();
        return false;
    }
    // A recipe line whose quantity does not read is refused under it, never left out.
    if (m_builder && !m_builder->checkQuantities()) {
        refresh();
        return false;
    }
    // Picked add-ons cannot be placed in their groups before the groups are known.
    if (!m_groups && selectionKey(m_item.addonIds) != m_initialSelection) {
        // Makes the notice appear, with a retry if the load failed. Unchanged picks do not come
        // here, so an edit of the name alone can be saved without the groups.
        m_addonsSection->askForGroups();
        refresh();
        return false;
    }
    refresh();
    return true;
}

// Adds to the copy what the save needs for the add-ons. addonsTouched compares the selection with
// the initial one, so an add-on picked and taken off again leaves it false. Groups not known yet
// become an empty list, which prepare() lets through only when the add-ons are unchanged.
NewMenuItem MenuItemDialog::itemToSave() const
{
    NewMenuItem item = m_item;
    item.addonsTouched = selectionKey(m_item.addonIds) != m_initialSelection;
    item.addonCatalog = m_addons;
    item.groups = m_groups.value_or(QList<api::GroupOut>());
    return item;
}

kit::DashOverlayRoute *showMenuItemDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<QString> &categoryId,
                                          const std::optional<QString> &itemId)
{
    // The ids are copied into the callback, but the container is held by reference and has to
    // outlive the dialog.
    return pages::showFormDialog(
        context,
        [&container, orgId, categoryId, itemId](kit::DashOverlayRoute *route) {
            return new MenuItemDialog(container, orgId, categoryId, route, nullptr, itemId);
        },
        672);
}

} // namespace velto::menu

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kMenuItemOpens("menu-item-dialog", "/menu/items",
                                                  "menu-tab-items", "all-branches",
                                                  "menu-grid-items-add");

} // namespace
