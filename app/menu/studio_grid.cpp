#include "menu/studio_grid.h"

#include "menu/menu_controls.h"
#include "menu/studio_column_menu.h"
#include "menu/studio_cost_fix.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/select.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

constexpr int kStudioColumnWidth = 168;
constexpr int kStudioNameWidth = 176;

QString studioCellId(int row, const QString &blockKey)
{
    return QString::number(row) + QLatin1Char('|') + blockKey;
}

QLabel *studioGridText(const QString &text, const design::VeltoTextStyle &style, bool muted,
                       QWidget *near)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    alignAtStart(label, near);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(near).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

void studioSetText(kit::DashTextInput *input, const QString &text)
{
    if (input->text() != text)
        input->setValue(text);
}

} // namespace

StudioRecipeGrid::StudioRecipeGrid(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    const state::Translator t = container.read(state::tProvider);
    setObjectName(QStringLiteral("studio-recipe-grid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_banner = new QLabel;
    m_banner->setObjectName(QStringLiteral("studio-follows-banner"));
    m_banner->setWordWrap(true);
    m_banner->setMargin(12);
    m_banner->setAutoFillBackground(true);
    {
        QPalette palette = m_banner->palette();
        palette.setColor(QPalette::Window, design::VeltoTheme::of(this).colors().infoSoft);
        m_banner->setPalette(palette);
    }
    m_banner->hide();
    column->addWidget(m_banner);

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto *table = new QWidget;
    m_table = table;
    m_grid = new QGridLayout(table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(0, 1);
    scroll->setWidget(table);
    column->addWidget(scroll);

    m_noLines = studioGridText(t(QStringLiteral("modeling.grid.noLines")),
                               design::DashType::small(), true, this);
    column->addWidget(m_noLines);

    m_add = new kit::DashSelect({}, t(QStringLiteral("modeling.grid.addIngredient")));
    m_add->setObjectName(QStringLiteral("studio-add-ingredient"));
    m_add->setPlaceholder(t(QStringLiteral("modeling.grid.addIngredient")));
    m_add->setSearchable(true, t(QStringLiteral("common.search")));
    m_add->setEmptyText(t(QStringLiteral("common.noResults")));
    m_add->setTriggerWidth(288);
    m_add->setOnChanged([this](const QVariant &value) {
        const QString id = value.toString();
        m_add->setValue(QVariant());
        if (!id.isEmpty())
            addIngredientRow(id);
    });
    column->addWidget(m_add, 0, Qt::AlignLeading);
}

void StudioRecipeGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Names and cost lines are placed for the reading direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

void StudioRecipeGrid::setOnChanged(std::function<void(GridBlocks)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void StudioRecipeGrid::setBlocks(const GridBlocks &blocks, const QStringList &recipeDirtyKeys)
{
    m_blocks = blocks;
    m_dirtyKeys = recipeDirtyKeys;
    rebuild();
}

void StudioRecipeGrid::setIngredients(const QList<api::OrgIngredient> &ingredients, qint64 revision)
{
    m_ingredients = ingredients;
    m_index = indexIngredients(ingredients);
    m_costs.setCatalogue(&m_index, revision);
    rebuild();
}

void StudioRecipeGrid::setAccess(bool canEdit, const std::optional<QString> &followedName)
{
    if (m_canEdit == canEdit && m_followed == followedName)
        return;
    m_canEdit = canEdit;
    m_followed = followedName;
    // Cells change kind (input or text): start over.
    for (QWidget *widget : std::as_const(m_cells))
        widget->deleteLater();
    m_cells.clear();
    m_places.clear();
    // The add-size button was one of the cells.
    m_addSize = nullptr;
    rebuild();
}

void StudioRecipeGrid::setSwapGroups(const QList<SwapGroup> &groups)
{
    const auto same = [](const SwapGroup &a, const SwapGroup &b) {
        return a.name == b.name && a.ingredientIds == b.ingredientIds;
    };
    if (std::equal(groups.begin(), groups.end(), m_swapGroups.begin(), m_swapGroups.end(), same))
        return;
    m_swapGroups = groups;
    rebuild();
}

void StudioRecipeGrid::setBaseNames(const QHash<QString, QString> &names)
{
    if (m_baseNames == names)
        return;
    m_baseNames = names;
    rebuild();
}

GridBlocks StudioRecipeGrid::visible() const
{
    GridBlocks out;
    for (const GridBlockPtr &block : m_blocks) {
        if (sizeOf(block).isActive)
            out << block;
    }
    return out;
}

void StudioRecipeGrid::set(const GridBlocks &edited)
{
    GridBlocks all = edited;
    for (const GridBlockPtr &block : m_blocks) {
        if (!sizeOf(block).isActive)
            all << block;
    }
    m_blocks = all;
    // The page answers with setBlocks and the dirty keys it works out.
    if (m_onChanged)
        m_onChanged(all);
    else
        rebuild();
}

void StudioRecipeGrid::addIngredientRow(const QString &ingredientId)
{
    const auto found = m_index.constFind(ingredientId);
    const QString unit = found == m_index.constEnd() ? QStringLiteral("g") : found->unit;
    const GridBlocks shown = visible();
    set(addRow(shown, ingredientId, unit));
    if (shown.isEmpty())
        return;
    const QString firstKey = shown.first()->key;
    QPointer<StudioRecipeGrid> self(this);
    QTimer::singleShot(0, this, [self, firstKey] {
        if (!self)
            return;
        // The lowest editable row of the first column.
        int best = -1;
        for (auto it = self->m_navigable.constBegin(); it != self->m_navigable.constEnd(); ++it) {
            const int row = it.key().section(QLatin1Char('|'), 0, 0).toInt();
            if (it.key().section(QLatin1Char('|'), 1) == firstKey && row > best)
                best = row;
        }
        if (best >= 0)
            self->m_navigable.value(studioCellId(best, firstKey))->focusEditor();
    });
}

QWidget *StudioRecipeGrid::cell(const QString &id, const std::function<QWidget *()> &make)
{
    QWidget *&slot = m_cells[id];
    if (!slot) {
        slot = make();
        slot->setObjectName(QStringLiteral("studio-cell-") + id);
        ++m_made;
    }
    return slot;
}

void StudioRecipeGrid::place(QWidget *widget, int row, int column)
{
    const QPair<int, int> at(row, column);
    const auto known = m_places.constFind(widget);
    if (known != m_places.constEnd() && *known == at)
        return;
    if (known != m_places.constEnd())
        m_grid->removeWidget(widget);
    m_grid->addWidget(widget, row, column);
    m_places.insert(widget, at);
}

QString StudioRecipeGrid::costLine(const ColumnCost &cost) const
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    switch (cost.kind) {
    case ColumnCost::Kind::NoLines:
        return QStringLiteral("—");
    case ColumnCost::Kind::Incomplete:
        return t(QStringLiteral("menu.studio.recipe.incomplete"));
    case ColumnCost::Kind::Known:
        break;
    }
    // Each figure kept whole, so the cost reads before the margin in either direction; the mark
    // makes the line right to left on an Arabic page, where only the isolates hold strong letters.
    QString text = (layoutDirection() == Qt::RightToLeft ? QString(QChar(0x200F)) : QString())
                   + (cost.estimated ? QStringLiteral("≈ ") : QString())
                   + state::ltr(format.fmtMoney(double(cost.piastres)));
    if (!cost.complete)
        text += QStringLiteral(" · ") + t(QStringLiteral("menu.studio.recipe.incomplete"));
    else if (cost.marginRatio)
        text += QStringLiteral(" · ") + state::ltr(format.fmtPercent(*cost.marginRatio));
    return text;
}

void StudioRecipeGrid::rebuild()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const std::shared_ptr<state::CatalogPort> rules = m_container.read(state::catalogPortProvider);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    const std::optional<QString> orgId = m_container.read(state::orgIdProvider);
    const GridBlocks shown = visible();
    const bool locked = readOnly();
    m_rows = buildGridRows(shown);
    m_navigable.clear();
    QSet<QWidget *> used;

    if (m_followed) {
        state::TranslateOptions named;
        named.args["name"] = m_followed->toStdString();
        m_banner->setText(t(QStringLiteral("modeling.grid.followsReadOnly"), named));
    }
    m_banner->setVisible(m_followed.has_value());

    // Header row.
    QWidget *corner = cell(QStringLiteral("head"), [&] {
        return studioGridText(t(QStringLiteral("recipes.ingredient")),
                              design::DashType::tableHeader(), true, this);
    });
    place(corner, 0, 0);
    used << corner;
    QWidget *priceLabel = cell(QStringLiteral("price-label"), [&] {
        return studioGridText(t(QStringLiteral("common.price")) + QStringLiteral(" (")
                                  + format.currencyLabel() + QLatin1Char(')'),
                              design::DashType::smallMedium(), false, this);
    });
    place(priceLabel, 1, 0);
    used << priceLabel;

    for (int c = 0; c < shown.size(); ++c) {
        const SizeBlock &block = sizeOf(shown[c]);
        const QString key = block.key;
        const int column = c + 1;
        const bool changedHeader = m_dirtyKeys.contains(key) || !block.id
                                   || block.label != block.savedLabel.value_or(QString());
        // The size's name (a fixed text for the single unnamed size) and, for editors, its menu.
        QWidget *header = cell(QStringLiteral("header|") + key, [&] {
            auto *box = new QWidget;
            auto *line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(2);
            auto *fixed = studioGridText(t(QStringLiteral("menu.priceSection")),
                                         design::DashType::smallStrong(), false, this);
            fixed->setObjectName(QStringLiteral("fixed"));
            fixed->setMinimumHeight(44);
            line->addWidget(fixed, 1);
            auto *input = new kit::DashTextInput;
            input->setObjectName(QStringLiteral("label"));
            input->setPlaceholder(t(QStringLiteral("menu.studio.sizes.labelPh")));
            input->setLabel(t(QStringLiteral("menu.sizeLabel")));
            input->setOnChanged([this, key](const QString &text) {
                GridBlocks next;
                for (const GridBlockPtr &b : visible())
                    next << (b->key == key ? sizeOf(b).withLabel(text) : b);
                set(next);
            });
            line->addWidget(input, 1);
            auto *menu = new StudioColumnMenu(t, [rules](double quantity, double factor) {
                return rules->scaleQty(quantity, factor);
            });
            line->addWidget(menu, 0, Qt::AlignVCenter);
            return box;
        });
        {
            const bool fixedLabel = block.label == QLatin1String("one_size");
            header->findChild<QLabel *>(QStringLiteral("fixed"))->setVisible(fixedLabel);
            auto *input = header->findChild<kit::DashTextInput *>(QStringLiteral("label"));
            input->setVisible(!fixedLabel);
            if (!fixedLabel)
                studioSetText(input, block.label);
            input->setInputEnabled(m_canEdit);
            auto *menu = static_cast<StudioColumnMenu *>(
                header->findChild<QWidget *>(QStringLiteral("studio-column-menu")));
            // The menu needs the edit right; a followed recipe locks copying and scaling.
            menu->setVisible(m_canEdit);
            if (m_canEdit)
                menu->setInputs(shown[c], c, shown, m_followed.has_value(),
                                [this](GridBlocks blocks) { set(blocks); });
        }
        header->setMinimumWidth(kStudioColumnWidth);
        header->setAutoFillBackground(changedHeader);
        {
            QPalette palette = header->palette();
            QColor tint = colors.accent;
            tint.setAlphaF(0.08);
            palette.setColor(QPalette::Window, tint);
            header->setPalette(palette);
        }
        place(header, 0, column);
        used << header;

        QWidget *price = cell(QStringLiteral("price|") + key, [&] {
            auto *input = new kit::DashTextInput;
            input->setTextDirection(Qt::LeftToRight);
            input->setOnChanged([this, key](const QString &text) {
                const QString clean = state::cleanDecimal(state::latinDigits(text));
                GridBlocks next;
                for (const GridBlockPtr &b : visible())
                    next << (b->key == key ? sizeOf(b).withPrice(clean) : b);
                set(next);
            });
            input->setOnKeyEvent([this, key](QKeyEvent *event) { return onKey(-1, key, event); });
            return input;
        });
        auto *priceInput = static_cast<kit::DashTextInput *>(price);
        state::TranslateOptions sized;
        sized.args["size"] = block.label.toStdString();
        priceInput->setLabel(t(QStringLiteral("modeling.grid.priceAria"), sized));
        studioSetText(priceInput, block.price);
        priceInput->setInputEnabled(m_canEdit);
        priceInput->setInvalid(false);
        price->setAutoFillBackground(block.price != block.savedPrice.value_or(QString()));
        {
            QPalette palette = price->palette();
            QColor tint = colors.accent;
            tint.setAlphaF(0.08);
            palette.setColor(QPalette::Window, tint);
            price->setPalette(palette);
        }
        if (m_canEdit)
            m_navigable.insert(studioCellId(-1, key), priceInput);
        place(price, 1, column);
        used << price;
    }

    // Ingredient rows.
    for (int r = 0; r < m_rows.size(); ++r) {
        const GridRow &row = m_rows[r];
        const int gridRow = r + 2;
        const auto found = m_index.constFind(row.ingredientId);
        const bool known = found != m_index.constEnd();
        const bool own = row.source == LineSource::Own;
        QWidget *name = cell(QStringLiteral("name|") + row.rowKey, [&] {
            auto *box = new QWidget;
            auto *lines = new QVBoxLayout(box);
            lines->setContentsMargins(4, 4, 4, 4);
            lines->setSpacing(2);
            auto *label = studioGridText(QString(), design::DashType::body(), !own, this);
            label->setObjectName(QStringLiteral("name"));
            lines->addWidget(label);
            auto *tag = studioGridText(QString(), design::DashType::meta(), true, this);
            tag->setObjectName(QStringLiteral("tag"));
            lines->addWidget(tag);
            auto *swap = new QWidget;
            swap->setObjectName(QStringLiteral("swap"));
            auto *swapLine = new QHBoxLayout(swap);
            swapLine->setContentsMargins(0, 0, 0, 0);
            swapLine->addStretch(1);
            swap->hide();
            lines->addWidget(swap);
            auto *fix = new QWidget;
            fix->setObjectName(QStringLiteral("fix"));
            auto *fixLine = new QHBoxLayout(fix);
            fixLine->setContentsMargins(0, 0, 0, 0);
            fixLine->addStretch(1);
            fix->hide();
            lines->addWidget(fix);
            box->setMinimumWidth(kStudioNameWidth);
            return box;
        });
        auto *nameLabel = name->findChild<QLabel *>(QStringLiteral("name"));
        nameLabel->setText(known ? found->name
                                 : t(QStringLiteral("modeling.grid.unknownIngredient")));
        // The grid may have been built before it joined a right-to-left window.
        alignAtStart(nameLabel, this);
        auto *tag = name->findChild<QLabel *>(QStringLiteral("tag"));
        QString tagText;
        if (row.source == LineSource::Base) {
            // The base of the first column that holds the line.
            std::optional<QString> baseId;
            for (const GridBlockPtr &b : shown) {
                if (!row.sizeKeys.isEmpty() && b->key == row.sizeKeys.first())
                    baseId = b->baseId;
            }
            state::TranslateOptions named;
            named.args["name"]
                = (baseId ? m_baseNames.value(*baseId, QStringLiteral("—")) : QStringLiteral("—"))
                      .toStdString();
            tagText = t(QStringLiteral("modeling.grid.tagBase"), named);
        } else if (row.source == LineSource::Rule) {
            tagText = t(QStringLiteral("modeling.grid.tagRule"));
        } else if (row.source == LineSource::Linked) {
            state::TranslateOptions named;
            named.args["name"] = m_followed.value_or(QStringLiteral("—")).toStdString();
            tagText = t(QStringLiteral("modeling.grid.tagLinked"), named);
        }
        tag->setText(tagText);
        tag->setVisible(!tagText.isEmpty());
        {
            // An ingredient an attached group swaps (milk, coffee beans) says which group.
            std::optional<QString> group;
            if (known && row.source != LineSource::Rule) {
                const auto slugOf = [this](const QString &id) -> std::optional<QString> {
                    const auto ingredient = m_index.constFind(id);
                    if (ingredient == m_index.constEnd() || ingredient->categorySlug.isEmpty())
                        return std::nullopt;
                    return ingredient->categorySlug;
                };
                group = swapGroupFor(slugOf(row.ingredientId), m_swapGroups, slugOf);
            }
            QString swapText;
            if (group) {
                state::TranslateOptions named;
                named.args["group"] = group->toStdString();
                swapText = t(QStringLiteral("modeling.grid.swappable"), named);
            }
            auto *swap = name->findChild<QWidget *>(QStringLiteral("swap"));
            if (swap->accessibleName() != swapText) {
                swap->setAccessibleName(swapText);
                delete swap->findChild<kit::DashBadge *>();
                if (!swapText.isEmpty())
                    static_cast<QHBoxLayout *>(swap->layout())
                        ->insertWidget(0, new kit::DashBadge(swapText, design::DashTone::Neutral));
            }
            swap->setVisible(!swapText.isEmpty());
        }
        {
            auto *fix = name->findChild<QWidget *>(QStringLiteral("fix"));
            auto *button = static_cast<StudioFixCostButton *>(
                fix->findChild<QWidget *>(QStringLiteral("studio-fix-cost")));
            const bool wanted = known && !found->costPerUnit && !locked;
            if (wanted && !button) {
                button = new StudioFixCostButton(m_container, *found, orgId);
                static_cast<QHBoxLayout *>(fix->layout())->insertWidget(0, button);
            } else if (wanted) {
                button->setIngredient(*found, orgId);
            } else if (button) {
                // Its popover and state go with it.
                delete button;
            }
            fix->setVisible(wanted);
        }
        place(name, gridRow, 0);
        used << name;

        for (int c = 0; c < shown.size(); ++c) {
            const QString key = shown[c]->key;
            const std::optional<QString> value = row.cells.contains(key)
                                                     ? std::optional<QString>(row.cells.value(key))
                                                     : std::nullopt;
            QWidget *widget;
            if (own && !locked) {
                widget = cell(QStringLiteral("qty|") + row.rowKey + QLatin1Char('|') + key, [&] {
                    auto *input = new kit::DashTextInput;
                    // A row keeps its unit: the cell is keyed by the row.
                    input->setTrailing(studioGridText(unitWord(t, row.unit),
                                                      design::DashType::small(), true, this));
                    input->setPlaceholder(QStringLiteral("—"));
                    input->setTextDirection(Qt::LeftToRight);
                    input->setSelectAllOnFocus(true);
                    const QString ingredientId = row.ingredientId;
                    const QString unit = row.unit;
                    input->setOnChanged([this, key, ingredientId, unit](const QString &text) {
                        const QString clean = state::cleanDecimal(state::latinDigits(text));
                        set(setCell(visible(), key, ingredientId, clean, unit));
                    });
                    const QString rowKey = row.rowKey;
                    input->setOnKeyEvent([this, rowKey, key](QKeyEvent *event) {
                        for (int i = 0; i < m_rows.size(); ++i) {
                            if (m_rows[i].rowKey == rowKey)
                                return onKey(i, key, event);
                        }
                        return false;
                    });
                    return input;
                });
                auto *input = static_cast<kit::DashTextInput *>(widget);
                studioSetText(input, value.value_or(QString()));
                // Named anew only when the ingredient or the size label changed.
                const QString name = known ? found->name : QString();
                const QString ariaKey = name + QChar(0x1f) + shown[c]->label;
                if (input->property("aria").toString() != ariaKey) {
                    input->setProperty("aria", ariaKey);
                    state::TranslateOptions aria;
                    aria.args["ingredient"] = name.toStdString();
                    aria.args["size"] = shown[c]->label.toStdString();
                    input->setLabel(t(QStringLiteral("modeling.grid.cellAria"), aria));
                }
                m_navigable.insert(studioCellId(r, key), input);
            } else {
                widget = cell(QStringLiteral("qtext|") + row.rowKey + QLatin1Char('|') + key, [&] {
                    auto *label = studioGridText(QString(), design::DashType::mono(), true, this);
                    label->setMargin(4);
                    return label;
                });
                // A dash and a figure stand at the same edge whatever their script.
                alignAtEnd(static_cast<QLabel *>(widget), this);
                static_cast<QLabel *>(widget)->setText(value ? state::ltr(*value) + QLatin1Char(' ')
                                                                   + unitWord(t, row.unit)
                                                             : QStringLiteral("—"));
            }
            widget->setMinimumWidth(kStudioColumnWidth);
            place(widget, gridRow, c + 1);
            used << widget;
        }

        if (own && !locked) {
            QWidget *remove = cell(QStringLiteral("remove|") + row.rowKey, [&] {
                auto *button = new kit::DashIconButton(
                    QStringLiteral("trash-2"),
                    t(QStringLiteral("recipes.builder.removeIngredient")));
                button->setVariant(kit::DashButtonVariant::Ghost);
                button->setShowTooltip(true);
                const QString ingredientId = row.ingredientId;
                button->setAction(
                    [this, ingredientId] { set(removeRow(visible(), ingredientId)); });
                return button;
            });
            place(remove, gridRow, int(shown.size()) + 1);
            used << remove;
        }
    }

    // Cost row.
    const int costRow = int(m_rows.size()) + 2;
    QWidget *costLabel = cell(QStringLiteral("cost-label"), [&] {
        return studioGridText(t(QStringLiteral("modeling.grid.cost")),
                              design::DashType::smallMedium(), false, this);
    });
    place(costLabel, costRow, 0);
    used << costLabel;
    for (int c = 0; c < shown.size(); ++c) {
        const SizeBlock &block = sizeOf(shown[c]);
        QWidget *cost = cell(QStringLiteral("cost|") + block.key, [&] {
            auto *label = studioGridText(QString(), design::DashType::small(), true, this);
            label->setMargin(4);
            return label;
        });
        alignAtEnd(static_cast<QLabel *>(cost), this);
        const ColumnCost figure = m_costs.of(*rules, block, m_dirtyKeys.contains(block.key));
        static_cast<QLabel *>(cost)->setText(costLine(figure));
        static_cast<QLabel *>(cost)->setFont(figure.kind == ColumnCost::Kind::Known
                                                 ? design::DashType::mono().font()
                                                 : design::DashType::small().font());
        place(cost, costRow, c + 1);
        used << cost;
    }

    if (!locked) {
        if (!m_addSize) {
            m_addSize = new kit::DashButton(t(QStringLiteral("modeling.grid.addSize")));
            m_addSize->setObjectName(QStringLiteral("studio-add-size"));
            m_addSize->setVariant(kit::DashButtonVariant::Ghost);
            m_addSize->setButtonSize(kit::DashButtonSize::Compact);
            m_addSize->setIcon(QStringLiteral("plus"));
            m_addSize->setAction([this] { set(addSizeBlock(visible())); });
            // Whole, with the grid scrolling sideways on a narrow window rather than cutting it.
            m_addSize->setMinimumWidth(m_addSize->sizeHint().width());
            m_cells.insert(QStringLiteral("add-size"), m_addSize);
        }
        place(m_addSize, 0, int(shown.size()) + 1);
        used << m_addSize;
    }

    // Drop what this build did not use.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (used.contains(it.value())) {
            ++it;
            continue;
        }
        if (it.value() == m_addSize)
            m_addSize = nullptr;
        m_grid->removeWidget(it.value());
        m_places.remove(it.value());
        it.value()->deleteLater();
        it = m_cells.erase(it);
    }

    QSet<QString> ownIds;
    for (const GridRow &row : m_rows) {
        if (row.source == LineSource::Own)
            ownIds.insert(row.ingredientId);
    }
    m_add->setOptions(ingredientOptions(m_ingredients, t, ownIds));
    m_add->setVisible(!locked);
    m_noLines->setVisible(m_rows.isEmpty());
    // The grid scrolls sideways only: the area is as tall as the table.
    m_grid->activate();
    m_scroll->setFixedHeight(m_table->sizeHint().height()
                             + m_scroll->horizontalScrollBar()->sizeHint().height());
}

