/*
 * Serves canned HTTP answers to tests from threads inside the test process. The constructor opens
 * the listening socket and starts the acceptor, which hands each accepted connection to a worker;
 * the worker reads one request, counts its path, looks up the route, waits out its delay, answers
 * and closes. Waits are cut into short slices that recheck over(), so both the destructor and the
 * deadline can end them. The mutex guards the hit counts and the worker list, which several
 * threads touch.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lr::test {

/// What the server does for one path.
struct Route {
    std::string head;  // status line and headers, without the blank line
    std::string body;
    bool stall = false;  // send the head, then nothing until the server stops
    std::chrono::milliseconds delay{0};  // a slow server: the answer starts only this long after the request
};

/// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, one thread per connection.
/// Bounded: every loop also ends by itself after `lifetime`, so a broken test cannot hang.
class LocalHttpServer {
  public:
    explicit LocalHttpServer(std::map<std::string, Route> routes,
                             std::chrono::seconds lifetime = std::chrono::seconds(30))
        : routes_(std::move(routes)), deadline_(std::chrono::steady_clock::now() + lifetime) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 makes the kernel pick a free port, which getsockname reads back below, so servers
        // running side by side do not collide.
        a.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last: the thread uses listen_, mu_ and workers_, and by the constructor body all
        // members exist.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        // The acceptor is joined first, so that no worker can be added after the list is swapped
        // out.
        stop_ = true;
        acceptor_.join();
        // Join outside the lock: a worker still reading its request takes it to count the hit.
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mu_);
            workers.swap(workers_);
        }
        for (auto& t : workers) t.join();
        ::close(listen_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Unknown paths give 0, but operator[] inserts them, so this cannot be const. Requests
    // answered with 404 count too.
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mu_);
        return hits_[path];
    }

    static Route ok(std::string body, std::string type = "text/xml") {
        // Braced initialisers run left to right, so body.size() is read before the body is moved
        // away.
        return {"HTTP/1.1 200 OK\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close",
                std::move(body)};
    }
    static Route status(int code, std::string reason) {
        return {
            "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: 0\r\nConnection: close",
            {}};
    }
    /// The same answer, started `delay` after the request has come in.
    static Route late(Route r, std::chrono::milliseconds delay) {
        r.delay = delay;
        return r;
    }
    static Route redirect(std::string to) {
        return {"HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close", {}};
    }

  private:
    bool over() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

    void acceptLoop() {
        while (!over()) {
            // A blocking accept would not notice stop_; the 20 ms poll returns to over()
            // regularly.
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mu_);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string req;
        char buf[2048];
        // The whole text is searched each time because the blank line may be split across two
        // reads.
        while (!over() && req.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        auto sp1 = req.find(' ');
        auto sp2 = req.find(' ', sp1 + 1);
        // For "GET /a.xml HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters from 4:
        // "/a.xml". A query string stays in the path.
        std::string path = sp1 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        // Works on a copy, so the lock is not held during the delay and the send.
        Route route = status(404, "Not Found");
        {
            std::lock_guard<std::mutex> lock(mu_);
            ++hits_[path];
            if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        }
        for (auto due = std::chrono::steady_clock::now() + route.delay;
             std::chrono::steady_clock::now() < due && !over();)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string out = route.head + "\r\n\r\n";
        // A stalled route still sends its headers, so a client given a Content-Length keeps
        // waiting for the body.
        if (!route.stall) out += route.body;
        size_t sent = 0;
        while (sent < out.size() && !over()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
            // client into an error return instead of a SIGPIPE that would kill the test process.
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        while (route.stall && !over()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::close(fd);
    }

    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mu_;
    std::vector<std::thread> workers_;
};

}  // namespace lr::test
