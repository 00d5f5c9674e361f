// A form page as the scrolling body of its page: its save bar floats over what is seen of the
// page, wherever the form is scrolled, hides and shows with the page, and goes with it.
#include "pages/form_page.h"
#include "pages/form_view.h"

#include "api/exception.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/save_bar_end.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "shell/services.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "platform/future.h"
#include "platform/testing/run_task.h"
#include "platform/widgets/providers.h"

#include "state/memory/list_memory.h"

#include <boost/json/serialize.hpp>

#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::pages {
namespace {

using pages::testing::settle;

const state::FormKey<QString> kTallName{"name"};

// A form of one name, whose save answers at once.
state::FormSpec nameForm()
{
    state::FormSpec form;
    form.fields = {state::textField(kTallName, QStringLiteral("common.name"))};
    return form;
}

FormHostSpec savingHost(const QString &name)
{
    FormHostSpec spec;
    spec.name = name;
    spec.save = [](std::shared_ptr<api::DashboardApi>,
                   boost::json::object) -> QCoro::Task<FormSaved> { co_return FormSaved{}; };
    return spec;
}

// A form far taller than the window: its one field first, a long end under it.
class ScrolledTallForm final : public FormPage
{
public:
    explicit ScrolledTallForm(platform::ProviderContainer &container)
        : FormPage(container, nameForm(), savingHost(QStringLiteral("tall")))
    {
        auto *end = new QWidget;
        end->setObjectName(QStringLiteral("tall-end"));
        end->setFixedHeight(1600);
        column()->insertWidget(column()->count() - 1, end);
        last = end;
        load(boost::json::object{{"name", "Oak"}});
    }

    QWidget *last = nullptr;
};

struct ScrolledFormPage : pages::testing::AreaFixture
{
    QMainWindow window;
    ScrolledTallForm *form = nullptr;
    kit::DashPageScaffold *scaffold = nullptr;

    explicit ScrolledFormPage(int height)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        form = new ScrolledTallForm(*container);
        kit::DashPageHeaderSpec header;
        header.title = QStringLiteral("Tall");
        scaffold = new kit::DashPageScaffold(std::move(header), form);
        window.setCentralWidget(scaffold);
        window.resize(700, height);
        window.show();
        settle();
    }

    void edit()
    {
        QLineEdit *line = form->form()->textField(kTallName)->input()->lineEdit();
        line->setFocus();
        QTest::keyClicks(line, QStringLiteral("s"));
        settle();
    }

