#pragma once
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/net/LocalHttpServer.h"

namespace lr::test {

/// The sample configuration of the source tree on two servers on 127.0.0.1: the pictures on
/// one, the documents (with their picture links pointed at it) on the other.
struct SampleServers {
    // The sample documents name this host for their pictures; the servers serve them instead.
    static constexpr const char* kSampleHost = "http://config.lanerush.example";

    const std::filesystem::path root = std::filesystem::path(LR_SOURCE_DATA_DIR) / "remote-config";
    LocalHttpServer pictures{routes("/ads2018/pictures", {})};
    LocalHttpServer documents{routes("/ads2018", pictures.url(""))};

    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
            s.replace(at, from.size(), to);
        return s;
    }
    std::map<std::string, Route> routes(const std::string& folder, const std::string& pictureBase) const {
        std::map<std::string, Route> out;
        for (const auto& e :
             std::filesystem::directory_iterator(root / std::filesystem::path(folder).relative_path())) {
            if (!e.is_regular_file()) continue;
            const std::string path = folder + "/" + e.path().filename().string();
            const std::string body = readFile(e.path());
            if (e.path().extension() == ".png")
                out.emplace(path, LocalHttpServer::ok(body, "image/png"));
            else
                out.emplace(path, LocalHttpServer::ok(replaceAll(body, kSampleHost, pictureBase)));
        }
        return out;
    }
};

}  // namespace lr::test
