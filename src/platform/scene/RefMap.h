#pragma once

#include <unordered_map>

namespace platform {

class SceneObject;

// Maps objects of a copied tree to their copies; objects outside the tree map to themselves.
using RefMap = std::unordered_map<const SceneObject*, SceneObject*>;

}  // namespace platform
