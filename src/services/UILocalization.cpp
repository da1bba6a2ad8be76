#include "services/UILocalization.h"

#include "services/LocalizationService.h"
#include "services/StringExtension.h"

namespace kb {

void UILocalization::Start()
{
    textObject = TextObject::Find(gameObject());
    // Until destroyed, inactive or not: a label shown later must already have the language
    // chosen while it was hidden. The event is class-wide and outlives every label.
    Listen<&UILocalization::Localize>(LocalizationService::OnChangeLocalization);
    Localize();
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
