#pragma once
// Plain polymorphic objects made in their own translation unit, so the baseline loop makes
// real virtual calls instead of calls the compiler can see through.
#include <memory>

namespace bench {

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void FixedUpdate() = 0;
};

std::unique_ptr<PlainBase> MakePlainObject();

}  // namespace bench
