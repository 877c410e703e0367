#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace orvane {

// The keychain service the account's secrets live under: "LUMETH_KEYCHAIN_SERVICE" trimmed when
// it leaves text, otherwise "com.dravik.kolvar.client".
QString resolveSecureStoreService(const QProcessEnvironment& environment);

}  // namespace orvane
