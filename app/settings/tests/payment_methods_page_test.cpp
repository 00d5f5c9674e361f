// The payment methods page against a recording service: the counts, the search by identifier,
// the dialog opened from the address and what it sends, switches pressed twice in a row, and
// the availability cards, whose unsaved edits outlive another card's save.
#include "settings/payment_availability.h"
#include "settings/payment_method_dialog.h"
#include "settings/payment_methods_page.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "state/data/core_providers.h"
#include "state/exports/exporter.h"
#include "state/i18n/providers.h"
#include "state/testing/fake_transport.h"
#include "state/testing/gateways.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "api/exception.h"

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;
namespace json = boost::json;

const std::string kPaymentMethodList = R"([
 {"id":"m1","name":"cash","label_translations":{"en":"Cash","ar":"نقدي"},"icon":"money",
  "color":"#10B981","is_cash":true,"is_active":true,"visible_in_integrations":true,"org_id":"o1",
  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"},
 {"id":"m2","name":"digital_wallet","label_translations":{"en":"Digital Wallet","ar":"محفظة"},
  "icon":"wallet","color":"purple","is_cash":false,"is_active":true,
  "visible_in_integrations":true,"org_id":"o1",
  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"},
 {"id":"m3","name":"gift_card","label_translations":{"en":"Gift card"},"icon":"gift_card",
  "color":"#DB2777","is_cash":false,"is_active":false,"visible_in_integrations":false,"org_id":"o1",
  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"},
 {"id":"m4","name":"talabat_cash","label_translations":{"en":"Talabat Cash"},"icon":"delivery",
  "color":"#F59E0B","is_cash":true,"is_active":true,"visible_in_integrations":true,"org_id":"o1",
  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"}])";

const std::string kPaymentAvailability = R"({"branch_id":"b1",
  "branch":{"payment_method_ids":[],"restricted":false},"users":[],"devices":[]})";

const std::string kPaymentUsers = R"([
 {"id":"u1","name":"Nour","role":"teller","branch_id":"b1","is_active":true},
 {"id":"u2","name":"Omar","role":"waiter","branch_id":"b1","is_active":true}])";

const std::string kPaymentDevices = R"([
 {"id":"d1","code":"T1","label":"Counter 1","kind":"pos","org_id":"o1","branch_id":"b1",
  "code_conflict":false,"first_seen_at":"2026-03-01T08:00:00Z","last_seen_at":"2026-05-01T08:00:00Z"},
 {"id":"d2","code":"T9","label":null,"kind":"pos","org_id":"o1","branch_id":"b1",
  "code_conflict":false,"first_seen_at":"2026-03-01T08:00:00Z",
  "last_seen_at":"2026-05-01T08:00:00Z","retired_at":"2026-04-01T08:00:00Z"}])";

// Answers every workbook with the same bytes and keeps what it was asked to write.
struct PaymentMethodWorkbooks : state::ExportGateway
{
    QCoro::Task<QByteArray> buildXlsx(boost::json::object spec) override
    {
        specs.push_back(std::move(spec));
        co_return QByteArray("PK-pm");
    }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
    std::vector<boost::json::object> specs;
};

struct PaymentMethodsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<pages::testing::FakeNavigator> navigator;
    PaymentMethodsPage *page = nullptr;

    explicit PaymentMethodsHarness(const QString &location
                                   = QStringLiteral("/settings/payment-methods"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("settings")))
        , navigator(std::make_shared<pages::testing::FakeNavigator>(location))
    {
        // The owner's rights; a test of a reader narrows them.
        capabilities = QList<QString>{QStringLiteral("payment_methods.read"),
                                      QStringLiteral("payment_methods.create"),
                                      QStringLiteral("payment_methods.edit")};
        answer(QStringLiteral("GET /payment-methods"), kPaymentMethodList);
        answer(QStringLiteral("GET /payment-methods/availability"), kPaymentAvailability);
        answer(QStringLiteral("GET /users"), kPaymentUsers);
        answer(QStringLiteral("GET /devices"), kPaymentDevices);
        const boost::json::value methods = boost::json::parse(kPaymentMethodList);
        for (const boost::json::value &method : methods.as_array()) {
            const QString at = QStringLiteral("/payment-methods/")
                               + QString::fromUtf8(method.at("id").as_string().c_str());
            answer(QStringLiteral("POST ") + at + QStringLiteral("/activate"),
                   boost::json::serialize(method));
            answer(QStringLiteral("POST ") + at + QStringLiteral("/deactivate"),
                   boost::json::serialize(method));
        }
    }
    std::shared_ptr<PaymentMethodWorkbooks> workbooks = std::make_shared<PaymentMethodWorkbooks>();
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();

    void open(const QString &language = QStringLiteral("en"), int width = 1280)
    {
        start(language, {state::exportGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::ExportGateway>(workbooks)),
                         state::fileGatewayProvider.overrideWithValue(
                             std::shared_ptr<state::FileGateway>(files))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        page = new PaymentMethodsPage(navigator, &window);
        window.setCentralWidget(page);
        window.show();
        settle();
        // The rows come in the run after the page's first frame, a rest after it.
        (void)QTest::qWaitFor([this] { return !page->list() || page->list()->shown(); }, 2000);
        settle();
    }
    template<typename T> [[nodiscard]] T *find(const QString &name) const
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = top->findChild<T *>(name))
                return found;
        return nullptr;
    }
    // The "where they are used" tab open, and its branch card.
    [[nodiscard]] AllowListCard *branchAvailabilityCard()
    {
        page->setTab(PaymentMethodsTab::Availability);
        settle();
        auto *tab = find<PaymentAvailabilityTab>(QStringLiteral("pm-availability"));
        return tab ? tab->card(QStringLiteral("branch")) : nullptr;
    }
    [[nodiscard]] std::optional<double> figure(const char *name) const
    {
        auto *card = find<kit::DashStatCard>(QString::fromLatin1(name));
        return card ? card->spec().value : std::nullopt;
    }
    [[nodiscard]] const api::OrgPaymentMethod &method(const char *id) const
    {
        for (const api::OrgPaymentMethod &row : page->list()->rows())
            if (row.id == QLatin1String(id))
                return row;
        throw std::runtime_error("no such method");
    }
};

