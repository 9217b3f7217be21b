// The loading overlay shown just before an ad: it switches its own object off 0.2 s of real time after it
// appears, so it also goes while the game is paused.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace ringfall {

class Load : public engine::Component {
public:
    static constexpr float SHOWN_SECONDS = 0.2f;

protected:
    void OnEnable() override;

private:
    engine::Routine off();
};

} // namespace ringfall
