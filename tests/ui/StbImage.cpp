// stb_image's implementation for the tests that decode the pictures the game writes.
#ifdef RINGFALL_HAVE_STB_IMAGE
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#endif
