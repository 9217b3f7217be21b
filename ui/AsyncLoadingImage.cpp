/*
 * Moves a progress bar by setting an image's fill amount. Creation fetches the image and empties
 * it; enabling and disabling add and remove the handler on the loader's shared event, so progress
 * arrives only in between.
 */
#include "ui/AsyncLoadingImage.h"

#include "app/SceneLoader.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"

namespace ringfall {

void AsyncLoadingImage::OnCreate() {
    loadingImage = GetComponent<engine::Image>();
    loadingImage->SetFillAmount(0);
}

void AsyncLoadingImage::OnEnable() {
    SceneLoader::onAsyncLoadProgressChanged +=
        engine::Delegate<void(float)>::Bind(this, &AsyncLoadingImage::OnStateChanged);
}

void AsyncLoadingImage::OnDisable() {
    SceneLoader::onAsyncLoadProgressChanged -=
        engine::Delegate<void(float)>::Bind(this, &AsyncLoadingImage::OnStateChanged);
}

void AsyncLoadingImage::OnStateChanged(float progress) {
    loadingImage->SetFillAmount(progress);
}

} // namespace ringfall
