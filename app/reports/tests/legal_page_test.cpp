// The legal report on the recording transport: who sees it, the tax tab's six figures and rate,
// the shop without VAT, no shop chosen, and the export of the figures on screen.

#include "reports/legal_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/stats.h"
#include "state/exports/gather.h"
#include "state/testing/gateways.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

using pages::testing::settle;

class LegalWorkbooks : public state::ExportGateway
{
public:
    QCoro::Task<QByteArray> buildXlsx(boost::json::object) override { co_return QByteArray("x"); }
    QCoro::Task<QList<state::SheetData>> readXlsx(QByteArray) override { co_return {}; }
};

std::string taxJson(const std::string &rate, long long collected, long long refunded)
{
    return R"({"discount_amount":12000,"net_revenue":90000,"net_tax_due":)"
           + std::to_string(collected - refunded) + R"(,"order_count":9,"org_tax_rate":)" + rate
           + R"(,"refunded_tax":)" + std::to_string(refunded)
           + R"(,"service_charge_amount":300,"subtotal":10000,"tax_collected":)"
           + std::to_string(collected) + R"(,"voided_orders":4})";
}

struct LegalHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    LegalReportPage *page = nullptr;

    explicit LegalHarness(std::optional<QList<QString>> caps
                          = QList<QString>{QStringLiteral("reports.legal")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("reports")))
    {
        capabilities = std::move(caps);
        answer(QStringLiteral("GET /reports/orgs/o1/tax"), taxJson("0.145", 1400, 140));
    }
    void open()
    {
        start(QStringLiteral("en"),
              {state::fileGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::FileGateway>(files)),
               state::exportGatewayProvider.overrideWithValue(
                   std::shared_ptr<state::ExportGateway>(std::make_shared<LegalWorkbooks>()))});
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        page = new LegalReportPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/reports/legal")),
            &window);
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    [[nodiscard]] kit::DashLedgerStrip *strip() const
    {
        for (QWidget *each : page->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<kit::DashLedgerStrip *>(each))
                return found;
        return nullptr;
    }
};

TEST(LegalReportPage, OnlyLegalReadersSeeItAndNothingIsReadForOthers)
{
    LegalHarness h(QList<QString>{});
    h.open();
    EXPECT_NE(h.find<QWidget>(QStringLiteral("legal-restricted")), nullptr);
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/tax")).empty());
}

TEST(LegalReportPage, TheTaxTabShowsSixFiguresWithTaxableSalesAfterDiscounts)
{
    LegalHarness h;
    h.open();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("tax"));
    kit::DashLedgerStrip *strip = h.strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->cards().size(), 6u);
    auto *note = h.find<QLabel>(QStringLiteral("legal-rate-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("14.5%")));
    // The order count and voided orders never show.
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Voided")));

    h.page->exportTab(false);
    settle(200);
    ASSERT_EQ(h.files->saved.size(), 1u);
    const QStringList lines = QString::fromUtf8(h.files->saved.front().bytes)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    // Subtotal 10,000 less 12,000 of discounts: negative, as it is.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("-20")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("14")));
}

TEST(LegalReportPage, AShopWithoutTaxExplainsItselfUnlessTaxWasRefunded)
{
    const struct
    {
        const char *name;
        long long refunded;
        bool figures;
    } cases[] = {{"nothing charged or refunded", 0, false}, {"one piastre refunded", 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LegalHarness h;
        h.answer(QStringLiteral("GET /reports/orgs/o1/tax"), taxJson("0", 0, c.refunded));
        h.open();
        EXPECT_EQ(h.strip() != nullptr, c.figures);
        bool explained = false;
        for (const QLabel *label : h.page->findChildren<QLabel *>())
            explained = explained || label->text() == QStringLiteral("No VAT on this shop");
        EXPECT_EQ(explained, !c.figures);
    }
}

TEST(LegalReportPage, WithoutAShopNothingIsRead)
{
    LegalHarness h;
    h.scope.orgId.reset();
    h.open();
    EXPECT_EQ(h.strip(), nullptr);
    EXPECT_TRUE(h.sent(QStringLiteral("GET"), QStringLiteral("/reports/orgs/o1/tax")).empty());
}

TEST(LegalReportPage, AnAuditTrailNamesKnownReasonsAndShowsOthersAsTheyCame)
{
    LegalHarness h;
    h.answer(QStringLiteral("GET /reports/orgs/o1/voids-audit"),
             R"({"total_count":3,"total_amount_minor":4500,"from":null,"to":null,
                 "by_reason":[{"label":"unspecified","code":"unspecified","count":2,
                               "amount_minor":3000},
                              {"label":"<i>Spilt</i>","code":"spilt","count":1,
                               "amount_minor":1500},
                              {"label":"wrong_order","code":"wrong_order","count":1,
                               "amount_minor":700}],
                 "by_issuer":[{"label":"Nour","count":3,"amount_minor":4500}]})");
    h.answer(QStringLiteral("GET /reports/orgs/o1/refunds-audit"),
             R"({"total_count":0,"total_amount_minor":0,"by_reason":[],"by_issuer":[]})");
    h.open();
    h.page->selectTab(QStringLiteral("voids"));
    settle();
    EXPECT_EQ(h.page->shownTab(), QStringLiteral("voids"));
    ASSERT_NE(h.strip(), nullptr);
    auto *reasons = h.find<QWidget>(QStringLiteral("legal-by-reason"));
    ASSERT_NE(reasons, nullptr);
    QStringList texts;
    for (const QLabel *label : reasons->findChildren<QLabel *>())
        texts << label->text().remove(QChar(0x2068)).remove(QChar(0x2069));
    EXPECT_TRUE(texts.contains(QStringLiteral("No reason given")));
    EXPECT_TRUE(texts.contains(QStringLiteral("<i>Spilt</i>")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Wrong order")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 events")));
    EXPECT_NE(h.find<QWidget>(QStringLiteral("legal-by-issuer")), nullptr);
    // No export of an audit trail yet.
    EXPECT_EQ(h.page->exportButton(), nullptr);

    h.page->selectTab(QStringLiteral("refunds"));
    settle();
    EXPECT_EQ(h.find<QWidget>(QStringLiteral("legal-by-reason")), nullptr);
    bool empty = false;
    for (const QLabel *label : h.page->findChildren<QLabel *>())
        empty = empty || label->text() == QStringLiteral("Nothing to audit in this period.");
    EXPECT_TRUE(empty);
}

} // namespace
} // namespace velto::reports
