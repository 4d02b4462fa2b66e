#pragma once
// The web build's transport: each request is a fetch() in the page, which the browser runs on
// its own; Poll collects what finished. Nothing here blocks, and without a page (node has no
// CORS answer to give) a failed fetch comes back as status 0 with the browser's reason.
#include <cstdint>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

class FetchTransport : public IHttpTransport {
  public:
    FetchTransport();
    // Requests still running are left to the browser; their answers are dropped.
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    std::uint64_t Post(const HttpRequest& request) override;
    void Poll(std::vector<HttpResponse>& finished) override;
    std::size_t InFlight() const override { return inFlight_; }

  private:
    int handle_ = 0;  // this transport's list of finished answers in the page
    std::uint64_t nextId_ = 1;
    std::size_t inFlight_ = 0;
};

}  // namespace platform
