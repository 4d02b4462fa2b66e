// Only the web build has a page to fetch from; the desktop sends through CurlTransport.
#ifdef __EMSCRIPTEN__
#include "platform/net/FetchTransport.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// Answers wait in Module.sinkholeFetch.lists[handle] until Poll takes them; a closed handle's
// late answers have nowhere to go and are dropped. The bodies are JavaScript, which
// clang-format would take apart; their strings are in double quotes, which the preprocessor
// passes through whole.
// clang-format off
EM_JS(int, SinkholeFetchOpen, (), {
    var table = Module.sinkholeFetch || (Module.sinkholeFetch = {next: 1, lists: {}});
    var handle = table.next++;
    table.lists[handle] = [];
    return handle;
});

EM_JS(void, SinkholeFetchClose, (int handle), {
    delete Module.sinkholeFetch.lists[handle];
});

// `headers` is one "Name: value" a line.
EM_JS(void, SinkholeFetchPost, (int handle, double id, const char* url, const char* body,
                                int bodyBytes, const char* headers, int timeoutMs), {
    var done = function(status, text, error) {
        var list = Module.sinkholeFetch.lists[handle];
        if (list) {
            list.push({id: id, status: status, body: text, error: error});
        }
    };
    if (typeof fetch !== "function") {
        done(0, "", "this browser has no fetch");
        return;
    }
    var init = {method: "POST", headers: {}, body: HEAPU8.slice(body, body + bodyBytes)};
    UTF8ToString(headers).split("\n").forEach(function(line) {
        var colon = line.indexOf(":");
        if (colon > 0) {
            init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
        }
    });
    var timer = null;
    if (typeof AbortController !== "undefined" && timeoutMs > 0) {
        var abort = new AbortController();
        init.signal = abort.signal;
        timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    }
    fetch(UTF8ToString(url), init).then(function(response) {
        return response.text().then(function(text) { done(response.status, text, ""); });
    }).catch(function(error) {
        done(0, "", error && error.name === "AbortError" ? "timed out"
                    : "fetch failed: " + String((error && error.message) || error));
    }).finally(function() {
        if (timer) {
            clearTimeout(timer);
        }
    });
});

// The finished answers as JSON, kept in the page; returns their size in bytes (0: none).
EM_JS(int, SinkholeFetchPending, (int handle), {
    var table = Module.sinkholeFetch;
    var list = table.lists[handle];
    if (!list || list.length === 0) {
        return 0;
    }
    table.lists[handle] = [];
    table.pending = JSON.stringify(list);
    return lengthBytesUTF8(table.pending);
});

// Copies the answers SinkholeFetchPending kept into `out` (size + 1 bytes) and forgets them.
EM_JS(void, SinkholeFetchTake, (char* out, int size), {
    stringToUTF8(Module.sinkholeFetch.pending, out, size + 1);
    Module.sinkholeFetch.pending = "";
});
// clang-format on

}  // namespace

FetchTransport::FetchTransport() : handle_(SinkholeFetchOpen()) {}

FetchTransport::~FetchTransport() {
    SinkholeFetchClose(handle_);
}

std::uint64_t FetchTransport::Post(const HttpRequest& request) {
    const std::uint64_t id = nextId_++;
    std::string headers;
    for (const std::string& header : request.headers) {
        headers += header + "\n";
    }
    SinkholeFetchPost(handle_, static_cast<double>(id), request.url.c_str(), request.body.data(),
                      static_cast<int>(request.body.size()), headers.c_str(),
                      static_cast<int>(request.timeoutMs));
    ++inFlight_;
    return id;
}

void FetchTransport::Poll(std::vector<HttpResponse>& finished) {
    const int size = SinkholeFetchPending(handle_);
    if (size <= 0) {
        return;
    }
    std::string text(static_cast<size_t>(size) + 1, '\0');
    SinkholeFetchTake(text.data(), size);
    text.resize(static_cast<size_t>(size));
    const auto answers = nlohmann::json::parse(text, nullptr, false);
    if (!answers.is_array()) {
        return;
    }
    for (const auto& answer : answers) {
        HttpResponse response;
        response.id = static_cast<std::uint64_t>(answer.value("id", 0.0));
        response.status = static_cast<long>(answer.value("status", 0.0));
        response.body = answer.value("body", std::string());
        response.error = answer.value("error", std::string());
        finished.push_back(std::move(response));
        if (inFlight_ > 0) {
            --inFlight_;
        }
    }
}

std::unique_ptr<IHttpTransport> MakeHttpTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace platform
#endif
