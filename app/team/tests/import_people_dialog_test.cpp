#include "team/import_people_dialog.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/gateways/export.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"
#include "state/testing/stale_log.h"
#include "state/testing/till_port.h"

#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/future.h"
#include "platform/testing/run_task.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

const char *kImportBranches = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"b2","org_id":"o1","name":"Zamalek","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

const char *kImportCreated = R"({"id":"e9","org_id":"o1","name":"x","kind":"app",
 "employment_status":"active","branch_ids":["b1"],"app_access":true,"salary_set":false,
 "pay_method":"cash","on_payroll":true,"advance_within_cap":false,"cant_work_days":[],
 "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"})";

// The rows come last, the people interleaved with rejected rows.
const char *kFile = "Name,WhatsApp,Branch,Salary\n"
                    "Omar,010 1234 5678,Heliopolis,\"5,000\"\n"
                    "Mona,011 1234 5678,Zamalek,\n"
                    ",012 0000 0000,Zamalek,\n"
                    "Hany,012 1234 5678,zamalek,3000\n";

// Reads every workbook as one sheet of the rows given.
class OneSheetWorkbooks : public state::ExportGateway
{
public:
    boost::json::array rows;
    QCoro::Task<QByteArray> buildXlsx(boost::json::object) override { co_return {}; }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override
    {
        co_return QList<state::SheetData>{state::SheetData{QStringLiteral("People"), rows}};
    }
};

// Holds the phone rule on the thread that asks it until released, as the check of a large file
// takes a while; says which thread asked. Ten seconds at most, so a rule asked on the UI thread
// holds the test a while and then fails it instead of hanging it.
class HeldPhones : public state::testing::LocalTillPort
{
public:
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        if (!raw.isEmpty()) {
            std::unique_lock lock(m_mutex);
            m_asker = QThread::currentThread();
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
        }
        return LocalTillPort::phoneCanonical(raw);
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    [[nodiscard]] QThread *asker()
    {
        const std::lock_guard lock(m_mutex);
        return m_asker;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QThread *m_asker = nullptr; // guarded by m_mutex
    bool m_released = false;    // guarded by m_mutex
};

// Holds a pick while its gate is set and open, as a read from a slow disk does.
class SlowFiles : public state::testing::MemoryFileGateway
{
public:
    std::optional<platform::Completer<>> gate;
    int asked = 0;

    QCoro::Task<state::FilePick> pickFile(QStringList extensions, qint64 maxBytes) override
    {
        ++asked;
        if (gate) {
            const platform::Completer<> held = *gate;
            co_await held;
        }
        auto picking = MemoryFileGateway::pickFile(std::move(extensions), maxBytes);
        co_return co_await std::move(picking);
    }
};

struct ImportHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    ImportPeopleDialog *dialog = nullptr;
    std::shared_ptr<state::testing::MemoryFileGateway> files;
    // Phones the service refuses.
    QStringList refused;

    std::shared_ptr<OneSheetWorkbooks> workbooks = std::make_shared<OneSheetWorkbooks>();
    kit::DashOverlayRoute *route = nullptr;

    explicit ImportHarness(QList<QString> caps, const QString &language = QStringLiteral("en"),
                           std::shared_ptr<state::testing::MemoryFileGateway> gateway
                           = std::make_shared<state::testing::MemoryFileGateway>(),
                           std::shared_ptr<state::TillPort> till
                           = std::make_shared<state::testing::LocalTillPort>(),
                           const char *branches = kImportBranches)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , files(std::move(gateway))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /branches"), branches);
        routes[QStringLiteral("POST /staff/employees")] = [this](const api::ApiRequest &request) {
            for (const QString &phone : refused) {
                if (bodyOf(request).find(phone.toStdString()) != std::string::npos)
                    throw api::ApiException(409, QStringLiteral("PHONE_TAKEN"),
                                            QStringLiteral("That phone is taken"));
            }
            return state::testing::jsonAnswer(kImportCreated);
        };
        start(language, {state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files)),
                         state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks)),
                         state::tillPortProvider.overrideWithValue(std::move(till))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        route = showImportPeopleDialog(window.centralWidget(), *container);
        settle();
        dialog = dynamic_cast<ImportPeopleDialog *>(
            window.findChild<QWidget *>(QStringLiteral("import-people-dialog")));
    }
    void pickText(const char *name, const QByteArray &text)
    {
        files->picks.push_back(state::PickedFile{QString::fromLatin1(name), text});
        dialog->pick();
        platform::testing::settleUntil([this] { return !dialog->picking(); });
        settle();
    }
    // The preview's text of a column on a line.
    [[nodiscard]] QString cell(const char *key, int line) const
    {
        for (const kit::DashColumn *column : dialog->previewTable()->visibleColumns()) {
            if (column->key == QLatin1String(key))
                return column->value(line);
        }
        return QString();
    }
    [[nodiscard]] std::vector<api::ApiRequest> creates() const
    {
        return sent(QStringLiteral("POST"), QStringLiteral("/staff/employees"));
    }
    [[nodiscard]] QStringList toasts() const
    {
        QStringList titles;
        if (auto *layer = kit::DashToastLayer::of(const_cast<QMainWindow *>(&window), false)) {
            for (const auto &entry : layer->entries())
                titles.append(entry->title);
        }
        return titles;
    }
    // The row numbers the preview lists, in its order.
    [[nodiscard]] QStringList previewRows() const
    {
        QStringList rows;
        kit::DashDataTable *table = dialog->previewTable();
        const kit::DashColumn *number = table->visibleColumns().front();
        for (const int line : table->shown())
            rows.append(number->value(line).mid(1, number->value(line).size() - 2));
        return rows;
    }
};

