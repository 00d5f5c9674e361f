#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/override_chip.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPointer>

#include <cmath>

#include <gtest/gtest.h>

using namespace velto::kit;

TEST(StatusPill, ToneForStatusWords)
{
    EXPECT_EQ(DashStatusPill::toneFor("PAID"), DashTone::Success);
    EXPECT_EQ(DashStatusPill::toneFor("partially_received"), DashTone::Warning);
    EXPECT_EQ(DashStatusPill::toneFor("no_show"), DashTone::Danger);
    EXPECT_EQ(DashStatusPill::toneFor("Open"), DashTone::Accent);
    EXPECT_EQ(DashStatusPill::toneFor("archived"), DashTone::Neutral);
    EXPECT_EQ(DashStatusPill::toneFor("unknown"), DashTone::Neutral);
    EXPECT_EQ(DashStatusPill::toneFor("unknown", DashTone::Info), DashTone::Info);
    EXPECT_EQ(DashStatusPill::defaultIcon(DashTone::Success), "check-circle-2");
}

TEST(StatusPill, HeightsAndWrapping)
{
    const QString label = "A very long status label that keeps going and going";
    DashStatusPill pill(label, DashTone::Warning);
    EXPECT_EQ(pill.sizeHint().height(), 24);
    pill.setDense(true);
    EXPECT_EQ(pill.sizeHint().height(), 20);
    pill.setDense(false);
    EXPECT_FALSE(pill.hasHeightForWidth());
    pill.setWrap(true);
    EXPECT_GT(pill.heightForWidth(80), 24);
}

TEST(ChoiceChip, DisabledIgnoresTaps)
{
    DashChoiceChip chip("Dine in", false);
    int taps = 0;
    chip.setOnTap([&] { ++taps; });
    chip.setPressEnabled(false);
    chip.activate();
    EXPECT_EQ(taps, 0);
    chip.setPressEnabled(true);
    chip.activate();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(chip.height(), 44);
}

TEST(ListRow, InteractiveOnlyWithActionAndEnabled)
{
    DashListRow row("Cash");
    EXPECT_EQ(row.focusPolicy(), Qt::NoFocus);
    int taps = 0;
    row.setAction([&] { ++taps; });
    EXPECT_EQ(row.focusPolicy(), Qt::StrongFocus);
    row.setRowEnabled(false);
    EXPECT_EQ(row.focusPolicy(), Qt::NoFocus);
    row.activate();
    EXPECT_EQ(taps, 0);
}

namespace {
int hairlines(const QWidget &card)
{
    int count = 0;
    for (QWidget *child : card.findChildren<QWidget *>())
        count += dynamic_cast<velto::design::VeltoHairline *>(child) ? 1 : 0;
    return count;
}
} // namespace

TEST(ListCard, DividersOnlyBetweenRows)
{
    DashListCard card;
    card.addRow(new DashListRow("One"));
    EXPECT_EQ(hairlines(card), 0);
    card.addRow(new DashListRow("Two"));
    EXPECT_EQ(hairlines(card), 1);
}

namespace {
// The window's own layout, counting the passes that lay the window out.
class CountedLayout : public QVBoxLayout
{
public:
    void setGeometry(const QRect &rect) override
    {
        ++passes;
        QVBoxLayout::setGeometry(rect);
    }
    int passes = 0;
};
} // namespace

