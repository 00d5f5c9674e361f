// The QR codes page against a recording service: which codes the scope allows, the options a
// request carries, the in-mall place checked before anything is sent, and the tables' codes made
// one after another (a failure shows none of them) and handed to the printer as a sheet.
#include "settings/qr_page.h"
#include "settings/qr_view.h"

#include "pages/testing/area_fixture.h"

#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/toast.h"
#include "mock/settings/qr_png.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/held.h"
#include "platform/testing/run_task.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::settings {
namespace qr_page_tests {

using pages::testing::queryValue;
using pages::testing::settle;

std::string codeJson(const char *kind, const char *code)
{
    return std::string(R"({"kind":")") + kind
           + R"(","long_url":"https://order.velto.app/order/e3c354e3-8b2f-4c0f-b2d4-d76d3bf82786?3e066c16-8172-425e-81f9-7ceda0123456",)"
           + R"("qr_data_url":")"
           + mock::settings::qrPngDataUrl(QStringLiteral("https://vel.to/") + QLatin1String(code))
                 .toStdString()
           + R"(","short_code":")" + code + R"(","short_url":"https://vel.to/)" + code + R"("})";
}

struct QrHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    QrPage *page = nullptr;
    std::vector<std::vector<QrSheetEntry>> printed;
    std::vector<bool> printedRtl;
    std::function<void(std::exception_ptr)> printDone;

    QrHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
    {
        answer(QStringLiteral("GET /orgs/o1/qr"), codeJson("org_order", "orgAbc"));
        answer(QStringLiteral("GET /branches/b1/qr"), codeJson("branch_order", "brAbc"));
        answer(QStringLiteral("GET /branches/b1/tables"),
               R"([{"id":"t1","org_id":"o1","branch_id":"b1","label":"T1","is_active":true,
                    "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},
                   {"id":"t2","org_id":"o1","branch_id":"b1","label":"T2","is_active":false,
                    "created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}])");
        for (const char *table : {"t1", "t2"})
            answer(QStringLiteral("GET /branches/b1/tables/%1/qr").arg(QLatin1String(table)),
                   codeJson("table_order", table));
    }
    void open(const QString &language = QStringLiteral("en"))
    {
        start(language, {qrSheetPrinterProvider.overrideWithValue(QrSheetPrinter(
                            [this](QWidget *, std::vector<QrSheetEntry> codes, bool rtl, QString,
                                   std::function<void(std::exception_ptr)> done) {
                                printed.push_back(std::move(codes));
                                printedRtl.push_back(rtl);
                                printDone = std::move(done);
                            }))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new QrPage(&window);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The kinds' cards and the tables come one piece a rest after the page's first frame.
        if (scope.orgId)
            (void)QTest::qWaitFor([this] { return page->tables() != nullptr; }, 2000);
        settle();
    }
    [[nodiscard]] std::vector<api::ApiRequest> gets(const QString &path) const
    {
        return sent(QStringLiteral("GET"), path);
    }
};

TEST(QrPageTest, TheScopeDecidesWhichCodesMayBeMade)
{
    for (const bool allBranches : {false, true}) {
        SCOPED_TRACE(allBranches ? "all branches" : "a branch");
        QrHarness h;
        if (allBranches)
            h.scope.branchId.reset();
        h.open();
        h.page->generate(QrKind::OrgOrder);
        h.page->generate(QrKind::BranchOrder);
        settle();
        EXPECT_EQ(h.gets(QStringLiteral("/orgs/o1/qr")).size(), allBranches ? 1u : 0u);
        EXPECT_EQ(h.gets(QStringLiteral("/branches/b1/qr")).size(), allBranches ? 0u : 1u);
        for (const QrKindInfo &info : qrKinds()) {
            auto *card = h.page->findChild<QWidget *>(QStringLiteral("qr-kind-")
                                                      + QString::fromLatin1(info.name));
            ASSERT_TRUE(card);
            auto *dim = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
            ASSERT_TRUE(dim);
            EXPECT_DOUBLE_EQ(dim->opacity(), info.orgWide == allBranches ? 1.0 : 0.7) << info.name;
        }
        const QrKind made = allBranches ? QrKind::OrgOrder : QrKind::BranchOrder;
        ASSERT_EQ(h.page->answers().count(made), 1u);
        EXPECT_EQ(h.page->answers().size(), 1u);
        auto *result = h.page->findChild<QrResultCard *>(
            QStringLiteral("qr-result-") + QString::fromLatin1(qrKindInfo(made).name));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->image()->shows());
    }
}

TEST(QrPageTest, TheCodeStandsBesideItsControlsOnAWideWindow)
{
    for (const char *language : {"en", "ar"}) {
        for (const int width : {1280, 900}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            QrHarness h;
            h.open(QString::fromLatin1(language));
            h.window.resize(width, 900);
            h.page->generate(QrKind::BranchOrder);
            settle();
            auto *box = h.page->findChild<QWidget *>(QStringLiteral("qr-result-box-branchOrder"));
            auto *button = h.page->findChild<QWidget *>(QStringLiteral("qr-generate-branchOrder"));
            ASSERT_TRUE(box && button);
            ASSERT_TRUE(box->isVisible());
            const QRect code(box->mapTo(&h.window, QPoint()), box->size());
            const QRect press(button->mapTo(&h.window, QPoint()), button->size());
            if (width >= 1024) {
                EXPECT_EQ(code.width(), 256);
                // At the end side: the right in English, the left in Arabic; tops aligned.
                if (QString::fromLatin1(language) == "ar")
                    EXPECT_LT(code.right(), press.left());
                else
                    EXPECT_GT(code.left(), press.right());
                EXPECT_LT(code.top(), press.bottom());
            } else {
                EXPECT_GE(code.top(), press.bottom() + 16);
            }
        }
    }
}

TEST(QrPageTest, TheResultCardStacksItsButtonsWhenNarrow)
{
    const struct
    {
        const char *name;
        int window;
        int card;
        bool row;
    } rows[] = {
        {"room for both", 1280, 400, true},
        {"the page's 256-wide card", 1280, 256, false},
        {"a narrow window", 600, 400, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QrHarness h;
        h.open();
        h.window.resize(row.window, 900);
        h.page->generate(QrKind::BranchOrder);
        settle();
        ASSERT_EQ(h.page->answers().count(QrKind::BranchOrder), 1u);
        auto *card = new QrResultCard(*h.container, h.page->answers().at(QrKind::BranchOrder),
                                      QStringLiteral("Code"), &h.window);
        card->setGeometry(0, 0, row.card, 500);
        card->show();
        settle();
        EXPECT_EQ(card->buttons()->direction(),
                  row.row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // The long address breaks within the card rather than running past its edge.
        auto *longLink = card->findChild<QLabel *>(QStringLiteral("qr-long"));
        ASSERT_TRUE(longLink);
        EXPECT_LE(longLink->minimumSizeHint().width(), row.card - 32);
        EXPECT_EQ(longLink->accessibleName(), h.page->answers().at(QrKind::BranchOrder).longUrl);
    }
}

// The preview only shows a code: it has no blank main button in an action bar of its own, and
// its long address breaks inside the dialog instead of running past its edge.
TEST(QrPageTest, ThePreviewHasNoBlankActionAndItsAddressKeepsInside)
{
    QrHarness h;
    h.open();
    api::QrResponse answer;
    answer.kind = QStringLiteral("table");
    answer.longUrl = QStringLiteral("https://order.velto.app/order/e3c354e3-8b2f-4c0f-b2d4-"
                                    "d76d3bf82786?table=3e066c16-8172-425e-81f9-7ceda0123456");
    answer.shortUrl = QStringLiteral("https://v.lt/abc");
    answer.shortCode = QStringLiteral("abc");
    showQrPreview(h.page, *h.container, answer, QStringLiteral("Table 1"));
    settle();
    auto *preview = h.window.findChild<QWidget *>(QStringLiteral("qr-preview"));
    ASSERT_TRUE(preview);
    for (const kit::DashButton *button : preview->findChildren<kit::DashButton *>()) {
        if (button->isVisible()) {
            EXPECT_FALSE(button->label().isEmpty() && button->iconName().isEmpty())
                << "a blank button shows";
        }
    }
    bool found = false;
    for (const QLabel *label : preview->findChildren<QLabel *>()) {
        if (!label->isVisible()
            || !QString(label->text())
                    .remove(QChar(0x200B))
                    .startsWith(QStringLiteral("https://order")))
            continue;
        found = true;
        EXPECT_LE(label->mapTo(preview, QPoint(label->width(), 0)).x(), preview->width());
        EXPECT_LE(label->minimumSizeHint().width(), preview->width());
    }
    EXPECT_TRUE(found);
}

TEST(QrPageTest, EachRequestCarriesTheOptionsAndAsksTheServiceAgain)
{
    QrHarness h;
    h.open();
    h.page->generate(QrKind::BranchOrder);
    settle();
    h.page->setDpi(150);
    h.page->setCard(false);
    h.page->generate(QrKind::BranchOrder);
    settle();
    const auto asked = h.gets(QStringLiteral("/branches/b1/qr"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(queryValue(asked[0], QStringLiteral("card")), QStringLiteral("true"));
    EXPECT_EQ(queryValue(asked[0], QStringLiteral("dpi")), QStringLiteral("600"));
    EXPECT_EQ(queryValue(asked[1], QStringLiteral("card")), QStringLiteral("false"));
    EXPECT_EQ(queryValue(asked[1], QStringLiteral("dpi")), QStringLiteral("150"));
}

// The branded card is turned off from its switch's label as well: the DPI choice goes with it, and
// the next code asks without the card at the DPI last chosen, 600 when never changed.
TEST(QrPageTest, TheCardsLabelTurnsItOffAndTheDpiGoesWithIt)
{
    QrHarness h;
    h.open();
    auto *toggle = h.page->findChild<kit::DashSwitch *>(QStringLiteral("qr-card"));
    auto *label = h.page->findChild<QWidget *>(QStringLiteral("qr-card-label"));
    auto *dpi = h.page->findChild<QWidget *>(QStringLiteral("qr-dpi"));
    ASSERT_TRUE(toggle && label && dpi);
    EXPECT_TRUE(toggle->value());
    EXPECT_TRUE(dpi->isVisibleTo(h.page));
    QTest::mouseClick(label, Qt::LeftButton);
    settle();
    EXPECT_FALSE(toggle->value());
    EXPECT_FALSE(dpi->isVisibleTo(h.page));
    h.page->generate(QrKind::BranchOrder);
    settle();
    const auto asked = h.gets(QStringLiteral("/branches/b1/qr"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(queryValue(asked[0], QStringLiteral("card")), QStringLiteral("false"));
    EXPECT_EQ(queryValue(asked[0], QStringLiteral("dpi")), QStringLiteral("600"));
    QTest::mouseClick(label, Qt::LeftButton);
    settle();
    EXPECT_TRUE(toggle->value());
    EXPECT_TRUE(dpi->isVisibleTo(h.page));
}

// A code the service refuses says why in its card, in the service's words, and leaves the card
// without a code; the next generation that succeeds takes the words away.
TEST(QrPageTest, ARefusedCodeSaysWhyInItsCardAtOnce)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        QrHarness h;
        const auto served = h.routes[QStringLiteral("GET /branches/b1/qr")];
        h.routes[QStringLiteral("GET /branches/b1/qr")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(422, std::nullopt, QStringLiteral("Branch has no menu"));
        };
        h.open(QString::fromLatin1(language));
        h.page->generate(QrKind::BranchOrder);
        settle();
        auto *error = h.page->findChild<QLabel *>(QStringLiteral("qr-error-branchOrder"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text(), QStringLiteral("Branch has no menu"));
        EXPECT_TRUE(error->isVisibleTo(h.page));
        EXPECT_FALSE(h.page->findChild<QrResultCard *>(QStringLiteral("qr-result-branchOrder")));

        h.routes[QStringLiteral("GET /branches/b1/qr")] = served;
        h.page->generate(QrKind::BranchOrder);
        settle();
        EXPECT_FALSE(error->isVisibleTo(h.page));
        EXPECT_TRUE(h.page->findChild<QrResultCard *>(QStringLiteral("qr-result-branchOrder")));
    }
}

// The code stands on white in either theme, inside its square; the short link is copied with the
// label saying so for a while, and a copy the clipboard does not keep says it failed.
TEST(QrPageTest, TheCodeStandsOnWhiteAndItsLinkIsCopied)
{
    QrHarness h;
    h.open();
    h.page->generate(QrKind::BranchOrder);
    settle();
    auto *card = h.page->findChild<QrResultCard *>(QStringLiteral("qr-result-branchOrder"));
    ASSERT_TRUE(card);
    QrImage *image = card->image();
    ASSERT_TRUE(image->shows());
    const QImage drawn = image->grab().toImage();
    const int side = std::min(image->width(), image->height());
    const QPoint corner((image->width() - side) / 2, (image->height() - side) / 2);
    // Inside the rounded corner and the 4-pixel margin: white, not the card's surface.
    EXPECT_EQ(drawn.pixelColor(corner + QPoint(6, 2)), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(corner + QPoint(2, side / 2)), QColor(Qt::white));

    auto *copy = card->findChild<kit::DashButton *>(QStringLiteral("qr-copy"));
    ASSERT_TRUE(copy);
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(copy->label(), t(QStringLiteral("settings.qr.copyLink")));
    copy->activate();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://vel.to/brAbc"));
    EXPECT_TRUE(card->actions()->copied());
    EXPECT_EQ(copy->label(), t(QStringLiteral("settings.qr.copied")));
    EXPECT_EQ(copy->iconName(), QStringLiteral("check"));
    EXPECT_TRUE(QTest::qWaitFor([card] { return !card->actions()->copied(); }, 3000));
    EXPECT_EQ(copy->label(), t(QStringLiteral("settings.qr.copyLink")));
}

TEST(QrPageTest, RestingOnGenerateReadsTheCodeAhead)
{
    QrHarness h;
    h.open();
    auto *generate
        = h.page->findChild<kit::DashButton *>(QStringLiteral("qr-generate-branchOrder"));
    auto *orgGenerate
        = h.page->findChild<kit::DashButton *>(QStringLiteral("qr-generate-orgOrder"));
    ASSERT_TRUE(generate && orgGenerate);
    // Focus is an intent; a code the scope does not allow is not read.
    orgGenerate->setFocus();
    generate->setFocus();
    settle();
    EXPECT_TRUE(h.gets(QStringLiteral("/orgs/o1/qr")).empty());
    ASSERT_EQ(h.gets(QStringLiteral("/branches/b1/qr")).size(), 1u);
    h.page->generate(QrKind::BranchOrder);
    settle();
    EXPECT_EQ(h.gets(QStringLiteral("/branches/b1/qr")).size(), 1u);
    EXPECT_EQ(h.page->answers().count(QrKind::BranchOrder), 1u);
}

TEST(QrPageTest, TheInMallPlaceIsCheckedBeforeAnythingIsSent)
{
    const QString fortyOne(41, QLatin1Char('f'));
    const QString eighty(80, QLatin1Char('p'));
    const struct
    {
        const char *name;
        QString place;
        QString floor;
        QString unit;
        bool sent;
    } rows[] = {
        {"no place name", {}, QStringLiteral("2"), QStringLiteral("14"), false},
        {"a floor of 41", QStringLiteral("City Stars"), fortyOne, QStringLiteral("14"), false},
        {"a place name of 80", eighty, QStringLiteral("2"), QStringLiteral("14"), true},
    };
    // The press also comes before the page has made the in-mall card (a code path, not the
    // window): the check once skipped there sent a code for no place at all.
    for (const bool cardMade : {true, false}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (cardMade ? "" : ", before the card"));
            QrHarness h;
            if (cardMade) {
                h.open();
            } else {
                h.start();
                platform::widgets::setProviderContainer(&h.window, h.container.get());
                h.page = new QrPage(&h.window);
                h.window.setCentralWidget(h.page);
                settle();
                ASSERT_FALSE(
                    h.page->findChild<QWidget *>(QStringLiteral("qr-kind-branchOrderInMall")));
            }
            h.page->placeDraft().setValue(QStringLiteral("place_name"), row.place);
            h.page->placeDraft().setValue(QStringLiteral("floor"), row.floor);
            h.page->placeDraft().setValue(QStringLiteral("unit_number"), row.unit);
            h.page->generate(QrKind::BranchOrderInMall);
            settle();
            const auto asked = h.gets(QStringLiteral("/branches/b1/qr"));
            ASSERT_EQ(asked.size(), row.sent ? 1u : 0u);
            if (row.sent) {
                EXPECT_EQ(queryValue(asked[0], QStringLiteral("place_name")), row.place);
                EXPECT_EQ(queryValue(asked[0], QStringLiteral("unit_number")),
                          QStringLiteral("14"));
                continue;
            }
            EXPECT_FALSE(h.page->placeDraft().submitting());
            // The card made later shows why nothing was sent.
            h.window.show();
            ASSERT_TRUE(QTest::qWaitFor([&h] { return h.page->tables() != nullptr; }, 2000));
            settle();
            auto *card = h.page->findChild<QWidget *>(QStringLiteral("qr-kind-branchOrderInMall"));
            ASSERT_TRUE(card);
            const auto fields = card->findChildren<kit::DashFormField *>();
            EXPECT_TRUE(
                std::any_of(fields.begin(), fields.end(),
                            [](const kit::DashFormField *field) { return field->invalid(); }));
        }
    }
}

TEST(QrPageTest, TableCodesAreMadeInOrderAndPrintedAsOneSheet)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        QrHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.page->tables());
        EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("qr-tables-print")));
        h.page->tables()->makeAll();
        settle();
        ASSERT_EQ(h.page->tables()->codes().size(), 2u);
        EXPECT_EQ(h.page->tables()->codes()[1].first.label, QStringLiteral("T2"));
        auto *tile = h.page->findChild<kit::DashPressable *>(QStringLiteral("qr-table-t2"));
        ASSERT_TRUE(tile);
        // The tile tells what a press does.
        EXPECT_EQ(tile->hint(), h.container->read(state::tProvider)(
                                    QStringLiteral("settings.qr.tables.previewHint")));
        h.page->tables()->print();
        ASSERT_EQ(h.printed.size(), 1u);
        EXPECT_EQ(h.printed[0].size(), 2u);
        EXPECT_EQ(h.printed[0][0].label, QStringLiteral("T1"));
        EXPECT_EQ(h.printedRtl[0], QString::fromLatin1(language) == "ar");
        h.printDone(nullptr);
        // The next make asks the service for every table again.
        h.page->tables()->makeAll();
        settle();
        EXPECT_EQ(h.gets(QStringLiteral("/branches/b1/tables/t1/qr")).size(), 2u);
    }
}

