/*
 * Draws and edits the size and price rows of the item dialog, with the rows in m_item.sizes as the
 * source and the widgets as a view of them. buildSizes() makes the widgets and files them in
 * m_sizeRefs under the row's key; refreshSizes() then writes texts, errors and button states into
 * those widgets, so it needs a build before it. A field's callback comes back through
 * setSizeLabel() or setSizePrice(), which store the text, drop that field's problem and redraw.
 * Adding, removing or relabelling a row goes through buildSizes() first, because the layout may
 * have to change.
 */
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

// The colour is read from the theme of `context` once, at creation, and set as WindowText, the
// role a QLabel draws its text in. The label is returned without a parent; the layout it is added
// to gives it one.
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

} // namespace

// The sizes section again: only when rows come or go or the single price starts or ends.
void MenuItemDialog::buildSizes()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool single = singlePrice();
    // The shape is the mode plus the row keys in order: two rows with keys 1 and 2 give
    // "sizes|1|2", and removing the second changes the string and so rebuilds. Labels and prices
    // are left out on purpose, or a keystroke would destroy the field being typed in.
    QString shape = single ? QStringLiteral("single") : QStringLiteral("sizes");
    for (const ItemSizeRow &row : m_item.sizes)
        shape += QLatin1Char('|') + QString::number(row.key);
    if (shape == m_sizesShape)
        return;
    m_sizesShape = shape;
    // Deferred, because a rebuild can start inside a callback of a widget in this very box, such
    // as the trash button or a label field; deleting it at once would pull the widget out from
    // under its own call.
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
        // Callbacks capture the key by value. The row reference would dangle as soon as the list
        // is changed, and an index would point at another row after a removal.
        const int key = row.key;
        auto *price = new MenuPriceField(
            currencyField(), row.price,
            [this, key](const QString &text) { setSizePrice(key, text); }, [this] { save(); });
        price->setObjectName(QStringLiteral("item-price-") + QString::number(key));
        // The single price has no label field and no remove button, so both stay null here; code
        // reading m_sizeRefs has to test them before use.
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
            // Set before the callback is attached, so filling the field from the row cannot come
            // back as an edit.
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
    // Made empty; refreshSizes() gives it its text and decides whether it shows, which is why a
    // rebuild is followed by a refresh.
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
        // An absent key yields an empty entry with null widgets, which the tests below skip.
        const SizeRef ref = m_sizeRefs.value(row.key);
        if (ref.label) {
            // Text that already agrees is not written back, so the field the user is typing in is
            // left alone.
            if (ref.label->value() != row.label)
                ref.label->setValue(row.label);
            // Problems hold translation keys, not finished text. They are translated here, and a
            // row without an entry has its earlier error cleared by nullopt.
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
    // Hidden when empty, since the layout would otherwise keep a line and its spacing for it.
    const QString error = m_problems.sizes ? t(*m_problems.sizes) : QString();
    m_sizesError->setText(error);
    m_sizesError->setVisible(!error.isEmpty());
}

// Goes through the rows from top to bottom and, within a row, takes the label before the price.
// With a bad price in the first row and a bad label in the second, the first row's price gets the
// focus.
void MenuItemDialog::focusFirstSizeProblem()
{
    for (const ItemSizeRow &row : m_item.sizes) {
        const SizeRef ref = m_sizeRefs.value(row.key);
        kit::DashTextField *field = m_problems.labels.contains(row.key)   ? ref.label.data()
                                    : m_problems.prices.contains(row.key) ? ref.price.data()
                                                                          : nullptr;
        if (!field)
            continue;
        // The field may sit outside any scroll area, hence the null test.
        if (QScrollArea *scroll = kit::enclosingScrollArea(field))
            scroll->ensureWidgetVisible(field);
        field->input()->focusEditor(Qt::OtherFocusReason);
        return;
    }
}

void MenuItemDialog::addSize()
{
    // Tested before the append, while the list still holds just the one row. Its label is emptied
    // so that the former single price shows up as a size waiting for a name.
    if (singlePrice())
        m_item.sizes.first().label.clear();
    m_item.sizes.append(ItemSizeRow{m_nextKey++, QString(), QStringLiteral("0")});
    buildSizes();
    refresh();
}

void MenuItemDialog::removeSize(int key)
{
    // An item keeps at least one row. The disabled button says the same on screen, but this method
    // is public and can be called without it.
    if (m_item.sizes.size() < 2)
        return;
    m_item.sizes.removeIf([key](const ItemSizeRow &row) { return row.key == key; });
    // Problems are stored by key apart from the rows, so they have to be dropped along with the
    // row.
    m_problems.labels.remove(key);
    m_problems.prices.remove(key);
    buildSizes();
    refresh();
}

// The error goes away at the first edit rather than at the next save. buildSizes() is called
// because a label can decide between single price and sizes; for an ordinary keystroke the shape
// is unchanged and it returns early. A key that matches no row changes no text.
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

} // namespace velto::menu
