#pragma once
namespace vanto {

// Something the engine drives besides behaviours (web transfers, stored preferences, ...).
class EngineService {
public:
    virtual ~EngineService() = default;
    // The web request completions phase of every frame.
    virtual void OnWebPhase() {}
    // First thing of every frame, before the main-thread queue (a window reads its input here).
    virtual void OnFrameStart() {}
    // Last thing of every frame, after deferred destruction and a scene load, before the frame counter
    // moves on (a window presents what the frame drew here).
    virtual void OnFrameEnd() {}
    // Once, when the engine shuts down (before objects are destroyed).
    virtual void OnShutdown() {}
};

}  // namespace vanto
