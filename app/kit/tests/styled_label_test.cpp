// The kit's plain-text styled label: what a person typed shows as written, in the style asked,
// in the colour of the palette it stands on.
#include "kit/foundation/styled_label.h"

#include "kit/charts.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/page.h"

#include "design/fonts.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace velto::kit {
namespace {

TEST(PlainStyledLabel, ShowsMarkupAsWrittenInItsStyleAndThePalettesColour)
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
    parent.setPalette(palette);
    const QString typed = QStringLiteral("Tom <b>&amp;</b> Jerry");
    QLabel *plain = plainStyledLabel(typed, design::DashType::bodyStrong(), &parent);
    // Read as markup the tags vanish and "&amp;" becomes one character: the plain one is wider.
    const std::unique_ptr<QLabel> markup(styledLabel(typed, design::DashType::bodyStrong()));
    markup->setTextFormat(Qt::RichText);
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain->text(), typed);
    EXPECT_GT(plain->sizeHint().width(), markup->sizeHint().width());
    EXPECT_EQ(plain->font(), design::DashType::bodyStrong().font());
    // No colour of its own: it follows the palette it stands on, and a change of theme.
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::WindowText, QColor(0xab, 0xcd, 0xef));
    parent.setPalette(palette);
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(0xab, 0xcd, 0xef));
}

// The width a label of `text` in `font` takes when the text is read as written.
int plainWidthOf(const QString &text, const QFont &font)
{
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(font);
    plain.setText(text);
    return plain.sizeHint().width();
}

TEST(KitTitles, ShowWhatThePersonTypedAsWritten)
{
    const QString typed = QStringLiteral("<b>x</b> renamed");
    QWidget window;
    window.resize(900, 600);
    auto *layout = new QVBoxLayout(&window);

    DashPageHeaderSpec header;
    header.title = typed;
    auto *page = new DashPageScaffold(header, new QLabel(QStringLiteral("body")));
    layout->addWidget(page);
    DashSurfaceSpec surface;
    surface.title = typed;
    surface.body = new QLabel(QStringLiteral("body"));
    auto *dialog = new DashSurface(surface);
    layout->addWidget(dialog);
    auto *chart = new DashChartCard(typed);
    layout->addWidget(chart);
    window.show();
    QApplication::processEvents();

    struct Case
    {
        const char *name;
        QLabel *label;
    };
    QLabel *surfaceTitle = nullptr;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == typed)
            surfaceTitle = label;
    QLabel *chartTitle = nullptr;
    for (QLabel *label : chart->findChildren<QLabel *>())
        if (label->text() == typed)
            chartTitle = label;
    const Case cases[] = {
        {"page header", page->header()->titleLabel()},
        {"dialog title", surfaceTitle},
        {"chart card title", chartTitle},
        {"elided label", elidedStyledLabel(typed, design::DashType::body(), Qt::black, &window)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.label) << c.name;
        EXPECT_EQ(c.label->text(), typed) << c.name;
        // Read as markup the tags vanish and the label is narrower than the typed text.
        EXPECT_EQ(c.label->sizeHint().width(), plainWidthOf(typed, c.label->font())) << c.name;
    }
    // A title set later is plain too.
    page->header()->setTitle(QStringLiteral("<i>Oak</i> Run"));
    QLabel *title = page->header()->titleLabel();
    EXPECT_EQ(title->sizeHint().width(),
              plainWidthOf(QStringLiteral("<i>Oak</i> Run"), title->font()));
}

TEST(IsolateAgainst, ATextOfTheOtherDirectionIsIsolated)
{
    const QString fsi = QString(QChar(0x2068));
    const QString pdi = QString(QChar(0x2069));
    const QString english = QStringLiteral("Kept the kitchen running.");
    const QString arabic = QStringLiteral("\u0623\u063a\u0644\u0642\u062a.");
    struct Case
    {
        QString text;
        Qt::LayoutDirection around;
        QString expected;
    } const cases[] = {
        {english, Qt::RightToLeft, fsi + english + pdi},
        {english, Qt::LeftToRight, english},
        {arabic, Qt::LeftToRight, fsi + arabic + pdi},
        {arabic, Qt::RightToLeft, arabic},
        // No strong letter: nothing to turn around.
        {QStringLiteral("12:30 - 14"), Qt::RightToLeft, QStringLiteral("12:30 - 14")},
        {QString(), Qt::RightToLeft, QString()},
        // Isolated already: not wrapped twice.
        {fsi + english + pdi, Qt::RightToLeft, fsi + english + pdi},
        // Its first strong letter decides: an English name leading an Arabic line.
        {QStringLiteral("...Layla \u0645\u0646"), Qt::RightToLeft,
         fsi + QStringLiteral("...Layla \u0645\u0646") + pdi},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dashIsolateAgainst(c.text, c.around), c.expected) << c.text.toStdString();
}

