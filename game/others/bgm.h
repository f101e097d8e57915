#pragma once
// The background music object: survives every scene load from its first frame on. It carries
// the tag "BGM", by which the session mutes it and the menu unmutes it.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

class BGM : public engine::Component {
public:
    void Start() override { world().DontDestroyOnLoad(&gameObject()); }
};
