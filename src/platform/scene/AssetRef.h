#pragma once
// A shared, read-only asset (weapon record, wave record) named in content. T names its kind
// for the loader in `kAssetType`; the content loader resolves the name when the file is read.

#include <memory>
#include <string>

namespace platform {

template <class T>
struct AssetRef {
    std::shared_ptr<const T> value;
    std::string name;
    const T* get() const { return value.get(); }
    const T* operator->() const { return value.get(); }
    explicit operator bool() const { return value != nullptr; }
};

}  // namespace platform
