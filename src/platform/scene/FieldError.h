#pragma once
// A value that does not fit its field. Readers of nested values add where it was on the way
// out (`groups[1].count: expected an integer`); the content loader adds the file.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace platform {

class FieldError : public std::exception {
public:
    explicit FieldError(std::string reason) : _reason(std::move(reason)), _message(_reason) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& reason() const { return _reason; }
    const std::string& path() const { return _path; }

    // The message as seen from `head`, the place holding the whole value ("Hero.speed").
    std::string Under(std::string_view head) const {
        std::string out(head);
        if (!_path.empty()) out += (_path[0] == '[' ? "" : ".") + _path;
        return out + ": " + _reason;
    }
    // Prefixes the field name or list index that contained the bad value.
    void InField(std::string_view name) {
        Prefix(std::string(name), !_path.empty() && _path[0] != '[' ? "." : "");
    }
    void InIndex(size_t index) {
        std::string head(1, '[');  // appended piecewise: g++ 12 warns falsely on "[" + string
        head += std::to_string(index);
        head += ']';
        Prefix(std::move(head), !_path.empty() && _path[0] != '[' ? "." : "");
    }

private:
    void Prefix(std::string head, const char* join) {
        _path = head + join + _path;
        _message = _path + ": " + _reason;
    }
    std::string _reason;
    std::string _path;
    std::string _message;
};

}  // namespace platform
