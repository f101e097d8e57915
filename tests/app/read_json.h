#pragma once
// Reads a content file the tests check as JSON; a file that does not parse fails the test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace apptest {

inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << path;
    return j;
}

}  // namespace apptest
