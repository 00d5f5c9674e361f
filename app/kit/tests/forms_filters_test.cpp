// Form fields, filters, tabs, cost cells and the image uploader.

#include "kit/cost_cells.h"
#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/rules_port.h"
#include "kit/number_input.h"
#include "kit/tabs.h"
#include "kit/uploader.h"

#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velto::kit;

namespace {

void typeInto(QLineEdit *line, const QString &text)
{
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        QTest::keyClicks(line, text);
}

} // namespace

TEST(FormFields, TheOwnersErrorShowsUnderTheFieldAndColoursItsLabel)
{
    QWidget window;
    auto *field = new DashTextField(&window);
    field->setLabel("Name");
    field->setRequired(true);
    window.show();
    EXPECT_FALSE(field->invalid());
    const QColor error = velto::design::VeltoColors::of(field).errorText();
    EXPECT_NE(field->labelWidget()->palette().color(QPalette::WindowText), error);
    EXPECT_TRUE(field->labelWidget()->text().contains(" *"));
    field->setErrorText(QString("Needs a name"));
    EXPECT_EQ(field->message(), QString("Needs a name"));
    EXPECT_EQ(field->messageWidget()->text(), "Needs a name");
    EXPECT_EQ(field->labelWidget()->palette().color(QPalette::WindowText), error);
    // An empty text is no error.
    field->setErrorText(QString());
    EXPECT_FALSE(field->invalid());
    EXPECT_NE(field->labelWidget()->palette().color(QPalette::WindowText), error);
}

// The label reads as written, markup characters and all, whether or not the field is required;
// a required one adds its mark after the words, and the mark goes again with the requirement.
TEST(FormFields, TheLabelShowsItsWordsAsWrittenWithOrWithoutTheRequiredMark)
{
    const QString words = QStringLiteral("Tea & <b>cake</b>");
    const auto shown = [](const QLabel *label) {
        if (label->textFormat() != Qt::RichText)
            return label->text();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    };
    QWidget window;
    auto *field = new DashTextField(&window);
    field->setLabel(words);
    window.show();
    for (const bool required : {false, true, false}) {
        SCOPED_TRACE(required);
        field->setRequired(required);
        EXPECT_EQ(shown(field->labelWidget()), required ? words + QStringLiteral(" *") : words);
    }
}

// A note beside the label shows once set and goes once emptied.
TEST(FormFields, TheLabelNoteShowsWhileItHasWords)
{
    QWidget window;
    auto *field = new DashTextField(&window);
    field->setLabel(QStringLiteral("Phone"));
    window.show();
    const auto note = [field] {
        for (const QLabel *label : field->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("optional"))
                return label;
        return static_cast<const QLabel *>(nullptr);
    };
    EXPECT_EQ(note(), nullptr);
    field->setLabelNote(QStringLiteral("optional"));
    ASSERT_NE(note(), nullptr);
    EXPECT_TRUE(note()->isVisibleTo(&window));
    field->setLabelNote(QString());
    for (const QLabel *label : field->findChildren<QLabel *>())
        EXPECT_FALSE(label != field->labelWidget() && label->isVisibleTo(&window)
                     && !label->text().isEmpty())
            << label->text().toStdString();
}

// A link field's glyph stands 6 from its label on the label's start side, in either direction,
// and a Latin name ("X") in an Arabic form stands beside its glyph, not at the row's far end.
TEST(FormFields, TheLabelGlyphStandsSixFromItsLabel)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "ltr" : "rtl");
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        auto *field = new DashTextField;
        column->addWidget(field);
        field->setLabel(QStringLiteral("X"));
        field->setLabelIcon(QStringLiteral("x"));
        window.resize(320, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *glyph = field->findChild<QWidget *>(QStringLiteral("dash-label-icon"));
        ASSERT_NE(glyph, nullptr);
        const QRect icon = glyph->geometry();
        const QRect label = field->labelWidget()->geometry();
        EXPECT_EQ(icon.width(), 14);
        if (direction == Qt::LeftToRight)
            EXPECT_EQ(label.left() - icon.right() - 1, 6);
        else
            EXPECT_EQ(icon.left() - label.right() - 1, 6);
        EXPECT_EQ(field->labelWidget()->alignment() & Qt::AlignHorizontal_Mask,
                  dashStartEdge(direction) & Qt::AlignHorizontal_Mask);
    }
}

// A description changed after the field was laid out is measured anew: the field grows for a
// longer line and shrinks back, its label and message keeping no height of an earlier text.
TEST(FormFields, ADescriptionChangedAfterLayoutTakesTheHeightOfItsNewText)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new DashTextField;
    field->setLabel("Working days");
    field->setDescription("Short");
    column->addWidget(field);
    column->addStretch(1);
    window.resize(220, 600);
    window.show();
    QApplication::processEvents();
    const int shortHeight = field->height();
    const int shortLine = field->messageWidget()->heightForWidth(180);
    const QString longText
        = QString("A day's absence costs a thirtieth of the salary. ").repeated(4);
    field->setDescription(longText);
    QApplication::processEvents();
    EXPECT_EQ(field->messageWidget()->text(), longText);
    EXPECT_GT(field->messageWidget()->heightForWidth(180), 2 * shortLine);
    EXPECT_GT(field->height(), shortHeight + shortLine);
    field->setDescription("Short");
    QApplication::processEvents();
    EXPECT_EQ(field->messageWidget()->heightForWidth(180), shortLine);
    EXPECT_EQ(field->height(), shortHeight);
}

