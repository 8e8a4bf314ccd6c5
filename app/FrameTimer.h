// The smoothed frame timer: the mean of the last 50 accepted frame times, ignoring single frames
// that differ from the running average by a second or more.
#pragma once

#include <cstdint>

class FrameTimer {
 public:
  static constexpr int kHistorySize = 50;

  // The first sample: the counter frequency and the first counter value.
  void start(std::int64_t ticksPerSecond, std::int64_t counter);
  // One frame: the counter value now; returns the smoothed frame time in seconds.
  float sample(std::int64_t counter);

  // A frame time one second or more away from the running average (or NaN) is not taken in.
  static bool isOutlier(float elapsed, float average);

  bool started() const { return m_initialised; }
  int count() const { return m_count; }
  float average() const { return m_average; }

 private:
  bool m_initialised = false;
  std::int64_t m_ticksPerSecond = 0;
  std::int64_t m_lastCounter = 0;
  float m_secondsPerTick = 0.0f;
  float m_history[kHistorySize] = {};
  int m_count = 0;
  float m_average = 0.0f;
};

// The process's frame timer over QueryPerformanceCounter; called once per produced frame.
float measureFrameTime();
