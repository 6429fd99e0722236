/*
 * Turns one list of OpenGL functions into a table of pointers and the means to fill it.
 * QL_GL_FUNCTIONS takes a macro X and applies it to each pair of type and name, so the struct's
 * members here and the lookups in load_gl come from the same rows and cannot drift apart. load_gl
 * has to succeed before anything is called through gl. A new function needs one new row:
 * X(PFNGLFLUSHPROC, Flush) would give both the member gl.Flush and a lookup of "glFlush".
 */
#pragma once

#include <GL/glcorearb.h>

#include <functional>

namespace quenlark::engine {

// Every GL entry point the renderer calls, name and type. Functions are loaded through the platform's
// getter at context creation, never linked directly, so one binary runs on any driver (and the same
// code serves GLES 3 and WebGL 2, whose entry points are the same names).
#define QL_GL_FUNCTIONS(X)                                                     \
    X(PFNGLGETERRORPROC, GetError)                                             \
    X(PFNGLGETSTRINGPROC, GetString)                                           \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                       \
    X(PFNGLCLEARPROC, Clear)                                                   \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                         \
    X(PFNGLVIEWPORTPROC, Viewport)                                             \
    X(PFNGLSCISSORPROC, Scissor)                                               \
    X(PFNGLENABLEPROC, Enable)                                                 \
    X(PFNGLDISABLEPROC, Disable)                                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                           \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                   \
    X(PFNGLCOLORMASKPROC, ColorMask)                                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                       \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                         \
    X(PFNGLFINISHPROC, Finish)                                                 \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                   \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                         \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                   \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                   \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                 \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)                           \
    X(PFNGLCREATESHADERPROC, CreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                             \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                   \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                         \
    X(PFNGLUNIFORM2IVPROC, Uniform2iv)                                         \
    X(PFNGLUNIFORM3IVPROC, Uniform3iv)                                         \
    X(PFNGLUNIFORM4IVPROC, Uniform4iv)                                         \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                         \
    X(PFNGLUNIFORM2FVPROC, Uniform2fv)                                         \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                         \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, BufferData)                                         \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                       \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                 \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                   \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                               \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)

// Holds one function pointer for each row of the list, named as in GL but without the "gl" prefix,
// so glClear is called as gl.Clear(...). Each pointer has the full signature of its PFN type, so
// the arguments are checked like those of an ordinary function. A fresh table is all null and must
// not be called through. load_gl fills a table of its own and copies it over whole, so gl holds
// either a complete set or whatever it held before the failed load.
struct GlApi {
// Makes a member declaration out of a row: the one for Clear becomes "PFNGLCLEARPROC Clear =
// nullptr;". The initialiser matters for the global table, which exists before any context does.
// The macro is undefined again right after its use so that it does not leak into the files that
// include this header, while QL_GL_FUNCTIONS stays defined because load_gl expands it with a macro
// of its own.
#define QL_GL_MEMBER(type, name) type name = nullptr;
    // Naming the macro without arguments hands it over as X, and the preprocessor then applies it
    // to each row in turn. The semicolon belongs to the macro's body, so none follows here. The
    // members take the order of the rows, but code reaches them by name, so rows can be moved; a
    // name listed twice would declare the same member twice and fail to compile.
    QL_GL_FUNCTIONS(QL_GL_MEMBER)
#undef QL_GL_MEMBER
};

/// The loaded entry points of the current context; all null until load_gl succeeds.
extern GlApi gl;

/// The context's entry point of a name (the window's gl_proc_address); null when it has none.
using GlProcGetter = std::function<void*(const char* name)>;
/// Loads every entry point through the getter. False, with the first missing name logged, when the
/// context lacks one.
bool load_gl(const GlProcGetter& getter);

}  // namespace quenlark::engine