    // The bar shows whole inside the part of the page that is seen.
    void expectBarInView() const
    {
        kit::DashSaveBar *bar = form->saveBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        const QWidget *seen = scaffold->scrollArea()->viewport();
        const QRect view(seen->mapTo(&window, QPoint(0, 0)), seen->size());
        const QRect at(bar->mapTo(&window, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(view.contains(at))
            << "bar at y " << at.y() << " view ends at " << view.bottom();
    }
};

TEST(FormPage, TheSaveBarOfAScrolledFormStaysInViewAsItScrolls)
{
    for (const int height : {420, 700}) {
        SCOPED_TRACE(height);
        ScrolledFormPage page(height);
        ASSERT_NE(page.scaffold->scrollArea(), nullptr);
        EXPECT_FALSE(page.form->saveBar()->isVisible());
        page.edit();
        page.expectBarInView();
        pages::testing::scrollToEnd(page.window);
        settle();
        page.expectBarInView();
        // At the end, the form's last line clears the bar.
        pages::testing::expectEndAboveSaveBar(*page.form, page.window, *page.form->saveBar(),
                                              *page.form->last);
        // Discarded, nothing is left to save: the bar goes.
        page.form->saveBar()->discardButton()->activate();
        settle();
        EXPECT_FALSE(page.form->saveBar()->isVisible());
    }
}

TEST(FormPage, ItsBarHidesAndShowsWithThePageAndGoesWithIt)
{
    ScrolledFormPage page(420);
    page.edit();
    ASSERT_TRUE(page.form->saveBar()->isVisible());
    page.form->hide();
    settle();
    EXPECT_FALSE(page.form->saveBar()->isVisible());
    // An edit meanwhile does not bring it over the page without its form.
    page.form->draft().setValue(kTallName, QStringLiteral("Oaks"));
    settle();
    EXPECT_FALSE(page.form->saveBar()->isVisible());
    page.form->show();
    settle();
    page.expectBarInView();

    QWidget *viewport = page.scaffold->scrollArea()->viewport();
    delete page.form;
    settle();
    // The bar has no meta-object of its own: found by its name.
    EXPECT_EQ(viewport->findChild<QWidget *>(QStringLiteral("dash-save-bar")), nullptr);
}

// A page holding an edit beside its form (a picture picked), saying what its bar says, holding
// its save or showing no bar as its own state has it.
class PageWithAPick final : public FormPage
{
public:
    explicit PageWithAPick(platform::ProviderContainer &container)
        : FormPage(container, nameForm(), savingHost(QStringLiteral("pick")), {}, nullptr)
    {
        load(boost::json::object{{"name", "Oak"}});
    }

    bool picked = false;
    std::optional<QString> message;
    bool held = false;
    bool hidden = false;
    void changedBeside() { stateChanged(); }

protected:
    [[nodiscard]] bool editsToLose() const override { return unsaved() || picked; }
    void discarded() override { picked = false; }
    [[nodiscard]] BarState barState() const override
    {
        BarState state = FormPage::barState();
        state.message = message;
        state.saveHeld = held;
        state.hidden = hidden;
        return state;
    }
};

// What the page holds beside its form is unsaved to the bar and the leave guard alike, and goes
// with a discard; the page's own words, a held save and a page without a bar are the bar's too.
TEST(FormPage, AnEditBesideTheFormIsUnsavedUntilDiscarded)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    fixture.start();
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    auto *page = new PageWithAPick(*fixture.container);
    window.setCentralWidget(page);
    window.resize(700, 500);
    window.show();
    settle();
    kit::DashSaveBar *bar = page->saveBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(page->leaveGuard()->dirty());

    page->picked = true;
    page->changedBeside();
    settle();
    EXPECT_FALSE(page->draft().dirty());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(page->leaveGuard()->dirty());

    page->message = QStringLiteral("Fix the ladder first");
    page->held = true;
    page->changedBeside();
    EXPECT_EQ(bar->message(), QStringLiteral("Fix the ladder first"));
    EXPECT_FALSE(bar->saveButton()->isEnabled());
    page->held = false;
    page->changedBeside();
    EXPECT_TRUE(bar->saveButton()->isEnabled());

    bar->discardButton()->activate();
    settle();
    EXPECT_FALSE(page->picked);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(page->leaveGuard()->dirty());

    // A page with no bar: nothing shows, and leaving never asks.
    page->hidden = true;
    page->picked = true;
    page->changedBeside();
    settle();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(page->leaveGuard()->dirty());
}

// A form standing among more in its scroll area (a drawer's levels above its history) keeps no
// room under its fields; the column it stands in keeps it at its end, and the bar floats over the
// viewport, clear of the last line once scrolled to the end.
TEST(FormPage, AFormAmongMoreKeepsNoRoomOfItsOwnAndItsBarFloatsOverTheViewport)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    fixture.start();
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    FormPageSpec spec;
    spec.keepsRoom = false;
    auto *form = new FormPage(*fixture.container, nameForm(), savingHost(QStringLiteral("among")),
                              std::move(spec));
    form->load(boost::json::object{{"name", "Oak"}});
    column->addWidget(form);
    auto *after = new QWidget;
    after->setFixedHeight(900);
    column->addWidget(after);
    column->addSpacing(kit::DashSaveBar::reservedHeight());
    scroll->setWidget(content);
    window.setCentralWidget(scroll);
    window.resize(700, 420);
    window.show();
    settle();