TEST(IsolateAgainst, AnEnglishTitleCutInAnArabicLineReadsAsInAnEnglishOne)
{
    // The one-line label keeps its text as typed; cut in an Arabic line it reads as it does in an
    // English one, its ellipsis at the note's end, not before its first word.
    const auto draw = [](Qt::LayoutDirection direction) {
        DashElidedLabel label(QStringLiteral("Kept the kitchen running all night."));
        label.setFont(design::DashType::body().font());
        label.setLayoutDirection(direction);
        label.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        label.resize(120, 30);
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        label.render(&image);
        EXPECT_EQ(label.text(), QStringLiteral("Kept the kitchen running all night."));
        return image;
    };
    EXPECT_EQ(draw(Qt::RightToLeft), draw(Qt::LeftToRight));
}

// A wrapped label keeps its heights per width: after any change of what the wrapping depends on,
// each height is the one a fresh QLabel of the same text and settings takes, never the one kept
// from before the change.
TEST(DashLabel, HeightsFollowEveryChangeTheWrappingDependsOn)
{
    const QString longText
        = QStringLiteral("Counted the till twice before the evening shift began");
    struct Change
    {
        const char *name;
        std::function<void(QLabel &)> apply;
    };
    const std::vector<Change> changes{
        {"text", [](QLabel &l) { l.setText(QStringLiteral("Short")); }},
        {"longer text",
         [&](QLabel &l) { l.setText(longText + QStringLiteral(" and once more at close")); }},
        {"font",
         [](QLabel &l) {
             QFont font = l.font();
             font.setPixelSize(28);
             l.setFont(font);
         }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(40, 12, 40, 12); }},
        {"margin", [](QLabel &l) { l.setMargin(24); }},
        {"indent", [](QLabel &l) { l.setIndent(60); }},
        {"rich text",
         [](QLabel &l) {
             l.setTextFormat(Qt::RichText);
             l.setText(QStringLiteral("<p>Counted</p><p>twice</p><p>before close</p>"));
         }},
        {"direction", [](QLabel &l) { l.setLayoutDirection(Qt::RightToLeft); }},
        {"least width", [](QLabel &l) { l.setMinimumWidth(300); }},
        {"frame",
         [](QLabel &l) {
             l.setFrameStyle(QFrame::Box | QFrame::Plain);
             l.setLineWidth(16);
         }},
        {"unwrapped", [](QLabel &l) { l.setWordWrap(false); }},
    };
    const std::vector<int> widths{60, 120, 200, 333, 480};
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        DashLabel kept(longText);
        kept.setWordWrap(true);
        kept.setFont(design::DashType::body().font());
        for (int width : widths)
            (void)kept.heightForWidth(width);
        change.apply(kept);
        QLabel fresh(longText);
        fresh.setWordWrap(true);
        fresh.setFont(design::DashType::body().font());
        change.apply(fresh);
        for (int width : widths)
            EXPECT_EQ(kept.heightForWidth(width), fresh.heightForWidth(width)) << width;
        EXPECT_EQ(kept.sizeHint(), fresh.sizeHint());
        EXPECT_EQ(kept.minimumSizeHint(), fresh.minimumSizeHint());
    }
}

