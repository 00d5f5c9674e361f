// The pricing page on the demo catalogue with every item of its first page (24) expanded: the
// time from one keystroke in a price field scrolled into view until the window has painted it (the
// cell retinted, its hint and mark changed, its item's dot lit, the unsaved bar shown or hidden,
// what that lays out, and the repaint of what changed; no whole-window render), median of many
// keystrokes, next to the baseline timed the same way: the same keystroke in a bare grid of as many
// line edits in a scroll area of the same size, each under its item's head, whose field is tinted,
// its hint reworded, its mark hidden and its head's dot lit when its text differs from the one it
// started with, and which shows and hides a floating bar the same way, over room kept for it. Two
// keys are measured: one that flips the field between edited and saved (a digit, then
// Backspace), and one that keeps it edited.

#include "common/benchmarks.h"
#include "common/painted.h"
#include "common/widget_app.h"

#include "menu/pricing_cell.h"
#include "menu/pricing_page.h"

#include "pages/testing/area_fixture.h"
#include "platform/testing/run_task.h"

#include "api/client/facade.h"
#include "kit/fields.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/widgets/providers.h"
#include "state/data/core_providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"
#include "state/testing/catalog_port.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

using namespace velto;

namespace {

constexpr int kKeystrokes = 60;

using velto::bench::medianOf;

// One keystroke into the field until its window has painted it; negative when nothing was
// painted. The focus's own events (a field may select its text on focus) are handled before the
// cursor is put at the end, outside the figure.
double keystroke(QLineEdit *field, Qt::Key key)
{
    field->setFocus();
    QApplication::processEvents();
    field->end(false);
    return velto::bench::untilPainted(field->window(), [&] { QTest::keyClick(field, key); });
}

struct Typed
{
    double flipping = 0;
    double staying = 0;
    bool painted = true;
};

// Digits and Backspace in turn: first from the field's own text, so that each key flips it between
// edited and saved, then after one more digit, so that it stays edited; the field's text is as it
// was at the end.
Typed typeInto(QLineEdit *field)
{
    for (int i = 0; i < 6; ++i)
        (void)keystroke(field, i % 2 ? Qt::Key_Backspace : Qt::Key_5);
    Typed out;
    std::vector<double> times;
    for (int i = 0; i < kKeystrokes; ++i)
        times.push_back(keystroke(field, i % 2 ? Qt::Key_Backspace : Qt::Key_5));
    out.painted = std::all_of(times.begin(), times.end(), [](double ms) { return ms >= 0; });
    out.flipping = medianOf(times);
    (void)keystroke(field, Qt::Key_1);
    times.clear();
    for (int i = 0; i < kKeystrokes; ++i)
        times.push_back(keystroke(field, i % 2 ? Qt::Key_Backspace : Qt::Key_5));
    out.painted
        = out.painted && std::all_of(times.begin(), times.end(), [](double ms) { return ms >= 0; });
    out.staying = medianOf(times);
    (void)keystroke(field, Qt::Key_Backspace);
    return out;
}

// A field's painted mark, as small as the page's.
class BareMark : public QWidget
{
public:
    explicit BareMark(int size) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawLine(2, 2, 2, height() - 3);
        painter.drawLine(2, height() - 3, width() - 2, height() - 3);
    }
};

