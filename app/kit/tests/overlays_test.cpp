#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/toast.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroTask>
#include <QVariantAnimation>

#include "design/hold_hint.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace velto::kit;

namespace {

struct OverlayWindow
{
    QWidget window;
    QLineEdit *field;
    explicit OverlayWindow(int width = 1000)
    {
        window.resize(width, 700);
        field = new QLineEdit(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
    DashOverlayLayer *layer() { return DashOverlayLayer::of(&window); }
};

void pressOverlayEscape()
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &escape);
}

QCoro::Task<void> awaitConfirm(DashOverlayRoute *route, std::optional<QVariant> *out)
{
    *out = co_await dashRouteResult(route);
}

// Counts the paints of the widget it is installed on.
class OverlayPaintFilter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

TEST(Overlays, DialogTrapsFocusAndEscapeDismisses)
{
    OverlayWindow w;
    std::optional<QVariant> result = QVariant("unset");
    DashOverlayRoute *route = showDashDialog(&w.window, [](DashOverlayRoute *) {
        auto *box = new QWidget;
        new QLineEdit(box);
        box->setMinimumSize(300, 120);
        return box;
    });
    route->onFinished([&](const std::optional<QVariant> &value) { result = value; });
    ASSERT_EQ(w.layer()->count(), 1);
    DashOverlayEntry *entry = w.layer()->top();
    EXPECT_TRUE(entry->isAncestorOf(QApplication::focusWidget()));
    // Focus cannot leave the dialog.
    w.field->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(entry->isAncestorOf(QApplication::focusWidget()));
    pressOverlayEscape();
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(w.layer()->count(), 0);
    // Focus returns to the field.
    EXPECT_EQ(QApplication::focusWidget(), w.field);
}

TEST(Overlays, ADialogOpenedFromADarkBarTakesItsWindowsColours)
{
    OverlayWindow w;
    auto *bar = new QWidget(&w.window);
    velto::design::VeltoTheme::setThemeOverride(bar, true);
    auto *opener = new QWidget(bar);
    QWidget *body = nullptr;
    showDashDialog(opener, [&body](DashOverlayRoute *) {
        body = new QWidget;
        body->setMinimumSize(300, 120);
        return body;
    });
    ASSERT_NE(body, nullptr);
    const QColor canvas = velto::design::VeltoColors::of(&w.window).canvas;
    ASSERT_NE(canvas, velto::design::VeltoColors::of(opener).canvas);
    EXPECT_EQ(body->palette().color(QPalette::Window), canvas);
    EXPECT_EQ(body->palette().color(QPalette::Base), canvas);
}

TEST(Overlays, BarrierDismissibleOnlyWhenAsked)
{
    OverlayWindow w;
    DashOverlayRoute *route = showDashDialog(
        &w.window,
        [](DashOverlayRoute *) {
            auto *box = new QWidget;
            box->setMinimumSize(200, 100);
            return box;
        },
        false);
    bool finished = false;
    route->onFinished([&](const auto &) { finished = true; });
    QTest::mouseClick(w.layer()->top(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(finished);
    route->pop(QVariant(42));
    EXPECT_TRUE(finished);
}

TEST(Overlays, ConfirmAwaitsAndTurnsDismissalIntoFalse)
{
    OverlayWindow w;
    std::optional<QVariant> answer;
    DashOverlayRoute *route
        = showDashConfirm(&w.window, "Delete item?", "This cannot be undone.", "Delete", {}, true);
    QCoro::Task<void> task = awaitConfirm(route, &answer);
    EXPECT_FALSE(answer.has_value());
    // A barrier click dismisses: false, never none.
    QTest::mouseClick(w.layer()->top(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QVariant(false));

    std::optional<QVariant> second;
    DashOverlayRoute *again = showDashConfirm(&w.window, "Archive?", "", "Archive");
    QCoro::Task<void> secondTask = awaitConfirm(again, &second);
    auto *dialog = w.layer()->top()->surface()->findChild<DashConfirmDialog *>();
    if (!dialog)
        dialog = qobject_cast<DashConfirmDialog *>(w.layer()->top()->surface());
    ASSERT_TRUE(dialog);
    static_cast<DashButton *>(dialog->confirmButton())->activate();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, QVariant(true));
}

TEST(Overlays, ConfirmLayoutByWidth)
{
    struct Row
    {
        int width;
        bool stacked;
    };
    for (const Row row : {Row{639, true}, Row{640, false}}) {
        SCOPED_TRACE(row.width);
        OverlayWindow w(row.width);
        showDashConfirm(&w.window, "Leave?", "Unsaved changes", "Leave");
        auto *dialog = qobject_cast<DashConfirmDialog *>(w.layer()->top()->surface());
        ASSERT_TRUE(dialog);
        QApplication::processEvents();
        const QRect confirm = dialog->confirmButton()->geometry();
        const QRect cancel = dialog->cancelButton()->geometry();
        if (row.stacked) {
            EXPECT_LT(confirm.top(), cancel.top());
            EXPECT_EQ(confirm.width(), cancel.width());
        } else {
            EXPECT_EQ(confirm.top(), cancel.top());
            EXPECT_GT(confirm.left(), cancel.left());
        }
        EXPECT_EQ(static_cast<DashButton *>(dialog->cancelButton())->label(), "Cancel");
    }
}

TEST(Overlays, SidePanelGeometry)
{
    EXPECT_EQ(dashSidePanelRect(QSize(400, 800), 480, false), QRect(40, 0, 360, 800));
    EXPECT_EQ(dashSidePanelRect(QSize(1200, 800), 480, false), QRect(720, 0, 480, 800));
    EXPECT_EQ(dashSidePanelRect(QSize(1200, 800), 480, true), QRect(0, 0, 480, 800));
}

TEST(Overlays, SidePanelFillsAPhoneOnlyWhenAskedTo)
{
    struct Case
    {
        const char *name;
        int windowWidth;
        bool fullScreenOnPhone;
        bool fills;
    };
    const std::vector<Case> cases = {
        {"phone, asked", 700, true, true},
        {"phone, not asked", 700, false, false},
        {"desktop, asked", 1200, true, false},
    };
    velto::design::DashMotion::setReduced(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayWindow w(c.windowWidth);
        DashSurface *surface = nullptr;
        showDashSidePanel(
            &w.window,
            [&](DashOverlayRoute *route) {
                DashSurfaceSpec spec;
                spec.title = "Customer";
                spec.body = new QLabel("body");
                surface = new DashSurface(spec, route);
                return surface;
            },
            672, c.fullScreenOnPhone);
        ASSERT_TRUE(surface);
        const QRect shown = w.layer()->top()->surface()->geometry();
        if (c.fills) {
            EXPECT_EQ(shown, QRect(QPoint(0, 0), w.window.size()));
            EXPECT_EQ(surface->mode(), DashSurfaceMode::FullScreen);
        } else {
            EXPECT_EQ(shown, dashSidePanelRect(w.window.size(), 672, false));
            EXPECT_LE(shown.width(), int(c.windowWidth * 0.9));
            EXPECT_EQ(surface->mode(), DashSurfaceMode::Panel);
        }
    }
    velto::design::DashMotion::setReduced(false);
}

// A side panel is opaque: what repaints inside it (a card of rows added as it builds) does not
// paint the barrier and the shadows under it again; a dialog, with its round corners, does.
TEST(Overlays, ARepaintInsideASidePanelLeavesTheBarrierUnderIt)
{
    velto::design::DashMotion::setReduced(true);
    for (const bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "panel" : "dialog");
        OverlayWindow w(1200);
        QWidget *inside = nullptr;
        const DashOverlayBuilder builder = [&](DashOverlayRoute *) {
            inside = new QWidget;
            inside->setMinimumSize(200, 200);
            return inside;
        };
        if (panel)
            showDashSidePanel(&w.window, builder, 480);
        else
            showDashDialog(&w.window, builder);
        ASSERT_TRUE(inside);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        OverlayPaintFilter barrier;
        w.layer()->top()->installEventFilter(&barrier);
        inside->update();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(barrier.paints > 0, !panel);
    }
    velto::design::DashMotion::setReduced(false);
}

// A panel sliding in repaints where it was and is: the page under the barrier away from its
// path is not painted again for every frame of the slide.
TEST(Overlays, ASlidingPanelLeavesThePageAwayFromItsPathUnpainted)
{
    OverlayWindow w(1200);
    auto *far = new QWidget(&w.window);
    far->setGeometry(0, 0, 300, 300);
    far->show();
    showDashSidePanel(
        &w.window,
        [](DashOverlayRoute *) {
            auto *box = new QWidget;
            box->setMinimumSize(100, 100);
            return box;
        },
        480);
    DashOverlayEntry *entry = w.layer()->top();
    ASSERT_TRUE(entry->transition());
    entry->transition()->pause();
    entry->transition()->setCurrentTime(0);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    OverlayPaintFilter page;
    far->installEventFilter(&page);
    OverlayPaintFilter barrier;
    entry->installEventFilter(&barrier);
    for (const int at : {80, 160, 240, 320}) {
        entry->transition()->setCurrentTime(at);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The barrier follows the panel; the page's corner far from it stays as it was painted.
    EXPECT_GT(barrier.paints, 0);
    EXPECT_EQ(page.paints, 0);
}

// A refusal line appearing or going in a dialog re-centred it, or with the pointer on Save kept its
// bottom, so the field above the line moved and the next click landed beside it: wherever the
// pointer is, the top stays and the dialog grows and shrinks downward only. A new window size
// centres it again.
TEST(Overlays, ADialogKeepsItsTopAsItsLinesComeAndGo)
{
    velto::design::DashMotion::setReduced(true);
    const std::shared_ptr<void> motionBack(
        nullptr, [](void *) { velto::design::DashMotion::setReduced(false); });
    for (const bool atSave : {true, false}) {
        SCOPED_TRACE(atSave ? "pointer on Save" : "pointer on the field");
        OverlayWindow w;
        QLabel *message = nullptr;
        QLineEdit *field = nullptr;
        showDashDialog(&w.window, [&](DashOverlayRoute *) {
            auto *box = new QWidget;
            auto *column = new QVBoxLayout(box);
            field = new QLineEdit;
            column->addWidget(field);
            message = new QLabel(QStringLiteral("This field is required"));
            message->setFixedHeight(80);
            message->hide();
            column->addWidget(message);
            column->addWidget(new QLabel(QStringLiteral("Save")));
            box->setMinimumWidth(300);
            return box;
        });
        ASSERT_TRUE(message);
        QWidget *surface = w.layer()->top()->surface();
        const auto grow = [&](bool shown) {
            message->setVisible(shown);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
        };
        const QRect before = surface->geometry();
        const QPoint fieldAt = field->mapTo(&w.window, QPoint(0, 0));
        ASSERT_LE(std::abs(before.center().y() - w.window.height() / 2), 1);
        const QPoint at(surface->width() / 2, atSave ? surface->height() - 8 : 8);
        QTest::mouseMove(surface, at);
        QCursor::setPos(surface->mapToGlobal(at));
        QApplication::processEvents();
        ASSERT_TRUE(surface->underMouse());
        grow(true);
        EXPECT_GT(surface->height(), before.height());
        EXPECT_EQ(surface->geometry().top(), before.top());
        EXPECT_EQ(field->mapTo(&w.window, QPoint(0, 0)), fieldAt);
        grow(false);
        EXPECT_EQ(surface->geometry(), before);
        EXPECT_EQ(field->mapTo(&w.window, QPoint(0, 0)), fieldAt);
        w.window.resize(w.window.width(), w.window.height() + 100);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_LE(std::abs(surface->geometry().center().y() - w.window.height() / 2), 1);
    }
}

// A dialog that opens on a loading state kept the loading state's top once its content came,
// standing the loaded dialog low in the window with empty room above its header: content that
// replaces skeletons is centred again; growth after that keeps still as before.
TEST(Overlays, ADialogCentresOnceItsContentReplacesTheLoadingState)
{
    velto::design::DashMotion::setReduced(true);
    const std::shared_ptr<void> motionBack(
        nullptr, [](void *) { velto::design::DashMotion::setReduced(false); });
    OverlayWindow w(1280);
    w.window.resize(1280, 800);
    QWidget *loading = nullptr;
    QVBoxLayout *column = nullptr;
    showDashDialog(&w.window, [&](DashOverlayRoute *) {
        auto *box = new QWidget;
        column = new QVBoxLayout(box);
        column->addWidget(new QLabel(QStringLiteral("Receive delivery")));
        loading = dashSkeleton(std::nullopt, 40, 8);
        column->addWidget(loading);
        box->setMinimumWidth(300);
        return box;
    });
    ASSERT_TRUE(loading);
    QWidget *surface = w.layer()->top()->surface();
    const auto settleLayout = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    ASSERT_FALSE(surface->underMouse());
    const int centre = w.window.height() / 2;
    ASSERT_LE(std::abs(surface->geometry().center().y() - centre), 1);
    delete loading;
    auto *lines = new QLabel(QStringLiteral("Vanilla syrup"));
    lines->setFixedHeight(400);
    column->addWidget(lines);
    settleLayout();
    ASSERT_GT(surface->height(), 400);
    EXPECT_LE(std::abs(surface->geometry().center().y() - centre), 1);

    // A message under the loaded content keeps the top where it is.
    const int top = surface->geometry().top();
    auto *message = new QLabel(QStringLiteral("Enter a number"));
    message->setFixedHeight(60);
    column->addWidget(message);
    settleLayout();
    EXPECT_EQ(surface->geometry().top(), top);
}

// A dialog whose body wraps text takes the height the text needs at the dialog's width before it
// scrolls: a message that grew to more lines showed a scroll bar with the window half empty.
TEST(Overlays, ADialogGrowsToItsWrappedContentBeforeItScrolls)
{
    OverlayWindow w(1280);
    w.window.resize(1280, 900);
    QLabel *message = nullptr;
    DashSurface *surface = nullptr;
    showDashDialog(&w.window, [&](DashOverlayRoute *route) {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        for (int i = 0; i < 4; ++i)
            column->addWidget(new QLineEdit);
        message = new QLabel(QStringLiteral("Short."));
        message->setWordWrap(true);
        column->addWidget(message);
        DashSurfaceSpec spec;
        spec.title = QStringLiteral("Adjust balance");
        spec.body = body;
        spec.actions = {new DashButton(QStringLiteral("Save"))};
        surface = new DashSurface(spec, route);
        return surface;
    });
    ASSERT_TRUE(message && surface);
    auto *scroll = surface->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    for (const int words : {0, 40, 120}) {
        SCOPED_TRACE(words);
        QString text = QStringLiteral("Short.");
        for (int i = 0; i < words; ++i)
            text += QStringLiteral(" reason");
        message->setText(text);
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_GE(scroll->viewport()->height(), scroll->widget()->height());
    }
}

TEST(Overlays, SurfaceAdaptsToItsScope)
{
    OverlayWindow w;
    DashSurface *inPanel = nullptr;
    showDashSidePanel(&w.window, [&](DashOverlayRoute *route) {
        DashSurfaceSpec spec;
        spec.title = "Edit";
        spec.body = new QLabel("body");
        spec.actions = {new DashButton("Save")};
        inPanel = new DashSurface(spec, route);
        return inPanel;
    });
    ASSERT_TRUE(inPanel);
    inPanel->ensureBuilt();
    EXPECT_EQ(inPanel->mode(), DashSurfaceMode::Panel);
    ASSERT_TRUE(inPanel->closeButton());
    EXPECT_EQ(inPanel->closeButton()->accessibleName(), "Close");
    inPanel->closeButton()->activate();
    EXPECT_EQ(w.layer()->count(), 0);

    DashSurfaceSpec bare;
    bare.title = "Alone";
    bare.showClose = false;
    DashSurface outside(bare);
    outside.ensureBuilt();
    EXPECT_EQ(outside.mode(), DashSurfaceMode::Dialog);
    EXPECT_EQ(outside.closeButton(), nullptr);
}

TEST(Toasts, ThreeNewestStayNewestOnTop)
{
    OverlayWindow w;
    DashToastHandle first = DashToast::success(&w.window, "One");
    DashToast::info(&w.window, "Two");
    DashToast::warning(&w.window, "Three");
    DashToastHandle fourth = DashToast::error(&w.window, "Four", "details");
    DashToastLayer *layer = DashToastLayer::of(&w.window, false);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->entries().size(), 3u);
    EXPECT_EQ(layer->entries().front()->title, "Four");
    EXPECT_FALSE(first.isShown());
    EXPECT_EQ(first.timer(), nullptr);
    EXPECT_TRUE(fourth.isShown());
    EXPECT_EQ(fourth.timer()->interval(), 4000);
}

TEST(Toasts, LoadingUpdateAndDismiss)
{
    OverlayWindow w;
    DashToastHandle progress = DashToast::loading(&w.window, "Saving…");
    EXPECT_EQ(progress.timer(), nullptr);
    progress.update(DashToastKind::Loading, "Still saving…");
    EXPECT_EQ(progress.timer(), nullptr);
    progress.update(DashToastKind::Success, "Saved");
    ASSERT_TRUE(progress.timer());
    EXPECT_TRUE(progress.timer()->isActive());
    QMetaObject::invokeMethod(progress.timer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(progress.isShown());
    // The last toast gone, the layer goes too.
    EXPECT_EQ(DashToastLayer::of(&w.window, false), nullptr);
}

TEST(Toasts, ActionRunsOnceAndRemoves)
{
    OverlayWindow w;
    int retries = 0;
    DashToastOptions options;
    options.kind = DashToastKind::Error;
    options.actionLabel = "Retry";
    options.onAction = [&] { ++retries; };
    options.durationMs = 10000;
    DashToastHandle handle = DashToast::show(&w.window, "Failed", options);
    EXPECT_EQ(handle.timer()->interval(), 10000);
    DashToastLayer *layer = DashToastLayer::of(&w.window, false);
    DashPressable *action = nullptr;
    for (DashPressable *p : layer->findChildren<DashPressable *>())
        if (p->accessibleName() == "Retry")
            action = p;
    ASSERT_TRUE(action);
    action->activate();
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(handle.isShown());
}

TEST(Overlays, SidePanelSlidesInFromTheEdgeItStandsAtUnlessMotionIsReduced)
{
    // A start-edge panel (a list beside the page) comes in from the reading start, never across
    // the page from the other side.
    for (const bool rtl : {false, true}) {
        for (const bool startEdge : {false, true}) {
            SCOPED_TRACE(testing::Message() << "rtl " << rtl << " start edge " << startEdge);
            OverlayWindow w;
            w.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            showDashSidePanel(
                &w.window,
                [](DashOverlayRoute *) {
                    auto *box = new QWidget;
                    box->setMinimumSize(100, 100);
                    return box;
                },
                480, false, startEdge);
            DashOverlayEntry *entry = w.layer()->top();
            ASSERT_TRUE(entry->transition());
            EXPECT_EQ(entry->transition()->duration(), 320);
            entry->transition()->pause();
            entry->transition()->setCurrentTime(0);
            const QRect start = entry->surface()->geometry();
            const bool onLeft = rtl != startEdge;
            // At the start the panel sits one full width beyond the edge it stands at.
            if (onLeft)
                EXPECT_LE(start.right(), 0);
            else
                EXPECT_GE(start.left(), w.window.width());
            entry->transition()->setCurrentTime(320);
            EXPECT_EQ(entry->surface()->geometry(),
                      dashSidePanelRect(w.window.size(), 480, onLeft));
        }
    }
    velto::design::DashMotion::setReduced(true);
    OverlayWindow w;
    showDashDialog(&w.window, [](DashOverlayRoute *) { return new QLabel("x"); });
    EXPECT_EQ(w.layer()->top()->transition(), nullptr);
    velto::design::DashMotion::setReduced(false);
}

TEST(Toasts, CardsKeepTheirPlaceAndFadeInUnlessReduced)
{
    OverlayWindow w;
    DashToast::info(&w.window, "First");
    DashToastLayer *layer = DashToastLayer::of(&w.window, false);
    ASSERT_EQ(layer->cards().size(), 1u);
    QWidget *first = layer->cards()[0];
    EXPECT_NE(first->graphicsEffect(), nullptr);
    DashToast::info(&w.window, "Second");
    ASSERT_EQ(layer->cards().size(), 2u);
    // The older card is the same widget, now under the newer one.
    EXPECT_EQ(layer->cards()[1], first);
    velto::design::DashMotion::setReduced(true);
    DashToast::info(&w.window, "Third");
    EXPECT_EQ(layer->cards()[0]->graphicsEffect(), nullptr);
    velto::design::DashMotion::setReduced(false);
}

// Start and end paddings follow the reading direction: the title keeps its 24-pixel start
// padding on the right in Arabic, and the close button its 8-pixel end padding on the left.
TEST(Overlays, SurfaceHeaderPaddingFollowsDirection)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        QWidget host;
        host.setLayoutDirection(direction);
        host.resize(512, 300);
        DashSurfaceSpec spec;
        spec.title = "Rename";
        auto *surface = new DashSurface(spec, nullptr, &host);
        surface->setGeometry(0, 0, 512, 300);
        host.show();
        QApplication::processEvents();
        QLabel *title = nullptr;
        for (QLabel *label : surface->findChildren<QLabel *>())
            if (label->text() == "Rename")
                title = label;
        ASSERT_TRUE(title);
        ASSERT_TRUE(surface->closeButton());
        const QRect close = surface->closeButton()->geometry();
        if (direction == Qt::LeftToRight) {
            EXPECT_EQ(title->geometry().left(), 24);
            EXPECT_EQ(512 - 1 - close.right(), 8);
        } else {
            EXPECT_EQ(512 - 1 - title->geometry().right(), 24);
            EXPECT_EQ(close.left(), 8);
        }
    }
}

// An unbroken 80-character name ran past the surface's edge: the title of a surface and of a
// confirm dialog is one line cut with an ellipsis inside its room, the whole name its hold hint.
TEST(Overlays, ALongUnbrokenTitleIsCutWithAnEllipsisInsideTheSurface)
{
    const QString name(80, QLatin1Char('W'));
    QWidget host;
    host.resize(512, 400);
    DashSurfaceSpec spec;
    spec.title = name;
    auto *surface = new DashSurface(spec, nullptr, &host);
    surface->setGeometry(0, 0, 512, 300);
    DashConfirmDialog *confirm = nullptr;
    host.show();
    QApplication::processEvents();
    confirm = new DashConfirmDialog(name, "Gone for good.", "Delete", "Cancel", true, true, nullptr,
                                    &host);
    confirm->setGeometry(0, 300, 400, 100);
    confirm->show();
    QApplication::processEvents();
    for (QWidget *owner : std::initializer_list<QWidget *>{surface, confirm}) {
        QLabel *title = nullptr;
        for (QLabel *label : owner->findChildren<QLabel *>())
            if (label->text() == name)
                title = label;
        ASSERT_TRUE(title);
        (void)title->grab();
        const QRect box = title->geometry();
        EXPECT_LE(box.right(), owner->width());
        EXPECT_LT(box.width(), title->fontMetrics().horizontalAdvance(name));
        EXPECT_LT(box.height(), 2 * title->fontMetrics().height());
        const auto *hint = velto::design::VeltoHoldHint::of(title);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->message(), name);
    }
}

