#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tessarium::testing {

// A tiny HTTP/1.0 server on 127.0.0.1 for the download tests: it answers GET requests from a table of paths,
// one connection at a time, on a free port, and stops when it goes out of scope.
class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        // The Content-Length announced; -1 announces the body's size. A larger figure makes the connection
        // close early, as an interrupted download does.
        long long announcedLength = -1;
        // No Content-Length at all: the body ends when the connection closes, so the client cannot know its
        // size beforehand (as a server sending an endless body does).
        bool withoutLength = false;
    };

    LocalHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }

    int Port() const { return port_; }
    std::string Address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Serve(const std::string& path, Response response) {
        std::lock_guard<std::mutex> lock(mutex_);
        responses_[path] = std::move(response);
    }
    int Requests() const { return requests_; }

private:
    void Run() {
        while (!stop_) {
            pollfd waiting{listen_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) != 1) continue;
            int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }

    void Handle(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 2000) != 1) return;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<size_t>(n));
        }
        ++requests_;
        size_t start = request.find(' ') + 1, end = request.find(' ', start);
        std::string path = request.substr(start, end - start);
        Response response{404, "not here"};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = responses_.find(path);
            if (it != responses_.end()) response = it->second;
        }
        std::string head = "HTTP/1.0 " + std::to_string(response.status) + " X\r\n";
        if (!response.withoutLength)
            head += "Content-Length: " +
                    std::to_string(response.announcedLength >= 0 ? static_cast<size_t>(response.announcedLength)
                                                                 : response.body.size()) +
                    "\r\n";
        head += "Connection: close\r\n\r\n";
        Send(client, head);
        Send(client, response.body);
    }

    static void Send(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client went away (a cancelled download)
            sent += static_cast<size_t>(n);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::map<std::string, Response> responses_;
    std::thread thread_;
};

}  // namespace tessarium::testing
