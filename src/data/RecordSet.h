#pragma once
// Every loaded record, by type name and record name, shared and read-only. Records of a type
// keep the order of their files (sorted by path) and of the records inside each file.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class RecordSet {
public:
    struct Entry {
        std::string name;
        std::shared_ptr<const void> value;
        std::filesystem::path file;  // where it was defined, for messages about duplicates
    };

    // Null when there is no such record.
    std::shared_ptr<const void> Find(std::string_view type, std::string_view name) const;
    const Entry* FindEntry(std::string_view type, std::string_view name) const;
    // The records of one type in load order (empty for an unknown type).
    const std::vector<Entry>& OfType(std::string_view type) const;
    void Add(const std::string& type, Entry entry);  // the caller has refused duplicates
    size_t size() const;

private:
    struct OfOneType {
        std::vector<Entry> entries;
        std::map<std::string, size_t, std::less<>> byName;
    };
    std::map<std::string, OfOneType, std::less<>> _types;
};

}  // namespace data
