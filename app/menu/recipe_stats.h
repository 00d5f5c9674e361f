// The figures at the end of a recipe size's header: each an upper-cased title over its value, at
// the header's end in reading order, each label as large as its text.
#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace velto::menu {

// Placed here by hand rather than by layouts: a value's new text then moves only these labels,
// where a layout made the size's card, the builder and the page lay out again on every keystroke.
// The header is told of a new size only when the stats need more room than it last gave them.
class RecipeStats : public QWidget
{
public:
    explicit RecipeStats(int spacing, QWidget *parent = nullptr);
    ~RecipeStats() override;
    RecipeStats(const RecipeStats &) = delete;
    RecipeStats &operator=(const RecipeStats &) = delete;

    // A title over its value, after the stats added before; the labels' fonts are the caller's.
    void addStat(QLabel *title, QLabel *value);
    // Shows or hides a stat, title and value together.
    void setStatShown(int index, bool shown);
    [[nodiscard]] bool statShown(int index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Stat
    {
        QPointer<QLabel> title;
        QPointer<QLabel> value;
        bool shown = true;
    };

    [[nodiscard]] QSize natural() const;
    void place();
    // The labels placed again; the header asked for more room when they need it.
    void relayout();

    QList<Stat> m_stats;
    int m_spacing;
    // A column of a title over its value, as a layout would share a taller header between the
    // two: worked out on stand-ins, without a widget to post layouts to.
    std::unique_ptr<QVBoxLayout> m_column;
    QSpacerItem *m_titleRoom = nullptr;
    QSpacerItem *m_valueRoom = nullptr;
    // The size the header last read: a smaller need leaves it, a larger one tells it.
    mutable QSize m_told;
};

} // namespace velto::menu
