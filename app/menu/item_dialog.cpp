#include "menu/item_dialog.h"

#include "menu/category_dialog.h"
#include "menu/data/menu_queries.h"
#include "menu/menu_controls.h"
#include "menu/recipe_builder.h"

#include "pages/dialog_frame.h"
#include "pages/image_pick.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/uploader.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::menu {

namespace {

QLabel *itemDialogNote(const QString &text, QWidget *context, bool error = false)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    const design::VeltoColors &colors = design::VeltoTheme::of(context).colors();
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, error ? colors.danger : colors.textMuted);
    label->setPalette(palette);
    return label;
}

// The add-on picker's frame: a one-pixel border with rounded corners.
class ItemPickerFrame : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// A picked add-on's pill: fully rounded, on the muted surface.
class ItemAddonPill : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().surfaceMuted);
        const QRectF box = QRectF(rect());
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

QString itemSaveStepText(const state::Translator &t, const ItemSaveError &error)
{
    switch (error.step()) {
    case ItemSaveStep::Create:
        return t(QStringLiteral("menu.itemSave.create"));
    case ItemSaveStep::Sizes:
        return t(QStringLiteral("menu.itemSave.sizes"));
    case ItemSaveStep::Recipe: {
        state::TranslateOptions size;
        size.args["size"]
            = state::sizeLabelText(error.sizeLabel(), t(QStringLiteral("recipes.oneSize")))
                  .toStdString();
        return t(QStringLiteral("menu.itemSave.recipe"), size);
    }
    case ItemSaveStep::Image:
        return t(QStringLiteral("menu.itemSave.image"));
    case ItemSaveStep::Addons:
        return t(QStringLiteral("menu.itemSave.addons"));
    }
    return QString();
}

QCoro::Task<> runItemSave(QPointer<QWidget> dialog, QPointer<kit::DashOverlayRoute> route,
                          platform::ProviderContainer *container, NewMenuItem item,
                          std::shared_ptr<ItemSaveProgress> progress, std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    QString message;
    try {
        co_await saveNewMenuItem(*container, std::move(item), progress);
    } catch (const ItemSaveError &error) {
        state::TranslateOptions args;
        args.args["step"] = itemSaveStepText(t, error).toStdString();
        args.args["error"] = state::requestErrorText(error.cause(), t).toStdString();
        message = t(QStringLiteral("menu.itemSave.failed"), args);
        if (progress->itemId)
            message += QLatin1Char(' ') + t(QStringLiteral("menu.itemSave.resume"));
    } catch (...) {
        message = state::requestErrorText(std::current_exception(), t);
    }
    if (!message.isEmpty()) {
        pages::dialogFailed(dialog, message, failed);
        co_return;
    }
    pages::dialogSucceeded(dialog, route, t(QStringLiteral("common.savedChanges")));
}

} // namespace

