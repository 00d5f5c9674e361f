// The count editor showing an open count of 600 lines in a 1280 × 800 window. One step: a digit
// typed into the first line's count field (or taken away again), until the window is rendered
// into an image; the widgets the window holds are counted before and after and must not change.
// The baseline: as many bare line edits as fit the same window, each with two bare labels, and one
// footer label kept incrementally, the labels showing what the editor shows in an uncounted line;
// the same key into the first edit is read by the same count
// rule and the same variance rule through the same port, and the window rendered the same way.
// Then the save body of 600 changed lines built and written to bytes, next to the same objects
// built with Boost.JSON from the same typed texts read by the same count rule, written by the same
// serializer. Medians of several runs.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "inventory/count_editor.h"
#include "inventory/count_table.h"
#include "inventory/data/count_rules.h"

#include "pages/testing/area_fixture.h"

#include "kit/fields.h"
#include "state/ports/catalog.h"
#include "state/testing/catalog_port.h"
#include "state/testing/fake_transport.h"

#include <boost/json/serialize.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace velto;

namespace {

constexpr int kLines = 600;
constexpr int kRuns = 9;
constexpr int kStepsPerRun = 10;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

using velto::bench::medianOf;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

void render(QWidget *window)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&image);
}

std::string countAnswer()
{
    std::string items;
    for (int i = 0; i < kLines; ++i) {
        const std::string n = std::to_string(i);
        items += (i ? "," : "") + std::string(R"({"id":"it)") + n
                 + R"(","stocktake_id":"s1","org_ingredient_id":"ing)" + n
                 + R"(","ingredient_name":"Ingredient )" + n + R"(","unit":"g","category_id":"c)"
                 + std::to_string(i % 8) + R"(","category_name":"Category )" + std::to_string(i % 8)
                 + R"(","opening_qty":1000,"book_qty":1000,"unit_cost":12,"is_new":false,)"
                 + R"("counted_qty":null,"variance":null,"variance_reason":null,)"
                 + R"("counted_by":null,"note":null,"created_at":"2026-05-01T08:00:00Z"})";
    }
    return R"({"id":"s1","org_id":"o1","branch_id":"b1","branch_name":null,"status":"in_progress",)"
           R"("note":null,"scope":{"kind":"full"},"started_at":"2026-05-01T08:00:00Z",)"
           R"("started_by":"u1","started_by_name":"Dina","finalized_at":null,"finalized_by":null,)"
           R"("created_at":"2026-05-01T08:00:00Z","counted_items":null,"total_items":null,)"
           R"("variance_threshold_pct":5,"items":[)"
           + items + "]}";
}

struct EditorRun
{
    std::unique_ptr<pages::testing::AreaFixture> fixture;
    std::unique_ptr<QMainWindow> window;
    inventory::CountEditor *editor = nullptr;
    QLineEdit *field = nullptr;
    bool typed = false;
};

EditorRun openEditor()
{
    EditorRun run;
    run.fixture = std::make_unique<pages::testing::AreaFixture>(
        pages::testing::areaStrings(QStringLiteral("inventory")));
    run.fixture->answer(QStringLiteral("GET /stocktakes/s1"), countAnswer());
    run.fixture->answer(QStringLiteral("PUT /stocktakes/s1/items"), countAnswer());
    run.fixture->start(
        QStringLiteral("en"),
        {state::catalogPortProvider.overrideWithValue(std::shared_ptr<state::CatalogPort>(
            std::make_shared<state::testing::LocalCatalogPort>()))});
    run.window = std::make_unique<QMainWindow>();
    platform::widgets::setProviderContainer(run.window.get(), run.fixture->container.get());
    run.window->resize(kWidth, kHeight);
    run.editor = new inventory::CountEditor(*run.fixture->container, QStringLiteral("s1"), {});
    run.window->setCentralWidget(run.editor);
    run.window->show();
    pages::testing::settle();
    if (inventory::CountRowWidget *row = run.editor->table()->rowWidget(0)) {
        const auto inputs = row->findChildren<kit::DashTextInput *>();
        if (!inputs.isEmpty())
            run.field = inputs.front()->lineEdit();
    }
    return run;
}

