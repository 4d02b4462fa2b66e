#pragma once
#include "platform/assets/FieldsFwd.h"
#include "platform/assets/MethodsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

namespace Plovex::HyperCasual {

// Shows or hides one UI image; hidden from the first frame.
class LevelComplete : public platform::Component {
  public:
    void Start() override { Hide(); }
    void Show();
    void Hide();

    static void Describe(platform::Fields<LevelComplete>& f);
    static void DescribeMethods(platform::Methods<LevelComplete>& m);

  private:
    platform::Ref<platform::Image> image;
};

}  // namespace Plovex::HyperCasual
