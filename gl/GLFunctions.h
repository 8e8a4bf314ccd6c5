/// @file
/// @brief OpenGL above version 1.1, and the extension query.
///
/// OpenGL above version 1.1: every core profile function up to 4.6 with its types and constants,
/// named and typed as the Khronos registry names them (`glCreateShader`, `glDrawElements`'s
/// `GL_ELEMENT_ARRAY_BUFFER`, ...; gl/GLEntryPoints.h, generated from the Khronos registry). Each
/// function is looked up with wglGetProcAddress on its first call and cached in pfn<Name>; a
/// failed lookup ends the process with an assertion naming the pointer. OpenGL 1.1 itself
/// (`glClear`, `glDrawArrays`, `GL_TRIANGLES`, ...) comes from platform/win32.h.
///
/// Also the process-wide extension set, filled once under a dummy window.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it. The
/// OpenGL functions may be called only while a context is current: in GL3Application::init(),
/// update(), render() and shutdown(). Every name here is there since 0.1.0.
#pragma once

#include "../platform/win32.h"
#include "GLEntryPoints.h"

// EXT_texture_filter_anisotropic: not core, but the framework's texture loader asks for it.
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

/// @brief True when name is exactly one token of the OpenGL or WGL extension list
/// (`isExtensionSupported("GL_EXT_texture_filter_anisotropic")`).
///
/// The first query fills the set under a dummy window of its own (the lists of a plain legacy
/// context); an empty set is filled again at the next query. Later answers come from that set,
/// also under the application's own context.
/// @param name the extension's name, compared byte by byte, case included
/// @return true when the name is in the set
/// @failure False, for every name, when the dummy window or its context cannot be made; the
///   next query tries again.
/// @when Any time, on the thread that runs the scene; by init() the context creation has filled
///   the set.
/// @since 0.1.0
bool isExtensionSupported(const char* name);
