// The OpenGL 3.x context requests of createGLContext, strongest first: 3.2 core, 3.1 and 3.0,
// each forward-compatible and never with the debug flag. Shared with the tests, which ask the
// driver and the platform's WGL exactly what the framework asks.
#pragma once

extern const int* const kGLContextAttributeLists[3];
