/*
 * Reads and writes whole files as raw bytes for tests, throwing a runtime_error with the path on
 * failure, and names the photo folder.
 */
#pragma once
#include "support/TempFolder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tessarium::testing {


inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers both opening
    // and writing.
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The real photographs of the test data (see tests/data/SOURCES.md).
inline std::string PhotoDir() { return TESSARIUM_TEST_DIR "/data/photos"; }

}  // namespace tessarium::testing
