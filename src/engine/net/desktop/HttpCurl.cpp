// The desktop's transfers: libcurl's multi interface, advanced without waiting from poll().
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>

namespace lr {
namespace {

// Never below 1, because libcurl takes 0 as "use the default", which for the whole transfer means
// no limit: 0.0004 s becomes 1 ms, 8 s becomes 8000.
long millis(double seconds) {
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

// A struct because the header names it a friend, which opens the private fields of HttpRequest and
// HttpClient to these functions.
struct HttpBackend {
    // libcurl calls this from curl_multi_perform for each piece of body. With maxBytes 10 and 8
    // bytes held, a piece of 2 still fits, while one of 3 is refused.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<HttpRequest*>(user);
        const size_t n = size * count;
        // Servers that do not announce a length are capped here; returning short aborts.
        if (r->response_.body.size() + n > r->options_.maxBytes) {
            // The abort reaches finish() as a plain write error; this flag lets it name the size
            // as the cause.
            r->tooLarge_ = true;
            return 0;
        }
        r->response_.body.append(data, n);
        return n;
    }

    static void finish(HttpRequest& r, CURLcode result) {
        auto* easy = static_cast<CURL*>(r.transfer_);
        HttpResponse& out = r.response_;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
        if (result == CURLE_OK) {
            out.ok = out.status >= 200 && out.status <= 299;
            if (!out.ok) out.error = "HTTP status " + std::to_string(out.status);
        } else {
            out.ok = false;
            out.body.clear();  // half a document is no document
            // The two signs of an oversized answer: our own count in onBody, or libcurl refusing
            // an announced length.
            if (r.tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
                out.error = "answer larger than " + std::to_string(r.options_.maxBytes) + " bytes";
            } else if (result == CURLE_OPERATION_TIMEDOUT) {
                out.error = "timed out: ";
                // The buffer stays empty when libcurl has no details, and then the general text
                // for the code is used.
                out.error += r.errorText_[0] ? r.errorText_.data() : curl_easy_strerror(result);
            } else {
                out.error = r.errorText_[0] ? r.errorText_.data() : curl_easy_strerror(result);
            }
        }
        // Comes last: it frees the easy handle and may drop the last owner of r.
        r.client_->release(r);
    }
};

void HttpClient::openBackend() {
    // Once per process, before the first handle; libcurl is never torn down again.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
    backend_ = curl_multi_init();
}

void HttpClient::closeBackend() {
    // The destructor aborts the active requests first, so no easy handle is still attached here.
    if (backend_) curl_multi_cleanup(static_cast<CURLM*>(backend_));
    backend_ = nullptr;
}

bool HttpClient::startTransfer(HttpRequest& r, const std::string& scheme, std::string& error) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = "could not start a transfer";
        return false;
    }
    const HttpOptions& options = r.options_;
    curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Lets poll() get from a finished handle back to its request. The pointer is raw; active_
    // keeps the request alive until release().
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
    // libcurl writes here during the transfer, so the buffer lives in the request, which outlasts
    // the handle.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorText_.data());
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
    // The option call is variadic and converts nothing, so the value must have exactly the type
    // curl_off_t.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpBackend::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);

    // This only registers the transfer; poll() moves it along. On failure the handle is freed
    // here, as transfer_ is not set yet and release() would not see it.
    if (curl_multi_add_handle(static_cast<CURLM*>(backend_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        error = "could not start a transfer";
        return false;
    }
    r.transfer_ = easy;
    return true;
}

void HttpClient::stopTransfer(HttpRequest& r) {
    // The handle has to leave the multi handle before it is cleaned up. Finished transfers pass
    // through here as well.
    curl_multi_remove_handle(static_cast<CURLM*>(backend_), static_cast<CURL*>(r.transfer_));
    curl_easy_cleanup(static_cast<CURL*>(r.transfer_));
    r.transfer_ = nullptr;
}

void HttpClient::poll() {
    if (!backend_ || active_.empty()) return;
    auto* multi = static_cast<CURLM*>(backend_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        // The result is passed by value, since finish() removes the handle and msg is not valid
        // after that.
        if (r) HttpBackend::finish(*r, msg->data.result);
    }
}

}  // namespace lr
