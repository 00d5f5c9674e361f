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

} // namespace velto::kit
