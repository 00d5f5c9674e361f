#include "kit/table_texts.h"

#include <QTextOption>
#include <QTransform>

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
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    shaped.setTextOption(option);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    shaped.prepare(QTransform(), font);
    ++m_count;
    return *texts.insert(text, shaped);
}

void DashShapedTexts::clear()
{
    for (auto &texts : m_texts)
        texts.clear();
    m_count = 0;
}

} // namespace velto::kit
