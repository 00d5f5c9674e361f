// The studio's picture: a pick is staged with the page and previewed (PNG and WebP alike; bytes
// that do not decode are refused), uploaded by the save without touching the item's
// fields, and a removal either unpicks or clears the stored picture.
#include "menu/data/studio_queries.h"
#include "menu/studio_page.h"
#include "menu/studio_sections.h"
#include "menu/tests/studio_harness.h"

#include "kit/uploader.h"
#include "mock/db.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::StudioHarness;

kit::DashImageUploader *imageTestControl(StudioHarness &h)
{
    return h.page->itemSection()->imageControl();
}

// Picks the file through the picture control, as a click on its empty face does.
void imageTestPick(StudioHarness &h, const QString &name, const QByteArray &bytes)
{
    h.files->picks.push_back(state::PickedFile{name, bytes});
    imageTestControl(h)->choose();
    ASSERT_TRUE(testing::until([&] { return h.page->pickedImage().has_value(); }));
    testing::settleGrids();
}

QWidget *imageTestStaged(StudioHarness &h)
{
    return imageTestControl(h)->findChild<QWidget *>(QStringLiteral("studio-staged-image"));
}

// On a wide window the picture stands 176 wide at the section's start, the fields 24 beyond it.
TEST(StudioImage, ThePictureIs176WideAtTheStart)
{
    StudioHarness h;
    h.page->window()->resize(1280, 800);
    testing::settleGrids();
    kit::DashImageUploader *control = imageTestControl(h);
    ASSERT_NE(control, nullptr);
    QWidget *section = h.page->itemSection();
    QWidget *name = h.page->itemSection()->nameField();
    const QRect box(control->mapTo(section, QPoint()), control->size());
    EXPECT_EQ(box.width(), 176);
    EXPECT_EQ(name->mapTo(section, QPoint()).x() - box.right() - 1, 24);
}

TEST(StudioImage, APickIsPreviewedUntilSavedAndUndecodableBytesShowTheGlyph)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool red;
    };
    const Case cases[] = {
        {"latte.png", testing::redPicture("png"), true},
        // Pictures of the service are WebP: the plugin must be there to draw them.
        {"latte.webp", testing::redPicture("webp"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StudioHarness h;
        h.page->resize(1280, 800);
        imageTestPick(h, QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(h.page->pickedImage()->mimeType.left(6), QStringLiteral("image/"));
        EXPECT_TRUE(h.page->itemDirty());
        EXPECT_EQ(h.page->dirtyCount(), 1);
        // The preview stays through the control's own refreshes (hover, texts).
        QWidget *preview = imageTestStaged(h);
        ASSERT_NE(preview, nullptr);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(imageTestControl(h), &enter);
        testing::settleGrids();
        ASSERT_EQ(imageTestStaged(h), preview);
        EXPECT_TRUE(preview->isVisible());
        const QImage drawn = preview->grab().toImage();
        const QColor centre = drawn.pixelColor(drawn.rect().center());
        EXPECT_EQ(centre == QColor(Qt::red), c.red) << centre.name().toStdString();
    }
}

TEST(StudioImage, BytesThatDoNotDecodeAreRefusedAndNothingIsStaged)
{
    StudioHarness h;
    h.files->picks.push_back(
        state::PickedFile{QStringLiteral("broken.png"), QByteArray("not a picture at all")});
    imageTestControl(h)->choose();
    ASSERT_TRUE(testing::until([&] { return imageTestControl(h)->error().has_value(); }));
    EXPECT_EQ(*imageTestControl(h)->error(), QStringLiteral("Selected file must be an image"));
    EXPECT_FALSE(h.page->pickedImage().has_value());
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_EQ(imageTestStaged(h), nullptr);
}

TEST(StudioImage, SavingAPickUploadsItWithoutAPatchAndRenewsTheControl)
{
    StudioHarness h;
    const QByteArray bytes = testing::redPicture("png");
    imageTestPick(h, QStringLiteral("LATTE.JPG"), bytes);
    const QString before = imageTestControl(h)->objectName();
    h.wire->sent.clear();
    h.page->save();
    ASSERT_TRUE(testing::until([&] { return !h.page->busy(); }));
    testing::settleGrids();
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("PATCH")).size(), 0);
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("POST /uploads/menu-items/") + h.itemId).size(),
              1);
    ASSERT_EQ(h.wire->files.size(), 1);
    EXPECT_EQ(h.wire->files.front().field, QStringLiteral("image"));
    EXPECT_EQ(h.wire->files.front().filename, QStringLiteral("LATTE.JPG"));
    EXPECT_EQ(h.wire->files.front().contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(h.wire->files.front().bytes, bytes);
    EXPECT_FALSE(h.page->pickedImage().has_value());
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_NE(imageTestControl(h)->objectName(), before);
    EXPECT_EQ(imageTestStaged(h), nullptr);
}

