// The one definition of an OpenGL entry point, shared by gl/gl.cpp and the generated
// gl/GLEntryPoints.cpp. Included by those two only.
#pragma once

#include "gl/EntryPoint.h"

// A missing entry point must end the process in every build type.
#undef NDEBUG
#include <cassert>

// Defines gl<name> with its cached pointer pfn<name>: the first call looks the exact core name up,
// every later call costs one test. One row per line, so that an assertion names its own row.
#define ORLUMEN_GL_ENTRY_POINT(Result, name, parameters, arguments)                  \
  static decltype(&gl##name) pfn##name = 0;                                          \
  Result APIENTRY gl##name parameters {                                              \
    if (pfn##name == 0) pfn##name = getProcAddress<decltype(pfn##name)>("gl" #name); \
    assert(pfn##name != 0);                                                          \
    return pfn##name arguments;                                                      \
  }