// A field keeps its error's line once one has shown while the user types in it, so what stands
// under it stays put as the error comes and goes; leaving the field closes the line, and an error
// cleared while the field is not typed in closes it at once. A field that never erred takes none.
// A field deleted while it held the focus and kept an error's line: its children's destruction
// moved the focus, and the field refreshed labels already gone (a crash of every dialog closed
// that way).
TEST(FormFields, AFieldDeletedWhileTypedInAfterAnErrorClosesQuietly)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new DashTextField;
    column->addWidget(field);
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->input()->lineEdit()->setFocus();
    field->setErrorText(QString("Needs a name"));
    field->setErrorText(std::nullopt);
    ASSERT_TRUE(field->input()->lineEdit()->hasFocus());
    delete field;
    EXPECT_EQ(window.findChild<DashTextField *>(), nullptr);
}

TEST(FormFields, AnErrorLineStaysWhileTypedInAndClosesOnceLeft)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new DashTextField;
    auto *quiet = new DashTextField;
    auto *below = new QWidget;
    below->setFixedHeight(20);
    field->setLabel("Name");
    quiet->setLabel("Code");
    column->addWidget(field);
    column->addWidget(quiet);
    column->addWidget(below);
    column->addStretch(1);
    window.resize(400, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int untouched = field->height();
    const int belowUntouched = below->y();
    EXPECT_EQ(untouched, quiet->height());

    field->input()->lineEdit()->setFocus();
    field->setErrorText(QString("Needs a name"));
    window.layout()->activate();
    const int withError = field->height();
    const int belowAt = below->y();
    EXPECT_GT(withError, untouched);
    field->setErrorText(std::nullopt);
    window.layout()->activate();
    EXPECT_EQ(field->height(), withError);
    EXPECT_EQ(below->y(), belowAt);
    EXPECT_TRUE(field->messageWidget()->accessibleDescription().isEmpty());
    EXPECT_EQ(quiet->height(), untouched);

    quiet->input()->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    window.layout()->activate();
    EXPECT_EQ(field->height(), untouched);
    EXPECT_EQ(below->y(), belowUntouched);

    // Cleared from outside (a refusal answered, then the form reset) while typing elsewhere.
    field->setErrorText(QString("Taken"));
    window.layout()->activate();
    EXPECT_EQ(field->height(), withError);
    field->setErrorText(std::nullopt);
    QCoreApplication::processEvents();
    window.layout()->activate();
    EXPECT_EQ(field->height(), untouched);
}

// A multi-line field is as tall as its lines allow, never taller, even with room to spare: the
// close-till notes, "two to four lines", stood nine lines tall.
TEST(FormFields, AMultilineFieldKeepsWithinItsLines)
{
    const struct
    {
        int minLines;
        int maxLines;
    } rows[] = {{2, 4}, {3, 3}, {3, 6}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.minLines) + " to " + std::to_string(row.maxLines));
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new DashTextField;
        field->setMultiline(row.minLines, row.maxLines);
        column->addWidget(field, 1);
        window.resize(480, 900);
        window.show();
        QApplication::processEvents();
        const int lines = field->input()->height() - 2 * velto::design::VeltoSpace::md;
        EXPECT_LE(lines, row.maxLines * velto::design::VeltoSize::textLine);
        EXPECT_GE(lines, row.minLines * velto::design::VeltoSize::textLine);
    }
}

TEST(FormFields, MoneyFieldReportsMinorUnits)
{
    QWidget window;
    auto *field = new DashMoneyField(&window);
    std::vector<std::optional<qint64>> reported;
    field->setOnChanged([&](std::optional<qint64> minor) { reported.push_back(minor); });
    field->setValue(12345);
    window.show();
    EXPECT_EQ(field->input()->shownText(), "123.45");
    typeInto(field->input()->input()->lineEdit(), "10.5");
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 1050);
    typeInto(field->input()->input()->lineEdit(), "");
    EXPECT_EQ(reported.back(), std::nullopt);
    // Every key stays: letters and a decimal comma are refused with their reasons, never read.
    typeInto(field->input()->input()->lineEdit(), "ten");
    EXPECT_EQ(field->input()->shownText(), "ten");
    EXPECT_EQ(reported.back(), std::nullopt);
    field->input()->settle();
    EXPECT_EQ(field->input()->error(), QStringLiteral("\"ten\" isn't a number"));
    typeInto(field->input()->input()->lineEdit(), "12,50");
    EXPECT_EQ(field->input()->shownText(), "12,50");
    EXPECT_EQ(reported.back(), std::nullopt);
    field->input()->settle();
    ASSERT_TRUE(field->input()->error().has_value());
    EXPECT_EQ(*field->input()->error(), "Use a point for decimals");
}

