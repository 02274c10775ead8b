/*
 * Drives an image view's frame animation with a test clock and checks which picture it shows at
 * given moments. A view holds one plain image and a list of animation frames; starting shows the
 * first frame, and stopping or running out of repeats goes back to the plain image. Time moves
 * only through testsupport::advance(), so frame changes can be checked just before and at their
 * due time. The clock's count of pending timers shows whether a stopped or destroyed view has
 * cancelled its own.
 */
#include "platform/ui/ImageView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <memory>

using platform::ImageView;

namespace {

QPixmap solid(const QColor& colour, QSize size = {40, 20}) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// The picture a view paints, told apart by the pixmap it shares.
bool shows(const ImageView& view, const QPixmap& pixmap) {
    // Copies of a QPixmap keep the same cache key until one is modified, while two pixmaps made
    // apart differ even with equal pixels.
    return view.displayedImage().cacheKey() == pixmap.cacheKey();
}

struct Pictures {
    QPixmap plain = solid(Qt::white);
    QPixmap first = solid(Qt::red);
    QPixmap second = solid(Qt::blue);
};

// The duration covers one pass over all frames, not a single frame: 2.0 s with these two frames
// gives 1 s each.
void prepare(ImageView& view, const Pictures& p, double duration) {
    view.setImage(p.plain);
    view.setAnimationImages({p.first, p.second});
    view.setAnimationDuration(platform::Seconds(duration));
}

TEST(ImageViewTest, AlternatesTwoFramesOneSecondEachWithoutEnd) {
    Pictures p;
    ImageView view;
    prepare(view, p, 2.0);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_TRUE(shows(view, p.plain));

    view.startAnimating();
    EXPECT_TRUE(view.isAnimating());
    EXPECT_EQ(view.currentFrameIndex(), 0);
    EXPECT_TRUE(shows(view, p.first));

    testsupport::advance(0.99);
    EXPECT_TRUE(shows(view, p.first));
    testsupport::advance(0.01);
    EXPECT_EQ(view.currentFrameIndex(), 1);
    EXPECT_TRUE(shows(view, p.second));
    testsupport::advance(1.0);
    EXPECT_TRUE(shows(view, p.first));

    // Repeat count 0: still going long after.
    testsupport::advance(61.5);
    EXPECT_TRUE(view.isAnimating());
    // 2.0 s had passed before this step, so the animation is at 63.5 s. That is 31 full passes of
    // 2 s and 1.5 s more, inside the second frame.
    EXPECT_TRUE(shows(view, p.second));
}

TEST(ImageViewTest, RepeatCountEndsOnThePlainImage) {
    struct Case {
        const char* name;
        int frames;
        double duration;
        int repeats;
        // Seconds from start to end: the duration of a pass times the repeats. With no duration
        // set, three frames of 1/30 s run twice, 6/30 = 0.2 s.
        double endsAfter;
    };
    const Case cases[] = {
        {"one pass of two frames", 2, 2.0, 1, 2.0},
        {"three passes of one frame", 1, 0.5, 3, 1.5},
        {"unset duration: 1/30 s a frame", 3, 0.0, 2, 6.0 / 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pictures p;
        ImageView view(p.plain);
        std::vector<QPixmap> frames;
        for (int i = 0; i < c.frames; ++i) {
            frames.push_back(solid(QColor::fromHsv(i * 60, 255, 255)));
        }
        view.setAnimationImages(frames);
        view.setAnimationDuration(platform::Seconds(c.duration));
        view.setAnimationRepeatCount(c.repeats);
        view.startAnimating();

        // Looks 1 ms before and 1 ms after the end, for example at 1.499 s and 1.501 s, so
        // rounding in the frame times does not matter.
        testsupport::advance(c.endsAfter - 0.001);
        EXPECT_TRUE(view.isAnimating());
        // The last frame stays up for its full time; the plain image returns only when the last
        // pass is over.
        EXPECT_TRUE(shows(view, frames.back()));
        testsupport::advance(0.002);
        EXPECT_FALSE(view.isAnimating());
        EXPECT_EQ(view.currentFrameIndex(), -1);
        EXPECT_TRUE(shows(view, p.plain));
    }
}

TEST(ImageViewTest, StopShowsThePlainImageAndCancelsTheTimer) {
    Pictures p;
    ImageView view;
    prepare(view, p, 2.0);
    // Timers are compared with this starting count and not with zero, so others already pending do
    // not disturb the test.
    const std::size_t idle = testsupport::clock().pendingCount();
    view.startAnimating();
    // Moves on to the second frame, so that the later start can be told from one that resumes
    // where it stopped.
    testsupport::advance(1.0);
    ASSERT_TRUE(shows(view, p.second));

    view.stopAnimating();
    EXPECT_FALSE(view.isAnimating());
    EXPECT_TRUE(shows(view, p.plain));
    EXPECT_EQ(testsupport::clock().pendingCount(), idle);

    // Starting again begins at the first frame.
    view.startAnimating();
    EXPECT_TRUE(shows(view, p.first));
}

TEST(ImageViewTest, FramesReplacedWhileAnimatingRestartTheAnimation) {
    Pictures p;
    ImageView view;
    prepare(view, p, 2.0);
    view.startAnimating();
    testsupport::advance(1.0);

    const QPixmap other = solid(Qt::green);
    // The second frame was showing. The new list begins at its own first frame with a full second
    // ahead, since the 2 s duration still applies.
    view.setAnimationImages({other, p.first});
    EXPECT_TRUE(view.isAnimating());
    EXPECT_TRUE(shows(view, other));
    testsupport::advance(1.0);
    EXPECT_TRUE(shows(view, p.first));

    // An empty list ends a running animation just as stopAnimating() does, back to the plain
    // image.
    view.setAnimationImages({});
    EXPECT_FALSE(view.isAnimating());
    EXPECT_TRUE(shows(view, p.plain));
    // Nothing to animate: starting does nothing.
    view.startAnimating();
    EXPECT_FALSE(view.isAnimating());
}

TEST(ImageViewTest, ADestroyedViewLeavesNoTimerBehind) {
    Pictures p;
    const std::size_t idle = testsupport::clock().pendingCount();
    {
        auto view = std::make_unique<ImageView>();
        prepare(*view, p, 2.0);
        view->startAnimating();
        EXPECT_GT(testsupport::clock().pendingCount(), idle);
    }
    EXPECT_EQ(testsupport::clock().pendingCount(), idle);

    // Deleted with its parent, as screens are.
    auto* parent = new QWidget;
    auto* child = new ImageView(parent);
    prepare(*child, p, 0.5);
    child->startAnimating();
    delete parent;
    EXPECT_EQ(testsupport::clock().pendingCount(), idle);
    // Runs well past the 0.25 s frame time, so a timer left behind would fire on the deleted view.
    testsupport::advance(5.0);
}

TEST(ImageViewTest, PaintsThePictureScaledToFitAndCentred) {
    ImageView view(solid(Qt::red, {40, 20}));
    view.resize(100, 100);
    QImage shot(view.size(), QImage::Format_ARGB32);
    // Starts transparent, so alpha 0 in the checks below means the view painted nothing there.
    shot.fill(Qt::transparent);
    view.render(&shot, {}, {}, QWidget::DrawChildren); // without the window's background

    // 40x20 fits as 100x50, with 25 px free above and below.
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(Qt::red));
    // The scale is the smaller of 100/40 = 2.5 and 100/20 = 5, which puts the picture at y 25 to
    // 75. This point and the next lie near its opposite corners.
    EXPECT_EQ(shot.pixelColor(1, 30), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(98, 70), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(50, 10).alpha(), 0);
    EXPECT_EQ(shot.pixelColor(50, 90).alpha(), 0);
    // The hint stays at the picture's own size although the view was resized.
    EXPECT_EQ(view.sizeHint(), QSize(40, 20));
}

} // namespace
