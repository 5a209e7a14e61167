-- The sound of a button press: a short blip from the game's resources (Sounds/click.ogg, made for
-- this sample: 90 ms of 880 Hz with its octave, fading fast), played as a one-time effect so that quick
-- presses overlap instead of cutting each other off.
local ClickSound = {}

local source, clip, loader

-- Starts loading the clip; call once the bundles are ready (GameMain.Start).
function ClickSound.Load()
    if source then return end
    local go = VantoEngine.GameObject.New("ClickSound")
    source = go:AddComponent(VantoEngine.SoundSource)
    source.volume = 0.8
    loader = AssetBundles.AssetBundleManager.Instance:LoadAssetAsync("Sounds/click.ogg")
end

function ClickSound.Play()
    if loader and loader.isDone then
        clip = loader.asset
        loader:Dispose()
        loader = nil
    end
    if not clip then
        Game.Log("click sound not loaded (yet)")
        return
    end
    source:PlayOnce(clip)
    Game.Log(string.format("click sound at %.4f s of the mix", VantoEngine.SoundOutput.time))
end

return ClickSound
