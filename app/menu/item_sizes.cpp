/*
 * Holds the size rows of an item, shows them as one price box or a list of sizes, and reports
 * edits to its owner. m_sizes is the truth: build() makes widgets for it and files them in m_refs
 * by row key, then refresh() writes texts, errors and button states into them, so build() has to
 * come first. A user's edit updates the row, clears the problem it answers, redraws and ends in
 * changed(), which tells the owner whether a price alone was touched. Rows and problems that come
 * in through seed() and showProblems() are drawn without being reported back.
 */
#include "menu/item_sizes.h"

#include "menu/menu_controls.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/foundation/styled_label.h"
#include "kit/tinted_box.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

// The theme colour is picked when the label is made, danger for an error and muted for a hint.
QLabel *sizesNote(const QString &text, QWidget *context, bool error = false)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(context).colors();
    return kit::wrappedStyledLabel(text, design::DashType::small(),
                                   error ? colors.danger : colors.textMuted);
}

} // namespace

// The first row takes its key from m_nextKey in the initialiser list, and members are initialised
// in the order of their declaration, so m_nextKey has to stay declared before m_sizes.
ItemSizesSection::ItemSizesSection(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_t(container.read(state::tProvider))
    // No price until one is typed: a blank price is refused, where a "0" standing in the field
    // put the item on sale for nothing without anyone typing it.
    , m_sizes({ItemSizeRow{m_nextKey++, kOneSizeLabel, QString()}})
{
    // The currency in the language's own word (ج.م in Arabic), as every price field of the menu
    // says it, rather than a fixed "EGP".
    m_currency = m_t(QStringLiteral("common.price")) + QStringLiteral(" (")
                 + container.read(state::formatProvider).currencyLabel() + QLatin1Char(')');
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Last, because build() puts m_currency into the price field and adds its box to m_column.
    build();
}

ItemSizesSection::~ItemSizesSection() = default;

// Replaces the whole set, so an error missing from the new one disappears from its field. The rows
// stay as typed.
void ItemSizesSection::showProblems(ItemFormProblems problems)
{
    m_problems = std::move(problems);
    refresh();
}

// Old problems are dropped because their keys belong to the rows being replaced. If the new rows
// have the same keys and mode, build() keeps the widgets and refresh() alone brings in the new
// texts. The owner is not notified, so seeding does not count as an edit.
void ItemSizesSection::seed(QList<ItemSizeRow> rows)
{
    m_sizes = std::move(rows);
    m_problems = {};
    build();
    refresh();
}

// `priceOnly` is true from setPrice() and false when a row was added, removed or relabelled, so
// the owner can skip work that depends on the rows themselves. Without a callback nothing happens.
void ItemSizesSection::changed(bool priceOnly)
{
    if (m_onChanged)
        m_onChanged(priceOnly);
}

void ItemSizesSection::submitted()
{
    if (m_onSubmit)
        m_onSubmit();
}

// Null for an unknown key and also in single-price mode, where the row has no label field.
kit::DashTextField *ItemSizesSection::labelField(int key) const
{
    const auto found = m_refs.find(key);
    return found == m_refs.end() ? nullptr : found->label.data();
}

MenuPriceField *ItemSizesSection::priceField(int key) const
{
    const auto found = m_refs.find(key);
    return found == m_refs.end() ? nullptr : found->price.data();
}

// Null in single-price mode too, as a lone price offers nothing to remove.
kit::DashIconButton *ItemSizesSection::removeButton(int key) const
{
    const auto found = m_refs.find(key);
    return found == m_refs.end() ? nullptr : found->remove.data();
}

// The sizes section again: only when rows come or go or the single price starts or ends.
void ItemSizesSection::build()
{
    const state::Translator &t = m_t;
    const bool single = isSinglePrice(m_sizes);
    // Mode and keys in order make the shape: keys 1 and 3 as sizes give "sizes|1|3". Typed text is
    // not part of it, so typing keeps the widgets and the focus. The string starts out empty and
    // can never match, which makes the first call build.
    QString shape = single ? QStringLiteral("single") : QStringLiteral("sizes");
    for (const ItemSizeRow &row : m_sizes)
        shape += QLatin1Char('|') + QString::number(row.key);
    if (shape == m_sizesShape)
        return;
    m_sizesShape = shape;
    // The old box may hold the button or field whose callback led here, so it is deleted once
    // control is back in the event loop.
    if (m_sizesBox)
        m_sizesBox->deleteLater();
    // Emptied before the new rows go in, so no key leads to a widget of the old box.
    m_refs.clear();
    m_sizesBox = new QWidget;
    auto *column = new QVBoxLayout(m_sizesBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_sizesTitle = new kit::DashSectionHeader(
        t(single ? QStringLiteral("menu.priceSection") : QStringLiteral("menu.sizes")));
    m_sizesTitle->setObjectName(QStringLiteral("item-sizes-title"));
    m_sizesTitle->setIcon(QStringLiteral("ruler"));
    m_sizesTitle->setRuled(true);
    m_addSize = new kit::DashButton(t(QStringLiteral("menu.addSize")));
    m_addSize->setObjectName(QStringLiteral("item-add-size"));
    m_addSize->setVariant(kit::DashButtonVariant::Outline);
    m_addSize->setButtonSize(kit::DashButtonSize::Compact);
    m_addSize->setIcon(QStringLiteral("plus"));
    m_addSize->setAction([this] { add(); });
    m_sizesTitle->setTrailing(m_addSize);
    QWidget *header = m_sizesTitle;
    column->addWidget(header);

    if (single) {
        const ItemSizeRow &row = m_sizes.first();
        // Copied out for the callbacks, which outlive this reference into m_sizes.
        const int key = row.key;
        auto *price = new MenuPriceField(
            m_currency, row.price, [this, key](const QString &text) { setPrice(key, text); },
            [this] { submitted(); });
        price->setObjectName(QStringLiteral("item-price"));
        // Null label and remove button mark the single-price layout; refresh() and the accessors
        // rely on that.
        m_refs.insert(key, SizeRef{nullptr, price, nullptr});
        auto *box = new kit::DashTintedBox;
        box->setObjectName(QStringLiteral("item-price-box"));
        auto *boxColumn = new QVBoxLayout(box);
        const int pad = kit::DashTintedBox::kPadding;
        boxColumn->setContentsMargins(pad, pad, pad, pad);
        boxColumn->setSpacing(6);
        boxColumn->addWidget(price);
        boxColumn->addWidget(new PriceTaxHint(m_container));
        boxColumn->addWidget(sizesNote(t(QStringLiteral("menu.addSizeHint")), this));
        column->addWidget(box);
    } else {
        // `place` and `key` name different things: the box is named by key, the fields by position
        // from 0. With keys 1, 2 and 3 and the second removed, the boxes are item-size-1 and
        // item-size-3 while the labels are item-size-label-0 and item-size-label-1. The names stay
        // in step because a removal changes the shape and remakes the rows.
        for (qsizetype place = 0; place < m_sizes.size(); ++place) {
            const ItemSizeRow &row = m_sizes[place];
            const int key = row.key;
            auto *box = new kit::DashTintedBox;
            box->setObjectName(QStringLiteral("item-size-") + QString::number(key));
            auto *line = new QHBoxLayout(box);
            const int pad = kit::DashTintedBox::kPadding;
            line->setContentsMargins(pad, pad, pad, pad);
            line->setSpacing(8);
            auto *label = new kit::DashTextField;
            label->setObjectName(QStringLiteral("item-size-label-") + QString::number(place));
            label->setLabel(t(QStringLiteral("menu.sizeLabel")));
            // The hint in the form's language, where a fixed "Large" stood English in Arabic.
            label->setPlaceholder(t(QStringLiteral("menu.sizeLabelPlaceholder")));
            // Filled before the callback is attached, so the stored label is not taken for an
            // edit.
            label->setValue(row.label);
            label->setOnChanged([this, key](const QString &text) { setLabel(key, text); });
            label->input()->setOnSubmitted([this](const QString &) { submitted(); });
            line->addWidget(label, 1, Qt::AlignTop);
            auto *price = new MenuPriceField(
                m_currency, row.price, [this, key](const QString &text) { setPrice(key, text); },
                [this] { submitted(); });
            price->setObjectName(QStringLiteral("item-size-price-") + QString::number(place));
            line->addWidget(price, 1, Qt::AlignTop);
            auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                   t(QStringLiteral("menu.removeSize")));
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setShowTooltip(true);
            // The explicit `this->` is needed: the local button `remove` hides the method of the
            // same name.
            remove->setAction([this, key] { this->remove(key); });
            line->addWidget(remove, 0, Qt::AlignBottom);
            m_refs.insert(key, SizeRef{label, price, remove});
            column->addWidget(box);
        }
    }
    m_sizesError = sizesNote(QString(), this, true);
    m_sizesError->setObjectName(QStringLiteral("item-sizes-error"));
    column->addWidget(m_sizesError);
    // Adding the box to the section's layout gives it its parent, and with it everything inside.
    m_column->addWidget(m_sizesBox);
}

void ItemSizesSection::refresh()
{
    const state::Translator &t = m_t;
    // The last row cannot go, so its button is disabled; remove() checks the same limit.
    const bool removable = m_sizes.size() >= 2;
    for (const ItemSizeRow &row : m_sizes) {
        const SizeRef ref = m_refs.value(row.key);
        if (ref.label) {
            // Written only when it differs, which leaves a field alone while its own text is being
            // typed.
            if (ref.label->value() != row.label)
                ref.label->setValue(row.label);
            // The stored problem is a translation key; no entry means nullopt, which clears what
            // the field showed before.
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
    // An empty note is hidden so that it takes no room in the column.
    m_sizesError->setVisible(!error.isEmpty());
}

// Rows are tried in screen order, label before price, and the search ends at the first field
// found. A problem of the sizes as a whole belongs to no field and moves no focus.
void ItemSizesSection::focusFirstProblem()
{
    for (const ItemSizeRow &row : m_sizes) {
        const SizeRef ref = m_refs.value(row.key);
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

void ItemSizesSection::add()
{
    // Has to come before the append, while the list is still a single price. The emptied label
    // turns that row into a size the user must name; its price and key are kept.
    if (isSinglePrice(m_sizes))
        m_sizes.first().label.clear();
    m_sizes.append(ItemSizeRow{m_nextKey++, QString(), QString()});
    build();
    refresh();
    changed(false);
}

void ItemSizesSection::remove(int key)
{
    // Returning here also skips changed(), so a refused removal is not reported as an edit.
    if (m_sizes.size() < 2)
        return;
    m_sizes.removeIf([key](const ItemSizeRow &row) { return row.key == key; });
    // The problem maps are keyed separately from m_sizes and would otherwise keep entries for a
    // row that is gone.
    m_problems.labels.remove(key);
    m_problems.prices.remove(key);
    build();
    refresh();
    changed(false);
}

void ItemSizesSection::setLabel(int key, const QString &label)
{
    for (ItemSizeRow &row : m_sizes) {
        if (row.key == key)
            row.label = label;
    }
    m_problems.labels.remove(key);
    // Needed because a label can switch between the single price and the list; otherwise the shape
    // is the same and this returns at once.
    build();
    refresh();
    changed(false);
}

void ItemSizesSection::setPrice(int key, const QString &price)
{
    for (ItemSizeRow &row : m_sizes) {
        if (row.key == key)
            row.price = price;
    }
    m_problems.prices.remove(key);
    // A price changes the sizes' errors and the recipe's margins, never the rows.
    refresh();
    // There is no build() on this path because prices are not part of the shape.
    changed(true);
}

} // namespace velto::menu
