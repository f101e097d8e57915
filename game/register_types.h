#pragma once

// Registers every component type of the game with the names scenes use.
void RegisterGameTypes();

// Registers the types of every layer a scene may name: the engine's modules, the kit, the ads
// package and the game. What an app, or a test that loads the gameplay scene, calls once.
void RegisterAllTypes();