// A digit in, or taken out again, so the field stays short.
void typeStep(QLineEdit *field, bool &typed)
{
    const int key = typed ? Qt::Key_Backspace : Qt::Key_7;
    const QString text = typed ? QString() : QStringLiteral("7");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
    typed = !typed;
}

double editorStepMs(EditorRun &run)
{
    QElapsedTimer timer;
    timer.start();
    typeStep(run.field, run.typed);
    render(run.window.get());
    return double(timer.nsecsElapsed()) / 1e6;
}

// As many bare rows as fit: an edit, a difference label and a value label, and one footer.
struct PlainRun
{
    std::unique_ptr<QWidget> window;
    std::shared_ptr<state::CatalogPort> rules
        = std::make_shared<state::testing::LocalCatalogPort>();
    QLineEdit *field = nullptr;
    QLabel *difference = nullptr;
    QLabel *value = nullptr;
    QLabel *footer = nullptr;
    double net = 0;
    double counted = 0; // the first line's share of the net
    bool typed = false;
};

std::unique_ptr<PlainRun> plainRows()
{
    auto run = std::make_unique<PlainRun>();
    run->window = std::make_unique<QWidget>();
    run->window->resize(kWidth, kHeight);
    auto *column = new QVBoxLayout(run->window.get());
    const int rows = kHeight / inventory::CountTable::kRowHeight;
    for (int i = 0; i < rows; ++i) {
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->addWidget(new QLabel(QStringLiteral("Ingredient %1").arg(i)), 1);
        auto *edit = new QLineEdit;
        // What the editor shows in an uncounted line, so both sides paint the same texts.
        auto *difference = new QLabel(QStringLiteral("Not counted"));
        auto *value = new QLabel(QStringLiteral("\u2014"));
        layout->addWidget(edit);
        layout->addWidget(difference);
        layout->addWidget(value);
        column->addWidget(line);
        if (i == 0) {
            run->field = edit;
            run->difference = difference;
            run->value = value;
        }
    }
    run->footer = new QLabel;
    column->addWidget(run->footer);
    PlainRun *self = run.get();
    QObject::connect(run->field, &QLineEdit::textEdited, run->field, [self](const QString &text) {
        // Read by the same grammar as the editor's rows.
        const inventory::CountEntry entry = inventory::readCountEntry(text);
        const std::optional<double> count = entry.kind == inventory::CountEntry::Kind::Count
                                                ? std::optional(entry.count)
                                                : std::nullopt;
        const double book = 1000;
        double share = 0;
        if (count) {
            const bool flagged = self->rules->isVarianceFlagged(book, *count, 5);
            self->difference->setText(QString::number(*count - book) + (flagged ? "!" : ""));
            share = (*count - book) * 12;
            self->value->setText(QString::number(share));
        } else {
            self->difference->setText(QStringLiteral("Not counted"));
            self->value->setText(QStringLiteral("\u2014"));
        }
        self->net += share - self->counted;
        self->counted = share;
        self->footer->setText(QString::number(self->net));
    });
    run->window->show();
    QApplication::processEvents();
    return run;
}

double plainStepMs(PlainRun &run)
{
    QElapsedTimer timer;
    timer.start();
    typeStep(run.field, run.typed);
    render(run.window.get());
    return double(timer.nsecsElapsed()) / 1e6;
}

// The save body as the editor builds it: the count lines, the request model, its JSON, bytes.
std::size_t editorBody(const QStringList &ids, const QHash<QString, QString> &texts,
                       const QHash<QString, QString> &reasons)
{
    api::UpsertItemsRequest request;
    request.items = inventory::buildCountPayload(ids, texts, reasons, {});
    return boost::json::serialize(request.toJson()).size();
}

