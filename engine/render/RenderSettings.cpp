/*
 * Defines the one fog setting shared by the whole program, starting from defaults.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

FogSettings RenderSettings::fog;

} // namespace engine