TEST(FormFields, TimezonesAndBilingualLayout)
{
    const auto options = dashTimezoneOptions({"Africa/Cairo", "America/New_York"}, "Europe/Berlin");
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].value.toString(), "Europe/Berlin");
    EXPECT_TRUE(options[2].matches("new york"));
    EXPECT_EQ(dashTimezoneOptions({"Africa/Cairo"}, "Africa/Cairo").size(), 1u);

    QWidget window;
    window.resize(639, 400);
    auto *field = new DashBilingualField("Name", false, &window);
    window.show();
    field->resize(600, 200);
    QApplication::processEvents();
    EXPECT_FALSE(field->sideBySide());
    window.resize(640, 400);
    field->resize(620, 200);
    QApplication::processEvents();
    EXPECT_TRUE(field->sideBySide());
    EXPECT_EQ(field->arabic()->labelWidget()->text(), "Name (ع)");

    // Told a width of its own, the field goes by itself: a 1280 window's narrow dialog stacks.
    window.resize(1280, 400);
    field->setSideBySideFrom(512);
    for (const auto &[width, side] : {std::pair{511, false}, {512, true}, {464, false}}) {
        field->resize(width, 200);
        QApplication::processEvents();
        EXPECT_EQ(field->sideBySide(), side) << width;
    }
    field->setSideBySideFrom(0);
    EXPECT_TRUE(field->sideBySide());
}

// The combo editor's picture box, made in a box that joined the page later, kept the words of no
// scope after a language switch: once shown it speaks the scope's.
TEST(FormFields, AnUploaderSpeaksTheScopeItIsShownIn)
{
    for (const char *language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        QWidget window;
        const DashKitStrings strings = DashKitStrings::forLanguage(QString::fromLatin1(language));
        DashKitLocalizations::install(
            &window, DashKitLocalizations(strings, dashFormatIn(QString::fromLatin1(language)),
                                          nullptr, {}));
        auto *uploader = new DashImageUploader;
        auto *box = new QWidget;
        (new QVBoxLayout(box))->addWidget(uploader);
        box->setParent(&window);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(uploader->emptyBox()->accessibleName(), strings.uploadChoose());
    }
}

// A bilingual field made before its dialog joined the Arabic window marked its Arabic half in the
// words of no scope ("(ع)") while the fields made in place read "(عربي)".
TEST(FormFields, ABilingualFieldMarksItsArabicHalfInTheScopeItJoins)
{
    QWidget window;
    const DashKitStrings arabic = DashKitStrings::forLanguage(QStringLiteral("ar"));
    DashKitLocalizations::install(
        &window, DashKitLocalizations(arabic, dashFormatIn(QStringLiteral("ar")), nullptr, {}));
    auto *field = new DashBilingualField("Name");
    auto *named = new DashBilingualField("Title");
    named->arabic()->setLabel("Title in Arabic"); // a caller's own label stays
    auto *body = new QWidget;
    field->setParent(body);
    named->setParent(body);
    body->setParent(&window);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(field->arabic()->labelWidget()->text(), arabic.arabicLabel("Name"));
    EXPECT_EQ(named->arabic()->labelWidget()->text(), "Title in Arabic");
}

TEST(FormFields, CheckboxFieldReportsTheOppositeValue)
{
    DashCheckboxField field("Print receipts", "On every paid order");
    std::vector<bool> reported;
    field.setOnChanged([&](bool value) { reported.push_back(value); });
    field.setValue(true);
    field.pressable()->activate();
    EXPECT_EQ(reported, std::vector<bool>({false}));
    EXPECT_FALSE(field.labelWidget()->isVisibleTo(&field));
    field.setFieldEnabled(false);
    field.pressable()->activate();
    EXPECT_EQ(reported.size(), 1u);
}

TEST(FormFields, CheckboxFieldBoxStandsWholeBesideItsTexts)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget window;
        window.setLayoutDirection(direction);
        auto *grid = new QGridLayout(&window);
        auto *field = new DashCheckboxField("On payroll", "Payroll pays this person each period.");
        grid->addWidget(field, 0, 0, Qt::AlignTop);
        grid->addWidget(new QLabel("Other half"), 0, 1, Qt::AlignTop);
        window.resize(640, 200);
        window.show();
        grid->activate();
        QApplication::processEvents();
        const auto *box = field->findChild<DashCheckbox *>();
        ASSERT_NE(box, nullptr);
        const QRect slot(box->parentWidget()->mapTo(field, QPoint()), box->parentWidget()->size());
        const QRectF drawn = box->boxRect().translated(box->mapTo(field, QPoint()));
        // The painted box is not clipped by its slot and keeps apart from every text.
        EXPECT_TRUE(QRectF(slot).contains(drawn)) << direction;
        for (const QLabel *label : field->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(field))
                continue;
            const QRect text(label->mapTo(field, QPoint()), label->size());
            EXPECT_FALSE(drawn.intersects(text)) << label->text().toStdString() << direction;
            // Each text stands on one line in a half of 640.
            EXPECT_EQ(label->height(), label->heightForWidth(QWIDGETSIZE_MAX))
                << label->text().toStdString() << direction;
        }
    }
}

