// The pricing page on the demo catalogue with every item of its first page (24) expanded: the
// time from one keystroke in a price field to its events handled (the cell retinted, the unsaved
// bar shown or hidden, what that lays out, and the repaint of what changed; no whole-window
// render), median of many keystrokes, next to the baseline: the same keystroke in a bare grid of as
// many line edits in a scroll area of the same size, whose field is tinted when its text differs
// from the one it started with and which shows and hides a floating bar the same way, over room
// kept for it. Two keys are measured: one that flips the field between edited and saved (a digit,
// then Backspace), and one that keeps it edited.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "menu/pricing_cell.h"
#include "menu/pricing_page.h"

#include "pages/testing/area_fixture.h"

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

// One keystroke into the field and the events it posts handled.
double keystroke(QLineEdit *field, Qt::Key key)
{
    field->setFocus();
    field->end(false);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(field, key);
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Typed
{
    double flipping = 0;
    double staying = 0;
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
    out.flipping = medianOf(times);
    (void)keystroke(field, Qt::Key_1);
    times.clear();
    for (int i = 0; i < kKeystrokes; ++i)
        times.push_back(keystroke(field, i % 2 ? Qt::Key_Backspace : Qt::Key_5));
    out.staying = medianOf(times);
    (void)keystroke(field, Qt::Key_Backspace);
    return out;
}

// A bare grid of line edits with a floating bar over room kept at its end.
class BareGrid : public QMainWindow
{
public:
    explicit BareGrid(int fields)
    {
        resize(1280, 800);
        auto *scroll = new QScrollArea;
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *grid = new QGridLayout;
        constexpr int kColumns = 5;
        for (int i = 0; i < fields; ++i) {
            auto *edit = new QLineEdit(QStringLiteral("25"));
            edit->setFixedWidth(128);
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit](const QString &text) {
                edit->setAutoFillBackground(text != QStringLiteral("25"));
                edited(edit, text != QStringLiteral("25"));
            });
            grid->addWidget(edit, i / kColumns, i % kColumns);
            edits.push_back(edit);
        }
        column->addLayout(grid);
        column->addSpacing(kBarRoom);
        column->addStretch(1);
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        setCentralWidget(scroll);
        m_bar = new QWidget(this);
        auto *line = new QHBoxLayout(m_bar);
        m_message = new QLabel;
        line->addWidget(m_message, 1);
        line->addWidget(new QPushButton(QStringLiteral("Discard")));
        line->addWidget(new QPushButton(QStringLiteral("Save")));
        m_bar->hide();
    }
    std::vector<QLineEdit *> edits;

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
    QWidget *m_bar;
    QLabel *m_message;
    std::set<QLineEdit *> m_dirty;
};

Typed bareGrid(int fields)
{
    BareGrid window(fields);
    window.show();
    pages::testing::settle();
    return typeInto(window.edits[std::min<std::size_t>(7, window.edits.size() - 1)]);
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);

    auto rules = std::make_shared<state::testing::LocalCatalogPort>();
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
        mock::MockClock(), std::nullopt, mock::selling::testing::sharedTestSeed()));
    mock::menu::registerCatalogMenuMocks(*server, server->context().db(), rules);
    pages::testing::AreaFixture fixture(
        pages::testing::areaStrings(QStringLiteral("menu")));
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
    const QStringList items = page->shownIds();
    for (const QString &id : items)
        page->toggle(id);
    pages::testing::settle(200);
    QStringList cells = page->cellKeys();
    cells.sort();
    if (cells.isEmpty()) {
        std::fprintf(stderr, "the pricing page showed no cells\n");
        return 1;
    }
    QLineEdit *field = page->cell(cells[cells.size() / 2])->priceField()->lineEdit();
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
        pageFlipping.push_back(paged.flipping);
        pageStaying.push_back(paged.staying);
        bareFlipping.push_back(bare.flipping);
        bareStaying.push_back(bare.staying);
    }
    std::printf("pricing matrix, %d items expanded, %lld price fields\n", int(items.size()),
                static_cast<long long>(cells.size()));
    const auto report = [](const char *what, double pageMs, double bareMs) {
        std::printf(
            "%s: %.3f ms   baseline (bare line edit grid, its bar shown and hidden the same "
            "way): %.3f ms   ratio %.2f (target <= 2)\n",
            what, pageMs, bareMs, bareMs > 0 ? pageMs / bareMs : 0.0);
    };
    report("key flipping the field between edited and saved", medianOf(pageFlipping),
           medianOf(bareFlipping));
    report("key keeping the field edited", medianOf(pageStaying), medianOf(bareStaying));
    return 0;
}
