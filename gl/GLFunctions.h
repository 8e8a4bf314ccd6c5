/// @file
/// OpenGL above version 1.1: the constants and types, and one function per entry point, named
/// and typed as in the OpenGL specification (`glCreateShader`, `GL_ARRAY_BUFFER`, ...). Each is
/// looked up with wglGetProcAddress on its first call and cached in pfn<Name>; a failed lookup
/// ends the process with an assertion naming the pointer. OpenGL 1.1 itself (`glClear`,
/// `glDrawArrays`, `GL_TRIANGLES`, ...) comes from platform/win32.h.
///
/// Also the process-wide extension set, filled once under a dummy window.
#pragma once

#include <cstddef>

#include "../platform/win32.h"

typedef char GLchar;
typedef std::ptrdiff_t GLsizeiptr;
typedef std::ptrdiff_t GLintptr;

#define GL_BGRA 0x80E1
#define GL_TEXTURE0 0x84C0
#define GL_ACTIVE_TEXTURE 0x84E0
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#define GL_ARRAY_BUFFER 0x8892
#define GL_ARRAY_BUFFER_BINDING 0x8894
#define GL_BUFFER_SIZE 0x8764
#define GL_STATIC_DRAW 0x88E4
#define GL_FRAGMENT_SHADER 0x8B30
#define GL_VERTEX_SHADER 0x8B31
#define GL_DELETE_STATUS 0x8B80
#define GL_COMPILE_STATUS 0x8B81
#define GL_LINK_STATUS 0x8B82
#define GL_INFO_LOG_LENGTH 0x8B84
#define GL_ATTACHED_SHADERS 0x8B85
#define GL_CURRENT_PROGRAM 0x8B8D
#define GL_VERTEX_ARRAY_BINDING 0x85B5
#define GL_TEXTURE_MAX_LEVEL 0x813D
#define GL_MAJOR_VERSION 0x821B
#define GL_MINOR_VERSION 0x821C
#define GL_NUM_EXTENSIONS 0x821D
#define GL_CONTEXT_FLAGS 0x821E
#define GL_CONTEXT_PROFILE_MASK 0x9126
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#define GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT 0x00000001
#define GL_SAMPLES 0x80A9
#define GL_SAMPLE_BUFFERS 0x80A8

void APIENTRY glActiveTexture(GLenum texture);
void APIENTRY glBindBuffer(GLenum target, GLuint buffer);
void APIENTRY glDeleteBuffers(GLsizei n, const GLuint* buffers);
void APIENTRY glGenBuffers(GLsizei n, GLuint* buffers);
void APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void APIENTRY glAttachShader(GLuint program, GLuint shader);
void APIENTRY glCompileShader(GLuint shader);
GLuint APIENTRY glCreateProgram(void);
GLuint APIENTRY glCreateShader(GLenum type);
void APIENTRY glDeleteProgram(GLuint program);
void APIENTRY glDeleteShader(GLuint shader);
void APIENTRY glEnableVertexAttribArray(GLuint index);
GLint APIENTRY glGetAttribLocation(GLuint program, const GLchar* name);
void APIENTRY glGetProgramiv(GLuint program, GLenum name, GLint* params);
void APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void APIENTRY glGetShaderiv(GLuint shader, GLenum name, GLint* params);
void APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
GLint APIENTRY glGetUniformLocation(GLuint program, const GLchar* name);
void APIENTRY glLinkProgram(GLuint program);
void APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                             const GLint* length);
void APIENTRY glUseProgram(GLuint program);
void APIENTRY glUniform1f(GLint location, GLfloat v0);
void APIENTRY glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
void APIENTRY glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
void APIENTRY glUniform1i(GLint location, GLint v0);
void APIENTRY glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                 const GLfloat* value);
void APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                 const GLfloat* value);
void APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                    GLsizei stride, const void* pointer);
void APIENTRY glGenerateMipmap(GLenum target);
void APIENTRY glBindVertexArray(GLuint array);
void APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint* arrays);
void APIENTRY glGenVertexArrays(GLsizei n, GLuint* arrays);

/// True when name is exactly one token of the OpenGL or WGL extension list
/// (`isExtensionSupported("GL_EXT_texture_filter_anisotropic")`). The first query fills the set
/// under a dummy window; an empty set is filled again at the next query.
bool isExtensionSupported(const char* name);
