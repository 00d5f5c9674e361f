// Editable cards: reading pasted spreadsheet rows, mapping columns, the paste import's verdicts
// and busy state, the in-place cells' commit rules, and the cards' texts in the window's scope.

#include "kit/buttons.h"
#include "kit/editable_cards.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"

#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto::kit;

namespace {

// Cards titled "Item <n>".
DashEditableGridSpec namedItems()
{
    DashEditableGridSpec spec;
    spec.titleField.key = "name";
    spec.titleField.label = "Name";
    spec.titleField.valueOf = [](int index) { return QVariant(QString("Item %1").arg(index)); };
    return spec;
}

// Every card's switch, on.
DashEditableField activeSwitch()
{
    DashEditableField active;
    active.key = "is_active";
    active.label = "Active";
    active.type = DashEditableType::Boolean;
    active.valueOf = [](int) { return QVariant(true); };
    return active;
}

} // namespace

TEST(PasteParse, SeparatorsLinesAndQuotes)
{
    struct Row
    {
        const char *name;
        QString text;
        std::vector<QStringList> rows;
    };
    const Row rows[] = {
        // Only the second line has a tab: every line splits at tabs.
        {"one tab decides",
         "Latte, large\nMocha\t40\nTea",
         {{"Latte, large"}, {"Mocha", "40"}, {"Tea"}}},
        {"crlf and blanks",
         "Latte\t45\r\n\r\n   \r\nTea\t20\r\n",
         {{"Latte", "45"}, {"Tea", "20"}}},
        // No quoting: a quoted comma still splits.
        {"quoted comma", "\"Latte, large\",45", {{"\"Latte", "large\"", "45"}}},
        {"trimmed cells", "  Latte ,  45 ", {{"Latte", "45"}}},
        {"nothing", " \n\t\n", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dashParsePasted(row.text), row.rows);
    }
}

TEST(PasteParse, MappingAndRecords)
{
    const std::vector<DashPasteColumn> columns{
        {"name", "Name"}, {"base_price", "Price"}, {"sku", "SKU"}, {"category", "Category"}};
    const auto wide = dashParsePasted("a\tb\tc\td\te\tf");
    EXPECT_EQ(dashInitialTargets(wide, columns),
              QStringList({"name", "base_price", "sku", "category", "__ignore__", "__ignore__"}));
    // The first row decides the columns; a later row's extra cells are never imported.
    const auto rows = dashParsePasted("Latte\t45\nMocha\t40\textra\tmore");
    const QStringList targets = dashInitialTargets(rows, columns);
    ASSERT_EQ(targets.size(), 2);
    const auto records = dashPastedRecords(rows, targets);
    EXPECT_EQ(records[1], (DashPasteRow{{"name", "Mocha"}, {"base_price", "40"}}));
    // Two columns with one target: the later one wins.
    EXPECT_EQ(dashPastedRecords(rows, {"name", "name"})[0], (DashPasteRow{{"name", "45"}}));
    EXPECT_EQ(dashPastedRecords(rows, {"__ignore__", "name"})[0], (DashPasteRow{{"name", "45"}}));
}

TEST(EditableGrid, Columns)
{
    EXPECT_EQ(dashEditableColumns(1151), 3);
    EXPECT_EQ(dashEditableColumns(1152), 4);
    EXPECT_EQ(dashEditableColumns(896), 3);
    EXPECT_EQ(dashEditableColumns(608), 2);
    EXPECT_EQ(dashEditableColumns(607), 1);
}

TEST(EditableGrid, MoneyTextSelectAndSwitchCommits)
{
    QWidget window;
    std::vector<QVariantMap> commits;
    auto commit = [&](QVariantMap changes) { commits.push_back(changes); };
    DashEditableField price;
    price.key = "base_price";
    price.label = "Price";
    price.type = DashEditableType::Money;
    price.valueOf = [](int) { return QVariant(qint64(4550)); };
    auto *cell = new DashInlineCell(price, 0, false, commit, &window);
    cell->startEditing();
    EXPECT_EQ(cell->editText(), "45.5");
    // The same text reports nothing.
    cell->setEditText("45.5");
    cell->commitEdit();
    EXPECT_TRUE(commits.empty());
    // A different text for the same amount still reports it.
    cell->startEditing();
    cell->setEditText("45.50");
    cell->commitEdit();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].value("base_price").toLongLong(), 4550);
    // Negative, unreadable and decimal-comma amounts are refused with a reason; the cell stays
    // open.
    for (const char *text : {"-3", "abc", "12,50"}) {
        SCOPED_TRACE(text);
        cell->startEditing();
        cell->setEditText(text);
        cell->commitEdit();
        EXPECT_TRUE(cell->editing());
        EXPECT_FALSE(cell->refusal().isEmpty());
    }
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_EQ(cell->refusal(), "Use a point for decimals");
    // A grouped amount is read whole.
    cell->setEditText("1,250.50");
    cell->commitEdit();
    EXPECT_FALSE(cell->editing());
    EXPECT_EQ(commits.back().value("base_price").toLongLong(), 125050);
    // Arabic-Indic digits are read.
    cell->startEditing();
    cell->setEditText(QString::fromUtf8("\u0661\u0662\u066B\u0665"));
    cell->commitEdit();
    EXPECT_EQ(commits.back().value("base_price").toLongLong(), 1250);
    // Escape leaves without a report.
    cell->startEditing();
    cell->setEditText("99");
    cell->cancelEdit();
    EXPECT_FALSE(cell->editing());
    EXPECT_EQ(commits.size(), 3u);

    commits.clear();
    DashEditableField size;
    size.key = "size";
    size.label = "Size";
    size.type = DashEditableType::Select;
    size.valueOf = [](int) { return QVariant(QString("small")); };
    auto *select = new DashInlineCell(size, 0, false, commit, &window);
    select->choose("small");
    EXPECT_TRUE(commits.empty());
    select->choose("large");
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].value("size").toString(), "large");

    DashEditableField active;
    active.key = "active";
    active.label = "Active";
    active.type = DashEditableType::Boolean;
    active.valueOf = [](int) { return QVariant(true); };
    auto *toggle = new DashInlineCell(active, 0, false, commit, &window);
    toggle->toggle(true);
    toggle->toggle(true);
    EXPECT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits.back().value("active").toBool(), true);
}