TEST(PaymentMethodsPageTest, CountsAndSearchByIdentifier)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PaymentMethodsHarness h;
        h.open(QString::fromLatin1(language));
        ASSERT_EQ(h.page->list()->rows().size(), 4u);
        EXPECT_EQ(h.figure("pm-total"), 4.0);
        EXPECT_EQ(h.figure("pm-active"), 3.0);
        EXPECT_EQ(h.figure("pm-inactive"), 1.0);
        EXPECT_EQ(h.figure("pm-system-count"), 3.0); // cash, digital_wallet, talabat_cash
        EXPECT_TRUE(h.find<QWidget>(QStringLiteral("pm-hidden-m3")));
        EXPECT_TRUE(h.find<kit::DashIconButton>(QStringLiteral("pm-edit-m2")));
        // "cash" finds the identifiers holding it, not the labels.
        h.page->table()->setQuery(QStringLiteral("cash"));
        settle();
        EXPECT_EQ(h.page->table()->processed().size(), 2u);
        h.page->table()->setQuery(QStringLiteral("Digital Wallet"));
        settle();
        EXPECT_EQ(h.page->table()->processed().size(), 0u);
    }

    PaymentMethodsHarness empty;
    empty.answer(QStringLiteral("GET /payment-methods"), "[]");
    empty.open();
    EXPECT_EQ(empty.figure("pm-total"), 0.0);
    auto *exportButton = empty.find<kit::DashExportButton>(QStringLiteral("pm-export"));
    ASSERT_TRUE(exportButton);
    EXPECT_FALSE(exportButton->button()->isActive());

    PaymentMethodsHarness refused;
    refused.capabilities = QList<QString>{};
    refused.open();
    EXPECT_TRUE(refused.find<QWidget>(QStringLiteral("pm-restricted")));
    EXPECT_TRUE(refused.sent(QStringLiteral("GET"), QStringLiteral("/payment-methods")).empty());
}

// The name cell: the label on one line laid out as its own text reads, and a muted system line
// under system methods only.
TEST(PaymentMethodsPageTest, ANameCellReadsAsItsLabelAndMarksSystemMethods)
{
    PaymentMethodsHarness h;
    h.answer(QStringLiteral("GET /payment-methods"), R"([
 {"id":"m1","name":"cash","label_translations":{"en":"Cash"},"icon":"money","color":"#10B981",
  "is_cash":true,"is_active":true,"visible_in_integrations":true,"org_id":"o1",
  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"},
 {"id":"m5","name":"meeza","label_translations":{"ar":"ميزة"},"icon":"credit_card",
  "color":"#3B82F6","is_cash":false,"is_active":true,"visible_in_integrations":true,"org_id":"o1",
  "created_at":"2026-01-01T08:00:00Z","updated_at":"2026-01-01T08:00:00Z"}])");
    h.open();
    std::map<QString, std::pair<design::VeltoClippedText *, QLabel *>> cells;
    for (auto *label : h.page->findChildren<design::VeltoClippedText *>(QStringLiteral("pm-label")))
        cells[label->text()]
            = {label, label->parentWidget()->findChild<QLabel *>(QStringLiteral("pm-system"))};
    ASSERT_TRUE(cells.contains(QStringLiteral("Cash")));
    ASSERT_TRUE(cells.contains(QStringLiteral("ميزة")));
    const auto &[cash, cashSystem] = cells[QStringLiteral("Cash")];
    const auto &[meeza, meezaSystem] = cells[QStringLiteral("ميزة")];
    EXPECT_EQ(cash->textDirection(), Qt::LeftToRight);
    EXPECT_EQ(meeza->textDirection(), Qt::RightToLeft);
    EXPECT_EQ(cash->shownLines().size(), 1);
    ASSERT_TRUE(cashSystem && meezaSystem);
    EXPECT_FALSE(cashSystem->isHidden());
    EXPECT_TRUE(meezaSystem->isHidden());
    const design::VeltoColors &c = design::VeltoTheme::of(h.page).colors();
    EXPECT_EQ(cashSystem->palette().color(QPalette::WindowText), c.textMuted);
}