// The title and subtitle start at the reading edge whatever their script: a Latin name in an
// Arabic dialog starts at the right.
TEST(Overlays, SurfaceTitlesStartAtTheReadingEdge)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        QWidget host;
        host.setLayoutDirection(direction);
        host.resize(1000, 600); // wider than a phone, where a dialog centres its titles
        DashSurfaceSpec spec;
        spec.title = "Ali Mahmoud";
        spec.subtitle = QString::fromUtf8("يدخل لوحة التحكم أيضًا");
        auto *surface = new DashSurface(spec, nullptr, &host);
        surface->setGeometry(0, 0, 512, 300);
        host.show();
        QApplication::processEvents();
        int checked = 0;
        for (QLabel *label : surface->findChildren<QLabel *>()) {
            if (label->text() != spec.title && label->text() != spec.subtitle)
                continue;
            ++checked;
            const QImage image = label->grab().toImage();
            const QRgb blank = image.pixel(0, 0);
            int first = image.width();
            int last = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != blank) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            ASSERT_GE(last, 0) << label->text().toStdString();
            // Inked within a few pixels of the start edge, far from the end one.
            if (direction == Qt::LeftToRight)
                EXPECT_LE(first, 4) << label->text().toStdString();
            else
                EXPECT_GE(last, image.width() - 5) << label->text().toStdString();
        }
        EXPECT_EQ(checked, 2);
    }
}

