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
#include "kit/foundation/scroll_ancestor.h"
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

} // namespace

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

void MenuItemDialog::focusFirstSizeProblem()
{
    for (const ItemSizeRow &row : m_item.sizes) {
        const SizeRef ref = m_sizeRefs.value(row.key);
        kit::DashTextField *field = m_problems.labels.contains(row.key)   ? ref.label.data()
                                    : m_problems.prices.contains(row.key) ? ref.price.data()
                                                                          : nullptr;
        if (!field)
            continue;
        if (QScrollArea *scroll = kit::enclosingScrollArea(field))
            scroll->ensureWidgetVisible(field);
        field->input()->focusEditor(Qt::OtherFocusReason);
        return;
    }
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

} // namespace velto::menu
