/*
 * Turns tracked events into JSON packages, keeps them in a persistent outbox and posts them in
 * batches from Update, with at most one request in flight. Start must come first for anything to
 * be stored or sent, since it sets the config and device id that each package or batch needs;
 * earlier events are held in memory. Update feeds a finished response to Finish, which either
 * removes acknowledged entries or hands over to Fail, and both set the time that gates the next
 * SendBatch. Entries leave the outbox here only after a successful answer, so a failed batch is
 * read again later.
 */
#include "platform/attribution/AttributionClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace platform {
namespace {

// Keys of the values that outlive a run in the outbox's meta store. Renaming the first would make
// a device with a stored id count as a new install.
constexpr const char* kAdidKey = "adid";
constexpr const char* kAttributionKey = "attribution";

// Sixteen zero-padded digits plus the terminator fill the buffer exactly, so each value has the
// same width and 255 becomes 00000000000000ff.
std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Keeps the length visible but at most two characters: "abcde" becomes "ab***", while a token of
// four or fewer is starred completely.
std::string Masked(const std::string& token) {
    if (token.empty()) {
        return "(none)";
    }
    const std::size_t shown = token.size() > 4 ? 2 : 0;
    return token.substr(0, shown) + std::string(token.size() - shown, '*');
}

// Drives intervals and backoff; a steady clock keeps a change of the device's wall time from
// stretching or skipping a wait.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t EpochMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A missing key and a value of another type both give an empty string, so a malformed field from
// the server cannot throw here.
std::string Text(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

AttributionRecord RecordFrom(const nlohmann::json& json) {
    AttributionRecord record;
    record.adid = Text(json, "adid");
    record.network = Text(json, "network");
    record.adgroup = Text(json, "adgroup");
    record.campaign = Text(json, "campaign");
    record.creative = Text(json, "creative");
    record.clickLabel = Text(json, "click_label");
    record.trackerName = Text(json, "tracker_name");
    record.trackerToken = Text(json, "tracker_token");
    record.costType = Text(json, "cost_type");
    // The amount keeps the record's default unless the server sent a real number; a numeric string
    // is ignored.
    if (auto amount = json.find("cost_amount"); amount != json.end() && amount->is_number()) {
        record.costAmount = amount->get<double>();
    }
    record.costCurrency = Text(json, "cost_currency");
    return record;
}

}  // namespace

std::unique_ptr<AttributionClient> AttributionClient::Create(
    AttributionClientOptions options, std::unique_ptr<IHttpTransport> transport,
    std::string* error) {
    // Opened before the options are moved into the client below, because it still reads the path
    // and capacity from them.
    std::unique_ptr<Outbox> outbox =
        Outbox::Open(options.outboxPath, options.outboxCapacity, error);
    // The transport error is written only when the outbox did open, so it cannot overwrite a
    // reason left by the failed open.
    if (!outbox || !transport) {
        if (outbox && error != nullptr) {
            *error = "no transport";
        }
        return nullptr;
    }
    return std::unique_ptr<AttributionClient>(
        new AttributionClient(std::move(options), std::move(outbox), std::move(transport)));
}

AttributionClient::AttributionClient(AttributionClientOptions options,
                                     std::unique_ptr<Outbox> outbox,
                                     std::unique_ptr<IHttpTransport> transport)
    : options_(std::move(options)), outbox_(std::move(outbox)), transport_(std::move(transport)) {
    // Ids and jitter come from the device, never from the game's shared generator, so that
    // reporting leaves play exactly as it is.
    std::random_device device;
    // Two draws fill the upper and lower halves of the 64-bit seed.
    ids_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
    jitter_.seed(device());
    if (!options_.clock) {
        options_.clock = &SteadySeconds;
    }
    // Starts from the count the outbox already has, so only drops during this run lead to a
    // warning.
    droppedReported_ = outbox_->Dropped();
}

double AttributionClient::Now() const {
    return options_.clock();
}

std::string AttributionClient::NewId() {
    return Hex(ids_()) + Hex(ids_());
}

// Only the first call counts; later ones return without changing the config or adding another
// session. The config is set before anything is queued because Enqueue dereferences it.
void AttributionClient::Start(const AttributionConfig& config) {
    if (config_) {
        return;
    }
    config_ = config;
    adid_ = outbox_->GetMeta(kAdidKey);
    // No stored id means a first run on this outbox. The new id is saved at once, so the next
    // start finds it and reports install as false.
    const bool install = adid_.empty();
    if (install) {
        adid_ = NewId();
        outbox_->SetMeta(kAdidKey, adid_);
    }
    lastAttribution_ = outbox_->GetMeta(kAttributionKey);
    // Only a run that reports says so: without an endpoint the play log stays as it was.
    if (!options_.endpoint.empty()) {
        Log::Info("[AttributionClient.Start] environment: {0}, app token: {1}, waiting: {2}",
                  AttributionEnvironmentName(config.environment), Masked(config.appToken),
                  static_cast<long long>(outbox_->Count()));
    }
    nlohmann::json session = nlohmann::json::object();
    session["install"] = install;
    Enqueue("session", std::move(session));
    // What the game tracked before the start (the kit's first session events) follows it.
    std::vector<std::pair<std::string, nlohmann::json>> early;
    // The swap leaves the member empty, and the loop keeps tracking order. The session above has
    // already taken sequence number 0, so the first held event gets 1.
    early.swap(beforeStart_);
    for (auto& [kind, package] : early) {
        Enqueue(kind, std::move(package));
    }
}

void AttributionClient::Enqueue(const std::string& kind, nlohmann::json package) {
    const std::string id = NewId();
    package["id"] = id;
    package["kind"] = kind;
    package["seq"] = sequence_++;
    package["created_at"] = EpochMilliseconds();
    package["environment"] = AttributionEnvironmentName(config_->environment);
    // Set whether or not the store succeeds; at worst this costs one query that finds nothing and
    // clears the flag again.
    mayHaveWaiting_ = true;
    if (!outbox_->Add(id, package.dump())) {
        Log::Error("[AttributionClient] a {0} could not be stored and is lost", kind);
    }
    // The count is cumulative, so comparing it with the last reported value gives one warning per
    // increase instead of one for each event.
    const std::int64_t dropped = outbox_->Dropped();
    if (dropped > droppedReported_) {
        Log::Warning("[AttributionClient] the outbox is full: {0} oldest events dropped so far",
                     static_cast<long long>(dropped));
        droppedReported_ = dropped;
    }
}

void AttributionClient::TrackEvent(const AttributionEvent& event) {
    // The build's key set leaves most tokens empty on purpose; such an event has nowhere to
    // go and is dropped without a word, as the wrapper skips its empty tokens.
    if (event.token.empty()) {
        return;
    }
    nlohmann::json package = nlohmann::json::object();
    package["token"] = event.token;
    // Created as an object so that an event without parameters sends {} rather than null.
    nlohmann::json parameters = nlohmann::json::object();
    for (const auto& [key, value] : event.callbackParameters) {
        parameters[key] = value;
    }
    package["params"] = std::move(parameters);
    EnqueueOrHold("event", std::move(package));
}

void AttributionClient::TrackAdRevenue(const AdRevenueRecord& record) {
    nlohmann::json package = nlohmann::json::object();
    package["source"] = record.source;
    package["revenue"] = record.revenue;
    package["currency"] = record.currency;
    package["network"] = record.network;
    package["ad_unit"] = record.adUnit;
    package["placement"] = record.placement;
    EnqueueOrHold("ad_revenue", std::move(package));
}

// Held packages get their id, sequence number and time only when Start passes them to Enqueue. The
// list is bounded by the outbox capacity; once it is full the earliest packages stay and new ones
// are discarded.
void AttributionClient::EnqueueOrHold(const std::string& kind, nlohmann::json package) {
    if (config_) {
        Enqueue(kind, std::move(package));
    } else if (beforeStart_.size() < options_.outboxCapacity) {
        beforeStart_.emplace_back(kind, std::move(package));
    }
}

void AttributionClient::Update() {
    const double now = Now();
    std::vector<HttpResponse> finished;
    // Polling comes before the send check, so a response that arrives this frame frees the slot
    // and the next batch can leave in the same call.
    transport_->Poll(finished);
    for (const HttpResponse& response : finished) {
        if (response.id == inFlight_) {
            Finish(response, now);
        }
    }
    if (pendingAttribution_ && config_ && config_->attributionChanged) {
        // Moved out and reset before the callback runs, so a callback that re-enters Update does
        // not receive the same record twice. Without a callback the record stays pending.
        AttributionRecord record = std::move(*pendingAttribution_);
        pendingAttribution_.reset();
        config_->attributionChanged(record);
    }
    if (config_ && inFlight_ == 0 && !options_.endpoint.empty() && now >= nextAttempt_) {
        SendBatch(now);
    }
}

void AttributionClient::SendBatch(double now) {
    // Known empty: no query on the frames with nothing to send.
    if (!mayHaveWaiting_) {
        return;
    }
    std::vector<Outbox::Entry> entries = outbox_->Oldest(options_.batchSize);
    if (entries.empty()) {
        mayHaveWaiting_ = false;
        return;
    }
    nlohmann::json batch = nlohmann::json::object();
    batch["app_token"] = config_->appToken;
    batch["adid"] = adid_;
    batch["environment"] = AttributionEnvironmentName(config_->environment);
    batch["cost_data"] = config_->costDataInAttribution;
    nlohmann::json events = nlohmann::json::array();
    inFlightIds_.clear();
    for (Outbox::Entry& entry : entries) {
        // With exceptions turned off, a body that does not parse comes back as a discarded value
        // instead of throwing.
        auto parsed = nlohmann::json::parse(entry.body, nullptr, false);
        // Recorded before the parse check, so the list covers unreadable rows too when Finish
        // falls back to it.
        inFlightIds_.push_back(entry.id);
        if (parsed.is_discarded()) {
            continue;  // a damaged row is acknowledged away with the rest
        }
        events.push_back(std::move(parsed));
    }
    batch["events"] = std::move(events);
    HttpRequest request;
    request.url = options_.endpoint;
    request.body = batch.dump();
    request.headers = {"Content-Type: application/json"};
    request.timeoutMs = options_.requestTimeoutMs;
    inFlight_ = transport_->Post(request);
    // Zero doubles as "nothing in flight", so a post that did not start goes straight to the
    // backoff instead of waiting for a response.
    if (inFlight_ == 0) {
        Fail("the request could not be started", now);
    }
}

void AttributionClient::Finish(const HttpResponse& response, double now) {
    inFlight_ = 0;
    if (response.status < 200 || response.status >= 300) {
        // Status 0 carries the transport's own error text; otherwise the reason quotes at most 200
        // characters of the body to keep the log line short.
        std::string reason = response.status == 0 ? response.error
                                                  : "status " + std::to_string(response.status) +
                                                        " " + response.body.substr(0, 200);
        if (response.status >= 400 && response.status < 500) {
            // A refusal will not change by itself (a wrong token, a stale build): keep the
            // events and ask again rarely.
            refused_.Error("[AttributionClient] the server refused a batch: {0}", reason);
        }
        Fail(reason, now);
        return;
    }
    // A body that is not JSON yields a discarded value, which fails both is_object checks below;
    // the 2xx status then counts as acceptance of the whole batch.
    auto answer = nlohmann::json::parse(response.body, nullptr, false);
    std::vector<std::string> acknowledged;
    if (answer.is_object() && answer.contains("accepted") && answer["accepted"].is_array()) {
        // An accepted array is taken literally: ids it leaves out stay in the outbox and are sent
        // again, and an empty array removes nothing.
        for (const auto& id : answer["accepted"]) {
            if (id.is_string()) {
                acknowledged.push_back(id.get<std::string>());
            }
        }
    } else {
        acknowledged = inFlightIds_;
    }
    outbox_->Remove(acknowledged);
    inFlightIds_.clear();
    // Success ends the backoff series. With a batch size of 100, 100 acknowledged ids set the next
    // attempt to now, so the same Update sends again; 40 ids wait out the send interval.
    failures_ = 0;
    // A full batch means more is waiting: no pause then.
    nextAttempt_ =
        acknowledged.size() >= options_.batchSize ? now : now + options_.sendIntervalSeconds;
    if (answer.is_object() && answer.contains("attribution") && answer["attribution"].is_object()) {
        // Compared as serialized text with the stored copy, so an unchanged attribution is not
        // delivered again, even after a restart.
        const std::string text = answer["attribution"].dump();
        if (text != lastAttribution_) {
            lastAttribution_ = text;
            outbox_->SetMeta(kAttributionKey, text);
            pendingAttribution_ = RecordFrom(answer["attribution"]);
        }
    }
}

void AttributionClient::SendSoon() {
    if (failures_ == 0) {
        // Zero lets the time check in Update pass at once, though a request still in flight holds
        // the next batch back.
        nextAttempt_ = 0.0;
    }
}

void AttributionClient::Fail(const std::string& reason, double now) {
    inFlight_ = 0;
    inFlightIds_.clear();
    ++failures_;
    // The cap is never below the first delay, even if the options give a smaller longest one.
    const double longest = std::max(options_.firstRetrySeconds, options_.longestRetrySeconds);
    // With the defaults of 1 and 300 seconds, the first failure gives 1, the fourth 8, the ninth
    // 256, and the tenth would give 512 but is cut to 300, which jitter spreads over 150 to 300.
    // Capping the exponent at 30 keeps the power finite however long the failures last.
    const double backoff =
        std::min(longest, options_.firstRetrySeconds * std::pow(2.0, std::min(failures_ - 1, 30)));
    // Full range jitter in [backoff / 2, backoff], so many devices do not retry in step.
    std::uniform_real_distribution<double> spread(0.5, 1.0);
    nextAttempt_ = now + backoff * spread(jitter_);
    // One warning per series of failures; the count returns to zero only on success.
    if (failures_ == 1) {
        Log::Warning("[AttributionClient] send failed ({0}); retrying with backoff", reason);
    }
}

}  // namespace platform
