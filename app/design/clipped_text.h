#pragma once
// A label cut to one (or a few) lines that, only when its text is actually cut, offers the full
// text as a hold hint (a tooltip shown on hover or long press). Also the one-pixel hairline.

#include "design/kept_lines.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

namespace velto::design {

// Whether text of the given natural size is cut by the box it is laid out in (more than half a
// pixel too wide or too tall, or more lines than allowed).
[[nodiscard]] bool clippedTextIsCut(double textWidth, double boxWidth, double textHeight,
                                    double boxHeight, bool exceededMaxLines, bool overflowVisible);

class VeltoClippedText : public QWidget, public VeltoThemedColors
{
    Q_OBJECT
public:
    explicit VeltoClippedText(const QString &text = {}, QWidget *parent = nullptr);
    ~VeltoClippedText() override;

    void setText(const QString &text);
    void setTextStyle(const VeltoTextStyle &style);
    // Without a colour the label uses the theme's text colour.
    void setColor(std::optional<QColor> color);
    void setAlignment(Qt::Alignment alignment);
    void setMaxLines(int lines);
    // Text direction of the label; none follows the widget's layout direction.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);
    void setUnderline(bool underline, std::optional<QColor> color = std::nullopt);

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] std::optional<Qt::LayoutDirection> textDirection() const { return m_direction; }
    [[nodiscard]] std::optional<QColor> color() const { return m_color; }
    [[nodiscard]] bool isCut() const { return m_cut; }
    // The lines as drawn at the current width: at most the allowed number, the last one ended by
    // an ellipsis when the text goes on past it.
    [[nodiscard]] QStringList shownLines() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    void carryColors(const VeltoColors &from, const VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void measure();
    [[nodiscard]] int lineCount() const;
    // The text's width on one line in the style's font, shaped once for each text and style:
    // the label's size hint, cut test and painting all ask for it.
    [[nodiscard]] double advance() const;
    // The lines laid out for painting, kept until the text, font, width, direction, alignment or
    // line limit changes: shaping them anew on every paint costs more than drawing them.
    struct Shown
    {
        KeptLinesKey key;
        QString text; // the one line, elided
        double textWidth = 0;
        double height = 0;
        // One per line; none for one line left to drawText.
        std::vector<std::unique_ptr<QTextLayout>> layouts;
    };
    const Shown &shown(const QFont &font, Qt::LayoutDirection direction, Qt::Alignment horizontal);
    void layOutOneLine(Shown &shown) const;
    void layOutLines(Shown &shown) const;

    QString m_text;
    VeltoTextStyle m_style;
    std::optional<QColor> m_color;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
    int m_maxLines = 1;
    std::optional<Qt::LayoutDirection> m_direction;
    bool m_underline = false;
    std::optional<QColor> m_underlineColor;
    bool m_cut = false;
    Shown m_shown;
    mutable std::optional<double> m_advance;
};

class VeltoHairline : public QWidget
{
public:
    explicit VeltoHairline(bool subtle = false, QWidget *parent = nullptr);
    // A rule standing upright between two columns, as tall as they are.
    [[nodiscard]] static VeltoHairline *upright(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_subtle;
};

} // namespace velto::design
