#include "kit/table.h"

#include "kit/fields.h"
#include "kit/foundation/popover.h"

#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace velto::kit;

namespace {

// A table over names it reads through a counter, so a test sees when the texts are read.
struct CountedTable
{
    QWidget window;
    DashDataTable *table = new DashDataTable(&window);
    std::shared_ptr<QStringList> names = std::make_shared<QStringList>();
    std::shared_ptr<int> reads = std::make_shared<int>(0);

    CountedTable()
    {
        DashColumn name;
        name.key = "name";
        name.label = "Name";
        name.value = [n = names, r = reads](int i) {
            ++*r;
            return n->at(i);
        };
        DashColumn total;
        total.key = "total";
        total.label = "Total";
        total.searchable = false;
        total.value = [](int) { return QStringLiteral("Anna"); };
        table->setColumns({name, total});
        table->setSearchTextsKept(true);
        window.resize(900, 700);
        window.show();
    }

    void setNames(const QStringList &list)
    {
        *names = list;
        table->setRows(int(list.size()), nullptr);
    }
};

} // namespace

// Kept texts are read once, in an idle turn after the rows come; keystrokes then only compare,
// and new rows or a change of language are read anew.
TEST(TableSearchTexts, ReadOncePerRowsAndLanguage)
{
    CountedTable h;
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("Person %1").arg(i);
    h.setNames(many);
    QApplication::processEvents();
    EXPECT_GE(*h.reads, 300);
    *h.reads = 0;
    h.table->setQuery("person 29");
    // Those of the page shown may be read to draw it, never every row's.
    EXPECT_LT(*h.reads, 100);
    EXPECT_EQ(h.table->processed().size(), 11u);

    h.setNames({"Anna", "Bilal", "Carla"});
    h.table->setQuery("LA");
    EXPECT_EQ(h.table->processed(), std::vector<int>({1, 2}));
    // The unsearched column's text is never matched.
    h.table->setQuery("anna");
    EXPECT_EQ(h.table->processed(), std::vector<int>({0}));

    // New rows replace the texts searched.
    h.setNames({"Dana", "Anna", "Anya"});
    h.table->setQuery("an");
    EXPECT_EQ(h.table->processed(), std::vector<int>({0, 1, 2}));
    h.table->setQuery("nn");
    EXPECT_EQ(h.table->processed(), std::vector<int>({1}));

    // The same rows reading otherwise in another language are searched as they now read.
    (*h.names)[0] = QStringLiteral("دانة");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(h.table, &change);
    h.table->setQuery(QStringLiteral("دان"));
    EXPECT_EQ(h.table->processed(), std::vector<int>({0}));
}

namespace {

// Counts the layout requests a widget is sent.
struct LayoutRequests : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

} // namespace

// A keystroke filters the rows: the toolbar is not laid out again and its column menu keeps the
// columns' choices, while a query set from outside still shows in the search box. New rows do
// not lay it out again either.
TEST(TableSearchTexts, AKeystrokeMovesOnlyTheRows)
{
    CountedTable h;
    h.table->setSearchHint(QStringLiteral("Search"));
    h.setNames({"Anna", "Bilal", "Carla"});
    h.table->toggleColumn("total");
    // Typed before the count starts: the search box's clear button has come.
    h.table->setQuery("a");
    QApplication::processEvents();
    ASSERT_NE(h.table->searchInput(), nullptr);
    QWidget *toolbar = h.table->searchInput()->parentWidget();
    LayoutRequests requests;
    toolbar->installEventFilter(&requests);
    const auto choices = [&h] {
        QStringList out;
        for (const DashMenuItem &item : h.table->columnsMenu()->items())
            out << item.label + QLatin1Char(item.checked.value_or(false) ? '+' : '-');
        return out;
    };
    EXPECT_EQ(choices(), (QStringList{"Name+", "Total-"}));

    for (const char *query : {"la", "l", "bil"}) {
        SCOPED_TRACE(query);
        h.table->setQuery(QString::fromLatin1(query));
        QApplication::processEvents();
        EXPECT_EQ(h.table->searchInput()->typed(), QString::fromLatin1(query));
        EXPECT_EQ(requests.count, 0);
        EXPECT_EQ(choices(), (QStringList{"Name+", "Total-"}));
    }
    EXPECT_EQ(h.table->processed(), std::vector<int>({1}));
    // A page turn leaves the toolbar as it is too, and so do new rows.
    h.table->setPage(0);
    h.setNames({"Dana", "Bilal"});
    QApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(choices(), (QStringList{"Name+", "Total-"}));
}
