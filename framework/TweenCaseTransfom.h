// Tweens of a transform: world x, world y, local rotation and local scale. The untouched components are read
// from the target on every write, so motion on the other axes made elsewhere is kept.
#pragma once

#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/TweenCaseFunction.h"

namespace ringfall {

class TweenCaseTransfomPositionX final : public TweenCaseFunction<engine::Transform*, float> {
public:
    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseTransfomPositionX(TweenCell& cell, engine::Transform* transform, float resultValue);
};

class TweenCaseTransfomPositionY final : public TweenCaseFunction<engine::Transform*, float> {
public:
    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseTransfomPositionY(TweenCell& cell, engine::Transform* transform, float resultValue);
};

class TweenCaseTransfomLocalRotate final : public TweenCaseFunction<engine::Transform*, engine::Quaternion> {
public:
    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseTransfomLocalRotate(TweenCell& cell, engine::Transform* transform,
                                 engine::Quaternion resultValue);
};

class TweenCaseTransfomScale final : public TweenCaseFunction<engine::Transform*, engine::Vector3> {
public:
    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseTransfomScale(TweenCell& cell, engine::Transform* transform, engine::Vector3 resultValue);
};

} // namespace ringfall
