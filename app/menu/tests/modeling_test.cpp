// The frame the recipe bases and packaging rules pages share: one body at a time, named by its
// state, rows that follow the body shown, and a new header that starts over.
#include "menu/modeling.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "pages/testing/area_fixture.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using pages::testing::settle;

// One spec carries the texts for the error and empty states as well as the rows, so a test can
// show any state from it. The retry callback keeps the pointer, so the counter must outlive the
// frame showing the spec.
ModelingListBodySpec twoRows(int *retries)
{
    ModelingListBodySpec spec;
    spec.name = QStringLiteral("things");
    spec.errorText = QStringLiteral("Server error");
    spec.onRetry = [retries] { ++*retries; };
    spec.errorTitle = QStringLiteral("Could not load");
    spec.retryLabel = QStringLiteral("Retry");
    spec.emptyTitle = QStringLiteral("Nothing yet");
    spec.emptyIcon = QStringLiteral("package");
    for (const char *title : {"First", "Second"}) {
        ModelingRowSpec row;
        row.title = QString::fromLatin1(title);
        // Reading row.title beside std::move(row) is sound: the move is just a cast here, and the
        // row is emptied inside emplace_back, after the name has been built.
        spec.rows.emplace_back(QStringLiteral("thing-") + row.title, std::move(row));
    }
    return spec;
}

// The page is declared before the frame, so the frame is destroyed first, while the widget it was
// built on still stands.
struct FramePage
{
    QWidget page;
    ModelingListFrame frame;

    FramePage()
    {
        // The layout installs itself on the page and is owned by it. It has to be there before
        // build, and the header test counts its items afterwards.
        new QVBoxLayout(&page);
        kit::DashPageHeaderSpec header;
        header.title = QStringLiteral("Things");
        frame.build(&page, std::move(header));
        page.resize(800, 600);
        page.show();
    }
    // The bodies standing in the frame's body, in order, once deleted ones are gone.
    [[nodiscard]] QStringList bodies() const
    {
        settle();
        QStringList names;
        for (int i = 0; i < frame.body()->count(); ++i) {
            // Layout items that hold no widget, such as spacers, are skipped, so the names cover
            // widgets alone.
            if (QWidget *widget = frame.body()->itemAt(i)->widget())
                names << widget->objectName();
        }
        return names;
    }
};

TEST(ModelingListFrame, EachStateReplacesTheBodyBeforeAndOnlyTheListHasRows)
{
    struct Case
    {
        const char *state;
        int rows;
    };
    // The list comes up twice, the second time after the error, to show that rows dropped by
    // another state return: the row counts run 0, 2, 0, 2, 0.
    const Case cases[] = {{"loading", 0}, {"list", 2}, {"error", 0}, {"list", 2}, {"empty", 0}};
    FramePage p;
    int retries = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        p.frame.show(QString::fromLatin1(c.state), twoRows(&retries));
        EXPECT_EQ(p.frame.state(), QString::fromLatin1(c.state));
        // Comparing with a list of one name checks two things at once: the new body stands, and
        // the one before it has been removed rather than hidden.
        EXPECT_EQ(p.bodies(),
                  QStringList{QStringLiteral("things-") + QString::fromLatin1(c.state)});
        EXPECT_EQ(p.frame.rows().size(), c.rows);
    }
}

TEST(ModelingListFrame, TheListNamesItsRowsAndTheErrorRetries)
{
    FramePage p;
    int retries = 0;
    p.frame.show(QStringLiteral("list"), twoRows(&retries));
    const QList<ModelingRow *> rows = p.frame.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("thing-First"));
    EXPECT_EQ(rows[1]->spec().title, QStringLiteral("Second"));

    p.frame.show(QStringLiteral("error"), twoRows(&retries));
    settle();
    // The body's object name is the spec's name joined to the state, here "things" and "error".
    auto *error = p.page.findChild<kit::DashErrorState *>(QStringLiteral("things-error"));
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->retryButton());
    EXPECT_EQ(error->retryButton()->label(), QStringLiteral("Retry"));
    // Activating the button runs the callback from twoRows, which raises the counter through its
    // pointer from 0 to 1.
    error->retryButton()->activate();
    EXPECT_EQ(retries, 1);
}

TEST(ModelingListFrame, ABodyGoesAtItsPlaceAndANewHeaderStartsOver)
{
    FramePage p;
    auto *notice = new QWidget;
    notice->setObjectName(QStringLiteral("notice"));
    p.frame.body()->insertWidget(0, notice);
    int retries = 0;
    // The last argument is the body's index in the layout: with the notice at 0, the list goes in
    // at 1, behind it.
    p.frame.show(QStringLiteral("list"), twoRows(&retries), 1);
    EXPECT_EQ(p.bodies(), (QStringList{QStringLiteral("notice"), QStringLiteral("things-list")}));

    kit::DashPageHeaderSpec header;
    header.title = QStringLiteral("Things again");
    // Building again on the same page must clear everything of the first build, including the
    // notice that the test itself put into the body.
    p.frame.build(&p.page, std::move(header));
    EXPECT_TRUE(p.frame.state().isEmpty());
    EXPECT_TRUE(p.frame.rows().isEmpty());
    EXPECT_TRUE(p.bodies().isEmpty());
    // One item, not two: the second build takes the place of the first in the page's layout
    // instead of being added below it.
    EXPECT_EQ(p.page.layout()->count(), 1);
}

} // namespace
} // namespace velto::menu
