// The studio's recipe grid: one column per size (label, price, the quantity of every ingredient,
// cost and margin) and one row per ingredient, own lines editable and inherited ones (base, rule,
// linked) shown shaded. Cells are kept by id and updated in place, so the focused input keeps its
// caret through every keystroke; an edit that keeps the grid's shape (the same columns and the
// same lines in each) sets only the cells and figures of the columns it changed, and the grid is
// built again only when its shape changes, once for however many changes came meanwhile, a batch of
// rows a rest after the page's turn, the table fitted once its last row stands. Up, Down, Enter and
// Shift+Enter move within a column. The rows shown stop at the kit's row cap; the rest are told.
#pragma once

#include "menu/data/studio_costs.h"
#include "menu/data/studio_drafts.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_bases.h"
#include "platform/provider_container.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QPainter;
class QScrollArea;
class QTimer;

namespace velto::design {
struct VeltoTextStyle;
} // namespace velto::design

namespace velto::kit {
class DashButton;
class DashSelect;
class DashTextInput;
} // namespace velto::kit

namespace velto::menu {

class StudioColumnMenu;
class StudioFixCostButton;

class StudioRecipeGrid : public QWidget
{
public:
    StudioRecipeGrid(platform::ProviderContainer &container, QWidget *parent = nullptr);

    void setOnChanged(std::function<void(GridBlocks)> onChanged);
    // Told each time a build stands with its last row.
    void setOnBuilt(std::function<void()> onBuilt) { m_onBuilt = std::move(onBuilt); }
    // The whole list; inactive sizes are kept out of sight and handed back untouched.
    void setBlocks(const GridBlocks &blocks, const QStringList &recipeDirtyKeys);
    // A new list or revision costs every estimate again.
    void setIngredients(const QList<api::OrgIngredient> &ingredients, qint64 revision);
    // canEdit: labels, prices and columns; followedName: the recipe follows that item's.
    void setAccess(bool canEdit, const std::optional<QString> &followedName);
    // The organisation's recipe bases by id, for the tags of base rows.
    void setBaseNames(const QHash<QString, QString> &names);
    // The attached groups whose options swap ingredients, for the swappable badge of a row.
    void setSwapGroups(const QList<SwapGroup> &groups);
    // The organisation's packaging rules and what they match the item by, for the estimate of a
    // size not saved yet.
    void setPackaging(const QList<api::PackagingRuleOut> &rules,
                      const std::optional<QString> &itemId, const QString &categoryId);

    [[nodiscard]] kit::DashTextInput *priceInput(const QString &blockKey) const;
    // The refusal shown under a size's price; empty while the price reads.
    [[nodiscard]] QString priceRefusal(const QString &blockKey) const;
    [[nodiscard]] kit::DashTextInput *labelInput(const QString &blockKey) const;
    [[nodiscard]] StudioColumnMenu *columnMenu(const QString &blockKey) const;
    [[nodiscard]] StudioFixCostButton *fixCostButton(const QString &rowKey) const;
    // An inherited row's tag as drawn (cut to its room), empty without one.
    [[nodiscard]] QString tagText(const QString &rowKey) const;
    // The swappable badge's text of a row, empty without one.
    [[nodiscard]] QString swapText(const QString &rowKey) const;
    [[nodiscard]] kit::DashTextInput *quantityInput(const QString &rowKey,
                                                    const QString &blockKey) const;
    [[nodiscard]] QString costText(const QString &blockKey) const;
    [[nodiscard]] QString quantityText(const QString &rowKey, const QString &blockKey) const;
    [[nodiscard]] kit::DashSelect *addIngredient() const { return m_add; }
    [[nodiscard]] kit::DashButton *addSizeButton() const { return m_addSize; }
    // Cells made since the grid was built: updates reuse them.
    [[nodiscard]] int cellsMade() const { return m_made; }
    // Whether the cells show the last blocks handed in (a build waits for a rest, row by row).
    [[nodiscard]] bool built() const { return !m_building; }
    [[nodiscard]] ColumnCosts &costs() { return m_costs; }
    // Adds a row of the ingredient to every shown column, as the add select does.
    void addIngredientRow(const QString &ingredientId);

protected:
    void changeEvent(QEvent *event) override;

private:
    // The rows' backdrop: tinted header and cost rows, rules, inherited rows shaded.
    void paintRows(QPainter &painter, const QWidget *table) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What one update reads once.
    struct Pass
    {
        state::Translator t;
        state::DashFormat format;
        std::shared_ptr<state::CatalogPort> rules;
        GridBlocks shown;
        bool locked = false;
    };
    [[nodiscard]] Pass pass() const;
    // Asks for the grid to be built again from its inputs, once, after the loop has rested.
    void rebuild();
    // One batch of the build, each after a rest: the header rows, then rows up to a batch of
    // cells at a time, then the cost row and the fit.
    void buildStep();
    void beginBuild();
    void finishBuild();
    // False when the shown blocks are not of the shape last built.
    bool updateInPlace();
    // settleCells: lays out the cells' own layouts first (after a build).
    void fitHeight(bool settleCells);
    // A cost line keeps its size while its words change, so recosting a column lays out that
    // line alone rather than the whole table; a text that needs another height resizes it.
    static void keepCostSize(QLabel *label);
    void set(const GridBlocks &visible);
    bool onKey(int row, const QString &blockKey, QKeyEvent *event);
    QWidget *cell(const QString &id, const std::function<QWidget *()> &make);
    void place(QWidget *widget, int row, int column);
    [[nodiscard]] GridBlocks visible() const;
    [[nodiscard]] bool readOnly() const { return !m_canEdit || m_followed.has_value(); }
    [[nodiscard]] QString costLine(const Pass &pass, const ColumnCost &cost) const;
    static QString navigationKey(int row, const QString &blockKey);
    static QLabel *gridText(const QString &text, const design::VeltoTextStyle &style, bool muted,
                            QWidget *near);

