/*
 * Follows one loading bar through its life: it finds the image beside it, starts empty, copies
 * each progress report into the fill amount and stops listening when disabled.
 */
#include "ui/AsyncLoadingImage.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "app/SceneLoader.h"
#include "engine/Image.h"

using ringfall::AsyncLoadingImage;
using ringfall::SceneLoader;

namespace {

class AsyncLoadingImageTest : public uitest::UiTest {
protected:
    // The event is static and outlives a test, so handlers left by one test would upset the
    // subscriber count in another; it is cleared on both sides.
    AsyncLoadingImageTest() { SceneLoader::onAsyncLoadProgressChanged.Clear(); }
    ~AsyncLoadingImageTest() override { SceneLoader::onAsyncLoadProgressChanged.Clear(); }
};

TEST_F(AsyncLoadingImageTest, BarStartsEmptyFollowsEachReportAndLetsGoWhenDisabled) {
    auto& object = Make("LoadingBar", nullptr, false);
    auto& image = object.AddComponent<engine::Image>();
    image.type = engine::Image::Type::Filled;
    auto& bar = object.AddComponent<AsyncLoadingImage>();
    object.SetActive(true);
    EXPECT_EQ(bar.loadingImage, &image);
    EXPECT_EQ(image.FillAmount(), 0.0f);

    for (float progress : {0.1f, 0.5f, 0.8f / 0.9f}) {
        SceneLoader::onAsyncLoadProgressChanged(progress);
        EXPECT_EQ(image.FillAmount(), progress);
    }

    bar.SetEnabled(false);
    EXPECT_EQ(SceneLoader::onAsyncLoadProgressChanged.Count(), 0u);
    SceneLoader::onAsyncLoadProgressChanged(0.2f);
    EXPECT_EQ(image.FillAmount(), 0.8f / 0.9f);
}

} // namespace
