#pragma once

namespace zelua_test {

// Puts back what the bundle manager reads across tests: the configuration, the URL settings, the
// writable folder's parent and the loader, request and reference pools.
void ResetAssetsState();

}  // namespace zelua_test