MenuItemDialog::MenuItemDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<QString> categoryId, kit::DashOverlayRoute *route,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("menu-item-dialog"));
    m_item.orgId = std::move(orgId);
    m_item.categoryId = std::move(categoryId);
    m_item.sizes = {ItemSizeRow{m_nextKey++, kOneSizeLabel, QStringLiteral("0")}};
    m_initialSelection = selectionKey({});
    const state::Translator t = container.read(state::tProvider);

    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("menu.newItem"));
    spec.description = t(QStringLiteral("menu.itemDesc"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("item-save");
    spec.onSubmit = [this] { save(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_save = frame.submit;
    QVBoxLayout *column = frame.column;

    m_names = menuNameField(
        t(QStringLiteral("common.name")), [this](const QString &text) { m_item.name = text; },
        [this](const QString &text) { m_item.nameAr = text; }, [this] { save(); });
    column->addWidget(m_names);

    m_descriptions = new kit::DashBilingualField(t(QStringLiteral("common.description")), true);
    m_descriptions->english()->setOnChanged(
        [this](const QString &text) { m_item.description = text; });
    m_descriptions->arabic()->setOnChanged(
        [this](const QString &text) { m_item.descriptionAr = text; });
    for (kit::DashTextField *field : {m_descriptions->english(), m_descriptions->arabic()})
        field->setMultiline(2, 5);
    column->addWidget(m_descriptions);

    m_categoryRow = new QWidget;
    auto *categoryLine = new QHBoxLayout(m_categoryRow);
    categoryLine->setContentsMargins(0, 0, 0, 0);
    categoryLine->setSpacing(8);
    m_category = new kit::DashSelectField({}, t(QStringLiteral("common.category")));
    m_category->setObjectName(QStringLiteral("item-category"));
    m_category->select()->setPlaceholder(t(QStringLiteral("menu.selectCategory")));
    m_category->select()->setOnChanged(
        [this](const QVariant &value) { chooseCategory(value.toString()); });
    categoryLine->addWidget(m_category, 1);
    auto *newCategoryButton
        = new kit::DashIconButton(QStringLiteral("plus"), t(QStringLiteral("menu.newCategory")));
    newCategoryButton->setObjectName(QStringLiteral("item-new-category"));
    newCategoryButton->setVariant(kit::DashButtonVariant::Outline);
    newCategoryButton->setAction([this] { newCategory(); });
    categoryLine->addWidget(newCategoryButton, 0, Qt::AlignBottom);
    // From 512 wide the category takes the first half of the row: the spacer takes the other.
    auto *categoryHalf = new QWidget;
    auto *halves = new QHBoxLayout(categoryHalf);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(12);
    halves->addWidget(m_categoryRow, 1);
    m_categorySpacer = new QWidget;
    halves->addWidget(m_categorySpacer, 1);
    column->addWidget(categoryHalf);

    m_active = new kit::DashSwitchField(t(QStringLiteral("common.active")));
    m_active->toggle()->setValue(true);
    m_active->toggle()->setOnChanged([this](bool on) {
        m_item.active = on;
        m_active->toggle()->setValue(on);
    });
    column->addWidget(m_active);

    auto *imageBox = new QWidget;
    auto *imageColumn = new QVBoxLayout(imageBox);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->setSpacing(6);
    imageColumn->addWidget(new QLabel(t(QStringLiteral("menu.itemImage"))));
    m_uploader = new kit::DashImageUploader;
    m_uploader->setObjectName(QStringLiteral("item-image"));
    m_uploader->setHint(t(QStringLiteral("menu.imageAfterSave")));
    m_uploader->setOnPick(pages::imagePicker(m_container, this));
    // The picture goes with the save; until then the control shows the picked bytes.
    m_uploader->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            setPendingImage(PickedImage{0, file.bytes, file.name, file.mimeType});
            done(std::nullopt, nullptr);
        });
    m_uploader->setOnRemove([this](std::function<void(std::exception_ptr)> done) {
        setPendingImage(std::nullopt);
        done(nullptr);
    });
    imageColumn->addWidget(m_uploader);
    column->addWidget(imageBox);

    m_sizesColumn = new QVBoxLayout;
    m_sizesColumn->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_sizesColumn);
    buildSizes();

    auto *recipeHeader = new kit::DashSectionHeader(t(QStringLiteral("menu.recipe")));
    recipeHeader->setIcon(QStringLiteral("book-open"));
    recipeHeader->setSubtitle(t(QStringLiteral("menu.recipeHint")));
    column->addWidget(recipeHeader);
    m_builder = new RecipeBuilder(container);
    column->addWidget(m_builder);

    auto *addonsHeader = new kit::DashSectionHeader(t(QStringLiteral("menu.addons")));
    addonsHeader->setIcon(QStringLiteral("cup-soda"));
    addonsHeader->setSubtitle(t(QStringLiteral("menu.addonsHint")));
    column->addWidget(addonsHeader);
    m_addonsColumn = new QVBoxLayout;
    m_addonsColumn->setContentsMargins(0, 0, 0, 0);
    m_addonsColumn->setSpacing(12);
    column->addLayout(m_addonsColumn);
    auto *picker = new ItemPickerFrame;
    auto *pickerColumn = new QVBoxLayout(picker);
    pickerColumn->setContentsMargins(12, 12, 12, 12);
    pickerColumn->setSpacing(10);
    m_search = new kit::DashSearchInput;
    m_search->setObjectName(QStringLiteral("item-addon-search"));
    m_search->setPlaceholder(t(QStringLiteral("menu.searchAddons")));
    m_search->setDebounce(std::nullopt);
    m_search->setOnChanged([this](const QString &text) { setAddonSearch(text); });
    pickerColumn->addWidget(m_search);
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().border);
    divider->setPalette(line);
    pickerColumn->addWidget(divider);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(208);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    m_pickerColumn = new QVBoxLayout(scrolled);
    m_pickerColumn->setContentsMargins(0, 0, 0, 0);
    m_pickerColumn->setSpacing(12);
    scroll->setWidget(scrolled);
    pickerColumn->addWidget(scroll);
    column->addWidget(picker);

    apply();
}

