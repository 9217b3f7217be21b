#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "engine/Engine.h"
#include "engine/audio/backends/openal/OpenAlAudioBackend.h"

namespace {

// Run once where OpenAL has a (null) device and once where it has none: the game either plays on the device
// or runs silently on the virtual backend, after exactly one warning.
TEST(OpenAudioBackendTest, TheDesktopPlaysOnTheDeviceOrRunsSilentlyAfterOneWarning) {
    engine::Engine engine(std::make_unique<engine::FixedClock>());
    engine.log.echo = false;
    const bool hasDevice = engine::OpenAlAudioBackend::OpenDevice() != nullptr;

    const std::unique_ptr<engine::AudioBackend> backend = engine::OpenAudioBackend();
    ASSERT_TRUE(backend);
    EXPECT_STREQ(backend->Name(), hasDevice ? "openal" : "virtual");
    EXPECT_EQ(engine.log.Count(engine::LogLevel::Warning), hasDevice ? 0u : 1u);
}

} // namespace
