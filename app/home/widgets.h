// The small pieces every home card uses: the state box, the skeleton block, the text link, the
// scope line under the greeting, the weighted equal-height row and the staggered entrance.
#pragma once

#include "home/data/home_queries.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "kit/foundation/press.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace velto::kit {
class DashEntrance;
class DashIcon;
struct DashEntranceMotion;
} // namespace velto::kit

namespace velto::home {

// Centres its child in a box at least `minimumHeight` tall.
class HomeStateBox : public QWidget
{
public:
    HomeStateBox(QWidget *child, int minimumHeight, QWidget *parent = nullptr);
};

// The kit's skeleton block at full width with corner radius 12.
class HomeSkeleton : public kit::DashSkeleton
{
public:
    explicit HomeSkeleton(double height, QWidget *parent = nullptr);
    [[nodiscard]] double skeletonHeight() const { return m_height; }

private:
    double m_height;
};

struct HomeLinkSpec
{
    QString label;
    std::function<void()> onTap;
    std::function<void()> onIntent;
    bool arrow = false;
    std::optional<design::VeltoTextStyle> style;
    // The theme's colour the link is drawn in, the text's when none; read from the theme the
    // link stands in, so it follows a theme switch.
    QColor design::VeltoColors::*color = nullptr;
};

// A pressable text link, underlined while hovered or focused, at least 44 pixels tall.
class HomeLink : public kit::DashPressable
{
public:
    explicit HomeLink(HomeLinkSpec spec, QWidget *parent = nullptr);
    [[nodiscard]] QLabel *label() const { return m_label; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;
    void changeEvent(QEvent *event) override;

private:
    void recolor();
    HomeLinkSpec m_spec;
    QLabel *m_label;
    kit::DashIcon *m_arrow = nullptr;
};

// Spaces become no-break spaces, so a label never breaks inside the wrap.
[[nodiscard]] QString keepTogether(const QString &label);

// Branch, preset and zone labels separated by middle dots.
class HomeScopeLine : public QWidget
{
public:
    HomeScopeLine(const HomeData &data, const state::Translator &t, QWidget *parent = nullptr);
    [[nodiscard]] QStringList texts() const;
    // The texts a line made of this data shows.
    [[nodiscard]] static QStringList textsFor(const HomeData &data, const state::Translator &t);

private:
    std::vector<QLabel *> m_labels;
};

// Child rectangles of a weighted row: widths by weight after the gaps, one common height, the
// first child at the end edge in right-to-left.
[[nodiscard]] std::vector<QRect> homeEqualRowGeometry(const std::vector<int> &weights,
                                                      const std::vector<int> &heights, int width,
                                                      int gap, Qt::LayoutDirection direction);

class HomeEqualRow : public QWidget
{
public:
    HomeEqualRow(std::vector<QWidget *> children, std::vector<int> weights, int gap,
                 QWidget *parent = nullptr);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] std::vector<int> childHeights(int width) const;
    [[nodiscard]] std::vector<int> widthsFor(int width) const;
    void place();
    std::vector<QPointer<QWidget>> m_children;
    std::vector<int> m_weights;
    int m_gap;
};

// Shows a body just put into a shown card and lays the page out around it before the next frame.
// Left to the queue, the body showed a turn later and each level of the page took its new height
// in a pass of its own, each pass drawing a frame of a page still being laid out.
void homeSettleNow(QWidget *body);

// The entrance's shown value at `elapsed` for a section at `index` with `step` between sections:
// nothing until index × step, then 160 ms on the cubic (0.22, 1.0, 0.36, 1.0).
[[nodiscard]] double homeRevealValue(std::chrono::milliseconds elapsed, int index,
                                     std::chrono::milliseconds step);
// That entrance as the kit plays it, cut at the section's lower edge: the section is drawn as it
// stands for each frame (answers arrive and figures count up while it comes in), and a page
// entering around it leaves it out of the page's one picture.
[[nodiscard]] kit::DashEntranceMotion homeRevealMotion(int index, std::chrono::milliseconds step);

// Holds a card from building its first content in the turn its answer comes: built beside the
// strip and the others, it made that turn's frame late. Released once, `slot` steps after the
// first ask, so each held card builds in a turn of its own with the loop idle between.
class HomeHold
{
public:
    static constexpr std::chrono::milliseconds kStep{40};
    // The held cards' slots: the trend and the payment mix a frame or two after the strip, then
    // those below the fold, the delivery figures (the costliest) last.
    static constexpr int kTrend = 1;
    static constexpr int kPayments = 2;
    static constexpr int kBranches = 4;
    static constexpr int kMargin = 7;
    static constexpr int kDelivery = 10;
    HomeHold(QObject *owner, int slot, std::function<void()> release);
    // The step holds made from now on use; tests on a loaded machine widen it so that the held
    // cards' turns stay apart.
    static void setStep(std::chrono::milliseconds step);
    // Whether the card may build now; the first ask arms the release instead.
    [[nodiscard]] bool ready();
    // Asked and not yet released.
    [[nodiscard]] bool holding() const;

private:
    QTimer *m_timer;
    bool m_released = false;
};

// Fades its child in while it rises 6 pixels, once, after a delay of index × step, from when it
// is first shown.
class HomeReveal : public QWidget
{
public:
    HomeReveal(QWidget *child, int index, std::chrono::milliseconds step,
               QWidget *parent = nullptr);
    [[nodiscard]] double value() const;
    [[nodiscard]] QWidget *child() const { return m_child.data(); }
    // The running entrance, or nullptr before it starts and once it is over.
    [[nodiscard]] kit::DashEntrance *entrance() const;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<QWidget> m_child;
    int m_index;
    std::chrono::milliseconds m_step;
    QPointer<QObject> m_entrance;
    bool m_started = false;
};

} // namespace velto::home