MenuItemDialog::~MenuItemDialog()
{
    m_alive.reset();
}

QString MenuItemDialog::currencyField() const
{
    const state::Translator t = m_container.read(state::tProvider);
    return t(QStringLiteral("common.price")) + QStringLiteral(" (")
           + m_container.read(state::formatProvider).currencyLabel() + QLatin1Char(')');
}

kit::DashTextField *MenuItemDialog::labelField(int key) const
{
    const auto found = m_sizeRefs.find(key);
    return found == m_sizeRefs.end() ? nullptr : found->label.data();
}

MenuPriceField *MenuItemDialog::priceField(int key) const
{
    const auto found = m_sizeRefs.find(key);
    return found == m_sizeRefs.end() ? nullptr : found->price.data();
}

kit::DashIconButton *MenuItemDialog::removeButton(int key) const
{
    const auto found = m_sizeRefs.find(key);
    return found == m_sizeRefs.end() ? nullptr : found->remove.data();
}

kit::DashCheckChip *MenuItemDialog::addonPick(const QString &id) const
{
    return m_picks.value(id).data();
}

kit::DashButton *MenuItemDialog::addonTypeToggle(const QString &type) const
{
    return m_pickerTypes.value(type).toggle.data();
}

void MenuItemDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_categorySpacer)
        m_categorySpacer->setVisible(width() >= 512);
}

// The sizes section again: only when rows come or go or the single price starts or ends.
void MenuItemDialog::buildSizes()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool single = singlePrice();
    QString shape = single ? QStringLiteral("single") : QStringLiteral("sizes");
    for (const ItemSizeRow &row : m_item.sizes)
        shape += QLatin1Char('|') + QString::number(row.key);
    if (shape == m_sizesShape)
        return;
    m_sizesShape = shape;
    if (m_sizesBox)
        m_sizesBox->deleteLater();
    m_sizeRefs.clear();
    m_sizesBox = new QWidget;
    auto *column = new QVBoxLayout(m_sizesBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(new kit::DashIcon(QStringLiteral("ruler"), design::VeltoSize::icon));
    m_sizesTitle = new QLabel(
        t(single ? QStringLiteral("menu.priceSection") : QStringLiteral("menu.sizes")));
    m_sizesTitle->setObjectName(QStringLiteral("item-sizes-title"));
    m_sizesTitle->setFont(design::DashType::sectionTitle().font());
    headerRow->addWidget(m_sizesTitle, 1);
    m_addSize = new kit::DashButton(t(QStringLiteral("menu.addSize")));
    m_addSize->setObjectName(QStringLiteral("item-add-size"));
    m_addSize->setVariant(kit::DashButtonVariant::Outline);
    m_addSize->setButtonSize(kit::DashButtonSize::Compact);
    m_addSize->setIcon(QStringLiteral("plus"));
    m_addSize->setAction([this] { addSize(); });
    headerRow->addWidget(m_addSize);
    column->addWidget(header);

    if (single) {
        const ItemSizeRow &row = m_item.sizes.first();
        const int key = row.key;
        auto *price = new MenuPriceField(
            currencyField(), row.price,
            [this, key](const QString &text) { setSizePrice(key, text); }, [this] { save(); });
        price->setObjectName(QStringLiteral("item-price-") + QString::number(key));
        m_sizeRefs.insert(key, SizeRef{nullptr, price, nullptr});
        column->addWidget(price);
        column->addWidget(new PriceTaxHint(m_container));
        column->addWidget(itemDialogNote(t(QStringLiteral("menu.addSizeHint")), this));
    } else {
        for (const ItemSizeRow &row : m_item.sizes) {
            const int key = row.key;
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("item-size-") + QString::number(key));
            auto *line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto *label = new kit::DashTextField;
            label->setLabel(t(QStringLiteral("menu.sizeLabel")));
            label->setPlaceholder(t(QStringLiteral("menu.sizeLabelPlaceholder")));
            label->setValue(row.label);
            label->setOnChanged([this, key](const QString &text) { setSizeLabel(key, text); });
            label->input()->setOnSubmitted([this](const QString &) { save(); });
            line->addWidget(label, 1, Qt::AlignTop);
            auto *price = new MenuPriceField(
                currencyField(), row.price,
                [this, key](const QString &text) { setSizePrice(key, text); }, [this] { save(); });
            line->addWidget(price, 1, Qt::AlignTop);
            auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                   t(QStringLiteral("menu.removeSize")));
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setAction([this, key] { removeSize(key); });
            line->addWidget(remove, 0, Qt::AlignBottom);
            m_sizeRefs.insert(key, SizeRef{label, price, remove});
            column->addWidget(box);
        }
    }
    m_sizesError = itemDialogNote(QString(), this, true);
    m_sizesError->setObjectName(QStringLiteral("item-sizes-error"));
    column->addWidget(m_sizesError);
    m_sizesColumn->addWidget(m_sizesBox);
}

