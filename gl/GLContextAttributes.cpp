/*
 * Holds the requests that createGLContext passes in turn to wglCreateContextAttribsARB; each list
 * is a run of name and value pairs closed by a single 0.
 */
#include "gl/GLContextAttributes.h"

#include "gl/WGL_ARB_create_context.h"

namespace {

// clang-format off
const int kOpenGL32CoreAttributes[] = {
    WGL_CONTEXT_MAJOR_VERSION_ARB, 3,
    WGL_CONTEXT_MINOR_VERSION_ARB, 2,
    WGL_CONTEXT_FLAGS_ARB, WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
    WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
    0};
// Names no profile, nor does the 3.0 list: profiles begin with 3.2.
const int kOpenGL31Attributes[] = {
    WGL_CONTEXT_MAJOR_VERSION_ARB, 3,
    WGL_CONTEXT_MINOR_VERSION_ARB, 1,
    WGL_CONTEXT_FLAGS_ARB, WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
    0};
const int kOpenGL30Attributes[] = {
    WGL_CONTEXT_MAJOR_VERSION_ARB, 3,
    WGL_CONTEXT_MINOR_VERSION_ARB, 0,
    WGL_CONTEXT_FLAGS_ARB, WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
    0};
// clang-format on

}  // namespace

// The order here is the order of the attempts. The header declares the same size, so a new list
// means changing both.
const int* const kGLContextAttributeLists[3] = {kOpenGL32CoreAttributes, kOpenGL31Attributes,
                                                kOpenGL30Attributes};