TEST(PasteDialog, OnlyValidRowsAreSentAndFailureKeepsItOpen)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    std::vector<std::vector<DashPasteRow>> sent;
    std::function<void(std::exception_ptr)> pendingDone;
    DashEditableGridSpec spec;
    spec.titleField.key = "name";
    spec.titleField.label = "Name";
    DashEditableField price;
    price.key = "base_price";
    price.label = "Price";
    spec.fields = {price};
    spec.addLabel = "New item";
    spec.onPaste
        = [&](std::vector<DashPasteRow> rows, std::function<void(std::exception_ptr)> done) {
              sent.push_back(rows);
              pendingDone = std::move(done);
          };
    spec.validateRow = [](const DashPasteRow &row) -> std::optional<QString> {
        const auto it = row.find("base_price");
        bool ok = false;
        if (it != row.end())
            it->second.toDouble(&ok);
        return ok ? std::nullopt : std::optional<QString>("Price must be a number");
    };
    auto *grid = new DashEditableCardGrid(spec, &window);
    ASSERT_NE(grid->pasteButton(), nullptr);
    DashOverlayRoute *route = grid->openPaste();
    QApplication::processEvents();
    auto *dialog = window.findChild<DashPasteDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->canGoNext());
    // A header line is a row like the others and the validator rejects it.
    dialog->setText("Name\tPrice\nLatte\t45\nTea\tfree");
    ASSERT_TRUE(dialog->canGoNext());
    dialog->next();
    EXPECT_TRUE(dialog->mapping());
    EXPECT_EQ(dialog->targets(), QStringList({"name", "base_price"}));
    EXPECT_EQ(dialog->summary(), "1 of 3 rows are valid");
    EXPECT_EQ(dialog->primaryButton()->label(), "Create 1");
    dialog->create();
    EXPECT_TRUE(dialog->busy());
    // A second press while busy sends nothing more.
    dialog->create();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<DashPasteRow>{{{"name", "Latte"}, {"base_price", "45"}}}));
    // A failure leaves the dialog open and the button ready again.
    pendingDone(std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_FALSE(dialog->busy());
    EXPECT_FALSE(route->isFinished());
    dialog->create();
    ASSERT_EQ(sent.size(), 2u);
    pendingDone(nullptr);
    EXPECT_TRUE(route->isFinished());
    // Ignoring the price column makes every row invalid: create is disabled at 0.
}

TEST(PasteDialog, NoValidRowDisablesCreate)
{
    QWidget window;
    window.resize(1000, 800);
    window.show();
    DashEditableGridSpec spec;
    spec.titleField.key = "name";
    spec.titleField.label = "Name";
    spec.onPaste = [](std::vector<DashPasteRow>, std::function<void(std::exception_ptr)> done) {
        done(nullptr);
    };
    spec.validateRow = [](const DashPasteRow &row) -> std::optional<QString> {
        return row.count("name") ? std::nullopt : std::optional<QString>("Needs a name");
    };
    auto *grid = new DashEditableCardGrid(spec, &window);
    grid->openPaste();
    QApplication::processEvents();
    auto *dialog = window.findChild<DashPasteDialog *>();
    ASSERT_NE(dialog, nullptr);
    dialog->setText("Latte\nTea");
    dialog->next();
    dialog->setTarget(0, "__ignore__");
    EXPECT_EQ(dialog->summary(), "0 of 2 rows are valid");
    EXPECT_FALSE(dialog->primaryButton()->isActive());
}