// Unwrapped labels of the same words share one measure: a label of the same text in another face
// or at another size, or one whose words then change, still measures as a fresh QLabel does.
TEST(DashLabel, UnwrappedLabelsOfTheSameWordsShareOnlyWhatTheyHaveInCommon)
{
    const QString words = QStringLiteral("Surcharge");
    const auto sized = [](int pixels, bool bold) {
        QFont font = design::DashType::body().font();
        font.setPixelSize(pixels);
        font.setBold(bold);
        return font;
    };
    struct Case
    {
        const char *name;
        QString text;
        QFont font;
    };
    const std::vector<Case> cases{
        {"first", words, sized(14, false)},
        {"same words and face", words, sized(14, false)},
        {"larger", words, sized(28, false)},
        {"bold", words, sized(14, true)},
        {"other words", QStringLiteral("Surcharge per size"), sized(14, false)},
        {"arabic", QString::fromUtf8("\u0627\u0644\u0633\u0639\u0631"), sized(14, false)},
    };
    std::vector<std::unique_ptr<DashLabel>> kept;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto label = std::make_unique<DashLabel>(each.text);
        label->setFont(each.font);
        QLabel fresh(each.text);
        fresh.setFont(each.font);
        EXPECT_EQ(label->sizeHint(), fresh.sizeHint());
        EXPECT_EQ(label->minimumSizeHint(), fresh.minimumSizeHint());
        kept.push_back(std::move(label));
    }
    // A label measured before takes its new words' measure, not the one it shared.
    kept.front()->setText(QStringLiteral("Surcharge in pounds"));
    QLabel renamed(QStringLiteral("Surcharge in pounds"));
    renamed.setFont(sized(14, false));
    EXPECT_EQ(kept.front()->sizeHint(), renamed.sizeHint());
}

// A label of plain text measures its once-shaped lines: every size it gives is the one QLabel
// gives for the same text and settings, in either script and direction, wrapped or not, for one
// word or many lines, at widths down to none.
TEST(DashLabel, ItsShapedLinesMeasureAsQLabelDoes)
{
    const QString texts[] = {
        QStringLiteral("Mona"),
        QStringLiteral("Counted the till twice before the evening shift began"),
        QStringLiteral("Maadi · In at 06:50 AM · Late by 24m"),
        QString::fromUtf8(
            "\u0645\u0646\u0649 \u0641\u064a \u0627\u0644\u0641\u0631\u0639 "
            "\u0645\u0646\u0630 \u0669:\u0660\u0660 \u0635\u0628\u0627\u062d\u0627\u064b"),
        QString::fromUtf8("\u200f\u2068Ali Mahmoud\u2069 \u00b7 \u0645\u062a\u0623\u062e\u0631"),
        QStringLiteral("Supercalifragilisticexpialidocious-and-then-some words after it"),
        QStringLiteral("First line\nSecond line that runs on for a while"),
        QStringLiteral("  spaced   out  "),
        QStringLiteral("5 < 6 & 7"),
    };
    struct Setting
    {
        const char *name;
        std::function<void(QLabel &)> apply;
    };
    const std::vector<Setting> settings{
        {"plain", [](QLabel &) {}},
        {"plain text", [](QLabel &l) { l.setTextFormat(Qt::PlainText); }},
        {"right to left",
         [](QLabel &l) {
             l.setLayoutDirection(Qt::RightToLeft);
             l.setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
         }},
        {"trailing bottom", [](QLabel &l) { l.setAlignment(Qt::AlignTrailing | Qt::AlignBottom); }},
        {"centred", [](QLabel &l) { l.setAlignment(Qt::AlignCenter); }},
        {"small pixel font",
         [](QLabel &l) {
             QFont font = design::DashType::body().font();
             font.setPixelSize(11);
             font.setBold(true);
             l.setFont(font);
         }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(7, 3, 11, 5); }},
        {"least width", [](QLabel &l) { l.setMinimumWidth(90); }},
        {"least height", [](QLabel &l) { l.setMinimumHeight(70); }},
        {"at most 150 wide", [](QLabel &l) { l.setMaximumWidth(150); }},
        {"on one line", [](QLabel &l) { l.setWordWrap(false); }},
    };
    const int widths[] = {0, 1, 37, 80, 121, 200, 333, 640, QWIDGETSIZE_MAX};
    for (const Setting &setting : settings) {
        for (const QString &text : texts) {
            SCOPED_TRACE(std::string(setting.name) + ": " + text.toStdString());
            DashLabel kept(text);
            QLabel fresh(text);
            for (QLabel *label : {static_cast<QLabel *>(&kept), &fresh}) {
                label->setWordWrap(true);
                label->setFont(design::DashType::body().font());
                setting.apply(*label);
            }
            EXPECT_EQ(kept.sizeHint(), fresh.sizeHint());
            EXPECT_EQ(kept.minimumSizeHint(), fresh.minimumSizeHint());
            for (int width : widths)
                EXPECT_EQ(kept.heightForWidth(width), fresh.heightForWidth(width)) << width;
            // Asked again once the text changes, it measures the new text.
            kept.setText(text + QStringLiteral(" and more"));
            fresh.setText(text + QStringLiteral(" and more"));
            EXPECT_EQ(kept.minimumSizeHint(), fresh.minimumSizeHint());
            EXPECT_EQ(kept.sizeHint(), fresh.sizeHint());
            EXPECT_EQ(kept.heightForWidth(121), fresh.heightForWidth(121));
        }
    }
}

