// The kit's wrapping text: given the width it asks for, it keeps to one line; narrower, it wraps.
#include "kit/foundation/wrap_text.h"

#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace velto::kit {
namespace {

TEST(DashWrapText, KeepsToOneLineAtTheWidthItAsksFor)
{
    // Names whose layout runs past the font's whole-pixel advance: a sheet's title, laid out
    // beside a stretch at just its hint, wrapped the second word onto a line of its own.
    for (const char *name : {"Mostafa Ramzy", "Amr Sabry", "Farida Shawky", "Heba Samir",
                             "Iced Spanish Latte", "كرواسون لوز"}) {
        SCOPED_TRACE(name);
        DashWrapText text(QString::fromUtf8(name));
        text.setTextStyle(design::DashType::sectionTitle());
        const int oneLine = text.heightForWidth(10000);
        EXPECT_EQ(text.heightForWidth(text.sizeHint().width()), oneLine);
        EXPECT_EQ(text.sizeHint().height(), oneLine);
        // Half as wide, the name takes more lines.
        EXPECT_GT(text.heightForWidth(text.sizeHint().width() / 2), oneLine);
    }
}

TEST(DashWrapText, BesideAStretchTakesItsWholeLine)
{
    QWidget holder;
    auto *line = new QHBoxLayout(&holder);
    line->setContentsMargins(0, 0, 0, 0);
    auto *title = new DashWrapText(QStringLiteral("Mostafa Ramzy"));
    title->setTextStyle(design::DashType::sectionTitle());
    line->addWidget(title);
    line->addStretch(1);
    holder.resize(600, 200);
    holder.show();
    line->activate();
    EXPECT_EQ(title->heightForWidth(title->width()), title->heightForWidth(10000));
    // A new text is measured afresh.
    title->setText(QStringLiteral("Mostafa Ramzy Abdelrahman"));
    line->activate();
    EXPECT_EQ(title->heightForWidth(title->width()), title->heightForWidth(10000));
}

} // namespace
} // namespace velto::kit
