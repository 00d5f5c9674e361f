// The combo editor opening a stored combo of 4 slots × 3 choices (each item of 3 sizes, so 2 size
// lines a choice) and 2 sale windows, its reads answered at once by a recording service, in
// English and in Arabic: from the page made until the window's first frame is painted, the UI
// thread's longest busy run until every slot and window line is on screen (the app's turn clock,
// as the page tour reads it), and the time until then. Beside it, the honest least the screen
// needs: the same kit widgets with the same values (the general fields, picture, each slot's
// fields, choices, size lines and buttons, each window's days, hours, dates and branch, the links
// and the price check's figures) built as one plain column and painted once, in one run of the
// thread. Targets: first frame and longest run under a frame (16 ms); every line on screen within
// 6× the plain column, the price of making the lines a few a turn with the loop resting between
// (the plain column's one run is itself past a frame). An open that misses a line or paints
// nothing fails the benchmark.

#include "common/benchmarks.h"
#include "common/widget_app.h"

#include "offers/combo_editor.h"
#include "offers/combo_form.h"

#include "pages/form_lines.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/select.h"
#include "kit/time.h"
#include "kit/uploader.h"
#include "platform/widgets/providers.h"
#include "platform/widgets/turn_clock.h"

#include "design/tokens/typography.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace velto;

namespace {

// The slot and choice counts shape both sides: comboJson writes this many, linesComplete waits for
// this many, and buildPlainEditor builds as many by hand. Changing one here moves all three
// together.
constexpr int kSlots = 4;
constexpr int kChoices = 3;
// Has to stay at least kSlots × kChoices. comboJson numbers the choices 0 to 11 across the slots
// and points choice n at item "i" + n, so with a smaller count some choices would name an item
// that itemsJson does not serve.
constexpr int kItems = 12;
constexpr int kWindows = 2;
// The opens that count. measure runs one round more and drops the figures of the first.
constexpr int kOpens = 10;
constexpr double kFrameMs = 16;
constexpr double kCompleteRatio = 6;

using velto::bench::medianOf;

// Shared by the served items and the plain column, so both show the same labels. The position
// matters: itemJson raises the price by it, and the plain column's size lines start at position 1.
// The loops there are written for three entries.
const char *const kSizeLabels[] = {"Small", "Regular", "Large"};

// One menu item as the service would answer it. The ids tie the answers together: "i" + i is what
// comboJson's choices refer to, and the category "c" + i % 3 is one of the three that
// categoriesJson serves.
std::string itemJson(int i)
{
    const std::string id = "i" + std::to_string(i);
    std::string sizes;
    for (int s = 0; s < 3; ++s) {
        if (s)
            sizes += ',';
        // The price grows with both the size and the item, so the sizes of one item differ: item 2
        // gets 3200, 3900 and 4600 under the ids i2s0, i2s1 and i2s2.
        sizes += R"({"id":")" + id + "s" + std::to_string(s) + R"(","is_active":true,"label":")"
                 + kSizeLabels[s] + R"(","menu_item_id":")" + id + R"(","price_override":)"
                 + std::to_string(3000 + 700 * s + 100 * i) + "}";
    }
    // The line breaks inside the raw strings end up in the body. They fall between members, where
    // JSON allows white space; a break inside a quoted value would make the body invalid.
    return R"({"id":")" + id + R"(","org_id":"o1","name":"Item )" + std::to_string(i)
           + R"(","name_translations":{"ar":"صنف )" + std::to_string(i)
           + R"("},"description_translations":{},"addon_slots":[],"allowed_addon_ids":[],
 "optional_fields":[],"recipes":[],"base_price":4000,"is_active":true,"category_id":"c)"
           + std::to_string(i % 3) + R"(","sizes":[)" + sizes
           + R"(],"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
}

std::string itemsJson()
{
    std::string out = "[";
    for (int i = 0; i < kItems; ++i)
        out += (i ? "," : "") + itemJson(i);
    return out + "]";
}

