// The library's functions as the demo calls them: the exports' types, taken
// from the callers' header.  Window-free, so that the demo's text logic
// builds and is tested natively as well.
#pragma once

#include "tarnwick32.h"

namespace demo {

using StrFindFn = decltype(&str_find);
using StrReplaceFn = decltype(&str_replace);

}  // namespace demo
