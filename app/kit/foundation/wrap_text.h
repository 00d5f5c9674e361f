// Plain text that wraps at word boundaries and, where a word is longer than the line, anywhere in
// it: an unbroken name or note never widens what holds it, where a wrapping QLabel is at least as
// wide as its longest word. Laid out once per width; the theme's text colour unless told.
#pragma once

#include "design/tokens/typography.h"

#include <QColor>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QTextLayout;

namespace velto::kit {

// Lays `layout` out in lines of `width` from the start edge of `direction`, wrapping at word
// boundaries or anywhere in a longer word; answers the height the lines take.
qreal layOutWrapped(QTextLayout &layout, qreal width, Qt::LayoutDirection direction);
// Lays `layout` out, with the text option it holds, in lines of `width` under one another;
// answers the height the lines take.
qreal layOutLines(QTextLayout &layout, qreal width);

class DashWrapText : public QWidget
{
public:
    explicit DashWrapText(const QString &text = {}, QWidget *parent = nullptr);
    ~DashWrapText() override;

    void setText(const QString &text);
    [[nodiscard]] const QString &text() const { return m_text; }
    void setTextStyle(const design::VeltoTextStyle &style);
    void setColor(std::optional<QColor> color);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void changed();

    QString m_text;
    QFont m_font;
    std::optional<QColor> m_color;
    std::unique_ptr<QTextLayout> m_layout;
    int m_laidWidth = -1;
    mutable std::map<int, int> m_measured;
    mutable std::optional<int> m_natural;
};

} // namespace velto::kit
