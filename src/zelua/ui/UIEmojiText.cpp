/*
 * Draws text with inline images and clickable links, in stages that depend on each other. Setting
 * the text releases the old images and marks mesh, layout and links as stale. Building the mesh
 * finds the image tags, hides their placeholder quads and computes where the images go. Update
 * then takes images from the pool, places them, and works out the link rectangles from the
 * generator's characters. A click is tested against those rectangles, which are kept in generator
 * units, not in the units of the text's rectangle.
 */
#include "zelua/ui/UIEmojiText.h"

#include "zelua/ui/EmojiPool.h"

#include <algorithm>

#include "vanto/base/Text.h"
#include "vanto/core/Log.h"

namespace App::UI {

using vanto::ui::Image;
using vanto::ui::UIVertex;

namespace {

// Turns a byte offset of the UTF-8 text into UTF-16 units, which index the generator's characters.
// For "é<a", byte 2 becomes index 1. An offset past the end counts the whole string.
size_t Utf16Index(const std::string& s, size_t bytePos) {
    return vanto::text::Utf16Length(std::string_view(s).substr(0, std::min(bytePos, s.size())));
}

}  // namespace

const std::regex& UIEmojiText::m_EmojiRegex() {
    // "." of the original dialect also matches a carriage return: [^\n].
    static const std::regex re(R"(<quad url=([^\n]+?) size=(\d+?) width=([0-9]*\.?[0-9]*) />)");
    // Groups are url, size and width; the mesh code reads only the first two. The lazy url stops
    // at the first fitting size, so two tags on one line match separately.
    return re;
}

const std::regex& UIEmojiText::m_HrefRegex() {
    // Group 1 is the target, without spaces or ">", and group 2 the label. The label ends at the
    // first closing tag and cannot contain a line feed.
    static const std::regex re(R"(<a href=\{([^>\n\s]+)\}>([^\n]*?)(</a>))");
    return re;
}

UIEmojiText::UIEmojiText()
    : m_LinkEvent(std::make_shared<LinkEvent>()), m_SetSpriteEvent(std::make_shared<SpriteSetEvent>()) {}

// Makes the pool key from the file name: "ui/face/smile.png" gives "_Image_smile". The cut is at
// the first dot, so "a.b.png" gives "_Image_a".
std::string UIEmojiText::SplitEmojiName(const std::string& url) {
    if (url.empty()) return "";
    std::string name = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return "_Image_" + name;
}

// Counts the characters that yield a visible quad; tags, spaces and line breaks yield none. "Hi
// <b>you</b>" gives 5. After an unclosed "<" nothing more is counted.
int UIEmojiText::CalculateLength(std::string_view text) {
    int count = 0;
    bool inTag = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = 0;
        char32_t c = vanto::text::DecodeUtf8(text, pos, len);
        pos += len;
        if (inTag) {
            if (c == '>') inTag = false;
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        if (c == '\r' || c == '\n' || c == ' ') continue;
        ++count;
    }
    return count;
}

// Removes colour, bold and italic tags and all blanks, so "<color=red>Go</color> now" becomes
// "Gonow". Other tags are left for StripSymbol.
std::string UIEmojiText::ReplaceRichText(const std::string& text) {
    static const std::regex color(R"(<color=([^\n]+?)>)");
    std::string s = std::regex_replace(text, color, "");
    for (const char* tag : {"</color>", "<b>", "</b>", "<i>", "</i>", "\n", "\t", "\r", " "})
        s = vanto::text::ReplaceAll(s, tag, "");
    return s;
}

// Working byte by byte is enough, since "<" and ">" never occur inside a multi-byte UTF-8
// character. A stray ">" is dropped as well.
std::string UIEmojiText::StripSymbol(const std::string& text) {
    std::string out;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            out += c;
        }
    }
    return out;
}

void UIEmojiText::set_text(std::string value) {
    if (value == text()) return;
    vanto::ui::Text::set_text(std::move(value));
    // Needed here because Update releases images only when the new text has emoji; without this
    // call a text with none would keep the old ones on screen.
    ReleaseImages();
    SetVerticesDirty();
    SetLayoutDirty();
    m_ParseHyperLink = true;
}

