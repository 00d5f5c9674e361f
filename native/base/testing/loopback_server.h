// Loopback servers for tests of HTTP code (tests only; link cpp-httplib, see
// native/base/CMakeLists.txt): LoopbackServer, a cpp-httplib server on 127.0.0.1 whose routes
// the test registers (answer with a chosen status, stall on a Gate until released, stream
// server-sent events in pieces, drop the connection by returning false from a content
// provider); RawServer, a one-connection socket server that reports when the client closes its
// connection; HangUpServer, one that takes each request and hangs up before answering;
// AcceptThread, the thread of a hand-written socket server, joined on every way out of a test;
// Gate, a latch the server waits on and the test opens (no timed sleeps).
#pragma once

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <httplib.h>
#include <sys/socket.h>

namespace velto::base::testing {

// A gate the server waits on and the test opens; no timed sleeps.
class Gate
{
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

// Runs `serve` on its own thread, which blocks in `acceptor`'s accept; the destructor (or join())
// wakes that accept and joins, so a test that returns early through a failed ASSERT reports the
// failure rather than std::terminate on a joinable thread or a join that never ends. Closing the
// acceptor alone does not wake an accept blocked on another thread on Linux: shutting the listening
// socket down does, and fails it and every later accept. The acceptor must outlive this object.
// Call from the test's thread only.
class AcceptThread
{
public:
    AcceptThread(boost::asio::ip::tcp::acceptor &acceptor, std::function<void()> serve)
        : acceptor_(acceptor)
        , thread_(std::move(serve))
    {}
    AcceptThread(const AcceptThread &) = delete;
    AcceptThread &operator=(const AcceptThread &) = delete;
    ~AcceptThread() { join(); }
    void join()
    {
        if (!thread_.joinable())
            return;
        ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
        thread_.join();
    }

private:
    boost::asio::ip::tcp::acceptor &acceptor_;
    std::thread thread_;
};

class LoopbackServer
{
public:
    // `threads` handlers run at once; 0 keeps cpp-httplib's pool (8 threads on a small machine).
    explicit LoopbackServer(int threads = 0)
    {
        if (threads > 0)
            server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        // cpp-httplib listens with a backlog of 5: of a burst of connections the kernel drops the
        // rest, and each is tried again after 1 s, then 3, 7, 15 s, longer than a test waits.
        // Listening again on the bound socket sets its backlog anew.
        socket_t listening = INVALID_SOCKET;
        server_.set_socket_options([&listening](socket_t socket) {
            httplib::default_socket_options(socket);
            listening = socket;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        server_.set_socket_options(httplib::default_socket_options);
        if (listening != INVALID_SOCKET)
            ::listen(listening, 1024);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the server listens is lost, and the destructor's join would hang.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer()
    {
        server_.stop();
        thread_.join();
    }
    httplib::Server &server() { return server_; }
    [[nodiscard]] std::string url(const std::string &path) const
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
class RawServer
{
public:
    explicit RawServer(std::string answer)
        : acceptor_(context_,
                    boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))
        , answer_(std::move(answer))
    {
        port_ = acceptor_.local_endpoint().port();
        thread_.emplace(acceptor_, [this] { serve(); });
    }
    ~RawServer()
    {
        {
            // A client that never closes would keep serve() reading.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            if (socket_)
                ::shutdown(socket_->native_handle(), SHUT_RDWR);
        }
        thread_.reset();
    }
    [[nodiscard]] std::string url() const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/raw";
    }
    std::future<bool> closed() { return closed_.get_future(); }
    // Ready once the answer has been written.
    std::future<void> answered() { return answered_.get_future(); }

private:
    void serve()
    {
        boost::system::error_code error;
        boost::asio::ip::tcp::socket accepted(context_);
        acceptor_.accept(accepted, error);
        boost::asio::ip::tcp::socket *socket = nullptr;
        if (!error) {
            std::lock_guard lock(mutex_);
            if (!stopping_)
                socket = &socket_.emplace(std::move(accepted));
        }
        if (!socket) {
            answered_.set_value();
            closed_.set_value(false);
            return;
        }
        boost::asio::streambuf request;
        boost::asio::read_until(*socket, request, "\r\n\r\n", error);
        boost::asio::write(*socket, boost::asio::buffer(answer_), error);
        answered_.set_value();
        char byte = 0;
        socket->read_some(boost::asio::buffer(&byte, 1), error);
        closed_.set_value(error == boost::asio::error::eof
                          || error == boost::asio::error::connection_reset);
    }

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::mutex mutex_;
    // The accepted connection; set by serve(), shut down by the destructor. Guarded by mutex_.
    std::optional<boost::asio::ip::tcp::socket> socket_;
    bool stopping_ = false; // Guarded by mutex_.
    std::string answer_;
    unsigned short port_ = 0;
    std::promise<bool> closed_;
    std::promise<void> answered_;
    // Last, so it is joined before the members serve() uses go.
    std::optional<AcceptThread> thread_;
};

// A service that takes each request and hangs up before any answer byte, as one does that did
// a write and then dropped the connection. A request to "/ok" is answered (200 "ok", the
// connection kept); one to "/together" too, but only once `together` of them wait at once, so a
// client that sends that many at a time then holds that many live connections in its pool.
// Every other request is read whole, noted as "METHOD /path", and its connection shut.
class HangUpServer
{
public:
    explicit HangUpServer(int together = 1)
        : acceptor_(context_,
                    boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))
        , together_(together)
    {
        port_ = acceptor_.local_endpoint().port();
        thread_.emplace(acceptor_, [this] { accept_all(); });
    }
    ~HangUpServer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (const auto &socket : sockets_)
                ::shutdown(socket->native_handle(), SHUT_RDWR);
            released_.notify_all();
        }
        thread_.reset();
        for (auto &worker : workers_)
            worker.join();
    }
    HangUpServer(const HangUpServer &) = delete;
    HangUpServer &operator=(const HangUpServer &) = delete;