TEST(Toasts, CardPaddingFollowsDirection)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        OverlayWindow w;
        w.window.setLayoutDirection(direction);
        DashToast::success(&w.window, "Saved");
        DashToastLayer *layer = DashToastLayer::of(&w.window, false);
        ASSERT_TRUE(layer);
        QApplication::processEvents();
        const std::vector<QWidget *> cards = layer->cards();
        ASSERT_EQ(cards.size(), 1u);
        QWidget *card = cards.front();
        QWidget *mark = nullptr;
        for (QWidget *child : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (dynamic_cast<velto::design::VeltoIcon *>(child))
                mark = child;
        ASSERT_TRUE(mark);
        // 16 pixels before the leading mark, 4 after the close control, on the reading sides.
        if (direction == Qt::LeftToRight)
            EXPECT_EQ(mark->geometry().left(), 16);
        else
            EXPECT_EQ(card->width() - 1 - mark->geometry().right(), 16);
    }
}

// Escape is the dismiss action of an overlay: it closes a dialog only when the dialog may be
// dismissed. A search box inside closes a dismissible dialog rather than clearing itself, and
// clears itself inside one that may not be dismissed.
TEST(Overlays, EscapeDismissesOnlyDismissibleDialogs)
{
    for (const bool dismissible : {true, false}) {
        SCOPED_TRACE(dismissible);
        // Declared before the window, which may still report while it closes.
        bool finished = false;
        QStringList reports;
        OverlayWindow w;
        DashSearchInput *search = nullptr;
        DashOverlayRoute *route = showDashDialog(
            &w.window,
            [&](DashOverlayRoute *) {
                auto *box = new QWidget;
                search = new DashSearchInput(QString(), box);
                box->setMinimumSize(300, 120);
                return box;
            },
            dismissible);
        route->onFinished([&](const auto &) { finished = true; });
        ASSERT_TRUE(search);
        search->setOnChanged([&](const QString &q) { reports << q; });
        QLineEdit *edit = search->input()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "ab");
        reports.clear();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(edit, &escape);
        EXPECT_EQ(finished, dismissible);
        if (dismissible) {
            EXPECT_TRUE(reports.isEmpty());
        } else {
            EXPECT_EQ(reports, QStringList({""}));
            EXPECT_EQ(w.layer()->count(), 1);
        }
    }
}

