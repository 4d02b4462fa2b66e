// sinkhole_collector: the studio's local collector for the game's analytics batches.
//   sinkhole_collector serve --db FILE --app-token TOKEN [--host 127.0.0.1] [--port 8787]
//                            [--port-file FILE] [--max-body BYTES]
//   sinkhole_collector report --db FILE
// serve answers POST /v1/batch and GET /report until it is interrupted.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "tools/collector/CollectorStore.h"

namespace {

// Points at main's local server only while it may be listening. It is null before and after that,
// so Stop has nothing to call outside that span.
httplib::Server* running = nullptr;

// A signal handler receives only the signal number, so it reaches the server through the global.
// Stopping the server makes listen_after_bind return, and main then ends normally, closing the
// store through its destructor.
void Stop(int) {
    if (running != nullptr) {
        running->stop();
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: sinkhole_collector serve --db FILE --app-token TOKEN [--host ADDR] "
                 "[--port N] [--port-file FILE] [--max-body BYTES]\n"
                 "       sinkhole_collector report --db FILE\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    std::string db;
    std::string appToken;
    std::string host = "127.0.0.1";
    std::string portFile;
    int port = 8787;
    std::size_t maxBody = collector::CollectorStore::kDefaultMaxBody;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a name in last place is refused: with "report --db", argc
        // is 3 and i is 2.
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string value = argv[++i];
        if (arg == "--db") {
            db = value;
        } else if (arg == "--app-token") {
            appToken = value;
        } else if (arg == "--host") {
            host = value;
        } else if (arg == "--port") {
            port = std::atoi(value.c_str());
        } else if (arg == "--port-file") {
            portFile = value;
        } else if (arg == "--max-body") {
            maxBody = static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
        } else {
            return Usage();
        }
    }
    // A report needs no token, so Open then gets an empty one.
    if (db.empty() || (command == "serve" && appToken.empty())) {
        return Usage();
    }
    std::string error;
    auto store = collector::CollectorStore::Open(db, appToken, &error);
    if (!store) {
        std::fprintf(stderr, "sinkhole_collector: %s\n", error.c_str());
        return 73;
    }
    if (command == "report") {
        std::fputs(collector::FormatReport(store->ReadReport()).c_str(), stdout);
        return 0;
    }
    if (command != "serve") {
        return Usage();
    }

    httplib::Server server;
    // httplib runs handlers on several threads, while they share one store and its one database
    // handle. Both routes take this mutex, so a report is not read in the middle of an Ingest.
    std::mutex storeMutex;
    server.set_payload_max_length(maxBody);
    // The web build posts from the page's origin (a phone that opened the game from this
    // machine): the browser asks first, and reads an answer only when it allows that origin.
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    // A JSON post from another origin makes the browser send OPTIONS first, and it posts only if
    // Content-Type is allowed here.
    server.Options("/v1/batch", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Access-Control-Allow-Methods", "POST");
        response.set_header("Access-Control-Allow-Headers", "Content-Type");
        response.status = 204;
    });
    server.Post("/v1/batch", [&](const httplib::Request& request, httplib::Response& response) {
        collector::IngestResult result;
        {
            // The lock covers only the store call; the answer is filled from the local result
            // after the lock is released.
            std::lock_guard<std::mutex> lock(storeMutex);
            result = store->Ingest(request.body);
        }
        response.status = result.status;
        response.set_content(result.body, "application/json");
    });
    server.Get("/report", [&](const httplib::Request&, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(storeMutex);
        response.set_content(collector::FormatReport(store->ReadReport()), "text/plain");
    });
    // httplib calls this for statuses of 400 and above, including those Ingest returns. The test
    // for an empty body keeps a reason that Ingest has already given.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) {
            response.set_content(
                std::string("{\"error\":\"") +
                    (response.status == 413 ? "the body is too large" : "no such request") + "\"}",
                "application/json");
        }
    });
    // Both ways of binding end in one number: the port in use, or a value not above zero on
    // failure. Port 8787 gives 8787 or -1, while port 0 gives whichever free port was picked.
    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "sinkhole_collector: cannot listen on %s:%d\n", host.c_str(), port);
        return 69;
    }
    // Written after the bind, because only then is the port known when 0 was asked for. The
    // temporary stream closes at the end of the statement, so the number is in the file before
    // listening begins.
    if (!portFile.empty()) {
        std::ofstream(portFile) << bound << "\n";
    }
    std::fprintf(stderr, "sinkhole_collector: listening on http://%s:%d/v1/batch\n", host.c_str(),
                 bound);
    // Set before the handlers are installed, so a signal that arrives at once already finds the
    // server.
    running = &server;
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    server.listen_after_bind();
    running = nullptr;
    return 0;
}
