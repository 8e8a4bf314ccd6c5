// OpenGL above version 1.1: every core profile function up to 4.6 (gl/GLEntryPoints.h, generated
// from the Khronos registry), each looked up with wglGetProcAddress on its first call and cached
// in pfn<Name>. A failed lookup ends the process with an assertion naming the pointer.
//
// Also the process-wide extension set, filled once under a dummy window.
#pragma once

#include "gl/GLEntryPoints.h"
#include "platform/win32.h"

// EXT_texture_filter_anisotropic: not core, but the framework's texture loader asks for it.
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#  define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#  define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

// True when name is exactly one token of the OpenGL or WGL extension list. The first query
// fills the set under a dummy window; an empty set is filled again at the next query.
bool isExtensionSupported(const char* name);
