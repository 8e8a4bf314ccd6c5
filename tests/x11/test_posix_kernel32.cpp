// kernel32 of the X11 platform: the performance counter, the OS version, the module handle.
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

// Checks three kernel32 services with plain calls: time in nanosecond ticks, version data guarded
// by a size field, and module handles that stay the same between lookups.
TEST(PosixKernel32, CounterRunsAtItsFrequencyOnTheMonotonicClock) {
  LARGE_INTEGER frequency{}, before{}, after{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000000);
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  Sleep(20);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  EXPECT_GE(after.QuadPart - before.QuadPart, frequency.QuadPart / 50) << "Sleep(20) is 20 ms";
}

TEST(PosixKernel32, VersionIsWindows10AndChecksTheStructureSize) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  // Five 4-byte fields and a 128-byte string make 20 + 128 = 148.
  ASSERT_EQ(sizeof(OSVERSIONINFOA), 148u);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMajorVersion, 10u);
  // 100 is not the size of the structure, so the call must refuse it.
  info.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&info));
}

TEST(PosixKernel32, ModuleHandlesOfTheProgramAndOfTheSystemDllsProvidedHere) {
  HMODULE program = GetModuleHandleA(nullptr);
  EXPECT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), program);
  HMODULE user32 = GetModuleHandleA("user32.dll");
  EXPECT_NE(user32, nullptr);
  EXPECT_NE(user32, program);
  // The lookup ignores case and does without the ".dll" ending.
  EXPECT_EQ(GetModuleHandleA("USER32"), user32);
  EXPECT_EQ(GetModuleHandleA("xinput1_4.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

}  // namespace