const QList<QString> kPayer{QStringLiteral("hr.staff.create"), QStringLiteral("hr.payroll.edit")};

TEST(ImportPeopleDialog, ARefusedPersonStaysPendingForASecondRun)
{
    ImportHarness h(kPayer);
    ASSERT_NE(h.dialog, nullptr);
    EXPECT_FALSE(h.dialog->runButton()->isActive());
    h.refused = {QStringLiteral("201112345678")};
    h.pickText("people.csv", kFile);
    ASSERT_TRUE(h.dialog->parse().has_value());
    EXPECT_EQ(h.previewRows(), (QStringList{QStringLiteral("2"), QStringLiteral("3"),
                                            QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(h.dialog->pendingCount(), 3);
    EXPECT_EQ(h.dialog->runButton()->label(), QStringLiteral("Add 3 people"));
    // The dialog grows with its preview instead of scrolling it in the height it opened with.
    auto *scroll = h.dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_GE(scroll->height(), h.dialog->preview()->height());
    h.dialog->run();
    settle();
    ASSERT_EQ(h.creates().size(), 3u);
    EXPECT_EQ(bodyOf(h.creates()[0]),
              R"({"app_access":true,"base_salary_piastres":500000,"branch_ids":["b1"],)"
              R"("name":"Omar","phone":"201012345678"})");
    EXPECT_TRUE(h.dialog->results().value(2).ok);
    EXPECT_FALSE(h.dialog->results().value(3).ok);
    EXPECT_FALSE(h.dialog->results().value(3).message.value_or(QString()).isEmpty());
    EXPECT_TRUE(h.dialog->results().value(5).ok);
    // The end says how many are in, once, naming the row that failed and why.
    const QString reason = h.dialog->results().value(3).message.value_or(QString());
    EXPECT_EQ(h.toasts(), QStringList{QStringLiteral("2 of 3 people added")});
    EXPECT_EQ(kit::DashToastLayer::of(&h.window, false)->entries().front()->description,
              QStringLiteral("Row ") + QChar(0x2066) + QStringLiteral("3") + QChar(0x2069)
                  + QStringLiteral(": ") + reason);
    EXPECT_EQ(h.dialog->runButton()->label(), QStringLiteral("Add 1 person"));
    // Each row is a record of its own to the service, under a key of its own.
    const auto keyOf = [](const api::ApiRequest &request) {
        return request.headers.value(state::kIdempotencyHeader);
    };
    ASSERT_FALSE(keyOf(h.creates()[0]).isEmpty());
    EXPECT_NE(keyOf(h.creates()[0]), keyOf(h.creates()[1]));
    EXPECT_NE(keyOf(h.creates()[1]), keyOf(h.creates()[2]));

    h.refused.clear();
    h.dialog->run();
    settle();
    ASSERT_EQ(h.creates().size(), 4u);
    EXPECT_NE(bodyOf(h.creates()[3]).find("201112345678"), std::string::npos);
    // The retry of a row is the same record: an answer lost the first time is not a second hire.
    EXPECT_EQ(keyOf(h.creates()[3]), keyOf(h.creates()[1]));
    EXPECT_TRUE(h.toasts().contains(QStringLiteral("3 of 3 people added")));
    EXPECT_FALSE(h.dialog->runButton()->isActive());
    // A second press sends nothing once all are in.
    h.dialog->run();
    settle();
    EXPECT_EQ(h.creates().size(), 4u);
}

// Closing with people not yet added asks first, as every dialog does with edits: a file picked
// and not run, or a run that left a row failed. With nothing left to add it closes at once.
TEST(ImportPeopleDialog, ClosingWithPeopleNotAddedAsksFirst)
{
    struct Case
    {
        const char *name;
        bool pick;
        bool run;
        bool refuse;
        bool asks;
    };
    const Case cases[] = {
        {"no file", false, false, false, false},
        {"picked, not run", true, false, false, true},
        {"a row failed", true, true, true, true},
        {"all added", true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportHarness h(kPayer);
        if (c.refuse)
            h.refused = {QStringLiteral("201112345678")};
        if (c.pick)
            h.pickText("people.csv", kFile);
        if (c.run) {
            h.dialog->run();
            settle();
        }
        QPointer<ImportPeopleDialog> dialog(h.dialog);
        h.dialog->cancelButton()->activate();
        settle();
        EXPECT_EQ(!dialog.isNull(), c.asks);
        const QString title
            = h.container->read(state::tProvider)(QStringLiteral("common.forms.leaveTitle"));
        bool asked = false;
        for (auto *label : h.window.findChildren<QLabel *>())
            asked = asked || (label->isVisible() && label->text() == title);
        EXPECT_EQ(asked, c.asks);
    }
}

// Closed while people are being added, the run goes on to the last row, the staff reads are
// marked, and the page that opened it is told which rows failed and why.
TEST(ImportPeopleDialog, ClosedMidRunItStillAddsTheRestAndTellsTheOpener)
{
    ImportHarness h(kPayer);
    state::testing::StaleLog stale(*h.container);
    h.refused = {QStringLiteral("201112345678")};
    h.pickText("people.csv", kFile);
    QPointer<ImportPeopleDialog> dialog(h.dialog);
    h.dialog->run();
    h.route->pop();
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(h.creates().size(), 3u);
    EXPECT_GE(stale.marksOf(QStringLiteral("/staff")), 1);
    const QStringList toasts = h.toasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front(), QStringLiteral("2 of 3 people added"));
}

// In Arabic the result column cut "Added" short: it had a share of what the other columns left,
// less when a long file widens the row numbers. It is as wide as its longest fixed text in the
// dialog's language, the mark and its words or the skipped note, and the dialog's width still
// holds every column.
TEST(ImportPeopleDialog, TheResultColumnHoldsItsWordsInEitherLanguage)
{
    // Blank lines count as rows: the last person is on row 100,005.
    QByteArray file = kFile;
    file.insert(file.indexOf("Hany"), QByteArray(100000, '\n'));
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        ImportHarness h(kPayer, QString::fromLatin1(language));
        h.pickText("people.csv", file);
        ASSERT_EQ(h.dialog->lines().back().row, 100005);
        h.dialog->run();
        settle();
        ASSERT_TRUE(h.dialog->results().value(2).ok);
        const state::Translator t = h.container->read(state::tProvider);
        const double added = design::VeltoSize::icon + design::VeltoSpace::xs
                             + QFontMetricsF(design::DashType::body().font())
                                   .horizontalAdvance(t(QStringLiteral("sulvane.importAdded")));
        const double skipped = QFontMetricsF(design::DashType::small().font())
                                   .horizontalAdvance(t(QStringLiteral("sulvane.importSkipped")));
        kit::DashTableGrid *grid = h.dialog->previewTable()->grid();
        const auto &shown = grid->shownColumns();
        const auto result = std::find_if(shown.begin(), shown.end(), [](const auto *column) {
            return column->key == QLatin1String("result");
        });
        ASSERT_NE(result, shown.end());
        const double inside
            = grid->columnRect(int(result - shown.begin())).width() - 2 * design::VeltoSpace::lg;
        EXPECT_GE(inside, added);
        EXPECT_GE(inside, skipped);
        EXPECT_FALSE(grid->widths().scrolls);
    }
}

TEST(ImportPeopleDialog, WithoutThePayRightNoSalaryGoes)
{
    ImportHarness h({QStringLiteral("hr.staff.create")});
    h.pickText("people.csv", kFile);
    EXPECT_TRUE(h.dialog->salaryNoteShown());
    h.dialog->run();
    settle();
    ASSERT_EQ(h.creates().size(), 3u);
    for (const auto &request : h.creates())
        EXPECT_EQ(bodyOf(request).find("base_salary_piastres"), std::string::npos);
}

TEST(ImportPeopleDialog, AnUnreadableFileChangesNothing)
{
    ImportHarness h(kPayer);
    h.pickText("people.csv", kFile);
    h.pickText("people.txt", "Name\nOmar\n");
    EXPECT_EQ(h.toasts().size(), 1);
    ASSERT_TRUE(h.dialog->parse().has_value());
    EXPECT_EQ(h.dialog->parse()->people.size(), 3);
    // Only rejected rows: nothing to send.
    h.pickText("only-bad.csv", "Name,WhatsApp\nOmar,123\n");
    EXPECT_EQ(h.dialog->pendingCount(), 0);
    EXPECT_FALSE(h.dialog->runButton()->isActive());
    EXPECT_EQ(h.dialog->runButton()->label(), QStringLiteral("Add 0 people"));
}

// A person is matched only to a branch the employee dialogs offer: a warehouse or a closed
// branch named in the file is no branch to work at.
TEST(ImportPeopleDialog, AWarehouseOrAClosedBranchIsNoMatch)
{
    const char *branches = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"w1","org_id":"o1","name":"Obour","is_active":true,"kind":"warehouse","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"c1","org_id":"o1","name":"Downtown","is_active":false,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";
    ImportHarness h(kPayer, QStringLiteral("en"),
                    std::make_shared<state::testing::MemoryFileGateway>(),
                    std::make_shared<state::testing::LocalTillPort>(), branches);
    h.pickText("people.csv", "Name,WhatsApp,Branch\n"
                             "Omar,010 1234 5678,Heliopolis\n"
                             "Mona,011 1234 5678,Obour\n"
                             "Hany,012 1234 5678,Downtown\n");
    ASSERT_TRUE(h.dialog->parse().has_value());
    ASSERT_EQ(h.dialog->parse()->people.size(), 1);
    EXPECT_EQ(h.dialog->parse()->people.front().branchId, QStringLiteral("b1"));
    EXPECT_EQ(h.dialog->pendingCount(), 1);
}

// A file too large, one that cannot be read and one that is no spreadsheet are each told in the
// dialog's language, and leave the rows, their results and the file name as they were.
TEST(ImportPeopleDialog, AFileItCannotTakeIsToldAndChangesNothing)
{
    enum class Failure { TooLarge, Unreadable, NotSpreadsheet };
    struct Case
    {
        const char *name;
        const char *language;
        Failure failure;
        QString toast;
    };
    const QString file = QChar(0x2066) + QStringLiteral("people.xlsx") + QChar(0x2069);
    const Case cases[] = {
        {"too large", "en", Failure::TooLarge,
         file
             + QStringLiteral(" is larger than 64 MB, the most a spreadsheet may be. Split it "
                              "into smaller files.")},
        {"too large, Arabic", "ar", Failure::TooLarge,
         QStringLiteral("حجم ") + file
             + QStringLiteral(" أكبر من 64 ميجابايت، وهو أقصى حجم لجدول البيانات. قسّمه إلى "
                              "ملفات أصغر.")},
        {"unreadable", "en", Failure::Unreadable,
         QStringLiteral("Cannot read ") + file
             + QStringLiteral(". Check that the file is still there and that you may open it.")},
        {"unreadable, Arabic", "ar", Failure::Unreadable,
         QStringLiteral("تعذّرت قراءة ") + file
             + QStringLiteral(". تأكّد أن الملف ما زال موجودًا وأن لديك إذنًا بفتحه.")},
        {"not a spreadsheet", "en", Failure::NotSpreadsheet,
         file + QStringLiteral(" is not a CSV or Excel spreadsheet.")},
        {"not a spreadsheet, Arabic", "ar", Failure::NotSpreadsheet,
         file + QStringLiteral(" ليس جدول بيانات CSV أو Excel.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportHarness h(kPayer, QString::fromLatin1(c.language));
        h.refused = {QStringLiteral("201112345678")};
        h.pickText("people.csv", kFile);
        h.dialog->run();
        settle();
        const QMap<int, ImportResult> results = h.dialog->results();
        ASSERT_EQ(results.size(), 3);
        auto *fileName = h.dialog->findChild<QLabel *>(QStringLiteral("import-file-name"));
        ASSERT_NE(fileName, nullptr);

        switch (c.failure) {
        case Failure::TooLarge:
            h.files->picks.push_back(
                state::PickedTooLarge{QStringLiteral("people.xlsx"), state::kSheetFileMaxBytes});
            break;
        case Failure::Unreadable:
            h.files->unreadable = QStringLiteral("people.xlsx");
            break;
        case Failure::NotSpreadsheet:
            h.files->picks.push_back(
                state::PickedFile{QStringLiteral("people.xlsx"), QByteArray("Name\nOmar\n")});
            break;
        }
        h.dialog->pick();
        settle();
        // The pick asked for no more than the spreadsheet reader takes.
        EXPECT_EQ(h.files->pickedMaxBytes.back(), state::kSheetFileMaxBytes);
        EXPECT_TRUE(h.toasts().contains(c.toast))
            << h.toasts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(h.dialog->parse().has_value());
        EXPECT_EQ(h.dialog->parse()->people.size(), 3);
        EXPECT_EQ(h.dialog->results().keys(), results.keys());
        EXPECT_EQ(h.dialog->pendingCount(), 1);
        EXPECT_EQ(fileName->text(), QStringLiteral("people.csv"));
        EXPECT_FALSE(h.dialog->picking());
        EXPECT_TRUE(h.dialog->chooseButton()->isActive());
    }
}

// The read is off the UI thread, so the dialog stays live meanwhile: a second pick or a run then
// would read twice or send the rows being replaced.
TEST(ImportPeopleDialog, APickStillReadingHoldsOffAnotherPickAndTheRun)
{
    auto slow = std::make_shared<SlowFiles>();
    ImportHarness h(kPayer, QStringLiteral("en"), slow);
    h.pickText("people.csv", kFile);
    ASSERT_EQ(h.dialog->pendingCount(), 3);

    slow->gate.emplace();
    slow->picks.push_back(state::PickedFile{QStringLiteral("more.csv"), QByteArray(kFile)});
    h.dialog->pick();
    settle();
    EXPECT_TRUE(h.dialog->picking());
    EXPECT_FALSE(h.dialog->chooseButton()->isActive());
    EXPECT_FALSE(h.dialog->runButton()->isActive());
    h.dialog->pick();
    h.dialog->run();
    settle();
    EXPECT_EQ(slow->asked, 2);
    EXPECT_TRUE(h.creates().empty());

    slow->gate->complete();
    platform::testing::settleUntil([&] { return !h.dialog->picking(); });
    settle();
    EXPECT_FALSE(h.dialog->picking());
    EXPECT_TRUE(h.dialog->chooseButton()->isActive());
    EXPECT_TRUE(h.dialog->runButton()->isActive());
    auto *fileName = h.dialog->findChild<QLabel *>(QStringLiteral("import-file-name"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), QStringLiteral("more.csv"));
}

// A CSV of `people` people with phones of their own, one in ten without a name.
QByteArray manyPeople(int people)
{
    QByteArray csv = "Name,WhatsApp,Branch,Salary\n";
    for (int i = 0; i < people; ++i) {
        csv += (i % 10 == 9 ? QByteArray() : "Person " + QByteArray::number(i)) + ",010"
               + QByteArray::number(10000000 + i) + ",Zamalek,4500\n";
    }
    return csv;
}

// The file is checked on the pool while the dialog stays live and says it is reading; a second
// pick meanwhile is refused, and the file first picked is the one shown, rows and name together.
// Closed while the check runs, the dialog takes nothing when it ends and nothing breaks.
TEST(ImportPeopleDialog, TheFileIsCheckedOffTheUIThreadAndItsAnswerGoesOnlyWhereItBelongs)
{
    struct Case
    {
        const char *name;
        const char *file;
        bool closeMidway;
    };
    const Case cases[] = {
        {"CSV", "people.csv", false},
        {"workbook", "people.xlsx", false},
        {"CSV, dialog closed", "people.csv", true},
        {"workbook, dialog closed", "people.xlsx", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto phones = std::make_shared<HeldPhones>();
        ImportHarness h(kPayer, QStringLiteral("en"),
                        std::make_shared<state::testing::MemoryFileGateway>(), phones);
        h.workbooks->rows = boost::json::parse(R"([["Name","WhatsApp","Branch"],
            ["Omar","010 1234 5678","Heliopolis"],["Mona","011 1234 5678","Zamalek"]])")
                                .as_array();
        const bool workbook = QByteArray(c.file).endsWith(".xlsx");
        h.files->picks.push_back(
            state::PickedFile{QString::fromLatin1(c.file),
                              workbook ? QByteArray("PK\x03\x04", 4) : QByteArray(kFile)});
        h.files->picks.push_back(
            state::PickedFile{QStringLiteral("other.csv"), QByteArray("Name,WhatsApp\nZed,1\n")});
        h.dialog->pick();
        platform::testing::settleUntil([&] { return phones->asker() != nullptr; });
        EXPECT_NE(phones->asker(), QThread::currentThread());
        EXPECT_TRUE(h.dialog->picking());
        EXPECT_FALSE(h.dialog->chooseButton()->isActive());
        EXPECT_FALSE(h.dialog->parse().has_value());
        h.dialog->pick();
        settle();
        EXPECT_EQ(h.files->picks.size(), 1u);

        QPointer<ImportPeopleDialog> dialog(h.dialog);
        if (c.closeMidway) {
            h.route->pop();
            settle();
        }
        phones->release();
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
        settle();
        if (c.closeMidway) {
            EXPECT_TRUE(dialog.isNull());
            EXPECT_TRUE(h.toasts().isEmpty());
            continue;
        }
        ASSERT_FALSE(dialog.isNull());
        EXPECT_FALSE(h.dialog->picking());
        ASSERT_TRUE(h.dialog->parse().has_value());
        EXPECT_EQ(h.dialog->parse()->people.size(), workbook ? 2 : 3);
        EXPECT_EQ(h.cell("name", 0), QStringLiteral("Omar"));
        auto *fileName = h.dialog->findChild<QLabel *>(QStringLiteral("import-file-name"));
        ASSERT_NE(fileName, nullptr);
        EXPECT_EQ(fileName->text(), QString::fromLatin1(c.file));
    }
}

// Two files with as many people and rejected rows are still two files: the preview kept the rows
// of the first, which a run would then have seemed to send.
TEST(ImportPeopleDialog, ASecondFileOfTheSameSizeShowsItsOwnRows)
{
    ImportHarness h(kPayer);
    h.pickText("people.csv", kFile);
    ASSERT_EQ(h.cell("name", 0), QStringLiteral("Omar"));
    QByteArray other = kFile;
    other.replace("Omar", "Samir");
    h.pickText("other.csv", other);
    EXPECT_EQ(h.cell("name", 0), QStringLiteral("Samir"));
    EXPECT_EQ(h.cell("phone", 0), QChar(0x2066) + QStringLiteral("+201012345678") + QChar(0x2069));
    // A rejected row's reason stands where the name is.
    EXPECT_EQ(h.cell("name", 2), QStringLiteral("No name in this row"));
}

// The preview makes no widget per row: a file of thousands of rows makes as many widgets as one
// of four, scrolls inside the dialog to its last row, and on a phone shows a page of cards.
TEST(ImportPeopleDialog, AFileOfManyRowsMakesWidgetsOnlyForWhatIsInView)
{
    constexpr int people = 5000;
    ImportHarness few(kPayer);
    few.pickText("people.csv", kFile);
    ImportHarness many(kPayer);
    many.pickText("many.csv", manyPeople(people));
    ASSERT_EQ(int(many.dialog->lines().size()), people);
    const auto widgets
        = [](ImportHarness &h) { return h.dialog->preview()->findChildren<QWidget *>().size(); };
    EXPECT_EQ(widgets(many), widgets(few));
    EXPECT_LE(many.dialog->height(), many.window.height());

    kit::DashTableGrid *grid = many.dialog->previewTable()->grid();
    QScrollBar *bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(grid->rowAt(QPoint(10, grid->viewport()->height() - 10)), people - 1);

    many.window.resize(700, 800);
    // Cards left by each fill go later: a few pages' worth were made, not one card per row.
    EXPECT_LT(many.dialog->preview()->findChildren<kit::DashCard *>().size(), 5 * 20);
    settle();
    kit::DashDataTable *table = many.dialog->previewTable();
    ASSERT_NE(table->phoneList(), nullptr);
    EXPECT_EQ(table->phoneCards().size(), 20u);
    EXPECT_EQ(table->phoneCards().front()->objectName(), QStringLiteral("import-row-2"));
    EXPECT_EQ(table->pageCount(), people / 20);
    many.window.resize(1280, 800);
    settle();
    EXPECT_EQ(table->phoneList(), nullptr);
    EXPECT_EQ(widgets(many), widgets(few));
}

} // namespace
} // namespace velto::team
