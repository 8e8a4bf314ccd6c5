// The performance counter on the monotonic clock, in nanoseconds.
#include <time.h>

#include <cerrno>

#include "platform/win32.h"

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000;
  return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) return FALSE;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened to 64 bits before multiplying: 5 s and 250 ns give 5000000250.
  counter->QuadPart = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns, as tv_nsec must stay below one second.
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep writes the remaining time into left, so a retry sleeps only the rest.
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}
