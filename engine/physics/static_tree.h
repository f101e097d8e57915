#pragma once
// A compact bounding-volume tree over the colliders that stand still, for the nearest-hit ray
// cast (the aim ray runs every frame among thousands of static colliders). Bullet's own tree
// serves everything else; this one is laid out for one thing: each step down the tree reads
// one cache line holding both children's boxes.
//
// It is rebuilt, not updated: a collider that moves leaves it (its slot is emptied) and is tested
// on its own until enough colliders have settled to make a rebuild worth it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine::detail {

struct ColliderEntry;

class StaticTree {
public:
    struct Item {
        Vector3 min, max;
        ColliderEntry* entry;
    };

    // Replaces the tree with these items; each entry's slot is written through setSlot(entry, slot).
    template <class SetSlot>
    void Build(std::vector<Item> items, SetSlot&& setSlot);
    void Clear() {
        pairs_.clear();
        entries_.clear();
        live_ = 0;
    }
    // The entry leaves the tree (the slot it was given).
    void Remove(int slot) {
        if (slot >= 0 && slot < static_cast<int>(entries_.size()) && entries_[static_cast<size_t>(slot)].entry) {
            entries_[static_cast<size_t>(slot)].entry = nullptr;
            --live_;
        }
    }
    int live() const { return live_; }
    int slots() const { return static_cast<int>(entries_.size()); }
    ColliderEntry* At(int slot) const { return entries_[static_cast<size_t>(slot)].entry; }

    // Visits the leaves the ray may hit, nearest box first, skipping boxes that start beyond
    // `best`; test(ColliderEntry&) may lower best.
    template <class Test>
    void Nearest(Vector3 origin, const float inv[3], float& best, Test&& test) const;

private:
    struct Node {
        float min[3];
        int32_t first;  // internal: the pair holding the children; leaf: the first entry
        float max[3];
        int32_t count;  // entries in a leaf, 0 for an internal node
    };
    struct alignas(64) Pair {
        Node child[2];
    };
    // A leaf's items keep their boxes, so most misses never touch the collider itself.
    struct Slot {
        float min[3];
        float max[3];
        ColliderEntry* entry;
    };
    static constexpr int kLeafSize = 4;

    void BuildNode(Node& node, std::vector<Item>& items, int begin, int end);

    std::vector<Pair> pairs_;  // pairs_[0].child[0] is the root
    std::vector<Slot> entries_;
    int live_ = 0;
};

// ---- templates ----

template <class SetSlot>
void StaticTree::Build(std::vector<Item> items, SetSlot&& setSlot) {
    Clear();
    if (items.empty()) return;
    // Leaves hold two to four items, so there are fewer internal nodes than half the items.
    pairs_.reserve(items.size() / 2 + 2);
    pairs_.emplace_back();
    BuildNode(pairs_[0].child[0], items, 0, static_cast<int>(items.size()));
    entries_.reserve(items.size());
    for (Item& it : items) {
        setSlot(it.entry, static_cast<int>(entries_.size()));
        Slot slot{};
        for (int k = 0; k < 3; ++k) {
            slot.min[k] = it.min[k];
            slot.max[k] = it.max[k];
        }
        slot.entry = it.entry;
        entries_.push_back(slot);
    }
    live_ = static_cast<int>(entries_.size());
}

template <class Test>
void StaticTree::Nearest(Vector3 origin, const float inv[3], float& best, Test&& test) const {
    if (pairs_.empty() || live_ == 0) return;
    const float o[3] = {origin.x, origin.y, origin.z};
    // Branch-free slab test: each comparison is a coin toss, so branches would mostly miss.
    auto enter = [&](const auto& n) {
        float ax = (n.min[0] - o[0]) * inv[0], bx = (n.max[0] - o[0]) * inv[0];
        float ay = (n.min[1] - o[1]) * inv[1], by = (n.max[1] - o[1]) * inv[1];
        float az = (n.min[2] - o[2]) * inv[2], bz = (n.max[2] - o[2]) * inv[2];
        float t0 = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::max(std::min(az, bz), 0.0f));
        float t1 = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::min(std::max(az, bz), best));
        return t0 <= t1 ? t0 : -1.0f;
    };
    struct Item2 {
        const Node* node;
        float t;
    };
    std::array<Item2, 128> stack;
    int top = 0;
    const Node& root = pairs_[0].child[0];
    if (float t = enter(root); t >= 0) stack[top++] = {&root, t};
    while (top > 0) {
        Item2 item = stack[--top];
        if (item.t > best) continue;
        const Node& n = *item.node;
        if (n.count > 0) {
            for (int k = n.first; k < n.first + n.count; ++k) {
                const Slot& slot = entries_[static_cast<size_t>(k)];
                if (slot.entry && enter(slot) >= 0) test(*slot.entry);
            }
            continue;
        }
        const Pair& p = pairs_[static_cast<size_t>(n.first)];
        float ta = enter(p.child[0]), tb = enter(p.child[1]);
        const Node* a = &p.child[0];
        const Node* b = &p.child[1];
        if (tb >= 0 && (ta < 0 || tb < ta)) {
            std::swap(a, b);
            std::swap(ta, tb);
        }
        // The nearer child on top; the depth of a median-split tree stays far below the stack.
        if (tb >= 0 && top < static_cast<int>(stack.size())) stack[top++] = {b, tb};
        if (ta >= 0 && top < static_cast<int>(stack.size())) stack[top++] = {a, ta};
    }
}

}  // namespace engine::detail
