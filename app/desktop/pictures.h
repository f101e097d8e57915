#pragma once
// The pictures of the desktop game: files under <content>/textures (PNG), else the small
// interface pictures drawn here by name (crosshair, coin, hand, arrow, tick, circle), else
// plain white (the element's colour shows); materials from <content>/materials/NAME.json.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace desktop {

// A picture made by code, or null for a name this file does not draw.
std::shared_ptr<engine::Texture2D> DrawnPicture(const std::string& name);

// Points the texture and sprite loaders at the content folder and the drawn pictures.
void UseDesktopPictures(const std::string& contentRoot);

// Writes RGB rows (top first) as a PNG; false with a reason.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, std::string& why);

}  // namespace desktop
