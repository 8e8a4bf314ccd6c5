/// @file
/// @brief Orlumen, an OpenGL 3.x application framework: the one header a program includes.
///
/// It brings GL3Application, Keyboard, Mouse, Vector3, Matrix3, Matrix4, the angle helpers,
/// Texture2D, every GL entry point the framework declares, the Win32 names a program writes
/// (platform/win32.h) and the framework's version (Version.h), and nothing of the
/// implementation.
///
/// A program derives a class from GL3Application, overrides init, update, render and shutdown,
/// and writes the entry point as on Windows:
///
/// @code
/// #include <orlumen/orlumen.h>
///
/// int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
///   MyScene scene;
///   return scene.run();
/// }
/// @endcode
///
/// On Windows the C run time calls WinMain. On Linux the framework's X11 platform brings main(),
/// which sets __argc and __argv and calls the program's WinMain.
///
/// The headers include each other by paths relative to themselves, so no header of the program's
/// own (a math/Vector3.h of its own, say) can stand in for one of them.
#pragma once

#include "Version.h"
#include "app/GL3Application.h"
#include "gl/GLFunctions.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "math/Angles.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "resources/Texture2D.h"
