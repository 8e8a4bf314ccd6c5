/// @file
/// OpenGL above version 1.1: every core profile function up to 4.6 with its types and constants,
/// named and typed as the Khronos registry names them (`glCreateShader`, `glDrawElements`'s
/// `GL_ELEMENT_ARRAY_BUFFER`, ...; gl/GLEntryPoints.h, generated from the Khronos registry). Each
/// function is looked up with wglGetProcAddress on its first call and cached in pfn<Name>; a
/// failed lookup ends the process with an assertion naming the pointer. OpenGL 1.1 itself
/// (`glClear`, `glDrawArrays`, `GL_TRIANGLES`, ...) comes from platform/win32.h.
///
/// Also the process-wide extension set, filled once under a dummy window.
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

/// True when name is exactly one token of the OpenGL or WGL extension list
/// (`isExtensionSupported("GL_EXT_texture_filter_anisotropic")`). The first query fills the set
/// under a dummy window; an empty set is filled again at the next query.
bool isExtensionSupported(const char* name);