bool StudioRecipeGrid::onKey(int row, const QString &blockKey, QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    int step = 0;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Down || (enter && !(event->modifiers() & Qt::ShiftModifier)))
        step = 1;
    else if (event->key() == Qt::Key_Up || (enter && (event->modifiers() & Qt::ShiftModifier)))
        step = -1;
    if (step == 0)
        return false;
    kit::DashTextInput *target = m_navigable.value(studioCellId(row + step, blockKey));
    if (!target)
        return false;
    target->focusEditor(Qt::TabFocusReason);
    return true;
}

kit::DashTextInput *StudioRecipeGrid::priceInput(const QString &blockKey) const
{
    return static_cast<kit::DashTextInput *>(m_cells.value(QStringLiteral("price|") + blockKey));
}

kit::DashTextInput *StudioRecipeGrid::labelInput(const QString &blockKey) const
{
    const QWidget *header = m_cells.value(QStringLiteral("header|") + blockKey);
    auto *input
        = header ? header->findChild<kit::DashTextInput *>(QStringLiteral("label")) : nullptr;
    return input && !input->isHidden() ? input : nullptr;
}

StudioColumnMenu *StudioRecipeGrid::columnMenu(const QString &blockKey) const
{
    const QWidget *header = m_cells.value(QStringLiteral("header|") + blockKey);
    auto *menu = header ? static_cast<StudioColumnMenu *>(
                     header->findChild<QWidget *>(QStringLiteral("studio-column-menu")))
                        : nullptr;
    return menu && !menu->isHidden() ? menu : nullptr;
}