// A body padding is given by start and end: its left value is the start side in both directions.
TEST(Overlays, SurfaceBodyPaddingIsDirectional)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        QWidget host;
        host.setLayoutDirection(direction);
        DashSurfaceSpec spec;
        spec.title = "Notes";
        spec.showClose = false;
        spec.body = new QLabel("body");
        spec.bodyPadding = QMargins(40, 8, 4, 8);
        auto *surface = new DashSurface(spec, nullptr, &host);
        surface->setGeometry(0, 0, 400, 300);
        host.resize(400, 300);
        host.show();
        QApplication::processEvents();
        QWidget *body = spec.body;
        const QRect inSurface(body->mapTo(surface, QPoint(0, 0)), body->size());
        const int startGap
            = direction == Qt::LeftToRight ? inSurface.left() : 399 - inSurface.right();
        EXPECT_EQ(startGap, 40);
    }
}

// A confirmation asked from inside a dialog ended, as its window went, by asking the half-gone
// layer to drop its entry: the window's close crashed while the question was up.
TEST(Overlays, AConfirmationAskedFromADialogGoesWithItsWindow)
{
    auto w = std::make_unique<OverlayWindow>();
    QPointer<QWidget> inside;
    showDashDialog(&w->window, [&inside](DashOverlayRoute *) {
        auto *box = new QWidget;
        inside = new QLabel(QStringLiteral("Body"), box);
        return box;
    });
    ASSERT_TRUE(inside);
    bool told = false;
    DashOverlayRoute *confirm = showDashConfirm(inside, QStringLiteral("Discard?"),
                                                QStringLiteral("Unsaved"), QStringLiteral("OK"));
    confirm->onFinished([&told](const std::optional<QVariant> &result) {
        told = true;
        EXPECT_EQ(result, QVariant(false));
    });
    EXPECT_EQ(w->layer()->count(), 2);
    w.reset();
    EXPECT_TRUE(told);
}

