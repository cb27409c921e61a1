#pragma once
// The end-to-end tests' fixture: a fresh folder of the test's own (OwnTestDir)
// for what the runs of the game read and write, and the data folder inside it.
// Base is the gtest fixture: ::testing::Test, or TestWithParam<...>.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "support/TestDir.h"

namespace nw::test {

template <class Base = ::testing::Test>
class RunDirTest : public Base {
protected:
    explicit RunDirTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir = OwnTestDir(prefix_);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // The run's data folder: "data" inside the test's folder.
    std::string Data() const { return " --data-dir " + (dir / "data").string(); }

    std::filesystem::path dir;

private:
    std::string prefix_;
};

}  // namespace nw::test
