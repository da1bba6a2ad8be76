#pragma once

#include <array>

#include "platform/core/Component.h"

namespace kb {

class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Image;
class UiBuilder;

namespace RaveltPhysics {
class RaveltController;
}

/// The horn and the headlights of the player's car. The horn button (key G) sounds a horn
/// that suits the car's size; the headlights button (key L) lights the road ahead with point
/// lights low in front of the car, whose pools read as beams on the ground, and makes the
/// tail lamps glow. The headlights start on where the map is driven at night. Switched off in
/// the settings, both buttons are hidden (and so their keys do nothing).
class HornAndLights : public Component
{
public:
    enum class HornSize { Small = 0, Medium = 1, Large = 2 };

    static constexpr float SMALL_BELOW = 3.9f;   ///< m of body length: shorter cars have the small horn
    static constexpr float LARGE_FROM = 4.6f;    ///< m of body length: longer cars have the large horn

    /// Whether the horn and headlights are switched on in the stored settings (on by default).
    static bool IsSwitchedOn();
    /// The horn that suits a body length in metres.
    static HornSize HornFor(float bodyLength);
    static const char* HornClipName(HornSize size);

    /// Builds the two buttons ("Horn", "ToggleHeadlights") under `canvas`, with this component
    /// on their group ("hornAndLights").
    static HornAndLights& Build(UiBuilder canvas);

    RaveltPhysics::RaveltController* car = nullptr;  ///< the car; found at start
    Button* hornButton = nullptr;                    ///< "Horn"
    Button* lightsButton = nullptr;                  ///< "ToggleHeadlights"
    Image* lightsIcon = nullptr;                     ///< the headlights button's icon, tinted while on

    bool areHeadlightsOn() const { return m_areHeadlightsOn; }
    HornSize hornSize() const { return m_hornSize; }
    int hornCount() const { return m_hornCount; }

    /// Horn button: sounds the horn once.
    void Horn();
    /// Headlights button: switches the headlights (and tail lamp glow) on or off.
    void ToggleHeadlights();
    void SetHeadlights(bool on);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BuildLamps();

    AudioSource* m_hornSource = nullptr;
    AudioClip* m_hornClip = nullptr;
    HornSize m_hornSize = HornSize::Medium;
    int m_hornCount = 0;
    bool m_areHeadlightsOn = false;
    GameObject* m_headBeams = nullptr;  ///< the headlight point lights, under the car
    GameObject* m_tailGlow = nullptr;   ///< glowing tail lamp boxes and their faint light
};

}  // namespace kb
