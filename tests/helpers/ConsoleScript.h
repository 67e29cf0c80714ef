#pragma once
// Plays a console script through the real executable on map 1, reached from the home screen
// with `load 1` (fixed seed, a fresh data folder), and gives its answers, one JSON value per command line. Only for test programs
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
        return Run(script, folder, "");
    }

    // The same on a copy of the shipped assets whose map 1 wave records named in `waves` get the
    // enemies given there ({"Map1_Level1": {"academic": 2, "academicB": 1, "interval": 2}}):
    // a fixture wave small enough to count enemy by enemy, on the shipped arena and pickups.
    static std::vector<nlohmann::json> Play(const std::filesystem::path& script, const nlohmann::json& waves) {
        const TempFolder folder("arena-script-" + script.stem().string());
        const std::filesystem::path assets = folder / "assets";
        std::filesystem::copy(ARENA_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
        const std::filesystem::path file = assets / "records" / "Map1.json";
        nlohmann::json records = nlohmann::json::parse(std::ifstream(file));
        int replaced = 0;
        for (nlohmann::json& r : records.at("records"))
            if (waves.contains(r.at("name").get<std::string>())) {
                r["_amount"]["enemies"] = waves.at(r.at("name").get<std::string>());
                ++replaced;
            }
        EXPECT_EQ(replaced, static_cast<int>(waves.size())) << "every fixture wave names a map 1 record";
        std::ofstream(file) << records.dump(1);
        return Run(script, folder, " --assets '" + assets.string() + "'");
    }

    // The answer of a command that reads a value.
    static nlohmann::json Value(const nlohmann::json& v) { return {{"ok", true}, {"value", v}}; }

private:
    static std::vector<nlohmann::json> Run(const std::filesystem::path& script, const TempFolder& folder,
                                           const std::string& extraOptions) {
        const std::filesystem::path out = folder / "stdout.txt";
        // The game starts on the home screen; the map is reached as a player's script would,
        // with `load 1` first, whose answer is not the script's.
        const std::filesystem::path onMap = folder / "script.txt";
        {
            std::ofstream copy(onMap);
            copy << "load 1\n" << std::ifstream(script).rdbuf();
        }
        const std::string command = std::string("'") + ARENA_BINARY + "' --headless --seed 1 --script '" +
                                    onMap.string() + "' --data-dir '" + (folder / "data").string() + "'" +
                                    extraOptions + " </dev/null >'" + out.string() + "' 2>'" +
                                    (folder / "stderr.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<nlohmann::json> answers;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) answers.push_back(nlohmann::json::parse(line));
        EXPECT_FALSE(answers.empty()) << "no answer to load 1: " << command;
        if (!answers.empty()) {
            EXPECT_EQ(answers.front(), nlohmann::json({{"ok", true}})) << "load 1";
            answers.erase(answers.begin());
        }
        return answers;
    }
};

}  // namespace testhelpers
