#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/internal/ObjectEntryTable.h"
#include "platform/scene/SceneObject.h"

using platform::ObjectEntryTable;
using platform::SceneObject;

namespace {

// Removal closes up runs of records that share a home; a record that could no longer be probed
// for would read as absent while its object still has entries in the physics.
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
}

}  // namespace