namespace {

// What a screen reader meets from `part` down: each part not left out, as its role and name.
void readParts(QAccessibleInterface *part, std::vector<std::pair<QAccessible::Role, QString>> &out)
{
    if (!part || part->state().invisible)
        return;
    if (const QString name = part->text(QAccessible::Name); !name.isEmpty())
        out.emplace_back(part->role(), name);
    for (int i = 0; i < part->childCount(); ++i)
        readParts(part->child(i), out);
}

} // namespace

// The title beside the switch names the switch and is not read again on its own; the hint is
// still read. A press on the words flips the switch only on a switch card.
TEST(FormFields, SwitchFieldTitleIsReadOnceAsTheSwitchsName)
{
    for (const bool card : {false, true}) {
        SCOPED_TRACE(card);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new DashSwitchField("Active", "Shown on the menu");
        field->setTapsAnywhere(card);
        bool value = false;
        int changes = 0;
        field->toggle()->setOnChanged([&](bool next) {
            value = next;
            ++changes;
            field->toggle()->setValue(next);
        });
        column->addWidget(field);
        window.show();
        QApplication::processEvents();
        for (const QString &title : {QStringLiteral("Active"), QStringLiteral("Visible")}) {
            SCOPED_TRACE(title.toStdString());
            field->setTitle(title);
            QApplication::processEvents();
            std::vector<std::pair<QAccessible::Role, QString>> parts;
            readParts(QAccessible::queryAccessibleInterface(&window), parts);
            std::vector<QAccessible::Role> named;
            bool hintRead = false;
            for (const auto &[role, name] : parts) {
                if (name.contains(title))
                    named.push_back(role);
                hintRead = hintRead || name == QLatin1String("Shown on the menu");
            }
            ASSERT_EQ(named.size(), 1u);
            QAccessibleInterface *control = QAccessible::queryAccessibleInterface(field->toggle());
            ASSERT_TRUE(control);
            EXPECT_EQ(control->text(QAccessible::Name), title);
            EXPECT_EQ(named.front(), control->role());
            EXPECT_TRUE(control->state().checkable);
            EXPECT_TRUE(hintRead);
        }
        // A press on the words.
        QLabel *words = nullptr;
        for (QLabel *label : field->findChildren<QLabel *>())
            if (label->text() == QLatin1String("Visible"))
                words = label;
        ASSERT_TRUE(words);
        QTest::mouseClick(words, Qt::LeftButton, {}, words->rect().center());
        EXPECT_EQ(changes, card ? 1 : 0);
        EXPECT_EQ(value, card);
    }
}

TEST(Filters, AllChoiceClearsAndActiveFilterIsBold)
{
    EXPECT_NE(dashFilterChoice(std::nullopt), dashFilterChoice(QVariant()));
    EXPECT_EQ(dashFilterValue(dashFilterChoice(std::nullopt)), std::nullopt);
    EXPECT_EQ(dashFilterValue(dashFilterChoice(QVariant("paid"))), QVariant("paid"));
    DashOption paid;
    paid.value = "paid";
    paid.label = "Paid";
    paid.group = "Settled";
    paid.enabled = false;
    DashFilterSelect filter("Status", "All statuses", {paid});
    std::vector<std::optional<QVariant>> changes;
    filter.setOnChanged([&](const std::optional<QVariant> &value) { changes.push_back(value); });
    EXPECT_FALSE(filter.bold());
    filter.setValue(QVariant("paid"));
    EXPECT_TRUE(filter.bold());
    filter.setValue(std::nullopt);
    EXPECT_FALSE(filter.bold());
}

TEST(Tabs, ActiveSectionByPath)
{
    const std::vector<DashSectionTab> sections{
        {"/access/users", "Users"}, {"/access/roles", "Roles"}, {"/access/review", "Review"}};
    EXPECT_EQ(DashSectionTabs::activeFor(sections, "/access/roles/12"), QString("/access/roles"));
    EXPECT_EQ(DashSectionTabs::activeFor(sections, "/access/usersettings"), std::nullopt);
    EXPECT_EQ(DashSectionTabs::activeFor(sections, "/access/users"), QString("/access/users"));
    // The longer section wins whatever the order.
    const std::vector<DashSectionTab> nested{{"/reports/sales/branches", "Branches"},
                                             {"/reports/sales", "Sales"}};
    EXPECT_EQ(DashSectionTabs::activeFor(nested, "/reports/sales/branches/7"),
              QString("/reports/sales/branches"));
    DashTabStrip strip;
    QVariant selected;
    strip.setOnSelect([&](const QVariant &value) { selected = value; });
    strip.setTabs({{"sales", "Sales"}, {"costs", "Costs"}}, "nothing");
    ASSERT_EQ(strip.buttons().size(), 2u);
    EXPECT_FALSE(strip.buttons()[0]->selected().value_or(false));
    EXPECT_FALSE(strip.buttons()[1]->selected().value_or(false));
    strip.buttons()[1]->activate();
    EXPECT_EQ(selected, QVariant("costs"));
    // The row shows what is under the strip: its own fill would be the default palette's, which
    // no theme carries, and stays light after a switch to dark. Again after a rebuild.
    ASSERT_NE(strip.widget(), nullptr);
    EXPECT_FALSE(strip.widget()->autoFillBackground());
    strip.setActive("sales");
    EXPECT_FALSE(strip.widget()->autoFillBackground());
}

