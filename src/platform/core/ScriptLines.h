#pragma once
// The one tokenizer of the line-based scripts (input scripts, walkthroughs):
// each line split at white space, '#' starting a comment, lines without words
// passed over.
#include <sstream>
#include <string>
#include <vector>

namespace nw {

class ScriptLines {
public:
    explicit ScriptLines(const std::string& text) : lines_(text) {}

    // The next line with words; false at the end of the text.
    bool Next(std::vector<std::string>& words) {
        std::string raw;
        while (std::getline(lines_, raw)) {
            ++number_;
            if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
            std::istringstream split(raw);
            words.clear();
            for (std::string word; split >> word;) words.push_back(word);
            if (!words.empty()) return true;
        }
        return false;
    }
    // The line Next last returned, counted from 1.
    int Number() const { return number_; }

private:
    std::istringstream lines_;
    int number_ = 0;
};

}  // namespace nw
