// content format writes scenes and prefabs in one layout: formatting the
// shipped content is a fixed point and builds the same objects with the same
// field values; a bad file is named with its first error and left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "support/RunGame.h"
#include "support/TestDir.h"

namespace nw::test {
namespace {
namespace fs = std::filesystem;

// Reads in binary, so line endings reach the byte comparisons unchanged. A file that can't be
// opened gives an empty string, not an exception, so a comparison with real text then fails.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent folders first, because an ofstream does not. The stream is a temporary that
// closes at the end of its statement, so the text is on disk before a later RunGame reads it.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// One line per object and one per field, in scene order: what a scene builds.
void Describe(const SceneObject* o, const std::string& parent, std::vector<std::string>& lines) {
    // Roots come in with an empty parent, so root A is "/A" and its child B is "/A/B". The path
    // starts each line, which lets a mismatch name its object.
    const std::string path = parent + "/" + o->Name();
    std::ostringstream head;
    head << path << " tag=" << o->Tag() << " layer=" << o->Layer() << " active=" << o->ActiveSelf() << " pos="
         << ToString(o->transform.LocalPosition()) << " rot=" << ToString(o->transform.LocalEulerAngles())
         << " scale=" << ToString(o->transform.LocalScale());
    lines.push_back(head.str());
    for (const auto& c : o->Components()) {
        lines.push_back(path + " " + c->Type().name + " enabled=" + (c->Enabled() ? "1" : "0"));
        for (const FieldInfo* f : c->Type().AllFields()) lines.push_back(path + " " + c->Type().name + "." + f->name + "=" + f->text(*c));
    }
    // Depth first, after the object's own lines. The caller compares two lists index by index, so
    // a changed order of children or components counts as a difference too.
    for (const SceneObject* child : o->Children()) Describe(child, path, lines);
}

// Returns plain strings because the world, and the objects in it, end with this call. The loader's
// message goes out through error, which callers must check before they trust the lines.
std::vector<std::string> Build(const std::string& contentDir, const std::string& scene, std::string& error) {
    ScopedLogSink quiet([](std::string_view) {});
    World world({.contentDir = contentDir, .headless = true});
    std::vector<std::string> lines;
    // Built, not woken: what the file says, before any component's start-up changes it.
    const SceneLoader::Result built = SceneLoader(world).Build(scene);
    error = built.error;
    for (const SceneObject* root : built.roots) Describe(root, "", lines);
    return lines;
}

// Equal, or equal but for numbers within the rounding of the format.
bool SameLine(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // The minus belongs to the number, so -0.0002 and 0 mask alike and pass. Digits inside names
    // match as well: Door1 and Door2 both become Door#, and it is the pairwise check that tells
    // them apart.
    static const std::regex number(R"(-?\d+(\.\d+)?(e-?\d+)?)");
    if (std::regex_replace(a, number, "#") != std::regex_replace(b, number, "#")) return false;
    std::sregex_iterator x(a.begin(), a.end(), number), y(b.begin(), b.end(), number), end;
    for (; x != end && y != end; ++x, ++y)
        if (std::abs(std::stod(x->str()) - std::stod(y->str())) > 1e-3) return false;
    // Equal masks do not prove equal counts: a literal "a#" and "a1" mask the same but hold no
    // number and one number. Both iterators must therefore run out together.
    return x == end && y == end;
}

TEST(ContentFormat, TheShippedContentFormatsToAFixedPointThatBuildsTheSameScenes) {
    const fs::path dir = OwnTestDir("format") / "content";
    // The tests here share this folder name, and fs::copy without an overwrite option fails on
    // files that already exist, so leftovers go first. The copy makes the content folder itself
    // but not its parent.
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir.parent_path());
    fs::copy(NW_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::string out;
    // Stops here on failure, since the snapshot below has to hold formatted text. The second
    // format is then measured against that snapshot byte for byte.
    ASSERT_EQ(RunGame("content format " + dir.string(), out), 0) << out;
    std::map<std::string, std::string> once;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& e : fs::directory_iterator(dir / folder)) once[e.path().string()] = ReadText(e.path());
    EXPECT_EQ(RunGame("content format --check " + dir.string(), out), 0) << out;
    EXPECT_EQ(RunGame("content format " + dir.string(), out), 0) << out;
    for (const auto& [file, text] : once) EXPECT_EQ(ReadText(file), text) << file << ": a second format changed it";