TEST(PaymentMethodsPageTest, TheExportHoldsEveryMethodWhateverTheSearch)
{
    PaymentMethodsHarness h;
    h.open();
    h.page->table()->setQuery(QStringLiteral("cash"));
    settle();
    h.page->list()->exporter()->run();
    settle(200);
    ASSERT_EQ(h.workbooks->specs.size(), 1u);
    const json::array &rows
        = h.workbooks->specs.back().at("sheets").as_array()[0].at("rows").as_array();
    ASSERT_EQ(rows.size(), 4u);
    // Identifier, label, type, status.
    EXPECT_EQ(json::serialize(rows[1]),
              R"(["digital_wallet","Digital Wallet","Non-cash","Active"])");
    // The organisation's own methods: named by the organisation (none in this fixture), never
    // by the branch the scope shows.
    ASSERT_EQ(h.files->saved.size(), 1u);
    EXPECT_EQ(h.files->saved[0].suggestedName.toStdString(),
              "Velto-PaymentMethods-2026-05-12.xlsx");
}

TEST(PaymentMethodsPageTest, TwoQuickPressesEndAsTheSwitchShows)
{
    PaymentMethodsHarness h;
    h.open();
    const api::OrgPaymentMethod cash = h.method("m1");
    // Off and on again before the first answer: the second waits for it, so the service ends
    // switched on, as the switch shows.
    h.page->toggle(cash);
    h.page->toggle(cash);
    auto *shown = h.find<kit::DashSwitch>(QStringLiteral("pm-active-m1"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->value());
    settle();
    std::vector<QString> paths;
    for (const api::ApiRequest &request : h.transport->requests)
        if (request.method == QLatin1String("POST"))
            paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<QString>{QStringLiteral("/payment-methods/m1/deactivate"),
                                           QStringLiteral("/payment-methods/m1/activate")}));

    // A single press, refused: the switch goes back to the stored state.
    h.routes[QStringLiteral("POST /payment-methods/m4/deactivate")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(R"({"error":"Forbidden: no"})", 403);
    };
    h.page->toggle(h.method("m4"));
    settle();
    auto *talabat = h.find<kit::DashSwitch>(QStringLiteral("pm-active-m4"));
    ASSERT_TRUE(talabat);
    EXPECT_TRUE(talabat->value());
}

// A switch pressed keeps the rows where they are while the figures above are shown again: a
// second press aimed at the next row lands on it, at any width (cards in a narrow window).
TEST(PaymentMethodsPageTest, ASwitchPressedLeavesTheRowsWhereTheyAre)
{
    for (const int width : {1280, 700, 420}) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::to_string(width) + " " + language);
            PaymentMethodsHarness h;
            h.open(QString::fromLatin1(language), width);
            // The shown switch: the grid a narrow window hides keeps its own.
            const auto top = [&h] {
                for (auto *next :
                     h.window.findChildren<kit::DashSwitch *>(QStringLiteral("pm-active-m4")))
                    if (next->isVisible())
                        return next->mapTo(&h.window, QPoint(0, 0)).y();
                return -1;
            };
            const int before = top();
            ASSERT_GE(before, 0);
            // In a card, the next row's switch is the one the pointer is over: made again, a press
            // aimed at it went to a switch on its way out, or to nothing until the list was laid
            // out. (A grid's cells are bound again in place.)
            QPointer<kit::DashSwitch> next;
            for (auto *shown :
                 h.window.findChildren<kit::DashSwitch *>(QStringLiteral("pm-active-m4")))
                if (shown->isVisible())
                    next = shown;
            h.page->toggle(h.method("m1"));
            // Looked at after each round of events, not only once it all settled.
            for (int round = 0; round < 8; ++round) {
                QApplication::processEvents();
                EXPECT_EQ(top(), before) << "round " << round;
            }
            settle();
            EXPECT_EQ(top(), before);
            if (width < 760) {
                EXPECT_TRUE(next && next->isVisible());
            }
        }
    }
}

// A branch manager may see the methods but not change them: the page offered him Add, each
// row's edit and its switch, and the service refused every one. A reader sees the list and the
// statuses only, and an address does not open a dialog he could not save.
TEST(PaymentMethodsPageTest, AReaderSeesTheMethodsWithoutWaysToChangeThem)
{
    struct Row
    {
        const char *name;
        QList<QString> capabilities;
        bool add;
        bool edit;
    };
    const Row rows[] = {
        {"the owner",
         {QStringLiteral("payment_methods.read"), QStringLiteral("payment_methods.create"),
          QStringLiteral("payment_methods.edit")},
         true,
         true},
        {"a branch manager", {QStringLiteral("payment_methods.read")}, false, false},
    };
    for (const Row &row : rows) {
        for (const int width : {1280, 420}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(width));
            PaymentMethodsHarness h(QStringLiteral("/settings/payment-methods?edit=m1"));
            h.capabilities = row.capabilities;
            h.open(QStringLiteral("en"), width);
            const auto shown = [&h](const QString &name) {
                for (QWidget *each : h.window.findChildren<QWidget *>(name))
                    if (each->isVisible())
                        return true;
                return false;
            };
            EXPECT_EQ(h.page->list()->rows().size(), 4u);
            EXPECT_EQ(shown(QStringLiteral("pm-add")), row.add);
            EXPECT_EQ(shown(QStringLiteral("pm-edit-m1")), row.edit);
            EXPECT_EQ(shown(QStringLiteral("pm-active-m1")), row.edit);
            EXPECT_EQ(h.find<QWidget>(QStringLiteral("pm-dialog")) != nullptr, row.edit);
        }
        // Where they are used: the lists show, their controls and Save only for who may edit.
        PaymentMethodsHarness h;
        h.capabilities = row.capabilities;
        h.open();
        AllowListCard *card = h.branchAvailabilityCard();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->saveButton()->isVisible(), row.edit);
        EXPECT_EQ(card->restrictSwitch()->isActive(), row.edit);
        const bool before = card->draft().restricted();
        card->restrictSwitch()->activate();
        EXPECT_EQ(card->draft().restricted() != before, row.edit);
    }
}

