// The pricing page on the demo catalogue with every item of its first page (24) expanded: the
// time from one keystroke in a price field scrolled into view until the window has painted it (the
// cell retinted, its hint and mark changed, its item's dot lit, the unsaved bar shown or hidden,
// what that lays out, and the repaint of what changed; no whole-window render), median of many
// keystrokes, next to the baseline timed the same way: the same keystroke into one line edit over
// the same cells, every item's head and field drawn as cheaply as Qt allows by one painted widget
// beneath (each text laid out once and kept), whose field's cell is tinted, its hint reworded, its
// mark hidden and its head's dot lit when its text differs from the one it started with (only
// those parts painted again), and which shows and hides the same floating bar over room kept for
// it. Two keys are measured: one that flips the field between edited and saved (a digit, then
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
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStaticText>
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

// Every item's head and every field's cell drawn by one widget, as cheaply as Qt draws them
// (each text laid out once and kept), with the one real line edit the keys go to placed over its
// cell. A field edited is tinted, says it holds its own price, hides its mark and lights its
// head's dot, as the page's cell does; only what changed is painted again.
class PaintedCells : public QWidget
{
public:
    static constexpr int kColumns = 5;
    static constexpr int kCellWidth = 160;
    static constexpr int kHead = 28;
    static constexpr int kField = 30;
    static constexpr int kCaption = 18;
    static constexpr int kCard = kHead + kField + kCaption + 16;
    static constexpr int kBarRoom = 64;

    explicit PaintedCells(int fields)
        : m_own(std::size_t(fields), false)
        , m_editedOf(std::size_t((fields + kColumns - 1) / kColumns), 0)
    {
        setFixedHeight(int(m_editedOf.size()) * kCard + kBarRoom);
        setAutoFillBackground(true);
    }
    [[nodiscard]] QRect fieldRect(int field) const
    {
        const int item = field / kColumns;
        return {8 + (field % kColumns) * kCellWidth, item * kCard + kHead + 8, kCellWidth - 8,
                kField};
    }
    void setOwn(int field, bool own)
    {
        if (m_own[std::size_t(field)] == own)
            return;
        m_own[std::size_t(field)] = own;
        const int item = field / kColumns;
        m_editedOf[std::size_t(item)] += own ? 1 : -1;
        update(captionRect(field));
        update(dotRect(item));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Only what the region asks for: a bar's two round ends ask for two small places far
        // apart on the same row.
        const QRegion &region = event->region();
        const QRect area = event->rect();
        const int first = std::max(0, area.top() / kCard);
        const int last = std::min(int(m_editedOf.size()) - 1, area.bottom() / kCard);
        const QColor text = palette().color(QPalette::WindowText);
        for (int item = first; item <= last; ++item) {
            painter.setPen(text);
            painter.drawStaticText(QPointF(8, item * kCard + 6),
                                   kept(QStringLiteral("Item %1").arg(item)));
            if (m_editedOf[std::size_t(item)] > 0)
                painter.fillRect(dotRect(item), palette().color(QPalette::Highlight));
            for (int column = 0; column < kColumns; ++column) {
                const int field = item * kColumns + column;
                if (field >= int(m_own.size()))
                    break;
                const QRect box = fieldRect(field);
                if (region.intersects(box)) {
                    painter.setPen(palette().color(QPalette::Mid));
                    painter.drawRect(box.adjusted(0, 0, -1, -1));
                    painter.setPen(text);
                    painter.drawStaticText(QPointF(box.left() + 6, box.top() + 6),
                                           kept(QStringLiteral("25")));
                }
                const QRect caption = captionRect(field);
                if (!region.intersects(caption))
                    continue;
                const bool own = m_own[std::size_t(field)];
                painter.setPen(text);
                if (!own) {
                    painter.drawLine(caption.left() + 2, caption.top() + 2, caption.left() + 2,
                                     caption.top() + 9);
                    painter.drawLine(caption.left() + 2, caption.top() + 9, caption.left() + 10,
                                     caption.top() + 9);
                }
                painter.drawStaticText(
                    QPointF(caption.left() + 16, caption.top()),
                    kept(own ? QStringLiteral("Own price") : QStringLiteral("Catalogue")));
            }
        }
    }

private:
    [[nodiscard]] QRect captionRect(int field) const
    {
        const QRect box = fieldRect(field);
        return {box.left(), box.bottom() + 2, box.width(), kCaption};
    }
    [[nodiscard]] static QRect dotRect(int item)
    {
        return {kColumns * kCellWidth - 8, item * kCard + 10, 8, 8};
    }
    const QStaticText &kept(const QString &text)
    {
        auto found = m_texts.find(text);
        if (found == m_texts.end()) {
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font());
            found = m_texts.insert(text, laid);
        }
        return *found;
    }

    std::vector<bool> m_own;
    std::vector<int> m_editedOf;
    QHash<QString, QStaticText> m_texts;
};