    for (const auto& e : fs::directory_iterator(dir / "scenes")) {
        const std::string scene = e.path().stem().string();
        std::string before, after;
        const auto a = Build("", scene, before);
        const auto b = Build(dir.string(), scene, after);
        // Errors are checked before the lines: two builds that failed alike could give two equal
        // lists and pass.
        ASSERT_EQ(before, "") << scene;
        ASSERT_EQ(after, "") << scene;
        // The loop below indexes b by the size of a, so the sizes must match first.
        ASSERT_EQ(a.size(), b.size()) << scene;
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(SameLine(a[i], b[i])) << scene << "\n" << a[i] << "\n" << b[i];
    }
}

TEST(ContentFormat, TheLayoutOrdersKeysRoundsNumbersAndLeavesOutOnlySafeDefaults) {
    const fs::path dir = OwnTestDir("format") / "content";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir.parent_path());
    fs::copy(NW_CONTENT_DIR, dir, fs::copy_options::recursive);
    const fs::path file = dir / "scenes" / "T.json";
    // Each entry bends one rule. Object A loses its defaults, has its name moved to the front, and
    // gets 1.0000000000000002 as 1 and -3.6000000000000014 as -3.6, while 0.00025 survives. Object
    // D is a prefab instance, so its active, position and enabled stay even though they look like
    // defaults.
    WriteText(file, R"({"objects": [
        {"components": [{"enabled": true, "type": "BoxCollider", "size": [1.0000000000000002, 0.00025, -3.6000000000000014]}],
         "position": [0, 0, 0], "name": "A", "active": true, "tag": "Untagged", "layer": "Default", "children": []},
        {"prefab": "Door", "name": "D", "active": true, "position": [0.0, 0, 0],
         "components": [{"type": "objDoor", "enabled": true}]}], "scene": "T"})");
    std::string out;
    // Checked while the file is still in the wrong layout; once formatted it would have nothing to
    // report.
    EXPECT_EQ(RunGame("content format --check " + file.string(), out), 1) << out;
    EXPECT_NE(out.find("T.json: not in canonical form"), std::string::npos) << out;
    ASSERT_EQ(RunGame("content format " + file.string(), out), 0) << out;
    // A prefab instance keeps what it says ("active": true there turns on what the prefab may have off);
    // past 120 columns an object takes a line a key.
    EXPECT_EQ(ReadText(file), R"({
  "scene": "T",
  "objects": [
    {"name": "A", "components": [{"type": "BoxCollider", "size": [1, 0.00025, -3.6]}]},
    {
      "name": "D",
      "prefab": "Door",
      "active": true,
      "position": [0, 0, 0],
      "components": [{"type": "objDoor", "enabled": true}]
    }
  ]
}
)");
}

TEST(ContentFormat, ABadFileIsNamedWithItsFirstErrorAndLeftUntouched) {
    const fs::path dir = OwnTestDir("format") / "content";
    fs::remove_all(dir.parent_path());
    fs::create_directories(dir);
    fs::copy(fs::path(NW_CONTENT_DIR) / "layers.json", dir / "layers.json");
    struct Case {
        const char* file;
        const char* text;
        // Part of the expected message, searched for in the output, so the wording around it may
        // change.
        const char* error;
    };
    const Case cases[] = {
        {"scenes/Cut.json", R"({"objects": [{"name": "A",)", "Cut.json: not valid JSON"},
        {"scenes/Typo.json", R"({"objects": [{"name": "A", "positon": [0, 1, 0]}]})", "unknown key 'positon'"},
        {"scenes/NoSuchType.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Nope"},
        {"scenes/List.json", R"([1, 2])", "List.json: not a scene or a prefab"},
        {"prefabs/BadField.json", R"({"name": "P", "components": [{"type": "BoxCollider", "sise": [1, 1, 1]}]})", "sise"},
    };
    // The bad files pile up in the folder on purpose: the run over the whole folder below needs
    // them there to fail.
    for (const Case& c : cases) {
        const fs::path file = dir / c.file;
        WriteText(file, c.text);
        std::string out;
        EXPECT_EQ(RunGame("content format " + file.string(), out), 1) << c.file << "\n" << out;
        EXPECT_NE(out.find(file.string() + ": "), std::string::npos) << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.file << "\n" << out;
        EXPECT_EQ(ReadText(file), c.text) << c.file;
        // No sibling with .format added to the name may stay behind after a refusal.
        EXPECT_FALSE(fs::exists(file.string() + ".format")) << c.file;
    }
    // A good file beside bad ones is still formatted; the run fails for the bad ones.
    WriteText(dir / "scenes" / "Good.json", R"({"objects":[{"name":"G"}]})");
    std::string out;
    EXPECT_EQ(RunGame("content format " + dir.string(), out), 1) << out;
    EXPECT_EQ(ReadText(dir / "scenes" / "Good.json"), "{\"objects\": [{\"name\": \"G\"}]}\n");
    // Exit code 2 here is distinct from the 1 that a bad or unformatted file gives.
    EXPECT_EQ(RunGame("content format --scenes " + dir.string(), out), 2) << out;
}

// Searches the raw text, so the path is caught in any key, value or remark. A missing folder makes
// the iterator throw, which fails the test.
TEST(ContentFormat, NoSceneOrWalkthroughSpellsThePlayerRigsInnerPath) {
    // They name the rig's parts by role (@subtitle, @eyes, @hand, ...), so the rig may rearrange its children.
    for (const char* folder : {"scenes", "walkthroughs"})
        for (const auto& e : fs::directory_iterator(fs::path(NW_CONTENT_DIR) / folder))
            EXPECT_EQ(ReadText(e.path()).find("Player/Body"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace nw::test
