-- Every member the UI components promise to scripts is there, on a component a script added.
return function(T)
    local go = VantoEngine.GameObject.New("Members")
    local E = VantoEngine
    local cases = {
        {App.UI.UIEmojiText, {"text", "onClickHyperLink", "onSetSpriteCallback", "m_LinkEvent",
            "m_SetSpriteEvent", "OnPointerClick"}},
        {App.UI.VHScrollRect, {"GetScroll", "InitScroll", "OnBeginDrag", "OnDrag", "OnEndDrag"}},
        {App.UI.ScrollPage, {"GetScrollPage", "Init", "PageTo", "OnBeginDrag", "OnEndDrag", "OnPageChanged",
            "smooting", "sensitivity"}},
        {App.UI.CheckInputFieldLength, {"Start", "Check", "GetSplitName", "m_SplitType"}},
        {App.UI.UIShake, {"GetUIShare", "OnShakeTime", "ShowShakeUI", "bIsshakeUI"}},
        {App.UI.ScreenShake, {"GetScreenShake", "OnShakeTime", "bIsshakeCamera"}},
        {App.UI.UIAnimatorEventListener, {"onEvent"}},
        {LanguageUtil.LanguageText, {"nKey", "Localize", "CheckHasLocalize"}},
    }
    for _, c in ipairs(cases) do
        local host = E.GameObject.New("Members")
        if c[1] == App.UI.CheckInputFieldLength then host:AddComponent(E.UI.InputField) end
        local component = host:AddComponent(c[1])
        T.check(component, "a script can add " .. tostring(c[1]))
        for _, name in ipairs(c[2]) do
            local onInstance = component[name]
            local onClass = c[1][name]
            T.check(onInstance ~= nil or onClass ~= nil, tostring(c[1]) .. "." .. name .. " is reachable")
        end
    end
    local info = App.UI.EmojiCBInfo.New(go, "e/smile.png")
    T.eq(info.sUrl, "e/smile.png", "EmojiCBInfo.sUrl")
    T.eq(info.oGameObject, go, "EmojiCBInfo.oGameObject")
end
