// The dialog named by the address: it opens on the address once its record is listed, closing it
// takes the parameter away and keeps the rest, back and forward close and open it again, and a
// record that leaves the list closes it.
#include "pages/address_panel.h"

#include "kit/overlays.h"
#include "pages/testing/area_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using testing::settle;

struct DialogHarness
{
    QWidget window;
    QWidget *page = new QWidget;
    std::shared_ptr<testing::FakeNavigator> navigator;
    std::optional<QStringList> listed;
    bool mayCreate = true;
    // Set: the address is left as it is, as when a navigation is refused.
    bool refuseWrites = false;
    QStringList opened;
    QPointer<kit::DashOverlayRoute> shown;
    std::unique_ptr<AddressPanel> panel;

    explicit DialogHarness(const QString &location)
        : DialogHarness(std::make_shared<testing::FakeNavigator>(location))
    {}
    // A page of its own on an address another page shares, as a page left and the one that
    // replaced it share the router.
    explicit DialogHarness(std::shared_ptr<testing::FakeNavigator> shared)
        : navigator(std::move(shared))
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(page);
        window.resize(900, 700);
        window.show();
        AddressPanelSpec spec;
        spec.parameter = QStringLiteral("edit");
        spec.record = [this](const QString &id) { return listedRecord(id, listed, mayCreate); };
        spec.open = [this](const QString &id) {
            opened << id;
            shown = kit::showDashDialog(page, [id](kit::DashOverlayRoute *) {
                auto *body = new QLabel(id);
                body->setObjectName(QStringLiteral("dialog-") + id);
                return body;
            });
            return shown.data();
        };
        spec.write = [this](const std::optional<QString> &id) {
            if (refuseWrites)
                return;
            const platform::Location here = navigator->location();
            navigator->go((id ? here.withQueryValue(QStringLiteral("edit"), *id)
                              : here.withoutQueryKey(QStringLiteral("edit")))
                              .toString());
        };
        panel = std::make_unique<AddressPanel>(page, navigator, std::move(spec));
        navigator->onChanged(page, [this] { panel->sync(); });
    }
    void sync()
    {
        panel->sync();
        settle();
    }
    void go(const QString &location)
    {
        navigator->go(location);
        settle();
    }
    [[nodiscard]] bool showing() const { return shown && !shown->isFinished(); }
    [[nodiscard]] QString address() const { return navigator->location().toString(); }
};

TEST(AddressDialog, OpensOnceListedAndClosingTakesTheParameterAway)
{
    DialogHarness h(QStringLiteral("/deals?page=2&edit=d1"));
    h.sync();
    // A record opens as soon as the list holds it, not before.
    EXPECT_TRUE(h.opened.isEmpty());
    h.listed = QStringList{QStringLiteral("d2")};
    h.sync();
    EXPECT_TRUE(h.opened.isEmpty());
    h.listed = QStringList{QStringLiteral("d1"), QStringLiteral("d2")};
    h.sync();
    EXPECT_EQ(h.opened, QStringList{QStringLiteral("d1")});
    ASSERT_TRUE(h.showing());
    EXPECT_EQ(h.panel->route(), h.shown.data());

    h.shown->pop();
    settle();
    EXPECT_FALSE(h.showing());
    EXPECT_EQ(h.address(), QStringLiteral("/deals?page=2"));
    h.sync();
    EXPECT_EQ(h.opened.size(), 1);
}