// The same lines from the same typed texts, read by the same count rule, built straight as
// Boost.JSON objects in the request's key order.
std::size_t plainBody(const QStringList &ids, const QHash<QString, QString> &texts,
                      const QHash<QString, QString> &reasons)
{
    boost::json::array items;
    items.reserve(std::size_t(ids.size()));
    for (const QString &id : ids) {
        const inventory::CountEntry entry = inventory::readCountEntry(texts.value(id));
        if (entry.kind != inventory::CountEntry::Kind::Count)
            continue;
        boost::json::object line;
        line["counted_qty"] = entry.count;
        line["org_ingredient_id"] = id.toStdString();
        const QString reason = reasons.value(id);
        if (reason.isEmpty())
            line["variance_reason"] = nullptr;
        else
            line["variance_reason"] = reason.toStdString();
        items.push_back(std::move(line));
    }
    boost::json::object body;
    body["items"] = std::move(items);
    return boost::json::serialize(body).size();
}

template<typename F> double timedMs(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    EditorRun editor = openEditor();
    std::unique_ptr<PlainRun> plain = plainRows();
    if (!editor.field || editor.editor->rows().size() != kLines) {
        std::fprintf(stderr, "inventory_count: the editor does not show the count's lines\n");
        return 1;
    }
    (void)editorStepMs(editor);
    (void)plainStepMs(*plain);
    const auto widgetsBefore = editor.window->findChildren<QWidget *>().size();
    std::vector<double> editorMs;
    std::vector<double> plainMs;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> editorSteps;
        std::vector<double> plainSteps;
        for (int step = 0; step < kStepsPerRun; ++step) {
            editorSteps.push_back(editorStepMs(editor));
            plainSteps.push_back(plainStepMs(*plain));
        }
        editorMs.push_back(medianOf(editorSteps));
        plainMs.push_back(medianOf(plainSteps));
    }
    const auto widgetsAfter = editor.window->findChildren<QWidget *>().size();
    if (widgetsAfter != widgetsBefore) {
        std::fprintf(stderr, "inventory_count: typing changed the widget count (%lld to %lld)\n",
                     static_cast<long long>(widgetsBefore), static_cast<long long>(widgetsAfter));
        return 1;
    }
    // Each ratio printed with its target is held to it.
    velto::bench::Targets targets("inventory_count");
    const double editorMedian = medianOf(editorMs);
    const double plainMedian = medianOf(plainMs);
    std::printf("inventory_count keystroke: %d lines, editor %.2f ms, bare line edits %.2f ms, "
                "ratio %.2f (target <= 2), widgets %lld before and after, 1-minute load %s\n",
                kLines, editorMedian, plainMedian, editorMedian / plainMedian,
                static_cast<long long>(widgetsAfter), qPrintable(loadAverage()));
    targets.hold(editorMedian / plainMedian <= 2, "keystroke");

    QStringList ids;
    QHash<QString, QString> texts;
    QHash<QString, QString> reasons;
    for (int i = 0; i < kLines; ++i) {
        const QString id = QStringLiteral("ing%1").arg(i);
        ids.append(id);
        texts.insert(id, QString::number(900 + i % 200));
        if (i % 3 == 0)
            reasons.insert(id, QStringLiteral("miscount"));
    }
    std::vector<double> bodyMs;
    std::vector<double> plainBodyMs;
    std::size_t bytes = 0;
    std::size_t plainBytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> steps;
        std::vector<double> plainSteps;
        for (int step = 0; step < kStepsPerRun; ++step) {
            steps.push_back(timedMs([&] { bytes = editorBody(ids, texts, reasons); }));
            plainSteps.push_back(timedMs([&] { plainBytes = plainBody(ids, texts, reasons); }));
        }
        bodyMs.push_back(medianOf(steps));
        plainBodyMs.push_back(medianOf(plainSteps));
    }
    if (bytes != plainBytes) {
        std::fprintf(stderr, "inventory_count: the two bodies differ (%zu and %zu bytes)\n", bytes,
                     plainBytes);
        return 1;
    }
    const double bodyMedian = medianOf(bodyMs);
    const double plainBodyMedian = medianOf(plainBodyMs);
    std::printf("inventory_count save body: %d lines, %zu bytes, editor %.3f ms, Boost.JSON "
                "objects %.3f ms (%zu bytes), ratio %.2f (target <= 2), 1-minute load %s\n",
                kLines, bytes, bodyMedian, plainBodyMedian, plainBytes,
                bodyMedian / plainBodyMedian, qPrintable(loadAverage()));
    targets.hold(bodyMedian / plainBodyMedian <= 2, "save body");
    return targets.exitCode();
}
