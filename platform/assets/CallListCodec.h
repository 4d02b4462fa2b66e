#pragma once
// Reading and writing a call list: a JSON list of
//   {"target": {"ref": "Path"}, "method": "Type.Method", "args": [literal or {"event": i}, ...]}
// The method is looked up when the data is read, the arguments are checked against its
// parameters then, and the target resolves once the whole tree exists. A bad call gives one
// error naming the file and the field and is left out; the other calls still load.
#include <string>
#include <vector>

#include "platform/assets/CallList.h"
#include "platform/assets/Codecs.h"

namespace platform {

namespace call_detail {
bool ReadCalls(const nlohmann::json& value, std::vector<BoundCall>& out,
               const std::vector<ArgKind>& eventKinds, ReadContext& context,
               const std::string& field);
nlohmann::json WriteCalls(const std::vector<BoundCall>& calls, WriteContext& context);
}  // namespace call_detail

template <class... Args>
struct FieldCodec<CallList<Args...>> {
    static bool Read(const nlohmann::json& v, CallList<Args...>& out, ReadContext& c,
                     const std::string& f) {
        return call_detail::ReadCalls(v, out.MutableCalls(), CallList<Args...>::EventKinds(), c, f);
    }
    static nlohmann::json Write(const CallList<Args...>& list, WriteContext& c) {
        return call_detail::WriteCalls(list.Calls(), c);
    }
};

}  // namespace platform
