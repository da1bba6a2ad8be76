#pragma once

#include <string>

#include "platform/core/Component.h"
#include "services/TextObject.h"

namespace kb {

/// A label placed in a scene: shows the text of its `Key` in the current language on the text
/// widget of its object, and again after every language change.
class UILocalization : public Component
{
public:
    /// Key of the text table (set in the scene).
    std::string Key;
    /// The text widget this label fills (found once before the first frame).
    TextObject textObject;

    /// Shows the current text now (nothing when the service is gone or there is no widget).
    virtual void Localize();

protected:
    void Start() override;
};

/// Sets up a label to show `key`, for the UI builder: `.With<UILocalization>(LabelKey("paused"))`.
inline auto LabelKey(const char* key)
{
    return [key](UILocalization& label) { label.Key = key; };
}

}  // namespace kb
