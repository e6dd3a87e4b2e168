/*
 * Runs GET requests from their start to their end and lets a coroutine wait for one. get() checks
 * the address, has the backend start the transfer and keeps the request in active_, which owns it
 * while it runs. A finished transfer leaves through release(); cancelling and shutdown go through
 * abort(), which stores the error and then releases too. Requests that cannot start come back
 * already done, so callers handle one kind of result.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lr {
namespace {

// Lower-case scheme of the address ("http", "https"), or empty when it has none.
std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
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

std::shared_ptr<HttpRequest> HttpRequest::failed(std::string url, std::string error) {
    auto r = std::make_shared<HttpRequest>();
    r->url_ = std::move(url);
    r->done_ = true;
    r->response_.error = std::move(error);
    return r;
}

HttpClient::HttpClient() {
    openBackend();
}

HttpClient::~HttpClient() {
    // Walks a copy, since each abort() erases its request from active_.
    auto active = active_;
    for (auto& r : active) abort(*r, "the HTTP client was shut down");
    closeBackend();
}

HttpClient* HttpClient::current() {
    if (!Runtime::hasCurrent()) return nullptr;
    return Runtime::current().system<HttpClient>();
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, HttpOptions options) {
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https")
        return HttpRequest::failed(url, "unsupported address (only http and https): " + url);
    if (!backend_) return HttpRequest::failed(url, "HTTP is not available");

    auto r = std::make_shared<HttpRequest>();
    r->client_ = this;
    r->url_ = url;
    r->options_ = options;
    std::string error;
    // The backend reads url_ and options_, so they are set first; only a started request enters
    // active_.
    if (!startTransfer(*r, scheme, error)) return HttpRequest::failed(url, error);
    active_.push_back(r);
    return r;
}

void HttpClient::abort(HttpRequest& r, std::string error) {
    r.response_ = HttpResponse{false, 0, {}, std::move(error)};
    release(r);
}

void HttpClient::release(HttpRequest& r) {
    // Must come before done_ is set and ownership dropped, as the backend needs the request's
    // handle.
    if (r.transfer_) stopTransfer(r);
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

// A request that failed to start is already done, so the routine goes on without suspending.
bool HttpGet::await_ready() {
    HttpClient* c = client.client ? client.client : HttpClient::current();
    pending.request = c ? c->get(url, options) : HttpRequest::failed(url, "no HTTP client is running");
    return pending.request->done();
}

void HttpGet::await_suspend(Coroutine::Handle h) {
    auto& p = h.promise();
    p.wait = Coroutine::Wait::Until;
    // The predicate holds its own reference to the request.
    p.predicate = [r = pending.request] { return r->done(); };
    p.frame = detail::currentFrame();
}

HttpResponse HttpGet::await_resume() {
    return pending.request->response();
}

}  // namespace lr