// A language switch makes the page again; the codes made for the branch stay shown on it.
TEST(QrPageTest, TheMadeCodesStayAcrossALanguageSwitch)
{
    QrHarness h;
    h.liveLanguage = true;
    h.open();
    h.page->tables()->makeAll();
    settle();
    ASSERT_EQ(h.page->tables()->codes().size(), 2u);
    const QPointer<QrTableCodes> before = h.page->tables();
    platform::testing::runTask(h.container->notifier(state::localeProvider).set("ar"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !before && h.page->tables(); }, 2000));
    settle();
    EXPECT_EQ(h.page->tables()->codes().size(), 2u);
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("qr-table-t2")));
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("qr-tables-print")));
}

TEST(QrPageTest, ThePrintButtonSpinsUntilTheSheetIsHandedOver)
{
    QrHarness h;
    h.open();
    h.page->tables()->makeAll();
    settle();
    auto *print = h.page->findChild<kit::DashButton *>(QStringLiteral("qr-tables-print"));
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->loading());
    h.page->tables()->print();
    EXPECT_TRUE(h.page->tables()->printing());
    EXPECT_TRUE(print->loading());
    // A second press while the first is under way hands nothing over.
    h.page->tables()->print();
    EXPECT_EQ(h.printed.size(), 1u);
    // A failure ends the spinner with a message; the codes stay.
    h.printDone(std::make_exception_ptr(std::runtime_error("no printer")));
    settle();
    EXPECT_FALSE(h.page->tables()->printing());
    EXPECT_FALSE(print->loading());
    EXPECT_EQ(h.page->tables()->codes().size(), 2u);
    auto *layer = kit::DashToastLayer::of(h.page, false);
    ASSERT_TRUE(layer);
    ASSERT_FALSE(layer->entries().empty());
    EXPECT_EQ(layer->entries().back()->kind, kit::DashToastKind::Error);
    h.page->tables()->print();
    EXPECT_EQ(h.printed.size(), 2u);
}