// Rows given to a card on screen were each shown on their own, and Qt lays out every shown
// ancestor for each widget shown: six rows and their lines laid the window out a dozen times.
TEST(ListCard, RowsAddedToAShownCardComeInOneLayoutPass)
{
    QWidget window;
    auto *layout = new CountedLayout;
    window.setLayout(layout);
    auto *card = new DashListCard;
    card->addRow(new DashListRow("First"));
    layout->addWidget(card);
    window.resize(400, 600);
    window.show();
    QCoreApplication::processEvents();
    layout->passes = 0;
    QList<QWidget *> rows;
    for (int i = 0; i < 6; ++i)
        rows.append(new DashListRow(QStringLiteral("Row %1").arg(i)));
    card->addRows(rows);
    QCoreApplication::processEvents();
    EXPECT_LE(layout->passes, 2);
    EXPECT_EQ(card->rowCount(), 7);
    // Each shown, below the one before, with a line above it.
    EXPECT_EQ(hairlines(*card), 6);
    int above = card->findChild<DashListRow *>()->mapTo(card, QPoint()).y();
    for (QWidget *row : rows) {
        EXPECT_TRUE(row->isVisible());
        const int top = row->mapTo(card, QPoint()).y();
        EXPECT_GT(top, above);
        above = top;
    }
    EXPECT_GE(card->height(), rows.back()->mapTo(card, QPoint()).y() + rows.back()->height());
}

// A live switch to dark repaints the disc above an empty or failed state in the dark theme's
// fill; it had kept the light theme's, a pale circle on the dark page.
TEST(States, TheDiscFollowsALiveThemeSwitch)
{
    const auto switchTo = [](bool dark) {
        velto::design::VeltoTheme::setCurrent(dark);
        QApplication::setPalette(velto::design::VeltoTheme::current().palette());
    };
    switchTo(false);
    DashEmptyState empty(QStringLiteral("Nothing here"), QString(), QStringLiteral("lock"));
    DashErrorState error(QStringLiteral("Network down"), {});
    const auto fill = [](const QWidget &state) {
        for (auto *child : state.findChildren<QWidget *>())
            if (child->size()
                == QSize(velto::design::VeltoSize::stateDisc,
                         velto::design::VeltoSize::stateDisc)) {
                const QImage drawn = child->grab().toImage();
                return drawn.pixelColor(drawn.width() / 2, 2).rgb();
            }
        return QRgb(0);
    };
    const auto &light = velto::design::VeltoColors::light();
    const auto &dark = velto::design::VeltoColors::dark();
    EXPECT_EQ(fill(empty), light.surfaceMuted.rgb());
    EXPECT_EQ(fill(error), light.dangerSoft.rgb());
    switchTo(true);
    EXPECT_EQ(fill(empty), dark.surfaceMuted.rgb());
    EXPECT_EQ(fill(error), dark.dangerSoft.rgb());
    switchTo(false);
    EXPECT_EQ(fill(empty), light.surfaceMuted.rgb());
}

TEST(States, EmptyAndErrorContent)
{
    DashEmptyState empty("Nothing here", "");
    QStringList texts;
    for (QLabel *label : empty.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_EQ(texts, QStringList({"Nothing here"}));

    DashErrorState noRetry("Network down", {});
    EXPECT_EQ(noRetry.retryButton(), nullptr);

    QWidget arabic;
    arabic.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    int retries = 0;
    auto *error = new DashErrorState(
        "x", [&] { ++retries; }, true, true, &arabic);
    ASSERT_TRUE(error->retryButton());
    EXPECT_EQ(error->retryButton()->label(), "إعادة المحاولة");
    EXPECT_TRUE(error->retryButton()->loading());
    error->retryButton()->activate();
    EXPECT_EQ(retries, 0);
    bool hasTitle = false;
    for (QLabel *label : error->findChildren<QLabel *>())
        hasTitle = hasTitle || label->text() == "تعذّر التحميل";
    EXPECT_TRUE(hasTitle);
}

// A state centred in a wider column, as the cards place theirs: a message that wraps gets the
// height of its lines and stays below its title, whatever the column's width.
TEST(States, AWrappedMessageKeepsItsLinesBelowTheTitle)
{
    const QString message = QStringLiteral("The revenue trend could not be loaded. Check the "
                                           "connection and try again in a moment.");
    for (const int width : {900, 420, 260}) {
        for (const bool error : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (error ? " error" : " empty"));
            QWidget box;
            auto *column = new QVBoxLayout(&box);
            column->setContentsMargins(0, 0, 0, 0);
            column->addStretch(1);
            QWidget *state = error ? static_cast<QWidget *>(new DashErrorState(message, [] {}))
                                   : new DashEmptyState(QStringLiteral("Nothing yet"), message);
            column->addWidget(state, 0, Qt::AlignHCenter);
            column->addStretch(1);
            box.resize(width, 400);
            box.show();
            QApplication::processEvents();
            const QList<QLabel *> labels = state->findChildren<QLabel *>();
            ASSERT_EQ(labels.size(), 2);
            for (const QLabel *label : labels)
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString();
            EXPECT_LE(labels[0]->geometry().bottom(), labels[1]->geometry().top());
        }
    }
}

