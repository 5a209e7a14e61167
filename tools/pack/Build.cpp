// zelua-pack build: bundles, their manifest and size list from a package folder.
#include "pack/Pack.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "pack/ClientConfig.h"
#include "pack/Compress.h"
#include "pack/Files.h"
#include "pack/Package.h"
#include "vanto/assets/AssetBundle.h"
#include "vanto/assets/AssetBundleManifest.h"
#include "vanto/assets/Font.h"
#include "vanto/assets/GameObjectTemplate.h"
#include "vanto/assets/Texture.h"
#include "vanto/base/Text.h"
#include "vanto/crypto/Crypto.h"
#include "zelua/assets/AssetBundleUtility.h"
#include "zelua/crypto/AESTool.h"
#include "zelua/config/BuildSettings.h"
#include "zelua/config/BuildUtils.h"

using zelua::config::BuildUtils;

namespace zelua::pack {

namespace fs = std::filesystem;
using NSGameConfig::GameConfig;
using zelua::config::BuildSettings;

namespace {

// Turns a package folder into asset bundles, a manifest and a size list. Build loads settings and
// rules, assigns each listed file to a bundle, turns pictures into atlas pages and sprites, and
// derives bundle dependencies from template references. Bundles are streamed to pending files
// while they are hashed, and move to their stored names once all of those are known. The steps
// share one vector of assets, addressed by index, so assets are changed in place or appended but
// not reordered or removed. Problems go to Fail, and the code after such a call relies on it not
// returning.
constexpr const char* kPathMapBundle = "assetsmap_bytes.assetbundle";
constexpr const char* kPathMapFile = "AssetsMap.bytes";

// Matches whole path segments: "ui/a.png" is under "ui", but "uix/a.png" and "ui" itself are not.
// An empty folder stands for the package root and holds everything. The size test comes first and
// keeps path[folder.size()] in range.
bool IsUnder(const std::string& path, const std::string& folder) {
    return folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The package folder or file whose name becomes the bundle name of `path`.
std::string BundleSource(const std::string& path, const std::vector<Rule>& rules) {
    // The longest matching rule path wins, so a rule for a subfolder overrides its parent's.
    // Between equal paths the earlier rule stays, because the comparison is strict.
    const Rule* best = nullptr;
    for (const auto& r : rules)
        if (IsUnder(path, r.path) && (!best || r.path.size() > best->path.size())) best = &r;
    // Without a rule the first path segment names the bundle: "ui/icons/a.png" goes to "ui", while
    // a file at the root is its own source.
    if (!best) {
        const size_t slash = path.find('/');
        return slash == std::string::npos ? path : path.substr(0, slash);
    }
    switch (best->kind) {
        case PackKind::Subtree:
            return best->path;
        case PackKind::Children: {
            // For rule "ui" and path "ui/icons/a.png", start is 3 and the next slash is at 8,
            // which gives "ui/icons". "ui/a.png" has no further slash and keeps its whole path. A
            // root rule has no slash to step over, so it starts at 0.
            const size_t start = best->path.empty() ? 0 : best->path.size() + 1;
            const size_t slash = path.find('/', start);
            return slash == std::string::npos ? path : path.substr(0, slash);
        }
        case PackKind::Files:
            break;
    }
    return path;
}

// The content is either in `bytes` or still on disk at `file`; WriteBundles takes `bytes` when
// `file` is empty. A step that replaces a file with generated content must therefore fill `bytes`
// and clear `file` together.
struct SourceAsset {
    std::string sourcePath;   // package path of the file
    std::string packagePath;  // as packed (".bytes" appended for Lua)
    vanto::AssetType type;
    Bytes bytes;              // templates only (rewritten compactly)
    std::string file;         // other assets are read from here while their bundle is written
    std::uint64_t size = 0;
    std::vector<std::string> references;  // package paths
    std::string bundle;                   // logical name
};

SourceAsset ReadAsset(const fs::path& file, const std::string& packagePath) {
    SourceAsset a;
    a.sourcePath = packagePath;
    a.packagePath = packagePath;
    const std::string ext = vanto::text::ToLowerAscii(file.extension().string());
    if (ext == ".prefab") {
        a.bytes = ReadBytes(file);
        const std::string_view json(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size());
        // `json` is a view into a.bytes, so both calls must be done before a.bytes is replaced
        // with the canonical form.
        auto canonical = vanto::GameObjectTemplate::Canonicalize(json);
        auto parsed = vanto::GameObjectTemplate::Parse(packagePath, json);
        if (!canonical || !parsed) Fail("template \"" + packagePath + "\" is not valid: " + parsed.reason());
        a.bytes = std::move(*canonical);
        a.references = (*parsed)->References();
        a.type = vanto::AssetType::Template;
        return a;
    }
    // From here on the content stays on disk and just its path and size are kept, so large
    // pictures and sounds need not all sit in memory until their bundle is written.
    std::error_code ec;
    a.file = file.string();
    a.size = fs::file_size(file, ec);
    if (ec) Fail("cannot read \"" + file.string() + "\": " + ec.message());
    // "init.lua" is packed as "init.lua.bytes"; sourcePath keeps the original name, which is the
    // one that rules are matched against.
    if (ext == ".lua") {
        a.packagePath += ".bytes";
        a.type = vanto::AssetType::Text;
    } else if (IsPicture(file)) {
        if (auto problem = PictureProblem(file)) Fail("image \"" + packagePath + "\" " + *problem);
        a.type = vanto::AssetType::Texture;
    } else if (IsSound(file)) {
        if (auto problem = SoundProblem(file)) Fail("sound \"" + packagePath + "\" " + *problem);
        a.type = vanto::AssetType::AudioClip;
    } else if (IsFont(file)) {
        if (auto problem = FontProblem(file)) Fail("font \"" + packagePath + "\" " + *problem);
        a.type = vanto::AssetType::Font;
    } else {
        // A file that none of the checks above recognises is packed as text.
        a.type = vanto::AssetType::Text;
    }
    return a;
}

// Both fields describe the bytes before scrambling, even when the file on disk is scrambled.
struct StreamedBundle {
    std::string hash;  // of the plain file
    std::uint64_t size = 0;
};

StreamedBundle StreamBundle(const vanto::BundleWriter& writer, const fs::path& file, std::optional<std::uint8_t> xorKey) {
    // Held in an optional so that construction can fail inside the try while the object lives on
    // for the writing below.
    std::optional<vanto::crypto::Sha256Stream> sha;
    try {
        sha.emplace();
    } catch (const std::runtime_error&) {
        Fail("cannot take a SHA-256");
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) Fail("cannot write \"" + file.string() + "\"");
    StreamedBundle r;
    Bytes scrambled;
    try {
        const vanto::Status written = writer.Write([&](std::span<const std::uint8_t> piece) {
            // Hashed before scrambling, so the hash depends on the content and not on the key.
            sha->Update(piece);
            r.size += piece.size();
            if (xorKey) {
                // `piece` is a read-only view, so the XOR works on a copy. The copy is declared
                // outside the callback, which lets its buffer be reused and keeps the view valid
                // until the write.
                scrambled.assign(piece.begin(), piece.end());
                crypto::AESTool::XorInPlace(scrambled, *xorKey);
                piece = scrambled;
            }
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        });
        if (!written) Fail(written.reason());
    } catch (const std::runtime_error& e) {
        Fail(e.what());
    }
    // Closing flushes what is still buffered, so a full disk may show up only here. Stream errors
    // stay set, which is why this one check also covers the writes in the callback.
    out.close();
    if (!out) Fail("cannot write \"" + file.string() + "\"");
    std::array<std::uint8_t, 32> digest{};
    try {
        digest = sha->Final();
    } catch (const std::runtime_error&) {
        Fail("cannot take a SHA-256");
    }
    vanto::Hash128 h;
    // Hash128 takes the first 16 of the 32 digest bytes; the rest is not used.
    std::copy(digest.begin(), digest.begin() + 16, h.bytes.begin());
    r.hash = h.ToString();
    return r;
}

// The hash goes in front of the ending: "ui.assetbundle" with "ab12" becomes
// "ui_ab12.assetbundle". A name without the ending gets it added.
std::string HashSuffixed(const std::string& logical, const std::string& hex) {
    const std::string_view ending = ".assetbundle";
    std::string base = logical;
    if (vanto::text::EndsWith(base, ending)) base.resize(base.size() - ending.size());
    return base + "_" + hex + std::string(ending);
}

// One dependency between two bundles, with one reference that causes it. `asset` and `reference`
// serve the cycle message; the manifest needs only the bundle names.
struct Edge {
    std::string from, to;          // logical bundle names
    std::string asset, reference;  // the template and what it references
};

// Refuses a dependency cycle between bundles, naming the references that close it.
void CheckCycles(const std::map<std::string, std::map<std::string, Edge>>& graph) {
    // Depth-first search. `stack` holds the path from the starting bundle, so reaching a bundle in
    // state 1 means an edge back onto that path. State 2 marks a bundle explored without finding a
    // cycle, which need not be walked again.
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> stack;
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        stack.push_back(node);
        auto it = graph.find(node);
        if (it != graph.end()) {
            for (const auto& [to, edge] : it->second) {
                if (state[to] == 1) {
                    auto start = std::find(stack.begin(), stack.end(), to);
                    std::string message = "dependency cycle between bundles: ";
                    std::string why;
                    // Names the cycle alone, not the path leading to it. With a, b, c on the stack
                    // and an edge from c to b, it starts at b and prints "b -> c -> b"; c is last
                    // on the stack, so its successor is `to`.
                    for (auto s = start; s != stack.end(); ++s) {
                        const std::string& next = (s + 1 == stack.end()) ? to : *(s + 1);
                        const Edge& e = graph.at(*s).at(next);
                        message += *s + " -> ";
                        why += (why.empty() ? "" : "; ") + e.asset + " references " + e.reference;
                    }
                    Fail(message + to + " (" + why + ")");
                }
                if (state[to] == 0) visit(to);
            }
        }
        stack.pop_back();
        state[node] = 2;
    };
    for (const auto& [node, edges] : graph)
        if (state[node] == 0) visit(node);
}
// ---- atlases ----

struct Placed {
    // Index into the assets vector. ShelfPack reorders the items, so this is their link back to
    // the assets.
    size_t asset;
    vanto::PixelImage image;
    int x = 0, y = 0;  // top-left of the picture on its page, rows from the top
    int page = 0;
};

// Shelves, tallest pictures first: simple, deterministic, and tight enough for icon sets.
int ShelfPack(std::vector<Placed>& items, int side, int sideH, int pad, std::vector<std::pair<int, int>>& pageSizes) {
    // The swapped arguments give falling height, then falling width. The stable sort keeps
    // pictures of equal size in input order, so the layout is the same from build to build.
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return std::tie(b.image.height, b.image.width) < std::tie(a.image.height, a.image.width);
    });
    // x is the next free column, y the top of the current shelf, `shelf` its height so far and
    // usedW the widest shelf on the page.
    int page = 0, x = 0, y = 0, shelf = 0, usedW = 0;
    pageSizes.clear();
    // Pages are cut to what they hold: the engine has no need for power-of-two textures.
    auto finish = [&] { pageSizes.emplace_back(std::max(usedW, 1), std::max(y + shelf, 1)); };
    for (auto& it : items) {
        const int w = it.image.width + 2 * pad, h = it.image.height + 2 * pad;
        // The result is never mistaken for one page, so the width search passes over this width.
        // Positions and page sizes are incomplete after this return.
        if (w > side || h > sideH) return std::numeric_limits<int>::max();  // cannot take it at all
        // With side 64 and pad 1, three 30 x 30 pictures take 32 x 32 each: two fill the shelf up
        // to x = 64, and the third opens a new one at y = 32, for a page of 64 x 64.
        if (x + w > side) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // Must follow the shelf change, which moves y. Heights only fall, so the first picture on
        // a shelf sets its height and later ones on that shelf cannot run off the page.
        if (y + h > sideH) {
            finish();
            ++page;
            x = y = shelf = usedW = 0;
        }
        it.page = page;
        // The stored position is that of the picture itself, inside its padding.
        it.x = x + pad;
        it.y = y + pad;
        x += w;
        shelf = std::max(shelf, h);
        usedW = std::max(usedW, x);
    }
    finish();
    return page + 1;
}