TEST(QrPageTest, TheTablesLoadAsFourTiles)
{
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        QrHarness h;
        h.start();
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        h.window.resize(width, 900);
        auto *host = new QWidget(&h.window);
        h.window.setCentralWidget(host);
        h.window.show();
        // Looked at before the tables' answer, which comes in a later turn.
        auto *tables = new QrTableCodes(QStringLiteral("b1"), host);
        auto *tiles = tables->findChild<QWidget *>(QStringLiteral("qr-tables-loading"));
        ASSERT_TRUE(tiles);
        auto *grid = qobject_cast<QGridLayout *>(tiles->layout());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->count(), 4);
        EXPECT_EQ(grid->columnCount(), width >= 640 ? 4 : 2);
    }
}

// The kinds' cards and the tables wait for the page's first frame: a page not yet shown holds its
// options and headings only; once shown and painted, every card and the tables come.
TEST(QrPageTest, TheCardsAndTablesComeAfterThePagesFirstFrame)
{
    QrHarness h;
    h.start();
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    h.window.resize(1280, 900);
    h.page = new QrPage(&h.window);
    h.window.setCentralWidget(h.page);
    settle();
    EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("qr-options")));
    EXPECT_FALSE(h.page->tables());
    for (const QrKindInfo &info : qrKinds())
        EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("qr-kind-")
                                                  + QString::fromLatin1(info.name)))
            << info.name;

    h.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&h] { return h.page->tables() != nullptr; }, 2000));
    for (const QrKindInfo &info : qrKinds())
        EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("qr-kind-")
                                                 + QString::fromLatin1(info.name)))
            << info.name;
}