// A tab's icon stands before its label and widens it; a disabled tab takes no press.
TEST(Tabs, AnIconWidensItsTabAndADisabledTabAnswersNothing)
{
    DashTabStrip strip;
    QVariant selected;
    strip.setOnSelect([&](const QVariant &value) { selected = value; });
    strip.setTabs({{"plain", "Orders"}, {"icon", "Orders", std::nullopt, "truck"}}, "plain");
    ASSERT_EQ(strip.buttons().size(), 2u);
    // The second tab also has the start padding the first lacks.
    EXPECT_EQ(strip.buttons()[1]->sizeHint().width() - strip.buttons()[0]->sizeHint().width(),
              velto::design::VeltoSpace::lg + 16 + velto::design::VeltoSpace::md);
    strip.setTabs({{"on", "Orders"}, {"off", "Reorder", std::nullopt, "trending-down", false}},
                  "on");
    ASSERT_EQ(strip.buttons().size(), 2u);
    EXPECT_TRUE(strip.buttons()[0]->isActive());
    EXPECT_FALSE(strip.buttons()[1]->isActive());
    strip.buttons()[1]->activate();
    EXPECT_FALSE(selected.isValid());
    strip.buttons()[0]->activate();
    EXPECT_EQ(selected, QVariant("on"));
}

// A disabled tab stood in the same muted ink as a tab that could still be chosen.
TEST(Tabs, ADisabledTabReadsFainterThanAnInactiveOne)
{
    DashTabStrip strip;
    strip.setTabs(
        {{"on", "Orders"}, {"idle", "Suppliers"}, {"off", "Reorder", std::nullopt, {}, false}},
        "on");
    strip.resize(600, 60);
    strip.show();
    ASSERT_EQ(strip.buttons().size(), 3u);
    // The darkest ink a tab paints: its label's.
    const auto ink = [&](std::size_t index) {
        DashPressable *tab = strip.buttons()[index];
        const QImage shot = tab->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < shot.height() - 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        return darkest;
    };
    const velto::design::VeltoColors &c = velto::design::VeltoTheme::of(&strip).colors();
    ASSERT_NE(c.textFaint, c.textMuted);
    EXPECT_GT(ink(2), ink(1));
}

// The hairline under the tabs took the divider colour when the strip was built: after a live
// switch to dark it stayed the light theme's line under dark tabs.
TEST(Tabs, TheHairlineFollowsALiveThemeSwitch)
{
    velto::design::VeltoTheme::setCurrent(false);
    DashTabStrip strip;
    strip.setTabs({{"sales", "Sales"}, {"costs", "Costs"}}, "sales");
    strip.resize(600, strip.sizeHint().height());
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    const auto line = [&] {
        QApplication::processEvents();
        const QImage shot = strip.grab().toImage();
        // Past the tabs, on the strip's last pixel row.
        return shot.pixelColor(shot.width() - 4, shot.height() - 1);
    };
    EXPECT_EQ(line(), velto::design::VeltoColors::light().divider);
    velto::design::VeltoTheme::setCurrent(true);
    EXPECT_EQ(line(), velto::design::VeltoColors::dark().divider);
    velto::design::VeltoTheme::setCurrent(false);
    EXPECT_EQ(line(), velto::design::VeltoColors::light().divider);
}

// A strip narrower than its tabs showed the chosen tab cut at the edge (the last of a report's
// tabs at 1280): choosing it, by tap, keyboard or a remembered value, brings it fully into view.
namespace {

// Eight tabs wider together than a 360-wide window.
std::vector<DashTab> longTabs()
{
    std::vector<DashTab> all;
    for (int i = 0; i < 8; ++i)
        all.push_back({i, QStringLiteral("Attendance corrections %1").arg(i)});
    return all;
}

// A strip alone in a window of the given direction, its tabs set before it shows.
struct StripWindow
{
    QWidget window;
    DashTabStrip *strip = new DashTabStrip;
    StripWindow(Qt::LayoutDirection direction, const QVariant &active)
    {
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(strip);
        strip->setTabs(longTabs(), active);
        window.resize(360, 120);
        window.show();
    }
};

} // namespace

