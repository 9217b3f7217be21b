// The one place stb_vorbis is compiled, with the options StbVorbis.h declares it with.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
