// A marker that designers put on buttons; it has no behaviour of its own.
#pragma once

#include "engine/Component.h"

namespace ringfall {

class Disablebutton : public engine::Component {};

} // namespace ringfall
