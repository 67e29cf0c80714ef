#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/internal/ObjectEntryTable.h"
#include "platform/scene/SceneObject.h"

using platform::ObjectEntryTable;
using platform::SceneObject;

namespace {

// Removal frees a slot that a later object takes over; a record found through a slot its
// object no longer owns would hand the sync another object's entries.
TEST(ObjectEntryTable, EveryRecordLeftIsFoundAfterRemovalsInAnyOrderAndAcrossGrowth) {
    std::vector<std::unique_ptr<SceneObject>> objects;
    for (int i = 0; i < 500; ++i) {
        std::string name = "O";
        name += std::to_string(i);
        objects.push_back(std::make_unique<SceneObject>(name));
    }
    ObjectEntryTable table;
    for (auto& o : objects) table.Add(*o).body = reinterpret_cast<platform::PhysicsWorld::BodyEntry*>(o.get());
    EXPECT_EQ(table.size(), objects.size());
    EXPECT_EQ(&table.Add(*objects[7]), table.Find(*objects[7]));  // adding again finds the same record
    EXPECT_EQ(table.size(), objects.size());

    std::vector<bool> removed(objects.size());
    for (size_t step : {3u, 7u, 2u}) {
        for (size_t i = step % objects.size(); i < objects.size(); i += step) {
            table.Remove(*objects[i]);
            removed[i] = true;
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            const ObjectEntryTable::Record* r = table.Find(*objects[i]);
            ASSERT_EQ(r == nullptr, static_cast<bool>(removed[i])) << i;
            if (r) {
                EXPECT_EQ(reinterpret_cast<SceneObject*>(r->body), objects[i].get());
            }
        }
    }
    table.Remove(*objects[3]);  // already gone: nothing happens
    size_t left = 0;
    for (bool r : removed) left += r ? 0 : 1;
    EXPECT_EQ(table.size(), left);

    // Objects added now take the freed slots; the ones removed still find nothing.
    std::vector<std::unique_ptr<SceneObject>> late;
    for (int i = 0; i < 100; ++i) {
        late.push_back(std::make_unique<SceneObject>("Late"));
        table.Add(*late.back()).body = reinterpret_cast<platform::PhysicsWorld::BodyEntry*>(late.back().get());
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const ObjectEntryTable::Record* r = table.Find(*objects[i]);
        ASSERT_EQ(r == nullptr, static_cast<bool>(removed[i])) << i;
        if (r) {
            EXPECT_EQ(r->object, objects[i].get());
        }
    }
    for (auto& o : late) EXPECT_EQ(reinterpret_cast<SceneObject*>(table.Find(*o)->body), o.get());

    // A table that never held the object finds nothing, whatever slot the object names.
    ObjectEntryTable other;
    other.Add(*late[0]);
    EXPECT_EQ(other.Find(*late[1]), nullptr);
}

}  // namespace
