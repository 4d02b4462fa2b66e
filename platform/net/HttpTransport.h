#pragma once
// HTTP requests that never make the caller wait: Post hands a request over and returns, Poll
// (once a frame) moves every transfer on and reports the finished ones. The native build sends
// through libcurl (CurlTransport); the web build through the browser's fetch (FetchTransport).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    long timeoutMs = 10000;
};

struct HttpResponse {
    std::uint64_t id = 0;
    // 0 when no answer came (refused, timed out, unreachable); error then says why.
    long status = 0;
    std::string body;
    std::string error;
};

class IHttpTransport {
  public:
    virtual ~IHttpTransport() = default;
    // Returns the request's id, or 0 (with the failure reported by the next Poll) when it
    // could not be started.
    virtual std::uint64_t Post(const HttpRequest& request) = 0;
    // Appends the requests that finished since the last call.
    virtual void Poll(std::vector<HttpResponse>& finished) = 0;
    virtual std::size_t InFlight() const = 0;
};

// The platform's transport: libcurl on the desktop, the browser's fetch on the web.
std::unique_ptr<IHttpTransport> MakeHttpTransport();

}  // namespace platform
