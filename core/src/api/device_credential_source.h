#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace orvane {

// Gives the current device credential's token, or fails (for example with an ApiException of
// kind notSignedIn) when there is none. Awaited before every call of the clients that hold it.
using DeviceCredentialSource = std::function<QCoro::Task<QString>()>;

}  // namespace orvane