void UIEmojiText::ReleaseImages() {
    for (auto& h : m_ImageList) EmojiPool::Instance().Release(h.get());
    m_ImageList.clear();
}

void UIEmojiText::Start() {
    // Images left below the text in a saved layout would show twice.
    std::vector<vanto::Transform*> stack(transform()->children().begin(), transform()->children().end());
    // Visits all descendants. The text's own transform is never on the stack, so its object
    // survives.
    while (!stack.empty()) {
        vanto::Transform* t = stack.back();
        stack.pop_back();
        // Children are queued before their parent may be destroyed.
        for (auto* c : t->children()) stack.push_back(c);
        if (t->gameObject()->GetComponent<Image>()) vanto::Object::Destroy(t->gameObject());
    }
}

void UIEmojiText::OnPopulateMesh(vanto::ui::MeshBuilder& vh) {
    vanto::ui::Text::OnPopulateMesh(vh);

    // Degenerate quads go.
    std::vector<UIVertex> all = vh.vertices();
    // The vertices were copied above, since clearing empties the builder before the kept quads are
    // added again.
    vh.Clear();
    for (size_t i = 0; i + 3 < all.size(); i += 4) {
        if (vanto::ui::SamePosition(all[i].position, all[i + 1].position) ||
            vanto::ui::SamePosition(all[i + 1].position, all[i + 2].position) ||
            vanto::ui::SamePosition(all[i + 2].position, all[i + 3].position))
            continue;
        vh.AddVertexQuad(std::span<const UIVertex>(all.data() + i, 4));
    }
    // Taken after the filtering, as vertex indices below refer to the kept quads.
    m_CurrentVertCount = vh.currentVertCount();

    m_EmojiList.clear();
    const std::string& t = text();
    int vertexPos = 0;
    size_t scanStart = 0;
    for (auto it = std::sregex_iterator(t.begin(), t.end(), m_EmojiRegex()); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        size_t at = static_cast<size_t>(m.position(0));
        EmojiInfo info;
        // Four vertices per visible character before the tag. With "Hi" ahead of the first tag the
        // index is 8; the placeholder takes 8 to 11, so two more characters put the next tag at 12
        // + 8 = 20.
        info.VertexIndex = vertexPos + 4 * CalculateLength(std::string_view(t).substr(scanStart, at - scanStart));
        vertexPos = info.VertexIndex + 4;
        scanStart = at + static_cast<size_t>(m.length(0));
        info.Url = m[1].str();
        info.Name = SplitEmojiName(info.Url);
        // The pattern admits digits only, so parsing fails just for a number too large for 32
        // bits, and the size is then 0.
        info.Size = static_cast<float>(vanto::text::ParseInt32(m[2].str()).value_or(0));
        m_EmojiList.push_back(info);
        m_EmojiDirty = true;
    }

    // The generator's vertices without degenerate quads, for locating the emoji.
    m_NewUIVertex.clear();
    const auto& verts = cachedTextGenerator().verts();
    vanto::Rect r = rectTransform() ? rectTransform()->rect() : vanto::Rect{};
    // Alignment counts row by row from the top left: 4 gives column 1 and row 1, the centre of the
    // rectangle.
    int col = static_cast<int>(alignment()) % 3, row = static_cast<int>(alignment()) / 3;
    vanto::Vector2 refPoint{col == 0 ? r.xMin() : col == 1 ? r.x + r.width / 2 : r.xMax(),
                            row == 0 ? r.yMax() : row == 1 ? r.y + r.height / 2 : r.yMin()};
    vanto::Vector2 offset = PixelAdjustPoint(refPoint) - refPoint;
    for (size_t i = 0; i + 3 < verts.size(); i += 4) {
        auto same = [&](size_t a, size_t b) { return vanto::ui::SamePosition(verts[i + a].position, verts[i + b].position); };
        // Quads without area must go here too, or VertexIndex would point at the wrong quad.
        if (same(3, 2) || same(1, 0) || same(3, 1) || same(3, 0)) continue;
        for (size_t k = 0; k < 4; ++k) {
            UIVertex v = verts[i + k];
            v.position.x += offset.x;
            v.position.y += offset.y;
            m_NewUIVertex.push_back(v);
        }
    }

    const float scale = pixelsPerUnit();
    for (EmojiInfo& info : m_EmojiList) {
        // Four identical vertices enclose no area, which hides the placeholder. The check skips
        // tags whose quad did not make it into the mesh.
        if (m_CurrentVertCount >= info.VertexIndex + 4)
            for (int k = 0; k < 4; ++k) vh.SetVertex(UIVertex{}, info.VertexIndex + k);
        // The mean of the four corners is the quad's centre. Corner x values 10, 30, 30 and 10 at
        // scale 2 give 80 / 4 / 2 = 10.
        vanto::Vector3 sum{};
        for (int k = info.VertexIndex; k < info.VertexIndex + 4; ++k)
            if (k >= 0 && k < static_cast<int>(m_NewUIVertex.size())) sum = sum + m_NewUIVertex[k].position;
        info.Position = {sum.x / 4 / scale, sum.y / 4 / scale, 0};
    }
    // Update waits for this, because positions and characters exist only after a mesh has been
    // built.
    m_OnPopulateMesh = true;
}