// Copies a picture onto its page and repeats its edge pixels into the padding around it, so that
// sampling at its border never picks up a neighbour.
void Blit(vanto::PixelImage& page, const Placed& p, int pad) {
    const auto& img = p.image;
    for (int dy = -pad; dy < img.height + pad; ++dy)
        for (int dx = -pad; dx < img.width + pad; ++dx) {
            const int px = p.x + dx, py = p.y + dy;
            // ShelfPack leaves room for the padding within the page; this check keeps any other
            // position from writing outside the pixel buffer.
            if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
            // Clamping finds the nearest pixel of the picture: with pad 2, dx = -2 and dx = -1
            // both read column 0.
            const int sx = std::clamp(dx, 0, img.width - 1), sy = std::clamp(dy, 0, img.height - 1);
            const uint8_t* src = &img.rgba[(static_cast<size_t>(sy) * img.width + sx) * 4];
            std::copy(src, src + 4, &page.rgba[(static_cast<size_t>(py) * page.width + px) * 4]);
        }
}

// A sprite rule may also name a single picture, hence the test for equality. An exact match is
// longer than any folder containing the picture, so it wins over folder rules.
const SpriteRule* SpriteRuleOf(const std::string& path, const std::vector<SpriteRule>& rules) {
    const SpriteRule* best = nullptr;
    for (const auto& r : rules)
        if ((path == r.path || IsUnder(path, r.path)) && (!best || r.path.size() > best->path.size())) best = &r;
    return best;
}

