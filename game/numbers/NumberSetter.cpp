/*
 * Turns a number into a centred row of glyph meshes, then colours it, sizes its collider and, when
 * asked, prepares its fragments. UpdateNumber drives this: it picks a glyph set, fills the slots
 * with digits from the units upward, spaces them, and may lay the row out again as short text with
 * a unit letter. The steps share _currentDisplayDigitsList, which pairs entry i with slot i and
 * tells the fracture code which fragments to build, and _modelWidth. Fragments copy the look of
 * their slot, so colouring has to come before SetFracture, and ActiveFracture comes last to swap
 * glyphs for fragments.
 */
#include "game/numbers/NumberSetter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "game/numbers/DollarUnitConversion.h"
#include "game/numbers/NumberUtil.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"

using namespace platform;

void NumberSetter::Describe(platform::Fields<NumberSetter>& f) {
    f.Field("_currentNumber", &NumberSetter::_currentNumber)
        .Field("_meshFilters", &NumberSetter::_meshFilters)
        .Field("_meshRenderers", &NumberSetter::_meshRenderers)
        .Field("_boxCollider", &NumberSetter::_boxCollider)
        .Field("_numberDatas", &NumberSetter::_numberDatas)
        .Field("_positiveMaterials", &NumberSetter::_positiveMaterials)
        .Field("_negativeMaterials", &NumberSetter::_negativeMaterials)
        .Field("_specialMaterials", &NumberSetter::_specialMaterials)
        .Field("_showPlus", &NumberSetter::_showPlus)
        .Field("_showUnitLetters", &NumberSetter::_showUnitLetters)
        .Field("_angleOffset", &NumberSetter::_angleOffset)
        .Field("_billboard", &NumberSetter::_billboard)
        .Field("_outlineType", &NumberSetter::_outlineType)
        .Field("_fractureEnabled", &NumberSetter::_fractureEnabled)
        .Field("_autoGenerateFractureEnabled", &NumberSetter::_autoGenerateFractureEnabled)
        .Field("_isDanger", &NumberSetter::_isDanger)
        .Field("_isSpecial", &NumberSetter::_isSpecial)
        .Field("_numberSetterSettings", &NumberSetter::_numberSetterSettings)
        // Carried so that a copy of a tinted block keeps its tint.
        .Field("colorModified", &NumberSetter::colorModified)
        .Field("baseColor", &NumberSetter::baseColor)
        .Field("sideColor", &NumberSetter::sideColor);
}