std::string categoriesJson()
{
    std::string out = "[";
    // The separator is wrapped in std::string because a raw literal follows it, and two character
    // pointers cannot be added. itemsJson needs no wrap, since itemJson already returns a string.
    for (int c = 0; c < 3; ++c)
        out += std::string(c ? "," : "") + R"({"id":"c)" + std::to_string(c)
               + R"(","org_id":"o1","name":"Category )" + std::to_string(c)
               + R"(","name_translations":{},"display_order":)" + std::to_string(c)
               + R"(,"is_active":true,"created_at":"2026-01-01T10:00:00Z",
 "updated_at":"2026-01-01T10:00:00Z"})";
    return out + "]";
}

// Used twice: inside the stored combo and as the answer to the economics request, so the figures
// agree whichever of the two the editor shows. They also agree with the combo's price of 16500:
// the default list value of 21000 less 16500 gives the saving of 4500.
const std::string kEconomics = R"({"branch_id":null,"cost_default":9000,"cost_max":12000,
 "list_default":21000,"list_max":26000,"list_min":19000,"margin_default":"0.45",
 "margin_worst":"0.3","min_margin":"0.25","price":16500,"saving_default":4500,"warnings":[]})";

// The stored combo the page opens. Its id k1 must match the path answered in measure and the id
// handed to the page there.
std::string comboJson()
{
    std::string slotList;
    for (int s = 0; s < kSlots; ++s) {
        std::string choices;
        for (int c = 0; c < kChoices; ++c) {
            // Numbers the choices through all slots, so no two share an item: slot 2, choice 1 is
            // 2 × 3 + 1 = 7, giving choice ch7 on item i7.
            const int item = s * kChoices + c;
            choices += std::string(c ? "," : "") + R"({"id":"ch)" + std::to_string(item)
                       + R"(","menu_item_id":"i)" + std::to_string(item)
                       + R"(","category_id":null,"included_size_label":null,"name":null,
 "size_surcharges":[],"sort":)"
                       + std::to_string(c) + R"(,"surcharge":)" + std::to_string(500 * c) + "}";
        }
        slotList += std::string(s ? "," : "") + R"({"id":"s)" + std::to_string(s)
                    + R"(","name":"Slot )" + std::to_string(s)
                    + R"(","name_translations":{"ar":"خانة )" + std::to_string(s)
                    + R"("},"min":1,"max":1,"sort":)" + std::to_string(s)
                    + R"(,"default_item_id":null,"default_size_label":null,"choices":[)" + choices
                    + "]}";
    }
    // The hours are glued from a fixed first digit and a computed second one: window 0 runs
    // 07:00:00 to 11:00:00 and window 1 runs 08:00:00 to 12:00:00. This holds while 7 + w is a
    // single digit; w = 3 would write "010:00:00".
    std::string windows;
    for (int w = 0; w < kWindows; ++w)
        windows += std::string(w ? "," : "") + R"({"id":"w)" + std::to_string(w)
                   + R"(","weekdays":)" + std::to_string(w ? 65 : 62) + R"(,"starts_at":"0)"
                   + std::to_string(7 + w) + R"(:00:00","ends_at":"1)" + std::to_string(1 + w)
                   + R"(:00:00"})";
    return R"({"id":"k1","name":"Bench lunch","name_translations":{"ar":"غداء"},"kind":"combo",
 "available_now":true,"category_id":"c1","description":"Four parts, three choices each",
 "description_translations":{},"image_url":null,"is_active":true,"is_fixed":false,"price":16500,
 "economics":)"
           + kEconomics + R"(,"slots":[)" + slotList + R"(],"windows":[)" + windows
           + R"(],"created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";
}

