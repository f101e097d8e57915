#pragma once

// Registers the monetisation package's component types for scenes and call by name.
void RegisterAdsTypes();