// The toolbar keeps its search and filters at the start edge and its buttons at the end edge,
// and wraps the filters under the search rather than growing past a narrow grid.
TEST(EditableCardGrid, ToolbarFitsItsWidthAndKeepsItsEdges)
{
    // Wider than a phone the search and filters take the row's start, wrapping when short, and
    // the buttons its end. On a phone everything flows in one wrap, each piece whole: beside the
    // search and filters the buttons were squeezed to "Paste …" and the filters cut.
    const struct
    {
        int width;
        Qt::LayoutDirection direction;
        bool phone;
        bool oneLine;
    } cases[] = {{1280, Qt::LeftToRight, false, true}, {1280, Qt::RightToLeft, false, true},
                 {760, Qt::LeftToRight, false, false}, {760, Qt::RightToLeft, false, false},
                 {620, Qt::LeftToRight, true, false},  {620, Qt::RightToLeft, true, false},
                 {420, Qt::LeftToRight, true, false},  {420, Qt::RightToLeft, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.direction == Qt::RightToLeft ? " rtl" : " ltr"));
        QWidget window;
        window.setLayoutDirection(c.direction);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        DashEditableGridSpec spec;
        spec.titleField.key = "name";
        spec.addLabel = "New item";
        spec.onPaste = [](std::vector<DashPasteRow>, std::function<void(std::exception_ptr)> done) {
            done(nullptr);
        };
        auto *filters = new QWidget;
        filters->setFixedSize(320, 36);
        spec.toolbar = filters;
        auto *grid = new DashEditableCardGrid(spec);
        column->addWidget(grid);
        window.resize(c.width, 600);
        window.show();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        ASSERT_EQ(grid->width(), c.width);

        const auto rectOf = [&](QWidget *w) { return QRect(w->mapTo(grid, QPoint()), w->size()); };
        const QRect search = rectOf(grid->search());
        const QRect filter = rectOf(filters);
        const QRect add = rectOf(grid->addButton());
        const QRect paste = rectOf(grid->pasteButton());
        for (const QRect &piece : {search, filter, add, paste}) {
            EXPECT_TRUE(grid->rect().contains(piece)) << piece.x() << "," << piece.width();
        }
        for (const QRect &piece : {filter, add, paste})
            EXPECT_FALSE(search.intersects(piece));
        EXPECT_FALSE(filter.intersects(add) || filter.intersects(paste));
        EXPECT_FALSE(paste.intersects(add));
        EXPECT_GE(add.width(), grid->addButton()->sizeHint().width());
        EXPECT_GE(paste.width(), grid->pasteButton()->sizeHint().width());
        const bool rtl = c.direction == Qt::RightToLeft;
        EXPECT_EQ(rtl ? search.right() : search.left(), rtl ? c.width - 1 : 0);
        if (!c.phone) {
            EXPECT_EQ(rtl ? add.left() : add.right(), rtl ? 0 : c.width - 1);
            EXPECT_LE(std::abs(search.center().y() - add.center().y()), 4);
            EXPECT_EQ(filter.top() > search.bottom(), !c.oneLine);
            continue;
        }
        // One wrap in reading order: the search across the row, then the filters, Paste rows
        // and the add button, each starting a line or following the one before on its line.
        EXPECT_EQ(search.width(), c.width);
        EXPECT_GT(filter.top(), search.bottom());
        const std::vector<QRect> flow{filter, paste, add};
        for (std::size_t i = 1; i < flow.size(); ++i) {
            const QRect &before = flow[i - 1];
            const QRect &piece = flow[i];
            const bool sameLine = piece.top() < before.bottom();
            if (sameLine)
                EXPECT_TRUE(rtl ? piece.right() < before.left() : piece.left() > before.right());
            else
                EXPECT_EQ(rtl ? piece.right() : piece.left(), rtl ? c.width - 1 : 0);
        }
    }
}

TEST(EditableCardGrid, ToolbarButtonsShowInATabOpenedLater)
{
    // A grid made before its page joins a wide window starts with its buttons in the phone
    // wrap. Moving them back inside the render of the page's entrance left their updates off,
    // so "New add-on" was never painted at desktop width. A button its owner hid stays hidden.
    for (const bool ownerShowsAdd : {true, false}) {
        SCOPED_TRACE(ownerShowsAdd ? "add shown" : "add hidden by its owner");
        QWidget window;
        auto *windowColumn = new QVBoxLayout(&window);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *firstTab = new QWidget;
        firstTab->setMinimumHeight(40);
        auto *laterTab = new QWidget;
        auto *laterColumn = new QVBoxLayout(laterTab);
        DashEditableGridSpec spec;
        spec.titleField.key = "name";
        spec.addLabel = "New add-on";
        spec.onPaste = [](std::vector<DashPasteRow>, std::function<void(std::exception_ptr)> done) {
            done(nullptr);
        };
        auto *grid = new DashEditableCardGrid(spec, page);
        grid->addButton()->setVisible(ownerShowsAdd);
        laterColumn->addWidget(grid);
        column->addWidget(firstTab);
        column->addWidget(laterTab);
        laterTab->setVisible(false);
        windowColumn->addWidget(page);
        window.resize(1280, 800);
        window.show();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // The page's entrance renders the page once, hidden tabs included, which hands the
        // hidden grid its width before it is shown.
        grid->resize(1200, 600);
        (void)page->grab();
        firstTab->setVisible(false);
        laterTab->setVisible(true);
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        ASSERT_GE(grid->width(), 1000);
        EXPECT_TRUE(grid->addButton()->updatesEnabled());
        EXPECT_TRUE(grid->pasteButton()->isVisible());
        EXPECT_TRUE(grid->pasteButton()->updatesEnabled());
        EXPECT_EQ(grid->addButton()->isVisible(), ownerShowsAdd);
    }
}

