// The page's transfers: the browser's fetch() with an abort signal for the time limit and a
// byte count on the streamed body for the size limit. The script side keeps each transfer
// by number; poll() asks after them, so a transfer still ends only inside the frame.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "engine/net/HttpClient.h"

// clang-format off
EM_JS(int, lr_http_start, (const char* urlPtr, double timeoutMs, double maxBytes), {
    const http = Module.lrHttp || (Module.lrHttp = { next: 1, transfers: new Map() });
    const id = http.next++;
    const url = UTF8ToString(urlPtr);
    const t = { state: 0, status: 0, error: 0, body: null, controller: new AbortController() };
    http.transfers.set(id, t);
    const end = (error) => {
        if (t.state) return;
        t.state = 1;
        t.error = error;
        clearTimeout(t.timer);
        if (error) t.controller.abort();
    };
    t.timer = setTimeout(() => end(2), timeoutMs);
    const scheme = new URL(url, location.href).protocol;
    fetch(url, { signal: t.controller.signal, credentials: 'omit', cache: 'no-store', redirect: 'follow' })
        .then(async (response) => {
            t.status = response.status;
            if (response.redirected && new URL(response.url).protocol !== scheme) return end(4);
            const announced = Number(response.headers.get('Content-Length'));
            if (announced > maxBytes) return end(3);
            const parts = [];
            let size = 0;
            if (response.body) {
                const reader = response.body.getReader();
                for (;;) {
                    const { done, value } = await reader.read();
                    if (done) break;
                    size += value.length;
                    if (size > maxBytes) return end(3);
                    parts.push(value);
                }
            } else {
                const all = new Uint8Array(await response.arrayBuffer());
                size = all.length;
                if (size > maxBytes) return end(3);
                parts.push(all);
            }
            t.body = new Uint8Array(size);
            let at = 0;
            for (const p of parts) { t.body.set(p, at); at += p.length; }
            end(0);
        })
        .catch(() => end(1));
    return id;
});

// 0 still on its way; otherwise 1 + the outcome (0 done, 1 network, 2 time, 3 size, 4 scheme).
EM_JS(int, lr_http_state, (int id), {
    const t = Module.lrHttp.transfers.get(id);
    return t && t.state ? 1 + t.error : 0;
});
EM_JS(int, lr_http_status, (int id), { return Module.lrHttp.transfers.get(id).status; });
EM_JS(double, lr_http_size, (int id), {
    const t = Module.lrHttp.transfers.get(id);
    return t.body ? t.body.length : 0;
});
EM_JS(void, lr_http_copy, (int id, char* dst), { HEAPU8.set(Module.lrHttp.transfers.get(id).body, dst); });
// Forgets the transfer, aborting it when it is still on its way.
EM_JS(void, lr_http_close, (int id), {
    const t = Module.lrHttp.transfers.get(id);
    if (!t) return;
    clearTimeout(t.timer);
    if (!t.state) t.controller.abort();
    Module.lrHttp.transfers.delete(id);
});
// clang-format on

namespace lr {
namespace {

int idOf(void* transfer) {
    return static_cast<int>(reinterpret_cast<intptr_t>(transfer));
}

}  // namespace

struct HttpBackend {
    static void finish(HttpRequest& r, int outcome) {
        const int id = idOf(r.transfer_);
        HttpResponse& out = r.response_;
        out.status = lr_http_status(id);
        switch (outcome) {
            case 0: {
                out.body.resize(static_cast<size_t>(lr_http_size(id)));
                if (!out.body.empty()) lr_http_copy(id, out.body.data());
                out.ok = out.status >= 200 && out.status <= 299;
                if (!out.ok) out.error = "HTTP status " + std::to_string(out.status);
                break;
            }
            case 2:
                out.error = "timed out after " + std::to_string(r.options_.timeoutSeconds) + " s";
                break;
            case 3:
                out.error = "answer larger than " + std::to_string(r.options_.maxBytes) + " bytes";
                break;
            case 4:
                out.error = "redirected to another scheme";
                break;
            default:
                // The browser keeps the reason to itself (no answer, refused, or not allowed
                // to read another site's answer).
                out.status = 0;
                out.error = "network error";
                break;
        }
        r.client_->release(r);
    }
};

void HttpClient::openBackend() {
    backend_ = this;  // nothing to open: the browser's fetch is always there
}

void HttpClient::closeBackend() {
    backend_ = nullptr;
}

bool HttpClient::startTransfer(HttpRequest& r, const std::string&, std::string&) {
    const int id = lr_http_start(r.url_.c_str(), r.options_.timeoutSeconds * 1000.0,
                                 static_cast<double>(r.options_.maxBytes));
    r.transfer_ = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    return true;
}

void HttpClient::stopTransfer(HttpRequest& r) {
    lr_http_close(idOf(r.transfer_));
    r.transfer_ = nullptr;
}

void HttpClient::poll() {
    // finish() takes the request out of active_: walk a copy.
    auto active = active_;
    for (auto& r : active) {
        if (!r->transfer_) continue;
        if (int state = lr_http_state(idOf(r->transfer_)); state > 0) HttpBackend::finish(*r, state - 1);
    }
}

}  // namespace lr
