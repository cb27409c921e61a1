#pragma once
// The web build's stand-in for the GL loader: WebGL 2 through Emscripten's
// GLES 3 headers, with the few desktop-only pieces the renderer uses mapped
// here, in one place:
// - shaders: the one source's version line becomes "#version 300 es" with
//   default precisions (the shaders themselves are valid GLSL ES 3.00);
// - texture swizzles do not exist in WebGL: a red-only (R8) upload is widened
//   to white with the red channel as alpha, which is what the renderer's one
//   swizzle (the font atlas) asks for;
// - the version checks see WebGL 2 as the level the renderer needs.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

#ifndef GL_TEXTURE_SWIZZLE_RGBA
#define GL_TEXTURE_SWIZZLE_RGBA 0x8E46
#endif

namespace nw::webgl {

inline constexpr const char* kDesktopVersion = "#version 330 core";
inline constexpr const char* kWebPrefix =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

inline void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources, const GLint* lengths) {
    std::vector<std::string> texts;
    for (GLsizei i = 0; i < count; ++i)
        texts.emplace_back(lengths != nullptr && lengths[i] >= 0 ? std::string(sources[i], static_cast<std::size_t>(lengths[i]))
                                                                 : std::string(sources[i]));
    if (!texts.empty() && texts[0].rfind(kDesktopVersion, 0) == 0) {
        std::size_t end = std::strlen(kDesktopVersion);
        if (end < texts[0].size() && texts[0][end] == '\n') ++end;
        texts[0] = kWebPrefix + texts[0].substr(end);
    }
    std::vector<const GLchar*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    ::glShaderSource(shader, count, pointers.data(), nullptr);
}

inline void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                       GLenum format, GLenum type, const void* pixels) {
    if (internalFormat == GL_R8 && format == GL_RED && type == GL_UNSIGNED_BYTE && pixels != nullptr) {
        GLint alignment = 4;
        ::glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        const std::size_t rowBytes = (static_cast<std::size_t>(width) + static_cast<std::size_t>(alignment) - 1) /
                                     static_cast<std::size_t>(alignment) * static_cast<std::size_t>(alignment);
        const auto* in = static_cast<const unsigned char*>(pixels);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (GLsizei y = 0; y < height; ++y)
            for (GLsizei x = 0; x < width; ++x) {
                unsigned char* o = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
                o[0] = o[1] = o[2] = 255;
                o[3] = in[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x)];
            }
        ::glTexImage2D(target, level, GL_RGBA8, width, height, border, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return;
    }
    ::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

inline void TexParameteriv(GLenum target, GLenum name, const GLint* values) {
    if (name == GL_TEXTURE_SWIZZLE_RGBA) return;  // applied at upload (see above)
    ::glTexParameteriv(target, name, values);
}

}  // namespace nw::webgl

#define glShaderSource nw::webgl::ShaderSource
#define glTexImage2D nw::webgl::TexImage2D
#define glTexParameteriv nw::webgl::TexParameteriv

inline bool epoxy_is_desktop_gl() { return true; }
inline int epoxy_gl_version() { return 33; }
inline bool epoxy_has_gl_extension(const char* name) {
    const char* webName = std::strncmp(name, "GL_", 3) == 0 ? name + 3 : name;
    return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), webName) == EM_TRUE;
}
