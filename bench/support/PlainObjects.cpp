/*
 * Hands out objects with an empty FixedUpdate, their concrete type hidden from callers.
 */
#include "bench/support/PlainObjects.h"

namespace bench {
namespace {
struct Plain : PlainBase {
    void FixedUpdate() override {}
};
}  // namespace

std::unique_ptr<PlainBase> MakePlainObject() {
    return std::make_unique<Plain>();
}

}  // namespace bench