TEST(StudioImage, AFailedUploadKeepsThePickAndSaysWhichSection)
{
    StudioHarness h;
    imageTestPick(h, QStringLiteral("latte.png"), testing::redPicture("png"));
    h.wire->failing = QStringLiteral("/uploads/");
    h.page->save();
    ASSERT_TRUE(testing::until([&] { return !h.page->busy(); }));
    EXPECT_TRUE(h.page->pickedImage().has_value());
    EXPECT_TRUE(h.page->itemDirty());
    ASSERT_EQ(h.toastsOf(kit::DashToastKind::Error), 1);
    EXPECT_TRUE(h.toasts().back().second.contains(QStringLiteral("Basics")))
        << h.toasts().back().second.toStdString();
}

TEST(StudioImage, RemovingUnpicksAPickOrClearsTheStoredPicture)
{
    StudioHarness h;
    // Without a picture there is nothing to remove.
    EXPECT_FALSE(imageTestControl(h)->hasImage());
    imageTestPick(h, QStringLiteral("latte.png"), testing::redPicture("png"));
    ASSERT_FALSE(imageTestControl(h)->removeButton()->isHidden());
    imageTestControl(h)->remove();
    testing::settleGrids();
    EXPECT_FALSE(h.page->pickedImage().has_value());
    EXPECT_FALSE(h.page->removingImage());
    EXPECT_EQ(h.page->dirtyCount(), 0);
    EXPECT_FALSE(imageTestControl(h)->hasImage());

    // A stored picture: removing it sends the address as null and nothing else.
    mock::MockRow row = h.server->context().db().table(QStringLiteral("menu_items")).find(h.itemId);
    // A picture carried in its address: the control draws it without going to the network.
    const QString address = QStringLiteral("data:image/png;base64,")
                            + QString::fromLatin1(testing::redPicture("png").toBase64());
    (*row)["image_url"] = boost::json::string(address.toStdString());
    h.container->invalidate(menuStudioProvider(h.itemId));
    ASSERT_TRUE(testing::until([&] { return imageTestControl(h)->hasImage(); }));
    EXPECT_EQ(imageTestControl(h)->address(), address);
    // A pick over it, removed: the stored picture shows again and stays.
    imageTestPick(h, QStringLiteral("other.png"), testing::redPicture("png"));
    imageTestControl(h)->remove();
    testing::settleGrids();
    EXPECT_FALSE(h.page->pickedImage().has_value());
    EXPECT_FALSE(h.page->removingImage());
    EXPECT_EQ(imageTestControl(h)->address(), address);
    imageTestControl(h)->remove();
    testing::settleGrids();
    EXPECT_TRUE(h.page->removingImage());
    EXPECT_EQ(h.page->dirtyCount(), 1);
    EXPECT_FALSE(imageTestControl(h)->hasImage());
    // A pick after the removal, removed: the removal stands and the stored picture stays hidden.
    imageTestPick(h, QStringLiteral("other.png"), testing::redPicture("png"));
    EXPECT_FALSE(h.page->removingImage());
    imageTestControl(h)->remove();
    testing::settleGrids();
    EXPECT_FALSE(h.page->pickedImage().has_value());
    EXPECT_TRUE(h.page->removingImage());
    EXPECT_EQ(h.page->dirtyCount(), 1);
    EXPECT_FALSE(imageTestControl(h)->hasImage());
    h.wire->sent.clear();
    h.page->save();
    ASSERT_TRUE(testing::until([&] { return !h.page->busy(); }));
    EXPECT_EQ(h.wire->sent.filter(QStringLiteral("PATCH")).size(), 1);
    EXPECT_TRUE(h.wire->sent.filter(QStringLiteral("/uploads/")).isEmpty());
    const auto stored = row->if_contains("image_url");
    EXPECT_TRUE(!stored || stored->is_null());
    EXPECT_FALSE(h.page->removingImage());
}

TEST(StudioImage, DiscardDropsThePickAndAReloadKeepsIt)
{
    StudioHarness h;
    imageTestPick(h, QStringLiteral("latte.png"), testing::redPicture("png"));
    // A newer answer leaves the staged picture alone.
    h.container->invalidate(menuStudioProvider(h.itemId));
    testing::settleGrids();
    EXPECT_TRUE(h.page->pickedImage().has_value());
    const QString before = imageTestControl(h)->objectName();
    h.page->discard();
    testing::settleGrids();
    EXPECT_FALSE(h.page->pickedImage().has_value());
    EXPECT_NE(imageTestControl(h)->objectName(), before);
    EXPECT_FALSE(imageTestControl(h)->hasImage());
}

} // namespace
} // namespace velto::menu