TEST(EditableCardGrid, TheTitleTakesTheLinesItsTextNeeds)
{
    // The title's box was four lines high whatever its text, so a one-line title stood a line and
    // a half below the top of the card's picture.
    struct Case
    {
        const char *name;
        QString title;
        int lines;
    };
    const std::vector<Case> cases = {
        {"short", QStringLiteral("Latte"), 1},
        {"long", QString(QStringLiteral("Almond croissant with pistachio cream ")).repeated(6), 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        DashEditableGridSpec spec;
        spec.titleField.key = "name";
        spec.titleField.label = "Name";
        spec.titleField.valueOf = [&c](int) { return QVariant(c.title); };
        spec.leading = [](int) {
            auto *tile = new QWidget;
            tile->setFixedSize(44, 44);
            return tile;
        };
        auto *grid = new DashEditableCardGrid(spec, &window);
        column->addWidget(grid);
        window.resize(800, 600);
        window.show();
        grid->setItems(1);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->cards().size(), 1u);
        DashPressable *title = nullptr;
        for (DashPressable *face : grid->cards()[0]->findChildren<DashPressable *>())
            if (face->accessibleName().startsWith(QStringLiteral("Name: ")))
                title = face;
        ASSERT_NE(title, nullptr);
        const QFontMetricsF metrics(velto::design::DashType::bodyStrong().font());
        const int most
            = int(std::ceil(metrics.lineSpacing() * c.lines)) + 2 * velto::design::VeltoSpace::xs;
        // No taller than the picture beside it, or than its own lines.
        EXPECT_LE(title->height(), std::max(44, most));
        EXPECT_GT(title->height(), int(metrics.lineSpacing() * (c.lines - 1)));
    }
}

namespace {

// A grid of one card in a window of the width and direction, shown and settled.
struct OneCardWindow
{
    OneCardWindow(const QString &title, const QString &caption, DashEditableType type, int width,
                  Qt::LayoutDirection direction)
    {
        auto *column = new QVBoxLayout(&window);
        DashEditableGridSpec spec;
        spec.titleField.key = "name";
        spec.titleField.label = "Name";
        spec.titleField.valueOf = [title](int) { return QVariant(title); };
        DashEditableField field;
        field.key = "field";
        field.label = caption;
        field.type = type;
        field.valueOf = [](int) { return QVariant(true); };
        spec.fields = {field};
        grid = new DashEditableCardGrid(spec, &window);
        column->addWidget(grid);
        window.setLayoutDirection(direction);
        window.resize(width, 600);
        window.show();
        grid->setItems(1);
        QCoreApplication::processEvents();
    }
    [[nodiscard]] DashPressable *title() const
    {
        for (DashPressable *face : grid->cards()[0]->findChildren<DashPressable *>())
            if (face->accessibleName().startsWith(QStringLiteral("Name: ")))
                return face;
        return nullptr;
    }

    QWidget window;
    DashEditableCardGrid *grid = nullptr;
};

} // namespace

