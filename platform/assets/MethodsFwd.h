#pragma once
// The name of a type's method description, for headers that declare
// `static void DescribeMethods(Methods<T>& m);` and define it in their .cpp with Methods.h.

namespace platform {

template <class T>
class Methods;

}  // namespace platform
