/*
 * Recycles emoji images through one stack per object name: Release pushes, Get pops the latest or
 * creates.
 */
#include "zelua/ui/EmojiPool.h"

namespace App::UI {

using vanto::ui::Image;

EmojiPool& EmojiPool::Instance() {
    static EmojiPool pool;
    return pool;
}

// A reused image comes back still deactivated by Release, so the caller has to activate it.
Image* EmojiPool::Get(const std::string& name) {
    auto& stack = idle_[name];
    while (!stack.empty()) {
        vanto::Handle<Image> h = stack.back();
        stack.pop_back();
        if (Image* img = h.get(); img && !img->IsPendingDestroy() && !img->gameObject()->IsPendingDestroy())
            return img;
    }
    // Counts images created through Get; releasing or destroying one does not lower it.
    ++elementCount;
    return CreateImage(name);
}

Image* EmojiPool::CreateImage(const std::string& name) {
    vanto::GameObject* go = vanto::GameObject::CreateUI(name);
    Image* img = go->AddComponent<Image>();
    img->set_raycastTarget(false);
    return img;
}

void EmojiPool::Release(Image* image) {
    if (!image || !image->gameObject()) return;
    idle_[image->gameObject()->name()].push_back(vanto::Handle<Image>(image));
    image->gameObject()->SetActive(false);
}

}  // namespace App::UI