// Without a rule the defaults of SpriteDesc stay. For atlas sprites the caller still has to set
// the rectangle and texture.
vanto::SpriteDesc DescOf(const SpriteRule* rule) {
    vanto::SpriteDesc d;
    if (rule) {
        d.pivot = rule->pivot;
        d.pixelsPerUnit = rule->pixelsPerUnit;
        d.border = rule->border;
    }
    return d;
}

// x and z are taken from the width, y and w from the height. They may use up the picture but not
// exceed it: 10 and 10 fit a width of 20, 10 and 11 do not.
void CheckBorder(const SpriteRule* rule, const std::string& path, int width, int height) {
    if (rule && (rule->border.x + rule->border.z > float(width) || rule->border.y + rule->border.w > float(height)))
        Fail("the sprite border of \"" + rule->path + "\" does not fit the " + std::to_string(width) + " x " +
             std::to_string(height) + " picture \"" + path + "\"");
}

// Pictures under a sprite rule that are not on an atlas page become sprite assets with its settings.
void CutSprites(const std::vector<SpriteRule>& rules, std::vector<SourceAsset>& assets);

// The result points into `atlases`, and PackAtlases uses it as a map key, so that vector must not
// change while the groups are in use.
const AtlasRule* AtlasOf(const std::string& path, const std::vector<AtlasRule>& atlases) {
    const AtlasRule* best = nullptr;
    for (const auto& a : atlases)
        if (IsUnder(path, a.path) && (!best || a.path.size() > best->path.size())) best = &a;
    return best;
}