void UIEmojiText::Update() {
    if (!m_OnPopulateMesh) return;
    if (m_EmojiDirty) {
        ReleaseImages();
        m_EmojiDirty = false;
        // The loop runs on a local list, so a sprite callback that touches m_EmojiList cannot
        // disturb it.
        std::vector<EmojiInfo> list = std::move(m_EmojiList);
        m_EmojiList.clear();
        for (const EmojiInfo& info : list) PlaceEmoji(info);
    }
    if (m_ParseHyperLink) {
        ParseHyperLinks();
        m_ParseHyperLink = false;
    }
}

void UIEmojiText::PlaceEmoji(const EmojiInfo& info) {
    // An emoji is placed relative to the text's rectangle; a text on a plain transform (or an image
    // that lost its rectangle) cannot show it, so the emoji is skipped and the reason logged.
    vanto::RectTransform* trt = rectTransform();
    if (!trt) {
        vanto::Debug::LogWarning(vanto::text::Fmt("UIEmojiText {0}: emoji {1} skipped: the text has no RectTransform",
                                                  name(), info.Url));
        return;
    }
    Image* image = EmojiPool::Instance().Get(info.Name);
    vanto::RectTransform* irt = image ? image->rectTransform() : nullptr;
    if (!irt) {
        vanto::Debug::LogWarning(vanto::text::Fmt("UIEmojiText {0}: emoji {1} skipped: no image to show it",
                                                  name(), info.Url));
        return;
    }
    vanto::ui::CanvasRebuildQueue::Remove(image);
    irt->SetParent(transform());
    // A pooled image may still carry the placement of its last use.
    irt->set_localPosition({0, 0, 0});
    irt->set_localEulerAngles({0, 0, 0});
    irt->set_localScale({1, 1, 1});
    float textPivot = trt->pivot().y, imagePivot = irt->pivot().y;
    float textY = trt->anchoredPosition().y;
    // With Position.y = -20 and textY = 10, equal pivots give y = -10, a text pivot of 1 gives -15
    // and a text pivot of 0 gives 20. Other pivots keep the position from the reset above.
    if (textPivot == imagePivot)
        irt->set_anchoredPosition({info.Position.x, textY + info.Position.y});
    else if (textPivot == 1)
        irt->set_anchoredPosition({info.Position.x, info.Position.y + 0.5f * textY});
    else if (textPivot == 0)
        irt->set_anchoredPosition({info.Position.x, -info.Position.y});
    image->set_type(Image::Type::Sliced);
    irt->set_sizeDelta({info.Size, info.Size});
    image->gameObject()->SetActive(true);
    image->set_enabled(true);
    // Recorded before the event is raised, so the image can already be released if a callback
    // changes the text.
    m_ImageList.push_back(vanto::Handle<Image>(image));
    if (m_SetSpriteEvent) m_SetSpriteEvent->Invoke(EmojiCBInfo(image->gameObject(), info.Url));
}