TEST(EditableCardGrid, CaptionsPaintAsPlainLabelsInEitherDirection)
{
    // Captions keep their shaped text between paints; each must land where a plain label puts
    // it, in a box as wide as its text and in a switch's row, stretched to the row's width.
    struct Case
    {
        const char *name;
        QString caption;
        DashEditableType type;
        Qt::LayoutDirection direction;
    };
    const std::vector<Case> cases = {
        {"english", QStringLiteral("Price"), DashEditableType::Money, Qt::LeftToRight},
        {"english switch", QStringLiteral("Active"), DashEditableType::Boolean, Qt::LeftToRight},
        {"arabic", QStringLiteral("السعر"), DashEditableType::Money, Qt::RightToLeft},
        {"arabic switch", QStringLiteral("نشط"), DashEditableType::Boolean, Qt::RightToLeft},
        {"english in a right-to-left window", QStringLiteral("Active"), DashEditableType::Boolean,
         Qt::RightToLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneCardWindow card(QStringLiteral("Latte"), c.caption, c.type, 800, c.direction);
        QLabel *caption = nullptr;
        for (QLabel *label : card.grid->cards()[0]->findChildren<QLabel *>())
            if (label->text() == c.caption)
                caption = label;
        ASSERT_NE(caption, nullptr);
        ASSERT_GT(caption->width(), 0);
        // Inside a widget, as the caption is: a window would paint a background of its own.
        QWidget holder;
        holder.setLayoutDirection(c.direction);
        auto *plain = new QLabel(c.caption, &holder);
        plain->setFont(caption->font());
        plain->setPalette(caption->palette());
        plain->resize(caption->size());
        EXPECT_EQ(caption->grab().toImage(), plain->grab().toImage());
    }
}

TEST(EditableCardGrid, ACellLaidOutAgainAtAnotherWidthOrDirectionPaintsAsANewOne)
{
    // A cell keeps its measured height and shaped text; a card made narrower (the title then
    // wraps and is cut) or turned to the other direction must paint as a card made that way.
    const QString title
        = QString(QStringLiteral("Almond croissant with pistachio cream ")).repeated(3);
    struct Case
    {
        const char *name;
        int width;
        Qt::LayoutDirection direction;
    };
    const std::vector<Case> cases = {
        {"narrower", 330, Qt::LeftToRight},
        {"other direction", 1300, Qt::RightToLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneCardWindow changed(title, QStringLiteral("Active"), DashEditableType::Boolean, 1300,
                              Qt::LeftToRight);
        ASSERT_NE(changed.title(), nullptr);
        (void)changed.title()->grab();
        changed.window.setLayoutDirection(c.direction);
        changed.window.resize(c.width, 600);
        QCoreApplication::processEvents();
        OneCardWindow fresh(title, QStringLiteral("Active"), DashEditableType::Boolean, c.width,
                            c.direction);
        ASSERT_NE(fresh.title(), nullptr);
        EXPECT_EQ(changed.title()->size(), fresh.title()->size());
        EXPECT_EQ(changed.title()->grab().toImage(), fresh.title()->grab().toImage());
    }
}

TEST(EditableCardGrid, ContentsInOneRowStayInLineWhenCardsDifferInHeight)
{
    // The shorter card of a row had its contents spread over the row's height, so its fields and
    // footer sat lower than its neighbour's.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    DashEditableGridSpec spec = namedItems();
    spec.leading = [](int) {
        auto *tile = new QWidget;
        tile->setFixedSize(44, 44);
        return tile;
    };
    DashEditableField price;
    price.key = "base_price";
    price.label = "Price";
    price.type = DashEditableType::Money;
    price.valueOf = [](int) { return QVariant(qint64(4500)); };
    DashEditableField category;
    category.key = "category";
    category.label = "Category";
    category.type = DashEditableType::Select;
    DashOption bakery;
    bakery.value = QStringLiteral("bakery");
    bakery.label = QStringLiteral("Bakery");
    category.options = {bakery};
    category.valueOf = [](int) { return QVariant(QStringLiteral("bakery")); };
    const DashEditableField active = activeSwitch();
    spec.fields = {price, category, active};
    // Footers of one and of three lines, as an item with one size beside one with three.
    spec.footer = [](int index) -> QWidget * {
        auto *lines = new QWidget;
        lines->setObjectName(QStringLiteral("footer"));
        auto *column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < (index == 1 ? 3 : 1); ++i)
            column->addWidget(new QLabel(QStringLiteral("Regular EGP 19.50")));
        return lines;
    };
    auto *grid = new DashEditableCardGrid(spec, &window);
    column->addWidget(grid);
    window.resize(800, 600);
    window.show();
    grid->setItems(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->columns(), 2);
    ASSERT_EQ(grid->cards().size(), 2u);
    auto titleTop = [&](int index) {
        QWidget *card = grid->cards()[std::size_t(index)];
        for (DashPressable *face : card->findChildren<DashPressable *>())
            if (face->accessibleName().startsWith(QStringLiteral("Name: ")))
                return face->mapTo(card, QPoint(0, 0)).y();
        return -1;
    };
    // The row is as tall as the taller card, so the shorter one has spare height.
    EXPECT_EQ(grid->cards()[0]->height(), grid->cards()[1]->height());
    EXPECT_GT(grid->cards()[1]->sizeHint().height(), grid->cards()[0]->sizeHint().height() + 20);
    ASSERT_GE(titleTop(0), 0);
    const auto footerTop = [&](int index) {
        QWidget *card = grid->cards()[std::size_t(index)];
        return card->findChild<QWidget *>(QStringLiteral("footer"))->mapTo(card, QPoint(0, 0)).y();
    };
    // Both cards hold the same fields, so their footers start at the same height too.
    EXPECT_EQ(footerTop(0), footerTop(1));
    EXPECT_EQ(titleTop(0), titleTop(1));
}

// Flipping a card's switch makes the owner give the cards again: the card holding the keyboard
// was hidden, Qt passed the keyboard on card by card and the page scrolled rows down.
TEST(EditableCardGrid, CardsMadeAgainMoveNoScrollWhenOneHeldTheKeyboard)
{
    QScrollArea scroll;
    scroll.resize(800, 500);
    DashEditableGridSpec spec = namedItems();
    spec.fields = {activeSwitch()};
    auto *grid = new DashEditableCardGrid(spec);
    scroll.setWidget(grid);
    scroll.setWidgetResizable(true);
    grid->setItems(24);
    scroll.show();
    QApplication::setActiveWindow(&scroll);
    QApplication::processEvents();
    scroll.verticalScrollBar()->setValue(200);
    QApplication::processEvents();
    // A pressable of a card in view, as a press leaves it.
    QWidget *held = nullptr;
    for (QWidget *card : grid->cards()) {
        if (card->mapTo(grid, QPoint(0, 0)).y() < 220)
            continue;
        const auto faces = card->findChildren<DashPressable *>();
        if (!faces.isEmpty()) {
            held = faces.back();
            break;
        }
    }
    ASSERT_TRUE(held);
    held->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(scroll.focusWidget(), held);
    grid->setItems(24);
    QApplication::processEvents();
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 200);
    EXPECT_EQ(scroll.focusWidget(), grid);
}