StudioFixCostButton *StudioRecipeGrid::fixCostButton(const QString &rowKey) const
{
    const QWidget *name = m_cells.value(QStringLiteral("name|") + rowKey);
    return name ? static_cast<StudioFixCostButton *>(
               name->findChild<QWidget *>(QStringLiteral("studio-fix-cost")))
                : nullptr;
}

QString StudioRecipeGrid::swapText(const QString &rowKey) const
{
    const QWidget *name = m_cells.value(QStringLiteral("name|") + rowKey);
    const auto *swap = name ? name->findChild<QWidget *>(QStringLiteral("swap")) : nullptr;
    return swap && !swap->isHidden() ? swap->accessibleName() : QString();
}

QString StudioRecipeGrid::tagText(const QString &rowKey) const
{
    const QWidget *name = m_cells.value(QStringLiteral("name|") + rowKey);
    const auto *tag = name ? name->findChild<QLabel *>(QStringLiteral("tag")) : nullptr;
    return tag && !tag->isHidden() ? tag->text() : QString();
}

kit::DashTextInput *StudioRecipeGrid::quantityInput(const QString &rowKey,
                                                    const QString &blockKey) const
{
    return static_cast<kit::DashTextInput *>(
        m_cells.value(QStringLiteral("qty|") + rowKey + QLatin1Char('|') + blockKey));
}

QString StudioRecipeGrid::costText(const QString &blockKey) const
{
    const auto *label = static_cast<QLabel *>(m_cells.value(QStringLiteral("cost|") + blockKey));
    return label ? label->text() : QString();
}

QString StudioRecipeGrid::quantityText(const QString &rowKey, const QString &blockKey) const
{
    if (kit::DashTextInput *input = quantityInput(rowKey, blockKey))
        return input->text();
    const auto *label = static_cast<QLabel *>(
        m_cells.value(QStringLiteral("qtext|") + rowKey + QLatin1Char('|') + blockKey));
    return label ? label->text() : QString();
}

} // namespace velto::menu
