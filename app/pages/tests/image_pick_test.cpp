// The image control's pick routine asks the file gateway for no more than the control takes, and
// tells the control of a larger picture rather than handing it bytes.
#include "pages/image_pick.h"

#include "platform/provider_container.h"
#include "state/data/core_providers.h"
#include "state/testing/gateways.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace velto::pages {
namespace {

// Holds one pick's fixture. The members build in order, so the gateway exists before the container
// that overrides the provider with it, and the owner, declared last, is destroyed first.
struct PickRun
{
    std::shared_ptr<state::testing::MemoryFileGateway> files
        = std::make_shared<state::testing::MemoryFileGateway>();
    platform::ProviderContainer container{
        {state::fileGatewayProvider.overrideWithValue(std::shared_ptr<state::FileGateway>(files))}};
    QObject owner;

    // What the routine answered, once it did.
    std::optional<kit::DashPickAnswer> pick()
    {
        // The callback writes to this local by reference, so the answer has to arrive before
        // pick() returns. Events are processed once for an answer that comes through the event
        // loop, and an empty optional means the callback never ran.
        std::optional<kit::DashPickAnswer> answer;
        imagePicker(container, &owner)([&](kit::DashPickAnswer given) { answer = given; });
        QCoreApplication::processEvents();
        return answer;
    }
};

TEST(ImagePick, APictureOverTheCapIsToldAsTooLargeWithoutItsBytes)
{
    constexpr qint64 cap = kit::DashImageUploader::kMaxBytes;
    struct Case
    {
        const char *name;
        qint64 size;
        bool tooLarge;
    };
    // The cap is inclusive: a file of exactly cap bytes is handed over, and one of cap + 1 is
    // refused.
    const Case cases[] = {
        {"at-the-cap.png", cap, false},
        {"one-past.png", cap + 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PickRun run;
        run.files->picks.push_back(
            state::PickedFile{QString::fromLatin1(c.name), QByteArray(c.size, 'x')});
        const std::optional<kit::DashPickAnswer> answer = run.pick();
        ASSERT_TRUE(answer.has_value());
        // Comparing the whole vector proves that the gateway was asked once and with the control's
        // own cap.
        EXPECT_EQ(run.files->pickedMaxBytes, std::vector<qint64>{cap});
        if (c.tooLarge) {
            const auto *tooLarge = std::get_if<kit::DashPickTooLarge>(&*answer);
            ASSERT_NE(tooLarge, nullptr);
            EXPECT_EQ(tooLarge->name, QString::fromLatin1(c.name));
        } else {
            const auto *file = std::get_if<kit::DashPickedFile>(&*answer);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->bytes.size(), c.size);
            // The bytes are all 'x', which is no PNG, so this type cannot come from the content.
            EXPECT_EQ(file->mimeType, QStringLiteral("image/png"));
        }
    }
}

TEST(ImagePick, ACancelledPickAnswersNothing)
{
    PickRun cancelled;
    const auto nothing = cancelled.pick();
    // The outer optional shows that the callback ran, and the monostate inside it that no file
    // came.
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*nothing));
}

} // namespace
} // namespace velto::pages