// A new width makes the tables' section again only where what it shows stands in columns, and
// only for another count of them: the make button keeps its focus across a resize, while the
// codes' grid goes from four across to three.
TEST(QrPageTest, AResizeRemakesTheTablesOnlyForAnotherCountOfColumns)
{
    QrHarness h;
    h.open();
    QPointer<kit::DashButton> make
        = h.page->findChild<kit::DashButton *>(QStringLiteral("qr-tables-make"));
    ASSERT_TRUE(make);
    make->setFocus();
    h.window.resize(700, 900);
    settle();
    EXPECT_TRUE(make);
    EXPECT_TRUE(make && make->hasFocus());

    h.window.resize(1280, 900);
    settle();
    h.page->tables()->makeAll();
    settle();
    // The columns of the grid that holds the first table's tile.
    const auto columns = [&h] {
        auto *tile = h.page->findChild<QWidget *>(QStringLiteral("qr-table-t1"));
        if (!tile)
            return 0;
        for (QGridLayout *grid : tile->parentWidget()->findChildren<QGridLayout *>())
            if (grid->indexOf(tile) >= 0)
                return grid->columnCount();
        return 0;
    };
    EXPECT_EQ(columns(), 4);
    h.window.resize(700, 900);
    settle();
    EXPECT_EQ(columns(), 3);
}

