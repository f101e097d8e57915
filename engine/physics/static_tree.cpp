/*
 * Builds the node hierarchy by recursive halving: a call bounds its range of items, then either
 * makes it a leaf or reorders the range and gives each half to a child node. Leaves hold index
 * ranges into the reordered items, so Build copies the items into slots only after the recursion
 * is over. A range must not be empty, since its first item seeds the bounds.
 */
#include "engine/physics/static_tree.h"

namespace engine::detail {

void StaticTree::BuildNode(Node& node, std::vector<Item>& items, int begin, int end) {
    Vector3 mn = items[static_cast<size_t>(begin)].min, mx = items[static_cast<size_t>(begin)].max;
    Vector3 cmin = (mn + mx) * 0.5f, cmax = cmin;
    for (int i = begin; i < end; ++i) {
        const Item& it = items[static_cast<size_t>(i)];
        mn = Vector3::Min(mn, it.min);
        mx = Vector3::Max(mx, it.max);
        Vector3 c = (it.min + it.max) * 0.5f;
        cmin = Vector3::Min(cmin, c);
        cmax = Vector3::Max(cmax, c);
    }
    for (int k = 0; k < 3; ++k) {
        node.min[k] = mn[k];
        node.max[k] = mx[k];
    }
    if (end - begin <= kLeafSize) {
        node.first = begin;
        node.count = end - begin;
        return;
    }
    // Median split along the widest spread of centres: balanced, and good enough for props
    // scattered through a room.
    Vector3 spread = cmax - cmin;
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    int mid = (begin + end) / 2;
    // Splitting by count also divides items with equal centres, so recursion ends: 9 items give 4
    // and 5, and the 5 give 2 and 3.
    std::nth_element(items.begin() + begin, items.begin() + mid, items.begin() + end,
                     [axis](const Item& a, const Item& b) { return a.min[axis] + a.max[axis] < b.min[axis] + b.max[axis]; });
    int pair = static_cast<int>(pairs_.size());
    pairs_.emplace_back();  // capacity was reserved: `node` stays valid
    node.first = pair;
    node.count = 0;
    BuildNode(pairs_[static_cast<size_t>(pair)].child[0], items, begin, mid);
    BuildNode(pairs_[static_cast<size_t>(pair)].child[1], items, mid, end);
}

}  // namespace engine::detail
