#pragma once

namespace orvane {

// How a request to save a text file through the native save panel ended.
enum class SaveTextFileResult { saved, cancelled, unsupported };

}  // namespace orvane