// A toast shown over an open side panel covered the panel's title (the orders export's
// "Preparing the workbook…"): the stack stands over the rest of the window when it fits there,
// and at the window's centre otherwise.
TEST(Toasts, StandOffAnOpenSidePanelsTitle)
{
    const auto midOf = [](const QRect &rect) { return rect.x() + rect.width() / 2; };
    velto::design::DashMotion::setReduced(true);
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        OverlayWindow w(1280);
        w.window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        DashToast::info(&w.window, "Saved");
        DashToastLayer *layer = DashToastLayer::of(&w.window, false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(midOf(layer->geometry()), w.window.width() / 2);
        showDashSidePanel(&w.window, [](DashOverlayRoute *) { return new QLabel("Export"); });
        const QRect panel = w.layer()->top()->surface()->geometry();
        ASSERT_EQ(panel, dashSidePanelRect(w.window.size(), 480, rtl));
        DashToast::loading(&w.window, "Preparing the workbook…");
        EXPECT_FALSE(layer->geometry().intersects(panel)) << layer->geometry().x();
        EXPECT_EQ(midOf(layer->geometry()),
                  rtl ? (panel.right() + 1 + w.window.width()) / 2 : panel.left() / 2);
    }
    // No room beside the panel: the window's centre, as before.
    OverlayWindow narrow(600);
    showDashSidePanel(&narrow.window, [](DashOverlayRoute *) { return new QLabel("Export"); });
    DashToast::info(&narrow.window, "Saved");
    const QRect toast = DashToastLayer::of(&narrow.window, false)->geometry();
    EXPECT_EQ(midOf(toast), narrow.window.width() / 2);
    velto::design::DashMotion::setReduced(false);
}