TEST(Tabs, TheActiveTabIsScrolledFullyIntoViewEitherDirection)
{
    const auto inView = [](DashTabStrip &strip, int index) {
        QApplication::processEvents();
        QWidget *button = strip.buttons().at(std::size_t(index));
        const QRect place(button->mapTo(strip.viewport(), QPoint(0, 0)), button->size());
        return strip.viewport()->rect().contains(place);
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        // Remembered before the strip is shown: in view once it is.
        StripWindow shown(direction, 7);
        QWidget &window = shown.window;
        DashTabStrip *strip = shown.strip;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_GT(strip->widget()->width(), strip->viewport()->width());
        EXPECT_TRUE(inView(*strip, 7));
        EXPECT_FALSE(inView(*strip, 0));
        // Chosen while shown, back at the start and then in the middle.
        strip->setActive(0);
        EXPECT_TRUE(inView(*strip, 0));
        strip->setActive(4);
        EXPECT_TRUE(inView(*strip, 4));
        // The page rebuilds its strip on a tap: the new one shows the tap's tab.
        strip->setTabs(longTabs(), 6);
        EXPECT_TRUE(inView(*strip, 6));
        // The keyboard's focus on a tab past the edge brings it in without choosing it.
        strip->buttons()[1]->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(inView(*strip, 1));
        EXPECT_FALSE(inView(*strip, 6));
        // A narrower window keeps the chosen tab in view.
        strip->setActive(7);
        window.resize(300, 120);
        EXPECT_TRUE(inView(*strip, 7));
    }
}

// The strip shows no scroll bar: at 1280 a report's last tabs stood cut at the edge, and a mouse's
// wheel did not reach them. The wheel turns a strip wider than its room, either way and in either
// direction, and is left to the page where the strip fits or is at its end.
TEST(Tabs, AMouseWheelReachesTheTabsPastTheEdge)
{
    const auto wheel = [](DashTabStrip &strip, int angle) {
        const QPointF at(10, 10);
        QWheelEvent event(at, strip.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip.viewport(), &event);
        return event.isAccepted();
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        StripWindow shown(direction, 0);
        QWidget &window = shown.window;
        DashTabStrip *strip = shown.strip;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QScrollBar *bar = strip->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        ASSERT_EQ(bar->value(), bar->minimum());
        EXPECT_FALSE(wheel(*strip, 120)) << "at the start, a turn back is the page's";
        EXPECT_TRUE(wheel(*strip, -120));
        const int moved = bar->value();
        EXPECT_GT(moved, bar->minimum());
        EXPECT_TRUE(wheel(*strip, 120));
        EXPECT_EQ(bar->value(), bar->minimum());
        for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn)
            wheel(*strip, -120);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_FALSE(wheel(*strip, -120)) << "at the end, a turn on is the page's";
        // The last tab can be reached and stands whole.
        QWidget *last = strip->buttons().back();
        const QRect place(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(strip->viewport()->rect().contains(place));

        // Wide enough for every tab: the wheel is the page's.
        window.resize(3000, 120);
        QApplication::processEvents();
        ASSERT_EQ(bar->maximum(), 0);
        EXPECT_FALSE(wheel(*strip, -120));
    }
}

// The filled look: a rounded strip of the surface fill around its tabs only, the current tab filled
// with the accent, a hovered one with the hover fill and the others bare; each tab's spoken label
// is its label and count, and its intent reaches the strip's owner.
TEST(Tabs, TheFilledLookFillsTheCurrentTabAndCountsEach)
{
    velto::design::VeltoTheme::setCurrent(false);
    const auto &c = velto::design::VeltoColors::light();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        auto *strip = new DashTabStrip;
        strip->setObjectName("menu-tab");
        strip->setLook(DashTabLook::Filled);
        QVariant warmed;
        strip->setOnIntent([&](const QVariant &value) { warmed = value; });
        strip->setTabs({{"items", "Items", 1234}, {"addons", "Add-ons", 22}, {"none", "None"}},
                       "addons");
        column->addWidget(strip);
        window.resize(900, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        ASSERT_EQ(strip->buttons().size(), 3u);
        EXPECT_EQ(strip->height(), velto::design::VeltoSize::touch + 8);
        DashPressable *items = strip->buttons()[0];
        DashPressable *addons = strip->buttons()[1];
        EXPECT_EQ(items->objectName(), QStringLiteral("menu-tab-items"));
        EXPECT_EQ(items->height(), velto::design::VeltoSize::touch);
        EXPECT_EQ(items->accessibleName(), QStringLiteral("Items 1,234"));
        EXPECT_EQ(strip->buttons()[2]->accessibleName(), QStringLiteral("None"));
        EXPECT_TRUE(addons->selected().value_or(false));
        EXPECT_FALSE(items->selected().value_or(true));

        const auto colourAt = [&](QWidget *tab, QPoint at) {
            QApplication::processEvents();
            return strip->grab().toImage().pixelColor(tab->mapTo(strip, at)).rgb();
        };
        const QPoint corner(6, 4);
        EXPECT_EQ(colourAt(addons, corner), c.accent.rgb());
        EXPECT_EQ(colourAt(items, corner), c.surface.rgb());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), items->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(items, &enter);
        EXPECT_EQ(colourAt(items, corner), c.inkSoft.rgb());
        // The fill ends with the tabs: past the last one, what is under the strip.
        const QRect last(strip->buttons()[2]->mapTo(strip, QPoint()), strip->buttons()[2]->size());
        const int beyond = direction == Qt::RightToLeft ? last.left() - 20 : last.right() + 20;
        const QImage shot = strip->grab().toImage();
        const int farEnd = direction == Qt::RightToLeft ? 1 : shot.width() - 2;
        EXPECT_EQ(shot.pixelColor(beyond, shot.height() / 2).rgb(),
                  shot.pixelColor(farEnd, shot.height() / 2).rgb());
        EXPECT_NE(shot.pixelColor(beyond, shot.height() / 2).rgb(),
                  shot.pixelColor(last.topLeft() + QPoint(3, 3)).rgb());

        items->fireIntent();
        EXPECT_EQ(warmed, QVariant("items"));
    }
}