// Records that change while a card's menu is open leave that menu open, its rows acting on the
// record it was opened on; the cards are made again, at the new count, once it closes.
TEST(EditableCardGrid, AnOpenCardMenuStaysOpenUntilItClosesAndTheCardsAreMadeAgainThen)
{
    QWidget window;
    window.resize(1000, 700);
    auto *column = new QVBoxLayout(&window);
    std::vector<int> chosen;
    DashEditableGridSpec spec = namedItems();
    spec.menuItems = [&chosen](int index) {
        DashMenuItem row;
        row.label = QString("Open %1").arg(index);
        row.onTap = [&chosen, index] { chosen.push_back(index); };
        return std::vector<DashMenuItem>{row};
    };
    auto *grid = new DashEditableCardGrid(spec);
    column->addWidget(grid);
    grid->setItems(6);
    window.show();
    QApplication::processEvents();
    ASSERT_GE(grid->madeCards().size(), 2u);
    QPointer<QWidget> second = grid->madeCards()[1];
    auto *more = second->findChild<DashPressable *>("dashEditableCardMenu");
    ASSERT_TRUE(more);
    auto *menu = more->findChild<DashMenu *>();
    ASSERT_TRUE(menu);
    more->activate();
    QApplication::processEvents();
    ASSERT_TRUE(menu->controller()->isOpen());

    for (int count : {6, 3}) {
        grid->setItems(count);
        grid->setLoading(false);
        QApplication::processEvents();
        EXPECT_TRUE(second) << "the open menu's card went at " << count;
        EXPECT_TRUE(menu->controller()->isOpen()) << "closed at " << count;
    }
    ASSERT_TRUE(second);
    ASSERT_FALSE(menu->items().empty());
    menu->items().front().onTap();
    menu->controller()->close();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(grid->cards().size(), 3u);
    EXPECT_FALSE(second && second->isVisible()) << "the card of the old rows still shows";
}

TEST(EditableCardGrid, CardsShowMoneyInTheScopeOfTheirWindow)
{
    // The app's locale stays English while the window's scope is Arabic, as when a user picks
    // Arabic on an English system: the cards must read the scope, not the locale.
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    const state::DashFormat arabic = dashFormatIn("ar");
    DashKitLocalizations::install(
        &window, DashKitLocalizations(DashKitStrings::forLanguage("ar"), arabic, nullptr, {}));
    auto *column = new QVBoxLayout(&window);
    DashEditableGridSpec spec;
    spec.titleField.key = "name";
    spec.titleField.label = "Name";
    spec.titleField.valueOf = [](int) { return QVariant(QString("Latte")); };
    DashEditableField price;
    price.key = "base_price";
    price.label = "Price";
    price.type = DashEditableType::Money;
    price.valueOf = [](int) { return QVariant(qint64(4550)); };
    spec.fields = {price};
    auto *grid = new DashEditableCardGrid(spec, &window);
    column->addWidget(grid);
    window.resize(800, 600);
    window.show();
    grid->setItems(1);
    ASSERT_EQ(grid->cards().size(), 1u);
    QStringList labels;
    for (const DashPressable *face : grid->cards()[0]->findChildren<DashPressable *>())
        labels << face->accessibleName();
    // The face reads the money as shown, not the raw piastres.
    EXPECT_TRUE(labels.contains("Price: " + arabic.fmtMoney(velto::state::Piastres(4550))))
        << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains("Name: Latte"));
}

