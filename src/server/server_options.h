#pragma once

#include "base/result.h"
#include "server/https_server.h"

#include <string>
#include <vector>

namespace quenlark::server {

struct ServerOptions {
    ServerConfig server;
    std::string db = "sqlite:quenlark-sync.db";
    bool help = false;
};

/// The program's arguments ("--name value" or "--name=value"); the error names the bad argument.
Result<ServerOptions> parse_server_options(const std::vector<std::string>& args);
const char* server_usage();

}  // namespace quenlark::server
