#pragma once
// The name-based icon that every component uses: a name maps to one of the app's glyphs or, failing
// that, to a code point of the bundled Lucide icon font, with right-to-left swaps for a few
// direction-bearing names.

#include "design/glyphs.h"
#include "design/theme.h"

#include <QWidget>

#include <optional>

namespace velto::design {

[[nodiscard]] std::optional<VeltoGlyph> glyphForIconName(const QString &name);
// The name after the right-to-left swap (chevron.right ↔ chevron.left, …).
[[nodiscard]] QString iconNameForDirection(const QString &name, bool rightToLeft);
[[nodiscard]] std::optional<char32_t> lucideCodePoint(const QString &name);
// Number of rows in the icon-font table (names, including aliases).
[[nodiscard]] int lucideTableSize();

// True when the name resolves to a glyph or a font icon.
[[nodiscard]] bool iconExists(const QString &name);

// Paints the named icon in a square of side `size` at the rectangle's top-left corner. Answers
// false (drawing nothing) for an unknown name.
bool paintVeltoIcon(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color,
                    const QColor &knockout, bool rightToLeft);

// A widget showing one named icon; zero size when the name is empty or unknown.
class VeltoIcon : public QWidget, public VeltoThemedColors
{
    Q_OBJECT
public:
    explicit VeltoIcon(QString name = {}, double size = 16, QWidget *parent = nullptr);

    void setName(const QString &name);
    void setIconSize(double size);
    // Without a colour the icon uses textMuted.
    void setColor(std::optional<QColor> color);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    void carryColors(const VeltoColors &from, const VeltoColors &to) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refit();

    QString m_name;
    double m_size;
    std::optional<QColor> m_color;
};

} // namespace velto::design
