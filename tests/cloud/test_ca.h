#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quenlark::test {

/// Certificates made at test time with the openssl program: a private CA, a server certificate it
/// signs for localhost and 127.0.0.1, one it signs for another host name, and a self-signed one the
/// CA does not know, all on P-256 keys (cheap handshakes for the load runs). All in `dir`.
struct TestCa {
    std::filesystem::path dir;

    std::filesystem::path ca() const { return dir / "ca.pem"; }
    std::filesystem::path cert(const std::string& name) const { return dir / (name + ".pem"); }
    std::filesystem::path key(const std::string& name) const { return dir / (name + ".key"); }

    /// False when openssl is missing or fails.
    bool make() {
        const std::string d = dir.string();
        const std::string q = "'" + d + "'";
        const std::string quiet = " >/dev/null 2>&1";
        const auto run = [&](const std::string& cmd) { return std::system((cmd + quiet).c_str()) == 0; };
        const auto leaf = [&](const std::string& name, const std::string& cn, const std::string& san) {
            return run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=" + cn + " -keyout " + q + "/" + name + ".key -out " + q +
                       "/" + name + ".csr") &&
                   run("printf 'subjectAltName=" + san + "\\nbasicConstraints=CA:FALSE\\n' > " + q + "/" + name + ".ext") &&
                   run("openssl x509 -req -in " + q + "/" + name + ".csr -CA " + q + "/ca.pem -CAkey " + q +
                       "/ca.key -CAcreateserial -days 2 -extfile " + q + "/" + name + ".ext -out " + q + "/" + name + ".pem");
        };
        const bool ok =
            run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=Quenlark test CA' -keyout " + q +
                "/ca.key -out " + q + "/ca.pem") &&
            leaf("server", "localhost", "DNS:localhost,IP:127.0.0.1") &&
            leaf("elsewhere", "elsewhere.invalid", "DNS:elsewhere.invalid") &&
            run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost -addext "
                "subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " + q + "/stranger.key -out " + q + "/stranger.pem");
        return ok;
    }
};

}  // namespace quenlark::test