    QLineEdit *line = form->form()->textField(kTallName)->input()->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("s"));
    settle();
    kit::DashSaveBar *bar = form->saveBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), scroll->viewport());
    // No empty room under the field: what follows the form starts right after it.
    const QWidget *field = form->form()->textField(kTallName);
    const int fieldEnd = field->mapTo(content, QPoint(0, field->height())).y();
    EXPECT_LT(after->y() - fieldEnd, kit::DashSaveBar::reservedHeight());
    pages::testing::scrollToEnd(window);
    settle();
    pages::testing::expectEndAboveSaveBar(*content, window, *bar, *after);
}

// A page whose own header offers its save (a canvas) and holds its edits beside an empty form:
// no bar and no room kept for one, yet the guard asks in the page's words, and the page's own
// question (another record chosen in place) is that same question.
class CanvasPage final : public FormPage
{
public:
    explicit CanvasPage(platform::ProviderContainer &container)
        : FormPage(container, state::FormSpec{}, savingHost(QStringLiteral("canvas")), [] {
            FormPageSpec page;
            page.bar = false;
            page.leaveTitleKey = QStringLiteral("builder.leaveTitle");
            page.leaveBodyKey = QStringLiteral("builder.leaveBody");
            return page;
        }())
    {}

    bool moved = false;
    int dropped = 0;
    void move()
    {
        moved = true;
        stateChanged();
    }
    [[nodiscard]] int roomKept() const { return column()->contentsMargins().bottom(); }

protected:
    [[nodiscard]] bool editsToLose() const override { return moved; }
    void discarded() override
    {
        moved = false;
        ++dropped;
    }
};

TEST(FormPage, APageSavingFromItsOwnHeaderHasNoBarButItsGuardAsksInItsWords)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    fixture.start();
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    auto *page = new CanvasPage(*fixture.container);
    window.setCentralWidget(page);
    window.resize(700, 500);
    window.show();
    settle();
    EXPECT_EQ(page->saveBar(), nullptr);
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("dash-save-bar")), nullptr);
    EXPECT_EQ(page->roomKept(), 0);
    const state::Translator t = fixture.container->read(state::tProvider);
    const auto ask = [page] {
        auto answer = std::make_shared<std::optional<bool>>();
        platform::runDetached(
            [](QPointer<CanvasPage> on, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
                *out = co_await on->confirmLeave();
            }(page, answer),
            "ask before leaving");
        settle();
        return answer;
    };
    const auto question = [&window] { return window.findChild<kit::DashConfirmDialog *>(); };
    const auto press = [&question](bool leave) {
        auto *button = leave ? question()->confirmButton() : question()->cancelButton();
        static_cast<kit::DashButton *>(button)->activate();
        settle();
    };

    // Nothing to lose: no question.
    EXPECT_EQ(*ask(), std::optional(true));
    EXPECT_EQ(question(), nullptr);

    page->move();
    EXPECT_TRUE(page->leaveGuard()->dirty());
    const auto stayed = ask();
    ASSERT_NE(question(), nullptr);
    QStringList texts;
    for (const QLabel *label : question()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(t(QStringLiteral("builder.leaveTitle"))))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(t(QStringLiteral("builder.leaveBody"))));
    press(false);
    EXPECT_EQ(*stayed, std::optional(false));
    EXPECT_TRUE(page->moved);
    EXPECT_EQ(page->dropped, 0);

    const auto left = ask();
    press(true);
    EXPECT_EQ(*left, std::optional(true));
    EXPECT_FALSE(page->moved);
    EXPECT_EQ(page->dropped, 1);
    EXPECT_FALSE(page->leaveGuard()->dirty());
}

// A form saved as it is typed: the host saves once the typing pauses, one save for a run of keys;
// what is typed while a save runs is saved after it; the bar shows only once a save failed, while
// leaving asks whenever something is not saved yet; and what is left unsaved is kept for the next
// page of the same key, as the user's, and saved once it is back.
struct TypedSaves
{
    std::vector<std::string> sent;
    bool failing = false;
    bool refusing = false; // the service refuses the name, naming no field
    std::chrono::milliseconds answerAfter{0};
};

