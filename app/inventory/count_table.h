// The table of a count's lines: a header row and rows of fixed height under it, which scroll
// inside the table (sideways too when the columns do not fit). Only the rows in view have
// widgets, and those widgets are handed from line to line as the table scrolls, so a count of
// hundreds of lines costs what one screenful costs and typing in one row rebinds only that row.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velto::design {
class VeltoClippedText;
} // namespace velto::design

namespace velto::inventory {

struct CountColumn
{
    QString label;
    std::optional<int> width; // none for the one flexible column
    bool alignEnd = false;
};

// One row's cells, one per column; the table sizes them, the binder fills them.
class CountRowWidget : public QWidget
{
public:
    CountRowWidget(const std::vector<CountColumn> &columns, QWidget *parent);
    [[nodiscard]] QWidget *cell(int column) const { return m_cells.at(column); }
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    void setTint(const std::optional<QColor> &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QWidget *> m_cells;
    std::optional<QColor> m_tint;
    int m_index = -1;
};

class CountTable : public QAbstractScrollArea
{
public:
    // Fills a row's cells for the line at the index; the first call for a widget builds them.
    using Binder = std::function<void(CountRowWidget *row, int index)>;

    static constexpr int kHeaderHeight = 44;
    static constexpr int kRowHeight = 56;
    static constexpr int kFlexibleMin = 224;

    CountTable(std::vector<CountColumn> columns, Binder binder, QWidget *parent = nullptr);

    void setRowCount(int count);
    [[nodiscard]] int rowCount() const { return m_count; }
    // Binds every row in view again.
    void rebindAll();
    // Binds the row of that line again when it is in view.
    void rebind(int index);
    // Shown in place of the rows while there are none.
    void setFooter(QWidget *footer);
    void setColumnLabels(const QStringList &labels);
    [[nodiscard]] CountRowWidget *rowWidget(int index) const;
    [[nodiscard]] const std::vector<CountRowWidget *> &rowWidgets() const { return m_pool; }
    [[nodiscard]] int contentWidth() const;
    void scrollToRow(int index);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutRows();
    [[nodiscard]] int fixedWidth() const;
    [[nodiscard]] int bodyHeight() const;

    std::vector<CountColumn> m_columns;
    Binder m_binder;
    int m_count = 0;
    QWidget *m_headerHolder;
    CountRowWidget *m_header;
    std::vector<design::VeltoClippedText *> m_headerLabels;
    QWidget *m_footer = nullptr;
    std::vector<CountRowWidget *> m_pool;
};

} // namespace velto::inventory
