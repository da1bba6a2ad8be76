/*
 * Carries one message from any scene to the menu through session storage, which does not depend on
 * a MenuNotice object existing. Post fills the slot, and Start empties it with Take and shows the
 * banner until HideLater switches it off.
 */
#include "menus/MenuNotice.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Session.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {
struct WaitingNotice
{
    std::string message;
};
}  // namespace

void MenuNotice::Post(std::string message) { Session::Get<WaitingNotice>().message = std::move(message); }

std::string MenuNotice::Take() { return std::exchange(Session::Get<WaitingNotice>().message, {}); }

void MenuNotice::Start()
{
    // Taken before the label is checked, so a menu without a label still uses the message up.
    std::string message = Take();
    if (message.empty() || label == nullptr)
        return;
    label->text = message;
    Banner().SetActive(true);
    StartSequence(HideLater());
}

GameObject& MenuNotice::Banner() const
{
    // The label sits on the banner's plate, one level below it.
    Transform* plate = label->transform().parent();
    return plate != nullptr ? plate->gameObject() : label->gameObject();
}

Sequence MenuNotice::HideLater()
{
    co_await Wait(showSeconds);
    if (label != nullptr)
        Banner().SetActive(false);
}

}  // namespace kb
