#include "data/JsonFile.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ContentError.h"
#include "platform/io/Files.h"
#include "platform/scene/JsonDepth.h"

namespace data {

namespace {

struct DuplicateKey {
    std::string key;
};

// One line: the parser's messages can quote input that holds line breaks.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

platform::Json JsonFile::Read(const std::filesystem::path& file) {
    std::string text;
    try {
        text = platform::Files::ReadText(file);
    } catch (const platform::FileError& e) {
        throw ContentError(e.what());
    }

    // Before the parser, which recurses once per level.
    if (const size_t at = platform::FindTooDeep(text); at != std::string::npos) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            column = text[i] == '\n' ? 1 : column + 1;
            if (text[i] == '\n') ++line;
        }
        throw ContentError(Show(file) + ": nested deeper than " + std::to_string(platform::kMaxJsonDepth) +
                           " lists or objects at line " + std::to_string(line) + ", column " + std::to_string(column));
    }

    // Keys seen in each object being parsed, innermost last.
    std::vector<std::set<std::string>> open;
    auto callback = [&open](int, platform::Json::parse_event_t event, platform::Json& parsed) {
        using E = platform::Json::parse_event_t;
        if (event == E::object_start) {
            open.emplace_back();
        } else if (event == E::object_end) {
            open.pop_back();
        } else if (event == E::key && !open.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!open.back().insert(key).second) throw DuplicateKey{key};
        }
        return true;
    };

    try {
        return platform::Json::parse(text, callback);
    } catch (const platform::Json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw ContentError(Show(file) + ": " + OneLine(what));
    } catch (const DuplicateKey& d) {
        throw ContentError(Show(file) + ": duplicate key \"" + d.key + "\"");
    }
}

platform::Json JsonFile::ReadObject(const std::filesystem::path& file) {
    platform::Json doc = Read(file);
    if (!doc.is_object()) throw ContentError(Show(file) + ": expected an object, got " + platform::JsonKindName(doc));
    return doc;
}

std::string JsonFile::Quote(std::string_view name) {
    std::string q;
    q.reserve(name.size() + 2);
    q.append(1, '"').append(name).append(1, '"');
    return q;
}

}  // namespace data
