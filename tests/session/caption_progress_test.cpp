// A window's caption during a long job: "n Records Completed" when asked, at
// most every 50 ms when paced, and the window's own caption at the end.
#include <QStringList>

#include <gtest/gtest.h>

#include "session/caption_progress.h"
#include "support/fake_monotonic_clock.h"

namespace airv::session {
namespace {

TEST(CaptionProgress, ShowsTheCountAndGivesTheCaptionBack) {
    QStringList captions;
    CaptionProgress progress([&captions](const QString& text) { captions << text; });
    progress.Show(0);
    progress.Show(34800);
    progress.End(QStringLiteral("office-day.arvd"));
    EXPECT_EQ(captions,
              (QStringList{"0 Records Completed", "34800 Records Completed", "office-day.arvd"}));
    EXPECT_EQ(CaptionProgress::Text(7), "7 Records Completed");
}

TEST(CaptionProgress, PacedAtAHumanRate) {
    testing::FakeMonotonicClock clock;
    clock.Set(1000);
    QStringList captions;
    CaptionProgress progress([&captions](const QString& text) { captions << text; }, &clock);
    struct Step {
        qint64 advanceMs;
        qint64 records;
        bool shown;
    };
    const Step steps[] = {
        {0, 1, true},                    // the first report is shown at once
        {10, 2, false},                  // then nothing within 50 ms
        {39, 3, false},                  // 49 ms after the last shown
        {1, 4, true},                    // 50 ms
        {49, 5, false}, {500, 6, true},  // a long step: shown, and the pace starts again
        {0, 7, false},
    };
    QStringList expected;
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        progress.ShowPaced(s.records);
        if (s.shown) expected << CaptionProgress::Text(s.records);
        EXPECT_EQ(captions, expected) << "after " << s.records;
    }
    // An unpaced report resets the pace.
    progress.Show(8);
    clock.Advance(20);
    progress.ShowPaced(9);
    EXPECT_EQ(captions.last(), CaptionProgress::Text(8));
}

}  // namespace
}  // namespace airv::session
