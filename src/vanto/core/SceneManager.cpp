/*
 * Forwards scene calls to the running engine; without one, loading does nothing and the queries
 * give an empty name and index 0.
 */
#include "vanto/core/SceneManager.h"

#include "vanto/core/Engine.h"

namespace vanto {

void SceneManager::LoadScene(const std::string& name) {
    if (Engine* e = Engine::Current()) e->LoadScene(name);
}
std::string SceneManager::activeSceneName() {
    Engine* e = Engine::Current();
    return e ? e->activeSceneName() : std::string();
}
int SceneManager::activeSceneIndex() {
    Engine* e = Engine::Current();
    return e ? e->activeSceneIndex() : 0;
}

}  // namespace vanto
