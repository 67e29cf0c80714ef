#pragma once
// Plays a console script through the real executable on map 1 (fixed seed, a fresh data
// folder) and gives its answers, one JSON value per command line. Only for test programs
// built with RUNS_BINARY, which know where the executable is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "helpers/TempFolder.h"

namespace testhelpers {

class ConsoleScript {
public:
    static std::vector<nlohmann::json> Play(const std::filesystem::path& script) {
        const TempFolder folder("arena-script-" + script.stem().string());
        const std::filesystem::path out = folder / "stdout.txt";
        const std::string command = std::string("'") + ARENA_BINARY + "' --headless --scene 1 --seed 1 --script '" +
                                    script.string() + "' --data-dir '" + (folder / "data").string() + "' </dev/null >'" +
                                    out.string() + "' 2>'" + (folder / "stderr.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<nlohmann::json> answers;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) answers.push_back(nlohmann::json::parse(line));
        return answers;
    }

    // The answer of a command that reads a value.
    static nlohmann::json Value(const nlohmann::json& v) { return {{"ok", true}, {"value", v}}; }
};

}  // namespace testhelpers