    // The cells, made when missing and set from the pass (studio_grid_cells.cpp).
    // full: everything, else what an edit of the column changes.
    QWidget *headerCell(int column, const Pass &pass, bool full);
    void menuInputs(QWidget *header, int column, const Pass &pass);
    QWidget *priceCell(int column, const Pass &pass, bool full);
    QWidget *nameCell(int row, const Pass &pass);
    QWidget *quantityCell(int row, int column, const Pass &pass);
    QWidget *removeCell(int row, const Pass &pass);
    QWidget *costCell(int column, const Pass &pass);

    platform::ProviderContainer &m_container;
    std::function<void(GridBlocks)> m_onChanged;
    std::function<void()> m_onBuilt;
    GridBlocks m_blocks;
    QStringList m_dirtyKeys;
    QList<api::OrgIngredient> m_ingredients;
    std::optional<qint64> m_ingredientsRevision;
    IngredientIndex m_index;
    ColumnCosts m_costs;
    QString m_packagingShown;
    bool m_canEdit = false;
    std::optional<QString> m_followed;
    QHash<QString, QString> m_baseNames;
    QList<SwapGroup> m_swapGroups;
    QList<GridRow> m_rows;
    // Row index by row key, of the last build.
    QHash<QString, int> m_rowIndex;
    // The shown blocks and unsaved keys the cells show, none before the first build.
    std::optional<GridBlocks> m_built;
    QStringList m_builtDirty;
    // The accessible name of each quantity input, by what it was made from.
    QHash<const QWidget *, QString> m_aria;

    QScrollArea *m_scroll;
    QWidget *m_table;
    QGridLayout *m_grid;
    QHash<QString, QWidget *> m_cells;
    QHash<QWidget *, QPair<int, int>> m_places;
    // Which cell stands at each place.
    QHash<QPair<int, int>, QWidget *> m_occupants;
    // Editable cells of the last build by (row, block key); row -1 is the price.
    QHash<QString, kit::DashTextInput *> m_navigable;
    QLabel *m_banner;
    QLabel *m_noLines;
    QLabel *m_more;
    QTimer *m_buildTimer;
    // A build asked for or under way; the rows placed so far (-1: it starts anew).
    bool m_building = false;
    int m_nextRow = -1;
    int m_rowsShown = 0;
    std::optional<Pass> m_pass;
    QSet<QWidget *> m_used;
    // What waits for the build to stand (the focus of an added row).
    std::vector<std::function<void()>> m_whenBuilt;
    kit::DashSelect *m_add;
    kit::DashButton *m_addSize = nullptr;
    int m_made = 0;
};

} // namespace velto::menu