namespace {

class BandRules : public DashRulesPort
{
public:
    QString band = "good";
    std::optional<QString> weekStart(const QString &) override { return std::nullopt; }
    std::optional<DashPayPeriod> payPeriod(const QString &, qint64) override
    {
        return std::nullopt;
    }
    std::optional<QString> foodCostBand(qint64, qint64) override { return band; }
};

} // namespace

TEST(CostCells, BandsSizesAndMissingCosts)
{
    using P = velto::state::Piastres;
    auto rules = std::make_shared<BandRules>();
    EXPECT_EQ(dashCostBand(QString("good"))->icon, "check-circle-2");
    EXPECT_EQ(dashCostBand(QString("poor"))->tone, velto::design::DashTone::Danger);
    EXPECT_FALSE(dashCostBand(QString("great")).has_value());
    EXPECT_FALSE(dashCostBand(std::nullopt).has_value());
    DashFoodCostChip chip(*rules, P(1500), P(5000));
    ASSERT_TRUE(chip.band().has_value());
    EXPECT_TRUE(chip.text().contains("30"));
    rules->band = "excellent";
    DashFoodCostChip none(*rules, P(1500), P(5000));
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    rules->band = "fair";
    int fixes = 0;
    DashItemCostCell single(*rules, {{"Regular", P(1200), P(4000), false}}, [&] { ++fixes; });
    EXPECT_TRUE(single.findChildren<QLabel *>().size() == 1u);
    DashItemCostCell sizes(*rules,
                           {{"Small", P(1200), P(4000), false}, {"Large", P(1800), P(5000), true}},
                           [&] { ++fixes; });
    QStringList texts;
    for (QLabel *label : sizes.findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Small"));
    EXPECT_TRUE(texts.contains("Large"));
    // The size missing a cost shows no chip and the fix control.
    EXPECT_EQ(sizes.findChildren<DashFoodCostChip *>().size(), 1);
    auto links = sizes.findChildren<DashCostMissingLink *>();
    ASSERT_EQ(links.size(), 1);
    links.front()->activate();
    EXPECT_EQ(fixes, 1);
    DashAddonCostCell blank(*rules, std::nullopt, P(500), false, {});
    ASSERT_EQ(blank.findChildren<QLabel *>().size(), 1);
    EXPECT_EQ(blank.findChildren<QLabel *>().front()->text(), QString::fromUtf8("—"));
}

TEST(Uploader, TheHintShowsEveryLine)
{
    // Held to its own width hint the message wrapped its last word onto a second line that it had
    // no height for: "The picture is uploaded when" showed without "you save.".
    struct Case
    {
        const char *name;
        int width;
        QString hint;
    };
    const std::vector<Case> cases = {
        {"one line", 600, QStringLiteral("The picture is uploaded when you save.")},
        {"wrapped", 260,
         QStringLiteral("The picture is uploaded when you save, with the rest of the item.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(c.width, 600);
        auto *column = new QVBoxLayout(&window);
        auto *uploader = new DashImageUploader;
        column->addWidget(uploader);
        column->addStretch(1);
        uploader->setHint(c.hint);
        window.show();
        QCoreApplication::processEvents();
        QLabel *message = uploader->messageLabel();
        ASSERT_TRUE(message->isVisible());
        EXPECT_LE(message->heightForWidth(message->width()), message->height());
    }
}

// A box that does nothing when pressed must not look like the empty drop zone: it is filled, and
// hovering it changes nothing.
TEST(Uploader, ADisabledEmptyBoxLooksDisabled)
{
    const auto face = [](bool enabled, bool hover) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *uploader = new DashImageUploader;
        column->addWidget(uploader);
        uploader->setUploaderEnabled(enabled);
        window.show();
        QCoreApplication::processEvents();
        DashPressable *box = nullptr;
        for (DashPressable *pressable : uploader->findChildren<DashPressable *>())
            if (pressable->isVisible()
                && pressable->accessibleName() == QStringLiteral("Choose Image"))
                box = pressable;
        if (!box)
            return QImage();
        if (hover) {
            QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), box->mapToGlobal(QPointF(20, 20)));
            QCoreApplication::sendEvent(box, &enter);
        } else {
            // The pointer an earlier test left over the window's corner must not hover the box.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(box, &leave);
        }
        return box->grab().toImage();
    };
    const QImage enabled = face(true, false);
    const QImage disabled = face(false, false);
    const QImage disabledHovered = face(false, true);
    ASSERT_FALSE(enabled.isNull());
    ASSERT_FALSE(disabled.isNull());
    // Inside the outline, clear of the icon and the words.
    const QPoint inside(enabled.width() / 6, enabled.height() / 6);
    EXPECT_NE(enabled.pixelColor(inside), disabled.pixelColor(inside));
    EXPECT_EQ(disabled, disabledHovered);
    EXPECT_NE(face(true, true), enabled) << "an enabled box answers the pointer";
}

