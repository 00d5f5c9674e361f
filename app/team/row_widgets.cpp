#include "team/row_widgets.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"

#include "design/clipped_text.h"
#include "design/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto::team {

RowIconTile::RowIconTile(const QString &icon, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(36, 36);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new kit::DashIcon(icon, 16, this);
    glyph->setColor(design::VeltoTheme::of(parent).colors().textMuted);
    layout->addWidget(glyph, 0, Qt::AlignCenter);
}

void RowIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(design::VeltoTheme::of(this).colors().surfaceMuted);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

QLabel *rowText(const QString &text, const QColor &color, int pointDelta, QWidget *parent,
                bool strong)
{
    // A plain label takes its paragraph's direction from its first strong letter: a person's
    // English words in an Arabic row stand isolated in a line that reads as the row does, so a
    // note's full stop stays at its end and a line made of isolated parts keeps the row's order.
    const Qt::LayoutDirection around
        = parent ? parent->layoutDirection() : QGuiApplication::layoutDirection();
    QString shown = kit::dashIsolateAgainst(text, around);
    if (around == Qt::RightToLeft && !shown.isEmpty() && !kit::dashParagraphDirectionOf(shown))
        shown.prepend(QChar(0x200F));
    auto *label = new kit::DashLabel(shown, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    // The app's fonts are sized in pixels: a point delta on one asks for a size of -1 and leaves
    // the line as large as the rest.
    if (pointDelta != 0 && font.pixelSize() > 0)
        font.setPixelSize(std::max(1, font.pixelSize() + int(std::lround(pointDelta * 4.0 / 3.0))));
    else if (pointDelta != 0)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() + pointDelta));
    font.setBold(strong);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // A name in Latin letters on an Arabic row still starts where the row reads from.
    kit::dashKeepAtStart(label);
    return label;
}

design::VeltoClippedText *cellLine(QWidget *cell, const QString &text,
                                   const design::VeltoTextStyle &style,
                                   std::optional<QColor> colour)
{
    auto *label = new design::VeltoClippedText(text, cell);
    label->setTextStyle(style);
    label->setColor(colour);
    // Each line reads in the direction of its own text, from the start edge.
    label->setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    cell->layout()->addWidget(label);
    return label;
}

} // namespace velto::team