// Pictures under an atlas rule become sprites on shared pages (textures "<folder>/atlas<N>.png" of
// their bundle); each keeps its own package path.
void CutSprites(const std::vector<SpriteRule>& rules, std::vector<SourceAsset>& assets) {
    if (rules.empty()) return;
    for (auto& a : assets) {
        // Atlas pictures have theirs already; pages (made here, not read) stay textures.
        if (a.type != vanto::AssetType::Texture || a.file.empty()) continue;
        const SpriteRule* rule = SpriteRuleOf(a.sourcePath, rules);
        if (!rule) continue;
        const Bytes bytes = ReadBytes(a.file);
        auto image = vanto::DecodeImage(bytes);
        if (!image) Fail("image \"" + a.sourcePath + "\" cannot be read: " + image.reason());
        CheckBorder(rule, a.sourcePath, image->width, image->height);
        a.type = vanto::AssetType::Sprite;
        // This sprite carries its own encoded picture, whereas an atlas sprite names a page
        // texture and passes no picture bytes.
        a.bytes = vanto::EncodeSpriteAsset(DescOf(rule), bytes);
        a.file.clear();
        a.size = 0;
    }
}

void PackAtlases(const std::vector<AtlasRule>& atlases, const std::vector<SpriteRule>& spriteRules,
                 std::vector<SourceAsset>& assets, std::map<std::string, size_t>& byPath,
                 std::map<std::string, size_t>& bySource, BuildResult& result) {
    if (atlases.empty()) return;
    // Grouping by bundle as well as rule puts each page in the same bundle as its pictures, so
    // these sprites need no other bundle for their texture. Rules from one vector sort by address
    // in list order, which keeps the page numbering stable.
    std::map<std::pair<const AtlasRule*, std::string>, std::vector<size_t>> groups;  // (rule, bundle)
    for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i].type == vanto::AssetType::Texture)
            if (const AtlasRule* rule = AtlasOf(assets[i].sourcePath, atlases))
                groups[{rule, assets[i].bundle}].push_back(i);
    // Numbers run on across the bundles of one rule, since their pages share a folder: if the
    // first bundle takes atlas0 and atlas1, the next starts at atlas2.
    std::map<const AtlasRule*, int> pageCount;
    for (auto& [key, indices] : groups) {
        const AtlasRule& rule = *key.first;
        std::vector<Placed> items;
        for (size_t i : indices) {
            auto image = vanto::DecodeImage(ReadBytes(assets[i].file));
            if (!image) Fail("image \"" + assets[i].sourcePath + "\" cannot be read: " + image.reason());
            // Padding counts on both sides: with maxSize 1024 and padding 2, the largest side is
            // 1020. This is the same limit as in ShelfPack, so packing at maxSize cannot be
            // refused later. A skipped picture stays a texture, which CutSprites may still turn
            // into a sprite.
            if (image->width + 2 * rule.padding > rule.maxSize || image->height + 2 * rule.padding > rule.maxSize) {
                result.warnings.push_back("picture \"" + assets[i].sourcePath + "\" is larger than the atlas pages of \"" +
                                          rule.path + "\" and is packed alone");
                continue;
            }
            items.push_back({i, std::move(*image)});
        }
        if (items.empty()) continue;
        // One page when the pictures fit: the shelf width that gives the smallest page (then the
        // squarer one); else pages of the largest size.
        std::vector<std::pair<int, int>> sizes;
        int bestWidth = 0;
        long long bestArea = 0;
        int bestSide = 0;
        for (int w = 16; w <= rule.maxSize; w += 16) {
            // The sizes are read only after this test, because a refused packing leaves them
            // incomplete.
            if (ShelfPack(items, w, rule.maxSize, rule.padding, sizes) != 1) continue;
            const long long area = 1LL * sizes[0].first * sizes[0].second;
            const int side = std::max(sizes[0].first, sizes[0].second);
            // On equal area the shorter long side wins: 64 x 64 and 128 x 32 both cover 4096
            // pixels, and the first is taken.
            if (!bestWidth || area < bestArea || (area == bestArea && side < bestSide)) {
                bestWidth = w;
                bestArea = area;
                bestSide = side;
            }
        }
        // Each trial overwrote the positions in `items`, so the chosen width has to be packed
        // again. A bestWidth of 0 means that no trial fitted on one page.
        const int pages = ShelfPack(items, bestWidth ? bestWidth : rule.maxSize, rule.maxSize, rule.padding, sizes);
        const int first = pageCount[&rule];
        pageCount[&rule] += pages;
        std::vector<vanto::PixelImage> images;
        // Pages start as zero bytes, so areas without a picture stay fully transparent.
        for (auto [w, h] : sizes) images.push_back({w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)});
        for (const auto& it : items) Blit(images[static_cast<size_t>(it.page)], it, rule.padding);
        std::vector<std::string> pagePaths;
        for (int n = 0; n < pages; ++n) {
            std::string path = (rule.path.empty() ? "" : rule.path + "/") + "atlas" + std::to_string(first + n) + ".png";
            // Both maps are searched because a file's packed path can differ from its source path.
            // Pages are entered in them too, so a path used by an earlier page is also caught.
            if (byPath.contains(path) || bySource.contains(path))
                Fail("atlas page \"" + path + "\" would replace a file of the package; rename that file");
            SourceAsset page;
            page.sourcePath = page.packagePath = path;
            page.type = vanto::AssetType::Texture;
            page.bytes = vanto::EncodePng(images[static_cast<size_t>(n)]);
            if (page.bytes.empty()) Fail("cannot encode atlas page \"" + path + "\"");
            page.bundle = key.second;
            // The current size is the index that the page gets from push_back. The append may move
            // the vector's elements, so references to assets must be taken afterwards, as the next
            // loop does.
            byPath[path] = bySource[path] = assets.size();
            assets.push_back(std::move(page));
            pagePaths.push_back(path);
        }
        for (const auto& it : items) {
            SourceAsset& a = assets[it.asset];
            const auto& page = images[static_cast<size_t>(it.page)];
            const SpriteRule* spriteRule = SpriteRuleOf(a.sourcePath, spriteRules);
            CheckBorder(spriteRule, a.sourcePath, it.image.width, it.image.height);
            // Pivot, scale and border come from the rule, rectangle and texture from the
            // placement. A picture 30 high at row 2 of a 64-high page gets a rectangle y of 64 - 2
            // - 30 = 32.
            vanto::SpriteDesc desc = DescOf(spriteRule);
            // Sprite rectangles count rows from the bottom of the texture.
            desc.rect = vanto::Rect{float(it.x), float(page.height - it.y - it.image.height), float(it.image.width),
                                    float(it.image.height)};
            // The same conversion that WriteBundles applies to the page's packagePath, so the
            // sprite names its page exactly as it is stored.
            desc.texture = AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(pagePaths[static_cast<size_t>(it.page)]);
            a.type = vanto::AssetType::Sprite;
            a.bytes = vanto::EncodeSpriteAsset(desc, {});
            a.file.clear();
            a.size = 0;
        }
    }
}

