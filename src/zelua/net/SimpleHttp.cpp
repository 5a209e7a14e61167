#include "zelua/net/SimpleHttp.h"

#include "zelua/config/BuildSettings.h"

#include <exception>

#include "vanto/core/Engine.h"
#include "vanto/core/Log.h"
#include "zelua/log/Logger.h"

using zelua::log::Logger;

namespace zelua::net {

namespace {

// The four entry points differ in the request kind and in which callback the answer goes to.
template <class Callback>
SimpleHttp* Send(const std::string& url, HTTP_TYPE type, std::optional<HttpInfo::Fields> formData,
                 std::optional<std::vector<uint8_t>> byteData, float timeOut, Callback HttpInfo::*slot,
                 Callback callback) {
    // The slot is a pointer to member that picks callbackDel or callbackWebDel. It has to match
    // the type, because Complete looks only at the first and WebComplete only at the second; a
    // callback in the wrong slot would not be called.
    auto info = std::make_shared<HttpInfo>();
    info->url = url;
    info->type = type;
    info->formData = std::move(formData);
    info->byteData = std::move(byteData);
    info->timeOut = timeOut;
    (*info).*slot = std::move(callback);
    auto* http = SimpleHttp::newInstance();
    http->StartHttp(std::move(info));
    return http;
}

// Where a C++ exception has no stack trace, the message stands alone after the line feed.
// The exception's text, with a script error's traceback when it has one.
std::string Describe(const std::exception& e) { return vanto::Debug::ExceptionText(e) + "\n"; }

}  // namespace

SimpleHttp* SimpleHttp::newInstance() {
    auto* go = vanto::GameObject::Create("");
    // Keeps the object through a scene change, which would otherwise take a running request and
    // its callback with it.
    vanto::Object::DontDestroyOnLoad(go);
    return go->AddComponent<SimpleHttp>();
}

SimpleHttp* SimpleHttp::HttpGet(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                std::function<void(vanto::WebFetch*)> callback, float timeOut) {
    return Send(url, HTTP_TYPE::GET, std::move(formData), std::move(byteData), timeOut,
                &HttpInfo::callbackDel, std::move(callback));
}

SimpleHttp* SimpleHttp::HttpPost(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                 std::function<void(vanto::WebFetch*)> callback, float timeOut) {
    return Send(url, HTTP_TYPE::POST, std::move(formData), std::move(byteData), timeOut,
                &HttpInfo::callbackDel, std::move(callback));
}

SimpleHttp* SimpleHttp::HttpWebRequestGet(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                          std::function<void(HttpBodyHandler*)> callback, float timeOut) {
    return Send(url, HTTP_TYPE::WEBGET, std::move(formData), std::move(byteData), timeOut,
                &HttpInfo::callbackWebDel, std::move(callback));
}

SimpleHttp* SimpleHttp::HttpWebRequestPost(const std::string& url, std::optional<Fields> formData, Bytes byteData,
                                           std::function<void(HttpBodyHandler*)> callback, float timeOut) {
    return Send(url, HTTP_TYPE::WEBPOST, std::move(formData), std::move(byteData), timeOut,
                &HttpInfo::callbackWebDel, std::move(callback));
}

void SimpleHttp::StartHttp(std::shared_ptr<HttpInfo> info) {
    if (!info) return;
    // There is no default case: a new HTTP_TYPE value needs a coroutine here. Without one m_info
    // stays unset, and neither an answer nor a timeout would reach the callback.
    switch (info->type) {
        case HTTP_TYPE::GET: StartCoroutine(DoHttpGet(std::move(info))); break;
        case HTTP_TYPE::POST: StartCoroutine(DoHttpPost(std::move(info))); break;
        case HTTP_TYPE::WEBGET: StartCoroutine(DoHttpWebGet(std::move(info))); break;
        case HTTP_TYPE::WEBPOST: StartCoroutine(DoHttpWebPost(std::move(info))); break;
    }
}

// A plain GET with the same contract as a POST without body: callers expect an answer.
namespace {

// Answers are held in memory whole: a peer must not make one larger than the cap of small answers.
void CapAnswers() {
    vanto::WebFetch::set_defaultMaxBodyBytes(
        static_cast<std::uint64_t>(zelua::config::BuildSettings::Current().MaxAnswerBytes()));
}

}  // namespace

vanto::Routine SimpleHttp::DoHttpGet(std::shared_ptr<HttpInfo> info) {
    m_info = info;
    CapAnswers();
    co_await WaitUrlRequest(std::make_unique<vanto::WebFetch>(info->url));
}

vanto::Routine SimpleHttp::DoHttpPost(std::shared_ptr<HttpInfo> info) {
    m_info = info;
    CapAnswers();
    std::unique_ptr<vanto::WebFetch> www;
    if (info->byteData && info->formData) {
        vanto::WebFetch::Headers headers(info->formData->begin(), info->formData->end());
        www = std::make_unique<vanto::WebFetch>(info->url, *info->byteData, headers);
    } else {
        www = std::make_unique<vanto::WebFetch>(info->url);
    }
    co_await WaitUrlRequest(std::move(www));
}

vanto::Routine SimpleHttp::DoHttpWebGet(std::shared_ptr<HttpInfo> info) {
    m_info = info;
    std::shared_ptr<vanto::WebRequest> request;
    if (info->byteData && info->formData) {
        vanto::FormFields fields(info->formData->begin(), info->formData->end());
        request = vanto::WebRequest::PostForm(info->url, fields);
        request->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
    } else {
        request = vanto::WebRequest::Get(info->url);
    }
    co_await WaitWeb(std::move(request));
}

vanto::Routine SimpleHttp::DoHttpWebPost(std::shared_ptr<HttpInfo> info) {
    m_info = info;
    co_await WaitWeb(vanto::WebRequest::Get(info->url));
}

vanto::Routine SimpleHttp::WaitUrlRequest(std::unique_ptr<vanto::WebFetch> www) {
    // Stored before the wait, since Update times a request only once it sees it in the member, and
    // Complete later hands the same object to the callback.
    m_www = std::move(www);
    co_await *m_www;
    Complete();
}

vanto::Routine SimpleHttp::WaitWeb(std::shared_ptr<vanto::WebRequest> request) {
    m_webrequest = std::move(request);
    m_webrequest->set_maxBodyBytes(
        static_cast<std::uint64_t>(zelua::config::BuildSettings::Current().MaxAnswerBytes()));
    m_webrequest->SendWebRequest();
    co_await *m_webrequest;
    WebComplete();
}

// Delivers the answer and then tears everything down. The fetch is disposed as soon as the
// callback returns, so the callback must take what it needs from the pointer and not keep it.
void SimpleHttp::Complete() {
    try {
        if (m_info && m_info->callbackDel) {
            // Moved out and cleared before the call, so the callback runs at most once even if it
            // throws. The explicit null is needed because a moved-from std::function has no
            // specified content.
            auto cb = std::move(m_info->callbackDel);
            m_info->callbackDel = nullptr;
            cb(m_www.get());
        }
        m_info.reset();
        if (m_www) m_www->Dispose();
    } catch (const std::exception& e) {
        Logger::LogError("http complete callback got exception " + Describe(e));
        Logger::Log("http complete callback got exception " + Describe(e));
    }
    // Repeated for the case where the callback threw and the same steps inside the try block were
    // skipped.
    m_info.reset();
    if (m_www) m_www->Dispose();
    DestroySelfObject();
}

void SimpleHttp::WebComplete() {
    try {
        if (m_info && m_info->callbackWebDel) {
            auto cb = std::move(m_info->callbackWebDel);
            m_info->callbackWebDel = nullptr;
            // The handler lives on the stack and only wraps the request, so the pointer given to
            // the callback is valid just for that call.
            HttpBodyHandler body(m_webrequest.get());
            cb(&body);
        }
        m_info.reset();
        if (m_webrequest) m_webrequest->Dispose();
    } catch (const std::exception& e) {
        Logger::LogError("http complete callback got exception " + Describe(e));
        Logger::Log("http complete callback got exception " + Describe(e));
    }
    m_info.reset();
    if (m_webrequest) m_webrequest->Dispose();
    DestroySelfObject();
}

void SimpleHttp::DestroySelfObject() { vanto::Object::DestroyImmediate(gameObject()); }

// Enforces the time limit frame by frame. Through the entry points an object carries either a
// fetch or a web request, so just one of the two blocks adds to m_during.
void SimpleHttp::Update() {
    if (!m_info) return;
    if (m_www) {
        m_during += static_cast<float>(vanto::Time::deltaTime());
        // With 9.9 seconds counted, a limit of 10 and a frame of 0.2, the sum of 10.1 ends the
        // request. A limit of 0 is not treated as unlimited.
        if (m_during >= m_info->timeOut) {
            m_www->Dispose();
            try {
                if (m_info->callbackDel) {
                    auto cb = std::move(m_info->callbackDel);
                    m_info->callbackDel = nullptr;
                    // Null is how a timeout is reported, so every callback has to test its
                    // argument before using it.
                    cb(nullptr);
                }
                m_info.reset();
            } catch (const std::exception& e) {
                Logger::LogError("http timeout callback got exception " + Describe(e));
            }
            DestroySelfObject();
            if (!m_info) return;
        }
    }
    if (m_webrequest && m_info) {
        m_during += static_cast<float>(vanto::Time::deltaTime());
        if (m_during >= m_info->timeOut) {
            // The transfer is dropped before the callback hears of the timeout, so a new request
            // started from there does not run beside the old one.
            m_webrequest->Dispose();
            try {
                if (m_info->callbackWebDel) {
                    auto cb = std::move(m_info->callbackWebDel);
                    m_info->callbackWebDel = nullptr;
                    cb(nullptr);
                }
                m_info.reset();
            } catch (const std::exception& e) {
                Logger::LogError("http timeout callback got exception " + Describe(e));
            }
            DestroySelfObject();
        }
    }
}

}  // namespace zelua::net
