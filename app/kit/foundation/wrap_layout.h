#pragma once
// A layout that places its items in runs that wrap when the width runs out (8-pixel gaps by
// default), aligned to the start or the end of the reading direction. Qt does not mirror custom
// layouts, so the runs mirror here in right-to-left widgets. Given less height than its runs take,
// it puts the runs that do not fit out of sight whole (the first always shows).

#include <QLayout>

#include <vector>

namespace velto::kit {

class DashWrapLayout : public QLayout
{
public:
    explicit DashWrapLayout(QWidget *parent = nullptr, int spacingAcross = 8, int spacingDown = 8);
    ~DashWrapLayout() override;

    // Runs hug the end edge instead of the start edge.
    void setEndAligned(bool end)
    {
        m_end = end;
        invalidate();
    }

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // The height of the first run at that width: what shows where the height is one run's.
    [[nodiscard]] int firstRunHeight(int width) const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays out (or only measures) within rect; returns the height used, and the first run's
    // height through firstRun.
    int arrange(const QRect &rect, bool apply, int *firstRun = nullptr) const;

    std::vector<QLayoutItem *> m_items;
    int m_across;
    int m_down;
    bool m_end = false;
};

} // namespace velto::kit