// The UI thread's runs and the window's frames while the loop turns, by the app's turn clock.
class Watch : public QObject
{
public:
    // The filter goes on the application, not the window, so it sees an event before the window's
    // own handling and can deliver it itself.
    explicit Watch(QWidget *window)
        : m_window(window)
    {
        // The handler captures this object, so the destructor has to replace it with an empty one;
        // a turn ending later would otherwise write into a destroyed Watch. Runs come in
        // nanoseconds and are kept in milliseconds: 12,500,000 becomes 12.5.
        platform::widgets::TurnClock::onTurnEnd([this](std::chrono::nanoseconds run) {
            if (m_recording)
                longest = std::max(longest, double(run.count()) / 1e6);
        });
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Watch() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        platform::widgets::TurnClock::onTurnEnd({});
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // Clears the last recording and starts the clock as its final step, so the reset is not timed.
    // Call it before making the widgets, since their construction is part of the figure.
    void begin()
    {
        longest = 0;
        firstFrame = -1;
        lastFrame = -1;
        frames = 0;
        m_recording = true;
        m_since.start();
    }
    // Stops the counting but leaves the figures readable until the next begin. The frames and runs
    // of the teardown that follows are thus left out.
    void end() { m_recording = false; }

    double longest = 0;
    // Milliseconds since begin at which the first and the last recorded frame had ended. A value
    // of -1 means no frame came, which measure treats as a failure.
    double firstFrame = -1;
    double lastFrame = -1;
    int frames = 0;

protected:
    // Times the window's frames by taking over the delivery of its update requests. Events of
    // other objects, other event types and anything outside a recording pass through untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_inFrame breaks a loop: the event sent below passes through this same application
        // filter again, and without the flag it would be caught and sent anew without end.
        if (!m_recording || m_inFrame || watched != m_window
            || event->type() != QEvent::UpdateRequest)
            return false;
        // Delivered here, the frame's end (painted and flushed) is known.
        m_inFrame = true;
        // sendEvent returns after the window has handled the request, so the clock read afterwards
        // includes the painting. A time taken on arrival would leave out the frame's own cost.
        QCoreApplication::sendEvent(watched, event);
        m_inFrame = false;
        const double at = double(m_since.nsecsElapsed()) / 1e6;
        if (firstFrame < 0)
            firstFrame = at;
        lastFrame = at;
        ++frames;
        // The window has already had the event, so it must not go on to the normal delivery, which
        // would hand it over a second time.
        return true;
    }

private:
    // Compared by address to pick out the window's events, and not owned.
    QWidget *m_window;
    QElapsedTimer m_since;
    bool m_recording = false;
    bool m_inFrame = false;
};

// Turns the loop, waiting as the app's does, until `done` holds and the window has had `quiet`
// without a frame, or `limit` passed; whether `done` came.
bool turnUntil(const std::function<bool()> &done, Watch &watch, std::chrono::milliseconds quiet,
               std::chrono::milliseconds limit)
{
    // A nested event loop sleeps between events, so the pauses end one busy run and begin another.
    // A loop that kept calling processEvents would merge them into one long run and spoil the
    // longest figure.
    QEventLoop loop;
    QElapsedTimer since;
    since.start();
    bool reached = false;
    int framesAtDone = -1;
    QElapsedTimer quietSince;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Once done has held it is not asked again; from then on only the frames decide when to
        // leave.
        if (!reached && done()) {
            reached = true;
            framesAtDone = watch.frames;
            quietSince.start();
        }
        // A new frame restarts the quiet time. With done at 40 ms, frames at 45 and 60 ms and a
        // quiet of 120 ms, the loop ends at about 180 ms. That wait does not reach the results,
        // which use the time of the last frame.
        if (reached && watch.frames != framesAtDone) {
            framesAtDone = watch.frames;
            quietSince.start();
        }
        // The quiet timer is read only after done, because it has not been started before. The
        // limit applies in either state, so a window that keeps painting cannot hold the loop for
        // ever.
        if ((reached && quietSince.hasExpired(quiet.count())) || since.hasExpired(limit.count()))
            loop.quit();
    });
    poll.start();
    loop.exec();
    // False means the limit passed before done held. If done held and the frames merely never went
    // quiet, the answer is still true.
    return reached;
}

// Lets the loop rest, so what came before (the last open's teardown) ends its run before the
// next open starts one, as a click comes after the loop has waited.
void rest()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether the form has all its slot, choice and window lines. It is polled from the moment the
// page exists, so a missing page, editor, form or list of windows counts as not yet.
bool linesComplete(const offers::ComboEditorPage *page)
{
    const offers::ComboEditor *editor = page ? page->editor() : nullptr;
    const offers::ComboForm *form = editor ? editor->comboForm() : nullptr;
    if (!form || !form->windowLines() || form->slotLines()->rowsComing()
        || form->windowLines()->rowsComing())
        return false;
    // The counts are needed besides rowsComing: a form that has not begun its lines may have none
    // coming, and 0 rows would otherwise pass for complete.
    if (form->slotLines()->rowCount() != kSlots || form->windowLines()->rowCount() != kWindows)
        return false;
    // The choices sit in a list of their own inside each slot line, so the outer count of 4 says
    // nothing about them; each of the four lists must hold its 3 rows.
    for (int s = 0; s < kSlots; ++s) {
        const pages::FormLines *choices
            = form->slotLines()->innerLines(s, QStringLiteral("choices"));
        if (!choices || choices->rowCount() != kChoices)
            return false;
    }
    return true;
}

