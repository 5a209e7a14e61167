/*
 * Static access to the running engine's scene loading and active scene.
 */
#pragma once
#include <string>

namespace vanto {

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static std::string activeSceneName();
    static int activeSceneIndex();
};

}  // namespace vanto