void MenuItemDialog::refreshSizes()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool removable = m_item.sizes.size() >= 2;
    for (const ItemSizeRow &row : m_item.sizes) {
        const SizeRef ref = m_sizeRefs.value(row.key);
        if (ref.label) {
            if (ref.label->value() != row.label)
                ref.label->setValue(row.label);
            const auto problem = m_problems.labels.constFind(row.key);
            ref.label->setErrorText(problem == m_problems.labels.constEnd()
                                        ? std::nullopt
                                        : std::optional<QString>(t(*problem)));
        }
        if (ref.price) {
            ref.price->setPrice(row.price);
            const auto problem = m_problems.prices.constFind(row.key);
            ref.price->setErrorText(problem == m_problems.prices.constEnd()
                                        ? std::nullopt
                                        : std::optional<QString>(t(*problem)));
        }
        if (ref.remove)
            ref.remove->setEnabled(removable);
    }
    const QString error = m_problems.sizes ? t(*m_problems.sizes) : QString();
    m_sizesError->setText(error);
    m_sizesError->setVisible(!error.isEmpty());
}

void MenuItemDialog::addSize()
{
    if (singlePrice())
        m_item.sizes.first().label.clear();
    m_item.sizes.append(ItemSizeRow{m_nextKey++, QString(), QStringLiteral("0")});
    buildSizes();
    refresh();
}

void MenuItemDialog::removeSize(int key)
{
    if (m_item.sizes.size() < 2)
        return;
    m_item.sizes.removeIf([key](const ItemSizeRow &row) { return row.key == key; });
    m_problems.labels.remove(key);
    m_problems.prices.remove(key);
    buildSizes();
    refresh();
}

void MenuItemDialog::setSizeLabel(int key, const QString &label)
{
    for (ItemSizeRow &row : m_item.sizes) {
        if (row.key == key)
            row.label = label;
    }
    m_problems.labels.remove(key);
    buildSizes();
    refresh();
}

void MenuItemDialog::setSizePrice(int key, const QString &price)
{
    for (ItemSizeRow &row : m_item.sizes) {
        if (row.key == key)
            row.price = price;
    }
    m_problems.prices.remove(key);
    // A price changes the sizes' errors and the recipe's margins, never the add-ons.
    refreshSizes();
    refreshRecipe();
}

void MenuItemDialog::chooseCategory(const QString &categoryId)
{
    m_item.categoryId = categoryId;
    m_problems.category.reset();
    refresh();
}

void MenuItemDialog::toggleAddon(const QString &id)
{
    if (m_item.addonIds.contains(id))
        m_item.addonIds.removeAll(id);
    else
        m_item.addonIds.append(id);
    refresh();
}

void MenuItemDialog::toggleAddonType(const QString &type)
{
    const QStringList ids = m_pickerTypes.value(type).ids;
    const bool all = std::all_of(
        ids.begin(), ids.end(), [this](const QString &id) { return m_item.addonIds.contains(id); });
    for (const QString &id : ids) {
        if (all)
            m_item.addonIds.removeAll(id);
        else if (!m_item.addonIds.contains(id))
            m_item.addonIds.append(id);
    }
    refresh();
}