TEST(EditableCardGrid, ToolbarTextsFollowAChangeOfLanguage)
{
    DashEditableGridSpec spec;
    spec.titleField.key = "name";
    spec.addLabel = "New item";
    spec.onPaste = [](std::vector<DashPasteRow>, std::function<void(std::exception_ptr)> done) {
        done(nullptr);
    };
    QWidget window;
    DashKitLocalizations::install(&window, DashKitLocalizations(DashKitStrings::forLanguage("en"),
                                                                dashFormatIn("en"), nullptr, {}));
    auto *column = new QVBoxLayout(&window);
    auto *exporter = new DashExportButton([] {}, {}, &window);
    auto *grid = new DashEditableCardGrid(spec, &window);
    column->addWidget(exporter);
    column->addWidget(grid);
    window.show();
    const DashKitStrings english = DashKitStrings::forLanguage("en");
    EXPECT_EQ(grid->pasteButton()->label(), english.pasteRows());
    EXPECT_EQ(exporter->button()->label(), english.exportLabel());
    // The user switches the window to Arabic.
    DashKitLocalizations::install(&window, DashKitLocalizations(DashKitStrings::forLanguage("ar"),
                                                                dashFormatIn("ar"), nullptr, {}));
    const DashKitStrings arabic = DashKitStrings::forLanguage("ar");
    EXPECT_EQ(grid->pasteButton()->label(), arabic.pasteRows());
    EXPECT_EQ(exporter->button()->label(), arabic.exportLabel());
}

namespace {

// Counts the cards built (one footer a card) and the width each card had when it was shown.
class ShownWidths : public QObject
{
public:
    std::vector<int> widths;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            widths.push_back(static_cast<QWidget *>(watched)->parentWidget()->width());
        return false;
    }
};

} // namespace

// The owner says the count, then whether it loads, then the empty state, on every answer: the
// cards were built three times over, and each was shown at a made-up size before its place.
TEST(EditableCardGrid, CardsAreBuiltOncePerCountAndShownInPlace)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    ShownWidths shown;
    int built = 0;
    DashEditableGridSpec spec = namedItems();
    spec.footer = [&](int) -> QWidget * {
        ++built;
        auto *footer = new QLabel(QStringLiteral("Regular EGP 19.50"));
        footer->installEventFilter(&shown);
        return footer;
    };
    auto *grid = new DashEditableCardGrid(spec, &window);
    column->addWidget(grid);
    window.resize(800, 600);
    window.show();
    QCoreApplication::processEvents();

    grid->setItems(3);
    const std::vector<QWidget *> cards = grid->cards();
    grid->setLoading(false);
    auto *firstEmpty = new QLabel(QStringLiteral("No items"));
    grid->setEmpty(firstEmpty);
    QCoreApplication::processEvents();
    EXPECT_EQ(built, 3);
    EXPECT_EQ(grid->cards(), cards);
    EXPECT_FALSE(firstEmpty->isVisible());
    ASSERT_EQ(shown.widths.size(), 3u);
    for (std::size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(shown.widths[i], cards[i]->width()) << i;

    // No rows: the empty state given earlier is what shows.
    grid->setItems(0);
    ASSERT_EQ(grid->cards().size(), 1u);
    EXPECT_EQ(grid->cards().front(), firstEmpty);
    EXPECT_TRUE(firstEmpty->isVisible());

    // A new empty state while loading keeps the placeholders, and shows once loading ends.
    grid->setLoading(true);
    const std::vector<QWidget *> placeholders = grid->cards();
    ASSERT_EQ(placeholders.size(), 8u);
    auto *secondEmpty = new QLabel(QStringLiteral("Nothing matches"));
    grid->setEmpty(secondEmpty);
    EXPECT_EQ(grid->cards(), placeholders);
    EXPECT_FALSE(secondEmpty->isVisible());
    grid->setLoading(false);
    ASSERT_EQ(grid->cards().size(), 1u);
    EXPECT_EQ(grid->cards().front(), secondEmpty);
    EXPECT_TRUE(secondEmpty->isVisible());
    EXPECT_EQ(built, 3);

    // An empty state given to a grid out of sight (a tab not open yet) stays out of the cards' way
    // when the grid comes into view.
    window.hide();
    grid->setItems(2);
    auto *thirdEmpty = new QLabel(QStringLiteral("No items"));
    grid->setEmpty(thirdEmpty);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(thirdEmpty->isVisible());
    EXPECT_EQ(grid->cards().size(), 2u);
}

