#pragma once
// A number block: a row of 3D digit glyphs (units digit at the +x end, an optional sign at the
// -x end) on glyph slots that the block's template provides, coloured by material sets, with a
// box collider sized to the row and optional fragments that take the digits' place when the
// block breaks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/numbers/NumberData.h"
#include "game/numbers/NumberSetterSettings.h"
#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"

class NumberSetter : public platform::Component {
  public:
    static constexpr const char* TAG_NAME = "Number";

    // Lays out the row again for this number with the stored danger and special flags.
    void SetNumber(std::int32_t number);
    // Lays out the row for this number; the flags colour and size this update only.
    void UpdateNumber(std::int64_t nextNumber, bool isDanger, bool isSpecial);
    // The magnitude shown.
    // The magnitude shown; the block's sign is kept apart.
    std::int32_t CurrentNumber() const { return _currentNumber; }
    // The number as the player reads it: negative when the block shows a minus.
    std::int32_t SignedNumber() const { return _isMinus ? -_currentNumber : _currentNumber; }

    void SetIsDanger(bool isDanger) { _isDanger = isDanger; }
    void SetIsSpecial(bool isSpecial) { _isSpecial = isSpecial; }
    bool IsDanger() const { return _isDanger; }
    bool IsSpecial() const { return _isSpecial; }

    // Gives every glyph renderer its own copies of the special, negative or positive list,
    // tinted by the custom colours when they are in force.
    virtual void SetColor(bool isdanger, bool isSpecial);
    // Custom face and side colours on the positive list.
    void SetCustomColor(const platform::Color& main, const platform::Color& side);
    void SetSpecialMaterials(std::vector<platform::MaterialRef> materials);
    // The glyph set is chosen again at the next update.
    void ShowOutline(OutlineType outlineType);

    // Prepares hidden fragments of the digits shown, replacing any prepared before.
    virtual void SetFracture();
    // Hides the digit glyphs and lets their fragments fall.
    virtual void ActiveFracture();

    void Init(std::optional<platform::Vector3> angle = std::nullopt);
    void UpdateAngleOffset(std::optional<platform::Vector3> angle = std::nullopt);
    // What the authoring tool runs after a change of the block's fields.
    void OnSettingsEdited();

    // The block on an object tagged "Number", if it carries one.
    static bool TryGetComponentByBounds(const platform::GameObject* target, NumberSetter*& block);

    platform::BoxCollider* BoxCollider() const { return _boxCollider.Get(); }

    // Read-outs of the last layout. One digit per slot from the +x end; a row shown with unit
    // letters has -1 for the slots of its dot, letter and sign.
    const std::vector<std::int32_t>& CurrentDisplayDigits() const {
        return _currentDisplayDigitsList;
    }
    float ModelWidth() const { return _modelWidth; }
    const NumberData* CurrentNumberData() const { return _numberData.get(); }
    const std::vector<platform::Ref<platform::Rigidbody>>& FractureRigidbodies() const {
        return _fractureObjectRigidbodies;
    }
    bool ColorModified() const { return colorModified; }

    void Awake() override;

    static void Describe(platform::Fields<NumberSetter>& f);

  protected:
    // Glyph slots usable by a layout: those with both a mesh holder and a renderer.
    int SlotCount() const;
    const std::vector<platform::Ref<platform::MeshRenderer>>& MeshRenderers() const {
        return _meshRenderers;
    }

  private:
    void ChooseNumberData();
    // Puts the text's characters on the slots, its last at the +x end; false (nothing changed)
    // when it needs more slots than the block has or a glyph the set lacks.
    bool LayOutText(const NumberData& glyphs, const std::string& text,
                    std::span<NumberData::NumberWidth> widths);
    // Hides the slots past `placed` and spaces the placed glyphs by their widths (ModelWidth).
    void PlaceGlyphs(std::span<const NumberData::NumberWidth> widths, int placed);
    void SetColliderSize(bool isDanger, float rowWidth);
    void DestroyFragments();

    std::int32_t _currentNumber = 1;
    bool _isMinus = false;
    std::vector<platform::Ref<platform::MeshFilter>> _meshFilters;
    std::vector<platform::Ref<platform::MeshRenderer>> _meshRenderers;
    platform::Ref<platform::BoxCollider> _boxCollider;
    std::vector<platform::SettingsRef<NumberData>> _numberDatas;
    std::vector<platform::MaterialRef> _positiveMaterials;
    std::vector<platform::MaterialRef> _negativeMaterials;
    std::vector<platform::MaterialRef> _specialMaterials;
    bool _showPlus = false;
    // From 10,000 on the row reads as the score label does ("12.5K"); the number stays whole
    // and the collider keeps the width of its digits.
    bool _showUnitLetters = false;
    platform::Ref<platform::Transform> _angleOffset;
    bool _billboard = false;
    OutlineType _outlineType = OutlineType::None;
    bool _fractureEnabled = false;
    bool _autoGenerateFractureEnabled = false;
    bool _isDanger = false;
    bool _isSpecial = false;
    platform::SettingsRef<NumberSetterSettings> _numberSetterSettings;

    std::vector<std::int32_t> _currentDisplayDigitsList;
    float _modelWidth = 0.0f;
    platform::SettingsRef<NumberData> _numberData;
    std::vector<platform::Ref<platform::Rigidbody>> _fractureObjectRigidbodies;
    bool colorModified = false;
    platform::Color baseColor = platform::Color::White;
    platform::Color sideColor = platform::Color::White;
};
