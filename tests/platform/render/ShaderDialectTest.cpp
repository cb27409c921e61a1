// Every program's source, with each of the two headers the renderer can put in
// front of it, passes the reference GLSL compiler: desktop GLSL 3.30 core and
// GLSL ES 3.00 (the browser build) from one source. Skipped where the compiler
// (glslang-tools, installed by scripts/setup.sh) is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/render/Shaders.h"
#include "support/RunGame.h"

namespace nw {
namespace {

TEST(ShaderDialect, EveryShaderCompilesAsGlsl330CoreAndAsGlslEs300) {
    std::string out;
    if (test::RunCommand("glslangValidator --version", out) != 0) GTEST_SKIP() << "no glslangValidator here";
    // The ES header as Shaders.h writes it under __EMSCRIPTEN__.
    const std::string es =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    const std::string core = "#version 330 core\n";
    ASSERT_TRUE(std::string(shaders::kHeader) == es || std::string(shaders::kHeader) == core);
    const struct {
        const char* file;  // the extension tells the compiler the stage
        const char* source;
    } programs[] = {
        {"lit.vert", shaders::kLitVertex},     {"lit.frag", shaders::kLitFragment},
        {"quad.vert", shaders::kQuadVertex},   {"quad.frag", shaders::kQuadFragment},
        {"post.vert", shaders::kPostVertex},   {"post.frag", shaders::kPostFragment},
        {"sky.frag", shaders::kSkyFragment},   {"depth.vert", shaders::kDepthVertex},
        {"depth.frag", shaders::kDepthFragment},
    };
    for (const auto& p : programs) {
        for (const std::string* header : {&core, &es}) {
            const std::string path = ::testing::TempDir() + "/" + (header == &es ? "es_" : "core_") + p.file;
            std::ofstream(path) << *header << p.source;
            EXPECT_EQ(test::RunCommand("glslangValidator " + path, out), 0) << path << ":\n" << out;
        }
    }
}

}  // namespace
}  // namespace nw
