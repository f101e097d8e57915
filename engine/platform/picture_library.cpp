// The picture library, compiled here once for the whole program. Only the two formats the game
// reads are built in: every other decoder of the library is code a hostile file could reach.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include "engine/platform/picture_library.h"