TEST(PaymentMethodsPageTest, TheAddressOpensTheDialogOnceTheMethodIsListed)
{
    {
        PaymentMethodsHarness h(QStringLiteral("/settings/payment-methods?edit=m2&x=1"));
        h.open();
        auto *dialog = h.find<PaymentMethodDialog>(QStringLiteral("pm-dialog"));
        ASSERT_TRUE(dialog);
        // A stored identifier is shown, not editable, and still sent.
        EXPECT_FALSE(dialog->form()->textField(QStringLiteral("name"))->input()->isEnabled());
        h.answer(QStringLiteral("PUT /payment-methods/m2"),
                 R"({"id":"m2","name":"digital_wallet","label_translations":{"en":"Wallet","ar":""},
                 "icon":"wallet","color":"#3B82F6","is_cash":false,"is_active":true,
                 "visible_in_integrations":true,"org_id":"o1","created_at":"2026-01-01T08:00:00Z",
                 "updated_at":"2026-05-01T08:00:00Z"})");
        dialog->draft().setValue(QStringLiteral("label_en"), QStringLiteral("Wallet"));
        dialog->draft().setValue(QStringLiteral("color"), QStringLiteral("#3B82F6"));
        dialog->save();
        settle();
        const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/payment-methods/m2"));
        ASSERT_EQ(sent.size(), 1u);
        const boost::json::value body = boost::json::parse(bodyOf(sent[0]));
        EXPECT_EQ(body.at("name"), "digital_wallet");
        EXPECT_EQ(body.at("label_translations"),
                  boost::json::parse(R"({"en":"Wallet","ar":"محفظة"})"));
        EXPECT_EQ(body.at("color"), "#3B82F6");
        // Closed, the parameter goes and the rest of the address stays.
        EXPECT_FALSE(h.find<PaymentMethodDialog>(QStringLiteral("pm-dialog")));
        // The toast names the method as the list does, not only "Payment method saved".
        std::vector<QString> toasts;
        if (auto *layer = kit::DashToastLayer::of(&h.window, false))
            for (const auto &entry : layer->entries())
                toasts.push_back(entry->title);
        EXPECT_EQ(toasts, std::vector<QString>{QStringLiteral("Wallet saved")});
        EXPECT_EQ(h.navigator->current.toString(), QStringLiteral("/settings/payment-methods?x=1"));
    }

    PaymentMethodsHarness unknown(QStringLiteral("/settings/payment-methods?edit=nope"));
    unknown.open();
    EXPECT_FALSE(unknown.find<PaymentMethodDialog>(QStringLiteral("pm-dialog")));
}

TEST(PaymentMethodsPageTest, ANewMethodAndARefusedSave)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PaymentMethodsHarness h(QStringLiteral("/settings/payment-methods?edit=new"));
        // As the service refuses a taken identifier: a 409 with its text and no code.
        h.routes[QStringLiteral("POST /payment-methods")]
            = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(
                409, std::nullopt,
                QStringLiteral("Conflict: A payment method with this name already exists"));
        };
        h.open(QString::fromLatin1(language));
        auto *dialog = h.find<PaymentMethodDialog>(QStringLiteral("pm-dialog"));
        ASSERT_TRUE(dialog);
        // Nothing goes out without an identifier and an English label.
        dialog->save();
        settle();
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/payment-methods")).empty());
        EXPECT_EQ(dialog->draft().error(QStringLiteral("label_en")),
                  h.container->read(state::tProvider)(QStringLiteral("common.requiredField")));

        kit::DashTextField *id = dialog->form()->textField(QStringLiteral("name"));
        ASSERT_TRUE(id);
        // A name in Arabic letters types as underscores only: refused under the field.
        id->input()->lineEdit()->insert(QStringLiteral("قهوة"));
        dialog->draft().setValue(QStringLiteral("label_en"), QStringLiteral("Coffee"));
        dialog->save();
        settle();
        EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/payment-methods")).empty());
        EXPECT_EQ(dialog->draft().error(QStringLiteral("name")),
                  h.container->read(state::tProvider)(QStringLiteral("settings.pm.idError")));
        id->input()->lineEdit()->clear();
        QTest::keyClicks(id->input()->editor(), QStringLiteral("Visa Card"));
        settle();
        EXPECT_EQ(dialog->draft().text(QStringLiteral("name")), QStringLiteral("visa_card"));
        dialog->draft().setValue(QStringLiteral("label_en"), QStringLiteral("Visa"));
        dialog->save();
        settle();
        const auto sent = h.sent(QStringLiteral("POST"), QStringLiteral("/payment-methods"));
        ASSERT_EQ(sent.size(), 1u);
        const boost::json::value body = boost::json::parse(bodyOf(sent[0]));
        EXPECT_EQ(body.at("name"), "visa_card");
        EXPECT_EQ(body.at("label_translations"), boost::json::parse(R"({"en":"Visa","ar":""})"));
        EXPECT_EQ(body.at("icon"), "money");
        EXPECT_EQ(body.at("is_active"), true);
        // Refused: the dialog stays with what was typed and may save again, the taken identifier
        // said under its field in the interface's words (it was a toast of the service's text).
        ASSERT_TRUE(h.find<PaymentMethodDialog>(QStringLiteral("pm-dialog")));
        EXPECT_FALSE(dialog->busy());
        EXPECT_EQ(dialog->draft().text(QStringLiteral("label_en")), QStringLiteral("Visa"));
        EXPECT_EQ(dialog->draft().error(QStringLiteral("name")),
                  h.container->read(state::tProvider)(QStringLiteral("settings.pm.idTaken")));
    }
}

