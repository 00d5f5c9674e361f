// The studio's priced preview against the demo service: the first request without the groups'
// defaults, then one listing them once they are known and no more; a burst of taps making one
// request after the pause; the quantity's limits; the price line of the answer; and no preview
// for those who may not read items.
#include "menu/studio_page.h"
#include "menu/studio_preview.h"
#include "menu/tests/studio_harness.h"

#include "kit/buttons.h"
#include "kit/more_row.h"

#include <boost/json.hpp>

#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;
using testing::until;

int previewRequests(const StudioHarness &h)
{
    return int(h.wire->sent.count(QStringLiteral("POST /menu-items/") + h.itemId
                                  + QStringLiteral("/preview")));
}

kit::DashButton *buttonIn(QWidget *panel, const char *name)
{
    return static_cast<kit::DashButton *>(panel->findChild<QWidget *>(QString::fromLatin1(name)));
}

// An answer is outside input: what it deducts and warns of stops at the kit's row cap, the rest
// told in a line, however many it lists.
TEST(StudioPreview, AnAnswersLongListsStopAtTheCap)
{
    constexpr int kListed = 60;
    StudioHarness h;
    h.wire->reshapeEnding = QStringLiteral("/preview");
    h.wire->reshape = [](const QByteArray &body) {
        boost::json::object answer
            = boost::json::parse(std::string_view(body.constData(), std::size_t(body.size())))
                  .as_object();
        boost::json::array &deductions = answer["deductions"].as_array();
        boost::json::array &warnings = answer["warnings"].emplace_array();
        const boost::json::value first = deductions.empty() ? boost::json::value() : deductions[0];
        deductions.clear();
        for (int i = 0; i < kListed; ++i) {
            boost::json::object line = first.as_object();
            line["name"] = "Line " + std::to_string(i);
            deductions.push_back(line);
            warnings.push_back(
                boost::json::object{{"rule", "rule"}, {"message", "Warning " + std::to_string(i)}});
        }
        const std::string text = boost::json::serialize(answer);
        return QByteArray(text.data(), qsizetype(text.size()));
    };
    StudioPreviewPanel panel(*h.container, h.stored());
    ASSERT_TRUE(until([&] { return panel.priceLabel() && !panel.pending(); }));
    const auto named = [&panel](const char *name) {
        return panel.resultBox()->findChildren<QWidget *>(QString::fromLatin1(name)).size();
    };
    EXPECT_EQ(named("preview-deduction"), kit::kDashRowsShownAtMost);
    EXPECT_EQ(named("preview-warning"), kit::kDashRowsShownAtMost);
    const auto more = panel.resultBox()->findChildren<kit::DashMoreRow *>();
    ASSERT_EQ(more.size(), 2);
    for (const kit::DashMoreRow *line : more)
        EXPECT_TRUE(line->text().contains(QString::number(kListed - kit::kDashRowsShownAtMost)))
            << line->text().toStdString();
}

TEST(StudioPreview, DefaultsAreAskedForOnceKnownAndABurstMakesOneRequest)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        StudioHarness h(QStringLiteral("Caffè Latte"), language);
        StudioPreviewPanel *panel = h.page->previewPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(until([&] { return panel->priceLabel() != nullptr; }));
        // On a loaded machine the request naming the defaults may already be out by now.
        EXPECT_GE(previewRequests(h), 1);
        EXPECT_LE(previewRequests(h), 2);
        // The milk group's default comes back and is listed in a second request.
        ASSERT_TRUE(until([&] { return !panel->defaults().isEmpty(); }));
        ASSERT_TRUE(until([&] { return previewRequests(h) == 2; }));
        for (const QString &option : panel->defaults())
            EXPECT_TRUE(panel->queryKey().body.contains(option));
        // Nothing further is pending once the defaults match.
        ASSERT_TRUE(until([&] { return !panel->pending(); }));
        testing::settleGrids();
        EXPECT_EQ(previewRequests(h), 2);
        EXPECT_TRUE(panel->priceLabel()->text().contains(QStringLiteral(" = ")));

        kit::DashButton *decrease = buttonIn(panel, "preview-decrease");
        ASSERT_NE(decrease, nullptr);
        EXPECT_FALSE(decrease->isActive());
        // Three taps inside the pause (back to back, however loaded the machine): one request,
        // for three. Each tap builds the rows again, its button too.
        for (int i = 0; i < 3; ++i)
            buttonIn(panel, "preview-increase")->activate();
        testing::settleGrids();
        EXPECT_EQ(panel->selection().quantity, 4);
        ASSERT_TRUE(until([&] { return previewRequests(h) == 3; }));
        ASSERT_TRUE(
            until([&] { return panel->priceLabel()->text().contains(QStringLiteral("× 4")); }));
        EXPECT_TRUE(buttonIn(panel, "preview-decrease")->isActive());
        ASSERT_TRUE(until([&] { return !panel->pending(); }));
        testing::settleGrids();
        EXPECT_EQ(previewRequests(h), 3);
    }
}

TEST(StudioPreview, LinesStartAtTheReadingEdgeAndKeepTheirFiguresOnOneLine)
{
    struct Case
    {
        const char *language;
        Qt::Alignment edge;
    };
    for (const Case &c : {Case{"en", Qt::AlignLeft}, Case{"ar", Qt::AlignRight}}) {
        SCOPED_TRACE(c.language);
        StudioHarness h(QStringLiteral("Caffè Latte"), QString::fromLatin1(c.language));
        h.window.resize(700, 800);
        StudioPreviewPanel *panel = h.page->previewPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(until([&] {
            return !panel->findChildren<QLabel *>(QStringLiteral("preview-deduction")).isEmpty()
                   && !panel->pending();
        }));
        testing::settleGrids();
        const QList<QLabel *> lines
            = panel->findChildren<QLabel *>(QStringLiteral("preview-deduction"));
        for (QLabel *line : lines) {
            SCOPED_TRACE(line->text().toStdString());
            // Latin ingredient names and all, each line starts where the page reads from.
            EXPECT_TRUE(line->alignment() & c.edge);
            // The line and its source tag stand on one line while the row has room.
            EXPECT_LT(line->height(), 2 * line->fontMetrics().lineSpacing());
        }
        // A group caption (the Latin "Milk") starts at the same edge.
        const QList<QLabel *> captions = panel->findChildren<QLabel *>();
        const auto milk = std::find_if(captions.begin(), captions.end(), [](const QLabel *label) {
            return label->text().contains(QStringLiteral("Milk")) && label->wordWrap()
                   && label->objectName().isEmpty();
        });
        ASSERT_NE(milk, captions.end());
        EXPECT_TRUE((*milk)->alignment() & c.edge);
    }
}

TEST(StudioPreview, NoPreviewWithoutTheRightToReadItems)
{
    StudioHarness h(QStringLiteral("Caffè Latte"), QStringLiteral("en"),
                    QList<QString>{QStringLiteral("menu.items.edit")});
    EXPECT_EQ(h.page->previewPanel(), nullptr);
    EXPECT_EQ(previewRequests(h), 0);
}

} // namespace
} // namespace velto::menu
