// The desktop's transport; the web build sends through FetchTransport and has no libcurl.
#ifndef __EMSCRIPTEN__
#include "platform/net/CurlTransport.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {
namespace {

// Bodies the client reads back are small; a larger answer is cut here rather than grown.
constexpr std::size_t kMaxResponseBytes = 1 << 20;

// The flag is a function-local static, so all transports in the process share it and
// curl_global_init runs once, however many are created.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this for each chunk received and treats a return value other than the chunk's size
// as a write error. With 1,040,000 bytes held, a chunk of 16,384 would make 1,056,384, above the
// limit of 1,048,576, so it is dropped whole and Poll reports an error without the part already
// stored.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (out->size() + bytes > kMaxResponseBytes) {
        return 0;  // ends the transfer with an error
    }
    out->append(data, bytes);
    return bytes;
}

}  // namespace

// Holds what libcurl keeps pointers to while a request runs. It lives on the heap behind a
// unique_ptr, so those addresses stay put when ownership moves into the map. It has no destructor
// of its own: whoever erases one must first free easy and headers.
struct CurlTransport::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string response;
    char error[CURL_ERROR_SIZE] = {};
};

// libcurl (and the TLS library under it) is set up at the first request, so a run that never
// sends does not pay for it.
CurlTransport::CurlTransport() = default;

// Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
// last, which is the order libcurl asks for. Unfinished requests are dropped without a response.
CurlTransport::~CurlTransport() {
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
    }
    transfers_.clear();
    if (multi_ != nullptr) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

std::uint64_t CurlTransport::Post(const HttpRequest& request) {
    const std::uint64_t id = nextId_++;
    if (multi_ == nullptr) {
        InitialiseCurlOnce();
        multi_ = curl_multi_init();
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->body = request.body;
    transfer->easy = curl_easy_init();
    if (multi_ == nullptr || transfer->easy == nullptr) {
        if (transfer->easy != nullptr) {
            curl_easy_cleanup(transfer->easy);
        }
        // No header list exists yet at this point, so the easy handle is all there was to free.
        failedToStart_.push_back(HttpResponse{id, 0, "", "libcurl could not start a transfer"});
        return id;
    }
    for (const std::string& header : request.headers) {
        transfer->headers = curl_slist_append(transfer->headers, header.c_str());
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so this must point at the transfer's own string and not at
    // the caller's request, which may be gone before the first Poll.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
    // The explicit size lets a body with zero bytes in it go out whole; otherwise libcurl would
    // measure it with strlen.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the two schemes the client speaks; never follow a redirect elsewhere.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // This only registers the transfer; the sending happens in Poll.
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_.emplace(easy, std::move(transfer));
    return id;
}

void CurlTransport::Poll(std::vector<HttpResponse>& finished) {
    // Start failures are handed over before the early return below, since a missing multi handle
    // is one of their causes.
    for (HttpResponse& failed : failedToStart_) {
        finished.push_back(std::move(failed));
    }
    failedToStart_.clear();
    if (multi_ == nullptr || transfers_.empty()) {
        return;
    }
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto found = transfers_.find(message->easy_handle);
        if (found == transfers_.end()) {
            continue;
        }
        Transfer& transfer = *found->second;
        HttpResponse response;
        response.id = transfer.id;
        // CURLE_OK means that an HTTP answer arrived, whatever its status: a 404 comes through
        // here with its body and an empty error.
        if (message->data.result == CURLE_OK) {
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
            response.body = std::move(transfer.response);
        } else {
            response.error = transfer.error[0] != '\0'
                                 ? std::string(transfer.error)
                                 : std::string(curl_easy_strerror(message->data.result));
        }
        // The message is not valid once its handle is removed, so its result is read above. The
        // erase comes last because transfer refers into the map entry.
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        curl_slist_free_all(transfer.headers);
        transfers_.erase(found);
        finished.push_back(std::move(response));
    }
}

std::unique_ptr<IHttpTransport> MakeHttpTransport() {
    return std::make_unique<CurlTransport>();
}

}  // namespace platform
#endif
