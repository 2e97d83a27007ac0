// The stepped long job: steps on the event loop, progress at a human rate, an
// end when its window goes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <thread>
#include <vector>

#include "session/stepped_job.h"

namespace airv::session {
namespace {

TEST(SteppedJob, StepsOnTheEventLoopWithProgressAtMostEveryFiftyMs) {
    int steps = 0;
    std::vector<qint64> progressAt;
    QElapsedTimer since;
    since.start();
    SteppedJob job(
        [&] {
            // Each step is a few milliseconds of work.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            return ++steps < 100;
        },
        [&] { progressAt.push_back(since.elapsed()); });
    QSignalSpy finished(&job, &SteppedJob::finished);
    job.Start();
    // Nothing runs before the event loop does, except the first caption.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(progressAt.size(), 1u);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(steps, 100);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_FALSE(job.Running());
    // About 400 ms of work: several captions, never two within 50 ms.
    EXPECT_GE(progressAt.size(), 3u);
    EXPECT_LE(progressAt.size(), static_cast<std::size_t>(since.elapsed() / 50 + 1));
    for (std::size_t i = 1; i < progressAt.size(); ++i)
        EXPECT_GE(progressAt[i] - progressAt[i - 1], 50) << "caption " << i;
}

TEST(SteppedJob, EndsWhenItsWindowGoes) {
    auto* window = new QObject;
    int steps = 0;
    SteppedJob job([&] { return ++steps < 1000000; }, {});
    job.CancelWith(window);
    QSignalSpy finished(&job, &SteppedJob::finished);
    job.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps >= 3; }, 5000));
    window->deleteLater();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(finished[0][0].toBool());
    const int stepsAtEnd = steps;
    // Steps run from a zero timer: a job still stepping would step again in
    // each pass of the event loop.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
    EXPECT_EQ(steps, stepsAtEnd);
    EXPECT_LT(steps, 1000000);
}

}  // namespace
}  // namespace airv::session