// The package's assets with their bundles, found by packed path or by source path.
struct Sources {
    // The maps hold indices, not pointers, because PackAtlases appends to this vector.
    std::vector<SourceAsset> assets;
    std::map<std::string, size_t> byPath;  // packed package path -> index
    std::map<std::string, size_t> bySource;
};

// Sources, in bytewise path order.
Sources ReadSources(const fs::path& root, const std::vector<Rule>& rules, BuildResult& result) {
    PackageListing listing = ListPackage(root, rules);
    if (!listing.refused.empty()) Fail(listing.refused.front());
    // Replaces the list instead of adding to it, so this has to run before PackAtlases appends its
    // own warnings.
    result.warnings = std::move(listing.warnings);
    Sources sources;
    for (const auto& [rel, file] : listing.files) {
        SourceAsset a = ReadAsset(file, rel);
        a.bundle =
            *AssetBundles::AssetBundleUtility::AssetBundlePathToAssetBundleName(BundleSource(rel, rules));
        if (a.bundle == kPathMapBundle) Fail("\"" + rel + "\" would share the path map's bundle " + a.bundle);
        // The Lua renaming can cause this: "a.lua" is packed as "a.lua.bytes", which a file really
        // called that would also claim.
        if (sources.byPath.contains(a.packagePath)) Fail("package path \"" + a.packagePath + "\" occurs twice");
        // The indices are entered before the asset is moved into the vector, since its paths
        // cannot be relied on after the move.
        sources.byPath[a.packagePath] = sources.assets.size();
        sources.bySource[a.sourcePath] = sources.assets.size();
        sources.assets.push_back(std::move(a));
    }
    return sources;
}

