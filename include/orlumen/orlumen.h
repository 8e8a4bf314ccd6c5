// Orlumen: an OpenGL 3.x application framework. This one header is all a program includes.
//
// A program derives a class from GL3Application, overrides init, update, render and shutdown,
// and writes the entry point as on Windows:
//
//   int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
//     MyScene scene;
//     return scene.run();
//   }
//
// On Windows the C run time calls WinMain. On Linux the framework's X11 platform brings main(),
// which sets __argc and __argv and calls the program's WinMain; Win32, WGL and GDI+ come from the
// platform's own declarations, reached through platform/win32.h like everything else here.
//
// Data files are read relative to the working directory, as GL3Application::loadShaderProgram
// and loadTexture are given them.
#pragma once

#include "app/GL3Application.h"
#include "gl/GLFunctions.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "math/Angles.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "orlumen/Version.h"
#include "resources/Texture2D.h"
