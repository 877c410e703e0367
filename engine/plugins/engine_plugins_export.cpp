// The plug-ins' library needs one source of its own before any plug-in lands in it.
#include "engine/plugins/engine_plugins_export.h"
