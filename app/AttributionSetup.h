#pragma once
#include <string>

// The process's attribution SDK: the client with its outbox in the data directory, sending to
// the key set's endpoint unless endpointOverride names another. A client that cannot open its
// outbox is logged and the run reports nowhere.
void SetUpAttribution(const std::string& dataDirectory, const std::string& endpointOverride);
// Gives waiting events a short, bounded chance to leave, then closes the client.
void ShutDownAttribution();
