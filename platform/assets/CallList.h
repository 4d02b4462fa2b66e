#pragma once
// A field that holds calls written in designer data: each names a target object, a method
// registered for one of its component types and the literal arguments, and the owner raises
// the list at its moment without knowing who listens. Calls run in the order written; a target
// destroyed since the load is passed over. An argument {"event": i} takes the raise's value i.
// CallListCodec.h reads and writes the field.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Methods.h"
#include "platform/core/Component.h"

namespace platform {

struct BoundCall {
    Ref<Component> target;
    // The registered component type and method, as data names them.
    std::string typeName;
    const MethodInfo* method = nullptr;
    // One per parameter: the literal or default, overwritten from the raise where eventIndex
    // says so.
    std::vector<CallValue> values;
    std::vector<int> eventIndex;
    // How many arguments the data wrote (the rest are defaults).
    size_t written = 0;
    // Held while the target waits to resolve; an override read over the list drops it, and
    // the older resolution then finds nothing to fill.
    std::shared_ptr<int> pending;
};

namespace call_detail {
// Runs the calls in order with the raise's values.
void Run(const std::vector<BoundCall>& calls, const std::vector<CallValue>& raised);
}  // namespace call_detail

template <class... Args>
class CallList {
  public:
    void Raise(Args... args) const {
        if (calls_.empty()) {
            return;
        }
        call_detail::Run(calls_, {method_detail::ToValue(args)...});
    }

    size_t Count() const { return calls_.size(); }
    bool Empty() const { return calls_.empty(); }
    const std::vector<BoundCall>& Calls() const { return calls_; }
    std::vector<BoundCall>& MutableCalls() { return calls_; }

    // The kinds of the values a raise passes, for the checks made when data is read.
    static std::vector<ArgKind> EventKinds() { return {method_detail::KindOfParameter<Args>()...}; }

  private:
    std::vector<BoundCall> calls_;
};

}  // namespace platform