// A bare grid of line edits under their items' heads, with a floating bar over room kept at its
// end. A field edited is tinted, says it holds its own price, hides its mark and lights its head's
// dot, as the page's cell does.
class BareGrid : public QMainWindow
{
public:
    explicit BareGrid(int fields)
    {
        resize(1280, 800);
        scroll = new QScrollArea;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        constexpr int kColumns = 5;
        // An item's card: its head over a row of its fields in cells of a fixed width, as the
        // page's matrix lays them.
        QHBoxLayout *cells = nullptr;
        for (int i = 0; i < fields; ++i) {
            const int item = i / kColumns;
            if (i % kColumns == 0) {
                auto *card = new QWidget;
                auto *cardColumn = new QVBoxLayout(card);
                auto *head = new QWidget;
                auto *headRow = new QHBoxLayout(head);
                headRow->addWidget(new QLabel(QStringLiteral("Item %1").arg(item)), 1);
                auto *dot = new QWidget;
                dot->setFixedSize(8, 8);
                dot->setAutoFillBackground(true);
                dot->hide();
                headRow->addWidget(dot);
                cardColumn->addWidget(head);
                cells = new QHBoxLayout;
                cardColumn->addLayout(cells);
                column->addWidget(card);
                m_dots.push_back(dot);
                m_editedOf.push_back(0);
            }
            auto *cell = new QWidget;
            cell->setFixedWidth(kCellWidth);
            auto *cellColumn = new QVBoxLayout(cell);
            auto *edit = new QLineEdit(QStringLiteral("25"));
            cellColumn->addWidget(edit);
            auto *caption = new QHBoxLayout;
            auto *mark = new BareMark(12);
            caption->addWidget(mark);
            auto *hint = new QLabel(QStringLiteral("Catalogue"));
            caption->addWidget(hint, 1);
            cellColumn->addLayout(caption);
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [this, edit, mark, hint, item](const QString &text) {
                                 const bool own = text != QStringLiteral("25");
                                 edit->setAutoFillBackground(own);
                                 if (own == mark->isHidden())
                                     return edited(edit, own);
                                 hint->setText(own ? QStringLiteral("Own price")
                                                   : QStringLiteral("Catalogue"));
                                 mark->setVisible(!own);
                                 m_editedOf[item] += own ? 1 : -1;
                                 m_dots[item]->setVisible(m_editedOf[item] > 0);
                                 edited(edit, own);
                             });
            cells->addWidget(cell);
            if (i % kColumns == kColumns - 1 || i == fields - 1)
                cells->addStretch(1);
            edits.push_back(edit);
        }
        column->addSpacing(kBarRoom);
        column->addStretch(1);
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        setCentralWidget(scroll);
        // An opaque bar: nothing under it is painted while it shows.
        m_bar = new QWidget(this);
        m_bar->setAutoFillBackground(true);
        auto *line = new QHBoxLayout(m_bar);
        m_message = new QLabel;
        line->addWidget(m_message, 1);
        line->addWidget(new QPushButton(QStringLiteral("Discard")));
        line->addWidget(new QPushButton(QStringLiteral("Save")));
        m_bar->hide();
    }
    std::vector<QLineEdit *> edits;
    QScrollArea *scroll = nullptr;

private:
    void edited(QLineEdit *edit, bool dirty)
    {
        if (dirty)
            m_dirty.insert(edit);
        else
            m_dirty.erase(edit);
        if (m_dirty.empty()) {
            m_bar->hide();
            return;
        }
        const QString message = QStringLiteral("%1 unsaved").arg(m_dirty.size());
        if (m_message->text() != message || m_bar->isHidden()) {
            m_message->setText(message);
            const QSize wanted = m_bar->sizeHint();
            m_bar->setGeometry((width() - wanted.width()) / 2, height() - wanted.height() - 16,
                               wanted.width(), wanted.height());
        }
        if (m_bar->isHidden()) {
            m_bar->show();
            m_bar->raise();
        }
    }
    static constexpr int kBarRoom = 64;
    static constexpr int kCellWidth = 160;
    QWidget *m_bar;
    QLabel *m_message;
    std::set<QLineEdit *> m_dirty;
    std::vector<QWidget *> m_dots;
    std::vector<int> m_editedOf;
};

// A field a key goes to must show: a key into a field scrolled away paints nothing of it.
bool inView(QWidget *field)
{
    return !field->visibleRegion().isEmpty();
}

