// A form page as the scrolling body of its page: its save bar floats over what is seen of the
// page, wherever the form is scrolled, hides and shows with the page, and goes with it; what the
// page holds beside its form counts as unsaved until discarded.
#include "pages/form_page.h"
#include "pages/form_view.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/save_bar_end.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "state/forms/form_draft.h"

#include "platform/widgets/providers.h"
#include "shell/services.h"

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

// A form far taller than the window: its one field first, a long end under it.
class ScrolledTallForm final : public FormPage
{
public:
    explicit ScrolledTallForm(platform::ProviderContainer &container, FormPageSpec page = {})
        : FormPage(container, spec(), host(), std::move(page))
    {
        auto *end = new QWidget;
        end->setObjectName(QStringLiteral("tall-end"));
        end->setFixedHeight(1600);
        column()->insertWidget(column()->count() - 1, end);
        last = end;
        load(boost::json::object{{"name", "Oak"}});
    }

    QWidget *last = nullptr;

private:
    static state::FormSpec spec()
    {
        state::FormSpec form;
        form.fields = {state::textField(kTallName, QStringLiteral("common.name"))};
        return form;
    }
    static FormHostSpec host()
    {
        FormHostSpec spec;
        spec.name = QStringLiteral("tall");
        spec.save = [](std::shared_ptr<api::DashboardApi>,
                       boost::json::object) -> QCoro::Task<FormSaved> { co_return FormSaved{}; };
        return spec;
    }
};

struct ScrolledFormPage : pages::testing::AreaFixture
{
    QMainWindow window;
    ScrolledTallForm *form = nullptr;
    kit::DashPageScaffold *scaffold = nullptr;

    explicit ScrolledFormPage(int height, FormPageSpec spec = {})
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        form = new ScrolledTallForm(*container, std::move(spec));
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

// A page that counts its edits says so in its bar, asked again on each change; one that does not
// says the forms' common words.
TEST(FormPage, ItsBarSaysThePagesOwnWordsWhileThereIsSomethingToSave)
{
    FormPageSpec counted;
    ScrolledTallForm *held = nullptr;
    counted.unsavedText
        = [&held] { return QStringLiteral("%1 typed").arg(held->draft().value(kTallName).size()); };
    ScrolledFormPage page(420, std::move(counted));
    held = page.form;
    page.edit();
    EXPECT_EQ(page.form->saveBar()->message(), QStringLiteral("4 typed"));
    page.edit();
    EXPECT_EQ(page.form->saveBar()->message(), QStringLiteral("5 typed"));

    ScrolledFormPage plain(420);
    plain.edit();
    EXPECT_EQ(plain.form->saveBar()->message(), QStringLiteral("Unsaved changes"));
}

// A page holding something of its own beside its form (a file picked for the save).
class HoldingForm final : public FormPage
{
public:
    explicit HoldingForm(platform::ProviderContainer &container)
        : FormPage(container, spec(), host())
    {
        load(boost::json::object{{"name", "Oak"}});
    }

    void hold()
    {
        held = true;
        stateChanged();
    }

    bool held = false;
    int discards = 0;

protected:
    [[nodiscard]] bool editsToLose() const override { return unsaved() || held; }
    void discarded() override
    {
        held = false;
        ++discards;
    }

private:
    static state::FormSpec spec()
    {
        state::FormSpec form;
        form.fields = {state::textField(kTallName, QStringLiteral("common.name"))};
        return form;
    }
    static FormHostSpec host()
    {
        FormHostSpec spec;
        spec.name = QStringLiteral("holding");
        return spec;
    }
};

// What the page holds beside its form is unsaved as an edit is: the bar offers it and leaving
// asks; the bar's discard drops it with the form's edits.
TEST(FormPage, WhatThePageHoldsBesideTheFormIsUnsavedUntilDiscarded)
{
    pages::testing::AreaFixture fixture(pages::testing::bundledAreaStrings());
    fixture.start();
    QMainWindow window;
    platform::widgets::setProviderContainer(&window, fixture.container.get());
    auto *form = new HoldingForm(*fixture.container);
    window.setCentralWidget(form);
    window.resize(700, 500);
    window.show();
    settle();
    EXPECT_FALSE(form->saveBar()->isVisible());
    EXPECT_FALSE(form->leaveGuard()->dirty());

    form->hold();
    settle();
    EXPECT_FALSE(form->draft().dirty());
    EXPECT_TRUE(form->saveBar()->isVisible());
    EXPECT_TRUE(form->saveBar()->saveButton()->isEnabled());
    EXPECT_TRUE(form->leaveGuard()->dirty());

    form->saveBar()->discardButton()->activate();
    settle();
    EXPECT_EQ(form->discards, 1);
    EXPECT_FALSE(form->held);
    EXPECT_FALSE(form->saveBar()->isVisible());
    EXPECT_FALSE(form->leaveGuard()->dirty());
}

} // namespace
} // namespace velto::pages
