/*
 * Keeps the records of each type in a list, in the order added, beside a map from name to index in
 * that list; unlike a pointer, an index stays right when the list grows.
 */
#include "data/RecordSet.h"

namespace data {

const RecordSet::Entry* RecordSet::FindEntry(std::string_view type, std::string_view name) const {
    auto t = _types.find(type);
    if (t == _types.end()) return nullptr;
    auto n = t->second.byName.find(name);
    return n == t->second.byName.end() ? nullptr : &t->second.entries[n->second];
}

std::shared_ptr<const void> RecordSet::Find(std::string_view type, std::string_view name) const {
    const Entry* e = FindEntry(type, name);
    return e ? e->value : nullptr;
}

const std::vector<RecordSet::Entry>& RecordSet::OfType(std::string_view type) const {
    static const std::vector<Entry> none;
    auto t = _types.find(type);
    return t == _types.end() ? none : t->second.entries;
}

void RecordSet::Add(const std::string& type, Entry entry) {
    auto& t = _types[type];
    // The size before the push is the new entry's index, 2 for the third, and the name must be
    // read before the entry is moved from.
    t.byName[entry.name] = t.entries.size();
    t.entries.push_back(std::move(entry));
}

size_t RecordSet::size() const {
    size_t n = 0;
    for (auto& [name, t] : _types) n += t.entries.size();
    return n;
}

}  // namespace data
