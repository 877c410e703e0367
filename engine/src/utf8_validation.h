#pragma once

#include <QtGlobal>

namespace orvane::engine {

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF. QString::fromUtf8 would silently replace such bytes; the codec refuses them.
bool isValidUtf8(const char* bytes, qsizetype length);

}  // namespace orvane::engine
