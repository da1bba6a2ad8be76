#pragma once

namespace kb {

/// Places the long-lived services as the start scene holds them — "SaveManager" (loads the
/// save file), "SoundManager", "AdsManager" with its "MediationManager" child and the analytics
/// start-up — each of which claims its single instance and survives scene loads. Called by the
/// boot before the first scene (so any scene can be entered directly) and by the start scene;
/// copies met a second time destroy themselves.
void CreateLongLivedServices();

}  // namespace kb
