#pragma once
// Copies of stored objects: a template (usually a scene object kept switched off) is copied
// with its children and their components, and the copy lives on its own.
//
//   GameObject* npc = engine::Instantiate(*npcTemplate, spawn->position(), spawn->rotation(), &transform());
//   npc->SetActive(false);                        // pooled until needed
//
// What travels:
//   - names, tags, layers, local poses and scales, the active flag of every object (the copy's
//     root included: a switched-off template gives a switched-off copy);
//   - components of registered types, with their enabled switch and every registered field
//     (copied through the registry as JSON, so a field type without a writer is left at its
//     default; components of unregistered types are left out, with a warning);
//   - event lists' scene bindings (listeners added in code stay with the original).
// References (objects, components, transforms, event-binding targets) that point into the
// original's hierarchy point at the matching part of the copy; any other reference points at the
// same object as in the original. Parts are matched by their path below the original's root, so
// two siblings of the same name inside a template cannot be told apart (the first one is meant).
//
// The copy's components wake (Awake, OnEnable) only once the whole copy exists and every field
// is set, in hierarchy order; nothing else in the world wakes with them. Returns null (with a
// warning) when the original is on its way out.
#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace engine {

// The copy's root keeps the original's local pose, placed under `parent` (a root object when
// null).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

// The copy's root is placed at this world position and rotation, under `parent`.
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace engine
