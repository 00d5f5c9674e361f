// The vector animation player: a document is drawn into its frame image, one that does not decode
// (or nests beyond the limit, or is empty) draws nothing, and frames advance only while playing
// with motion on.
#include "kit/lottie.h"

#include "design/tokens/motion.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::kit;

namespace {

// One teal disc moving across a 100 × 100 canvas over 60 frames.
const QByteArray kDisc = R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":"dot",
"ddd":0,"assets":[],"layers":[{"ddd":0,"ind":1,"ty":4,"nm":"dot","sr":1,"ks":{
"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":1,"k":[{"t":0,"s":[30,50,0],
"i":{"x":[0.5],"y":[1]},"o":{"x":[0.5],"y":[0]}},{"t":60,"s":[70,50,0]}]},
"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},"ao":0,"shapes":[
{"ty":"el","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[40,40]},"nm":"c"},
{"ty":"fl","c":{"a":0,"k":[0,0.5,0.5,1]},"o":{"a":0,"k":100},"nm":"f"}],
"ip":0,"op":60,"st":0,"bm":0}]})";

bool anyInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

struct MotionGuard
{
    explicit MotionGuard(bool reduced) { design::DashMotion::setReduced(reduced); }
    ~MotionGuard() { design::DashMotion::followPlatform(); }
};

} // namespace

TEST(DashLottieView, DrawsADocumentAndRefusesWhatDoesNotDecode)
{
    struct Row
    {
        const char *name;
        QByteArray document;
        bool draws;
    };
    const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    for (const Row &row : {
             Row{"a disc", kDisc, true},
             Row{"empty", QByteArray(), false},
             Row{"not JSON", QByteArray("<svg/>"), false},
             Row{"JSON but no animation", QByteArray(R"({"hello":1})"), false},
             // The player's parser would recurse once per level.
             Row{"nested beyond the limit", deep, false},
         }) {
        SCOPED_TRACE(row.name);
        DashLottieView view;
        view.resize(72, 72);
        view.setDocument(row.document);
        EXPECT_EQ(view.hasAnimation(), row.draws);
        EXPECT_EQ(!view.frameImage().isNull() && anyInk(view.frameImage()), row.draws);
    }
}

// A player built with its model cache keeps what it decoded by key: two documents must never share
// one, or the second view would draw the first document.
TEST(DashLottieView, EachDocumentDrawsItself)
{
    QByteArray red = kDisc;
    red.replace("[0,0.5,0.5,1]", "[1,0,0,1]");
    const auto centre = [](const QByteArray &document) {
        DashLottieView view;
        view.resize(100, 100);
        view.setDocument(document);
        return view.frameImage().pixelColor(30, 50);
    };
    const QColor teal = centre(kDisc);
    const QColor scarlet = centre(red);
    EXPECT_GT(teal.green(), 100);
    EXPECT_LT(teal.red(), 30);
    EXPECT_GT(scarlet.red(), 200);
    EXPECT_LT(scarlet.green(), 30);
    // The same bytes again draw the same.
    EXPECT_EQ(centre(kDisc), teal);
}

TEST(DashLottieView, NestingIsCountedOutsideStrings)
{
    EXPECT_FALSE(dashJsonNestsDeeperThan(R"({"a":"[[[[[[[[","b":[[1]]})", 3));
    EXPECT_TRUE(dashJsonNestsDeeperThan(R"({"a":[[[1]]]})", 3));
    EXPECT_FALSE(dashJsonNestsDeeperThan(R"({"a":"\"[[[[["})", 1));
}

TEST(DashLottieView, PlaysOnlyWhenAskedAndMotionIsOn)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        MotionGuard motion(reduced);
        QWidget host;
        auto *view = new DashLottieView(&host);
        view->resize(72, 72);
        view->setDocument(kDisc);
        host.show();
        EXPECT_FALSE(view->isRunning());
        view->setPlaying(true);
        EXPECT_EQ(view->isRunning(), !reduced);
        EXPECT_EQ(view->currentFrame(), 0);
        EXPECT_EQ(view->frameCount(), 60);
        const QImage first = view->frameImage();
        view->step();
        EXPECT_EQ(view->currentFrame(), 1);
        // Stopping goes back to the first frame.
        view->setPlaying(false);
        EXPECT_FALSE(view->isRunning());
        EXPECT_EQ(view->currentFrame(), 0);
        EXPECT_EQ(view->frameImage(), first);
    }
}