// The make and print buttons wrap onto a second row rather than squeezing their labels in a
// narrow card.
TEST(QrPageTest, TheTablesButtonsWrapInsideANarrowCard)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        QrHarness h;
        h.open(QString::fromLatin1(language));
        h.page->tables()->makeAll();
        settle();
        h.window.resize(320, 900);
        settle();
        auto *section = h.page->tables();
        for (const char *name : {"qr-tables-make", "qr-tables-print"}) {
            SCOPED_TRACE(name);
            auto *button = section->findChild<kit::DashButton *>(QString::fromLatin1(name));
            ASSERT_TRUE(button && button->isVisible());
            const QRect box(button->mapTo(section, QPoint(0, 0)), button->size());
            EXPECT_GE(box.left(), 0);
            EXPECT_LE(box.right(), section->width());
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
    }
}

TEST(QrPageTest, AFailingTableShowsNoneOfTheNewCodes)
{
    QrHarness h;
    h.routes[QStringLiteral("GET /branches/b1/tables/t2/qr")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
    };
    h.open();
    h.page->tables()->makeAll();
    settle();
    EXPECT_TRUE(h.page->tables()->codes().empty());
    EXPECT_FALSE(h.page->tables()->making());
    h.page->tables()->makeAll();
    settle();
    EXPECT_EQ(h.gets(QStringLiteral("/branches/b1/tables/t1/qr")).size(), 2u);
}

