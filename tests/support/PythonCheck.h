#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tessarium::testing {

// Runs a Python check script of tests/outputs with Debian's python3 (which has xlrd); returns its exit status
// and leaves everything it printed in `output`.
inline int RunCheck(const std::string& script, const std::string& arguments, std::string& output) {
    const std::string command =
        "/usr/bin/python3 " + std::string(TESSARIUM_TEST_DIR) + "/outputs/" + script + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tessarium::testing