    [[nodiscard]] std::string url(const std::string &path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The requests hung up on, in the order they came.
    [[nodiscard]] std::vector<std::string> taken() const
    {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    [[nodiscard]] int connections() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(sockets_.size());
    }

private:
    using Socket = boost::asio::ip::tcp::socket;

    void accept_all()
    {
        for (;;) {
            auto socket = std::make_shared<Socket>(context_);
            boost::system::error_code error;
            acceptor_.accept(*socket, error);
            if (error)
                return;
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            sockets_.push_back(socket);
            workers_.emplace_back([this, socket] { serve(*socket); });
        }
    }

    static std::size_t content_length(const std::string &head)
    {
        std::string lower = head;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    // Holds a "/together" request until `together_` wait; false when the server stops first.
    bool wait_for_the_others()
    {
        std::unique_lock lock(mutex_);
        const int round = round_;
        if (++waiting_ >= together_) {
            waiting_ = 0;
            ++round_;
            released_.notify_all();
            return true;
        }
        released_.wait(lock, [&] { return round_ != round || stopping_; });
        return !stopping_;
    }

    void serve(Socket &socket)
    {
        boost::asio::streambuf buffer;
        for (;;) {
            boost::system::error_code error;
            const std::size_t head_size
                = boost::asio::read_until(socket, buffer, "\r\n\r\n", error);
            if (error)
                return;
            const auto begin = boost::asio::buffers_begin(buffer.data());
            const std::string head(begin, begin + static_cast<std::ptrdiff_t>(head_size));
            buffer.consume(head_size);
            const std::size_t body = content_length(head);
            if (buffer.size() < body)
                boost::asio::read(socket, buffer,
                                  boost::asio::transfer_exactly(body - buffer.size()), error);
            if (error)
                return;
            buffer.consume(body);
            const std::size_t method_end = head.find(' ');
            const std::size_t path_end = head.find(' ', method_end + 1);
            const std::string path = head.substr(method_end + 1, path_end - method_end - 1);
            if (path == "/ok" || (path == "/together" && wait_for_the_others())) {
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
                boost::asio::write(socket, boost::asio::buffer(answer), error);
                continue;
            }
            std::lock_guard lock(mutex_);
            if (path != "/together")
                taken_.push_back(head.substr(0, path_end));
            ::shutdown(socket.native_handle(), SHUT_RDWR);
            return;
        }
    }

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    int together_ = 1;
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_: every accepted connection (shut, never closed, until the server goes,
    // so a number is never reused under the destructor's shutdown), their threads, the requests
    // hung up on and the "/together" round.
    std::vector<std::shared_ptr<Socket>> sockets_;
    std::vector<std::thread> workers_;
    std::vector<std::string> taken_;
    int waiting_ = 0;
    int round_ = 0;
    bool stopping_ = false;
    // Last, so it is joined before the members accept_all() uses go.
    std::optional<AcceptThread> thread_;
};

} // namespace velto::base::testing

#include <boost/asio/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace velto::base::testing {

// A TLS server on 127.0.0.1 with a freshly made self-signed certificate (RSA 2048, valid for the
// IP address 127.0.0.1): accepts one connection, answers one request with 200 and "secure".
class TlsServer
{
public:
    TlsServer()
        : ssl_(boost::asio::ssl::context::tls_server)
        , acceptor_(context_,
                    boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0))
    {
        make_certificate();
        ssl_.use_certificate(boost::asio::buffer(certificate_pem_), boost::asio::ssl::context::pem);
        ssl_.use_private_key(boost::asio::buffer(key_pem_), boost::asio::ssl::context::pem);
        port_ = acceptor_.local_endpoint().port();
        thread_.emplace(acceptor_, [this] { serve(); });
    }
    [[nodiscard]] std::string url() const
    {
        return "https://127.0.0.1:" + std::to_string(port_) + "/";
    }
    [[nodiscard]] const std::string &certificate_pem() const { return certificate_pem_; }

private:
    void serve()
    {
        // Two connections at most: one refused by the client's verification, one served.
        for (int i = 0; i < 2; ++i) {
            boost::system::error_code error;
            boost::asio::ip::tcp::socket socket(context_);
            acceptor_.accept(socket, error);
            if (error)
                return;
            boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream(std::move(socket), ssl_);
            stream.handshake(boost::asio::ssl::stream_base::server, error);
            if (error)
                continue;
            boost::asio::streambuf request;
            boost::asio::read_until(stream, request, "\r\n\r\n", error);
            const std::string answer
                = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure";
            boost::asio::write(stream, boost::asio::buffer(answer), error);
            stream.shutdown(error);
            return;
        }
    }

    void make_certificate()
    {
        EVP_PKEY *key = EVP_RSA_gen(2048);
        X509 *cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        for (const char *ext : {"subjectAltName", "basicConstraints"}) {
            const char *value
                = std::string_view(ext) == "subjectAltName" ? "IP:127.0.0.1" : "critical,CA:TRUE";
            X509_EXTENSION *e = X509V3_EXT_conf(nullptr, &v3, ext, value);
            X509_add_ext(cert, e, -1);
            X509_EXTENSION_free(e);
        }
        X509_sign(cert, key, EVP_sha256());
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char *data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        certificate_pem_.assign(data, static_cast<std::size_t>(length));
        BIO_free(bio);
        bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        length = BIO_get_mem_data(bio, &data);
        key_pem_.assign(data, static_cast<std::size_t>(length));
        BIO_free(bio);
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    boost::asio::io_context context_;
    boost::asio::ssl::context ssl_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::string certificate_pem_;
    std::string key_pem_;
    unsigned short port_ = 0;
    std::optional<AcceptThread> thread_;
};

} // namespace velto::base::testing
