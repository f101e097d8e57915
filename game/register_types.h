#pragma once

// Registers every component type of the game with the names scenes use.
void RegisterGameTypes();
