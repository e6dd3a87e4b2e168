// The browser's side of the HTTP client, run in a page: the same transfers as the desktop's
// HttpClientTest against the test's own server, their outcomes published for the browser test
// as Module.lrProbe (JSON, one entry per transfer, in order).
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

// clang-format off
EM_JS(void, lr_probe_done, (const char* json), { Module.lrProbe = JSON.parse(UTF8ToString(json)); });
EM_JS(char*, lr_probe_origin, (), {
    const s = location.origin, n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

namespace {

struct Probe {
    lr::HttpClient client;
    std::vector<std::pair<std::string, std::shared_ptr<lr::HttpRequest>>> transfers;
};

void poll(void* p) {
    auto* probe = static_cast<Probe*>(p);
    probe->client.poll();
    for (auto& [name, r] : probe->transfers)
        if (!r->done()) return;
    nlohmann::json out = nlohmann::json::array();
    for (auto& [name, r] : probe->transfers) {
        const lr::HttpResponse res = r->response();
        out.push_back({{"name", name}, {"ok", res.ok}, {"status", res.status}, {"bytes", res.body.size()},
                       {"body", res.body.substr(0, 200)}, {"error", res.error}});
    }
    out.push_back({{"name", "active after"}, {"count", probe->client.activeCount()}});
    emscripten_cancel_main_loop();
    lr_probe_done(out.dump().c_str());
}

}  // namespace

int main() {
    auto* probe = new Probe();  // lives as long as the page
    char* origin = lr_probe_origin();
    const std::string base = origin;
    free(origin);
    lr::HttpOptions small;
    small.maxBytes = 64 * 1024;
    lr::HttpOptions hasty = small;
    hasty.timeoutSeconds = 1.0;
    const std::vector<std::pair<std::string, lr::HttpOptions>> cases = {
        {"/doc", small}, {"/missing", small}, {"/big-announced", small}, {"/big-unannounced", small},
        {"/to-doc", small}, {"/stall", hasty}, {"ftp://127.0.0.1/doc", small},
    };
    for (const auto& [path, options] : cases)
        probe->transfers.emplace_back(path, probe->client.get(path[0] == '/' ? base + path : path, options));
    emscripten_set_main_loop_arg(poll, probe, 0, false);
    return 0;
}
