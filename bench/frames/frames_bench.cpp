// The real Demo on the scripted platform: no display and no driver, so what runs is the
// framework and the scene, with the platform answering from plain state. The platform records
// nothing, so it allocates nothing per call either.
//
//   bench_frames <frames> [--allocations]
//
// Runs the first frame and then <frames> more, and closes the window. With --allocations it
// counts the heap allocations of those <frames> frames (from the return of the first
// SwapBuffers to the return of the last) and prints "allocations <count> <frames> <startup>", the
// last being the count before the first SwapBuffers returned, which shows the hook at work.
// Without it, it is the workload that callgrind counts instructions of.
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
  const bool countAllocations = argc > 2 && std::strcmp(argv[2], "--allocations") == 0;

  script::reset();
  script::Script& s = script::current();
  s.recordCalls = false;
  s.bitmaps["Content/Textures/classic_floor_tile_diffuse.jpg"] = script::patternBitmap(512, 512);
  s.closeAfterSwaps = 1 + frames;
  s.swapLimit = 0;
  std::uint64_t allocations = 0;
  std::uint64_t startup = 0;
  int counted = 0;
  if (countAllocations) {
    alloc_counter::start();
    s.onSwapBuffers = [&](int swaps) {
      if (swaps == 1) {
        startup = alloc_counter::stop();
        alloc_counter::start();
      }
      if (swaps == 1 + frames) {
        allocations = alloc_counter::stop();
        counted = frames;
      }
    };
  }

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