TEST(Card, SelectedAndHoverColours)
{
    DashCard card(new QLabel("x"));
    const auto &c = velto::design::VeltoColors::light();
    EXPECT_EQ(card.fillColor(), c.surface);
    card.setCardSelected(true);
    EXPECT_EQ(card.fillColor(), c.inkSoft);
    EXPECT_EQ(card.borderColor(), velto::design::lerpColor(c.divider, c.text, 0.2));
}

// A tall card in a scroll paints only the band in view: that band looks as it does when the whole
// card is painted, sides, border and rounded corners included, at the top, in the middle and at
// the end (a corner's edge pixels may round one step apart).
TEST(Card, ABandInViewMatchesTheWholeCard)
{
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
               && std::abs(qBlue(a) - qBlue(b)) <= 2 && std::abs(qAlpha(a) - qAlpha(b)) <= 2;
    };
    DashCard card(new QWidget);
    card.resize(300, 2000);
    const QImage whole = card.grab().toImage();
    for (const QRect band :
         {QRect(0, 0, 300, 120), QRect(0, 900, 300, 150), QRect(0, 1890, 300, 110),
          QRect(0, 5, 300, 3), QRect(0, 1990, 300, 4)}) {
        SCOPED_TRACE(band.top());
        const QImage part = card.grab(band).toImage();
        const QImage expected = whole.copy(band);
        ASSERT_EQ(part.size(), expected.size());
        int unlike = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                unlike += near(part.pixel(x, y), expected.pixel(x, y)) ? 0 : 1;
        EXPECT_EQ(unlike, 0);
    }
}