// New payment method opened without the keyboard in its first field.
TEST(PaymentMethodsPageTest, ANewMethodIsTypedFromItsIdentifier)
{
    PaymentMethodsHarness h(QStringLiteral("/settings/payment-methods?edit=new"));
    h.open();
    auto *dialog = h.find<PaymentMethodDialog>(QStringLiteral("pm-dialog"));
    ASSERT_TRUE(dialog);
    kit::DashTextField *id = dialog->form()->textField(QStringLiteral("name"));
    ASSERT_TRUE(id);
    h.window.activateWindow();
    settle();
    EXPECT_TRUE(id->input()->editor()->hasFocus());
}

// Offered fewer methods, a card leaves no row of the others behind: no label, no empty space.
TEST(PaymentMethodsPageTest, AnAvailabilityCardOfferedFewerMethodsKeepsNoOldRows)
{
    PaymentMethodsHarness h;
    h.open();
    AllowListCard *card = h.branchAvailabilityCard();
    ASSERT_TRUE(card);
    const state::Translator t = h.container->read(state::tProvider);
    // Restricted, so the choices show.
    const api::AllowList restricted{{QStringLiteral("x1")}, true};
    const auto labelled = [card](const QString &text) {
        int n = 0;
        for (const QLabel *label : card->findChildren<QLabel *>())
            n += label->text() == text ? 1 : 0;
        return n;
    };
    card->show(restricted,
               {{"x1", "Kept method"}, {"x2", "Gone method"}, {"x3", "Gone too"}, {"x4", "Last"}},
               false, t);
    settle();
    ASSERT_EQ(labelled(QStringLiteral("Gone method")), 1);
    const int tall = card->sizeHint().height();
    card->show(restricted, {{"x1", "Kept method"}}, false, t);
    settle();
    EXPECT_FALSE(card->choice(QStringLiteral("x2")));
    EXPECT_EQ(labelled(QStringLiteral("Gone method")), 0);
    EXPECT_EQ(labelled(QStringLiteral("Kept method")), 1);
    EXPECT_LT(card->sizeHint().height(), tall);
}