Typed bareGrid(int fields)
{
    BareGrid window(fields);
    window.show();
    pages::testing::settle();
    QLineEdit *field = window.edits[window.edits.size() / 2];
    window.scroll->ensureWidgetVisible(field);
    pages::testing::settle();
    if (!inView(field)) {
        Typed none;
        none.painted = false;
        return none;
    }
    return typeInto(field);
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);

    auto rules = std::make_shared<state::testing::LocalCatalogPort>();
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
        mock::MockClock(), std::nullopt, mock::selling::testing::sharedTestSeed()));
    mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("menu")));
    // The owner's right to edit prices: without it every field is disabled and a key does nothing.
    fixture.capabilities = QList<QString>{QStringLiteral("menu.items.edit")};
    fixture.scope.orgId = mock::SeedIds::oakrunOrg();
    fixture.scope.branchId = mock::SeedIds::heliopolis();
    api::Branch heliopolis;
    heliopolis.id = *fixture.scope.branchId;
    heliopolis.name = QStringLiteral("Heliopolis");
    fixture.start(
        QStringLiteral("en"),
        {state::apiProvider.overrideWithValue(std::make_shared<api::DashboardApi>(server)),
         state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(rules)),
         state::branchesProvider.overrideWithValue(
             std::make_shared<const QList<api::Branch>>(QList<api::Branch>{heliopolis}))});
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 800);
    auto *page = new menu::PricingPage(*fixture.container);
    window.setCentralWidget(page);
    window.show();
    pages::testing::settle();
    // The demo service answers on its own thread: the items come some turns later.
    platform::testing::settleUntil([page] { return !page->shownIds().isEmpty(); });
    const QStringList items = page->shownIds();
    for (const QString &id : items)
        page->toggle(id);
    pages::testing::settle(200);
    platform::testing::settleUntil([page] { return !page->cellKeys().isEmpty(); });
    pages::testing::settle(200);
    QStringList cells = page->cellKeys();
    cells.sort();
    if (cells.isEmpty()) {
        std::fprintf(stderr, "the pricing page showed no cells\n");
        return 1;
    }
    const QString typedKey = cells[cells.size() / 2];
    QLineEdit *field = page->cell(typedKey)->priceField()->lineEdit();
    for (QWidget *up = field->parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(field);
    pages::testing::settle();
    if (!inView(field)) {
        std::fprintf(stderr, "the typed price field is not in view\n");
        return 1;
    }
    {
        // A key the field does not take would time nothing.
        const QString before = field->text();
        (void)keystroke(field, Qt::Key_5);
        const bool took = field->text() != before;
        (void)keystroke(field, Qt::Key_Backspace);
        if (!took || field->text() != before) {
            std::fprintf(stderr, "the price field did not take the keystroke\n");
            return 1;
        }
    }
    std::vector<double> pageFlipping;
    std::vector<double> pageStaying;
    std::vector<double> bareFlipping;
    std::vector<double> bareStaying;
    for (int run = 0; run < 5; ++run) {
        const Typed paged = typeInto(field);
        const Typed bare = bareGrid(int(cells.size()));
        if (!paged.painted || !bare.painted) {
            std::fprintf(stderr,
                         "a keystroke painted nothing, or the bare field was not in view\n");
            return 1;
        }
        pageFlipping.push_back(paged.flipping);
        pageStaying.push_back(paged.staying);
        bareFlipping.push_back(bare.flipping);
        bareStaying.push_back(bare.staying);
    }
    std::printf("pricing matrix, %d items expanded, %lld price fields\n", int(items.size()),
                static_cast<long long>(cells.size()));
    const auto report = [](const char *what, double pageMs, double bareMs) {
        std::printf(
            "%s, field in view, to painted: %.3f ms   baseline (bare line edit grid, its hint, "
            "mark, head's dot and bar changed the same way): %.3f ms   ratio %.2f (target <= 2)\n",
            what, pageMs, bareMs, bareMs > 0 ? pageMs / bareMs : 0.0);
    };
    report("key flipping the field between edited and saved", medianOf(pageFlipping),
           medianOf(bareFlipping));
    report("key keeping the field edited", medianOf(pageStaying), medianOf(bareStaying));
    return 0;
}