void MenuItemDialog::setAddonSearch(const QString &search)
{
    m_addonSearchText = search;
    buildPicker();
    refresh();
}

void MenuItemDialog::setPendingImage(std::optional<PickedImage> image)
{
    if (image)
        image->serial = m_nextImage++;
    m_item.image = std::move(image);
}

void MenuItemDialog::newCategory()
{
    kit::DashOverlayRoute *route
        = showCategoryDialog(this, m_container, m_item.orgId, std::nullopt);
    QPointer<MenuItemDialog> self(this);
    route->onFinished([self](const std::optional<QVariant> &result) {
        if (!self || !result || result->toString().isEmpty())
            return;
        self->chooseCategory(result->toString());
    });
}

void MenuItemDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto categories = m_watcher.watch(menuCategoriesProvider(m_item.orgId));
    const auto ingredients = m_watcher.watch(ingredientCatalogProvider(m_item.orgId));
    const auto addons = m_watcher.watch(addonItemsProvider(m_item.orgId));
    const auto groups = m_watcher.watch(modifierGroupsProvider(GroupsKey{false, m_item.orgId}));
    m_categories = categories.value() ? *categories.value() : QList<api::Category>();
    m_ingredients = ingredients.value() ? *ingredients.value() : QList<api::OrgIngredient>();
    m_addons = addons.value() ? *addons.value() : QList<api::AddonItem>();
    m_groups = groups.value() ? std::optional(*groups.value()) : std::nullopt;
    m_groupsFailed = state::failedFirst(groups);
    m_groupsLoading = groups.isLoading();

    std::vector<kit::DashOption> options;
    QString shown;
    for (const api::Category &category : m_categories) {
        const QString name
            = state::translatedName(category.name, category.nameTranslations, t.language());
        options.push_back(kit::dashOption(category.id, name));
        shown += category.id + QChar(1) + name + QChar(2);
    }
    if (shown != m_categoriesShown) {
        m_categoriesShown = shown;
        m_category->select()->setOptions(std::move(options));
    }
    QString ingredientsShown;
    for (const api::OrgIngredient &ingredient : m_ingredients)
        ingredientsShown += ingredient.id + QChar(1) + ingredient.name + QChar(1) + ingredient.unit
                            + QChar(1) + QString::number(ingredient.costPerUnit.value_or(-1))
                            + QChar(2);
    if (ingredientsShown != m_ingredientsShown) {
        m_ingredientsShown = ingredientsShown;
        m_recipeSizes.clear();
    }
    buildPicker();
    refresh();
}

void MenuItemDialog::refreshRecipe()
{
    const QStringList sizes = itemRecipeSizes(m_item.sizes);
    if (sizes == m_recipeSizes) {
        m_builder->pricesChanged();
        return;
    }
    m_recipeSizes = sizes;
    RecipeBuilderSpec spec;
    spec.orgId = m_item.orgId;
    spec.sizes = sizes;
    spec.ingredients = m_ingredients;
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    QPointer<MenuItemDialog> self(this);
    spec.priceForSize = [self, rules](const QString &size) -> std::optional<qint64> {
        if (!self)
            return std::nullopt;
        return itemSizePrice(self->m_item.sizes, size,
                             [rules](const QString &json, const QString &label) {
                                 return rules->unitPrice(json, label);
                             });
    };
    spec.live = true;
    spec.onChanged = [self](QList<CleanRow> rows) {
        if (self)
            self->m_item.recipe = std::move(rows);
    };
    m_builder->setSpec(std::move(spec));
}