// What a label paints at a size, without the window's background.
QImage paintedAt(QLabel &label, QSize size)
{
    label.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

const QString kArabicNote = QString::fromUtf8(
    "\u0645\u0646\u0649 \u0641\u064a \u0627\u0644\u0641\u0631\u0639 \u0645\u0646\u0630 "
    "\u0669:\u0660\u0660 \u0635\u0628\u0627\u062d\u0627\u064b "
    "\u0648\u062a\u0623\u062e\u0631\u062a");

// A label of plain text paints the lines it shaped to measure: pixel for pixel what QLabel paints,
// in either script and direction, at every alignment, wrapped or not, in a box that fits, one that
// is too narrow or too short, and disabled.
TEST(DashLabel, PaintsAsQLabelDoes)
{
    design::ensureVeltoFonts();
    const QString texts[] = {
        QStringLiteral("Counted the till twice before the evening shift began"),
        kArabicNote,
        QString::fromUtf8("\u200f\u2068Ali Mahmoud\u2069 \u00b7 \u0645\u062a\u0623\u062e\u0631 "
                          "\u0645\u0646 \u0627\u0644\u0645\u0639\u0627\u062f\u064a"),
        QStringLiteral("First line\nSecond line that runs on for a while"),
        QStringLiteral("  spaced   out  words  "),
        QStringLiteral("5 < 6 & 7"),
    };
    struct Setting
    {
        const char *name;
        std::function<void(QLabel &)> apply;
    };
    const std::vector<Setting> settings{
        {"plain", [](QLabel &) {}},
        {"right", [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"right, absolute",
         [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop); }},
        {"centred", [](QLabel &l) { l.setAlignment(Qt::AlignCenter); }},
        {"trailing bottom", [](QLabel &l) { l.setAlignment(Qt::AlignTrailing | Qt::AlignBottom); }},
        {"right-to-left row, kept at its start",
         [](QLabel &l) {
             l.setLayoutDirection(Qt::RightToLeft);
             dashKeepAtStart(&l);
         }},
        {"right-to-left row, kept at its end",
         [](QLabel &l) {
             l.setLayoutDirection(Qt::RightToLeft);
             dashKeepAtEnd(&l, Qt::AlignTop);
         }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(7, 3, 11, 5); }},
        {"on one line", [](QLabel &l) { l.setWordWrap(false); }},
        {"disabled", [](QLabel &l) { l.setEnabled(false); }},
        {"coloured",
         [](QLabel &l) {
             styleLabel(&l, design::DashType::bodyStrong(), QColor(0xc0, 0x30, 0x30));
         }},
        // The figures' face lacks Arabic letters: they are drawn in its fallback, the spaces
        // after them in the figures' own face, wider than the fallback's.
        {"figures' font", [](QLabel &l) { l.setFont(design::DashType::mono().font()); }},
    };
    const QSize sizes[] = {{420, 90}, {130, 200}, {130, 30}, {61, 64}};
    for (const Setting &setting : settings) {
        for (const QString &text : texts) {
            DashLabel kept(text);
            QLabel fresh(text);
            for (QLabel *label : {static_cast<QLabel *>(&kept), &fresh}) {
                label->setWordWrap(true);
                label->setFont(design::DashType::body().font());
                setting.apply(*label);
            }
            for (QSize size : sizes) {
                SCOPED_TRACE(std::string(setting.name) + " at " + std::to_string(size.width()) + "x"
                             + std::to_string(size.height()) + ": " + text.toStdString());
                // Measured between paints too, as a layout pass does.
                (void)kept.heightForWidth(size.width() / 2);
                EXPECT_EQ(paintedAt(kept, size), paintedAt(fresh, size));
                EXPECT_EQ(paintedAt(kept, size), paintedAt(fresh, size)) << "painted again";
            }
        }
    }
}