// A quantity read "120 pcs" in one monospace label: the figure keeps the figures' face and its
// unit is a word in the text face at the figure's size, after the figure in the line's direction
// (in Arabic the number at the right, its unit at its left), neither cut; below zero both are in
// the danger colour.
TEST(OnHandFigure, TheUnitIsAWordAfterItsFigure)
{
    using velto::design::DashType;
    using velto::design::VeltoType;
    const auto advance = [](const velto::design::VeltoTextStyle &style, const QString &text) {
        return QFontMetricsF(style.font()).horizontalAdvance(text);
    };
    const QString unit = QStringLiteral("pcs");
    const QColor moving(0, 128, 0);
    const struct
    {
        const char *name;
        Qt::LayoutDirection direction;
        bool below;
    } cases[] = {
        {"left to right", Qt::LeftToRight, false},
        {"right to left", Qt::RightToLeft, false},
        {"below zero", Qt::RightToLeft, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget host;
        host.setLayoutDirection(row.direction);
        auto *figure = new OnHandFigure(&host);
        figure->setTextStyle(VeltoType::numLg());
        figure->setColor(moving);
        figure->setValue(
            dashFigure(row.below ? QStringLiteral("\u2212350") : QStringLiteral("1,200")),
            row.below, QStringLiteral("Below zero"), unit);
        host.resize(400, 80);
        figure->resize(figure->sizeHint());
        host.show();
        QApplication::processEvents();
        const auto *number = figure->text();
        const auto *word = figure->unitText();
        EXPECT_FALSE(number->text().contains(unit)) << number->text().toStdString();
        EXPECT_EQ(word->text(), unit);
        ASSERT_TRUE(word->isVisible());
        EXPECT_FALSE(number->isCut());
        EXPECT_FALSE(word->isCut());
        // The text face at the figure's size, not the monospaced one.
        const double sans = advance(DashType::body().withSize(VeltoType::numLg().size), unit);
        const double mono = advance(VeltoType::numLg(), unit);
        ASSERT_GT(std::abs(sans - mono), 2);
        EXPECT_NEAR(word->sizeHint().width(), std::ceil(sans) + 1, 1);
        // A column fitted to its cells reckons the line as the figure lays it out.
        EXPECT_EQ(
            int(OnHandFigure::lineWidth(figure->figure(), unit, row.below, VeltoType::numLg())),
            number->parentWidget()->sizeHint().width());
        const QRect at = number->geometry();
        const QRect after = word->geometry();
        if (row.direction == Qt::LeftToRight)
            EXPECT_GE(after.left(), at.right());
        else
            EXPECT_LE(after.right(), at.left());
        const QColor shown
            = row.below ? velto::design::VeltoTheme::of(figure).colors().danger : moving;
        EXPECT_EQ(number->color(), shown);
        EXPECT_EQ(word->color(), shown);
        EXPECT_EQ(figure->pill() != nullptr, row.below);
    }
    // Without a unit the figure stands alone.
    OnHandFigure alone;
    alone.setValue(QStringLiteral("12 kg"), false, QString());
    EXPECT_TRUE(alone.unitText()->isHidden());
}

// A page sets a section's count on each of its updates; the header was made again every time,
// its parts shown anew in a shown page.
TEST(DashSectionHeader, TheSameCountKeepsTheHeaderAndANewOneShowsIt)
{
    QWidget host;
    auto *header = new DashSectionHeader(QStringLiteral("Low stock"), &host);
    header->setCount(QStringLiteral("3"));
    host.show();
    QApplication::processEvents();
    const auto badge = [header] { return header->findChild<DashBadge *>(); };
    // Guarded: a badge made anew could take the freed one's address.
    const QPointer<DashBadge> first = badge();
    ASSERT_FALSE(first.isNull());
    header->setCount(QStringLiteral("3"));
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(badge(), first.data());
    header->setCount(QStringLiteral("4"));
    ASSERT_NE(badge(), nullptr);
    EXPECT_EQ(badge()->label(), QStringLiteral("4"));
    header->setCount(QString());
    EXPECT_EQ(badge(), nullptr);
}

// A form's sections under one another (the menu item's sizes, recipe and add-ons) are told apart
// by a line across each header's top; a plain header draws none.
TEST(DashSectionHeader, ARuledHeaderDrawsALineInTheBorderColourAboveItsTitle)
{
    for (const bool ruled : {false, true}) {
        SCOPED_TRACE(ruled ? "ruled" : "plain");
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *header = new DashSectionHeader(QStringLiteral("Sizes"));
        header->setSubtitle(QStringLiteral("One price or several"));
        header->setRuled(ruled);
        column->addWidget(header);
        host.resize(320, host.sizeHint().height());
        host.show();
        QApplication::processEvents();
        const QColor border = velto::design::VeltoTheme::of(header).colors().border;
        const QImage shot = header->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0) == border, ruled);
        auto *title = header->findChild<velto::design::VeltoClippedText *>();
        ASSERT_NE(title, nullptr);
        // The line stands clear of the title.
        if (ruled) {
            EXPECT_GT(title->mapTo(header, QPoint()).y(), 1);
        }
        auto *subtitle = header->findChild<QLabel *>();
        ASSERT_NE(subtitle, nullptr);
        const QFont type
            = (ruled ? velto::design::DashType::small() : velto::design::DashType::body()).font();
        EXPECT_EQ(QFontInfo(subtitle->font()).pixelSize(), QFontInfo(type).pixelSize());
    }
}