// The chosen add-ons in the order of the add-on list, each with its remove button.
void MenuItemDialog::buildChips()
{
    const state::Translator t = m_container.read(state::tProvider);
    QString shown;
    QList<api::AddonItem> chosen;
    for (const api::AddonItem &addon : m_addons) {
        if (!m_item.addonIds.contains(addon.id))
            continue;
        chosen << addon;
        shown += addon.id + QChar(1)
                 + state::translatedName(addon.name, addon.nameTranslations, t.language())
                 + QChar(2);
    }
    if (m_chips && shown == m_chipsShown)
        return;
    m_chipsShown = shown;
    if (m_chips)
        m_chips->deleteLater();
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("item-addon-chips"));
    if (chosen.isEmpty()) {
        auto *column = new QVBoxLayout(m_chips);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(itemDialogNote(t(QStringLiteral("menu.addonsEmpty")), this));
    } else {
        auto *wrap = new kit::DashWrapLayout(m_chips);
        for (const api::AddonItem &addon : chosen) {
            auto *pill = new ItemAddonPill;
            pill->setObjectName(QStringLiteral("addon-chip-") + addon.id);
            auto *row = new QHBoxLayout(pill);
            row->setContentsMargins(10, 0, 2, 0);
            row->setSpacing(2);
            row->addWidget(new QLabel(
                state::translatedName(addon.name, addon.nameTranslations, t.language())));
            auto *remove
                = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.remove")));
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setButtonSize(kit::DashButtonSize::Compact);
            remove->setAction([this, id = addon.id] { toggleAddon(id); });
            row->addWidget(remove);
            pill->setAutoFillBackground(true);
            QPalette palette = pill->palette();
            palette.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().surfaceMuted);
            pill->setPalette(palette);
            wrap->addWidget(pill);
        }
    }
    m_addonsColumn->insertWidget(0, m_chips);
}

// The picker's groups again when the add-ons, their groups or the search changed.
void MenuItemDialog::buildPicker()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QList<AddonPickerGroup> found
        = addonPickerGroups(m_addons, m_addonSearchText, t.language());
    const QList<api::GroupOut> groups = m_groups.value_or(QList<api::GroupOut>());
    QString shown;
    for (const AddonPickerGroup &group : found) {
        shown += group.type + QChar(1) + addonTypeTitle(group.type, groups, t.language());
        for (const api::AddonItem &addon : group.addons)
            shown += QChar(1) + addon.id + QChar(1)
                     + state::translatedName(addon.name, addon.nameTranslations, t.language());
        shown += QChar(2);
    }
    if (m_pickerBody && shown == m_pickerShown)
        return;
    m_pickerShown = shown;
    if (m_pickerBody)
        m_pickerBody->deleteLater();
    m_picks.clear();
    m_pickerTypes.clear();
    m_pickerBody = new QWidget;
    auto *column = new QVBoxLayout(m_pickerBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (found.isEmpty()) {
        auto *none = itemDialogNote(t(QStringLiteral("menu.noAddonsMatch")), this);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    for (const AddonPickerGroup &group : found) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("addon-group-") + group.type);
        auto *groupColumn = new QVBoxLayout(box);
        groupColumn->setContentsMargins(0, 0, 0, 0);
        groupColumn->setSpacing(6);
        auto *head = new QWidget;
        head->setAutoFillBackground(true);
        QPalette tint = head->palette();
        tint.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().surfaceMuted);
        head->setPalette(tint);
        auto *headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(8, 2, 2, 2);
        auto *title = new QLabel(
            addonTypeTitle(group.type, groups, t.language()) + QStringLiteral("  (")
            + kit::dashFigure(kit::dashFormats(this).number(double(group.addons.size())))
            + QLatin1Char(')'));
        title->setFont(design::DashType::smallMedium().font());
        headRow->addWidget(title, 1);
        auto *toggle = new kit::DashButton(QString());
        toggle->setVariant(kit::DashButtonVariant::Link);
        toggle->setButtonSize(kit::DashButtonSize::Compact);
        toggle->setAction([this, type = group.type] { toggleAddonType(type); });
        headRow->addWidget(toggle);
        groupColumn->addWidget(head);
        auto *chipsBox = new QWidget;
        auto *wrap = new kit::DashWrapLayout(chipsBox);
        PickerTypeRef ref;
        ref.toggle = toggle;
        for (const api::AddonItem &addon : group.addons) {
            auto *chip = new kit::DashCheckChip(
                state::translatedName(addon.name, addon.nameTranslations, t.language()));
            chip->setObjectName(QStringLiteral("addon-pick-") + addon.id);
            chip->setOnChanged([this, id = addon.id](bool) { toggleAddon(id); });
            wrap->addWidget(chip);
            m_picks.insert(addon.id, chip);
            ref.ids << addon.id;
        }
        m_pickerTypes.insert(group.type, ref);
        groupColumn->addWidget(chipsBox);
        column->addWidget(box);
    }
    column->addStretch(1);
    m_pickerColumn->addWidget(m_pickerBody);
}

