/*
 * Turns raw samples from the input source into the view game code reads: touch phases, button and
 * key edges, eased axes and mouse motion. Poll moves it all forward: it samples the source, keeps
 * the former button and key arrays as the previous ones, eases the axes, and then matches the
 * sampled contacts against the touches tracked so far. The getters answer from one shared state,
 * so readings derived by Poll hold until the next one. Edges come from comparing two successive
 * samples, so a second Poll in the same frame would wipe out a press before game code saw it.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// A touch as game code sees it, kept across polls. Its identity is fingerId together with mouse,
// since the mouse touch has id 0 and a real finger may have it too.
struct Tracked {
    int fingerId = 0;
    bool mouse = false;
    Touch touch;
    bool endsNow = false;   // Ended or Canceled was reported; dropped at the next poll
    bool endsNext = false;  // down and up inside one poll: Began now, Ended at the next
};

// One contact of the current sample. Mouse and fingers share this shape so that UpdateTouches can
// match both in the same way.
struct Contact {
    int fingerId = 0;
    bool mouse = false;
    Vector2 position{0.0f};
    bool released = false;
    bool canceled = false;
    std::optional<Vector2> pressPosition{};
};

struct State {
    std::shared_ptr<InputSource> source;
    std::vector<Tracked> tracked;
    std::array<bool, kMouseButtonCount> mouse{};
    std::array<bool, kMouseButtonCount> previousMouse{};
    Vector2 mousePosition{0.0f};
    Vector2 mouseMotion{0.0f};
    // False until a poll has sampled the current source, so that the first position seen does not
    // read as a jump from the old one.
    bool mouseKnown = false;
    std::array<bool, kKeyCount> keys{};
    std::array<bool, kKeyCount> previousKeys{};
    int width = 1080;
    int height = 1920;
    bool mouseActsAsTouch = true;
    CursorLockMode lockMode = CursorLockMode::None;
    bool cursorVisible = true;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    // Holds "operation|name" for each warning already logged.
    std::set<std::string, std::less<>> reported;
};

State& S() {
    static State state;
    return state;
}

// The key leaves out what, so a name warns once per operation: a wrong key name asked for each
// frame through GetKey logs one line, and GetKeyDown logs its own.
void ReportOnce(std::string_view operation, std::string_view what, std::string_view name) {
    std::string key = std::string(operation) + "|" + std::string(name);
    if (S().reported.insert(key).second) {
        Log::Warning(Format("[Input.{0}] unknown {1}: {2}", operation, what, name));
    }
}

bool ValidButton(int button) {
    return button >= 0 && button < kMouseButtonCount;
}

// None and codes outside the array read as not held, so the key getters need no range check of
// their own.
bool Held(const std::array<bool, kKeyCount>& keys, KeyCode key) {
    const int index = static_cast<int>(key);
    return key != KeyCode::None && index >= 0 && index < kKeyCount && keys[index];
}

// Two keys on one side count once and opposite sides cancel: D with RightArrow gives 1, A with D
// gives 0.
float RawAxis(const std::array<bool, kKeyCount>& keys, KeyCode negativeA, KeyCode negativeB,
              KeyCode positiveA, KeyCode positiveB) {
    float value = 0.0f;
    if (Held(keys, positiveA) || Held(keys, positiveB)) {
        value += 1.0f;
    }
    if (Held(keys, negativeA) || Held(keys, negativeB)) {
        value -= 1.0f;
    }
    return value;
}

float RawHorizontal() {
    return RawAxis(S().keys, KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
}
float RawVertical() {
    return RawAxis(S().keys, KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
}

// Moves toward the target at a fixed rate and snaps through zero on a reversal, so a change of
// direction answers at once.
float Ease(float current, float target, float dt) {
    if (target != 0.0f && current != 0.0f && (target > 0.0f) != (current > 0.0f)) {
        current = 0.0f;
    }
    // At 3 per second a dt of 0.1 gives a step of 0.3, so 0.8 with target -1 first drops to 0 and
    // comes out as -0.3. The min and max below keep a long frame from overshooting.
    const float step = Input::kAxisSensitivity * dt;
    if (current < target) {
        return std::min(target, current + step);
    }
    return std::max(target, current - step);
}

// The mouse comes first, then the fingers in sample order. A mouse contact is never marked
// released: once the button is up it is missing from the list, and UpdateTouches takes that as its
// end.
std::vector<Contact> Contacts(const RawInputState& raw) {
    std::vector<Contact> contacts;
    if (S().mouseActsAsTouch && raw.mouseButtons[0]) {
        contacts.push_back(
            {Input::kMouseFingerId, true, raw.mousePosition, false, false, raw.mousePressPosition});
    }
    for (const RawTouch& t : raw.touches) {
        // Only fingers are compared, so finger 0 can exist beside the mouse. Of two fingers with
        // the same id the first one counts.
        const bool duplicate =
            std::any_of(contacts.begin(), contacts.end(),
                        [&t](const Contact& c) { return !c.mouse && c.fingerId == t.fingerId; });
        if (duplicate) {
            ReportOnce("Poll", "duplicate finger id", std::to_string(t.fingerId));
            continue;
        }
        contacts.push_back(
            {t.fingerId, false, t.position, t.released, t.canceled, t.pressPosition});
    }
    return contacts;
}

// Ages the tracked touches first and adds new ones after. An ended or canceled touch stays in the
// list until the next call erases it, which gives game code one poll in which to see the final
// phase.
void UpdateTouches(const RawInputState& raw) {
    auto& tracked = S().tracked;
    std::erase_if(tracked, [](const Tracked& t) { return t.endsNow; });

    std::vector<Contact> contacts = Contacts(raw);
    // Marks contacts claimed by a tracked touch, so the second loop does not begin them again.
    std::vector<bool> used(contacts.size(), false);

    for (Tracked& t : tracked) {
        Touch& touch = t.touch;
        if (t.endsNext) {
            touch.phase = TouchPhase::Ended;
            touch.deltaPosition = Vector2{0.0f};
            t.endsNow = true;
            // The contact of a new press under the same id waits for the next poll.
            continue;
        }
        auto found = contacts.end();
        for (auto it = contacts.begin(); it != contacts.end(); ++it) {
            if (!used[it - contacts.begin()] && it->mouse == t.mouse &&
                it->fingerId == t.fingerId) {
                found = it;
                break;
            }
        }
        if (found == contacts.end()) {
            // A lifted finger ends where it was last seen; the mouse ends where the button rose.
            const Vector2 end = t.mouse ? raw.mousePosition : touch.position;
            touch.deltaPosition = end - touch.position;
            touch.position = end;
            touch.phase = TouchPhase::Ended;
            t.endsNow = true;
            continue;
        }
        used[found - contacts.begin()] = true;
        // Tested before released, so a contact with both flags is Canceled. The touch keeps its
        // last known position.
        if (found->canceled) {
            touch.phase = TouchPhase::Canceled;
            touch.deltaPosition = Vector2{0.0f};
            t.endsNow = true;
            continue;
        }
        // The delta needs the old position, so it is taken before the overwrite: from x 10 to x 14
        // it is 4.
        touch.deltaPosition = found->position - touch.position;
        touch.position = found->position;
        if (found->released) {
            touch.phase = TouchPhase::Ended;
            t.endsNow = true;
        } else {
            touch.phase =
                touch.deltaPosition == Vector2{0.0f} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
    }

    for (size_t i = 0; i < contacts.size(); ++i) {
        const Contact& c = contacts[i];
        // A contact canceled before it was tracked is dropped, as game code never saw it begin.
        if (used[i] || c.canceled) {
            continue;
        }
        // A touch that ended through endsNext is still listed here, and its id may already be
        // pressed again. Skipping that contact keeps two entries with one identity out of the
        // list; if it is still down at the next poll, it begins then.
        const bool busy = std::any_of(tracked.begin(), tracked.end(), [&c](const Tracked& t) {
            return t.mouse == c.mouse && t.fingerId == c.fingerId;
        });
        if (busy) {
            continue;
        }
        Tracked t;
        t.fingerId = c.fingerId;
        t.mouse = c.mouse;
        t.touch = Touch{c.fingerId, c.position, Vector2{0.0f}, TouchPhase::Began,
                        c.pressPosition.value_or(c.position)};
        // A contact already lifted in its first sample still shows Began for one poll and Ended in
        // the next, so a quick tap is not lost.
        t.endsNext = c.released;
        // Inserting at the front shifts the index of the fingers already tracked.
        if (c.mouse) {
            tracked.insert(tracked.begin(), t);
        } else {
            tracked.push_back(t);
        }
    }
}

}  // namespace

// The table is indexed by KeyCode and must follow the enum's order. The assert compares only the
// counts, so two swapped names would go unnoticed.
std::string_view KeyName(KeyCode key) {
    // clang-format off
    static constexpr std::string_view kNames[] = {
        "",
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
        "Space", "Return", "Escape", "Backspace", "Tab",
        "Left", "Right", "Up", "Down",
        "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt",
        "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // clang-format on
    static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count));
    const int index = static_cast<int>(key);
    if (index < 0 || index >= kKeyCount) {
        return "";
    }
    return kNames[index];
}

// Ignores case and tries the aliases before the KeyName table: "ESC" becomes "esc" and matches an
// alias, while "left shift" is found in the table. Aliases must be written in lower case, since
// only the input is lowered for that comparison.
KeyCode KeyFromName(std::string_view name) {
    std::string lower;
    for (char ch : name) {
        // tolower is undefined for negative values other than EOF, hence the cast through unsigned
        // char.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (lower.empty()) {
        return KeyCode::None;
    }
    static const std::pair<std::string_view, KeyCode> kAliases[] = {
        {"enter", KeyCode::Return},
        {"esc", KeyCode::Escape},
        {"shift", KeyCode::LeftShift},
        {"ctrl", KeyCode::LeftControl},
        {"left control", KeyCode::LeftControl},
        {"right control", KeyCode::RightControl},
        {"alt", KeyCode::LeftAlt},
        {"left arrow", KeyCode::LeftArrow},
        {"right arrow", KeyCode::RightArrow},
        {"up arrow", KeyCode::UpArrow},
        {"down arrow", KeyCode::DownArrow}};
    for (const auto& [alias, key] : kAliases) {
        if (lower == alias) {
            return key;
        }
    }
    // Starts at 1 because entry 0 is the empty name of None.
    for (int i = 1; i < kKeyCount; ++i) {
        std::string_view candidate = KeyName(static_cast<KeyCode>(i));
        if (candidate.size() == lower.size() &&
            std::equal(candidate.begin(), candidate.end(), lower.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            return static_cast<KeyCode>(i);
        }
    }
    return KeyCode::None;
}

// The order of steps matters: old values are saved before they are replaced, and the axes are
// eased after the new keys are in place, because RawHorizontal and RawVertical read them from the
// shared state.
void Input::Poll() {
    State& s = S();
    RawInputState raw;
    if (s.source) {
        s.source->Sample(raw);
    }
    // A sample without a usable size leaves the last known one in force.
    if (raw.screenWidth > 0 && raw.screenHeight > 0) {
        s.width = raw.screenWidth;
        s.height = raw.screenHeight;
    }

    s.previousMouse = s.mouse;
    s.mouse = raw.mouseButtons;
    // Motion supplied by the source wins. Otherwise it is the change in position, which must be
    // worked out before mousePosition is overwritten below.
    if (raw.mouseMotion) {
        s.mouseMotion = *raw.mouseMotion;
    } else {
        s.mouseMotion = s.mouseKnown ? raw.mousePosition - s.mousePosition : Vector2{0.0f};
    }
    s.mousePosition = raw.mousePosition;
    s.mouseKnown = s.source != nullptr;

    s.previousKeys = s.keys;
    s.keys = raw.keys;

    const float dt = Time::UnscaledDeltaTime();
    s.horizontal = Ease(s.horizontal, RawHorizontal(), dt);
    s.vertical = Ease(s.vertical, RawVertical(), dt);

    UpdateTouches(raw);
}

// Cursor settings may have been chosen while there was no source or another one, so the new source
// is given them at once.
void Input::SetSource(std::shared_ptr<InputSource> source) {
    S().source = std::move(source);
    S().mouseKnown = false;
    if (S().source) {
        S().source->ApplyCursor(S().lockMode, S().cursorVisible);
    }
}

InputSource* Input::Source() {
    return S().source.get();
}

void Input::Reset() {
    S() = State{};
}

int Input::TouchCount() {
    return static_cast<int>(S().tracked.size());
}

// Returns a copy, which later polls do not change. An index is good only until the next Poll, as
// touches are erased and the mouse touch goes in at the front.
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount()) {
        Log::Error(Format("[Input.GetTouch] index {0} out of range, touch count: {1}", index,
                          TouchCount()));
        return Touch{};
    }
    return S().tracked[static_cast<size_t>(index)].touch;
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().mouse[button];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().mouse[button] && !S().previousMouse[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && !S().mouse[button] && S().previousMouse[button];
}
Vector3 Input::MousePosition() {
    return Vector3{S().mousePosition, 0.0f};
}

bool Input::GetKey(KeyCode key) {
    return Held(S().keys, key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Held(S().keys, key) && !Held(S().previousKeys, key);
}
// Held is false for None in both arrays, so an unknown name reads false here too, despite the
// negation.
bool Input::GetKeyUp(KeyCode key) {
    return !Held(S().keys, key) && Held(S().previousKeys, key);
}

namespace {
KeyCode NamedKey(std::string_view operation, std::string_view name) {
    KeyCode key = KeyFromName(name);
    if (key == KeyCode::None) {
        ReportOnce(operation, "key name", name);
    }
    return key;
}
}  // namespace

bool Input::GetKey(std::string_view name) {
    return GetKey(NamedKey("GetKey", name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(NamedKey("GetKeyDown", name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(NamedKey("GetKeyUp", name));
}

float Input::GetAxis(std::string_view name) {
    if (name == "Horizontal") {
        return S().horizontal;
    }
    if (name == "Vertical") {
        return S().vertical;
    }
    if (name == "Mouse X" || name == "Mouse Y") {
        return GetAxisRaw(name);
    }
    ReportOnce("GetAxis", "axis", name);
    return 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    if (name == "Horizontal") {
        return RawHorizontal();
    }
    if (name == "Vertical") {
        return RawVertical();
    }
    if (name == "Mouse X") {
        // A motion of 20 reads as 2. It is already a per-frame amount, so no delta time is
        // applied.
        return S().mouseMotion.x * kMouseSensitivity;
    }
    if (name == "Mouse Y") {
        return S().mouseMotion.y * kMouseSensitivity;
    }
    ReportOnce("GetAxisRaw", "axis", name);
    return 0.0f;
}

int Input::ScreenWidth() {
    return S().width;
}
int Input::ScreenHeight() {
    return S().height;
}
// Holds until a Poll samples a positive width and height, which replace it.
void Input::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error(Format("[Input.SetScreenSize] refused size {0} x {1}", width, height));
        return;
    }
    S().width = width;
    S().height = height;
}

bool Input::MouseActsAsTouch() {
    return S().mouseActsAsTouch;
}
// If this is turned off while the button is down, the next Poll finds no mouse contact and ends
// that touch.
void Input::SetMouseActsAsTouch(bool enabled) {
    S().mouseActsAsTouch = enabled;
}

CursorLockMode Input::CursorLockState() {
    return S().lockMode;
}
// The mode is kept even without a source, and SetSource passes it on later.
void Input::SetCursorLockState(CursorLockMode mode) {
    S().lockMode = mode;
    if (S().source) {
        S().source->ApplyCursor(S().lockMode, S().cursorVisible);
    }
}
bool Input::CursorVisible() {
    return S().cursorVisible;
}
void Input::SetCursorVisible(bool visible) {
    S().cursorVisible = visible;
    if (S().source) {
        S().source->ApplyCursor(S().lockMode, S().cursorVisible);
    }
}

}  // namespace platform
