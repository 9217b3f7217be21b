// The one place the stb libraries the engine uses are compiled: PNG writing, rectangle packing and TrueType
// rasterising. Everything else includes their headers for declarations only.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
