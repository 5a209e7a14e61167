-- A screen label that follows the player's language: the table comes from the configuration bundle,
-- a LanguageText beside the label is told to localize when the language changes.
return function(T)
    local LU = LanguageUtil
    LU.LanguageManager.instance:InitJson(ZeluaManager.Instance:GetLanguageConfig())
    LU.LanguagePlayerPrefs.Language = LU.LanguageType.CN
    T.eq(LU.LanguageData.Get(2), "开始", "key 2 in Chinese")
    LU.LanguageManager.instance:InitJson(nil)
    T.eq(LU.LanguageData.Get(2), "开始", "a load without text leaves the table")

    local go = VantoEngine.GameObject.New("StartLabel")
    local label = go:AddComponent(VantoEngine.UI.Text)
    label.text = "?"
    local lt = go:AddComponent(LU.LanguageText)
    T.eq(lt.nKey, 0, "a new LanguageText has no key")
    T.eq(lt:CheckHasLocalize(), false, "CheckHasLocalize without a key")
    T.eq(label.text, "?", "a LanguageText without a key leaves the text alone")

    lt.nKey = 2
    T.frames(2)
    T.eq(label.text, "?", "nothing localizes by itself")
    T.eq(lt:CheckHasLocalize(), true, "the first localization changes the text")
    T.eq(label.text, "开始", "the Chinese text")
    T.eq(lt:CheckHasLocalize(), false, "localizing again in the same language")

    local cases = {
        {LU.LanguageType.EN, "Start"}, {LU.LanguageType.TCN, "開始"}, {LU.LanguageType.RUSSIAN, "Начать"},
        {LU.LanguageType.Default, ""},
    }
    for _, c in ipairs(cases) do
        LU.LanguagePlayerPrefs.Language = c[1]
        lt:Localize()
        T.eq(label.text, c[2], "the label in language " .. c[1])
    end

    -- A key the table does not hold gives the empty text in every language.
    LU.LanguagePlayerPrefs.Language = LU.LanguageType.CN
    lt.nKey = 404
    lt:Localize()
    T.eq(label.text, "", "a missing key")
    T.eq(VantoEngine.GameObject.Find("StartLabel"):GetComponent(LU.LanguageText).nKey, 404,
        "the component is found by its type")
end
