// The loading scene's progress bar: a filled image on the same object that follows the scene loader's load
// progress.
#pragma once

#include "engine/Component.h"

namespace engine {
class Image;
}

namespace ringfall {

class AsyncLoadingImage : public engine::Component {
public:
    engine::Image* loadingImage = nullptr;

    void OnStateChanged(float progress);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace ringfall
