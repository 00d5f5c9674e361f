// An image field's uploader on the form host offers a removal only where the form says what a
// removal sends, or while a pick held for the save stands: a remove that sends nothing and then
// shows the image again is an action offered and then refused.
#include "pages/form_image.h"
#include "pages/form_page.h"

#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/uploader.h"
#include "state/data/core_providers.h"
#include "state/forms/form_draft.h"
#include "state/testing/gateways.h"

#include "platform/widgets/providers.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <boost/json.hpp>

#include <memory>

#include <gtest/gtest.h>

namespace velto::pages::formimage {
namespace {

using pages::testing::settle;

// The draft knows the field as "logo", while the record handed to load carries it as "logo_url",
// the wire name set in imageForm. Both names must stay in step or the stored image never reaches
// the field.
const state::FormKey<QString> kLogo{"logo"};
const QString kStored = QStringLiteral("https://cdn.example/logo.png");

state::FormSpec imageForm()
{
    state::FormSpec spec;
    spec.fields = {state::imageField(kLogo, QStringLiteral("common.name"))
                       .wireName(QStringLiteral("logo_url"))
                       .notSent()};
    return spec;
}

// Finishes without awaiting anything and ignores both arguments, so a write ends with a default
// FormSaved and no request is made.
QCoro::Task<FormSaved> answerNothing(std::shared_ptr<api::DashboardApi>, boost::json::object)
{
    co_return FormSaved{};
}

// The tests turn on whether a write is given, not on what it sends, so one inert write serves both
// upload and removal.
FieldWrite nothingSent()
{
    FieldWrite write;
    write.send = answerNothing;
    return write;
}

// Held gives neither callback and loads an empty "logo_url", so an image can come from a pick
// alone; the other two start from kStored.
enum class Writes { UploadAndRemove, UploadOnly, Held };

struct Host : pages::testing::AreaFixture
{
    QMainWindow window;
    FormPage *page = nullptr;
    FormImage *image = nullptr;
    // Shared with the provider override, so a test can queue further picks after the page is
    // built.
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    const QByteArray pngBytes
        = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADU"
                                 "lEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

    explicit Host(Writes writes)
        : AreaFixture(pages::testing::bundledAreaStrings())
    {
        files->picks.push_back(state::PickedFile{QStringLiteral("logo.png"), pngBytes});
        start(QStringLiteral("en"), {state::fileGatewayProvider.overrideWithValue(
                                        std::shared_ptr<state::FileGateway>(files))});
        platform::widgets::setProviderContainer(&window, container.get());
        FormHostSpec spec;
        spec.name = QStringLiteral("image-page");
        page = new FormPage(*container, imageForm(), std::move(spec));
        FormImageWrites given;
        if (writes != Writes::Held)
            given.upload = [](const kit::DashPickedFile &) { return nothingSent(); };
        if (writes == Writes::UploadAndRemove)
            given.remove = [] { return nothingSent(); };
        image = new FormImage(*page, *container, kLogo, std::move(given));
        // A stored image where the service holds one; none where the form makes the record.
        page->load({{"logo_url", writes == Writes::Held ? "" : kStored.toStdString()}});
        image->uploader()->setAlwaysShowOverlay(true);
        // The window takes ownership of the page. As a member of Host it is destroyed before the
        // AreaFixture base, so the page goes while the container it refers to still exists.
        window.setCentralWidget(page);
        window.resize(800, 600);
        window.show();
        settle();
    }

    [[nodiscard]] bool removalOffered() const
    {
        kit::DashImageUploader *uploader = image->uploader();
        // Both halves matter: with UploadOnly an image is loaded, so hasImage alone would report a
        // removal. isHidden reads the button's own flag and ignores whether its ancestors are
        // shown.
        return uploader->hasImage() && !uploader->removeButton()->isHidden();
    }
};

// Returns at once if the condition already holds, otherwise runs the event loop for about 4000 ms
// at most. The last check counts a condition met during the final settle.
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 4000)
        settle(2);
    return condition();
}

TEST(FormImage, ARemovalIsOfferedOnlyWhereTheFormSaysWhatItSends)
{
    const struct
    {
        const char *name;
        Writes writes;
        bool offered;
    } rows[] = {
        {"an organisation's logo, uploaded and removed", Writes::UploadAndRemove, true},
        {"a brand image, uploaded only", Writes::UploadOnly, false},
    };
    for (const auto &row : rows) {
        Host h(row.writes);
        EXPECT_EQ(h.removalOffered(), row.offered) << row.name;
    }
}

// The held pick's removal drops the pick and goes with it; a new pick offers it again.
TEST(FormImage, AHeldPickOffersItsRemovalWhileItIsHeld)
{
    Host h(Writes::Held);
    kit::DashImageUploader *uploader = h.image->uploader();
    uploader->choose();
    ASSERT_TRUE(waitFor([&] { return h.image->picked().has_value(); }));
    // The pick can be set before the uploader has caught up with it, so events run once more
    // before the button is read.
    settle();
    EXPECT_TRUE(h.removalOffered());
    uploader->remove();
    settle();
    // Checked separately because removalOffered is false when either the image or the button is
    // gone, and here both must be.
    EXPECT_FALSE(h.image->picked().has_value());
    EXPECT_FALSE(uploader->hasImage());
    EXPECT_TRUE(uploader->removeButton()->isHidden());
    h.files->picks.push_back(state::PickedFile{QStringLiteral("again.png"), h.pngBytes});
    uploader->choose();
    ASSERT_TRUE(waitFor([&] { return h.image->picked().has_value(); }));
    settle();
    EXPECT_TRUE(h.removalOffered());
}

} // namespace
} // namespace velto::pages::formimage
