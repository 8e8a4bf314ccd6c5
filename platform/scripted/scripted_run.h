// The real Demo on the scripted platform, for a given number of frames: its shaders are read from
// Content/ as usual, the driver accepts them, and its texture is a 4 x 4 bitmap.
//
//   script::reset();
//   script::current().recordCalls = false;  // e.g. to count the framework's own allocations
//   int exitCode = script::runDemoFrames(100);
//
// runDemoFrames keeps the rest of the current script (hooks such as onSwapBuffers included).
#pragma once

#include "demo/Demo.h"
#include "platform/scripted/script.h"

namespace script {

// Runs Demo::run() to the end; the result is its exit code (0 after a normal close).
inline int runDemoFrames(int frames) {
  scriptDemoRun(frames);
  Demo demo;
  return demo.run();
}

}  // namespace script
