#pragma once
// Components that rewrite the mesh of the graphic on their object each time it is built. Every mesh
// effect of the object is called, in component order; an effect that is not active should leave the
// mesh alone.
#include "vanto/core/Object.h"
#include "vanto/ui/Mesh.h"

namespace vanto::ui {

class Graphic;

class BaseMeshEffect : public Behaviour {
  public:
    // The graphic on the same object, or null.
    Graphic* graphic() const;
    virtual void ModifyMesh(MeshBuilder& vh) = 0;
    // Active and enabled.
    bool IsActive() const { return isActiveAndEnabled(); }

  protected:
    // Switching an effect on or off rebuilds the graphic's mesh.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vanto::ui