TEST(AddressDialog, BackAndForwardOpenAndCloseItAgain)
{
    DialogHarness h(QStringLiteral("/deals"));
    h.listed = QStringList{QStringLiteral("d1"), QStringLiteral("d2")};
    h.sync();
    h.panel->set(QStringLiteral("d1"));
    settle();
    ASSERT_TRUE(h.showing());
    h.shown->pop();
    settle();
    ASSERT_EQ(h.address(), QStringLiteral("/deals"));

    // Back: the address names the record again.
    h.go(QStringLiteral("/deals?edit=d1"));
    EXPECT_EQ(h.opened, (QStringList{QStringLiteral("d1"), QStringLiteral("d1")}));
    ASSERT_TRUE(h.showing());
    // Another record: the first goes, then the next opens.
    h.go(QStringLiteral("/deals?edit=d2"));
    EXPECT_EQ(h.opened.last(), QStringLiteral("d2"));
    EXPECT_TRUE(h.showing());
    // Forward to an address without it: it closes and the address is left alone.
    const std::size_t visits = h.navigator->visited.size();
    h.go(QStringLiteral("/deals?page=3"));
    EXPECT_FALSE(h.showing());
    EXPECT_EQ(h.navigator->visited.size(), visits + 1);
    EXPECT_EQ(h.address(), QStringLiteral("/deals?page=3"));
}

TEST(AddressDialog, ARecordLeavingTheListClosesItsDialog)
{
    DialogHarness h(QStringLiteral("/deals?edit=d1"));
    h.listed = QStringList{QStringLiteral("d1")};
    h.sync();
    ASSERT_TRUE(h.showing());
    // A reload on the way keeps it open.
    h.listed.reset();
    h.sync();
    EXPECT_TRUE(h.showing());
    h.listed = QStringList{};
    h.sync();
    EXPECT_FALSE(h.showing());
    EXPECT_EQ(h.address(), QStringLiteral("/deals"));
}

TEST(AddressDialog, NewOpensOnlyForAUserWhoMayCreate)
{
    DialogHarness h(QStringLiteral("/deals?edit=new"));
    h.mayCreate = false;
    h.listed = QStringList{};
    h.sync();
    EXPECT_TRUE(h.opened.isEmpty());
    h.mayCreate = true;
    h.sync();
    EXPECT_EQ(h.opened, QStringList{QStringLiteral("new")});
}

// Closed while the address keeps naming it: it stays closed until the parameter changes.
TEST(AddressDialog, ARefusedRemovalDoesNotReopenTheSameValue)
{
    DialogHarness h(QStringLiteral("/deals?edit=d1"));
    h.listed = QStringList{QStringLiteral("d1"), QStringLiteral("d2")};
    h.refuseWrites = true;
    h.sync();
    ASSERT_TRUE(h.showing());
    h.shown->pop();
    settle();
    h.sync();
    EXPECT_EQ(h.opened.size(), 1);
    EXPECT_EQ(h.address(), QStringLiteral("/deals?edit=d1"));
    h.go(QStringLiteral("/deals?edit=d2"));
    EXPECT_EQ(h.opened.last(), QStringLiteral("d2"));
}

// A page left for another waits hidden a moment before it goes, and still hears the address,
// which the page replacing it may share (away and back to the same list): the dialog it had open
// went with it when it went, taking what was typed in the one the user saw. Only the page shown
// opens the dialog; the one left closes its own without taking the parameter away.
TEST(AddressDialog, APageLeftOpensNothingOverThePageThatReplacedIt)
{
    DialogHarness left(QStringLiteral("/deals?edit=d1"));
    left.listed = QStringList{QStringLiteral("d1"), QStringLiteral("d2")};
    left.sync();
    ASSERT_TRUE(left.showing());
    left.page->hide();
    DialogHarness shown(left.navigator);
    shown.listed = left.listed;
    shown.go(QStringLiteral("/deals?edit=d1"));
    EXPECT_TRUE(shown.showing());
    EXPECT_FALSE(left.showing());
    EXPECT_EQ(shown.address(), QStringLiteral("/deals?edit=d1"));

    shown.go(QStringLiteral("/deals?edit=d2"));
    EXPECT_EQ(shown.opened.last(), QStringLiteral("d2"));
    EXPECT_TRUE(shown.showing());
    EXPECT_EQ(left.opened, QStringList{QStringLiteral("d1")});
}

} // namespace
} // namespace velto::pages
