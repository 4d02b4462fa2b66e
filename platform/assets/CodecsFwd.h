#pragma once
// The names a header needs to declare a field codec whose members are defined in a .cpp: the
// codec template, the read and write contexts and JSON by name. Codecs.h has the definitions.
#include <nlohmann/json_fwd.hpp>

namespace platform {

struct ReadContext;
struct WriteContext;

template <class V>
struct FieldCodec;

}  // namespace platform
