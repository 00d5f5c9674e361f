// An order's line in the sheet as one painted widget: a sheet of 60 lines built six labels and
// four layouts a line, and its open time was theirs. Each text is shaped once, on one line, and
// laid out again only at a width it wraps at.
#pragma once

#include "design/tokens/colors.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QTextLayout;
class QTextLine;

namespace velto::orders {

// One text of a line: at the start (the item, its price, add-ons, notes) or in the trailing
// column (its amount and cost); muted ones are drawn in the disabled colour.
struct SheetLineText
{
    QString name; // what it is: "line-title", "line-amount", ...
    QString text;
    bool muted = false;
    bool atEnd = false;
};

// The texts shaped for the lines of one sheet: a text its lines repeat (a price, an add-on, a
// cost) in the same font and direction is shaped once, on one line, for all of them.
class SheetLineShapes
{
public:
    struct Shaped
    {
        std::shared_ptr<QTextLayout> layout; // laid out on one line; never laid out again
        qreal natural = 0;
        qreal height = 0;
    };
    [[nodiscard]] Shaped shaped(const QString &text, const QFont &font,
                                Qt::LayoutDirection direction);

private:
    QHash<QString, Shaped> m_found;
};

// A pill beside the line's first text.
struct SheetLinePill
{
    QString label;
    design::DashTone tone = design::DashTone::Neutral;
};

class SheetLine : public QWidget
{
public:
    // `startInset` indents the whole line from its reading start; `bottomGap` follows it.
    SheetLine(std::vector<SheetLineText> texts, std::vector<SheetLinePill> pills = {},
              int startInset = 0, int bottomGap = 0,
              std::shared_ptr<SheetLineShapes> shapes = nullptr, QWidget *parent = nullptr);
    ~SheetLine() override;

    // A widget under the texts, as wide as the line when it grows, else at its start.
    void addBelow(QWidget *widget);

    [[nodiscard]] const std::vector<SheetLineText> &texts() const { return m_texts; }
    [[nodiscard]] const std::vector<SheetLinePill> &pills() const { return m_pills; }

    // Where each text stands at the line's width: its box, its lines, and the text each line
    // holds (together the whole text: nothing is cut).
    struct Shown
    {
        QString name;
        QRectF box;
        QStringList lines;
        QList<QRectF> lineBoxes; // the ink each line's text takes
    };
    [[nodiscard]] std::vector<Shown> shown() const;
    [[nodiscard]] std::vector<QRectF> pillBoxes() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Placed
    {
        std::vector<QRectF> texts; // in the widget, mirrored for right to left
        std::vector<QRectF> pills;
        std::vector<QRect> below;
        int height = 0;
    };
    // One text, shaped once on one line; laid out again only at a width it wraps at.
    struct Laid
    {
        // Shared with the sheet's other lines of the same text until it must wrap here.
        std::shared_ptr<QTextLayout> layout;
        bool own = false;
        qreal natural = 0;
        qreal naturalHeight = 0;
        qreal laidAt = -1; // the width of the lines the layout holds
        std::map<int, qreal> heights;
    };
    void shape() const;
    [[nodiscard]] qreal heightAt(Laid &laid, int width) const;
    void layOutAt(Laid &laid, qreal width) const;
    // The layout's lines as they stand in a box `width` wide.
    void linesFor(Laid &laid, qreal width) const;
    [[nodiscard]] qreal lineOffset(std::size_t text, const QTextLine &line, qreal width) const;
    // Places what the line holds at `width`; kept for that width.
    const Placed &placed(int width) const;
    void changed();

    std::vector<SheetLineText> m_texts;
    std::vector<SheetLinePill> m_pills;
    std::vector<QWidget *> m_below;
    int m_inset;
    int m_bottomGap;
    std::shared_ptr<SheetLineShapes> m_shapes;
    mutable std::vector<Laid> m_laid;
    mutable QFont m_laidFont;
    mutable Qt::LayoutDirection m_laidDirection = Qt::LeftToRight;
    mutable int m_laidWidth = -1;
    mutable Placed m_placed;
    mutable std::map<int, int> m_heights;
    mutable int m_startNatural = -1;
    mutable int m_endNatural = -1;
};

} // namespace velto::orders
