/*
 * Reads a file's bytes in chunks of 64 KiB through a handle that closes itself on each return
 * path.
 */
#include "sim/files/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace orv::sim {

bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes, std::string* error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.string().c_str(), "rb"),
                                               &std::fclose);
    if (!file) {
        *error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    bytes->clear();
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes->append(buffer, n);
    }
    // fread returns 0 both at the end and on an error, so ferror must tell them apart; after an
    // error *bytes keeps the part already read.
    if (std::ferror(file.get())) {
        *error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace orv::sim
