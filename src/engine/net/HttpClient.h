#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/RuntimeSystem.h"

namespace lr {

class HttpClient;

/// Limits of one transfer. Seconds and bytes. A transfer that runs past `timeoutSeconds`
/// (connecting included) or brings more than `maxBytes` of body is aborted as an error.
struct HttpOptions {
    double timeoutSeconds = 20;
    double connectTimeoutSeconds = 8;
    size_t maxBytes = 4u * 1024u * 1024u;
};

/// Outcome of a transfer. `ok` only when it completed with a status of 200..299;
/// `status` is 0 when no answer arrived; `error` says what went wrong otherwise.
struct HttpResponse {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

/// One GET in flight or finished. Progresses only inside the client's frame hook;
/// main thread only.
class HttpRequest {
  public:
    bool done() const { return done_; }
    /// The outcome; meaningful once done().
    HttpResponse response() const { return response_; }
    const std::string& url() const { return url_; }
    /// Stops the transfer; it ends as an error "cancelled". Nothing happens once done.
    void cancel();

    /// A request that is already over, with `error` (for transfers that cannot start).
    static std::shared_ptr<HttpRequest> failed(std::string url, std::string error);

  private:
    friend class HttpClient;
    friend struct HttpBackend;
    HttpClient* client_ = nullptr;
    void* transfer_ = nullptr;  // the backend's handle of this transfer
    std::string url_;
    HttpOptions options_;
    HttpResponse response_;
    bool done_ = false;
    bool tooLarge_ = false;
    std::array<char, 256> errorText_{};
};

/// HTTP GET on the runtime's frame: transfers advance a little at the start of every frame
/// and never block it. Only http and https, at most 3 redirects and only to the same scheme.
/// Underneath: libcurl on the desktop, the browser's fetch in a page (which follows the
/// browser's own redirect rules). Add it to the runtime with addSystem; main thread only.
class HttpClient : public RuntimeSystem {
  public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The current runtime's client, or null when there is no runtime or no client.
    static HttpClient* current();

    std::shared_ptr<HttpRequest> get(const std::string& url, HttpOptions options = {});

    /// Advances every transfer as far as it can go without waiting.
    void poll();
    size_t activeCount() const { return active_.size(); }

    void onInput(Runtime&) override { poll(); }

  private:
    friend class HttpRequest;
    friend struct HttpBackend;
    void abort(HttpRequest& r, std::string error);
    void release(HttpRequest& r);

    // The backend's side, one file per target (desktop/, web/).
    void openBackend();
    void closeBackend();
    /// Starts `r`'s transfer; false with `error` when it cannot start.
    bool startTransfer(HttpRequest& r, const std::string& scheme, std::string& error);
    /// Stops a transfer that is still on its way and frees its handle.
    void stopTransfer(HttpRequest& r);

    void* backend_ = nullptr;
    std::vector<std::shared_ptr<HttpRequest>> active_;
};

namespace detail {
/// Holds the transfer of one HttpGet; cancels it when the waiting routine is dropped.
struct PendingTransfer {
    std::shared_ptr<HttpRequest> request;
    PendingTransfer() = default;
    PendingTransfer(const PendingTransfer&) = delete;
    PendingTransfer& operator=(const PendingTransfer&) = delete;
    ~PendingTransfer() {
        if (request) request->cancel();
    }
};
/// Accepts a client by pointer or by reference (null: the current runtime's client).
struct HttpClientArg {
    HttpClient* client = nullptr;
    HttpClientArg() = default;
    HttpClientArg(HttpClient* c) : client(c) {}
    HttpClientArg(HttpClient& c) : client(&c) {}
};
}  // namespace detail

/// Awaits a GET inside a routine: `HttpResponse r = co_await HttpGet{client, url};`.
/// The routine goes on in the first frame after the transfer ended. If the routine is
/// stopped meanwhile (its object deactivated or destroyed) the transfer is cancelled.
struct HttpGet {
    // A constructor, not an aggregate: GCC 12 destroys brace-initialised aggregate
    // temporaries of a co_await twice.
    HttpGet(detail::HttpClientArg c, std::string u, HttpOptions o = {})
        : client(c), url(std::move(u)), options(o) {}

    detail::HttpClientArg client;
    std::string url;
    HttpOptions options;
    detail::PendingTransfer pending;

    bool await_ready();
    void await_suspend(Coroutine::Handle h);
    HttpResponse await_resume();
};

}  // namespace lr
