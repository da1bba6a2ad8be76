#include "services/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kb {
namespace {

const Vector2 CENTER{0.5f, 0.5f};

GameObject& Node(GameObject& parent, const char* name, Vector2 position, Vector2 size)
{
    GameObject& o = GameObject::Create(name, &parent.transform());
    o.AddComponent<RectTransform>().Place(CENTER, CENTER, CENTER, position, size);
    return o;
}

Text& Label(GameObject& parent, const char* name, const std::string& text, Vector2 position, Vector2 size, int fontSize)
{
    Text& label = Node(parent, name, position, size).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.font = FontStyle::Bold;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Colors::white;
    return label;
}

template <auto Handler>
GameObject& AdButton(GameObject& parent, AdOverlayView& view, const char* name, const char* text, Vector2 position,
                     Color color)
{
    GameObject& object = Node(parent, name, position, Vector2(220.0f, 70.0f));
    Image& plate = object.AddComponent<Image>();
    plate.color = color;
    Button& button = object.AddComponent<Button>();
    button.targetGraphic = &plate;
    button.onClick.Add<Handler>(&view);
    Label(object, "Label", text, Vec::zero, Vector2(200.0f, 60.0f), 28);
    return object;
}

}  // namespace

void AdOverlay::Present(const std::string& title, bool isRewarded, float countdownSeconds)
{
    Dismiss();
    m_remaining = countdownSeconds;
    m_shownSeconds = -1;

    GameObject& root = GameObject::Create("AdOverlay");
    DontDestroyOnLoad(root);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = 1000;  // over every screen of the game
    m_view = &root.AddComponent<AdOverlayView>();

    GameObject& shade = Node(root, "Shade", Vec::zero, Vector2(1280.0f, 720.0f));
    shade.GetComponent<RectTransform>()->Stretch();
    Image& shadeImage = shade.AddComponent<Image>();
    shadeImage.color = Color(0.02f, 0.03f, 0.05f, 0.96f);  // catches every touch under the ad

    GameObject& card = Node(root, "Card", Vector2(0.0f, 20.0f), Vector2(760.0f, 420.0f));
    card.AddComponent<Image>().color = Color::FromBytes(38, 92, 168);
    Label(card, "Title", title, Vector2(0.0f, 140.0f), Vector2(700.0f, 70.0f), 46);
    Label(card, "Body", "Your ad could be here.\nThank you for supporting Kerbside!", Vector2(0.0f, 30.0f),
          Vector2(700.0f, 120.0f), 30);
    m_view->countdownText = &Label(card, "Countdown", "", Vector2(0.0f, -110.0f), Vector2(200.0f, 80.0f), 60);

    m_view->closeButton = &AdButton<&AdOverlayView::OnClose>(root, *m_view, "adClose", "Close", Vector2(0.0f, -260.0f),
                                                             Color::FromBytes(60, 180, 90));
    m_view->closeButton->SetActive(false);
    if (isRewarded)
        m_view->skipButton = &AdButton<&AdOverlayView::OnSkip>(root, *m_view, "adSkip", "Skip", Vector2(480.0f, 300.0f),
                                                               Color(0.3f, 0.3f, 0.34f, 0.9f));
}

AdPresenter::Outcome AdOverlay::Update(float unscaledSeconds)
{
    if (m_view == nullptr)
        return Outcome::Skipped;
    if (m_view->skipPressed)
        return Outcome::Skipped;
    m_remaining -= unscaledSeconds;
    if (m_remaining > 0.0f)
    {
        int seconds = int(std::ceil(m_remaining));
        if (seconds != m_shownSeconds && m_view->countdownText != nullptr)
        {
            m_shownSeconds = seconds;
            m_view->countdownText->text = std::to_string(seconds);
        }
        return Outcome::Showing;
    }
    if (!m_view->closeButton->activeSelf())
    {
        m_view->closeButton->SetActive(true);
        if (m_view->skipButton != nullptr)
            m_view->skipButton->SetActive(false);
        if (m_view->countdownText != nullptr)
            m_view->countdownText->text = "";
    }
    return m_view->closePressed ? Outcome::Watched : Outcome::Showing;
}

void AdOverlay::Dismiss()
{
    if (m_view != nullptr && !m_view->gameObject().isDestroyed())
        Destroy(m_view->gameObject());
    m_view = nullptr;
}

}  // namespace kb