// A page of cards in a scroll area: only the cards in view and a row past it are made, the rest
// as a scroll or a taller view brings them near, and none while the grid is out of sight.
TEST(EditableCardGrid, CardsAreMadeAsTheyComeNearTheView)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QStackedWidget;
    column->addWidget(stack);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    stack->addWidget(new QLabel(QStringLiteral("another tab")));
    stack->addWidget(scroll);
    int built = 0;
    DashEditableGridSpec spec = namedItems();
    spec.fields = {activeSwitch()};
    spec.footer = [&](int) -> QWidget * {
        ++built;
        return new QLabel(QStringLiteral("Regular EGP 19.50"));
    };
    auto *grid = new DashEditableCardGrid(spec);
    scroll->setWidget(grid);
    window.resize(800, 500);
    window.show();
    grid->setItems(24);
    QApplication::processEvents();
    // Behind another tab: nothing is made.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(grid->madeCards().empty());

    // A frame's wait: the row past the view is made on a turn of its own.
    const auto settleView = [] {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        QTest::qWait(50);
    };
    QScrollBar *bar = scroll->verticalScrollBar();
    // Every card the view shows is made and shown in its place, and the row past it, but no
    // row starting more than a row past the view.
    const auto madeNearTheView = [&](const char *when) {
        SCOPED_TRACE(when);
        const std::vector<QWidget *> made = grid->madeCards();
        EXPECT_EQ(built, int(made.size()));
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(int(made.size()) % grid->columns(), 0);
        const int viewBottom = bar->value() + scroll->viewport()->height();
        int lowestTop = 0;
        int lowestBottom = 0;
        for (QWidget *card : made) {
            EXPECT_TRUE(card->isVisible());
            const int top = card->mapTo(grid, QPoint()).y();
            lowestTop = std::max(lowestTop, top);
            lowestBottom = std::max(lowestBottom, top + card->height());
        }
        if (int(made.size()) < 24) {
            EXPECT_GE(lowestBottom, viewBottom);
            EXPECT_LT(lowestTop, viewBottom + made.back()->height() + 40);
        }
    };
    stack->setCurrentWidget(scroll);
    settleView();
    ASSERT_EQ(grid->columns(), 2);
    madeNearTheView("shown");
    const std::size_t first = grid->madeCards().size();
    EXPECT_LT(first, 24u);

    // A scroll down brings more in as they come.
    bar->setValue(bar->value() + scroll->viewport()->height() / 2);
    settleView();
    madeNearTheView("scrolled");
    EXPECT_GT(grid->madeCards().size(), first);

    // A taller window shows more.
    const std::size_t scrolled = grid->madeCards().size();
    window.resize(800, 900);
    settleView();
    madeNearTheView("taller");
    EXPECT_GT(grid->madeCards().size(), scrolled);

    // To the end: every card is made.
    bar->setValue(bar->maximum());
    settleView();
    bar->setValue(bar->maximum());
    settleView();
    EXPECT_EQ(grid->madeCards().size(), 24u);
    EXPECT_EQ(built, 24);

    // A new count starts over from the view.
    bar->setValue(0);
    grid->setItems(24);
    settleView();
    EXPECT_LT(grid->madeCards().size(), 24u);
    // A look-up through cards() makes the rest.
    EXPECT_EQ(grid->cards().size(), 24u);
    EXPECT_EQ(grid->madeCards().size(), 24u);
}

// The keyboard moving on from the last card in view reaches the next card: it is made within a
// frame of the view coming near it, and the view scrolls to it.
TEST(EditableCardGrid, TheKeyboardReachesCardsBelowTheView)
{
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.resize(800, 500);
    DashEditableGridSpec spec = namedItems();
    spec.titleField.editable = true;
    auto *grid = new DashEditableCardGrid(spec);
    scroll.setWidget(grid);
    grid->setItems(24);
    scroll.show();
    QApplication::setActiveWindow(&scroll);
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    const std::vector<QWidget *> made = grid->madeCards();
    ASSERT_FALSE(made.empty());
    ASSERT_LT(made.size(), 24u);
    const auto titleOf = [](QWidget *card) { return card->findChild<DashPressable *>(); };
    // Tab card by card, as far as the twentieth: each title takes the keyboard in its turn.
    DashPressable *title = titleOf(made.front());
    ASSERT_TRUE(title);
    title->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < 20; ++i) {
        QWidget *from = QApplication::focusWidget();
        ASSERT_TRUE(from);
        QTest::keyClick(from, Qt::Key_Tab);
        // A frame's wait, as between two keys.
        QTest::qWait(20);
        const std::vector<QWidget *> now = grid->madeCards();
        ASSERT_GT(now.size(), i);
        EXPECT_EQ(QApplication::focusWidget(), titleOf(now[i])) << i;
    }
    EXPECT_GT(scroll.verticalScrollBar()->value(), 0);
}

// A card's press warms its record at once, also on cards made again.
TEST(EditableCardGrid, APressWarmsItsCardsRecordAlsoOnCardsMadeAgain)
{
    std::vector<int> warmed;
    {
        QWidget window;
        window.resize(1000, 700);
        auto *column = new QVBoxLayout(&window);
        DashEditableGridSpec spec = namedItems();
        spec.onWarm = [&warmed](int index) { warmed.push_back(index); };
        auto *grid = new DashEditableCardGrid(spec);
        column->addWidget(grid);
        grid->setItems(3);
        window.show();
        QApplication::processEvents();
        ASSERT_EQ(grid->cards().size(), 3u);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->cards()[1], &press);
        EXPECT_EQ(warmed, std::vector<int>{1});
        grid->setItems(2);
        QApplication::processEvents();
        ASSERT_EQ(grid->cards().size(), 2u);
        QCoreApplication::sendEvent(grid->cards()[0], &press);
        EXPECT_EQ(warmed, (std::vector<int>{1, 0}));
    }
    EXPECT_EQ(warmed.size(), 2u);
}
