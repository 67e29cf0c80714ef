#pragma once
// Plays a console script through the real executable on map 1 (fixed seed, a fresh data
// folder) and gives its answers, one JSON value per command line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace gametest {

inline std::vector<nlohmann::json> PlayScript(const std::filesystem::path& script) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("arena-script-" + script.stem().string() + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path out = folder / "stdout.txt";
    const std::string command = std::string("'") + ARENA_BINARY + "' --headless --scene 1 --seed 1 --script '" +
                                script.string() + "' --data-dir '" + (folder / "data").string() + "' </dev/null >'" +
                                out.string() + "' 2>'" + (folder / "stderr.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<nlohmann::json> answers;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) answers.push_back(nlohmann::json::parse(line));
    fs::remove_all(folder);
    return answers;
}

inline nlohmann::json Value(const nlohmann::json& v) { return {{"ok", true}, {"value", v}}; }

}  // namespace gametest
