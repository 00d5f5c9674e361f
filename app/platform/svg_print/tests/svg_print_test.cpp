// Drawing and printing through the loaded module.
#include "platform/svg_print/svg_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace velto::platform::svg_print;

namespace {

// A red bar twice as wide as it is high, filling its view.
const QByteArray kWideBar = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10'>"
                            "<rect width='20' height='10' fill='#ff0000'/></svg>";

// The image starts out uninitialised, so it is filled with white; a pixel the drawing leaves alone
// can then be compared with that colour.
QImage drawnSquare(const SvgDrawing &drawing)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing.render(painter, QRectF(0, 0, 40, 40));
    painter.end();
    return image;
}

TEST(SvgPrintModule, LoadsFromTheProgramsFolder)
{
    // Checked apart from loading, so a module that was not put in the folder can be told from one
    // that fails to load.
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath()).exists(moduleFileName()));
    QString error;
    EXPECT_NE(svgPrint(&error), nullptr) << error.toStdString();
}

TEST(SvgDrawing, FillsTheBoxAsItsAspectModeSays)
{
    const auto stretched = svgDrawing(kWideBar, Qt::IgnoreAspectRatio);
    const auto kept = svgDrawing(kWideBar, Qt::KeepAspectRatio);
    // Stops the test here, as both pointers are dereferenced next.
    ASSERT_TRUE(stretched && kept);
    const QImage whole = drawnSquare(*stretched);
    const QImage fitted = drawnSquare(*kept);
    const QColor red(0xff, 0, 0);
    // Stretched, the bar covers the square; kept, it is as wide but half as high, centred.
    EXPECT_EQ(whole.pixelColor(20, 2), red);
    EXPECT_EQ(whole.pixelColor(20, 37), red);
    // The 20 by 10 view scales by min(40 / 20, 40 / 10) = 2 to 40 by 20 and so fills rows 10 to
    // 29: row 20 is red, rows 2 and 37 stay white.
    EXPECT_EQ(fitted.pixelColor(20, 20), red);
    EXPECT_EQ(fitted.pixelColor(20, 2), QColor(Qt::white));
    EXPECT_EQ(fitted.pixelColor(20, 37), QColor(Qt::white));
}

TEST(SvgDrawing, BytesThatAreNoSvgDrawNothing)
{
    // Nothing at all, the signature of another image format, and an SVG tag that is never closed.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\x89PNG\r\n\x1a\n", 8),
                                    QByteArray("<svg xmlns='http://www.w3.org/2000/svg'")})
        EXPECT_EQ(svgDrawing(bytes), nullptr) << bytes.toStdString();
}

TEST(PrintJob, PrintsAtTheResolutionItWasGiven)
{
    SvgPrint *module = svgPrint();
    ASSERT_NE(module, nullptr);
    // No dialog is opened, so the resolution read below is the one set when the job was made.
    const auto job = module->printJob(QStringLiteral("Table codes"), 72);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->device().logicalDpiX(), 72);
    EXPECT_EQ(job->device().logicalDpiY(), 72);
}

} // namespace
