-- Sound through the script interface: clips made by script, from the game's resources and from a web
-- download; a source's play, pause, resume, seek, pitch, loop and stop, one-time effects over it, the
-- global volume, and a source switched off or destroyed going silent.
-- reject-log: voices are playing
return function(T)
    local V = VantoEngine
    T.requires(V.SoundSource, "sound sources")
    local out = V.SoundOutput

    -- A half second 440 Hz tone made by script.
    local rate = 22050
    local samples = {}
    for i = 1, rate // 2 do samples[i] = 0.5 * math.sin(2 * math.pi * 440 * i / rate) end
    local tone = V.AudioClip.Create("tone", 1, rate, samples)
    T.eq(tone.samples, rate // 2, "the tone's frames")
    T.eq(tone.channels, 1, "the tone's channels")
    T.near(tone.length, 0.5, "the tone's length")
    T.raises(function() V.AudioClip.Create("odd", 2, rate, {0.1, 0.2, 0.3}) end, "whole number of frames",
        "three samples as stereo frames")
    T.raises(function() V.AudioClip.Create("slow", 1, 10, {0}) end, "frequency", "a rate of 10 a second")

    local speaker = V.GameObject.New("Speaker")
    local src = speaker:AddComponent(V.SoundSource)
    T.eq(speaker:GetComponent(V.SoundSource), src, "the source by type")
    T.eq(src.isPlaying, false, "a new source plays nothing")
    src:Play()  -- without a clip: nothing
    T.eq(src.isPlaying, false, "a source without a clip")
    src.clip = tone
    T.eq(src.clip, tone, "the clip set")

    -- The position follows the mix, frame by frame.
    src:Play()
    local t0 = out.time
    T.check(src.isPlaying, "playing after Play")
    T.frames(4)
    T.near(src.position, out.time - t0, "the position after four frames", 1e-4)
    T.check(src.position > 0, "the position moved")
    src:Pause()
    local pausedAt = src.position
    T.frames(3)
    T.eq(src.isPlaying, false, "paused is not playing")
    T.eq(src.isPaused, true, "paused")
    T.near(src.position, pausedAt, "the position while paused", 1e-9)
    src:Resume()
    t0 = out.time
    T.frames(2)
    T.near(src.position, pausedAt + out.time - t0, "on from where it was paused", 1e-4)
    src.position = 0.1
    T.near(src.position, 0.1, "moved to 0.1 s", 1e-9)
    src.pitch = 2
    t0 = out.time
    T.frames(2)
    T.near(src.position, 0.1 + 2 * (out.time - t0), "twice as fast at pitch 2", 1e-4)
    src.pitch = 100
    T.eq(src.pitch, 8, "the pitch at its upper bound")
    src.pitch = 1
    src.volume = 3
    T.eq(src.volume, 1, "the volume at most 1")
    src.volume = -1
    T.eq(src.volume, 0, "the volume at least 0")
    src.volume = 0.5

    -- A looping clip goes round; a one-time one ends on its own.
    src.loop = true
    src:Play()
    T.waitFor(function() return out.time - t0 > 0.8 end, "more than the clip's length to pass")
    T.check(src.isPlaying, "a loop still plays past the clip's length")
    T.check(src.position < tone.length, "a loop's position stays in the clip")
    src:Stop()
    T.eq(src.isPlaying, false, "stopped")
    T.eq(src.position, 0, "back to the start when stopped")
    src.position = 0.45  -- where the next Play starts
    src.loop = false
    src:Play()
    T.check(src.isPlaying, "playing the last 50 ms")
    T.waitFor(function() return not src.isPlaying end, "the clip to end on its own")

    -- One-time effects lie over the clip; Stop ends them too.
    src:Play()
    src:PlayOnce(tone)
    src:PlayOnce(tone, 0.5)
    T.eq(src.effectCount, 2, "two effects")
    T.check(out.soundingVoices >= 3, "the clip and two effects sound")
    src:Stop()
    T.eq(src.effectCount, 0, "stopping ends the effects")

    -- The global volume.
    out.volume = 0.25
    T.eq(out.volume, 0.25, "the global volume")
    out.volume = 4
    T.eq(out.volume, 1, "the global volume at most 1")
    T.eq(out.sampleRate, 44100, "the mix rate")
    T.eq(out.hasDevice, false, "headless: no device")

    -- From the game's resources.
    local loader = AssetBundles.AssetBundleManager.Instance:LoadAssetAsync("Sounds/blip.ogg")
    T.waitFor(function() return loader.isDone end, "the clip to load")
    local blip = loader.asset
    loader:Dispose()
    T.check(blip ~= nil, "the clip from the bundle")
    T.eq(blip.channels, 1, "the blip's channels")
    T.eq(blip.frequency, 44100, "the blip's rate")
    T.near(blip.length, 0.09, "the blip's length", 0.01)
    src.clip = blip
    src:Play()
    T.check(src.isPlaying, "the blip plays")

    -- From a web download.
    local downloaded
    App.UI.LoadUtils.GetNetResource(T.config.http .. "/files/blip.ogg", App.UI.ResType.AudioClip, nil,
        T.cb(function(c) downloaded = c end))
    T.waitFor(function() return downloaded end, "the downloaded clip")
    T.eq(downloaded.name, "blip", "the downloaded clip's name")
    T.near(downloaded.length, blip.length, "the same length as the packed one", 1e-6)
    src:PlayOnce(downloaded)
    T.eq(src.effectCount, 1, "the downloaded clip as an effect")

    -- A copy keeps the settings; one that plays on start does so in its first frame.
    src.volume = 0.3
    src.loop = true
    src.playOnStart = true
    local copy = V.Object.Instantiate(speaker):GetComponent(V.SoundSource)
    T.eq(copy.clip, blip, "the copy's clip")
    T.near(copy.volume, 0.3, "the copy's volume", 1e-6)
    T.eq(copy.loop, true, "the copy loops")
    T.eq(copy.isPlaying, false, "the copy before its first frame")
    T.frames(1)
    T.check(copy.isPlaying, "the copy plays on start")
    V.Object.Destroy(copy.gameObject)
    src.playOnStart = false

    -- Switched off, or destroyed: silent.
    src.clip = tone
    src.loop = true
    src:Play()
    src.enabled = false
    T.eq(src.isPlaying, false, "a switched-off source is silent")
    src:Play()
    T.eq(src.isPlaying, false, "and does not start")
    src.enabled = true
    src:Play()
    T.check(src.isPlaying, "switched on again it plays")
    V.Object.Destroy(speaker)
    T.frames(2)
    T.eq(out.soundingVoices, 0, "nothing sounds once its object is gone")
end