// A dialog's shadows are drawn from one small rendering stretched along its edges: around the
// box they are the layered shadows pixel for pixel (within a rounding step), light and dark, at
// one and two device pixels a pixel; under the box nothing is drawn, so a dialog fading in shows
// the page behind it rather than its own shadow. A small or fractionally placed box (a switch's
// thumb) is drawn layer by layer, under itself as well.
TEST(Overlays, ShadowsAroundABoxMatchTheLayeredOnesAndLeaveItsInsideAlone)
{
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
               && std::abs(qBlue(a) - qBlue(b)) <= 2 && std::abs(qAlpha(a) - qAlpha(b)) <= 2;
    };
    struct Case
    {
        const char *name;
        QRectF box;
        bool dark;
        int ratio;
    };
    const Case cases[] = {{"dialog", QRectF(40, 30, 300, 220), false, 1},
                          {"dark dialog", QRectF(40, 30, 300, 220), true, 1},
                          {"dialog at two device pixels", QRectF(40, 30, 300, 220), false, 2},
                          {"narrowest tiled box", QRectF(60, 40, 70, 90), false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<velto::design::VeltoShadow> shadows = DashShadows::modal(c.dark);
        const auto paint = [&](bool layered) {
            QImage image(QSize(400, 300) * c.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            if (layered)
                paintDashShadowLayers(painter, c.box, 16, shadows);
            else
                paintDashShadows(painter, c.box, 16, shadows);
            return image;
        };
        const QImage tiled = paint(false);
        const QImage layered = paint(true);
        const QRegion covered = dashShadowCovered(c.box, 16);
        int around = 0;
        int shaded = 0;
        int mismatched = 0;
        for (int y = 0; y < tiled.height(); ++y) {
            for (int x = 0; x < tiled.width(); ++x) {
                const QPoint logical(x / c.ratio, y / c.ratio);
                const QRgb shown = tiled.pixel(x, y);
                if (covered.contains(logical)) {
                    if (shown != qRgb(255, 255, 255))
                        ++mismatched;
                    continue;
                }
                ++around;
                shaded += shown != qRgb(255, 255, 255) ? 1 : 0;
                mismatched += near(shown, layered.pixel(x, y)) ? 0 : 1;
            }
        }
        EXPECT_EQ(mismatched, 0);
        EXPECT_GT(shaded, 0);
        EXPECT_LT(shaded, around);
        // Below the box its shadow darkens the white; inside, the layers would have too.
        const QPoint below(int(c.box.center().x()), int(c.box.bottom()) + 4);
        EXPECT_NE(tiled.pixel(below * c.ratio), qRgb(255, 255, 255));
        EXPECT_NE(layered.pixel(c.box.center().toPoint() * c.ratio), qRgb(255, 255, 255));
    }
    // A thumb-sized box at half pixels: layered, under itself too.
    QImage image(QSize(60, 60), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintDashShadows(
            painter, QRectF(20.5, 20.5, 20, 20), 10,
            velto::design::elevationShadows(velto::design::VeltoElevation::Thumb, false));
    }
    EXPECT_NE(image.pixel(30, 30), qRgb(255, 255, 255));
}
