#pragma once

#include <QLatin1String>

namespace orvane::keychain_items {

// The account's secrets in the keychain. The access token is never stored.
inline constexpr QLatin1String kRefreshToken{"lumeth.client.refresh-token"};
inline constexpr QLatin1String kDeviceCredential{"lumeth.client.device-credential"};
inline constexpr QLatin1String kContentDek{"lumeth.client.content-dek"};

}  // namespace orvane::keychain_items