// Each change of what the lines are laid out for shows: the label paints as a fresh QLabel with
// the new text, font, width or direction, never the lines kept from before.
TEST(DashLabel, PaintsAnewAfterEveryChangeItsLinesDependOn)
{
    design::ensureVeltoFonts();
    const QString text = QStringLiteral("Counted the till twice before the evening shift began");
    struct Change
    {
        const char *name;
        std::function<void(QLabel &)> apply;
        QSize size;
    };
    const std::vector<Change> changes{
        {"none", [](QLabel &) {}, {160, 90}},
        {"text", [](QLabel &l) { l.setText(QStringLiteral("Short and new")); }, {160, 90}},
        {"text in the other direction", [](QLabel &l) { l.setText(kArabicNote); }, {160, 90}},
        {"font",
         [](QLabel &l) {
             QFont font = l.font();
             font.setPixelSize(21);
             l.setFont(font);
         },
         {160, 90}},
        {"width", [](QLabel &) {}, {230, 90}},
        {"height", [](QLabel &) {}, {160, 40}},
        {"alignment",
         [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); },
         {160, 90}},
        {"direction",
         [](QLabel &l) {
             l.setLayoutDirection(Qt::RightToLeft);
             l.setAlignment(Qt::AlignLeading);
         },
         {160, 90}},
        {"unwrapped", [](QLabel &l) { l.setWordWrap(false); }, {160, 90}},
        {"rich text",
         [](QLabel &l) { l.setText(QStringLiteral("<b>Counted</b> the till twice")); },
         {160, 90}},
        {"selectable",
         [](QLabel &l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); },
         {160, 90}},
        {"colour",
         [](QLabel &l) {
             QPalette palette = l.palette();
             palette.setColor(QPalette::WindowText, QColor(0x20, 0x80, 0x40));
             l.setPalette(palette);
         },
         {160, 90}},
        {"underlined",
         [](QLabel &l) {
             QFont font = l.font();
             font.setUnderline(true);
             l.setFont(font);
         },
         {160, 90}},
        {"hidden and shown",
         [](QLabel &l) {
             l.hide();
             l.show();
         },
         {160, 90}},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        DashLabel kept(text);
        kept.setWordWrap(true);
        kept.setFont(design::DashType::body().font());
        kept.show();
        (void)paintedAt(kept, {160, 90});
        change.apply(kept);
        QLabel fresh(text);
        fresh.setWordWrap(true);
        fresh.setFont(design::DashType::body().font());
        change.apply(fresh);
        EXPECT_EQ(paintedAt(kept, change.size), paintedAt(fresh, change.size));
    }
}

// The height a wrapped label asks for holds every line it paints: painted at that height it draws
// what it draws in a box with room to spare, at the top (no line dropped or cut).
TEST(DashLabel, ItsMeasuredHeightHoldsWhatItPaints)
{
    design::ensureVeltoFonts();
    for (const QString &text :
         {QStringLiteral("Counted the till twice before the evening shift began"), kArabicNote}) {
        for (int width : {70, 140, 260}) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
            DashLabel label(text);
            label.setWordWrap(true);
            label.setFont(design::DashType::body().font());
            label.setAlignment(Qt::AlignLeading | Qt::AlignTop);
            const int height = label.heightForWidth(width);
            const QImage exact = paintedAt(label, {width, height});
            const QImage roomy = paintedAt(label, {width, height + 40});
            EXPECT_EQ(exact, roomy.copy(0, 0, width, height));
        }
    }
}

} // namespace
} // namespace velto::kit