void UIEmojiText::ParseHyperLinks() {
    m_HyperLinkList.clear();
    // Matches refer into the string they were found in, so this copy must live as long as the
    // loop.
    const std::string t = text();
    for (auto it = std::sregex_iterator(t.begin(), t.end(), m_HrefRegex()); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string label = ReplaceRichText(m[2].str());
        vanto::Debug::Log(vanto::text::Fmt("HyperLink: text={0}", label));
        label = StripSymbol(label);
        const auto& chars = cachedTextGenerator().characters();
        const int n = static_cast<int>(chars.size());
        // A text without a layout has no place for the link.
        if (n == 0) continue;
        int groupStart = static_cast<int>(Utf16Index(t, static_cast<size_t>(m.position(2))));
        int groupLength = static_cast<int>(vanto::text::Utf16Length(m[2].str()));
        // Both ends are clamped to the last character: with n = 10, a label at 8 of length 5 runs
        // from 8 to 9.
        int start = std::min(groupStart, n - 1);
        int end = std::min(start + groupLength, n - 1);
        // The widest character of the label stands in for the line height.
        float h = 0;
        for (int i = start; i < end; ++i)
            if (chars[i].charWidth > 0) h = std::max(h, chars[i].charWidth);
        vanto::Vector2 p1 = chars[start].cursorPos, p2 = chars[end].cursorPos;
        // The end is not left of the start, so one rectangle will do: from (10, 50) to (70, 50)
        // with h = 20 it covers x 10 to 70 and y 30 to 50.
        if (p1.x <= p2.x) {
            m_HyperLinkList.push_back({{p1.x, p2.y - h, p2.x - p1.x, p1.y - p2.y + h}, m[1].str(), label});
        } else {
            // The end lies left of the start, so the label has wrapped. With w = 200, p1 = (60,
            // 50), p2 = (-40, 25) and h = 20, the first part covers x 60 to 200 and the second x
            // -200 to -40.
            float w = rectTransform() ? rectTransform()->rect().width : 0;
            m_HyperLinkList.push_back({{p1.x, p1.y - h, w - p1.x, h}, m[1].str(), label});
            m_HyperLinkList.push_back({{-w, p2.y - h, p2.x + w, h}, m[1].str(), label});
        }
    }
}

void UIEmojiText::OnPointerClick(vanto::ui::PointerEventData& eventData) {
    vanto::Vector2 lp;
    if (!vanto::ui::RectGeometry::ScreenToLocalPoint(rectTransform(), eventData.position,
                                                                            eventData.pressEventCamera, lp))
        return;  // no rectangle, or one scaled to nothing: no point of the text was clicked
    float scale = pixelsPerUnit();
    // Brings the point into the generator units of the link rectangles, the reverse of the
    // division in OnPopulateMesh.
    lp = lp * scale;
    const HyperLink* found = nullptr;
    // Edges count as inside, and the first link in text order wins where rectangles overlap.
    for (const HyperLink& link : m_HyperLinkList) {
        const vanto::Rect& a = link.Rect;
        if (lp.x >= a.xMin() && lp.x <= a.xMax() && lp.y >= a.yMin() && lp.y <= a.yMax()) {
            found = &link;
            vanto::Debug::Log(vanto::text::Fmt("x:{0},y:{1},xMin:{2},xMax:{3},yMin:{4},yMax:{5},text:{6}", lp.x, lp.y,
                                               a.xMin(), a.xMax(), a.yMin(), a.yMax(), link.Text));
            break;
        }
    }
    // A label made only of tags and blanks has empty text and raises nothing. The event can be
    // null, as its setter accepts any pointer.
    if (!found || found->Text.empty() || !m_LinkEvent) return;
    vanto::Debug::Log(vanto::text::Fmt("Click: href={0}, text={1}", found->Href, found->Text));
    m_LinkEvent->Invoke(found->Href);
}

// The events are not copied here, so listeners of the original do not hear the copy.
void UIEmojiText::CopyFrom(const Component& original, const vanto::CopyMap& map) {
    vanto::ui::Text::CopyFrom(original, map);
    m_ParseHyperLink = true;
}

}  // namespace App::UI
