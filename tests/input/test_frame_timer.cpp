// The frame timer fed with counter values, and measureFrameTime over the performance counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/FrameTimer.h"
#include "platform/win32.h"

namespace {

// Feeds frame times given in ticks; starts at counter 1000 so that a zero counter is not special.
class Feeder {
 public:
  explicit Feeder(std::int64_t ticksPerSecond) { timer.start(ticksPerSecond, m_counter); }
  float frame(std::int64_t ticks) {
    m_counter += ticks;
    return timer.sample(m_counter);
  }
  float frames(int n, std::int64_t ticks) {
    float result = 0.0f;
    for (int i = 0; i < n; ++i) result = frame(ticks);
    return result;
  }

  FrameTimer timer;

 private:
  std::int64_t m_counter = 1000;
};

TEST(FrameTimerTest, StartsEmpty) {
  FrameTimer timer;
  EXPECT_FALSE(timer.started());
  timer.start(10000000, 123456789);
  EXPECT_TRUE(timer.started());
  EXPECT_EQ(timer.count(), 0);
  EXPECT_EQ(timer.average(), 0.0f);
}

TEST(FrameTimerTest, FirstNearZeroSampleIsAccepted) {
  Feeder feeder(10000000);
  const float result = feeder.frame(3);
  EXPECT_EQ(feeder.timer.count(), 1);
  EXPECT_FLOAT_EQ(result, 3e-7f);
  EXPECT_EQ(feeder.timer.average(), result);
}

TEST(FrameTimerTest, AverageClimbsAsTheMeanOfTheSamplesSoFar) {
  Feeder feeder(1024);  // 1/1024 s per tick: every value below is exact
  EXPECT_EQ(feeder.frame(0), 0.0f);
  EXPECT_EQ(feeder.frame(16), 0.0078125f);  // (0 + 1/64) / 2
  EXPECT_EQ(feeder.frame(32), 0.015625f);   // (0 + 1/64 + 1/32) / 3
  EXPECT_EQ(feeder.timer.count(), 3);
}

// The history of `fill` frames of `fillTicks`, then one frame of `ticks` at 1024 ticks per second.
struct OutlierCase {
  const char* name;
  int fill;
  std::int64_t fillTicks;
  std::int64_t ticks;
  bool accepted;
};

class FrameTimerOutlierTest : public ::testing::TestWithParam<OutlierCase> {};

TEST_P(FrameTimerOutlierTest, SamplesAtLeastOneSecondFromTheAverageAreDiscarded) {
  const OutlierCase& c = GetParam();
  Feeder feeder(1024);
  const float before = feeder.frames(c.fill, c.fillTicks);
  const float after = feeder.frame(c.ticks);
  if (c.accepted) {
    EXPECT_EQ(feeder.timer.count(), std::min(c.fill + 1, FrameTimer::kHistorySize));
    EXPECT_NE(after, before);
  } else {
    EXPECT_EQ(feeder.timer.count(), c.fill);
    EXPECT_EQ(after, before);
  }
  EXPECT_EQ(feeder.timer.average(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, FrameTimerOutlierTest,
    ::testing::Values(
        // Full history of 0.25 s.
        OutlierCase{"ExactlyOneSecondSlower", 50, 256, 256 + 1024, false},
        OutlierCase{"JustUnderOneSecondSlower", 50, 256, 256 + 1023, true},
        OutlierCase{"ExactlyOneSecondFaster", 50, 256, 256 - 1024, false},
        OutlierCase{"JustUnderOneSecondFaster", 50, 256, 256 - 1023, true},
        // Part of the history filled: the average, not the count, is the reference.
        OutlierCase{"PartialHistoryExactlyOneSecond", 3, 512, 512 + 1024, false},
        OutlierCase{"PartialHistoryJustUnder", 3, 512, 512 + 1023, true},
        // A first frame of a second or more is discarded against the initial average of 0.
        OutlierCase{"FirstFrameOfOneSecond", 0, 0, 1024, false},
        OutlierCase{"FirstFrameJustUnder", 0, 0, 1023, true}),
    [](const ::testing::TestParamInfo<OutlierCase>& testCase) { return testCase.param.name; });

TEST(FrameTimerTest, SpikeIsDiscardedAndASmallerOneRaisesTheMean) {
  constexpr std::int64_t kTicksPerSecond = 10000000;
  Feeder feeder(kTicksPerSecond);
  const std::int64_t t = 166667;  // 60 Hz
  const float steady = feeder.frames(50, t);
  EXPECT_NEAR(steady, 0.0166667f, 1e-6f);

  EXPECT_EQ(feeder.frame(t + kTicksPerSecond * 3 / 2), steady);
  EXPECT_EQ(feeder.timer.count(), 50);

  const float raised = feeder.frame(t + kTicksPerSecond * 9 / 10);
  EXPECT_NEAR(raised - steady, 0.9f / 50.0f, 1e-6f);
}

TEST(FrameTimerTest, HistoryKeepsTheLastFiftySamples) {
  Feeder feeder(1024);
  feeder.frames(50, 512);  // 0.5 s
  ASSERT_EQ(feeder.timer.average(), 0.5f);
  // k frames of 0.25 s replace the oldest k of 0.5 s; every sum here is exact.
  for (int k = 1; k <= 52; ++k) {
    const float result = feeder.frame(256);
    const int halves = std::max(50 - k, 0);
    const float expected = (halves * 0.5f + (50 - halves) * 0.25f) / 50.0f;
    ASSERT_EQ(result, expected) << "after " << k << " frames of 0.25 s";
    ASSERT_EQ(feeder.timer.count(), 50);
  }
}

TEST(FrameTimerTest, PermanentSlowdownIsNeverAccepted) {
  Feeder feeder(1024);
  const float before = feeder.frames(10, 16);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(feeder.frame(1024 + 16), before) << "frame " << i;
  }
  EXPECT_EQ(feeder.timer.count(), 10);
}

// 2^25 ticks per second: one tick is 2^-25 s, exactly.
TEST(FrameTimerTest, OutlierDifferenceIsRoundedToFloat) {
  Feeder feeder(std::int64_t{1} << 25);
  feeder.frame(1);
  // 1 - 2^-25 is below 1, but as a float it is 1.0 (ties to even), so the frame is discarded.
  const float result = feeder.frame(std::int64_t{1} << 25);
  EXPECT_EQ(feeder.timer.count(), 1);
  EXPECT_EQ(result, std::ldexp(1.0f, -25));
}

TEST(FrameTimerTest, SumIsRoundedToFloatAfterEveryAddition) {
  Feeder feeder(std::int64_t{1} << 25);
  feeder.frame(1);
  feeder.frame(1);
  // Newest first: 0.5 + 2^-25 rounds back to 0.5 twice, so the mean is 0.5 / 3 rather than
  // (0.5 + 2^-24) / 3.
  const float result = feeder.frame(std::int64_t{1} << 24);
  EXPECT_EQ(feeder.timer.count(), 3);
  EXPECT_EQ(result, 0.5f / 3.0f);
}

TEST(FrameTimerTest, CounterGapsAreSixtyFourBit) {
  Feeder feeder(10000000);
  feeder.frame(std::int64_t{1} << 40);  // about 30 hours: discarded, but must not wrap
  EXPECT_EQ(feeder.timer.count(), 0);
  EXPECT_FLOAT_EQ(feeder.frame(100000), 0.01f);
}

struct OutlierTestCase {
  float elapsed;
  float average;
  bool outlier;
};

TEST(FrameTimerTest, OutlierTestIsStrictAndRejectsNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const OutlierTestCase cases[] = {
      {0.0f, 0.0f, false}, {0.99999994f, 0.0f, false},
      {1.0f, 0.0f, true},  {-1.0f, 0.0f, true},
      {2.5f, 1.5f, true},  {2.4999998f, 1.5f, false},
      {0.5f, 1.5f, true},  {1.0f, std::ldexp(1.0f, -25), true},  // the difference rounds to 1.0
      {nan, 0.0f, true},   {0.0f, nan, true},
      {inf, 0.0f, true},   {inf, inf, true},  // inf - inf is NaN
  };
  for (const OutlierTestCase& c : cases) {
    EXPECT_EQ(FrameTimer::isOutlier(c.elapsed, c.average), c.outlier)
        << "elapsed " << c.elapsed << ", average " << c.average;
  }
}

#ifdef _WIN32

TEST(MeasureFrameTimeTest, FirstCallIsNearZeroThenFrameTimesAreAveraged) {
  const float first = measureFrameTime();
  EXPECT_GE(first, 0.0f);
  EXPECT_LT(first, 0.01f);
  Sleep(20);
  // The mean of the near-zero first sample and one of at least 20 ms.
  EXPECT_GE(measureFrameTime(), 0.01f);
}

#else

// A counter that the test scripts, with every read counted.
struct ScriptedCounter {
  std::int64_t frequency = 0;
  std::vector<std::int64_t> values;
  std::size_t next = 0;
  int frequencyReads = 0;
};
ScriptedCounter g_counter;

}  // namespace

extern "C" BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  ++g_counter.frequencyReads;
  frequency->QuadPart = g_counter.frequency;
  return TRUE;
}

extern "C" BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter) {
  counter->QuadPart = g_counter.values.at(g_counter.next++);
  return TRUE;
}

namespace {

TEST(MeasureFrameTimeTest, FirstCallSetsUpThenEveryCallSamplesOnce) {
  g_counter.frequency = 1024;
  g_counter.values = {5000, 5001, 5001 + 16, 5001 + 16 + 2048, 5001 + 16 + 2048 + 32};

  // The first call reads the frequency and the counter twice: one tick, 1/1024 s.
  EXPECT_EQ(measureFrameTime(), 1.0f / 1024.0f);
  EXPECT_EQ(g_counter.frequencyReads, 1);
  EXPECT_EQ(g_counter.next, 2u);

  EXPECT_EQ(measureFrameTime(), (1.0f + 16.0f) / 1024.0f / 2.0f);
  EXPECT_EQ(measureFrameTime(), (1.0f + 16.0f) / 1024.0f / 2.0f);  // two seconds: discarded
  EXPECT_EQ(measureFrameTime(), (1.0f + 16.0f + 32.0f) / 1024.0f / 3.0f);
  EXPECT_EQ(g_counter.frequencyReads, 1);
  EXPECT_EQ(g_counter.next, 5u);
}

#endif

}  // namespace
