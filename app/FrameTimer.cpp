#include "app/FrameTimer.h"

#include <cmath>
#include <cstring>

#include "platform/win32.h"

// Every step below is rounded to float on purpose: the average must come out the same on every
// compiler, so intermediates are float variables (SSE rounds each operation on x86-64).

void FrameTimer::start(std::int64_t ticksPerSecond, std::int64_t counter) {
  m_initialised = true;
  m_ticksPerSecond = ticksPerSecond;
  m_lastCounter = counter;
  m_secondsPerTick = static_cast<float>(1.0 / static_cast<double>(ticksPerSecond));
}

bool FrameTimer::isOutlier(float elapsed, float average) {
  const float difference = elapsed - average;
  // Written as "not within" so that a NaN difference counts as an outlier.
  return !(std::fabs(difference) < 1.0f);
}

float FrameTimer::sample(std::int64_t counter) {
  const std::int64_t deltaTicks = counter - m_lastCounter;
  m_lastCounter = counter;
  const float elapsed = static_cast<float>(deltaTicks) * m_secondsPerTick;

  if (!isOutlier(elapsed, m_average)) {
    std::memmove(&m_history[1], &m_history[0], (kHistorySize - 1) * sizeof(float));
    m_history[0] = elapsed;
    if (m_count < kHistorySize) ++m_count;
  }

  float mean = 0.0f;
  for (int i = 0; i < m_count; ++i) mean = mean + m_history[i];
  if (m_count > 0) mean = mean / static_cast<float>(m_count);
  m_average = mean;
  return mean;
}

float measureFrameTime() {
  static FrameTimer timer;
  LARGE_INTEGER counter;
  if (!timer.started()) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    timer.start(frequency.QuadPart, counter.QuadPart);
  }
  QueryPerformanceCounter(&counter);
  return timer.sample(counter.QuadPart);
}
