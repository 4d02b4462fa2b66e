#pragma once
// The name of a type's field description, for headers that declare
// `static void Describe(Fields<T>& f);` and define it in their .cpp with Fields.h. Nothing of
// JSON comes with it.

namespace platform {

template <class T>
class Fields;

}  // namespace platform
