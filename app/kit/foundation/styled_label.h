#pragma once
// A plain label in one of the kit's text styles and a fixed colour (on one line, wrapped, or of
// plain text), and the reading-edge keeper for labels whose text may be written in either
// direction.

#include "design/kept_lines.h"
#include "design/tokens/typography.h"

#include <QColor>
#include <QLabel>
#include <QString>

class QPainter;
class QTextLayout;

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {

// A QLabel that keeps the heights its wrapped text takes at the last few widths asked while its
// text, font, margins, alignment, direction and least width stay. A layout pass asks each label at
// its minimum, hint and real widths, at every level of the layouts holding it and again as the page
// fills, and QLabel wraps and shapes the whole text for every ask.
// A label of plain text shapes its text once and breaks the shaped lines again for each width,
// where QLabel shaped it anew for every width it was asked (up to five times for its two hints
// alone); the sizes are QLabel's own. It paints the lines it shaped to measure, laid out as QLabel
// would draw them, where QLabel shaped the text once more to paint it; text it does not draw
// itself (rich, selectable, a mnemonic, a style sheet's) is QLabel's to paint.
class DashLabel : public QLabel
{
public:
    explicit DashLabel(QWidget *parent = nullptr);
    explicit DashLabel(const QString &text, QWidget *parent = nullptr);
    ~DashLabel() override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What the heights depend on besides the width.
    struct Measured
    {
        QString text;
        QFont font;
        Qt::TextFormat format = Qt::AutoText;
        Qt::Alignment alignment;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int minimumWidth = 0;
        int frameWidth = 0;
        bool buddy = false;
        bool wrapped = false;
        bool operator==(const Measured &) const = default;
    };
    [[nodiscard]] Measured measured() const;
    // Forgets what was kept once what the sizes depend on has changed.
    void follow() const;
    // Plain text the shaped lines can measure as QLabel does.
    [[nodiscard]] bool measuresItself() const;
    // QLabel's size at a width (-1: its hint's trial widths).
    [[nodiscard]] QSize sizeFor(int width) const;
    // The bound of the text's lines at a width, as QFontMetrics::boundingRect gives it.
    [[nodiscard]] QRect linesBound(int width) const;
    // The text shaped once, in its own reading direction, for measuring and painting.
    QTextLayout &shaped() const;
    // Plain text it can paint as QLabel does with the painter it was given.
    [[nodiscard]] bool paintsItself(const QPainter &painter) const;
    // The shaped lines laid out in `box` as QPainter::drawText lays them out for `flags`.
    void layOutToPaint(const design::KeptLinesKey &key, int flags);
    void forgetShaped() const;

    // The lines of the shaped text as last laid out for painting; none once measuring laid them
    // out at another width.
    struct Painted
    {
        design::KeptLinesKey key;
        QPointF origin;
        // The bound of all lines, to clip to the box where they pass it.
        QRectF bound;
        std::vector<qreal> offsets;
    };

    struct Hints
    {
        QSizePolicy policy;
        QSize least;
        int widest = 0;
        QSize hint;
        QSize minimum;
    };

    static constexpr std::size_t kWidths = 8;
    mutable Measured m_measured;
    mutable std::unique_ptr<QTextLayout> m_shaped;
    mutable std::optional<Painted> m_painted;
    mutable std::optional<Hints> m_hints;
    mutable std::array<std::pair<int, int>, kWidths> m_heights{};
    mutable std::size_t m_kept = 0;
    mutable std::size_t m_next = 0;
};

[[nodiscard]] QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style,
                                  const QColor &color, QWidget *parent);
// A label in one of the kit's text styles whose colour is its palette's text, following the theme.
[[nodiscard]] QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style,
                                  QWidget *parent = nullptr);
// The same of plain text: a name the service or a person typed shows as written, never read as
// markup.
[[nodiscard]] QLabel *plainStyledLabel(const QString &text, const design::VeltoTextStyle &style,
                                       QWidget *parent = nullptr);
// A styled label of several lines, wrapping at its width.
[[nodiscard]] QLabel *wrappedStyledLabel(const QString &text, const design::VeltoTextStyle &style,
                                         const QColor &color, QWidget *parent = nullptr);
// The same, named (tests and the accessibility tree find it by `name`).
[[nodiscard]] QLabel *wrappedStyledLabel(const QString &text, const design::VeltoTextStyle &style,
                                         const QColor &color, const QString &name,
                                         QWidget *parent = nullptr);
// A wrapped styled label of plain text, kept at its row's reading edge (dashKeepAtStart): a name
// or a link holding "<" shows as written, never read as markup.
[[nodiscard]] QLabel *plainTextLabel(const QString &text, const design::VeltoTextStyle &style,
                                     const QColor &color, QWidget *parent = nullptr);
// The same style on a label made elsewhere (a label class of its own).
void styleLabel(QLabel *label, const design::VeltoTextStyle &style, const QColor &color);

// A label of one line cut with an ellipsis where its room ends, its full text a hold hint while
// cut, so a long unbroken name never widens its row past the window. A QLabel still, so callers
// and assistive technology read its whole text; the hint follows at paint, where a text set
// through QLabel::setText (not virtual) is first seen at its width. Its text is plain (a title
// names what a person typed, never markup) and is drawn isolated when it reads in the other
// direction than the label's line, so a Latin name's full stop stays at its end.
class DashElidedLabel : public QLabel
{
public:
    explicit DashElidedLabel(QWidget *parent = nullptr);
    explicit DashElidedLabel(const QString &text, QWidget *parent = nullptr);
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_cut = false;
    QString m_hinted;
};

// A DashElidedLabel in one of the kit's styles.
[[nodiscard]] DashElidedLabel *elidedStyledLabel(const QString &text,
                                                 const design::VeltoTextStyle &style,
                                                 const QColor &color, QWidget *parent);

// Keeps the label's text at the edge its row reads from, whatever the text's own script, now and
// after every change of layout direction: a label lines up by its text, so a Latin name in an
// Arabic row stood at the far end. Any other alignment the caller sets later (an end edge, say)
// stays, and the label is no longer kept; asking again keeps it again.
void dashKeepAtStart(QLabel *label, Qt::Alignment vertical = Qt::AlignVCenter);

// The same at the edge its row ends at: a figure written left to right under its column's heading
// in an Arabic row.
void dashKeepAtEnd(QLabel *label, Qt::Alignment vertical = Qt::AlignVCenter);

} // namespace velto::kit
