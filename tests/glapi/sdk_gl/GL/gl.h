/* A stand-in for the Windows SDK's GL/gl.h, for a test compile of the public header: like the
   SDK's, it defines neither WINGDIAPI nor APIENTRY and does not include windows.h, so it compiles
   only where windows.h came first. It declares what the public header takes from gl.h: the
   OpenGL 1.1 types, and a few of its functions and constants, declared as the SDK declares
   them. */
#ifndef __gl_h_
#define __gl_h_

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef void GLvoid;

#define GL_FALSE 0
#define GL_TRUE 1
#define GL_UNSIGNED_BYTE 0x1401
#define GL_TEXTURE_2D 0x0DE1
#define GL_COLOR_BUFFER_BIT 0x00004000

WINGDIAPI void APIENTRY glClear(GLbitfield mask);
WINGDIAPI void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
WINGDIAPI void APIENTRY glBindTexture(GLenum target, GLuint texture);
WINGDIAPI void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

#endif
