#include "kit/table_texts.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace velto::kit {

namespace {

// A table shows a few pages of texts at a time; past this many the oldest are not worth the
// memory a long scroll would pile up.
constexpr qsizetype kKept = 1024;

} // namespace

const QStaticText &DashShapedTexts::shaped(Font kind, const QFont &font, const QString &text,
                                           Qt::LayoutDirection direction)
{
    const auto slot = std::size_t(kind);
    auto &texts = m_texts[slot * 2 + (direction == Qt::RightToLeft ? 1 : 0)];
    if (!(m_fonts[slot] == font)) {
        m_count -= m_texts[slot * 2].size() + m_texts[slot * 2 + 1].size();
        m_texts[slot * 2].clear();
        m_texts[slot * 2 + 1].clear();
        m_fonts[slot] = font;
    }
    if (const auto found = texts.constFind(text); found != texts.constEnd())
        return *found;
    if (m_count >= kKept)
        clear();
    ++m_count;
    return *texts.insert(text, dashShapeLine(text, font, direction));
}

QStaticText dashShapeLine(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    shaped.setTextOption(option);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    shaped.prepare(QTransform(), font);
    return shaped;
}

const DashShapedLine &dashKeptLine(const QFont &font, const QString &text,
                                   Qt::LayoutDirection direction)
{
    struct Kept
    {
        QFont font;
        Qt::LayoutDirection direction;
        QHash<QString, DashShapedLine> texts;
    };
    static std::vector<Kept> kept;
    auto at = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) {
        return k.direction == direction && k.font == font;
    });
    if (at == kept.end()) {
        // A few fonts in two directions; a font past them (another theme's) starts the set over.
        if (kept.size() >= 16)
            kept.clear();
        kept.push_back({font, direction, {}});
        at = kept.end() - 1;
    }
    QHash<QString, DashShapedLine> &texts = at->texts;
    if (const auto found = texts.constFind(text); found != texts.constEnd())
        return *found;
    // Bounded: a long session of pages forgets them all at once.
    if (texts.size() > 2048)
        texts.clear();
    DashShapedLine shaped;
    shaped.advance = QFontMetricsF(font).horizontalAdvance(text);
    shaped.text = dashShapeLine(text, font, direction);
    return *texts.insert(text, std::move(shaped));
}

void DashShapedTexts::clear()
{
    for (auto &texts : m_texts)
        texts.clear();
    m_count = 0;
}

} // namespace velto::kit
