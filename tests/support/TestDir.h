#pragma once
// A scratch folder of the running test's own: its suite and its name (with a
// parameter's "/"), so tests of one name in two suites, run side by side by
// ctest, never remove each other's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace nw::test {

inline std::filesystem::path OwnTestDir(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::path(::testing::TempDir()) / name;
}

}  // namespace nw::test
