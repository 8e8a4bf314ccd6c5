// opengl32: the WGL context functions and the OpenGL 1.1 functions the framework calls directly.
// Later OpenGL functions are reached through gl/GLFunctions.h, which looks them up at run time.
#pragma once

#include "win32_types.h"

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
// OpenGL clamps values of this type to the range 0 to 1.
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_NO_ERROR 0
#define GL_POINTS 0x0000
#define GL_LINES 0x0001
#define GL_TRIANGLES 0x0004
#define GL_CULL_FACE 0x0B44
#define GL_DEPTH_TEST 0x0B71
#define GL_VIEWPORT 0x0BA2
#define GL_BLEND 0x0BE2
// Each row of client pixels starts at a multiple of this many bytes, 4 by default: a row of three
// RGB byte pixels holds 9 bytes but takes 12.
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_MAX_TEXTURE_SIZE 0x0D33
#define GL_TEXTURE_2D 0x0DE1
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#define GL_BYTE 0x1400
#define GL_UNSIGNED_BYTE 0x1401
#define GL_FLOAT 0x1406
#define GL_DEPTH_COMPONENT 0x1902
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_VENDOR 0x1F00
#define GL_RENDERER 0x1F01
#define GL_VERSION 0x1F02
#define GL_EXTENSIONS 0x1F03
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
// The four mipmap filters are valid only for GL_TEXTURE_MIN_FILTER, and the texture needs its full
// chain of levels to be sampled with them.
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_REPEAT 0x2901
#define GL_TEXTURE_BINDING_2D 0x8069
#define GL_RGBA8 0x8058
// The three buffer bits are separate, so one glClear can take several joined with |.
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_STENCIL_BUFFER_BIT 0x00000400
#define GL_COLOR_BUFFER_BIT 0x00004000

extern "C" {

// The device context needs its pixel format set first, with SetPixelFormat.
HGLRC WINAPI wglCreateContext(HDC hdc);
BOOL WINAPI wglDeleteContext(HGLRC context);
// A context is current per thread, and the gl functions act on the calling thread's one; a null
// context releases it.
BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC context);
HGLRC WINAPI wglGetCurrentContext(void);
HDC WINAPI wglGetCurrentDC(void);
typedef void (*PROC)(void);
// Needs a current context. Cast the result to the function's real type before calling it.
PROC WINAPI wglGetProcAddress(LPCSTR name);

const GLubyte* APIENTRY glGetString(GLenum name);
void APIENTRY glGetIntegerv(GLenum name, GLint* data);
// Reading an error also clears it, so a check can loop until GL_NO_ERROR; an error found here may
// come from a much earlier call.
GLenum APIENTRY glGetError(void);
void APIENTRY glGenTextures(GLsizei n, GLuint* textures);
void APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures);
// A name from glGenTextures counts as a texture only once it has been bound.
GLboolean APIENTRY glIsTexture(GLuint texture);
void APIENTRY glBindTexture(GLenum target, GLuint texture);
void APIENTRY glTexParameteri(GLenum target, GLenum name, GLint value);
void APIENTRY glGetTexParameteriv(GLenum target, GLenum name, GLint* value);
void APIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value);
// Null pixels allocate the level and leave its contents undefined.
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels);
void APIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels);
void APIENTRY glPixelStorei(GLenum name, GLint value);
// x and y count from the lower left corner, and the bottom row is written first.
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid* pixels);
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void APIENTRY glClear(GLbitfield mask);
void APIENTRY glEnable(GLenum capability);
void APIENTRY glDisable(GLenum capability);
GLboolean APIENTRY glIsEnabled(GLenum capability);
void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count);
void APIENTRY glFinish(void);
void APIENTRY glFlush(void);

}  // extern "C"
