// A batch (a scene load, a template copy) wakes its components at its end; an Awake run there
// may create many more objects, which must all wake too, with no object walked twice.
#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::JournalOf;
using coretest::Probe;

TEST(BatchWake, AnAwakeThatCreatesManyObjectsWhileTheBatchWakes) {
    Journal().clear();
    engine::World w;
    w.BeginBatch();
    engine::GameObject* maker = w.CreateGameObject("Maker");
    AddProbe(maker, {.label = "Maker", .awake = [&w](Probe&) {
                         // Enough to move the world's object list to new storage.
                         for (int i = 0; i < 200; ++i) AddProbe(w.CreateGameObject("Made"), {.label = "Made"});
                     }});
    AddProbe(w.CreateGameObject("Later"), {.label = "Later"});
    w.EndBatch();
    EXPECT_EQ(JournalOf("Maker.Awake").size(), 1u);
    EXPECT_EQ(JournalOf("Made.Awake").size(), 200u);
    EXPECT_EQ(JournalOf("Later.Awake").size(), 1u);
}

}  // namespace