// The availability read again in vain kept its cards unmarked: a line over them says they are
// kept from an earlier answer, with the time and Retry, in either language, after a 500 or a 403.
TEST(PaymentMethodsPageTest, AvailabilityKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        PaymentMethodsHarness h;
        const QString route = QStringLiteral("GET /payment-methods/availability");
        int failing = 0;
        const auto answered = h.routes[route];
        h.routes[route] = [&failing, answered](const api::ApiRequest &request) {
            if (failing)
                throw api::ApiException(failing, std::nullopt, QStringLiteral("down"), {});
            return answered(request);
        };
        h.open(QString::fromLatin1(language));
        h.page->setTab(PaymentMethodsTab::Availability);
        settle();
        const auto tab
            = [&h] { return h.find<PaymentAvailabilityTab>(QStringLiteral("pm-availability")); };
        ASSERT_TRUE(tab());
        ASSERT_TRUE(tab()->card(QStringLiteral("branch")));
        pages::testing::HeldRead read;
        read.root = [&tab]() -> QWidget * { return tab(); };
        read.failWith = [&failing](int status) { failing = status; };
        read.readAgain
            = [&h] { h.container->invalidate(pmAvailabilityProvider(QStringLiteral("b1"))); };
        read.expectShown = [&tab] { EXPECT_TRUE(tab()->card(QStringLiteral("branch"))); };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/payment-methods/availability"))
                .size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// A teller's list held a method the branch no longer offers: the card said "1 method selected"
// with no box ticked. It counts what the teller can take, and a save still sends the list whole.
TEST(PaymentMethodsPageTest, AnAvailabilityCardCountsOnlyTheMethodsItOffers)
{
    PaymentMethodsHarness h;
    h.open();
    AllowListCard *card = h.branchAvailabilityCard();
    ASSERT_TRUE(card);
    const state::Translator t = h.container->read(state::tProvider);
    const auto count = [&](int n) {
        state::TranslateOptions counted;
        counted.count = n;
        return t(QStringLiteral("settings.pm.availability.selectedCount"), counted);
    };
    const auto shows = [card](const QString &text) {
        for (const QLabel *label : card->findChildren<QLabel *>())
            if (label->isVisibleTo(card) && label->text() == text)
                return true;
        return false;
    };
    struct Row
    {
        const char *name;
        QList<QString> stored;
        int counted;
    };
    const Row rows[] = {
        {"only a method no longer offered", {QStringLiteral("gone")}, 0},
        {"one offered, one gone", {QStringLiteral("gone"), QStringLiteral("x1")}, 1},
        {"both offered", {QStringLiteral("x1"), QStringLiteral("x2")}, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        card->show({row.stored, true}, {{"x1", "Cash"}, {"x2", "Card"}}, false, t);
        settle();
        EXPECT_TRUE(shows(count(row.counted)));
        int ticked = 0;
        for (const QString &id : {QStringLiteral("x1"), QStringLiteral("x2")})
            ticked += card->choice(id)->value().value_or(false) ? 1 : 0;
        EXPECT_EQ(ticked, row.counted);
        EXPECT_EQ(card->draft().ids(), row.stored);
    }
}

// The switch's label was its state ("All methods" beside a switch that was off): it is the
// switch's name whichever way it stands.
TEST(PaymentMethodsPageTest, TheRestrictSwitchIsLabelledByWhatItDoes)
{
    PaymentMethodsHarness h;
    h.open();
    AllowListCard *card = h.branchAvailabilityCard();
    ASSERT_TRUE(card);
    const state::Translator t = h.container->read(state::tProvider);
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted ? "on" : "off");
        card->show(api::AllowList{{QStringLiteral("x1")}, restricted}, {{"x1", "Cash"}}, false, t);
        settle();
        auto *label = card->findChild<QLabel *>(QStringLiteral("allow-restrict-label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), t(QStringLiteral("settings.pm.availability.restrict")));
    }
}

// A method's name and the restrict switch's words answered no tap: only the small box and the
// switch did. A tap on the words does what their control does, and nothing on a card read only.
TEST(PaymentMethodsPageTest, AvailabilityCardWordsAnswerATapAsTheirControl)
{
    PaymentMethodsHarness h;
    h.open();
    AllowListCard *card = h.branchAvailabilityCard();
    ASSERT_TRUE(card);
    const state::Translator t = h.container->read(state::tProvider);
    const auto labelled = [card](const QString &text) -> QLabel * {
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->isVisibleTo(card) && label->text() == text)
                return label;
        return nullptr;
    };
    struct Row
    {
        const char *name;
        bool readOnly;
        QList<QString> ticked;     // after a tap on "Card"
        bool restrictedAfterWords; // after a tap on the restrict switch's words
    };
    // Read only first: it leaves the card as stored for the next row.
    const Row rows[] = {
        {"read only", true, {QStringLiteral("x1")}, true},
        {"editable", false, {QStringLiteral("x1"), QStringLiteral("x2")}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        card->setReadOnly(row.readOnly);
        card->show(api::AllowList{{QStringLiteral("x1")}, true}, {{"x1", "Cash"}, {"x2", "Card"}},
                   false, t);
        settle();
        QLabel *cardLabel = labelled(QStringLiteral("Card"));
        ASSERT_TRUE(cardLabel);
        QTest::mouseClick(cardLabel, Qt::LeftButton);
        settle();
        EXPECT_EQ(card->draft().ids(), row.ticked);
        EXPECT_EQ(card->choice(QStringLiteral("x2"))->value().value_or(false),
                  row.ticked.contains(QStringLiteral("x2")));
        auto *words = card->findChild<QLabel *>(QStringLiteral("allow-restrict-label"));
        ASSERT_TRUE(words);
        QTest::mouseClick(words, Qt::LeftButton);
        settle();
        EXPECT_EQ(card->draft().restricted(), row.restrictedAfterWords);
        EXPECT_EQ(card->restrictSwitch()->value(), row.restrictedAfterWords);
    }
}

// A teller's name wider than the card pushed the card past its column: it stays on one line,
// ended by an ellipsis, and is still read whole.
TEST(PaymentMethodsPageTest, ALongTellerNameEndsInAnEllipsis)
{
    PaymentMethodsHarness h;
    const QString name
        = QStringLiteral("Nour ") + QString(QStringLiteral("Abdelrahman ")).repeated(20);
    h.answer(QStringLiteral("GET /users"),
             R"([{"id":"u1","name":")" + name.toStdString()
                 + R"(","role":"teller","branch_id":"b1","is_active":true}])");
    h.open(QStringLiteral("en"), 700);
    h.page->setTab(PaymentMethodsTab::Availability);
    settle();
    auto *tab = h.find<PaymentAvailabilityTab>(QStringLiteral("pm-availability"));
    ASSERT_TRUE(tab);
    AllowListCard *teller = tab->card(QStringLiteral("user-u1"));
    ASSERT_TRUE(teller);
    auto *title = teller->findChild<QLabel *>(QStringLiteral("allow-title"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_TRUE(name.startsWith(title->text().chopped(1)));
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_EQ(title->accessibleName(), name);
    EXPECT_LE(teller->width(), tab->width());
}

// A Latin name or a device's code in an Arabic card stood at the card's far side (a label lines
// up by its text); a phone's window listed the methods two a line in a card too narrow for them.
TEST(PaymentMethodsPageTest, AvailabilityCardsReadFromTheirStartEdge)
{
    struct Row
    {
        const char *language;
        int width;
        Qt::Alignment start;
        bool twoALine;
    };
    const Row rows[] = {
        {"en", 1280, Qt::AlignLeft, true},
        {"ar", 1280, Qt::AlignRight, true},
        {"ar", 420, Qt::AlignRight, false},
    };
    // Where QLabel draws its text: its alignment read in the text's own direction.
    const auto edge = [](const QLabel *label) {
        return QStyle::visualAlignment(label->text().isRightToLeft() ? Qt::RightToLeft
                                                                     : Qt::LeftToRight,
                                       label->alignment())
               & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.width));
        PaymentMethodsHarness h;
        h.open(QString::fromLatin1(row.language), row.width);
        h.page->setTab(PaymentMethodsTab::Availability);
        settle();
        auto *tab = h.find<PaymentAvailabilityTab>(QStringLiteral("pm-availability"));
        ASSERT_TRUE(tab);
        AllowListCard *teller = tab->card(QStringLiteral("user-u1"));
        ASSERT_TRUE(teller);
        teller->restrictSwitch()->activate();
        settle();
        auto *title = teller->findChild<QLabel *>(QStringLiteral("allow-title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("Nour"));
        EXPECT_EQ(edge(title), row.start);
        AllowListCard *device = tab->card(QStringLiteral("device-d1"));
        ASSERT_TRUE(device);
        auto *code = device->findChild<QLabel *>(QStringLiteral("allow-title"));
        ASSERT_TRUE(code);
        EXPECT_EQ(code->text(), QStringLiteral("T1 · Counter 1"));
        EXPECT_EQ(edge(code), row.start);
        // Talabat Cash has no Arabic label: it shows in English in either language.
        const QLabel *latin = nullptr;
        for (const QLabel *label : teller->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Talabat Cash"))
                latin = label;
        ASSERT_TRUE(latin);
        EXPECT_TRUE(latin->isVisible());
        EXPECT_EQ(edge(latin), row.start);

        kit::DashCheckbox *first = teller->choice(QStringLiteral("m1"));
        kit::DashCheckbox *second = teller->choice(QStringLiteral("m2"));
        ASSERT_TRUE(first && second);
        const QPoint a = first->mapTo(teller, QPoint());
        const QPoint b = second->mapTo(teller, QPoint());
        if (row.twoALine) {
            EXPECT_EQ(b.y(), a.y());
            // The second method of a line follows the first in the reading direction.
            EXPECT_EQ(b.x() > a.x(), row.start == Qt::AlignLeft);
        } else {
            EXPECT_GT(b.y(), a.y());
            EXPECT_EQ(b.x(), a.x());
        }
    }
}

TEST(PaymentMethodsPageTest, AvailabilityCardsKeepTheirEditsAcrossAnotherCardsSave)
{
    PaymentMethodsHarness h;
    h.capabilities->append(QStringLiteral("payment_methods.edit"));
    h.routes[QStringLiteral("PUT /payment-methods/availability/users/u1")] =
        [&h](const api::ApiRequest &) {
            h.answer(QStringLiteral("GET /payment-methods/availability"),
                     R"({"branch_id":"b1","branch":{"payment_method_ids":[],"restricted":false},
                 "users":[{"user_id":"u1","payment_method_ids":["m1"]}],"devices":[]})");
            return state::testing::jsonAnswer(R"({"payment_method_ids":["m1"],"restricted":true})");
        };
    h.open();
    h.page->setTab(PaymentMethodsTab::Availability);
    settle();
    auto *tab = h.find<PaymentAvailabilityTab>(QStringLiteral("pm-availability"));
    ASSERT_TRUE(tab);

    // The waiter is no teller; the retired device is not listed.
    EXPECT_FALSE(tab->card(QStringLiteral("user-u2")));
    EXPECT_TRUE(tab->card(QStringLiteral("device-d1")));
    EXPECT_FALSE(tab->card(QStringLiteral("device-d2")));

    AllowListCard *branch = tab->card(QStringLiteral("branch"));
    AllowListCard *teller = tab->card(QStringLiteral("user-u1"));
    ASSERT_TRUE(branch && teller);
    // The inactive gift card is offered nowhere.
    branch->restrictSwitch()->activate();
    EXPECT_FALSE(branch->choice(QStringLiteral("m3")));
    branch->choice(QStringLiteral("m2"))->activate();
    EXPECT_TRUE(branch->draft().dirty());

    // A restricted card with nothing ticked sends nothing and says why.
    teller->restrictSwitch()->activate();
    teller->saveButton()->activate();
    settle();
    EXPECT_TRUE(teller->draft().invalid());
    EXPECT_TRUE(
        h.sent(QStringLiteral("PUT"), QStringLiteral("/payment-methods/availability/users/u1"))
            .empty());

    teller->choice(QStringLiteral("m1"))->activate();
    teller->saveButton()->activate();
    settle();
    const auto sent
        = h.sent(QStringLiteral("PUT"), QStringLiteral("/payment-methods/availability/users/u1"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(boost::json::parse(bodyOf(sent[0])),
              boost::json::parse(R"({"payment_method_ids":["m1"],"restricted":true})"));
    // The save reloaded the availability: the teller's card now stands for its stored list, the
    // branch card still holds its unsaved ticks.
    EXPECT_GE(h.sent(QStringLiteral("GET"), QStringLiteral("/payment-methods/availability")).size(),
              2u);
    EXPECT_FALSE(teller->draft().dirty());
    // The toast names whose list was saved (it said only "Saved").
    std::vector<QString> toasts;
    if (auto *layer = kit::DashToastLayer::of(tab, false))
        for (const auto &entry : layer->entries())
            toasts.push_back(entry->title);
    EXPECT_EQ(toasts, std::vector<QString>{QStringLiteral("Nour's payment methods saved")});
    EXPECT_TRUE(branch->draft().restricted());
    EXPECT_EQ(branch->draft().ids(), QList<QString>{QStringLiteral("m2")});
    EXPECT_TRUE(branch->draft().dirty());
}

TEST(PaymentMethodsPageTest, AvailabilityWithoutABranch)
{
    PaymentMethodsHarness h;
    h.scope.branchId.reset();
    h.open(QStringLiteral("ar"));
    h.page->setTab(PaymentMethodsTab::Availability);
    settle();
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("pm-pick-branch")));
    EXPECT_TRUE(
        h.sent(QStringLiteral("GET"), QStringLiteral("/payment-methods/availability")).empty());
}

} // namespace
} // namespace velto::settings
namespace velto::settings {
namespace {

// At 1400 the page has some 800 of room beside the sidebar and the rail: once "Where they are
// used" had been opened, two cards a row asked 836 and both tabs scrolled sideways, cutting Add,
// the pencils, the switches and Save. Neither tab asks for more than the room, in either language.
TEST(PaymentMethodsPageTest, NeitherTabScrollsSidewaysOnceTheAvailabilityWasOpened)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        PaymentMethodsHarness h;
        // Two tellers and two tills: two cards a row each.
        h.answer(QStringLiteral("GET /users"), R"([
 {"id":"u1","name":"Nour","role":"teller","branch_id":"b1","is_active":true},
 {"id":"u3","name":"Hana","role":"teller","branch_id":"b1","is_active":true}])");
        h.answer(QStringLiteral("GET /devices"), R"([
 {"id":"d1","code":"T1","label":"Counter 1","kind":"pos","org_id":"o1","branch_id":"b1",
  "code_conflict":false,"first_seen_at":"2026-03-01T08:00:00Z","last_seen_at":"2026-05-01T08:00:00Z"},
 {"id":"d3","code":"T2","label":"Counter 2","kind":"pos","org_id":"o1","branch_id":"b1",
  "code_conflict":false,"first_seen_at":"2026-03-01T08:00:00Z","last_seen_at":"2026-05-01T08:00:00Z"}])");
        h.start(QString::fromLatin1(language));
        platform::widgets::setProviderContainer(&h.window, h.container.get());
        // As the app's frame leaves it at 1400: the sidebar and the rail beside a scroll area,
        // the tab some 800 wide within the page's own margins.
        auto *host = new QWidget;
        auto *line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        auto *beside = new QWidget(host);
        beside->setFixedWidth(499);
        line->addWidget(beside);
        auto *scroll = new QScrollArea(host);
        scroll->setWidgetResizable(true);
        line->addWidget(scroll, 1);
        h.window.setCentralWidget(host);
        h.window.resize(1400, 900);
        h.page = new PaymentMethodsPage(h.navigator, scroll);
        scroll->setWidget(h.page);
        h.window.show();
        settle();
        (void)QTest::qWaitFor([&h] { return !h.page->list() || h.page->list()->shown(); }, 2000);
        settle();
        for (const PaymentMethodsTab tab :
             {PaymentMethodsTab::Availability, PaymentMethodsTab::Methods}) {
            h.page->setTab(tab);
            settle();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            for (const QAbstractScrollArea *inner : h.page->findChildren<QAbstractScrollArea *>()) {
                if (inner->isVisible() && !qobject_cast<const kit::DashTableGrid *>(inner)) {
                    EXPECT_EQ(inner->horizontalScrollBar()->maximum(), 0)
                        << inner->metaObject()->className() << " " << int(tab);
                }
            }
        }
        auto *tab = h.find<PaymentAvailabilityTab>(QStringLiteral("pm-availability"));
        ASSERT_TRUE(tab);
        // The count under a card's name wraps rather than widen the card.
        AllowListCard *teller = tab->card(QStringLiteral("user-u1"));
        ASSERT_TRUE(teller && tab->card(QStringLiteral("user-u3")));
        // Side by side, as the room allows.
        EXPECT_EQ(teller->y(), tab->card(QStringLiteral("user-u3"))->y());
        auto *count = teller->findChild<QLabel *>(QStringLiteral("allow-count"));
        ASSERT_TRUE(count);
        EXPECT_LE(count->heightForWidth(count->width()), count->height());
    }
}

} // namespace
} // namespace velto::settings
