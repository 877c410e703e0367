#pragma once

#include <QCoroTask>
#include <functional>

#include "core/src/util/localized_message.h"

namespace orvane {

// What the person chose when quitting with history that could not be saved.
enum class UnsavedHistoryChoice { stay, retry, quitAnyway };

// Asks that question; `reason` says why the history is not saved.
using UnsavedHistoryQuestion =
    std::function<QCoro::Task<UnsavedHistoryChoice>(LocalizedMessage reason)>;

}  // namespace orvane
