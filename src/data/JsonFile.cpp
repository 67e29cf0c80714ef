#include "data/JsonFile.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ContentError.h"
#include "platform/io/Files.h"
#include "platform/scene/JsonDepth.h"
#include "platform/scene/JsonMessage.h"

namespace data {

namespace {

struct DuplicateKey {
    std::string key;
};

// The library's document builder, refusing a key written twice in one object. Its builder
// with a callback would do as well, but it walks the whole enclosing list at the end of every
// object, which makes a long list of objects cost the square of its length.
class CheckedDomParser : public nlohmann::detail::json_sax_dom_parser<platform::Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<platform::Json>;
    explicit CheckedDomParser(platform::Json& doc) : Base(doc, /*allow_exceptions=*/true) {}
    bool start_object(std::size_t elements) {
        _open.emplace_back();
        return Base::start_object(elements);
    }
    bool end_object() {
        _open.pop_back();
        return Base::end_object();
    }
    bool key(std::string& k) {
        if (!_open.back().insert(k).second) throw DuplicateKey{k};
        return Base::key(k);
    }

private:
    std::vector<std::set<std::string>> _open;  // keys seen in each object being read, innermost last
};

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

    try {
        platform::Json doc;
        CheckedDomParser sax(doc);
        platform::Json::sax_parse(text, &sax);
        return doc;
    } catch (const platform::Json::exception& e) {
        // A syntax error, or a number beyond a double's range ("number overflow parsing '1e400'").
        throw ContentError(Show(file) + ": " + platform::JsonParseMessage(e.what()));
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
