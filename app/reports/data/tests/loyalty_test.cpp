// The loyalty report's arithmetic: the balance chart's value axis and label spacing, and how a
// campaign's name and return rate read in either language.

#include "reports/data/loyalty.h"

#include <gtest/gtest.h>

namespace velto::reports {
namespace {

TEST(LoyaltyAxis, TakesInZeroAndEveryValueInFourNiceSteps)
{
    const struct
    {
        const char *name;
        QList<double> values;
        LiabilityAxis axis;
    } cases[] = {
        {"rising balances", {0, 120, 355}, {0, 400, 100}},
        {"all zero", {0, 0}, {0, 1, 1}},
        {"no bars", {}, {0, 1, 1}},
        {"below and above zero", {-30, 10}, {-30, 10, 10}},
        {"a small balance keeps a whole step", {2}, {0, 2, 1}},
        {"a top on a step", {400}, {0, 400, 100}},
        {"a quarter of 2.5 grains", {9}, {0, 10, 2.5}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const LiabilityAxis axis = liabilityAxis(each.values);
        EXPECT_DOUBLE_EQ(axis.bottom, each.axis.bottom);
        EXPECT_DOUBLE_EQ(axis.top, each.axis.top);
        EXPECT_DOUBLE_EQ(axis.step, each.axis.step);
    }
}

TEST(LoyaltyAxis, LabelsCountBackFromTheLastBarAndNeverMeet)
{
    // 52 weeks in a narrow card: slots of 10 pixels, labels 40 wide.
    const int every = liabilityLabelEvery(10, 40);
    EXPECT_EQ(every, 5);
    EXPECT_TRUE(liabilityLabelShown(52, 51, every));
    EXPECT_FALSE(liabilityLabelShown(52, 50, every));
    EXPECT_TRUE(liabilityLabelShown(52, 46, every));
    EXPECT_TRUE(liabilityLabelShown(52, 1, every));
    EXPECT_FALSE(liabilityLabelShown(52, 0, every));
    int last = -1;
    for (int i = 0; i < 52; ++i) {
        if (!liabilityLabelShown(52, i, every))
            continue;
        if (last >= 0) {
            EXPECT_GE(double(i - last) * 10, 40 + 8);
        }
        last = i;
    }
    // Room for every label: each bar is labelled.
    EXPECT_EQ(liabilityLabelEvery(80, 40), 1);
    EXPECT_FALSE(liabilityLabelShown(52, 52, 1));
}

// Latin digits in both languages, as the figures beside them: Arabic keeps the percent sign's
// marks inside the isolate.
TEST(LoyaltyFigures, ReadAsPercentsAndCountsInLatinDigitsInBothLanguages)
{
    const QChar lri(0x2066), pdi(0x2069), lrm(0x200E);
    const struct
    {
        const char *language;
        double fraction;
        QString text;
    } rates[] = {
        {"en", 0.4, lri + QStringLiteral("40%") + pdi},
        {"en", 0.12345, lri + QStringLiteral("12.3%") + pdi},
        {"en", 0, lri + QStringLiteral("0%") + pdi},
        {"en", -0.05, lri + QStringLiteral("\u22125%") + pdi},
        {"ar", 0.4, lri + QStringLiteral("40") + lrm + u'%' + lrm + pdi},
        {"ar", 0.125, lri + QStringLiteral("12.5") + lrm + u'%' + lrm + pdi},
    };
    for (const auto &each : rates) {
        SCOPED_TRACE(std::string(each.language) + " " + std::to_string(each.fraction));
        EXPECT_EQ(loyaltyRateText(QString::fromLatin1(each.language), each.fraction), each.text);
    }
    const struct
    {
        const char *language;
        qint64 count;
        QString text;
    } counts[] = {
        {"en", 1240, lri + QStringLiteral("1,240") + pdi},
        {"ar", 1240, lri + QStringLiteral("1,240") + pdi},
        {"ar", 0, lri + QStringLiteral("0") + pdi},
    };
    for (const auto &each : counts) {
        SCOPED_TRACE(std::string(each.language) + " " + std::to_string(each.count));
        EXPECT_EQ(loyaltyCountText(QString::fromLatin1(each.language), each.count), each.text);
    }
    // A loss carries the true minus sign, never a hyphen, in either language.
    for (const char *language : {"en", "ar"}) {
        const QString loss = loyaltyCountText(QString::fromLatin1(language), -40);
        EXPECT_TRUE(loss.contains(QStringLiteral("\u221240"))) << loss.toStdString();
        EXPECT_FALSE(loss.contains(u'-'));
    }
}

TEST(LoyaltyCampaigns, AListWhereNothingWasSentIsEmpty)
{
    api::CampaignEffectivenessRow none;
    api::CampaignEffectivenessRow one;
    one.sent = 1;
    EXPECT_TRUE(loyaltyCampaignsEmpty({}));
    EXPECT_TRUE(loyaltyCampaignsEmpty({none, none}));
    EXPECT_FALSE(loyaltyCampaignsEmpty({none, one}));
}

} // namespace
} // namespace velto::reports
