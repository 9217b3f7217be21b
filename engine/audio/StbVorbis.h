// stb_vorbis's declarations, with the options its one compiled copy (VorbisImplementation.cpp) is built with:
// clips are decoded from memory whole, so neither its file reading nor its streaming interface is kept.
#pragma once

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY
