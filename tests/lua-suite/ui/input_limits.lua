-- A name box limited to 10 weighted characters: Latin letters weigh 1, Chinese characters 2; what the
-- player types beyond the limit is cut back.
return function(T)
    local go = VantoEngine.GameObject.New("NameBox")
    local input = go:AddComponent(VantoEngine.UI.InputField)
    input.characterLimit = 10
    local limiter = go:AddComponent(App.UI.CheckInputFieldLength)
    T.frames(1)  -- the limiter takes the field's limit when it starts
    T.eq(limiter.nCharacterLimit, 10, "the limit taken from the field")
    T.eq(limiter.m_SplitType, App.UI.SplitType.GB, "the default weighting")

    local cases = {
        {"abcdefghij", "abcdefghij"}, {"abcdefghijk", "abcdefghij"},
        {"名字名字名", "名字名字名"}, {"名字名字名字", "名字名字名"},
        {"名字名字ab", "名字名字ab"}, {"名字名字abc", "名字名字ab"},
    }
    for _, c in ipairs(cases) do
        input.text = ""
        input:Type(c[1])
        T.eq(input.text, c[2], "typing " .. c[1])
    end

    limiter.m_SplitType = App.UI.SplitType.ASCII
    input.text = "???????????"
    T.eq(input.text, "?????", "eleven question marks weigh 2 each in ASCII")
    T.eq(limiter:GetSplitName(99), "", "an unknown weighting")

    -- A field without a limit is never cut.
    local free = VantoEngine.GameObject.New("ChatBox")
    local chat = free:AddComponent(VantoEngine.UI.InputField)
    local freeLimiter = free:AddComponent(App.UI.CheckInputFieldLength)
    T.frames(1)
    T.eq(freeLimiter.nCharacterLimit, 0, "the limit of a field without one")
    chat:Type("abcdefghijklmnop名字")
    T.eq(chat.text, "abcdefghijklmnop名字", "a field without a limit")
end
