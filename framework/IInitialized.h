// A data asset that needs a step at start-up, before the game reads it (the initialiser runs it).
#pragma once

namespace ringfall {

class IInitialized {
public:
    virtual ~IInitialized() = default;
    virtual void Init() = 0;
};

} // namespace ringfall