using BundleGraph = std::map<std::string, std::map<std::string, Edge>>;

// Bundles' dependencies, from template references.
BundleGraph DependencyGraph(const Sources& sources) {
    BundleGraph graph;
    for (const auto& a : sources.assets) {
        for (const auto& ref : a.references) {
            auto found = sources.byPath.find(ref);
            if (found == sources.byPath.end()) found = sources.bySource.find(ref);
            if (found == sources.bySource.end())
                Fail("template \"" + a.sourcePath + "\" references \"" + ref +
                     "\", which is not in the package");
            const std::string& target = sources.assets[found->second].bundle;
            // A reference inside one bundle needs no dependency. emplace keeps an existing entry,
            // so the first reference found stands for the pair of bundles.
            if (target != a.bundle)
                graph[a.bundle].emplace(target, Edge{a.bundle, target, a.sourcePath, ref});
        }
    }
    // Done before any bundle is written, so a cycle stops the build early.
    CheckCycles(graph);
    return graph;
}

// A bundle written to a pending file, not yet under its stored name.
struct Work {
    PendingFile file;
    BuiltBundle info;
};

// How the bundle files of one build are written and named.
struct Writing {
    fs::path out;
    // Empty: the files are written plain.
    std::optional<std::uint8_t> xorKey;
    bool hashSuffixes = false;
};

