// The PNG decoder the tests read the pictures the game writes back with, compiled once.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