// A parent without a layout (a table row) places the figure from its hint right after giving it
// a value; the hint answered the value before, so a longer figure was cut ("1,…" for 1,370 ml).
TEST(OnHandFigure, ItsHintFollowsANewValueAtOnce)
{
    const QString unit = QStringLiteral("ml");
    const struct
    {
        const char *name;
        QString before;
        QString after;
    } cases[] = {
        {"from nothing", QString(), QStringLiteral("1,370")},
        {"short to long", QStringLiteral("5"), QStringLiteral("1,370,000")},
        {"long to short", QStringLiteral("1,370,000"), QStringLiteral("7")},
    };
    for (const bool shown : {false, true}) {
        for (const auto &row : cases) {
            SCOPED_TRACE(std::string(shown ? "shown " : "hidden ") + row.name);
            QWidget host;
            auto *figure = new OnHandFigure(&host);
            figure->setValue(dashFigure(row.before), false, QString(), unit);
            host.resize(400, 80);
            if (shown) {
                host.show();
                QApplication::processEvents();
            }
            (void)figure->sizeHint();
            figure->setValue(dashFigure(row.after), false, QString(), unit);
            EXPECT_EQ(figure->sizeHint().width(),
                      int(OnHandFigure::lineWidth(dashFigure(row.after), unit)));
        }
    }
}

// Without a meta-object of its own the figure shared QWidget's, so a lookup by its type took
// the first widget of any kind.
TEST(OnHandFigure, ALookupByItsTypeFindsOnlyFigures)
{
    QWidget host;
    auto *other = new QWidget(&host);
    other->setObjectName(QStringLiteral("qty"));
    auto *figure = new OnHandFigure(&host);
    figure->setObjectName(QStringLiteral("qty"));
    EXPECT_EQ(host.findChild<OnHandFigure *>(QStringLiteral("qty")), figure);
    EXPECT_EQ(host.findChildren<OnHandFigure *>(), QList<OnHandFigure *>{figure});
    EXPECT_EQ(qobject_cast<OnHandFigure *>(other), nullptr);
}

namespace velto::kit {
namespace {

// The darkest ink's outermost column from the given side, in a painting of the chip.
int inkFrom(QWidget &chip, bool fromRight)
{
    QImage image(chip.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chip.render(&image);
    for (int step = 0; step < image.width(); ++step) {
        const int x = fromRight ? image.width() - 1 - step : step;
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 110)
                return step;
    }
    return image.width();
}

// Kept, the chip ends with the glyph that lets it go, at the reading line's end in either
// direction; plain, it names the rule alone: nothing inked past its words, and no press.
TEST(OverrideChip, TheEndGlyphStandsAtTheReadingEndAndPlainHasNone)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        DashOverrideChip kept(QStringLiteral("Working days"), true);
        kept.setLayoutDirection(direction);
        kept.resize(kept.sizeHint());
        const bool rtl = direction == Qt::RightToLeft;
        EXPECT_EQ(kept.endIcon(), QStringLiteral("x"));
        // The glyph sits within half the padding and its circle of the end edge.
        EXPECT_LT(inkFrom(kept, !rtl), 20);

        DashOverrideChip plain(QStringLiteral("Working days"), true);
        plain.setPlain(true);
        plain.setLayoutDirection(direction);
        plain.resize(plain.sizeHint());
        EXPECT_LT(plain.width(), kept.width());
        EXPECT_GE(inkFrom(plain, !rtl), design::VeltoSpace::mdPlus - 1);
        int taps = 0;
        plain.setOnTap([&] { ++taps; });
        plain.activate();
        EXPECT_EQ(taps, 0);
    }
    DashOverrideChip marked(QStringLiteral("Working days"), false);
    EXPECT_EQ(marked.endIcon(), QStringLiteral("rotate-ccw"));
    int taps = 0;
    marked.setOnTap([&] { ++taps; });
    marked.activate();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(marked.height(), 44);
}

} // namespace
} // namespace velto::kit
