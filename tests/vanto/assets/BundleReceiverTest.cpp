// The bundle kind of web request, against file:// URLs.
#include <gtest/gtest.h>

#include <fstream>

#include "support/EngineFixture.h"
#include "vanto/assets/BundleReceiver.h"
#include "vanto/web/WebRequest.h"

namespace {

using namespace vanto;

class BundleDownload : public zelua_test::RuntimeTest {};

TEST_F(BundleDownload, OpensTheBodyAsABundleAndKeepsTheBytes) {
    BundleWriter w;
    w.AddText("Assets/AssetsPackage/Config/a.json", "{\"k\":1}");
    std::string path = root_ / "cfg.assetbundle";
    ASSERT_TRUE(w.WriteFile(path));

    auto request = BundleReceiver::GetAssetBundle("file://" + path);
    request->SendWebRequest();
    ASSERT_TRUE(FramesUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
    auto bundle = BundleReceiver::GetContent(*request);
    // ASSERT and not EXPECT, because the bundle is dereferenced on the next line.
    ASSERT_TRUE(bundle);
    auto text = bundle->LoadAsset<TextAsset>("Assets/AssetsPackage/Config/a.json", AssetType::Text);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "{\"k\":1}");
    EXPECT_EQ(request->data(), w.ToBytes());  // the body is still there for the caller to store
}

TEST_F(BundleDownload, BytesThatAreNotABundleAreADataProcessingError) {
    std::string path = root_ / "page.html";
    zelua_test::WriteFile(path, "<html>404</html>");
    auto request = BundleReceiver::GetAssetBundle("file://" + path);
    request->SendWebRequest();
    ASSERT_TRUE(FramesUntil([&] { return request->IsDone(); }));
    // The file itself is read without trouble; the failure comes from parsing its body, so it has
    // its own result, separate from a failed transfer.
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request->error().find("not an asset bundle"), std::string::npos) << request->error();
    // GetContent may be called on a failed request: it answers null.
    EXPECT_FALSE(BundleReceiver::GetContent(*request));

    // A missing file never reaches the handler: a connection error, no bundle.
    auto missing = BundleReceiver::GetAssetBundle("file://" + (root_ / "none.assetbundle"));
    missing->SendWebRequest();
    ASSERT_TRUE(FramesUntil([&] { return missing->IsDone(); }));
    EXPECT_NE(missing->result(), WebRequestResult::Success);
    EXPECT_FALSE(BundleReceiver::GetContent(*missing));
}

}  // namespace
