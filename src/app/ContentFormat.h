#pragma once
// nightward content format [--check] [FILES]: writes scene and prefab files in
// the one layout docs/scene-format.md describes ("Canonical form").
#include <iosfwd>
#include <string>
#include <vector>

namespace nw::app {

// The canonical text of a scene or prefab file; on bad input (not JSON, or a
// scene or prefab that would not load) error is set and text is empty.
struct Formatted {
    std::string text;
    std::string error;
};
// label names the file in errors; contentDir is the folder its prefabs and
// assets come from ("" for the built-in content).
Formatted FormatContent(const std::string& json, const std::string& label, const std::string& contentDir);

// Without files: every scene and prefab of the content folder. A folder among
// the files stands for the .json files of its scenes/ and prefabs/ folders (or
// its own, when it is one of them). Exit 0 when every file is (or is now) in
// form; 1 when a file is bad (left untouched) or, with check, not in form.
int RunContentFormat(bool check, const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace nw::app
