#pragma once
// The request side of a small HTTP/1.1 server for the metrics endpoint: a
// state machine fed with the bytes a client sends. It keeps only what one
// request head may hold (bounded request line, header bytes and header
// count) and says where the request ends, so that pipelined requests are
// taken one at a time and a client that sends endlessly is refused early.
// Requests with a body are recognised but their body is not read: the
// server answers and closes such a connection.
#include <cstddef>
#include <string>
#include <string_view>

namespace airv::exports {

struct HttpLimits {
    std::size_t maxRequestLine = 2048;  // "GET /metrics HTTP/1.1" without CR LF
    std::size_t maxHeaderBytes = 8192;  // all header lines together
    std::size_t maxHeaderCount = 50;
};

struct HttpRequest {
    std::string method;         // as sent ("GET")
    std::string target;         // "/metrics?x=1"
    std::string path;           // the target without its query
    int minorVersion = 1;       // HTTP/1.<minor>
    bool keepAlive = true;      // from the version and the Connection header
    bool hasBody = false;       // Content-Length > 0 or Transfer-Encoding
    std::string authorization;  // the Authorization header's value, if any
};

class HttpRequestParser {
  public:
    enum class State { Incomplete, Complete, Failed };

    explicit HttpRequestParser(HttpLimits limits = {}) : limits_(limits) {}

    // Takes bytes up to the end of the current request head and returns how
    // many it used; the rest belongs to the next request. Once Complete or
    // Failed it takes nothing until Reset().
    std::size_t Feed(std::string_view bytes);
    State GetState() const { return state_; }
    // Complete: the request. Failed: the status to answer with (400, 414, 431,
    // 505) and why.
    const HttpRequest& Request() const { return request_; }
    int FailureStatus() const { return failureStatus_; }
    const std::string& FailureReason() const { return failureReason_; }
    // True once any byte of a request has arrived (a request has begun).
    bool Started() const { return started_; }
    // For the next request on the same connection.
    void Reset();

  private:
    bool TakeLine(std::string_view line);
    bool TakeRequestLine(std::string_view line);
    bool TakeHeader(std::string_view line);
    void Fail(int status, std::string reason);

    HttpLimits limits_;
    State state_ = State::Incomplete;
    HttpRequest request_;
    std::string line_;  // the line being received, without its end
    bool sawRequestLine_ = false;
    bool started_ = false;
    bool connectionClose_ = false;
    bool connectionKeepAlive_ = false;
    bool sawHost_ = false;        // a Host header or an absolute target
    bool sawHostHeader_ = false;  // a second one is refused
    std::size_t headerBytes_ = 0;
    std::size_t headerCount_ = 0;
    int failureStatus_ = 0;
    std::string failureReason_;
};

// The reason phrase of the statuses this server sends.
std::string_view HttpReason(int status);

// Decodes standard base64 (with padding); false on any other character.
bool DecodeBase64(std::string_view text, std::string* out);

// "Basic dXNlcjpwYXNz" to user and password; false when it is not Basic
// credentials.
bool ParseBasicCredentials(std::string_view authorization, std::string* user,
                           std::string* password);

}  // namespace airv::exports
