// The real Demo on the scripted platform: no display and no driver, so what runs is the
// framework and the scene, with the platform answering from plain state. The platform records
// nothing, so it allocates nothing per call either.
//
//   bench_frames <frames> [--allocations] [--input]
//
// Runs the first frame and then <frames> more, and closes the window. With --input the user
// types and moves the mouse all the while: before each frame a key goes down and up, its
// character is typed, and four raw mouse movements arrive, each with its cursor move. With
// --allocations it counts the heap allocations of those <frames> frames (from the return of the
// first SwapBuffers to the return of the last; with --input, from the second) and prints
// "allocations <count> <frames> <startup>", the last being the count before that, which shows the
// hook at work. Without it, it is the workload that callgrind counts instructions of.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/frames/alloc_counter.h"
#include "demo/Demo.h"
#include "platform/scripted/script.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: bench_frames <frames> [--allocations]\n");
    return 2;
  }
  const int frames = std::atoi(argv[1]);
  bool countAllocations = false;
  bool input = false;
  for (int i = 2; i < argc; ++i) {
    countAllocations = countAllocations || std::strcmp(argv[i], "--allocations") == 0;
    input = input || std::strcmp(argv[i], "--input") == 0;
  }

  script::reset();
  script::Script& s = script::current();
  s.recordCalls = false;
  s.bitmaps["Content/Textures/classic_floor_tile_diffuse.jpg"] = script::patternBitmap(512, 512);
  s.closeAfterSwaps = 1 + frames;
  s.swapLimit = 0;
  std::uint64_t allocations = 0;
  std::uint64_t startup = 0;
  int counted = 0;
  // One raw-input record, handed out for every movement: the script's list does not grow.
  RAWINPUT movement = RAWINPUT();
  movement.header.dwType = RIM_TYPEMOUSE;
  movement.data.mouse.lLastX = 3;
  movement.data.mouse.lLastY = -2;
  s.rawInput.push_back(movement);
  int cursor = 0;
  const auto deliverInput = [&] {
    const HWND window = script::activeWindow();
    script::post(window, WM_KEYDOWN, 'A', 0x001E0001);
    script::post(window, WM_CHAR, 'a', 0x001E0001);
    script::post(window, WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u));
    for (int i = 0; i < 4; ++i) {
      cursor = (cursor + 3) & 0x3FF;
      script::post(window, WM_INPUT, RIM_INPUT, 1);
      script::post(window, WM_MOUSEMOVE, 0, static_cast<LPARAM>(cursor | (100 << 16)));
    }
  };
  // With input the count starts a frame later: the platform's recorder makes the entry of each
  // message's name the first time it sees it.
  const int countFrom = input ? 2 : 1;
  if (countAllocations) alloc_counter::start();
  s.onSwapBuffers = [&](int swaps) {
    if (input && swaps < 1 + frames) deliverInput();
    if (countAllocations && swaps == countFrom) {
      startup = alloc_counter::stop();
      alloc_counter::start();
    }
    if (countAllocations && swaps == 1 + frames) {
      allocations = alloc_counter::stop();
      counted = frames + 1 - countFrom;
    }
  };

  int code = 0;
  {
    Demo demo;
    code = demo.run();
  }
  const int swaps = script::count("SwapBuffers");
  if (code != 0 || swaps != 1 + frames) {
    std::fprintf(stderr, "bench_frames: exit code %d after %d swaps (wanted 0 after %d)\n", code,
                 swaps, 1 + frames);
    return 1;
  }
  if (countAllocations) {
    std::printf("allocations %llu %d %llu\n", static_cast<unsigned long long>(allocations), counted,
                static_cast<unsigned long long>(startup));
  }
  return 0;
}