// A pill: round ends over what is under it.
class PillBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().mid().color());
        painter.setBrush(palette().window());
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

// The painted cells in a scroll area, the line edit the keys go to over the middle field's cell,
// and the same floating bar as the page's, shown and hidden the same way over room kept for it.
class BareGrid : public QMainWindow
{
public:
    explicit BareGrid(int fields)
    {
        resize(1280, 800);
        scroll = new QScrollArea;
        auto *cells = new PaintedCells(fields);
        const int shown = fields / 2;
        edit = new QLineEdit(QStringLiteral("25"), cells);
        edit->setGeometry(cells->fieldRect(shown));
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [this, cells, shown](const QString &text) {
                             const bool own = text != QStringLiteral("25");
                             edit->setAutoFillBackground(own);
                             cells->setOwn(shown, own);
                             edited(own);
                         });
        scroll->setWidget(cells);
        scroll->setWidgetResizable(true);
        setCentralWidget(scroll);
        // The page's pill: the cells show under its round ends, so those are painted again as it
        // shows; an opaque piece beside it under its middle spares the cells there, as the
        // page's bar does.
        m_inside = new QWidget(this);
        m_inside->setAutoFillBackground(true);
        m_inside->hide();
        m_bar = new PillBar(this);
        auto *line = new QHBoxLayout(m_bar);
        m_message = new QLabel;
        line->addWidget(m_message, 1);
        line->addWidget(new QPushButton(QStringLiteral("Discard")));
        line->addWidget(new QPushButton(QStringLiteral("Save")));
        m_bar->hide();
    }
    QLineEdit *edit = nullptr;
    QScrollArea *scroll = nullptr;

private:
    void edited(bool dirty)
    {
        if (!dirty) {
            m_bar->hide();
            m_inside->hide();
            return;
        }
        const QString message = QStringLiteral("%1 unsaved").arg(1);
        if (m_message->text() != message || m_bar->isHidden()) {
            m_message->setText(message);
            const QSize wanted = m_bar->sizeHint();
            const QRect at((width() - wanted.width()) / 2, height() - wanted.height() - 16,
                           wanted.width(), wanted.height());
            m_bar->setGeometry(at);
            const int end = at.height() / 2;
            m_inside->setGeometry(at.adjusted(end, 0, -end, 0));
        }
        if (m_bar->isHidden()) {
            m_inside->show();
            m_inside->raise();
            m_bar->show();
            m_bar->raise();
        }
    }
    QWidget *m_inside;
    QWidget *m_bar;
    QLabel *m_message;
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
    QLineEdit *field = window.edit;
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
    velto::bench::Targets targets("menu_pricing");
    const auto report = [&targets](const char *what, double pageMs, double bareMs) {
        std::printf(
            "%s, field in view, to painted: %.3f ms   baseline (one line edit over painted cells, "
            "its hint, mark, head's dot and bar changed the same way): %.3f ms   ratio %.2f "
            "(target <= 2)\n",
            what, pageMs, bareMs, bareMs > 0 ? pageMs / bareMs : 0.0);
        targets.hold(bareMs > 0 && pageMs / bareMs <= 2, what);
    };
    report("key flipping the field between edited and saved", medianOf(pageFlipping),
           medianOf(bareFlipping));
    report("key keeping the field edited", medianOf(pageStaying), medianOf(bareStaying));
    return targets.exitCode();
}
