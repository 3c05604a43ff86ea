#pragma once
#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tessarium::testing {

// One entry of a test archive: a file with its bytes, or (link set) a symbolic link whose target is `data`.
struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool link = false;
};

// Writes a zip archive with exactly these entries, names stored as given (also "../x" or "/x").
inline void MakeZip(const std::string& path, const std::vector<ZipEntrySpec>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open failed for " + path);
    for (const ZipEntrySpec& entry : entries) {
        zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("zip_file_add failed for " + entry.name);
        }
        const zip_uint32_t mode = entry.link ? 0120777u : 0100644u;
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed for " + path);
}

}  // namespace tessarium::testing
