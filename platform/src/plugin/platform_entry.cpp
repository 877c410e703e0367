#include "platform/src/plugin/platform_entry.h"

extern "C" int orvanePlatformContractVersion() {
  return 2;
}
