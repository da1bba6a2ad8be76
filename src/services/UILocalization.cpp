#include "services/UILocalization.h"

#include "services/LocalizationService.h"
#include "services/StringExtension.h"

namespace kb {

void UILocalization::Start()
{
    textObject = TextObject::Find(gameObject());
    LocalizationService::OnChangeLocalization.Add<&UILocalization::Localize>(this);
    Localize();
}

void UILocalization::OnDestroy()
{
    // Removed whether or not the service still lives: the event is class-wide and must never
    // call a destroyed label.
    LocalizationService::OnChangeLocalization.Remove<&UILocalization::Localize>(this);
}

void UILocalization::Localize()
{
    if (!LocalizationService::IsLive() || !textObject.HasTarget())
        return;
    LocalizationService* service = LocalizationService::Instance();
    if (service == nullptr)
        return;
    textObject.SetText(StringExtension::ParceNewLine(service->GetTextByKey(Key)));
}

}  // namespace kb
