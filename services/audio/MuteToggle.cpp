/*
 * Keeps one mute flag in step with a visible mark, the live sound manager and a stored preference.
 * Clicks and bound calls go through SetMutedPreference, which applies the choice, saves it and
 * then announces an unmute. Start applies a stored mute without saving or announcing it.
 */
#include "services/audio/MuteToggle.h"

#include "platform/assets/CallListCodec.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Methods.h"
#include "platform/assets/RefCodec.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "services/audio/SoundManager.h"

namespace Plovex {

void MuteToggle::Describe(platform::Fields<MuteToggle>& f) {
    f.Field("_button", &MuteToggle::_button)
        .Field("_mutedMark", &MuteToggle::_mutedMark)
        .Field("_preferenceKey", &MuteToggle::_preferenceKey)
        .Field("_onUnmuted", &MuteToggle::_onUnmuted);
}

void MuteToggle::DescribeMethods(platform::Methods<MuteToggle>& m) {
    m.Method("Toggle", &MuteToggle::Toggle)
        .Method("SetMutedPreference", &MuteToggle::SetMutedPreference);
}

void MuteToggle::Start() {
    platform::KeyValueStore* store = platform::KeyValueStore::Current();
    // Only a saved mute overrides the scene's own setting.
    if (store != nullptr && store->GetString(_preferenceKey, "0") == "1") {
        Apply(true);
    } else if (platform::GameObject* mark = _mutedMark.Get()) {
        // The flag already starts as false, so only the mark needs hiding and the manager is left
        // alone.
        mark->SetActive(false);
    }
    if (platform::Button* button = _button.Get()) {
        button->OnClick().Add(this, &MuteToggle::Toggle);
        // Remembers the button that was really subscribed, so that OnDestroy unsubscribes from
        // that one.
        subscribed_ = platform::Ref<platform::Button>(button);
    }
}

void MuteToggle::OnDestroy() {
    if (platform::Button* button = subscribed_.Get()) {
        button->OnClick().RemoveOwner(this);
    }
}

void MuteToggle::SetMutedPreference(bool muted) {
    // Setting the current value again neither saves nor raises the unmuted event.
    if (muted == muted_) {
        return;
    }
    Apply(muted);
    if (platform::KeyValueStore* store = platform::KeyValueStore::Current()) {
        store->SetString(_preferenceKey, muted ? "1" : "0");
        // A failed save is only logged; the choice still holds for this session.
        if (!store->Save()) {
            platform::Log::Error("[MuteToggle.SetMutedPreference] the choice could not be saved");
        }
    }
    // Raised after Apply, so the manager is already unmuted when a listener starts the music.
    if (!muted) {
        _onUnmuted.Raise();
    }
}

void MuteToggle::Apply(bool muted) {
    muted_ = muted;
    if (platform::GameObject* mark = _mutedMark.Get()) {
        mark->SetActive(muted);
    }
    // Without a live manager the flag and the mark still change.
    if (SoundManager* manager = SoundManager::Instance()) {
        manager->SetMuted(muted);
        if (muted) {
            manager->StopAll(true);
        }
    }
}

}  // namespace Plovex
