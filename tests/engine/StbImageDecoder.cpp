// The PNG decoder the tests read encoded pictures back with, compiled once.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
