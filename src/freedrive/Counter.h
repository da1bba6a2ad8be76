#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"

namespace kb {

class Text;

/// The countdown before a challenge, on the countdown picture: shown, it plays 3, 2, 1, go
/// (a second each, each picture shrinking away over 0.3 s) and at 4 s hands the controls
/// back to the player and goes.
class Counter : public Component
{
public:
    /// The pictures, last first: sprites[3] shows at the start, sprites[0] last.
    std::array<std::string, 4> sprites{"GO!", "1", "2", "3"};
    Text* img = nullptr;  ///< the picture; the label on this object when not set
    static constexpr float STEP_SECONDS = 1.0f;
    static constexpr float SHRINK_SECONDS = 0.3f;

    /// True while the countdown runs.
    bool isRunning() const { return m_running; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence Count();
    void Shrink(bool last, int nextPicture);
    bool m_running = false;
};

}  // namespace kb
