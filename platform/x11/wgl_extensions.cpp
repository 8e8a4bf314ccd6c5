// wglGetProcAddress and the WGL extension string. GLX offers every name it has heard of, whether
// the current context provides it or not, so the OpenGL names are checked here against the
// context's version and extensions, the way a Windows driver answers.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/x11/wgl_internal.h"

namespace x11::wgl {
namespace {

// Passed to glGetIntegerv to learn how many indices glGetStringi will accept.
constexpr GLenum kNumExtensions = 0x821D;  // GL_NUM_EXTENSIONS

// An OpenGL entry point above 1.1: the version that made it core, and the extension that
// offers it under the same name to older contexts.
struct CoreFunction {
  // The key of the binary search in findCoreFunction, so rows must be in strictly rising byte
  // order.
  const char* name;
  // The lowest context version that gets the function without a look at its extensions. The two
  // numbers are compared as a pair, so 3.2 is below 4.1 although its minor number is greater.
  int major, minor;
  // Null where the version alone decides: an older context is then refused whatever extensions it
  // lists.
  const char* extension;
};

// clang-format off
constexpr CoreFunction kCoreFunctions[] = {
    {"glActiveShaderProgram", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glActiveTexture", 1, 3, nullptr},
    {"glAttachShader", 2, 0, nullptr},
    {"glBeginConditionalRender", 3, 0, nullptr},
    {"glBeginQuery", 1, 5, nullptr},
    {"glBeginTransformFeedback", 3, 0, nullptr},
    {"glBindAttribLocation", 2, 0, nullptr},
    {"glBindBuffer", 1, 5, nullptr},
    {"glBindBufferBase", 3, 0, nullptr},
    {"glBindBufferRange", 3, 0, nullptr},
    {"glBindBuffersBase", 4, 4, "GL_ARB_multi_bind"},
    {"glBindBuffersRange", 4, 4, "GL_ARB_multi_bind"},
    {"glBindFragDataLocation", 3, 0, nullptr},
    {"glBindFragDataLocationIndexed", 3, 3, "GL_ARB_blend_func_extended"},
    {"glBindFramebuffer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glBindImageTexture", 4, 2, "GL_ARB_shader_image_load_store"},
    {"glBindProgramPipeline", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glBindRenderbuffer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glBindSampler", 3, 3, "GL_ARB_sampler_objects"},
    {"glBindSamplers", 4, 4, "GL_ARB_multi_bind"},
    {"glBindTextureUnit", 4, 5, "GL_ARB_direct_state_access"},
    {"glBindTextures", 4, 4, "GL_ARB_multi_bind"},
    {"glBindVertexArray", 3, 0, "GL_ARB_vertex_array_object"},
    {"glBindVertexBuffer", 4, 3, "GL_ARB_vertex_attrib_binding"},
    {"glBlendColor", 1, 4, nullptr},
    {"glBlendEquation", 1, 4, nullptr},
    {"glBlendEquationSeparate", 2, 0, nullptr},
    {"glBlendEquationSeparatei", 4, 0, nullptr},
    {"glBlendEquationi", 4, 0, nullptr},
    {"glBlendFuncSeparate", 1, 4, nullptr},
    {"glBlendFuncSeparatei", 4, 0, nullptr},
    {"glBlendFunci", 4, 0, nullptr},
    {"glBlitFramebuffer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glBufferData", 1, 5, nullptr},
    {"glBufferStorage", 4, 4, "GL_ARB_buffer_storage"},
    {"glBufferSubData", 1, 5, nullptr},
    {"glCheckFramebufferStatus", 3, 0, "GL_ARB_framebuffer_object"},
    {"glClampColor", 3, 0, nullptr},
    {"glClearBufferData", 4, 3, "GL_ARB_clear_buffer_object"},
    {"glClearBufferSubData", 4, 3, "GL_ARB_clear_buffer_object"},
    {"glClearBufferfi", 3, 0, nullptr},
    {"glClearBufferfv", 3, 0, nullptr},
    {"glClearBufferiv", 3, 0, nullptr},
    {"glClearBufferuiv", 3, 0, nullptr},
    {"glClearDepthf", 4, 1, "GL_ARB_ES2_compatibility"},
    {"glClearTexImage", 4, 4, "GL_ARB_clear_texture"},
    {"glClearTexSubImage", 4, 4, "GL_ARB_clear_texture"},
    {"glClientWaitSync", 3, 2, "GL_ARB_sync"},
    {"glClipControl", 4, 5, "GL_ARB_clip_control"},
    {"glColorMaski", 3, 0, nullptr},
    {"glCompileShader", 2, 0, nullptr},
    {"glCompressedTexImage1D", 1, 3, nullptr},
    {"glCompressedTexImage2D", 1, 3, nullptr},
    {"glCompressedTexImage3D", 1, 3, nullptr},
    {"glCompressedTexSubImage1D", 1, 3, nullptr},
    {"glCompressedTexSubImage2D", 1, 3, nullptr},
    {"glCompressedTexSubImage3D", 1, 3, nullptr},
    {"glCopyBufferSubData", 3, 1, "GL_ARB_copy_buffer"},
    {"glCopyImageSubData", 4, 3, "GL_ARB_copy_image"},
    {"glCopyTexSubImage3D", 1, 2, nullptr},
    {"glCreateBuffers", 4, 5, "GL_ARB_direct_state_access"},
    {"glCreateFramebuffers", 4, 5, "GL_ARB_direct_state_access"},
    {"glCreateProgram", 2, 0, nullptr},
    {"glCreateRenderbuffers", 4, 5, "GL_ARB_direct_state_access"},
    {"glCreateShader", 2, 0, nullptr},
    {"glCreateShaderProgramv", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glCreateTextures", 4, 5, "GL_ARB_direct_state_access"},
    {"glCreateVertexArrays", 4, 5, "GL_ARB_direct_state_access"},
    {"glDebugMessageCallback", 4, 3, "GL_KHR_debug"},
    {"glDebugMessageControl", 4, 3, "GL_KHR_debug"},
    {"glDebugMessageInsert", 4, 3, "GL_KHR_debug"},
    {"glDeleteBuffers", 1, 5, nullptr},
    {"glDeleteFramebuffers", 3, 0, "GL_ARB_framebuffer_object"},
    {"glDeleteProgram", 2, 0, nullptr},
    {"glDeleteProgramPipelines", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glDeleteQueries", 1, 5, nullptr},
    {"glDeleteRenderbuffers", 3, 0, "GL_ARB_framebuffer_object"},
    {"glDeleteSamplers", 3, 3, "GL_ARB_sampler_objects"},
    {"glDeleteShader", 2, 0, nullptr},
    {"glDeleteSync", 3, 2, "GL_ARB_sync"},
    {"glDeleteVertexArrays", 3, 0, "GL_ARB_vertex_array_object"},
    {"glDepthRangef", 4, 1, "GL_ARB_ES2_compatibility"},
    {"glDetachShader", 2, 0, nullptr},
    {"glDisableVertexAttribArray", 2, 0, nullptr},
    {"glDisablei", 3, 0, nullptr},
    {"glDispatchCompute", 4, 3, "GL_ARB_compute_shader"},
    {"glDispatchComputeIndirect", 4, 3, "GL_ARB_compute_shader"},
    {"glDrawArraysIndirect", 4, 0, "GL_ARB_draw_indirect"},
    {"glDrawArraysInstanced", 3, 1, nullptr},
    {"glDrawBuffers", 2, 0, nullptr},
    {"glDrawElementsBaseVertex", 3, 2, "GL_ARB_draw_elements_base_vertex"},
    {"glDrawElementsIndirect", 4, 0, "GL_ARB_draw_indirect"},
    {"glDrawElementsInstanced", 3, 1, nullptr},
    {"glDrawElementsInstancedBaseVertex", 3, 2, "GL_ARB_draw_elements_base_vertex"},
    {"glDrawRangeElements", 1, 2, nullptr},
    {"glDrawRangeElementsBaseVertex", 3, 2, "GL_ARB_draw_elements_base_vertex"},
    {"glEnableVertexArrayAttrib", 4, 5, "GL_ARB_direct_state_access"},
    {"glEnableVertexAttribArray", 2, 0, nullptr},
    {"glEnablei", 3, 0, nullptr},
    {"glEndConditionalRender", 3, 0, nullptr},
    {"glEndQuery", 1, 5, nullptr},
    {"glEndTransformFeedback", 3, 0, nullptr},
    {"glFenceSync", 3, 2, "GL_ARB_sync"},
    {"glFlushMappedBufferRange", 3, 0, "GL_ARB_map_buffer_range"},
    {"glFramebufferRenderbuffer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glFramebufferTexture", 3, 2, nullptr},
    {"glFramebufferTexture1D", 3, 0, "GL_ARB_framebuffer_object"},
    {"glFramebufferTexture2D", 3, 0, "GL_ARB_framebuffer_object"},
    {"glFramebufferTexture3D", 3, 0, "GL_ARB_framebuffer_object"},
    {"glFramebufferTextureLayer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glGenBuffers", 1, 5, nullptr},
    {"glGenFramebuffers", 3, 0, "GL_ARB_framebuffer_object"},
    {"glGenProgramPipelines", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glGenQueries", 1, 5, nullptr},
    {"glGenRenderbuffers", 3, 0, "GL_ARB_framebuffer_object"},
    {"glGenSamplers", 3, 3, "GL_ARB_sampler_objects"},
    {"glGenVertexArrays", 3, 0, "GL_ARB_vertex_array_object"},
    {"glGenerateMipmap", 3, 0, "GL_ARB_framebuffer_object"},
    {"glGenerateTextureMipmap", 4, 5, "GL_ARB_direct_state_access"},
    {"glGetActiveAttrib", 2, 0, nullptr},
    {"glGetActiveUniform", 2, 0, nullptr},
    {"glGetActiveUniformBlockName", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glGetActiveUniformBlockiv", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glGetActiveUniformName", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glGetActiveUniformsiv", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glGetAttachedShaders", 2, 0, nullptr},
    {"glGetAttribLocation", 2, 0, nullptr},
    {"glGetBooleani_v", 3, 0, nullptr},
    {"glGetBufferParameteri64v", 3, 2, nullptr},
    {"glGetBufferParameteriv", 1, 5, nullptr},
    {"glGetBufferPointerv", 1, 5, nullptr},
    {"glGetBufferSubData", 1, 5, nullptr},
    {"glGetCompressedTexImage", 1, 3, nullptr},
    {"glGetDebugMessageLog", 4, 3, "GL_KHR_debug"},
    {"glGetFragDataIndex", 3, 3, "GL_ARB_blend_func_extended"},
    {"glGetFragDataLocation", 3, 0, nullptr},
    {"glGetFramebufferAttachmentParameteriv", 3, 0, "GL_ARB_framebuffer_object"},
    {"glGetGraphicsResetStatus", 4, 5, "GL_KHR_robustness"},
    {"glGetInteger64i_v", 3, 2, nullptr},
    {"glGetInteger64v", 3, 2, "GL_ARB_sync"},
    {"glGetIntegeri_v", 3, 0, nullptr},
    {"glGetMultisamplefv", 3, 2, "GL_ARB_texture_multisample"},
    {"glGetObjectLabel", 4, 3, "GL_KHR_debug"},
    {"glGetProgramBinary", 4, 1, "GL_ARB_get_program_binary"},
    {"glGetProgramInfoLog", 2, 0, nullptr},
    {"glGetProgramInterfaceiv", 4, 3, "GL_ARB_program_interface_query"},
    {"glGetProgramPipelineInfoLog", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glGetProgramPipelineiv", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glGetProgramResourceIndex", 4, 3, "GL_ARB_program_interface_query"},
    {"glGetProgramResourceLocation", 4, 3, "GL_ARB_program_interface_query"},
    {"glGetProgramResourceName", 4, 3, "GL_ARB_program_interface_query"},
    {"glGetProgramResourceiv", 4, 3, "GL_ARB_program_interface_query"},
    {"glGetProgramiv", 2, 0, nullptr},
    {"glGetQueryObjecti64v", 3, 3, "GL_ARB_timer_query"},
    {"glGetQueryObjectiv", 1, 5, nullptr},
    {"glGetQueryObjectui64v", 3, 3, "GL_ARB_timer_query"},
    {"glGetQueryObjectuiv", 1, 5, nullptr},
    {"glGetQueryiv", 1, 5, nullptr},
    {"glGetRenderbufferParameteriv", 3, 0, "GL_ARB_framebuffer_object"},
    {"glGetSamplerParameterfv", 3, 3, "GL_ARB_sampler_objects"},
    {"glGetSamplerParameteriv", 3, 3, "GL_ARB_sampler_objects"},
    {"glGetShaderInfoLog", 2, 0, nullptr},
    {"glGetShaderPrecisionFormat", 4, 1, "GL_ARB_ES2_compatibility"},
    {"glGetShaderSource", 2, 0, nullptr},
    {"glGetShaderiv", 2, 0, nullptr},
    {"glGetStringi", 3, 0, nullptr},
    {"glGetSynciv", 3, 2, "GL_ARB_sync"},
    {"glGetTexParameterIiv", 3, 0, nullptr},
    {"glGetTexParameterIuiv", 3, 0, nullptr},
    {"glGetTransformFeedbackVarying", 3, 0, nullptr},
    {"glGetUniformBlockIndex", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glGetUniformIndices", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glGetUniformLocation", 2, 0, nullptr},
    {"glGetUniformfv", 2, 0, nullptr},
    {"glGetUniformiv", 2, 0, nullptr},
    {"glGetUniformuiv", 3, 0, nullptr},
    {"glGetVertexAttribIiv", 3, 0, nullptr},
    {"glGetVertexAttribIuiv", 3, 0, nullptr},
    {"glGetVertexAttribPointerv", 2, 0, nullptr},
    {"glGetVertexAttribdv", 2, 0, nullptr},
    {"glGetVertexAttribfv", 2, 0, nullptr},
    {"glGetVertexAttribiv", 2, 0, nullptr},
    {"glInvalidateBufferData", 4, 3, "GL_ARB_invalidate_subdata"},
    {"glInvalidateFramebuffer", 4, 3, "GL_ARB_invalidate_subdata"},
    {"glInvalidateTexImage", 4, 3, "GL_ARB_invalidate_subdata"},
    {"glIsBuffer", 1, 5, nullptr},
    {"glIsEnabledi", 3, 0, nullptr},
    {"glIsFramebuffer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glIsProgram", 2, 0, nullptr},
    {"glIsProgramPipeline", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glIsQuery", 1, 5, nullptr},
    {"glIsRenderbuffer", 3, 0, "GL_ARB_framebuffer_object"},
    {"glIsSampler", 3, 3, "GL_ARB_sampler_objects"},
    {"glIsShader", 2, 0, nullptr},
    {"glIsSync", 3, 2, "GL_ARB_sync"},
    {"glIsVertexArray", 3, 0, "GL_ARB_vertex_array_object"},
    {"glLinkProgram", 2, 0, nullptr},
    {"glMapBuffer", 1, 5, nullptr},
    {"glMapBufferRange", 3, 0, "GL_ARB_map_buffer_range"},
    {"glMemoryBarrier", 4, 2, "GL_ARB_shader_image_load_store"},
    {"glMinSampleShading", 4, 0, nullptr},
    {"glMultiDrawArrays", 1, 4, nullptr},
    {"glMultiDrawArraysIndirectCount", 4, 6, nullptr},
    {"glMultiDrawElements", 1, 4, nullptr},
    {"glMultiDrawElementsBaseVertex", 3, 2, "GL_ARB_draw_elements_base_vertex"},
    {"glMultiDrawElementsIndirectCount", 4, 6, nullptr},
    {"glNamedBufferData", 4, 5, "GL_ARB_direct_state_access"},
    {"glNamedBufferStorage", 4, 5, "GL_ARB_direct_state_access"},
    {"glNamedBufferSubData", 4, 5, "GL_ARB_direct_state_access"},
    {"glNamedFramebufferTexture", 4, 5, "GL_ARB_direct_state_access"},
    {"glObjectLabel", 4, 3, "GL_KHR_debug"},
    {"glPatchParameterfv", 4, 0, "GL_ARB_tessellation_shader"},
    {"glPatchParameteri", 4, 0, "GL_ARB_tessellation_shader"},
    {"glPointParameterf", 1, 4, nullptr},
    {"glPointParameterfv", 1, 4, nullptr},
    {"glPointParameteri", 1, 4, nullptr},
    {"glPointParameteriv", 1, 4, nullptr},
    {"glPolygonOffsetClamp", 4, 6, nullptr},
    {"glPopDebugGroup", 4, 3, "GL_KHR_debug"},
    {"glPrimitiveRestartIndex", 3, 1, nullptr},
    {"glProgramBinary", 4, 1, "GL_ARB_get_program_binary"},
    {"glProgramParameteri", 4, 1, "GL_ARB_get_program_binary"},
    {"glProvokingVertex", 3, 2, "GL_ARB_provoking_vertex"},
    {"glPushDebugGroup", 4, 3, "GL_KHR_debug"},
    {"glQueryCounter", 3, 3, "GL_ARB_timer_query"},
    {"glReleaseShaderCompiler", 4, 1, "GL_ARB_ES2_compatibility"},
    {"glRenderbufferStorage", 3, 0, "GL_ARB_framebuffer_object"},
    {"glRenderbufferStorageMultisample", 3, 0, "GL_ARB_framebuffer_object"},
    {"glSampleCoverage", 1, 3, nullptr},
    {"glSampleMaski", 3, 2, "GL_ARB_texture_multisample"},
    {"glSamplerParameterf", 3, 3, "GL_ARB_sampler_objects"},
    {"glSamplerParameterfv", 3, 3, "GL_ARB_sampler_objects"},
    {"glSamplerParameteri", 3, 3, "GL_ARB_sampler_objects"},
    {"glSamplerParameteriv", 3, 3, "GL_ARB_sampler_objects"},
    {"glShaderBinary", 4, 1, "GL_ARB_ES2_compatibility"},
    {"glShaderSource", 2, 0, nullptr},
    {"glShaderStorageBlockBinding", 4, 3, "GL_ARB_shader_storage_buffer_object"},
    {"glSpecializeShader", 4, 6, nullptr},
    {"glStencilFuncSeparate", 2, 0, nullptr},
    {"glStencilMaskSeparate", 2, 0, nullptr},
    {"glStencilOpSeparate", 2, 0, nullptr},
    {"glTexBuffer", 3, 1, nullptr},
    {"glTexImage2DMultisample", 3, 2, "GL_ARB_texture_multisample"},
    {"glTexImage3D", 1, 2, nullptr},
    {"glTexImage3DMultisample", 3, 2, "GL_ARB_texture_multisample"},
    {"glTexParameterIiv", 3, 0, nullptr},
    {"glTexParameterIuiv", 3, 0, nullptr},
    {"glTexStorage1D", 4, 2, "GL_ARB_texture_storage"},
    {"glTexStorage2D", 4, 2, "GL_ARB_texture_storage"},
    {"glTexStorage2DMultisample", 4, 3, "GL_ARB_texture_storage_multisample"},
    {"glTexStorage3D", 4, 2, "GL_ARB_texture_storage"},
    {"glTexStorage3DMultisample", 4, 3, "GL_ARB_texture_storage_multisample"},
    {"glTexSubImage3D", 1, 2, nullptr},
    {"glTextureBarrier", 4, 5, "GL_ARB_texture_barrier"},
    {"glTextureParameteri", 4, 5, "GL_ARB_direct_state_access"},
    {"glTextureStorage2D", 4, 5, "GL_ARB_direct_state_access"},
    {"glTextureSubImage2D", 4, 5, "GL_ARB_direct_state_access"},
    {"glTextureView", 4, 3, "GL_ARB_texture_view"},
    {"glTransformFeedbackVaryings", 3, 0, nullptr},
    {"glUniform1f", 2, 0, nullptr},
    {"glUniform1fv", 2, 0, nullptr},
    {"glUniform1i", 2, 0, nullptr},
    {"glUniform1iv", 2, 0, nullptr},
    {"glUniform1ui", 3, 0, nullptr},
    {"glUniform1uiv", 3, 0, nullptr},
    {"glUniform2f", 2, 0, nullptr},
    {"glUniform2fv", 2, 0, nullptr},
    {"glUniform2i", 2, 0, nullptr},
    {"glUniform2iv", 2, 0, nullptr},
    {"glUniform2ui", 3, 0, nullptr},
    {"glUniform2uiv", 3, 0, nullptr},
    {"glUniform3f", 2, 0, nullptr},
    {"glUniform3fv", 2, 0, nullptr},
    {"glUniform3i", 2, 0, nullptr},
    {"glUniform3iv", 2, 0, nullptr},
    {"glUniform3ui", 3, 0, nullptr},
    {"glUniform3uiv", 3, 0, nullptr},
    {"glUniform4f", 2, 0, nullptr},
    {"glUniform4fv", 2, 0, nullptr},
    {"glUniform4i", 2, 0, nullptr},
    {"glUniform4iv", 2, 0, nullptr},
    {"glUniform4ui", 3, 0, nullptr},
    {"glUniform4uiv", 3, 0, nullptr},
    {"glUniformBlockBinding", 3, 1, "GL_ARB_uniform_buffer_object"},
    {"glUniformMatrix2fv", 2, 0, nullptr},
    {"glUniformMatrix2x3fv", 2, 1, nullptr},
    {"glUniformMatrix2x4fv", 2, 1, nullptr},
    {"glUniformMatrix3fv", 2, 0, nullptr},
    {"glUniformMatrix3x2fv", 2, 1, nullptr},
    {"glUniformMatrix3x4fv", 2, 1, nullptr},
    {"glUniformMatrix4fv", 2, 0, nullptr},
    {"glUniformMatrix4x2fv", 2, 1, nullptr},
    {"glUniformMatrix4x3fv", 2, 1, nullptr},
    {"glUnmapBuffer", 1, 5, nullptr},
    {"glUseProgram", 2, 0, nullptr},
    {"glUseProgramStages", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glValidateProgram", 2, 0, nullptr},
    {"glValidateProgramPipeline", 4, 1, "GL_ARB_separate_shader_objects"},
    {"glVertexArrayAttribBinding", 4, 5, "GL_ARB_direct_state_access"},
    {"glVertexArrayAttribFormat", 4, 5, "GL_ARB_direct_state_access"},
    {"glVertexArrayElementBuffer", 4, 5, "GL_ARB_direct_state_access"},
    {"glVertexArrayVertexBuffer", 4, 5, "GL_ARB_direct_state_access"},
    {"glVertexAttrib1f", 2, 0, nullptr},
    {"glVertexAttrib1fv", 2, 0, nullptr},
    {"glVertexAttrib2f", 2, 0, nullptr},
    {"glVertexAttrib2fv", 2, 0, nullptr},
    {"glVertexAttrib3f", 2, 0, nullptr},
    {"glVertexAttrib3fv", 2, 0, nullptr},
    {"glVertexAttrib4f", 2, 0, nullptr},
    {"glVertexAttrib4fv", 2, 0, nullptr},
    {"glVertexAttribBinding", 4, 3, "GL_ARB_vertex_attrib_binding"},
    {"glVertexAttribDivisor", 3, 3, nullptr},
    {"glVertexAttribFormat", 4, 3, "GL_ARB_vertex_attrib_binding"},
    {"glVertexAttribI4i", 3, 0, nullptr},
    {"glVertexAttribI4ui", 3, 0, nullptr},
    {"glVertexAttribIFormat", 4, 3, "GL_ARB_vertex_attrib_binding"},
    {"glVertexAttribIPointer", 3, 0, nullptr},
    {"glVertexAttribPointer", 2, 0, nullptr},
    {"glVertexBindingDivisor", 4, 3, "GL_ARB_vertex_attrib_binding"},
    {"glWaitSync", 3, 2, "GL_ARB_sync"},
};
// clang-format on

constexpr int compareNames(const char* a, const char* b) {
  // Written out because the compile-time check below needs a comparison that can run in a constant
  // expression. The loop stops at the first difference or at the end of a. If b ends first, its
  // terminator already differs from the character in a, so neither string is read past its end.
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  // Compared as unsigned bytes, so the order does not depend on whether char is signed. A name
  // that is a prefix of another comes first: "glBlendEquation" against "glBlendEquationi" gives 0
  // - 105, a negative result.
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// Comparing neighbours is enough, because if each name is below the next, the whole table is in
// order.
constexpr bool sortedByName() {
  // Starts at 1 because each step looks back at the row before.
  for (std::size_t i = 1; i < sizeof(kCoreFunctions) / sizeof(kCoreFunctions[0]); ++i) {
    // Equal names fail as well, so a duplicate row is caught. Capitals sort before small letters:
    // "glBlendEquationSeparatei" has to stand before "glBlendEquationi", since 'S' is 83 and 'i'
    // is 105.
    if (compareNames(kCoreFunctions[i - 1].name, kCoreFunctions[i].name) >= 0) return false;
  }
  return true;
}
// A row out of place could hide itself or others from the search, and the only sign at run time
// would be a null function pointer. Checking here makes it a build error instead.
static_assert(sortedByName(), "kCoreFunctions is searched by halves: keep it sorted by name");

// Returns the row with exactly this name, or null. Names with a suffix, such as "glBindBufferARB",
// and the OpenGL 1.1 functions have no row, so they are not found.
const CoreFunction* findCoreFunction(const char* name) {
  // The range still to be searched runs from low up to but not including high, and it is empty
  // when the two meet.
  std::size_t low = 0, high = sizeof(kCoreFunctions) / sizeof(kCoreFunctions[0]);
  while (low < high) {
    // Rounds down, so middle is always below high and names a real row. With low 4 and high 5 it
    // is 4, and either branch below then empties the range.
    const std::size_t middle = (low + high) / 2;
    // This has to be the comparison sortedByName used, or the order that was checked would not be
    // the order searched.
    const int order = compareNames(kCoreFunctions[middle].name, name);
    if (order == 0) return &kCoreFunctions[middle];
    if (order < 0) {
      // The row at middle sorts before the name, so it and everything ahead of it are ruled out.
      low = middle + 1;
    } else {
      // The row at middle sorts after the name. As high is exclusive, this drops that row too, and
      // the range shrinks on every pass.
      high = middle;
    }
  }
  return nullptr;
}

// A whole token of a space-separated list.
bool listed(const char* list, const char* name) {
  // The name is measured before anything is checked, so it must not be null; the list may be.
  const std::size_t length = std::strlen(name);
  // glGetString and glXQueryExtensionsString can both return null, which counts as an empty list.
  // An empty name has to be turned away because strstr finds it everywhere and a step of length 0
  // would never move on.
  if (list == nullptr || length == 0) return false;
  // strstr also finds the name inside longer ones, so a hit is checked at both ends and the search
  // goes on if it fails. Looking for "GLX_ARB_create_context" in "GLX_ARB_create_context_profile
  // GLX_ARB_create_context", the first hit is followed by '_' and rejected, and the second is
  // accepted. Stepping over the whole hit misses nothing: a new token starts after a space, and an
  // extension name contains none.
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
    // The test for the start of the list comes first, so p[-1] is never read in front of it.
    const bool starts = p == list || p[-1] == ' ';
    // A hit lies wholly inside the list, so p[length] is at worst the terminator.
    const bool ends = p[length] == ' ' || p[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// The current context's GL_VERSION, "major.minor[.release] [vendor text]".
void currentVersion(int& major, int& minor) {
  // Version 0.0 stands for unknown. It is below each version in the table, so glFunction then
  // grants a function only through its extension.
  major = 0;
  minor = 0;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // From "4.6.0" followed by vendor text this takes 4 and 6 and stops at the second dot. A string
  // that starts with a word, as OpenGL ES versions do, yields no number and counts as unknown.
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
    // sscanf may have stored the major number before it failed on the minor one, so both are
    // cleared again to keep a half-read version from being used.
    major = 0;
    minor = 0;
  }
}

// Core profiles have no GL_EXTENSIONS string; contexts of 3.0 and later list them one by one.
bool currentContextHasExtension(const char* name, int major) {
  // An unknown version arrives as major 0 and takes this path too. The string holds all names at
  // once, so it needs the search for whole tokens.
  if (major < 3) return listed(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
  typedef const GLubyte*(APIENTRY * GetStringi)(GLenum name, GLuint index);
  // Fetched from GLX directly and not through glFunction. The function is core from 3.0, and this
  // line is reached only with a major version of 3 or more.
  const auto getStringi = reinterpret_cast<GetStringi>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glGetStringi")));
  // Starts at zero so that a query which fails and writes nothing leaves the loop with no work,
  // and the extension counts as absent.
  GLint count = 0;
  glGetIntegerv(kNumExtensions, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* extension =
        reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    // Each string is a single name, so plain equality is enough. The null test covers an index for
    // which the context returns no string.
    if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// The table decides first, then the context's version, then its extension list, and only a name
// that passes is looked up in GLX. It reads the context current on the calling thread, so the
// answer holds for that context and may differ for another.
PROC glFunction(const char* name) {
  const CoreFunction* function = findCoreFunction(name);
  // A function without a row is refused even if the driver has it, so supporting another one means
  // adding its row in sorted place.
  if (function == nullptr) return nullptr;
  int major = 0, minor = 0;
  currentVersion(major, minor);
  // The minor number counts only when the major ones are equal: a 4.0 context has all of 3.3,
  // while a 3.3 context does not have glBindTextureUnit, which is core in 4.5.
  const bool core =
      major > function->major || (major == function->major && minor >= function->minor);
  // The null test must come first, because the extension name goes on to strcmp or strlen. On a
  // 3.0 context glTexBuffer (3.1, no extension) is refused at once, while glCopyBufferSubData
  // (also 3.1) is granted if GL_ARB_copy_buffer is listed.
  if (!core &&
      (function->extension == nullptr || !currentContextHasExtension(function->extension, major))) {
    return nullptr;
  }
  // The extensions in the table use the core name without a suffix, so one lookup serves both ways
  // of qualifying.
  return reinterpret_cast<PROC>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

template <typename Function>
PROC toProc(Function function) {
  // The parameter is taken by value, so a function passed by name arrives as a pointer. The caller
  // of wglGetProcAddress must cast the result back to the function's own type before using it.
  return reinterpret_cast<PROC>(function);
}

// Names are tested in two groups: those above the check for pixel formats are answered without
// asking for the format list, and those below it are offered only if there is at least one format.
PROC wglFunction(const char* name) {
  if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) return toProc(wglGetExtensionsStringARB);
  if (std::strcmp(name, "wglCreateContextAttribsARB") == 0) {
    // The same condition decides whether wglExtensions lists WGL_ARB_create_context, so the string
    // and the function pointer agree. Change both together.
    return hasGlxExtension("GLX_ARB_create_context") ? toProc(wglCreateContextAttribsARB) : nullptr;
  }
  // Given out without a condition, just as the extension list names WGL_EXT_swap_control without
  // one.
  if (std::strcmp(name, "wglSwapIntervalEXT") == 0) return toProc(wglSwapIntervalEXT);
  if (std::strcmp(name, "wglGetSwapIntervalEXT") == 0) return toProc(wglGetSwapIntervalEXT);
  // Pixel formats are frame-buffer configurations, which every GLX they are made from has.
  if (pixelFormats().empty()) return nullptr;
  // From here on there is at least one pixel format to choose from or to describe.
  if (std::strcmp(name, "wglChoosePixelFormatARB") == 0) return toProc(wglChoosePixelFormatARB);
  if (std::strcmp(name, "wglGetPixelFormatAttribivARB") == 0)
    return toProc(wglGetPixelFormatAttribivARB);
  if (std::strcmp(name, "wglGetPixelFormatAttribfvARB") == 0)
    return toProc(wglGetPixelFormatAttribfvARB);
  // Other wgl names end here, including wglCreateContext and the rest that opengl32 exports
  // itself; those come from GetProcAddress.
  return nullptr;
}

// Builds the space-separated list that a program searches before it asks for the functions. An
// extension whose GLX counterpart is absent is left out, in the order of the table otherwise.
std::string wglExtensions() {
  // Each WGL extension offered, with the GLX one it is made of (null: needs none).
  static const struct {
    const char* wgl;
    const char* glx;
  } kExtensions[] = {
      {"WGL_ARB_extensions_string", nullptr},
      {"WGL_ARB_pixel_format", nullptr},
      {"WGL_ARB_create_context", "GLX_ARB_create_context"},
      {"WGL_ARB_create_context_profile", "GLX_ARB_create_context_profile"},
      {"WGL_ARB_multisample", "GLX_ARB_multisample"},
      // Made of GLX_EXT_swap_control or GLX_MESA_swap_control where GLX has one (wgl_swap.cpp).
      {"WGL_EXT_swap_control", nullptr},
  };
  std::string list;
  for (const auto& extension : kExtensions) {
    // Each row is tested on its own. If GLX has GLX_ARB_create_context but neither the profile nor
    // the multisample extension, the list keeps WGL_ARB_create_context and drops the other two.
    if (extension.glx != nullptr && !hasGlxExtension(extension.glx)) continue;
    // The space goes in front of each name but the first, so the list has no stray space at either
    // end.
    if (!list.empty()) list += ' ';
    list += extension.wgl;
  }
  return list;
}

}  // namespace

// Looks for the whole name in what GLX reports for the display and screen. Without a display the
// query is not made and the answer is false. Context creation relies on this too, to refuse
// attributes GLX could not take.
bool hasGlxExtension(const char* name) {
  Display* display = x11::display();
  return display != nullptr && listed(glXQueryExtensionsString(display, x11::screen()), name);
}

// Like a Windows driver's, the list is the same for every device context.
const char* WINAPI wglGetExtensionsStringARB(HDC) {
  // Built on the first call and kept, so later calls repeat what GLX offered then. The language
  // makes this initialisation happen once even if several threads call at the same time.
  static const std::string extensions = wglExtensions();
  // The pointer refers to the static string, so it stays valid after the call and is not the
  // caller's to free.
  return extensions.c_str();
}

}  // namespace x11::wgl

extern "C" {

// Null without a current context, for names the context does not provide, and for the OpenGL
// 1.1 functions, which opengl32 exports itself, as on Windows.
PROC WINAPI wglGetProcAddress(LPCSTR name) {
  // The context test comes before any lookup because the OpenGL names are checked by querying the
  // current context. The test for null protects the string comparisons below.
  if (name == nullptr || wglGetCurrentContext() == nullptr) return nullptr;
  // The two prefixes cannot both match, as one starts with 'w' and the other with 'g', so each
  // name goes to exactly one lookup.
  if (std::strncmp(name, "wgl", 3) == 0) return x11::wgl::wglFunction(name);
  if (std::strncmp(name, "gl", 2) == 0) return x11::wgl::glFunction(name);
  // A name with neither prefix gets null without a question to GLX.
  return nullptr;
}

}  // extern "C"
