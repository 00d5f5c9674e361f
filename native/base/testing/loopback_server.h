// Loopback servers for tests of HTTP code (tests only; link cpp-httplib, see
// native/base/CMakeLists.txt): LoopbackServer, a cpp-httplib server on 127.0.0.1 whose routes
// the test registers (answer with a chosen status, stall on a Gate until released, stream
// server-sent events in pieces, drop the connection by returning false from a content
// provider); RawServer, a one-connection socket server that reports when the client closes its
// connection; Gate, a latch the server waits on and the test opens (no timed sleeps).
#pragma once

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio.hpp>
#include <httplib.h>

namespace velto::base::testing {

// A gate the server waits on and the test opens; no timed sleeps.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

class LoopbackServer {
public:
    LoopbackServer()
    {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer()
    {
        server_.stop();
        thread_.join();
    }
    httplib::Server& server() { return server_; }
    [[nodiscard]] std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Accepts one connection, reads the request head, writes `answer`, then waits for the client to
// close the connection; `closed` becomes ready (true) when it does.
class RawServer {
public:
    explicit RawServer(std::string answer)
        : acceptor_(context_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
          answer_(std::move(answer))
    {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer()
    {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        if (socket_)
            socket_->close(ignored);
        thread_.join();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/raw"; }
    std::future<bool> closed() { return closed_.get_future(); }
    // Ready once the answer has been written.
    std::future<void> answered() { return answered_.get_future(); }

private:
    void serve()
    {
        boost::system::error_code error;
        socket_.emplace(context_);
        acceptor_.accept(*socket_, error);
        if (error) {
            answered_.set_value();
            closed_.set_value(false);
            return;
        }
        boost::asio::streambuf request;
        boost::asio::read_until(*socket_, request, "\r\n\r\n", error);
        boost::asio::write(*socket_, boost::asio::buffer(answer_), error);
        answered_.set_value();
        char byte = 0;
        socket_->read_some(boost::asio::buffer(&byte, 1), error);
        closed_.set_value(error == boost::asio::error::eof || error == boost::asio::error::connection_reset);
    }

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ip::tcp::socket> socket_;
    std::string answer_;
    unsigned short port_ = 0;
    std::promise<bool> closed_;
    std::promise<void> answered_;
    std::thread thread_;
};

} // namespace velto::base::testing
