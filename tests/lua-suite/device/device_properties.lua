-- What a game asks of the device and of the naming helpers: identity as properties, digests and
-- Base64, and nil text arguments giving what the framework gives for null.
-- expect-log: ResourceNameMap empty!!
return function(T)
    local D = App.UI.DeviceUtil
    T.eq(type(D.DeviceIdentifier), "string", "DeviceIdentifier is a property")
    T.eq(D.DeviceIdentifier, VantoEngine.SystemInfo.deviceIdentifier, "the engine's device identifier")
    T.eq(D.DeviceModel, VantoEngine.SystemInfo.deviceModel, "DeviceModel is the engine's model")
    T.raises(function() D.DeviceModel = "x" end, "read-only", "setting DeviceModel")
    T.eq(D.GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e", "MD5 of nothing")
    T.eq(D.Base64ToString(D.GetBase64Str("表情 ok")), "表情 ok", "Base64 both ways")

    local mgr = AssetBundles.AssetBundleManager.Instance
    T.eq(type(mgr.IsProsessRunning), "boolean", "IsProsessRunning is a property")

    local U = AssetBundles.AssetBundleUtility
    T.eq(U.PackagePathToAssetsPath(nil), "Assets/AssetsPackage/", "PackagePathToAssetsPath(nil)")
    T.eq(U.PackagePathToAssetsPath("UI/a.png"), "Assets/AssetsPackage/UI/a.png", "PackagePathToAssetsPath")
    T.eq(U.AssetBundlePathToAssetBundleName(nil), nil, "AssetBundlePathToAssetBundleName(nil)")
    T.eq(U.AssetBundlePathToAssetBundleName("UI/My Icons.big"), "ui/myicons_big.assetbundle", "the naming rule")
    local map = AssetBundles.AssetsPathMapping.New()
    map:Initialize(nil)
    T.eq(map.Count, 0, "a path map initialised with nil is empty")

    local go = VantoEngine.GameObject.New("Label")
    local label = go:AddComponent(VantoEngine.UI.Text)
    label.text = "x"
    label.text = nil
    T.eq(label.text, "", "a nil text is the empty text")
end