// A tables list that failed says why in the error state, and its retry brings the tables.
TEST(QrPageTest, AFailedTablesListSaysWhyAndItsRetryBringsTheTables)
{
    QrHarness h;
    int failures = 1;
    const pages::testing::Route tables = h.routes[QStringLiteral("GET /branches/b1/tables")];
    h.routes[QStringLiteral("GET /branches/b1/tables")]
        = [&failures, tables](const api::ApiRequest &request) -> api::ApiResponse {
        if (failures-- > 0)
            throw api::ApiException(403, std::nullopt,
                                    QStringLiteral("Not assigned to this branch"));
        return tables(request);
    };
    h.open();
    auto *failed = h.page->findChild<kit::DashErrorState *>(QStringLiteral("qr-tables-failed"));
    ASSERT_TRUE(failed);
    QStringList words;
    for (const QLabel *label : failed->findChildren<QLabel *>())
        words << label->text();
    // The words the app has for that refusal, not a fixed text of the card's own.
    const QString why = state::requestErrorText(
        std::make_exception_ptr(api::ApiException(403, std::nullopt, QStringLiteral("No"))),
        h.container->read(state::tProvider));
    EXPECT_TRUE(words.contains(why)) << words.join(u'|').toStdString();
    ASSERT_TRUE(failed->retryButton());
    failed->retryButton()->activate();
    ASSERT_TRUE(QTest::qWaitFor(
        [&h] { return h.page->findChild<QWidget *>(QStringLiteral("qr-tables-make")); }, 2000));
    EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("qr-tables-failed")));
}