void MenuItemDialog::refreshPicker()
{
    const state::Translator t = m_container.read(state::tProvider);
    for (auto it = m_picks.begin(); it != m_picks.end(); ++it) {
        if (*it)
            (*it)->setValue(m_item.addonIds.contains(it.key()));
    }
    for (const PickerTypeRef &ref : m_pickerTypes) {
        if (!ref.toggle)
            continue;
        const bool all = std::all_of(ref.ids.begin(), ref.ids.end(), [this](const QString &id) {
            return m_item.addonIds.contains(id);
        });
        ref.toggle->setLabel(
            t(all ? QStringLiteral("common.deselectAll") : QStringLiteral("common.selectAll")));
    }
}

// The notice that the add-on groups are not there yet, with a retry after a failed first load.
void MenuItemDialog::refreshMissing()
{
    const bool show = m_groupsMissingFlag && !m_groups;
    const QString shape
        = show ? QStringLiteral("%1%2").arg(m_groupsFailed).arg(m_groupsLoading) : QString();
    if (m_groupsMissing && m_groupsMissing->property("shape").toString() == shape)
        return;
    if (m_groupsMissing)
        m_groupsMissing->deleteLater();
    m_groupsMissing = nullptr;
    if (!show)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    m_groupsMissing = new QWidget;
    m_groupsMissing->setObjectName(QStringLiteral("addon-groups-missing"));
    m_groupsMissing->setProperty("shape", shape);
    auto *row = new QHBoxLayout(m_groupsMissing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(itemDialogNote(t(QStringLiteral("menu.addonGroupsNotReady")), this, true), 1);
    if (m_groupsFailed) {
        auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")));
        retry->setVariant(kit::DashButtonVariant::Link);
        retry->setButtonSize(kit::DashButtonSize::Compact);
        retry->setLoading(m_groupsLoading);
        retry->setAction([this] {
            m_container.invalidate(modifierGroupsProvider(GroupsKey{false, m_item.orgId}));
        });
        row->addWidget(retry);
    }
    m_addonsColumn->addWidget(m_groupsMissing);
}

void MenuItemDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto text = [&t](const std::optional<QString> &key) {
        return key ? std::optional<QString>(t(*key)) : std::nullopt;
    };
    if (m_names->english()->value() != m_item.name)
        m_names->english()->setValue(m_item.name);
    m_names->english()->setErrorText(text(m_problems.name));
    m_category->select()->setValue(m_item.categoryId ? QVariant(*m_item.categoryId) : QVariant());
    m_category->setErrorText(text(m_problems.category));
    refreshSizes();
    refreshRecipe();
    buildChips();
    refreshPicker();
    refreshMissing();
    m_save->setLoading(m_saving);
}

void MenuItemDialog::save()
{
    if (m_saving)
        return;
    m_problems = checkNewMenuItem(m_item);
    if (!m_problems.empty()) {
        refresh();
        return;
    }
    // Picked add-ons cannot be placed in their groups before the groups are known.
    const bool touched = selectionKey(m_item.addonIds) != m_initialSelection;
    if (!m_groups && touched) {
        m_groupsMissingFlag = true;
        refresh();
        return;
    }
    m_saving = true;
    refresh();
    NewMenuItem item = m_item;
    item.addonsTouched = touched;
    item.addonCatalog = m_addons;
    item.groups = m_groups.value_or(QList<api::GroupOut>());
    QPointer<MenuItemDialog> self(this);
    runItemSave(QPointer<QWidget>(this), m_route, &m_container, std::move(item), m_progress,
                [self] {
                    if (!self)
                        return;
                    self->m_saving = false;
                    self->refresh();
                });
}

kit::DashOverlayRoute *showMenuItemDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<QString> &categoryId)
{
    return kit::showDashDialog(
        context,
        [&container, orgId, categoryId](kit::DashOverlayRoute *route) {
            return new MenuItemDialog(container, orgId, categoryId, route);
        },
        true, 672);
}

} // namespace velto::menu
