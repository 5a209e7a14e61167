#pragma once
// zelua-pack new: a small runnable game with every file the framework needs.
#include <string>

namespace zelua::pack {

// Writes the game into `dir` (which must not exist or be empty): AssetsPackage/ (scripts, configuration,
// language table, launch and notice templates), DontAB/Tip.json, a development settings file whose
// hosts are on loopback, and a manifest signing key pair (the private key beside the settings, the
// public key in them). Throws PackError.
void NewGame(const std::string& dir);

// A settings file for development: every update host and endpoint on `loopbackHost` (host:port), fresh
// random cipher and preference keys, `verificationKey` as the manifest verification key ("" for none).
std::string DevelopmentSettingsText(const std::string& productName, const std::string& loopbackHost,
                                    const std::string& verificationKey);

}  // namespace zelua::pack
