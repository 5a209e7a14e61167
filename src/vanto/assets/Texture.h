#pragma once
// Textures, sprites and the image codecs under them.
#include "vanto/assets/PixelImage.h"
#include "vanto/assets/Sprite.h"
#include "vanto/assets/SpriteDesc.h"
#include "vanto/assets/Texture2D.h"
