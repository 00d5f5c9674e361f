// The data table's shaped texts: each cell and heading text laid out once in its font and
// direction and kept, so a paint after a re-sort or a scroll draws texts it has met before
// without laying them out again. Used by the grid's painter only, on the UI thread.
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <array>

namespace velto::kit {

class DashShapedTexts
{
public:
    enum class Font { Body, Mono, Heading };

    // The text laid out on one line in the font (which must be the font of that kind) and
    // direction.
    [[nodiscard]] const QStaticText &shaped(Font kind, const QFont &font, const QString &text,
                                            Qt::LayoutDirection direction);
    void clear();

private:
    std::array<QHash<QString, QStaticText>, 6> m_texts;
    // The font each kind's texts were laid out in: another font lays them out again.
    std::array<QFont, 3> m_fonts;
    qsizetype m_count = 0;
};

// A text laid out on one line in the font and direction, ready to draw.
[[nodiscard]] QStaticText dashShapeLine(const QString &text, const QFont &font,
                                        Qt::LayoutDirection direction);

// A text laid out on one line and its advance, which is what QPainter::drawText places it by (a
// right-to-left text's laid-out width is a pixel wider).
struct DashShapedLine
{
    QStaticText text;
    double advance = 0;
};

// The same kept for the whole program, by font and direction: painted lists draw the same texts
// for every frame of a page's entrance, and laying them out was most of that paint. UI thread
// only.
[[nodiscard]] const DashShapedLine &dashKeptLine(const QFont &font, const QString &text,
                                                 Qt::LayoutDirection direction);

} // namespace velto::kit
