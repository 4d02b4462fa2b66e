#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

// HTTP(S) over libcurl's multi interface: Poll runs curl_multi_perform, which does only the
// work that is ready, so a slow or dead server costs a frame nothing.
class CurlTransport : public IHttpTransport {
  public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    std::uint64_t Post(const HttpRequest& request) override;
    void Poll(std::vector<HttpResponse>& finished) override;
    std::size_t InFlight() const override { return transfers_.size(); }

  private:
    struct Transfer;
    void* multi_ = nullptr;
    std::uint64_t nextId_ = 1;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
    std::vector<HttpResponse> failedToStart_;
};

}  // namespace platform