// Tables read again in vain stay as tiles from the earlier answer: a line over the section says
// so, with a Retry that reads them again and goes once they are the service's answer.
TEST(QrPageTest, TablesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        QrHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_TRUE(h.page->tables());
        pages::ReadMarkLine *line = h.page->tables()->readMark();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        const pages::testing::Route tables = h.routes[QStringLiteral("GET /branches/b1/tables")];
        h.routes[QStringLiteral("GET /branches/b1/tables")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, std::nullopt, QStringLiteral("down"));
        };
        h.container->invalidate(qrTablesProvider(QStringLiteral("b1")));
        ASSERT_TRUE(QTest::qWaitFor([line] { return line->note() != nullptr; }, 2000));
        EXPECT_TRUE(line->isVisibleTo(h.page));
        // The section keeps the tables it showed, not the failure.
        EXPECT_TRUE(h.page->findChild<QWidget *>(QStringLiteral("qr-tables-make")));
        EXPECT_FALSE(h.page->findChild<QWidget *>(QStringLiteral("qr-tables-failed")));
        pages::testing::expectSaysHeld(line->note()->text(), h.container->read(state::tProvider));
        ASSERT_NE(line->note()->retryButton(), nullptr);

        h.routes[QStringLiteral("GET /branches/b1/tables")] = tables;
        line->note()->retryButton()->activate();
        ASSERT_TRUE(QTest::qWaitFor([line] { return line->note() == nullptr; }, 2000));
        EXPECT_FALSE(line->isVisibleTo(h.page));
    }
}

} // namespace qr_page_tests
} // namespace velto::settings
