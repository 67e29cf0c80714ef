#pragma once
// Builds detached object trees from content JSON (the object format of FORMATS.md) in two
// passes, so that a reference may name an object further down the file: Build makes every
// object and component of one root, then SetFields sets every component field, resolving
// names against all the objects built so far and then against the environment.
// Content uses one builder per template file and per scene file; nothing it builds is in a
// world, so no hook runs until the trees are adopted.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Json.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueContext.h"
#include "platform/scene/World.h"

namespace data {

class ObjectBuilder final : public platform::ValueContext {
public:
    struct Environment {
        // A complete template to copy for a "template" key; null when there is none.
        std::function<const platform::SceneObject*(std::string_view name)> findTemplate;
        // Shared assets by type and name: records, and "template" for TemplateRef fields.
        std::function<std::shared_ptr<const void>(std::string_view type, std::string_view name)> findAsset;
        // Objects outside the file (a scene's survivors), tried after the file's own; may be empty.
        std::function<platform::SceneObject*(std::string_view path)> findOutside;
        // Where every object built must lie (its world position, template copies included).
        platform::Bounds bounds = platform::World::kDefaultBounds;
    };

    // Objects inside each other in one tree, the root counting as 1, copies of templates
    // included. Deeper trees are refused before they are built, so that building, copying and
    // freeing a tree stay within a bounded stack.
    static constexpr int kMaxDepth = 32;

    // A scene root may be marked to survive scene loads; nothing else may.
    enum class RootKind { SceneRoot, TemplateRoot };

    ObjectBuilder(std::filesystem::path file, Environment env);

    // Pass one for one root. `where` is its place in the file ("objects[2]"; "" for a template
    // root). Throws ContentError naming the file and the field, or the object that lies outside
    // the bounds or nests past kMaxDepth.
    std::unique_ptr<platform::SceneObject> Build(const platform::Json& j, const std::string& where, RootKind kind);
    // Pass two, over every root built so far; call once, after the last Build.
    void SetFields();

    // A name, or a path "a/b" whose first name is any object of the file (the first in file
    // order, depth first, that has the rest of the path below it), then the environment's.
    platform::SceneObject* FindObject(std::string_view path) const override;
    std::shared_ptr<const void> FindAsset(std::string_view type, std::string_view name) const override;

    // Throws ContentError "<file>: <message>"; the two-part form reads "<where>: <what>".
    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const;

private:
    struct PendingFields {
        platform::Component* component;
        const platform::ComponentInfo* info;
        const platform::Json* json;
        std::string where;  // "objects[2] "Hero" components[1] (Hero)"
    };

    // A new detached object, or a copy of the template it names.
    // `depth` is where the object sits in its tree (the root is 1).
    std::unique_ptr<platform::SceneObject> Make(const platform::Json& j, const std::string& label, int depth,
                                                bool& fromTemplate);
    void Fill(platform::SceneObject& o, const platform::Json& j, const std::string& label, int depth,
              bool fromTemplate);
    void CheckInBounds(const platform::SceneObject& o, const std::string& label) const;
    void ReadPlacement(platform::SceneObject& o, const platform::Json& j, const std::string& label);
    void ReadComponents(platform::SceneObject& o, const platform::Json& list, const std::string& label,
                        bool fromTemplate);
    void IndexTree(platform::SceneObject& o);

    std::filesystem::path _file;
    Environment _env;
    std::vector<platform::SceneObject*> _roots;  // file order
    std::vector<PendingFields> _pending;
    std::unordered_map<std::string, std::vector<platform::SceneObject*>> _byName;  // filled by SetFields
};

}  // namespace data