// A real picture's bytes, padded after its end to `size` as a file may be.
QByteArray uploaderPicture(qsizetype size = 0)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Chooses through the uploader and waits for the bytes to be decoded and handed on.
void uploaderChoose(DashImageUploader *uploader)
{
    uploader->choose();
    QTRY_VERIFY_WITH_TIMEOUT(!uploader->uploading(), 5000);
}

TEST(Uploader, ChecksTypeSizeAndBytesAndKeepsLocalBytes)
{
    QWidget window;
    auto *uploader = new DashImageUploader(&window);
    DashPickAnswer next;
    int uploads = 0;
    std::optional<QString> answer;
    uploader->setOnPick([&](std::function<void(DashPickAnswer)> done) { done(next); });
    uploader->setOnUpload(
        [&](DashPickedFile, std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            ++uploads;
            done(answer, nullptr);
        });
    window.show();
    EXPECT_FALSE(uploader->hasImage());
    // A cancelled pick changes nothing.
    uploaderChoose(uploader);
    EXPECT_EQ(uploads, 0);
    EXPECT_FALSE(uploader->error().has_value());
    // A routine that read no further than the cap says so instead of handing bytes.
    next = DashPickTooLarge{"huge.png"};
    uploaderChoose(uploader);
    EXPECT_EQ(uploader->error(), QString("Image size exceeds 5MB limit"));
    next = DashPickedFile{QByteArray(100, 'x'), "menu.pdf", "application/pdf"};
    uploaderChoose(uploader);
    EXPECT_EQ(uploader->error(), QString("Selected file must be an image"));
    next
        = DashPickedFile{uploaderPicture(DashImageUploader::kMaxBytes + 1), "big.png", "image/png"};
    uploaderChoose(uploader);
    EXPECT_EQ(uploader->error(), QString("Image size exceeds 5MB limit"));
    // A name that says picture over bytes that are none: refused before any upload, as a file
    // of another type is, and nothing is shown in its place.
    // Kilobytes of a two-colour picture past the pixel cap: drawn, it would take hundreds of
    // megabytes. Refused unread.
    QImage vast(8000, 7000, QImage::Format_Mono);
    vast.fill(0);
    QByteArray boundless;
    QBuffer vastBuffer(&boundless);
    vastBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(vast.save(&vastBuffer, "PNG"));
    ASSERT_LT(boundless.size(), DashImageUploader::kMaxBytes);
    for (const QByteArray &bytes : {QByteArray("Just some notes, not a picture.\n"),
                                    uploaderPicture().left(40), QByteArray(), boundless}) {
        SCOPED_TRACE(bytes.size());
        next = DashPickedFile{bytes, "logo.png", "image/png"};
        uploaderChoose(uploader);
        EXPECT_EQ(uploader->error(), QString("Selected file must be an image"));
        EXPECT_FALSE(uploader->hasImage());
    }
    EXPECT_EQ(uploads, 0);
    next = DashPickedFile{uploaderPicture(DashImageUploader::kMaxBytes), "exact.png", "image/png"};
    uploaderChoose(uploader);
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(uploader->error().has_value());
    // No address came back: the picked bytes stay on show until the parent changes the image.
    EXPECT_TRUE(uploader->showsLocalBytes());
    EXPECT_TRUE(uploader->hasImage());
    uploader->setImageUrl("https://img.example/latte.png");
    EXPECT_FALSE(uploader->showsLocalBytes());
    // A failing upload keeps the image and shows the error text.
    uploader->setOnUpload(
        [](DashPickedFile, std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            done(std::nullopt, std::make_exception_ptr(std::runtime_error("Storage is full")));
        });
    next = DashPickedFile{uploaderPicture(), "latte.png", "image/png"};
    uploaderChoose(uploader);
    ASSERT_TRUE(uploader->error().has_value());
    EXPECT_FALSE(uploader->uploading());
    EXPECT_EQ(uploader->address(), "https://img.example/latte.png");
    // Gone while the bytes decode: the answer finds nobody and does nothing.
    {
        auto *gone = new DashImageUploader(&window);
        gone->setOnPick([&](std::function<void(DashPickAnswer)> done) { done(next); });
        gone->setOnUpload(
            [&](DashPickedFile, std::function<void(std::optional<QString>, std::exception_ptr)>) {
                ++uploads;
            });
        gone->choose();
        EXPECT_TRUE(gone->uploading());
        delete gone;
        QTest::qWait(50);
        EXPECT_EQ(uploads, 1);
    }
    // Disabled: taps on the empty box do nothing.
    uploader->setImageUrl("");
    uploader->setUploaderEnabled(false);
    EXPECT_FALSE(uploader->emptyBox()->isActive());
}