namespace {

// Ten digits at most, plus a sign.
constexpr int kMaxDigitGlyphs = 10;
// Sizes the fixed arrays of widths, glyphs and offsets, so a layout must not place more than 11
// glyphs.
constexpr int kMaxGlyphs = kMaxDigitGlyphs + 1;
constexpr float kGlyphGap = 0.02f;
constexpr float kGlyphY = -0.25f;
constexpr float kColliderHeight = 0.5f;
constexpr float kColliderDepth = 0.3f;
constexpr float kDangerColliderWidth = 0.6f;
// The name given to each prepared fragment set, so that a later preparation finds and removes
// it, copies of the block included.
constexpr const char* kFragmentsName = "Fragments";
constexpr const char* kDiscardedFragmentsName = "Fragments (discarded)";

// The magnitude as a 64-bit number; the smallest 64-bit number has none and is held at the
// largest.
std::int64_t Magnitude(std::int64_t n) {
    // Tested before negating, because -n overflows for this one value and signed overflow is
    // undefined in C++.
    if (n == std::numeric_limits<std::int64_t>::min()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return n < 0 ? -n : n;
}

}  // namespace

void NumberSetter::Awake() {
    UpdateNumber(_currentNumber, _isDanger, _isSpecial);
}

void NumberSetter::OnSettingsEdited() {
    UpdateNumber(_currentNumber, _isDanger, _isSpecial);
    // Without settings the angle goes in as nullopt, which leaves the present rotation alone.
    UpdateAngleOffset(_numberSetterSettings
                          ? std::optional(_numberSetterSettings->AngleOffsetValue())
                          : std::nullopt);
}

void NumberSetter::SetNumber(std::int32_t number) {
    UpdateNumber(number, _isDanger, _isSpecial);
}

// Keeps the current set while its outline style still matches; otherwise takes the first set of
// the wanted style, or failing that the first in the list. _numberData stays null when the list is
// empty or its first entry is null, so callers must check it.
void NumberSetter::ChooseNumberData() {
    if (_numberData && _numberData->outlineType() == _outlineType) {
        return;
    }
    _numberData.reset();
    for (const auto& data : _numberDatas) {
        if (data && data->outlineType() == _outlineType) {
            _numberData = data;
            return;
        }
    }
    if (!_numberDatas.empty()) {
        _numberData = _numberDatas.front();
    }
}

// Counts up to the first slot lacking either part, not the complete slots overall: with five slots
// and a hole at index 2 the result is 2. Layouts rely on this to dereference every slot below the
// count without a null check.
int NumberSetter::SlotCount() const {
    const size_t count = std::min(_meshFilters.size(), _meshRenderers.size());
    for (size_t i = 0; i < count; ++i) {
        if (!_meshFilters[i] || !_meshRenderers[i]) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(count);
}

void NumberSetter::UpdateNumber(std::int64_t nextNumber, bool isDanger, bool isSpecial) {
    ChooseNumberData();
    // Returns before any state changes, so the block keeps its previous number and row.
    if (!_numberData) {
        Log::Error(Format("[NumberSetter.UpdateNumber] {0}: no glyph set to show {1}",
                          GetGameObject().Name(), static_cast<long long>(nextNumber)));
        return;
    }
    const NumberData& glyphs = *_numberData;

    // The sign is read from the incoming number because everything after works on the magnitude;
    // SignedNumber() joins the two again.
    const bool minus = nextNumber < 0;
    const std::int64_t magnitude = NumberUtil::CurrentNumberSet(Magnitude(nextNumber)).number;
    // Held at the largest 32-bit number rather than wrapped into a wrong one.
    _currentNumber = static_cast<std::int32_t>(
        std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max()));
    _isMinus = minus;
    _currentDisplayDigitsList.clear();

    // The scale follows the new number, so _currentNumber must already be set here.
    if (_numberSetterSettings && _numberSetterSettings->AutoScaleWithNumEnabled()) {
        GetTransform().SetLocalScale(_numberSetterSettings->GetScaleWithNum(_currentNumber));
    }

    const int digitCount = NumberUtil::CurrentDigit(magnitude);
    int shownDigits = std::min(digitCount, kMaxDigitGlyphs);
    bool sign = minus || _showPlus;
    const int slots = SlotCount();
    const int needed = shownDigits + (sign ? 1 : 0);
    // With four slots, 12345 and a plus sign need six, so the sign stays and three digits are
    // shown. With a single slot the sign goes and one digit stays; with no slots both are dropped
    // and the row is empty.
    if (needed > slots) {
        // The highest digits that fit, and the sign while a digit still fits beside it.
        sign = sign && slots >= 2;
        shownDigits = slots - (sign ? 1 : 0);
        Log::Warning(Format(
            "[NumberSetter.UpdateNumber] {0}: {1} needs {2} glyph slots but the block has {3}; "
            "showing its {4} highest digits{5}",
            GetGameObject().Name(), static_cast<long long>(nextNumber), needed, slots, shownDigits,
            sign ? " and the sign" : ""));
    }

    std::array<NumberData::NumberWidth, kMaxGlyphs> widths{};
    // Digit positions count from 1 at the units. When all digits fit, slot 0 takes position 1.
    // When 12345 has only three digit slots, the positions are 5 - 3 + i + 1, that is 3, 4 and 5,
    // so the slots get 3, 2, 1 and the row reads 123.
    for (int i = 0; i < shownDigits; ++i) {
        // Picked in integers: a float power of ten is off past 10^10.
        const auto digit = static_cast<std::int32_t>(
            NumberUtil::GetNumberByDigit(magnitude, digitCount - shownDigits + i + 1));
        MeshFilter& filter = *_meshFilters[static_cast<size_t>(i)];
        filter.SetSharedMesh(glyphs.GetMesh(digit));
        filter.GetGameObject().SetActive(true);
        widths[static_cast<size_t>(i)] = glyphs.GetNumberWidth(digit);
        _currentDisplayDigitsList.push_back(digit);
    }
    int placed = shownDigits;
    // The sign takes the slot after the highest digit, at the -x end. It is not added to
    // _currentDisplayDigitsList, which in this form of the row holds digits alone.
    if (sign) {
        const auto symbol = minus ? NumberData::SymbolType::Minus : NumberData::SymbolType::Plus;
        MeshFilter& filter = *_meshFilters[static_cast<size_t>(placed)];
        filter.SetSharedMesh(glyphs.GetSymbolMesh(symbol));
        filter.GetGameObject().SetActive(true);
        widths[static_cast<size_t>(placed)] = glyphs.GetSymbolWidth(symbol);
        ++placed;
    }
    // Sets _modelWidth for the digits. The unit-letter layout below overwrites it, which is why
    // the value is copied first.
    PlaceGlyphs(widths, placed);
    // The collider keeps the digits' reach however the row reads, so a number plays the same
    // shown with unit letters.
    const float digitsWidth = _modelWidth;
    if (_showUnitLetters && magnitude >= Utilities::kCompactNumberFrom) {
        std::array<NumberData::NumberWidth, kMaxGlyphs> textWidths{};
        const std::string text = Utilities::CompactNumberText(minus ? -magnitude : magnitude);
        // On false the digit row placed above simply stays. On true the row is spaced again, which
        // also hides digit slots that the shorter text leaves over.
        if (LayOutText(glyphs, text, textWidths)) {
            PlaceGlyphs(textWidths, static_cast<int>(text.size()));
        }
    }

    // Colours come before fragments, since SetFracture copies each slot's material and tint onto
    // the pieces. The flags passed in are used here, not the stored ones.
    SetColor(isDanger, isSpecial);
    SetColliderSize(isDanger, digitsWidth);
    if (_autoGenerateFractureEnabled) {
        SetFracture();
    }
}

bool NumberSetter::LayOutText(const NumberData& glyphs, const std::string& text,
                              std::span<NumberData::NumberWidth> widths) {
    const int slots = SlotCount();
    if (static_cast<int>(text.size()) > slots) {
        Log::Warning(
            Format("[NumberSetter.UpdateNumber] {0}: \"{1}\" needs {2} glyph slots but "
                   "the block has {3}; showing digits",
                   GetGameObject().Name(), text, text.size(), slots));
        return false;
    }
    // All glyphs are looked up before any slot is touched, so a missing one leaves the digit row
    // intact.
    std::array<NumberData::Glyph, kMaxGlyphs> found{};
    for (size_t i = 0; i < text.size(); ++i) {
        // Slot 0 is the +x end, where the text ends.
        found[i] = glyphs.FindGlyph(text[text.size() - 1 - i]);
        if (!found[i].found) {
            return false;
        }
    }
    _currentDisplayDigitsList.clear();
    // For "12.5K" the slots from the +x end hold K, 5, the dot, 2 and 1, and the digit list
    // becomes -1, 5, -1, 2, 1.
    for (size_t i = 0; i < text.size(); ++i) {
        const char character = text[text.size() - 1 - i];
        MeshFilter& filter = *_meshFilters[i];
        filter.SetSharedMesh(found[i].mesh);
        filter.GetGameObject().SetActive(true);
        widths[i] = found[i].width;
        _currentDisplayDigitsList.push_back(character >= '0' && character <= '9' ? character - '0'
                                                                                 : -1);
    }
    return true;
}

void NumberSetter::PlaceGlyphs(std::span<const NumberData::NumberWidth> widths, int placed) {
    // Runs over the whole list, beyond the usable slots as well, so entries may be null here.
    for (size_t i = static_cast<size_t>(placed); i < _meshFilters.size(); ++i) {
        if (_meshFilters[i]) {
            _meshFilters[i]->GetGameObject().SetActive(false);
        }
    }

    // Each offset is the distance from the row's +x edge to a glyph's origin. For two glyphs
    // reaching 0.2 to each side, the offsets are 0.2 and 0.2 + 0.2 + 0.2 + 0.02 = 0.62, and the
    // row is 0.82 wide. Half the width minus the offset then gives x = 0.21 and -0.21, centred on
    // the block.
    std::array<float, kMaxGlyphs> offsets{};
    for (int i = 0; i < placed; ++i) {
        const auto& width = widths[static_cast<size_t>(i)];
        offsets[static_cast<size_t>(i)] = i == 0
                                              ? width.upperRight
                                              : offsets[static_cast<size_t>(i - 1)] +
                                                    widths[static_cast<size_t>(i - 1)].upperLeft +
                                                    width.upperRight + kGlyphGap;
    }
    _modelWidth = placed > 0 ? offsets[static_cast<size_t>(placed - 1)] +
                                   widths[static_cast<size_t>(placed - 1)].upperLeft
                             : 0.0f;
    for (int i = 0; i < placed; ++i) {
        _meshFilters[static_cast<size_t>(i)]->GetTransform().SetLocalPosition(
            Vector3(_modelWidth * 0.5f - offsets[static_cast<size_t>(i)], kGlyphY, 0.0f));
    }
}

void NumberSetter::SetColliderSize(bool isDanger, float rowWidth) {
    if (!_boxCollider) {
        return;
    }
    // A danger block gets a narrower box than its row: a row 1.0 wide collides over 0.6.
    const float width = isDanger ? rowWidth * kDangerColliderWidth : rowWidth;
    _boxCollider->SetSize(Vector3(width, kColliderHeight, kColliderDepth));
    // Raising the centre by half the height puts the bottom of the box at local y = 0; the
    // authored z is kept.
    _boxCollider->SetCenter(Vector3(0.0f, kColliderHeight * 0.5f, _boxCollider->Center().z));
}

// Special wins over danger when both flags are set. Hidden slots are coloured too, so a longer
// number shown later has no stale materials.
void NumberSetter::SetColor(bool isdanger, bool isSpecial) {
    const auto& materials = isSpecial  ? _specialMaterials
                            : isdanger ? _negativeMaterials
                                       : _positiveMaterials;
    for (const auto& renderer : _meshRenderers) {
        if (!renderer) {
            continue;
        }
        // Shared lists keep blocks batched; the tint lives in the renderer's own overrides of
        // its first material slot, which no other renderer sees.
        renderer->SetSharedMaterials(materials);
        if (colorModified) {
            // The existing overrides are read first so that writing the two colours back keeps any
            // others in the block.
            MaterialPropertyBlock block;
            renderer->GetPropertyBlock(block, 0);
            block.SetColor(ShaderProperty::BaseColor(), baseColor);
            block.SetColor(ShaderProperty::SideColor(), sideColor);
            renderer->SetPropertyBlock(block, 0);
        }
    }
}

// The tint outlasts this call: later SetColor calls apply it again to whichever material list
// their flags select.
void NumberSetter::SetCustomColor(const Color& main, const Color& side) {
    baseColor = main;
    sideColor = side;
    colorModified = true;
    SetColor(false, false);
}

void NumberSetter::SetSpecialMaterials(std::vector<MaterialRef> materials) {
    // Only stored; the renderers take the new list at the next SetColor with the special flag.
    _specialMaterials = std::move(materials);
}

void NumberSetter::ShowOutline(OutlineType outlineType) {
    _outlineType = outlineType;
}

// Looks under every glyph renderer, not just those of the digits shown, because an earlier, longer
// number may have left fragments on slots that are now hidden.
void NumberSetter::DestroyFragments() {
    for (const auto& renderer : _meshRenderers) {
        if (!renderer) {
            continue;
        }
        for (Transform* child : renderer->GetTransform().Children()) {
            if (child->Name() == kFragmentsName) {
                // Renamed so that a second preparation in the same frame passes over it.
                child->GetGameObject().SetName(kDiscardedFragmentsName);
                GetScene().Destroy(&child->GetGameObject());
            }
        }
    }
}

void NumberSetter::SetFracture() {
    if (!_fractureEnabled) {
        return;
    }
    DestroyFragments();
    // Cleared before the glyph set is checked, so a failure leaves no references to the discarded
    // pieces.
    _fractureObjectRigidbodies.clear();
    if (!_numberData) {
        Log::Error(Format("[NumberSetter.SetFracture] {0}: no glyph set", GetGameObject().Name()));
        return;
    }
    const NumberData& glyphs = *_numberData;
    for (size_t i = 0; i < _currentDisplayDigitsList.size(); ++i) {
        MeshRenderer* slot = i < _meshRenderers.size() ? _meshRenderers[i].Get() : nullptr;
        // A dot or a letter has no fragments; it simply goes with the digits.
        if (slot == nullptr || _currentDisplayDigitsList[i] < 0) {
            continue;
        }
        const TemplateRef fracture = glyphs.GetFractureMeshObject(_currentDisplayDigitsList[i]);
        // A digit without a template is skipped, and the other digits still get their fragments.
        if (fracture.path.empty()) {
            continue;
        }
        std::string error;
        GameObject* fragments =
            Templates::Instantiate(GetScene(), fracture.path, &slot->GetTransform(), &error);
        if (fragments == nullptr) {
            Log::Error(
                Format("[NumberSetter.SetFracture] {0}: {1}", GetGameObject().Name(), error));
            continue;
        }
        fragments->SetName(kFragmentsName);
        // Overrides the template's own root transform, so the fragments sit at the glyph's origin
        // and follow its scale.
        Transform& root = fragments->GetTransform();
        root.SetLocalScale(Vector3(1.0f));
        root.SetLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
        root.SetLocalPosition(Vector3(0.0f));

        // Read once per slot and given to each piece, so a custom-coloured digit breaks into
        // pieces of the same colours.
        MaterialPropertyBlock tint;
        slot->GetPropertyBlock(tint, 0);
        const std::vector<Transform*> pieces = root.Children();
        for (Transform* piece : pieces) {
            GameObject& object = piece->GetGameObject();
            // Hidden before the body exists, so nothing joins the block's own body meanwhile.
            object.SetActive(false);
            if (auto* renderer = object.GetComponent<MeshRenderer>()) {
                renderer->SetSharedMaterial(slot->SharedMaterial());
                if (!tint.IsEmpty()) {
                    renderer->SetPropertyBlock(tint, 0);
                }
            }
            // Pieces made with a fitted box keep it; others get one sized to their mesh.
            auto* box = object.GetComponent<platform::BoxCollider>();
            if (box == nullptr) {
                box = object.AddComponent<platform::BoxCollider>();
                if (auto* filter = object.GetComponent<MeshFilter>();
                    filter && filter->SharedMesh()) {
                    const Bounds& bounds = filter->SharedMesh()->GetBounds();
                    box->SetSize(bounds.size);
                    box->SetCenter(bounds.center);
                }
            }
            box->SetIsTrigger(false);
            auto* body = object.AddComponent<Rigidbody>();
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
            // Each piece gets the full fracture mass; it is not divided among the pieces, so a
            // digit with more pieces weighs more in total.
            body->SetMass(glyphs.fractureMass());
            _fractureObjectRigidbodies.emplace_back(body);
        }
    }
}

void NumberSetter::ActiveFracture() {
    if (!_fractureEnabled) {
        return;
    }
    // With automatic generation the last UpdateNumber has already prepared the fragments;
    // otherwise they are built now from the digits on show.
    if (!_autoGenerateFractureEnabled) {
        SetFracture();
    }
    const size_t digits = std::min(_currentDisplayDigitsList.size(), _meshRenderers.size());
    for (size_t i = 0; i < digits; ++i) {
        if (_meshRenderers[i]) {
            // Only the renderer is switched off. The fragments are children of this object, so
            // deactivating the object would hide them as well.
            _meshRenderers[i]->SetEnabled(false);
        }
    }
    // Activating a piece shows it and lets its body start falling; references that no longer
    // resolve are passed over.
    for (const auto& body : _fractureObjectRigidbodies) {
        if (body) {
            body->GetGameObject().SetActive(true);
        }
    }
}

void NumberSetter::Init(std::optional<Vector3> angle) {
    UpdateAngleOffset(angle);
}

void NumberSetter::UpdateAngleOffset(std::optional<Vector3> angle) {
    // A billboard block ignores the angle, and an absent angle means no change rather than a reset
    // to zero.
    if (_billboard || !angle || !_angleOffset) {
        return;
    }
    _angleOffset->SetLocalEulerAngles(*angle);
}

bool NumberSetter::TryGetComponentByBounds(const GameObject* target, NumberSetter*& block) {
    // Cleared first, so a caller never keeps a pointer from an earlier call when the result is
    // false. The tag is compared before the component lookup, so an untagged object is refused
    // even if it carries a block.
    block = nullptr;
    if (target == nullptr || !target->IsAlive() || !target->CompareTag(TAG_NAME)) {
        return false;
    }
    block = target->GetComponent<NumberSetter>();
    return block != nullptr;
}
