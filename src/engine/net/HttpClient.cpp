/*
 * Runs HTTP GETs through libcurl's multi interface, driven by one poll per frame. A request that
 * starts is owned by active_ and ends either in finish(), when libcurl reports it complete, or in
 * abort(), when it is cancelled or the client goes away. Both fill in the response and then call
 * release(), which frees the handle and marks the request done. HttpGet wraps the same requests
 * for coroutines by waiting on done().
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {

void globalInit() {
    // Once per process, before the first handle; libcurl is never torn down again.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Lower-case scheme of the address ("http", "https"), or empty when it has none.
std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

long millis(double seconds) {
    // libcurl takes 0 as "no limit" for the whole transfer and as its own default for connecting,
    // so 0.0004 s, which truncates to 0, becomes 1 ms.
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

void HttpRequest::cancel() {
    if (done_) return;
    if (client_) {
        client_->abort(*this, "cancelled");
    } else {
        done_ = true;
        response_ = HttpResponse{false, 0, {}, "cancelled"};
    }
}

// Status stays 0 and ok false from the defaults. With done_ set, a later cancel() leaves the error
// untouched.
std::shared_ptr<HttpRequest> HttpRequest::failed(std::string url, std::string error) {
    auto r = std::make_shared<HttpRequest>();
    r->url_ = std::move(url);
    r->done_ = true;
    r->response_.error = std::move(error);
    return r;
}

HttpClient::HttpClient() {
    globalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Iterates over a copy, because abort() erases from active_ and would invalidate the loop.
    // Callers may hold requests longer than the client lives; these end with an error and no
    // pointer back to it.
    auto active = active_;
    for (auto& r : active) abort(*r, "the HTTP client was shut down");
    // Comes after the aborts, since release() still needs the multi handle to detach each
    // transfer.
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient* HttpClient::current() {
    if (!Runtime::hasCurrent()) return nullptr;
    return Runtime::current().system<HttpClient>();
}

// Does not return null: a transfer that cannot start comes back as a request already done,
// carrying its error.
std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, HttpOptions options) {
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https")
        return HttpRequest::failed(url, "unsupported address (only http and https): " + url);
    if (!multi_) return HttpRequest::failed(url, "HTTP is not available");

    CURL* easy = curl_easy_init();
    if (!easy) return HttpRequest::failed(url, "could not start a transfer");

    auto r = std::make_shared<HttpRequest>();
    r->client_ = this;
    r->easy_ = easy;
    r->url_ = url;
    r->options_ = options;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // libcurl keeps raw pointers to the request here, for the error buffer and for the body
    // callback. They stay valid if the caller drops its reference, because active_ owns the
    // request until release() has freed the handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r->errorText_.data());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lanerush/1.0");
    // Only the web's two schemes, and a redirect may never switch scheme.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    // A stuck or hostile server cannot hold the transfer or our memory for long.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(options.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(options.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        // The request is not in active_ yet, so release() will not run for it and the handle is
        // freed here.
        curl_easy_cleanup(easy);
        return HttpRequest::failed(url, "could not start a transfer");
    }
    active_.push_back(r);
    return r;
}

size_t HttpClient::onBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    const size_t n = size * count;
    // Servers that do not announce a length are capped here; returning short aborts.
    if (r->response_.body.size() + n > r->options_.maxBytes) {
        r->tooLarge_ = true;
        return 0;
    }
    r->response_.body.append(data, n);
    return n;
}

void HttpClient::poll() {
    if (!multi_ || active_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        // The result is passed by value: finish() removes the handle from the multi, after which
        // msg may no longer be read.
        if (r) finish(*r, msg->data.result);
    }
}

void HttpClient::finish(HttpRequest& r, int code) {
    auto* easy = static_cast<CURL*>(r.easy_);
    HttpResponse& out = r.response_;
    // Has to be read before release() frees the handle. It is kept on failure too, so a body cut
    // off for its size can leave status 200 with ok false.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
    const auto result = static_cast<CURLcode>(code);
    // CURLE_OK only means the exchange completed. A 404 lands here with ok false, the error "HTTP
    // status 404" and its body kept.
    if (result == CURLE_OK) {
        out.ok = out.status >= 200 && out.status <= 299;
        if (!out.ok) out.error = "HTTP status " + std::to_string(out.status);
    } else {
        out.ok = false;
        out.body.clear();  // half a document is no document
        // The limit shows up in two ways: the flag from onBody(), or libcurl's own code when the
        // announced length is already too large.
        if (r.tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
            out.error = "answer larger than " + std::to_string(r.options_.maxBytes) + " bytes";
        } else if (result == CURLE_OPERATION_TIMEDOUT) {
            out.error = "timed out: ";
            out.error += r.errorText_[0] ? r.errorText_.data() : curl_easy_strerror(result);
        } else {
            out.error = r.errorText_[0] ? r.errorText_.data() : curl_easy_strerror(result);
        }
    }
    // Must stay last, as in abort(): if active_ held the only reference, r is gone once release()
    // returns.
    release(r);
}

void HttpClient::abort(HttpRequest& r, std::string error) {
    r.response_ = HttpResponse{false, 0, {}, std::move(error)};
    release(r);
}

void HttpClient::release(HttpRequest& r) {
    if (r.easy_) {
        // The handle has to leave the multi before it is cleaned up.
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
        curl_easy_cleanup(static_cast<CURL*>(r.easy_));
        r.easy_ = nullptr;
    }
    r.client_ = nullptr;
    r.done_ = true;
    // active_ may be the last owner of `r`: keep it alive until we return.
    std::shared_ptr<HttpRequest> keep;
    auto it = std::find_if(active_.begin(), active_.end(), [&](auto& p) { return p.get() == &r; });
    if (it != active_.end()) {
        keep = std::move(*it);
        active_.erase(it);
    }
}

bool HttpGet::await_ready() {
    HttpClient* c = client.client ? client.client : HttpClient::current();
    // A request that failed to start is already done, so the routine does not suspend and receives
    // the error at once.
    pending.request = c ? c->get(url, options) : HttpRequest::failed(url, "no HTTP client is running");
    return pending.request->done();
}

void HttpGet::await_suspend(Coroutine::Handle h) {
    auto& p = h.promise();
    p.wait = Coroutine::Wait::Until;
    // The predicate holds its own reference to the request, so it does not depend on this awaiter
    // staying alive.
    p.predicate = [r = pending.request] { return r->done(); };
    p.frame = detail::currentFrame();
}

HttpResponse HttpGet::await_resume() {
    // Returns a copy. The cancel() in the destructor of pending then does nothing, as the request
    // is done.
    return pending.request->response();
}

}  // namespace lr