constexpr std::chrono::milliseconds kTestPause{80};

class TypedForm final : public FormPage
{
public:
    TypedForm(platform::ProviderContainer &container, std::shared_ptr<TypedSaves> saves)
        : FormPage(
            container, nameForm(),
            [saves] {
                FormHostSpec spec;
                spec.name = QStringLiteral("typed");
                spec.savePause = kTestPause;
                spec.save = [saves](std::shared_ptr<api::DashboardApi>,
                                    boost::json::object body) -> QCoro::Task<FormSaved> {
                    saves->sent.push_back(boost::json::serialize(body));
                    if (saves->answerAfter.count() > 0)
                        co_await QCoro::sleepFor(saves->answerAfter);
                    if (saves->failing)
                        throw std::runtime_error("no connection");
                    if (saves->refusing)
                        throw api::ApiException(400, std::nullopt, QStringLiteral("taken"));
                    co_return FormSaved{};
                };
                return spec;
            }(),
            [] {
                FormPageSpec page;
                page.barAfterFailure = true;
                page.keptUnder = QStringLiteral("typed.kept");
                page.leaveLabelKey = QStringLiteral("inventory.stocktakes.leaveKeeping");
                return page;
            }())
        , m_saves(saves)
    {}

protected:
    // A refusal naming no field, put under the name by the page itself.
    void failureTold(const QString &text) override
    {
        if (m_saves->refusing)
            draft().refuse(kTallName.name(), text);
        else
            FormPage::failureTold(text);
    }

private:
    std::shared_ptr<TypedSaves> m_saves;
};

struct TypedFixture : pages::testing::AreaFixture
{
    QMainWindow window;
    std::shared_ptr<TypedSaves> saves = std::make_shared<TypedSaves>();
    TypedForm *form = nullptr;

    TypedFixture()
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        fixedClock = false;
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(700, 500);
        open();
        window.show();
        settle();
    }

    void open()
    {
        delete form; // at once: the window would delete it only later
        form = new TypedForm(*container, saves);
        window.setCentralWidget(form);
        form->load(boost::json::object{{"name", "Oak"}});
        settle();
    }

    void type(const QString &text) const
    {
        QLineEdit *line = form->form()->textField(kTallName)->input()->lineEdit();
        line->setFocus();
        QTest::keyClicks(line, text);
    }

    static void wait(std::chrono::milliseconds ms)
    {
        platform::testing::runTask(QCoro::sleepFor(ms));
        settle();
    }
};

TEST(FormPage, AFormSavedAsTypedSavesOncePerPauseAndShowsItsBarOnlyAfterAFailure)
{
    TypedFixture f;
    f.type(QStringLiteral("e"));
    f.wait(kTestPause / 2);
    f.type(QStringLiteral("n"));
    // Not saved yet: leaving asks, though the bar has nothing to offer.
    EXPECT_TRUE(f.form->saveOwed());
    EXPECT_TRUE(f.form->leaveGuard()->dirty());
    EXPECT_FALSE(f.form->saveBar()->isVisible());
    EXPECT_TRUE(f.saves->sent.empty());
    f.wait(kTestPause * 3);
    EXPECT_EQ(f.saves->sent, std::vector<std::string>{R"({"name":"Oaken"})"});
    EXPECT_FALSE(f.form->leaveGuard()->dirty());
    EXPECT_FALSE(f.form->saveBar()->isVisible());

    // Typed while the save runs: saved after it, not taken as saved with it.
    f.saves->answerAfter = kTestPause * 3;
    f.type(QStringLiteral("s"));
    f.wait(kTestPause * 2);
    ASSERT_EQ(f.saves->sent.size(), 2u);
    f.type(QStringLiteral("!"));
    f.wait(kTestPause * 2);
    EXPECT_EQ(f.saves->sent.size(), 2u);
    f.wait(kTestPause * 6);
    ASSERT_EQ(f.saves->sent.size(), 3u);
    EXPECT_EQ(f.saves->sent.back(), R"({"name":"Oakens!"})");
    f.wait(kTestPause * 4);
    EXPECT_FALSE(f.form->leaveGuard()->dirty());

    // A failed save: the bar offers the retry, which sends once however often it is pressed.
    f.saves->answerAfter = std::chrono::milliseconds(0);
    f.saves->failing = true;
    f.type(QStringLiteral("?"));
    f.wait(kTestPause * 3);
    ASSERT_EQ(f.saves->sent.size(), 4u);
    EXPECT_TRUE(f.form->lastSaveFailed());
    EXPECT_TRUE(f.form->saveBar()->isVisible());
    EXPECT_TRUE(f.form->leaveGuard()->dirty());
    f.saves->failing = false;
    f.saves->answerAfter = kTestPause;
    f.form->saveBar()->saveButton()->activate();
    f.form->saveBar()->saveButton()->activate();
    f.wait(kTestPause * 3);
    EXPECT_EQ(f.saves->sent.size(), 5u);
    EXPECT_FALSE(f.form->saveBar()->isVisible());
    EXPECT_FALSE(f.form->leaveGuard()->dirty());
}

