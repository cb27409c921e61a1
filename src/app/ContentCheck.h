#pragma once
// Developer tools that read scenes without playing them:
//   nightward content check [--scenes DIR]   what a scene can get wrong and still load
//   nightward map SCENE --out FILE.png       a top-down plan of a scene
#include <iosfwd>
#include <string>
#include <vector>

namespace nw::app {

// Exit 0 when every scene passes, 1 with one line per fault otherwise.
// contentDir: the folder of scenes, prefabs and assets ("" for the shipped one);
// scenesDir: the scenes to check ("" for contentDir's).
int RunContentCheck(const std::string& scenesDir, std::ostream& out, std::ostream& err, const std::string& contentDir = "");
int RunSceneMap(const std::string& scene, const std::string& outFile, std::ostream& out, std::ostream& err,
                const std::string& contentDir = "");

}  // namespace nw::app