// Made without a parent by the callers here. The layout it is added to gives it one, which then
// owns it.
QWidget *plainTextField(const QString &label, const QString &value, QWidget *parent = nullptr)
{
    auto *field = new kit::DashTextField(parent);
    field->setLabel(label);
    field->setValue(value);
    return field;
}

kit::DashSelectField *plainSelect(const std::vector<kit::DashOption> &options, const QString &label,
                                  const QVariant &value)
{
    auto *select = new kit::DashSelectField(options, label);
    select->setLabel(label);
    // An invalid value, passed as {}, leaves the select without a choice. The included size, the
    // default item and the branch are built that way.
    if (value.isValid())
        select->select()->setValue(value);
    return select;
}

QLabel *plainLabel(const QString &text, const design::VeltoTextStyle &style)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    return label;
}

// The editor's widgets with the same values, made in one go into one column.
QWidget *buildPlainEditor(bool arabic)
{
    // The 12 items plus a leading entry with an empty value make 13 options. The choice, default
    // and branch selects all take this list, so the column builds 12 + 4 + 2 = 18 selects from it.
    std::vector<kit::DashOption> items{kit::dashOption(QString(), QStringLiteral("First"))};
    for (int i = 0; i < kItems; ++i)
        items.push_back(kit::dashOption(QStringLiteral("i%1").arg(i),
                                        arabic ? QStringLiteral("صنف %1").arg(i)
                                               : QStringLiteral("Item %1").arg(i)));
    std::vector<kit::DashOption> categories;
    for (int c = 0; c < 3; ++c)
        categories.push_back(
            kit::dashOption(QStringLiteral("c%1").arg(c), QStringLiteral("Category %1").arg(c)));
    std::vector<kit::DashOption> sizes{kit::dashOption(QString(), QStringLiteral("Cheapest"))};
    for (const char *label : kSizeLabels)
        sizes.push_back(kit::dashOption(QString::fromLatin1(label), QString::fromLatin1(label)));

    // Returned without a parent. The caller's layout adopts it, and deleting it frees the whole
    // tree, because everything below is placed in it through layouts.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    auto *main = new QWidget;
    auto *column = new QVBoxLayout(main);
    columns->addWidget(main, 1);
    column->addWidget(plainLabel(QStringLiteral("General"), design::DashType::sectionTitle()));
    // This layout has no owner until it is added to the column further down; the widgets put in it
    // meanwhile get their parent at that point. An early return in between would leak them.
    auto *general = new QHBoxLayout;
    general->addWidget(new kit::DashImageUploader, 0, Qt::AlignTop);
    auto *fields = new QVBoxLayout;
    // Puts two fields side by side at equal width. The row is handed to the fields layout at once,
    // which then owns it.
    const auto pair = [&](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a, 1);
        row->addWidget(b, 1);
        fields->addLayout(row);
    };
    pair(plainTextField(QStringLiteral("Name"), QStringLiteral("Bench lunch")),
         plainTextField(QStringLiteral("Arabic name"), QStringLiteral("غداء")));
    pair(plainTextField(QStringLiteral("Price"), QStringLiteral("165.00")),
         plainSelect(categories, QStringLiteral("Category"), QStringLiteral("c1")));
    auto *description = new kit::DashTextField;
    description->setMultiline(1, 2);
    description->setValue(QStringLiteral("Four parts, three choices each"));
    auto *descriptionAr = new kit::DashTextField;
    descriptionAr->setMultiline(1, 2);
    pair(description, descriptionAr);
    auto *active = new kit::DashSwitchField(QStringLiteral("Active"));
    active->toggle()->setValue(true);
    fields->addWidget(new kit::DashCard(active, nullptr, 12));
    general->addLayout(fields, 1);
    column->addLayout(general);

    column->addWidget(plainLabel(QStringLiteral("Slots"), design::DashType::sectionTitle()));
    for (int s = 0; s < kSlots; ++s) {
        auto *slot = new QWidget;
        auto *slotColumn = new QVBoxLayout(slot);
        slotColumn->addWidget(
            plainLabel(QStringLiteral("Slot %1").arg(s), design::DashType::bodyMedium()));
        auto *top = new QHBoxLayout;
        top->addWidget(plainTextField(QStringLiteral("Name"), QStringLiteral("Slot %1").arg(s)));
        top->addWidget(
            plainTextField(QStringLiteral("Arabic name"), QStringLiteral("خانة %1").arg(s)));
        top->addWidget(plainTextField(QStringLiteral("Min"), QStringLiteral("1")));
        top->addWidget(plainTextField(QStringLiteral("Max"), QStringLiteral("1")));
        for (const char *icon : {"arrow-up", "arrow-down", "x"})
            top->addWidget(new kit::DashIconButton(QString::fromLatin1(icon), QString()));
        slotColumn->addLayout(top);
        for (int c = 0; c < kChoices; ++c) {
            // The same numbering as in comboJson, so each plain select shows the item that the
            // editor's choice holds.
            const int item = s * kChoices + c;
            auto *choice = new QHBoxLayout;
            auto *target = new kit::DashSegmentedControl(
                {kit::dashOption(QStringLiteral("item"), QStringLiteral("Item")),
                 kit::dashOption(QStringLiteral("category"), QStringLiteral("Category"))});
            target->setValue(QStringLiteral("item"));
            choice->addWidget(target);
            choice->addWidget(
                plainSelect(items, QStringLiteral("Item"), QStringLiteral("i%1").arg(item)), 1);
            // The served surcharge of 500 × c is in hundredths, so it reads 5 × c here: 0.00, 5.00
            // and 10.00 for the three choices.
            choice->addWidget(
                plainTextField(QStringLiteral("Surcharge"), QString::number(5 * c) + ".00"));
            for (const char *icon : {"arrow-up", "arrow-down", "x"})
                choice->addWidget(new kit::DashIconButton(QString::fromLatin1(icon), QString()));
            slotColumn->addLayout(choice);
            slotColumn->addWidget(plainSelect(sizes, QStringLiteral("Included size"), {}));
            // Starts at 1, so Regular and Large get a surcharge line and Small gets none: two
            // lines a choice, 24 in the column.
            for (int z = 1; z < 3; ++z) {
                auto *size = new QHBoxLayout;
                size->addWidget(
                    plainLabel(QString::fromLatin1(kSizeLabels[z]), design::DashType::body()));
                size->addWidget(plainTextField(QStringLiteral("Surcharge"), QString()), 1);
                slotColumn->addLayout(size);
            }
        }
        auto *adds = new QHBoxLayout;
        adds->addWidget(new kit::DashButton(QStringLiteral("Add item")));
        adds->addWidget(new kit::DashButton(QStringLiteral("Add category")));
        slotColumn->addLayout(adds);
        auto *defaults = new QHBoxLayout;
        defaults->addWidget(plainSelect(items, QStringLiteral("Default"), {}));
        slotColumn->addLayout(defaults);
        slotColumn->addWidget(
            plainLabel(QStringLiteral("Pick exactly 1"), design::DashType::small()));
        column->addWidget(slot);
    }
    column->addWidget(new kit::DashButton(QStringLiteral("Add slot")));

    column->addWidget(plainLabel(QStringLiteral("Availability"), design::DashType::sectionTitle()));
    for (int w = 0; w < kWindows; ++w) {
        auto *window = new QWidget;
        auto *windowColumn = new QVBoxLayout(window);
        windowColumn->addWidget(
            plainLabel(QStringLiteral("Window %1").arg(w + 1), design::DashType::bodyMedium()));
        auto *days = new QHBoxLayout;
        // Seven chips with every other one on: D0, D2, D4 and D6.
        for (int d = 0; d < 7; ++d)
            days->addWidget(new kit::DashChoiceChip(QStringLiteral("D%1").arg(d), d % 2 == 0));
        days->addWidget(new kit::DashButton(QStringLiteral("Every day")));
        windowColumn->addLayout(days);
        auto *when = new QHBoxLayout;
        auto *from = new kit::DashTimeFormField;
        // Both plain windows show 07:00 to 11:00, the hours comboJson gives its first window.
        from->field()->setValue(QStringLiteral("07:00"));
        auto *to = new kit::DashTimeFormField;
        to->field()->setValue(QStringLiteral("11:00"));
        when->addWidget(from);
        when->addWidget(to);
        when->addWidget(new kit::DashDateFormField);
        when->addWidget(new kit::DashDateFormField);
        windowColumn->addLayout(when);
        windowColumn->addWidget(plainSelect(items, QStringLiteral("Branch"), {}));
        column->addWidget(window);
    }
    column->addWidget(new kit::DashButton(QStringLiteral("Add window")));
    for (int link = 0; link < 2; ++link)
        column->addWidget(new kit::DashCard(
            plainLabel(QStringLiteral("Link %1").arg(link), design::DashType::bodyMedium()),
            nullptr, 14));
    // Takes up the spare height, so the sections above stay at the top and are not stretched
    // apart.
    column->addStretch(1);

    auto *side = new QWidget;
    // A fixed side column; the main one has stretch 1 and takes the rest of the width.
    side->setFixedWidth(320);
    auto *sideColumn = new QVBoxLayout(side);
    auto *check = new QWidget;
    auto *checkColumn = new QVBoxLayout(check);
    checkColumn->addWidget(
        plainLabel(QStringLiteral("Price check"), design::DashType::sectionTitle()));
    for (const char *figure : {"Price", "List value", "Saving", "Cost", "Margin", "Worst margin"}) {
        auto *row = new QHBoxLayout;
        row->addWidget(plainLabel(QString::fromLatin1(figure), design::DashType::body()), 1);
        row->addWidget(plainLabel(QStringLiteral("165.00"), design::DashType::monoStrong()));
        checkColumn->addLayout(row);
    }
    sideColumn->addWidget(new kit::DashCard(check, nullptr, 16));
    sideColumn->addStretch(1);
    columns->addWidget(side);
    // Handed over last, when the tree is complete, so the scroll area does not have to follow the
    // content as it grows.
    scroll->setWidget(body);
    return scroll;
}