// The caller must have set logicalName. The stored name can be made only after streaming, because
// the hash suffix comes from the content; the suffix is added before GetDecryptAssetBundleName
// converts the name.
void FinishWork(const Writing& writing, const vanto::BundleWriter& writer, Work& w) {
    const StreamedBundle streamed = StreamBundle(writer, w.file.path(), writing.xorKey);
    w.info.hash = streamed.hash;
    w.info.size = streamed.size;
    const std::string& name = w.info.logicalName;
    w.info.storedName =
        GameConfig::GetDecryptAssetBundleName(writing.hashSuffixes ? HashSuffixed(name, w.info.hash) : name);
}

// Plain bundle files, content hashes and stored names, by logical name. Dependencies are named after
// their stored names, so they are filled in once every bundle is named.
std::map<std::string, Work> WriteBundles(const Writing& writing, Sources& sources, const BundleGraph& graph) {
    // Bundles come out in name order and their assets in index order, so atlas pages follow the
    // files read from the package.
    std::map<std::string, std::vector<size_t>> bundleAssets;  // logical name -> assets
    for (size_t i = 0; i < sources.assets.size(); ++i) bundleAssets[sources.assets[i].bundle].push_back(i);
    std::map<std::string, Work> work;
    for (const auto& [name, indices] : bundleAssets) {
        vanto::BundleWriter writer;
        Work w{PendingFile(writing.out), {}};
        w.info.logicalName = name;
        for (size_t i : indices) {
            SourceAsset& a = sources.assets[i];
            const std::string assetsPath = AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(a.packagePath);
            // Moving hands over the content, so an asset can be written only once; afterwards
            // `sources` no longer holds these bytes.
            if (a.file.empty())
                writer.Add(assetsPath, a.type, std::move(a.bytes));
            else
                writer.AddFile(assetsPath, a.type, a.file, a.size);
            w.info.assets.push_back(a.packagePath);
        }
        FinishWork(writing, writer, w);
        work.emplace(name, std::move(w));
    }
    for (auto& [name, w] : work) {
        auto edges = graph.find(name);
        if (edges == graph.end()) continue;
        // Lists direct dependencies only. A target bundle holds at least the referenced asset, so
        // it was written above and `at` finds it.
        for (const auto& [to, edge] : edges->second)
            w.info.dependencies.push_back(work.at(to).info.storedName);
    }
    return work;
}

// The path map: logical bundle names, bundles in name order, assets in path order; it sorts last.
void AddPathMap(const Writing& writing, std::map<std::string, Work>& work) {
    std::string map;
    // A bundle b with assets p and q gives the lines "b,p" and "b,q". The map's own bundle is not
    // in `work` yet and so is not listed.
    for (const auto& [name, w] : work)
        for (const auto& path : w.info.assets) map += name + "," + path + "\n";
    vanto::BundleWriter writer;
    writer.AddText(AssetBundles::AssetBundleUtility::PackagePathToAssetsPath(kPathMapFile), map);
    Work w{PendingFile(writing.out), {}};
    w.info.logicalName = kPathMapBundle;
    FinishWork(writing, writer, w);
    w.info.assets.push_back(kPathMapFile);
    // The 0x7f byte sorts behind printable ASCII and puts the map last when PlaceBundles walks
    // `work`. It is part of the key alone; logicalName stays without it.
    work.emplace(std::string("\x7f") + kPathMapBundle, std::move(w));
}