TEST(FormPage, WhatAFormSavedAsTypedLeftUnsavedComesBackAsTheUsersAndIsSaved)
{
    TypedFixture f;
    f.type(QStringLiteral("en"));
    // Leaving, and choosing to leave, keeps the typing rather than dropping it.
    auto answer = std::make_shared<std::optional<bool>>();
    platform::runDetached(
        [](QPointer<TypedForm> on, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await on->confirmLeave();
        }(f.form, answer),
        "ask before leaving");
    settle();
    auto *question = f.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(question, nullptr);
    // Its way out says it leaves: nothing is discarded.
    EXPECT_EQ(
        static_cast<kit::DashButton *>(question->confirmButton())->label(),
        f.container->read(state::tProvider)(QStringLiteral("inventory.stocktakes.leaveKeeping")));
    static_cast<kit::DashButton *>(question->confirmButton())->activate();
    settle();
    EXPECT_EQ(*answer, std::optional(true));
    EXPECT_EQ(f.form->draft().text(kTallName.name()), QStringLiteral("Oaken"));
    f.open(); // the page goes before its pause ends, and another of the same key opens
    EXPECT_TRUE(f.saves->sent.empty());
    EXPECT_EQ(f.form->draft().text(kTallName.name()), QStringLiteral("Oaken"));
    EXPECT_TRUE(f.form->leaveGuard()->dirty());
    f.wait(kTestPause * 3);
    EXPECT_EQ(f.saves->sent, std::vector<std::string>{R"({"name":"Oaken"})"});
    // Saved, nothing is kept: the next page opens on the record.
    f.open();
    EXPECT_FALSE(f.form->draft().dirty());
    EXPECT_TRUE(f.container->read(state::dashListMemoryProvider)
                    ->recall(QStringLiteral("typed.kept"))
                    .values()
                    .isEmpty());
}

TEST(FormPage, ARefusalAPagePutsUnderAFieldItselfHoldsTheSamePressBack)
{
    TypedFixture f;
    f.saves->refusing = true;
    f.type(QStringLiteral("en"));
    f.wait(kTestPause * 3);
    ASSERT_EQ(f.saves->sent.size(), 1u);
    EXPECT_TRUE(f.form->draft().error(kTallName));
    EXPECT_TRUE(f.form->refused());
    f.form->saveBar()->saveButton()->activate();
    f.wait(kTestPause);
    EXPECT_EQ(f.saves->sent.size(), 1u);
    // Typed again, the next pause sends it.
    f.saves->refusing = false;
    f.type(QStringLiteral("s"));
    f.wait(kTestPause * 3);
    EXPECT_EQ(f.saves->sent.size(), 2u);
}

} // namespace
} // namespace velto::pages