// The times in milliseconds for one language. After a measure that returns true, each list holds
// kOpens values, one per counted round.
struct Figures
{
    std::vector<double> firstFrame;
    std::vector<double> longest;
    std::vector<double> complete;
    std::vector<double> plain;
};

// Opens the editor kOpens times (after one open that fills the caches both sides share) and the
// plain column as often; false when an open missed a line or painted nothing.
bool measure(const QString &language, Figures &figures)
{
    const bool arabic = language == u"ar";
    pages::testing::AreaFixture fixture(pages::testing::areaStrings(QStringLiteral("offers")));
    // The two capabilities and the four answers are set before the fixture starts. The economics
    // request is answered with the same figures that the combo carries.
    fixture.capabilities
        = QList<QString>{QStringLiteral("menu.items.read"), QStringLiteral("menu.combos.edit")};
    fixture.answer(QStringLiteral("GET /categories"), categoriesJson());
    fixture.answer(QStringLiteral("GET /menu-items"), itemsJson());
    fixture.answer(QStringLiteral("POST /combos/economics"), kEconomics);
    fixture.answer(QStringLiteral("GET /combos/k1"), comboJson());
    fixture.start(language);

    QMainWindow window;
    window.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    // The window gets a bare pointer to the fixture's container. The fixture is declared first and
    // so destroyed last, after the window and the pages in it.
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    window.resize(1280, 900);
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    window.setCentralWidget(holder);
    window.show();
    // Lets the empty window finish showing before the Watch exists, so its first paint is not
    // taken for a frame of the editor.
    pages::testing::settle();

    // Declared after the window, so it is gone before the window it compares against.
    Watch watch(&window);
    // The reads stay cached between opens, as a second open in the app finds them.
    auto navigator
        = std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/menu/combos/k1"));
    // With kOpens at 10 this makes 11 rounds. Each round measures the editor and then the plain
    // column, so a slow spell of the machine tends to touch both sides of the ratio.
    for (int open = 0; open < kOpens + 1; ++open) {
        rest();
        watch.begin();
        // Constructed after begin, so making the page counts towards the first frame and, where it
        // runs long, the longest run.
        auto *page
            = new offers::ComboEditorPage(*fixture.container, navigator, QStringLiteral("k1"));
        holderColumn->addWidget(page);
        const bool done = turnUntil([page] { return linesComplete(page); }, watch,
                                    std::chrono::milliseconds(120), std::chrono::seconds(10));
        watch.end();
        // Two ways to fail: the lines did not all come within 10 seconds, or they came without a
        // frame being recorded. Both end the measurement, since a median over broken opens would
        // mean nothing.
        if (!done || watch.firstFrame < 0) {
            std::fprintf(stderr, "open %d in %s: %s\n", open, qPrintable(language),
                         done ? "no frame painted" : "the lines did not all come");
            return false;
        }
        if (open > 0) {
            figures.firstFrame.push_back(watch.firstFrame);
            figures.longest.push_back(watch.longest);
            // The last frame, not the moment linesComplete held: the lines exist before they are
            // painted, and the quiet time in turnUntil lets that painting arrive.
            figures.complete.push_back(watch.lastFrame);
        }
        // Deleted directly, not with deleteLater, so the teardown happens here, outside the
        // recording. The settle and rest that follow keep its remaining work out of the next
        // figure.
        delete page;
        pages::testing::settle();

        rest();
        watch.begin();
        QWidget *plain = buildPlainEditor(arabic);
        // The condition below holds from the first poll, so the loop ends once 60 ms pass without
        // a frame. The time kept is again that of the last frame, measured from before the column
        // was built.
        holderColumn->addWidget(plain);
        (void)turnUntil([] { return true; }, watch, std::chrono::milliseconds(60),
                        std::chrono::seconds(5));
        watch.end();
        if (watch.firstFrame < 0) {
            std::fprintf(stderr, "the plain column painted nothing\n");
            return false;
        }
        if (open > 0)
            figures.plain.push_back(watch.lastFrame);
        delete plain;
        pages::testing::settle();
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    velto::bench::BenchWidgetApp app(argc, argv);
    // Started once, after the application exists and before measure creates a Watch, whose longest
    // figure comes from this clock.
    platform::widgets::TurnClock::start();
    velto::bench::Targets targets("offers_combo_editor");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        // Fresh for each language, so the medians of English and Arabic do not mix.
        Figures figures;
        // An incomplete open ends the program at once with 1; if English fails, Arabic is not run.
        // A missed target is different: it is recorded, and the run goes on.
        if (!measure(language, figures))
            return 1;
        const double first = medianOf(figures.firstFrame);
        const double longest = medianOf(figures.longest);
        const double complete = medianOf(figures.complete);
        const double plain = medianOf(figures.plain);
        // The ratio prints as 0.00 when the plain time is not above zero, which avoids a division
        // by zero. The check below asks for plain > 0 as well, so that 0.00 does not pass for a
        // met target.
        std::printf("combo editor (%s), %d slots x %d choices, %d windows, median of %d opens:\n"
                    "  open to first frame %.2f ms (target < %.0f)\n"
                    "  longest run until every line shows %.2f ms (target < %.0f)\n"
                    "  open to every line painted %.2f ms   baseline (the same kit widgets and "
                    "values in one plain column, painted once) %.2f ms   ratio %.2f (target <= "
                    "%.0f)\n",
                    qPrintable(language), kSlots, kChoices, kWindows, kOpens, first, kFrameMs,
                    longest, kFrameMs, complete, plain, plain > 0 ? complete / plain : 0.0,
                    kCompleteRatio);
        const std::string in = " (" + language.toStdString() + ")";
        targets.hold(first < kFrameMs, "open to first frame" + in);
        targets.hold(longest < kFrameMs, "longest run" + in);
        // With a plain column of 20 ms, all lines painted at 110 ms gives 5.5 and holds, while 130
        // ms gives 6.5 and misses. Exactly 6 still holds, whereas the two frame targets need to be
        // strictly under 16 ms.
        targets.hold(plain > 0 && complete / plain <= kCompleteRatio, "every line painted" + in);
    }
    return targets.exitCode();
}
