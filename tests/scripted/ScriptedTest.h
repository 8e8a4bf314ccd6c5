// What the scripted tests share: a fixture that resets the script, and an application whose
// virtual operations leave their mark among the platform calls.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scripted/script.h"
#include "tests/support/ExposedApplication.h"
#include "tests/support/TestWindow.h"

// Each test starts from the default script with nothing created.
class ScriptedTest : public ::testing::Test {
 protected:
  void SetUp() override { script::reset(); }
};

// The framework keeps process-wide state that nothing resets: the extension set, the cached
// entry points, the frame timer's history. CTest runs every test in a process of its own; a
// test after the first in one process (the binary run by hand) would see that state filled, so
// it is skipped rather than failed.
class FrameworkTest : public ScriptedTest {
 protected:
  void SetUp() override {
    static int testsInThisProcess = 0;
    if (++testsInThisProcess > 1)
      GTEST_SKIP() << "needs a process of its own: run it through ctest or with --gtest_filter";
    ScriptedTest::SetUp();
  }
};

// Notes "init", "render", "shutdown" and "update" among the platform calls, and runs a hook in
// each where a test sets one.
class ScriptedApplication : public ExposedApplication {
 public:
  std::function<void(ScriptedApplication&)> onInit;
  std::function<void(ScriptedApplication&)> onUpdate;
  std::function<void(ScriptedApplication&)> onRender;
  std::function<void(ScriptedApplication&)> onShutdown;
  std::vector<float> elapsed;  // what each update was given
  int initArgc = -1;
  char** initArgv = nullptr;

 protected:
  void init(int argc, char** argv) override {
    script::note("init");
    initArgc = argc;
    initArgv = argv;
    if (onInit) onInit(*this);
  }
  void render() override {
    script::note("render");
    if (onRender) onRender(*this);
  }
  void shutdown() override {
    script::note("shutdown");
    if (onShutdown) onShutdown(*this);
  }
  void update(float elapsedTimeSec) override {
    script::note("update", std::to_string(elapsedTimeSec));
    elapsed.push_back(elapsedTimeSec);
    if (onUpdate) onUpdate(*this);
  }
};

// text() of the recorded calls with one of these names (every call when empty), from the first
// call whose text() begins with `start` on.
inline std::vector<std::string> traceFrom(const std::string& start,
                                          std::initializer_list<const char*> names = {}) {
  std::vector<std::string> texts;
  const int first = script::find(start);
  if (first < 0) return texts;
  const std::vector<script::Call>& calls = script::calls();
  for (std::size_t i = static_cast<std::size_t>(first); i < calls.size(); ++i) {
    bool selected = names.size() == 0;
    for (const char* name : names) selected = selected || calls[i].name == name;
    if (selected) texts.push_back(calls[i].text());
  }
  return texts;
}

// A window on the script's first pixel format with a legacy context current on it, made without
// the framework's help; the GL entry points can then be looked up.
struct CurrentContext : TestWindow {
  CurrentContext() : TestWindow(64, 64, "ScriptedTestWindow") {
    setPixelFormat(1);
    makeLegacyContextCurrent();
  }
};