// The bundles under their stored names (compressed beside them where that pays), the manifest and
// the size list.
void PlaceBundles(const Writing& writing, bool compression, std::map<std::string, Work>& work,
                  BuildResult& result) {
    // A compressed form left by an earlier build into this folder would travel in place of this one.
    const fs::path compressed = writing.out / kCompressedFolder;
    {
        // Removing a folder that does not exist is no error, so a first build passes here.
        std::error_code ec;
        fs::remove_all(compressed, ec);
        if (ec) Fail("cannot clear \"" + compressed.string() + "\": " + ec.message());
    }
    // All names are compared before the first move, so a clash cannot overwrite a bundle that is
    // already in place.
    std::set<std::string> storedNames;
    for (auto& [key, w] : work)
        if (!storedNames.insert(w.info.storedName).second)
            Fail("two bundles are stored as \"" + w.info.storedName + "\"");
    vanto::ManifestWriter manifest;
    std::string sizes;
    for (auto& [key, w] : work) {
        BuiltBundle& info = w.info;
        // The text was made by Hash128::ToString in StreamBundle, which is why the parse result is
        // used unchecked.
        manifest.Add(info.storedName, *vanto::Hash128::Parse(info.hash), info.dependencies);
        // Has to come before compression, which reads the bundle from its stored place.
        w.file.MoveTo(writing.out / info.storedName);
        // Starts at the plain size and changes only when the compressed form is strictly smaller;
        // an equal size counts as no gain.
        info.travelSize = info.size;
        if (compression) {
            const fs::path packed = compressed / info.storedName;
            // Content that does not shrink (already compressed pictures, sounds) travels as it is.
            if (CompressBundleFile(writing.out / info.storedName, writing.xorKey, packed) < info.size)
                info.travelSize = fs::file_size(packed);
            else
                fs::remove(packed);
        }
        // Sizes are in units of 1024 bytes, rounded up: 1 and 1024 bytes both give 1, and 1025
        // gives 2.
        sizes += info.storedName + "," + vanto::text::ToText((info.travelSize + 1023) / 1024) + "\n";
        // Copies the info, so travelSize must be final by now.
        result.bundles.push_back(info);
    }
    // The manifest bundle is never scrambled: the hot update opens it as it arrives.
    vanto::BundleWriter manifestBundle;
    manifestBundle.Add(vanto::kManifestAssetName, vanto::AssetType::Manifest, manifest.ToBytes());
    // Written after all bundles are in place, so a failure while placing them leaves no new
    // manifest naming bundles that were not stored.
    WriteBytes(writing.out / BuildUtils::AssetBundlesName, manifestBundle.ToBytes());
    WriteText(writing.out / BuildUtils::AssetBundlesSizeFileName, sizes);
}

}  // namespace

BuildResult Build(const BuildOptions& options) {
    const fs::path root = options.assetsDir;
    if (!fs::is_directory(root)) Fail("assets folder \"" + options.assetsDir + "\" does not exist");
    if (options.outDir.empty()) Fail("no output folder given");
    const GameChannel::ChannelType channel = ChannelOrFail(options.channel);
    const BuildSettings settings = SettingsFor(options.settingsFile);
    // A channel without a server type of its own falls back to nStabilizeNoSDK.
    const auto serverType = GameChannel::ChannelTypes::InfoOf(channel).serverType.value_or(
        NSGameConfig::ServerType::nStabilizeNoSDK);
    const Rules allRules = options.rulesFile ? LoadRules(*options.rulesFile) : Rules{};

    // The GameConfig calls below and in FinishWork are given no settings, so the scope is opened
    // before them and lasts until the build returns.
    ConfigScope scope(serverType, settings);
    BuildResult result;
    result.scrambled = GameConfig::m_bCrypt();
    result.hashedNames = GameConfig::bUseChangeHash();
    result.hashSuffixes = GameConfig::bUseAppendHashToAssetBundleName();
    // A key byte of 0 counts as not set, since XOR with 0 would leave the bundles unchanged.
    if (result.scrambled && settings.CipherKeyByte() == 0)
        Fail("channel " + options.channel + " scrambles bundles: the settings need resourceCipher.keyByte");
    if (result.hashedNames && GameConfig::sCryptoEnd().empty())
        Fail("channel " + options.channel +
             " hashes bundle names: the settings need resourceCipher.nameSuffixes." +
             NSGameConfig::ServerTypes::Text(serverType));

    Sources sources = ReadSources(root, allRules.bundles, result);
    // Must follow ReadSources, which assigns the bundles used for grouping, and precede
    // CutSprites: pictures placed on a page are sprites by then, so only the remaining textures
    // are cut.
    PackAtlases(allRules.atlases, allRules.sprites, sources.assets, sources.byPath, sources.bySource, result);
    CutSprites(allRules.sprites, sources.assets);
    const BundleGraph graph = DependencyGraph(sources);

    const Writing writing{options.outDir,
                          result.scrambled ? std::optional<std::uint8_t>(settings.CipherKeyByte()) : std::nullopt,
                          result.hashSuffixes};
    std::map<std::string, Work> work = WriteBundles(writing, sources, graph);
    // Needs the asset lists from WriteBundles, and must come before PlaceBundles so that the map
    // gets its manifest and size entries like the other bundles.
    AddPathMap(writing, work);
    PlaceBundles(writing, options.compression, work, result);
    return result;
}

}  // namespace zelua::pack
