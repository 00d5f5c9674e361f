// The table in which recipes per size label are edited: one row per ingredient, one column per
// label block, a number cell at each crossing; below it an ingredient picker and, when the host
// allows it, a new-label input. Cells are kept by row and column and updated in place; the
// table is laid out again only when its rows or columns change.
#pragma once

#include "menu/data/grid_model.h"

#include "platform/provider_container.h"

#include "api/client/inventory_catalog.h"

#include "kit/select.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace velto::kit {
class DashButton;
class DashSelect;
class DashTextInput;
} // namespace velto::kit

namespace velto::menu {

struct LabelGridSpec
{
    GridBlocks blocks;
    QMap<QString, api::OrgIngredient> ingredientsById;
    std::vector<kit::DashOption> options;
    QSet<QString> removableKeys;
    bool editable = true;
    std::function<void(GridBlocks)> onChanged;
    std::function<void(QString)> onAddLabel; // none: no new-label input
    std::function<void(QString)> onRemoveLabel;
    std::function<void()> onSubmit;
};

class LabelGridEditor : public QWidget
{
public:
    explicit LabelGridEditor(QWidget *parent = nullptr);

    void setSpec(LabelGridSpec spec);
    [[nodiscard]] const GridBlocks &blocks() const { return m_spec.blocks; }
    // The number cell of a row (by index) and a column key.
    [[nodiscard]] kit::DashTextInput *cell(int row, const QString &key) const;
    [[nodiscard]] kit::DashTextInput *labelInput() const { return m_labelInput; }
    [[nodiscard]] kit::DashButton *addLabelButton() const { return m_addLabel; }
    [[nodiscard]] kit::DashSelect *picker() const { return m_picker; }
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    void addLabel();
    // Marks the cell of an ingredient's row in a column as refused, shows the reason under it
    // until the cell is typed in, and puts the focus there.
    void markRefused(const QString &ingredientId, const QString &key, const QString &reason);
    // The line under a cell that tells why a save refused it.
    [[nodiscard]] QLabel *refusal(int row, const QString &key) const;

protected:
    // The table's corners follow its box as the box is resized.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void refresh();
    bool onCellKey(int row, const QString &key, QKeyEvent *event);
    void clearRefusal(int row, const QString &key);

    LabelGridSpec m_spec;
    QList<GridRow> m_rows;
    QStringList m_shape; // the row keys, then "|", then the column keys
    QString m_labelText;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_table = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_noLines = nullptr;
    QMap<QString, QPointer<kit::DashTextInput>> m_cells; // row index + "|" + column key
    QMap<QString, QPointer<QLabel>> m_refusals;          // keyed as the cells
    QWidget *m_tools = nullptr;
    kit::DashSelect *m_picker = nullptr;
    kit::DashTextInput *m_labelInput = nullptr;
    kit::DashButton *m_addLabel = nullptr;
};

// Before a grid's save: a typed quantity that does not read, or a line whose quantity was emptied,
// is never left out unsaid. Its cell is marked and takes the focus, a toast over `host` tells why,
// and this answers true; else false.
[[nodiscard]] bool refuseUnreadQuantities(QWidget *host, platform::ProviderContainer &container,
                                          LabelGridEditor *grid);

} // namespace velto::menu
